// Kitchen goods: the pipe, the orc goods' pictures, medicine and the dishes.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxfarming/tests/fixture.h"

namespace fernholt::braxfarming {
namespace {

using qv::ItemStack;
using test::CropWorld;

// The race privilege of the player mod.
qv::ModSpec orc_privilege() {
  // A mod without a folder whose start-up does one thing: it registers the privilege show_pictures
  // asks for, so a test can grant it.
  return {"races", {}, [](qv::ModContext& ctx) { ctx.registry().register_privilege("GAMEorc", {}); }};
}

struct Kitchen : ::testing::Test {
  // The world is a member, so it is already running when this body sets the option. eat_orc_food
  // reads it before changing stamina.
  Kitchen() { w.ts->settings().set("enable_damage", "true"); }
  qv::PlayerObject& alice() { return w.ts.player("alice"); }
  void set_main(int slot, const std::string& item) {
    alice().inventory().get_list("main")->set_stack(slot, ItemStack::from_string(w.reg(), item));
  }
  // Turns the player's HUD events into a list in the order they happened, so a test can compare
  // contents and order in one go.
  std::vector<std::string> pictures(const std::string& name) {
    // The orc pictures added ("+image") and removed ("-image").
    std::vector<std::string> shown;
    // Removals are matched by id, so the text of each added picture is kept to name it again when
    // it goes.
    std::map<uint32_t, std::string> ids;
    for (const auto& e : w.ts.hud(name)) {
      // rfind from position 0 tests for a prefix, which leaves other HUD elements out of the list.
      if (e.kind == qv::HudEvent::Kind::Add && e.element.text.rfind("orc_", 0) == 0) {
        ids[e.id] = e.element.text;
        shown.push_back("+" + e.element.text);
      } else if (e.kind == qv::HudEvent::Kind::Remove && ids.count(e.id)) {
        shown.push_back("-" + ids[e.id]);
      }
    }
    return shown;
  }
  // The achievements mod is loaded because smoke unlocks one. Both extra mods come after farming
  // and braxfarming in the list crop_mods builds.
  CropWorld w{{orc_privilege(), {"braxachievements", test::mods_dir() / "braxachievements", braxachievements::init}}};
};

TEST_F(Kitchen, ThePipeSmokesTheSlotAfterIt) {
  const struct {
    int pipe_slot;
    const char* next;  // in the slot after the pipe
    bool creative;
    // 12 is the starting 10 plus the 2 that smoking adds; 10 marks a refusal.
    int hp_after;
    int next_left;
  } cases[] = {
      {0, "braxfarming:pipeweed_cooked 3", false, 12, 2},
      {0, "braxfarming:pipeweed_cooked 3", true, 12, 3},
      {0, "braxfarming:pipeweed 3", false, 10, 3},
      {0, "", false, 10, 0},
      {31, "", false, 10, 0},  // the last slot: nothing past it
  };
  int smokes = 0;
  for (const auto& c : cases) {
    w.ts->settings().set("creative_mode", c.creative ? "true" : "false");
    alice().inventory().get_list("main")->clear();
    set_main(c.pipe_slot, "braxfarming:pipe");
    // Cooked pipeweed that would do, but in the wrong slot: a search through the whole inventory
    // would show up as a count below 9.
    set_main(5, "braxfarming:pipeweed_cooked 9");  // elsewhere: never smoked
    if (*c.next) set_main(c.pipe_slot + 1, c.next);
    alice().set_wield_index(c.pipe_slot);
    // Set back for each row, so the gain of an earlier smoke does not carry over.
    w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 10);
    w.ts.use("alice");
    EXPECT_EQ(alice().get_hp(), c.hp_after) << c.next;
    if (*c.next) {
      EXPECT_EQ(alice().inventory().get_stack("main", c.pipe_slot + 1).count, c.next_left) << c.next;
    }
    EXPECT_EQ(alice().inventory().get_stack("main", 5).count, 9);
    EXPECT_EQ(alice().get_wielded_item().name, "braxfarming:pipe");
    // Adds 1 for each row that should succeed, which makes 2 with the table above.
    smokes += c.hp_after == 12;
  }
  EXPECT_TRUE(braxachievements::has_unlocked(w.server(), "alice", "smoke_rings"));
  const auto* ev = w.ts->objects().events_for("alice");
  ASSERT_TRUE(ev);
  int rings = 0;
  // The events are not cleared between the rows, so the rings of the whole test are counted. A
  // ring from a refused use would make the numbers differ.
  for (const auto& p : ev->particles) rings += p.particle.texture == "braxfarming_smoke_ring.png";
  EXPECT_EQ(rings, smokes);
}

TEST_F(Kitchen, NonOrcsSeeTwoPicturesTenSecondsEach) {
  w.ts.join("grishnak");
  // Granted before the food is used, since the privilege is looked up at that moment.
  w.ts->set_player_privs("grishnak", {"interact", "GAMEorc"});
  for (const char* who : {"alice", "grishnak"}) {
    w.ts.wield(who, "braxfarming:orc_food 2");
    w.ts.use(who);
    // The orc uses up a portion as well; the privilege changes the pictures and nothing else.
    EXPECT_EQ(w.ts.player(who).get_wielded_item().count, 1) << who;
  }
  EXPECT_TRUE(pictures("grishnak").empty());
  EXPECT_EQ(pictures("alice"), std::vector<std::string>{"+orc_food.png"});
  // Slightly over 10 s, so the first timer has certainly fired. The second one starts at that
  // point and needs the next step to run out.
  w.ts.step(10.1);
  EXPECT_EQ(pictures("alice"), (std::vector<std::string>{"+orc_food.png", "-orc_food.png", "+orc_food1.png"}));
  w.ts.step(10);
  EXPECT_EQ(pictures("alice").back(), "-orc_food1.png");
  // Medicine heals to 20 and shows its own pictures.
  w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 1);
  // Drops the food's pictures, so the list below begins with the medicine.
  w.ts.clear_events("alice");
  w.ts.wield("alice", "braxfarming:orc_medicine");
  w.ts.use("alice");
  EXPECT_EQ(alice().get_hp(), 20);
  EXPECT_EQ(pictures("alice"), std::vector<std::string>{"+orc_medicine.png"});
}

