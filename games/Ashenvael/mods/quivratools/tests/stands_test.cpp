// Sword stands, the display pictures, the tunics and the Eye of Truth, through the server loop.
#include <gtest/gtest.h>

#include <numbers>

#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/quivratools/tests/fixture.h"

namespace ashenvael::quivratools {
namespace {

using qv::Vec3f;
using qv::Vec3s;
using test::ToolWorld;

// The stand's cell is level with alice's feet and diagonally beside her, so it never overlaps her
// own cell.
struct StandWorld : ToolWorld {
  StandWorld() {
    join();
    stand = at(feet(), 1, 0, 1);
  }
  // Collects the item strings and removes the entities as it goes, so a second call reports just
  // what was dropped since the first.
  std::vector<std::string> dropped() {
    std::vector<std::string> out;
    for (qv::ObjectHandle ref : ts->objects().all_objects())
      if (auto* item = qv::builtin::item_entity(server(), ref)) {
        out.push_back(item->itemstring);
        ts->objects().remove(ref);
      }
    return out;
  }
  Vec3s stand;
};

// The stand knows the item by its own name only: a worn sword comes back new.
TEST(SwordStands, FillAndEmptyGivingANewItemOfTheName) {
  struct Case {
    const char* held;
    const char* filled;  // nullptr: the stand stays empty
    const char* entity;
    const char* left;  // the held stack afterwards
  } cases[] = {
      {"default:sword_steel 1 3000", "quivratools:swordstand_steel", "quivratools:swordent_steel", ""},
      {"quivratools:firestone 5", "quivratools:swordstand_ruby", "quivratools:ruby", "quivratools:firestone 4"},
      {"default:stick 3", nullptr, nullptr, "default:stick 3"},
  };
  StandWorld w;
  for (const Case& c : cases) {
    // Resets the stand for each row. The facing of 1 is there to show that filling swaps the
    // node's name but keeps its param2.
    w.ts->set_node(w.stand, {.name = "quivratools:swordstand", .param2 = 1});
    w.ts.wield("alice", c.held);
    ASSERT_TRUE(w.ts.rightclick("alice", w.stand)) << c.held;
    // Filling takes one item from the hand: the single sword leaves it empty, five firestones
    // become four. The stick fits no stand, so all three stay.
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().to_string(), c.left) << c.held;
    if (!c.filled) {
      EXPECT_EQ(w.ts.node(w.stand), "quivratools:swordstand") << c.held;
      continue;
    }
    EXPECT_EQ(w.ts.node(w.stand), c.filled);
    EXPECT_EQ(w.ts->map().get_node(w.stand).param2, 1) << "the facing is kept";
    EXPECT_EQ(w.entities(c.entity), 1);
    // Clicks the filled stand while holding another sword. The stand must give up its content and
    // must not take the held one in exchange.
    w.ts.wield("alice", "default:sword_wood");
    ASSERT_TRUE(w.ts.rightclick("alice", w.stand));
    EXPECT_EQ(w.ts.node(w.stand), "quivratools:swordstand");
    EXPECT_EQ(w.entities(c.entity), 0);
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "default:sword_wood") << "the held sword stays";
    // Parses the held string, then keeps the name alone, which drops count and wear:
    // "default:sword_steel 1 3000" becomes "default:sword_steel".
    const std::string fresh = qv::ItemStack(qv::ItemStack::from_string(w.reg(), c.held).name).to_string();
    EXPECT_EQ(w.dropped(), std::vector<std::string>{fresh}) << "a new item of the name, unworn";
  }
}

// Bob is tried on both states of a protected stand: he may neither fill the empty one nor empty
// the one alice has filled.
TEST(SwordStands, StrangersOnProtectedStandsAreRefused) {
  StandWorld w;
  w.join("bob");
  // Puts bob where alice stands, so distance to the stand cannot be what stops him.
  w.ts.teleport("bob", w.ts.player("alice").get_pos());
  w.ts->protection().add_check([&](Vec3s p, const std::string& name) -> std::optional<bool> {
    if (p == w.stand && name != "alice") return true;
    return std::nullopt;
  });
  w.ts->set_node(w.stand, {.name = "quivratools:swordstand"});
  w.ts.wield("bob", "quivratools:sword");
  // The click counts as handled even when it is refused, so the refusal has to be read from the
  // node.
  ASSERT_TRUE(w.ts.rightclick("bob", w.stand));
  EXPECT_EQ(w.ts.node(w.stand), "quivratools:swordstand");
  w.ts.wield("alice", "quivratools:sword");
  ASSERT_TRUE(w.ts.rightclick("alice", w.stand));
  ASSERT_TRUE(w.ts.rightclick("bob", w.stand));
  EXPECT_EQ(w.ts.node(w.stand), "quivratools:swordstand_used");
  // Bob's second click must not have released the sword as a drop either.
  EXPECT_TRUE(w.dropped().empty());
}

