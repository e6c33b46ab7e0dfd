// The horses, ponies, wargs and animals through the server: the change of a wild creature into
// its mount, the tamed sheep, the animals' drops, and the meat's cooking and eating.
#include "games/Fernholt/mods/braxmobs/mount.h"
#include "games/Fernholt/mods/braxmobs/tests/fixture.h"

namespace fernholt::braxmobs {
namespace {

// Registers the two held items that the cases need beside wheat; the leading colon is not part of
// the name, as the cases' "bones:skeleton_body" shows.
void skeleton(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(":bones:skeleton_body", {.description = "Skeleton"});
  ctx.registry().register_craftitem(":farming:bread", {.description = "Bread"});
}

// Answers the first object that mount_of recognises, or an empty handle, so its answer is clear
// only in a world with at most one mount.
qv::ObjectHandle only_mount(test::PeoplesWorld& w) {
  for (qv::ObjectHandle o : w.server().objects().all_objects())
    if (mount_of(w.server(), o)) return o;
  return {};
}

TEST(FernholtBeasts, AWildCreatureGivenItsItemBecomesItsMount) {
  struct Case {
    const char* wild;
    const char* held;
    bool creative;
    const char* mount;  // "" none
    int left;
  };
  // The horse rows vary one thing at a time: creative mode keeps the wheat, while bread or an
  // empty hand brings no mount and uses up nothing.
  const Case cases[] = {
      {"braxmobs:horse", "farming:wheat", false, "braxmobs:horseh1", 0},
      {"braxmobs:horse", "farming:wheat", true, "braxmobs:horseh1", 1},
      {"braxmobs:horse", "farming:bread", false, "", 1},
      {"braxmobs:horse", "", false, "", 0},
      {"braxmobs:shirepony", "farming:wheat", false, "braxmobs:shireponyh1", 0},
      {"braxmobs:shireponyblack", "farming:wheat", false, "braxmobs:shireponyblackh1", 0},
      {"braxmobs:warg", "bones:skeleton_body", false, "braxmobs:warg_mount", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wild) + " with " + c.held);
    // Creative mode is a setting of the world, so each case builds its own; that also keeps
    // only_mount to a single candidate.
    test::PeoplesWorld w(skeleton, {{"creative_mode", c.creative ? "true" : "false"}});
    w.ts.join("alice");
    w.ts.teleport("alice", {2, 1, 0});
    w.ts.wield("alice", c.held[0] ? std::string(c.held) + " 1" : "");
    const qv::ObjectHandle wild = w.add(c.wild);
    w.ts->rightclick_object(w.ts.ref("alice"), wild);
    w.ts.step(0.1);
    const qv::ObjectHandle mount = only_mount(w);
    // Exactly one of the two may exist: the wild creature stays when no mount is expected and is
    // gone otherwise.
    EXPECT_EQ(w.exists(wild), std::string(c.mount).empty());
    // Stops the test on a mismatch, because the lines after the continue look the mount up by its
    // handle.
    ASSERT_EQ(static_cast<bool>(mount), !std::string(c.mount).empty());
    EXPECT_EQ(w.ts.player("alice").get_wielded_item().count, c.left);
    if (!mount) continue;
    EXPECT_EQ(w.server().objects().get_entity(mount)->name(), c.mount);
    EXPECT_EQ(w.server().objects().get(mount)->get_hp(), std::string(c.mount) == "braxmobs:warg_mount" ? 40 : 10);
    // The new mount has no last rider: the first player to punch it takes it.
    w.ts.join("bob");
    w.ts.teleport("bob", {2, 1, 1});
    w.ts.wield("bob", "");
    w.ts.punch("bob", mount);
    EXPECT_EQ(w.ts.player("bob").inventory().get_list("main")->count_item(c.mount), 1);
  }
  test::PeoplesWorld w;
  EXPECT_EQ(w.reg().item("braxmobs:shireponyh1")->description, "Shire Pony");
  EXPECT_EQ(w.reg().item("braxmobs:shireponyblackh1")->description, "Shire Pony");
}

TEST(FernholtBeasts, EightWheatTameASheepThatKeepsItsTint) {
  test::PeoplesWorld w;
  w.ts.join("alice");
  w.ts.teleport("alice", {2, 1, 0});
  w.ts.wield("alice", "farming:wheat 8");
  const qv::ObjectHandle sheep = w.add("braxmobs:sheep");
  // Taken before the feeding, as the tint is compared with what this very sheep started with and
  // not with a fixed texture.
  const auto textures = w.server().objects().get(sheep)->properties().textures;
  // Each click offers one feeding, so there are as many clicks as wheat in hand.
  for (int i = 0; i < 8; ++i) w.ts->rightclick_object(w.ts.ref("alice"), sheep);
  EXPECT_TRUE(w.mob(sheep).self.tamed);
  EXPECT_EQ(w.mob(sheep).self.owner(), "alice");
  EXPECT_EQ(w.server().objects().get(sheep)->properties().textures, textures);
  bool told = false;
  for (const std::string& line : w.ts.chat_lines("alice")) told = told || line.find("has been tamed!") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST(FernholtBeasts, MeatCooksAndOnlyTheCookedKindsAreEaten) {
  test::PeoplesWorld w;
  struct Case {
    const char* raw;
    const char* cooked;
    float time;
  };
  for (const Case& c : {Case{"braxmobs:meat_raw", "braxmobs:meat", 3}, Case{"braxmobs:pork_raw", "braxmobs:pork_cooked", 5}}) {
    const qv::CraftResult r =
        w.server().crafts().get_craft_result(w.reg(), qv::CraftMethod::Cooking, 1, {qv::ItemStack(c.raw, 1)});
    EXPECT_EQ(r.output.name, c.cooked);
    EXPECT_EQ(r.time, c.time);
  }
  // What is checked is the presence of a use action: braxmobs:meat_raw has none, while
  // braxmobs:pork_raw has one just as the cooked kinds do.
  EXPECT_FALSE(w.reg().item("braxmobs:meat_raw")->on_use);
  for (const char* food : {"braxmobs:meat", "braxmobs:pork_raw", "braxmobs:pork_cooked", "braxmobs:spiderpoison"})
    EXPECT_TRUE(w.reg().item(food)->on_use) << food;
  EXPECT_EQ(w.reg().item("braxmobs:dirty_shirt")->stack_max, 1);
}

TEST(FernholtBeasts, KilledAnimalsDropTheirMeatAndTheSheepItsWool) {
  struct Case {
    const char* kind;
    const char* item;
    int min, max;
  };
  // Random counts are checked as a range; a row of 0, 0 demands that the item be absent, as for
  // the rat's meat.
  const Case cases[] = {
      {"braxmobs:sheep", "wool:white", 1, 1},       {"braxmobs:sheep", "braxmobs:meat_raw", 1, 2},
      {"braxmobs:horse", "braxmobs:meat_raw", 2, 3}, {"braxmobs:chicken", "braxmobs:meat_raw", 1, 3},
      {"braxmobs:pumba", "braxmobs:pork_raw", 1, 3}, {"braxmobs:rat", "braxmobs:meat_raw", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.item);
    // White wool stands in for the wool mod's.
    test::PeoplesWorld w(
        [](qv::ModContext& ctx) { ctx.registry().register_craftitem(":wool:white", {.description = "Wool"}); });
    const qv::ObjectHandle h = w.add(c.kind);
    mobs::Mob m = w.mob(h);
    // Death is brought about directly by emptying the health and running the check, so no blow or
    // armour takes part.
    m.self.health = 0;
    ASSERT_EQ(mobs::check_for_death(m), std::optional<bool>(true));
    int count = 0;
    // Adds up stack counts rather than entries, since two pieces of meat may lie as one stack of 2
    // or two of 1.
    for (const std::string& s : w.items_near({3, 1.5f, 0})) {
      const qv::ItemStack st = qv::ItemStack::from_string(w.reg(), s);
      if (st.name == c.item) count += st.count;
    }
    EXPECT_GE(count, c.min);
    EXPECT_LE(count, c.max);
  }
}

}  // namespace
}  // namespace fernholt::braxmobs