TEST_F(Kitchen, PicturesOfAnEarlierSessionLeaveTheNewOneAlone) {
  w.ts.wield("alice", "braxfarming:orc_food");
  w.ts.use("alice");
  // Ends the session whose handle the waiting timer still holds; the join after it starts another
  // under the same name.
  w.ts.leave("alice");
  w.ts.join("alice");
  w.ts.clear_events("alice");
  // The new session has a picture of its own under the same first id.
  const uint32_t mine = w.ts->objects().hud_add(w.ts.ref("alice"), {.type = "image", .text = "map.png"});
  // Longer than both 10 s periods together, so a second picture or a late removal would have
  // happened by now.
  w.ts.step(21);
  for (const auto& e : w.ts.hud("alice")) {
    // Any removal at all is a failure, because this session has not taken anything off its screen.
    EXPECT_NE(e.kind, qv::HudEvent::Kind::Remove) << e.id << " (mine " << mine << ")";
    EXPECT_NE(e.element.text, "orc_food1.png");
  }
}

TEST_F(Kitchen, DishesAndTheirRecipes) {
  auto craft = [&](std::vector<std::string> cells) {
    std::vector<ItemStack> grid(9);
    for (size_t i = 0; i < cells.size(); ++i)
      if (!cells[i].empty()) grid[i] = ItemStack(cells[i], 1);
    auto r = w.ts->crafts().get_craft_result(w.reg(), qv::CraftMethod::Normal, 3, grid);
    return r.ok ? r.output.to_string() : "";
  };
  const std::string B = "braxfarming:bowl";
  // The salad lies in the two lower rows and the soup below in the two upper ones, so a recipe two
  // rows high is found at either height. Three different crops also show that group:salad accepts
  // a mix.
  EXPECT_EQ(craft({"", "", "", "braxfarming:cabbage", "braxfarming:corn", "braxfarming:tomatoes", "", B}),
            "braxfarming:salad");
  EXPECT_EQ(craft({"braxfarming:tomatoes_cooked", "braxfarming:tomatoes_cooked", "braxfarming:tomatoes_cooked", "", B}),
            "braxfarming:tomato_soup");
  EXPECT_EQ(craft({"default:wood", "", "default:wood", "", "default:wood"}), B);
  w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 5);
  w.ts.wield("alice", "braxfarming:salad");
  w.ts.use("alice");
  EXPECT_EQ(alice().get_hp(), 15);
  // The last portion leaves an empty hand: the bowl is spent with the dish.
  EXPECT_TRUE(alice().get_wielded_item().empty()) << "no bowl left behind";
  EXPECT_EQ(alice().inventory().get_list("main")->count_item(B), 0);
}

}  // namespace
}  // namespace fernholt::braxfarming