// Setting the stand node is enough to bring its picture, and replacing the node takes it away,
// with no server step in between.
TEST(SwordStands, PicturesFaceTheStandAndGoWithIt) {
  StandWorld w;
  // Facings 1 and 3 turn the picture a quarter either way, while 0 and 2 both leave it at 0.
  // Param2 5 is there for values above 3: it must give the same yaw as 1.
  const std::pair<uint8_t, float> facings[] = {
      {0, 0}, {1, std::numbers::pi_v<float> / 2}, {2, 0}, {3, -std::numbers::pi_v<float> / 2},
      {5, std::numbers::pi_v<float> / 2}};
  for (const auto& [param2, yaw] : facings) {
    w.ts->set_node(w.stand, {.name = "quivratools:swordstand_mese", .param2 = param2});
    // Stays an empty handle if no picture is found, and the assertion below then stops the test
    // before the handle is used.
    qv::ObjectHandle picture;
    for (qv::ObjectHandle ref : w.ts->objects().all_objects())
      if (auto* e = w.ts->objects().get_entity(ref); e && e->name() == "quivratools:swordent_mese") picture = ref;
    ASSERT_TRUE(w.ts->objects().get(picture)) << int(param2);
    EXPECT_NEAR(w.ts->objects().get(picture)->get_rotation().y, yaw, 1e-5) << int(param2);
    w.ts->set_node(w.stand, {.name = "air"});
    EXPECT_EQ(w.entities("quivratools:swordent_mese"), 0);
  }
  // Adds a picture by hand over an empty cell. It must be gone at once, since it may exist only on
  // its stand.
  w.ts->objects().add_entity(w.server(), Vec3f{float(w.stand.x), w.stand.y + 0.5f, float(w.stand.z)},
                             "quivratools:swordent_mese");
  EXPECT_EQ(w.entities("quivratools:swordent_mese"), 0) << "no stand under it";
  w.ts->set_node(w.stand, {.name = "quivratools:swordstand_diamond"});
  w.ts.wield("alice", "default:pick_diamond");
  // Digging must remove the picture as well, and the player receives the filled stand as an item.
  ASSERT_TRUE(w.ts.dig("alice", w.stand));
  EXPECT_EQ(w.entities("quivratools:swordent_diamond"), 0);
  EXPECT_TRUE(w.ts.player("alice").inventory().contains_item("main", {"quivratools:swordstand_diamond"}));
}

TEST(EyeOfTruth, RevealsAndHidesTheGrassHole) {
  StandWorld w;
  // One below the feet, so the hole lies in the floor beside the player.
  const Vec3s hole = w.at(w.feet(), 1, -1, 1);
  w.ts->set_node(hole, {.name = "quivratools:dirt_with_grass_hole"});
  // An ordinary item must change nothing; the next clicks show that the eye switches the node both
  // ways and is not used up.
  w.ts.wield("alice", "default:stick");
  ASSERT_TRUE(w.ts.rightclick("alice", hole));
  EXPECT_EQ(w.ts.node(hole), "quivratools:dirt_with_grass_hole");
  w.ts.wield("alice", "quivratools:eye");
  ASSERT_TRUE(w.ts.rightclick("alice", hole));
  EXPECT_EQ(w.ts.node(hole), "quivratools:dirt_with_grass_invisible");
  ASSERT_TRUE(w.ts.rightclick("alice", hole));
  EXPECT_EQ(w.ts.node(hole), "quivratools:dirt_with_grass_hole");
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().name, "quivratools:eye");
}

}  // namespace
}  // namespace ashenvael::quivratools
