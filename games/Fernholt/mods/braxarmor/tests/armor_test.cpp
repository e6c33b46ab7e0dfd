// Armour stats, wear, the heal chance and "armor.conf", through the server loop.
#include <gtest/gtest.h>

#include "engine/core/fs.h"
#include "games/Fernholt/mods/braxarmor/tests/fixture.h"

namespace fernholt::braxarmor::test {
namespace {

// Checks armour by playing it: a joined player puts pieces on through real inventory moves, the
// server is stepped, and the tests read stats, groups, lists and chat. The table tests reuse one
// world and undress the player between cases. Where healing could blur a result, the state's
// random function is replaced by a fixed draw. The settings tests hold back the server start until
// "armor.conf" is written, because it is read during start-up.
const char* const kPieceNames[] = {"helmet", "chestplate", "leggings", "boots", "shield"};

// The names stand in slot order with the shield last, so an index here is also the slot to wear
// the piece in, and a count of 4 leaves out just the shield.
std::vector<std::string> set_of(const std::string& material, int pieces = 5) {
  std::vector<std::string> out;
  for (int i = 0; i < pieces; ++i) out.push_back("braxarmor:" + std::string(kPieceNames[i]) + "_" + material);
  return out;
}

TEST(ArmorStats, LevelsBonusAndPhysicsOfWornSets) {
  // The two mixed sets differ from the steel one by a single copper piece, and shield or helmet
  // alike bring the level from 66 down to 55.
  struct Case {
    const char* what;
    std::vector<std::string> slots;  // one per slot, "" empty
    double level;
    // In these cases this is 100 minus the level and is not cut off at zero: 104.5 gives -4.5.
    double fleshy;
    // In these cases this is the level divided by 20 and rounded down: 93.5 gives 4, and 16.5
    // gives 0.
    double level_group;
    float speed;
  } cases[] = {
      {"four mithril pieces", set_of("mithril", 4), 70, 30, 3, 0.6f},
      {"mithril set with its shield", set_of("mithril"), 104.5, -4.5, 5, 0.5f},
      {"steel set with its shield", set_of("steel"), 66, 34, 3, 1},
      {"training set", set_of("wood"), 16.5, 83.5, 0, 2},
      {"galvorn set", set_of("galvorn"), 93.5, 6.5, 4, 0.5f},
      {"steel set, copper shield", {"braxarmor:helmet_steel", "braxarmor:chestplate_steel", "braxarmor:leggings_steel",
                                    "braxarmor:boots_steel", "braxarmor:shield_copper"}, 55, 45, 2, 1},
      {"steel set, copper helmet", {"braxarmor:helmet_copper", "braxarmor:chestplate_steel", "braxarmor:leggings_steel",
                                    "braxarmor:boots_steel", "braxarmor:shield_steel"}, 55, 45, 2, 1},
      {"a garment counts for nothing", {"", "", "standin:kilt", "", ""}, 0, 100, 0, 1},
  };
  ArmorWorld w;
  w.join();
  for (const auto& c : cases) {
    w.undress("alice");
    // An empty name leaves its slot bare. The kilt goes in at index 2 although its "armor_legs"
    // value is 0, because the slot rule only asks whether the group is there; its heal value must
    // then not count either.
    for (int i = 0; i < static_cast<int>(c.slots.size()); ++i)
      if (!c.slots[i].empty()) {
        ASSERT_TRUE(w.wear("alice", c.slots[i], i).ok) << c.what << " " << c.slots[i];
      }
    EXPECT_NEAR(w.stats().level, c.level, 1e-9) << c.what;
    EXPECT_NEAR(w.armor_group("alice", "fleshy"), c.fleshy, 1e-9) << c.what;
    EXPECT_EQ(w.armor_group("alice", "level"), c.level_group) << c.what;
    EXPECT_FLOAT_EQ(w.physics("alice", &qv::PhysicsFactor::speed), c.speed) << c.what;
  }
}

TEST(ArmorStats, WornPiecesDrawTheArmourLayerAndTakingThemOffClearsIt) {
  ArmorWorld w;
  w.join();
  ASSERT_TRUE(w.wear("alice", "braxarmor:helmet_steel", 0).ok);
  ASSERT_TRUE(w.wear("alice", "braxarmor:boots_gold", 3).ok);
  // The layers follow slot order, the helmet before the boots, joined by "^".
  EXPECT_EQ(skin_layers(w.server(), "alice")->armor, "braxarmor_helmet_steel.png^braxarmor_boots_gold.png");
  EXPECT_EQ(armor_textures(w.server(), "alice")->preview,
            "character_preview.png^braxarmor_helmet_steel_preview.png^braxarmor_boots_gold_preview.png");
  EXPECT_EQ(w.ts.player("alice").inventory().get_stack("armor", 0).name, "braxarmor:helmet_steel")
      << "the player's own list follows";
  ASSERT_TRUE(w.take("alice", armor_inventory_name("alice"), "armor", 0).ok);
  // Goes to main slot 30 because the helmet taken just before already lies in the default slot 31.
  ASSERT_TRUE(w.take("alice", armor_inventory_name("alice"), "armor", 3, 30).ok);
  EXPECT_EQ(skin_layers(w.server(), "alice")->armor, "braxarmor_trans.png");
  EXPECT_EQ(w.armor_group("alice", "fleshy"), 100);
  EXPECT_TRUE(w.ts.player("alice").inventory().get_stack("armor", 0).empty());
}

// A lost health point wears every worn piece once per armour step; the heal chance (the summed
// armor_heal against a draw of 1..100) may undo the loss.
TEST(ArmorWear, LossesWearEachPieceOnceAndTheHealChanceUndoesThem) {
  struct Case {
    const char* what;
    // All values are set before the next step, which compares only the last one with the health it
    // remembered: 18, 16, 14 is a single loss, and 10 followed by 20 is none.
    std::vector<int> hits;  // health set between two steps
    // The worn heal is 6 and has to exceed the draw, so 5 heals and 6 does not. A draw of 100
    // rules healing out.
    int draw;
    int hp_after;
    // Stays 500 in the healed case as well: the loss is given back, the wear is not.
    int helmet_wear;
  } cases[] = {
      {"one hit, no heal", {15}, 100, 15, 500},
      {"three hits wear once", {18, 16, 14}, 100, 14, 500},
      {"hit and full heal wear nothing", {10, 20}, 100, 20, 0},
      {"heal 6 beats a draw of 5", {15}, 5, 20, 500},
      {"heal 6 loses to a draw of 6", {15}, 6, 15, 500},
  };
  ArmorWorld w;
  qv::ObjectHandle alice = w.join();
  for (const auto& c : cases) {
    w.undress("alice");
    // Each case starts from 20 again, since the case before may have left the player hurt.
    w.ts->objects().set_hp(w.server(), alice, 20);
    w.server().state<BraxarmorState>().random = [&](int, int) { return c.draw; };
    ASSERT_TRUE(w.wear("alice", "braxarmor:helmet_steel", 0).ok);        // use 500
    ASSERT_TRUE(w.wear("alice", "braxarmor:chestplate_bronze", 1).ok);  // heal 6
    w.ts.step(1.1);  // the step remembers the full health
    for (int hp : c.hits) w.ts->objects().set_hp(w.server(), alice, hp);
    w.ts.step(1.1);
    EXPECT_EQ(w.ts.player("alice").get_hp(), c.hp_after) << c.what;
    EXPECT_EQ(w.ts.player("alice").inventory().get_stack("armor", 0).wear, c.helmet_wear) << c.what;
    EXPECT_EQ(w.server().detached().get(armor_inventory_name("alice"))->inventory.get_stack("armor", 0).wear,
              c.helmet_wear)
        << c.what << ": the shown list follows";
  }
}

TEST(ArmorWear, AWornOutPieceBreaksWithAChatLineAndTheStatsFollow) {
  ArmorWorld w;
  qv::ObjectHandle alice = w.join();
  w.server().state<BraxarmorState>().random = [](int, int) { return 100; };
  // Wear ends at 65535, and 63500 plus 2100 makes 65600, so a single loss is enough.
  ASSERT_TRUE(w.wear("alice", "braxarmor:boots_wood 1 63500", 3).ok);  // 2100 a step: the next one breaks it
  ASSERT_TRUE(w.wear("alice", "braxarmor:helmet_steel", 0).ok);
  EXPECT_EQ(w.stats().level, 12.5);
  // This step only records the health; without it the drop to 19 would have nothing reliable to be
  // compared with.
  w.ts.step(1.1);
  w.ts->objects().set_hp(w.server(), alice, 19);
  w.ts.step(1.1);
  EXPECT_TRUE(w.ts.player("alice").inventory().get_stack("armor", 3).empty());
  EXPECT_TRUE(w.server().detached().get(armor_inventory_name("alice"))->inventory.get_stack("armor", 3).empty());
  // The broken boots take their 2.5 with them, and the helmet's 10 remains.
  EXPECT_EQ(w.stats().level, 10);
  const auto lines = w.ts.chat_lines("alice");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Your Training Boots got destroyed!"), lines.end());
}

TEST(ArmorConf, LinesAreReadStrictlyAndTheWorldFileWins) {
  ArmorSettings s;
  const auto warnings = read_armor_conf(
      "# a comment\n\nARMOR_LEVEL_MULTIPLIER = 2\nARMOR_DROP = false\nARMOR_INIT_TIMES = 1.5\n"
      "ARMOR_FIRE_NODES = {}\nARMOR_DESTROY = maybe\nnonsense\n",
      s);
  EXPECT_EQ(s.level_multiplier, 2);
  EXPECT_FALSE(s.drop);
  // A skipped line leaves the default standing, as it does for destroy and the four fire nodes
  // below.
  EXPECT_EQ(s.init_times, 1);
  EXPECT_FALSE(s.destroy);
  EXPECT_EQ(s.fire_nodes.size(), 4u);
  EXPECT_EQ(warnings, (std::vector<std::string>{"line 5 skipped: ARMOR_INIT_TIMES = 1.5", "line 6 skipped: ARMOR_FIRE_NODES = {}",
                                                "line 7 skipped: ARMOR_DESTROY = maybe", "line 8 skipped: nonsense"}));

  // The server is held back so that the file is in the world directory before the mod's start-up
  // reads it.
  ArmorWorld w({}, {.start = false});
  std::filesystem::create_directories(w.ts.dir().path() / "world");
  ASSERT_TRUE(qv::atomic_write_file(w.ts.dir().path() / "world" / "armor.conf", "ARMOR_LEVEL_MULTIPLIER = 2\nbad line\n"));
  ASSERT_TRUE(w.ts.start());
  w.join();
  ASSERT_TRUE(w.wear("alice", "braxarmor:helmet_steel", 0).ok);
  // The steel helmet gives 10 by default, and the multiplier of 2 from the world file doubles it.
  // The bad second line does not undo the first.
  EXPECT_EQ(w.stats().level, 20);
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Warning, "line 2 skipped: bad line"));
}

TEST(ArmorFire, HotNodesHurtThroughTheArmourStepOnly) {
  ArmorWorld w({}, {.start = false});
  std::filesystem::create_directories(w.ts.dir().path() / "world");
  ASSERT_TRUE(qv::atomic_write_file(w.ts.dir().path() / "world" / "armor.conf", "ARMOR_FIRE_PROTECT = true\n"));
  ASSERT_TRUE(w.ts.start());
  // The node itself no longer does damage, so the loss measured below can come only from the
  // armour step.
  EXPECT_EQ(w.reg().item("default:lava_source")->damage_per_second, 0);
  qv::ObjectHandle alice = w.join();
  (void)alice;
  // Keeps the heal chance from giving back the loss.
  w.server().state<BraxarmorState>().random = [](int, int) { return 100; };
  w.ts.set_layers({0, 0, 0}, {"l"}, {{'l', "default:lava_source"}});
  w.ts.teleport("alice", {0, 0, 0});
  w.ts.step(1.05);
  // One armour step in lava takes 4 of the full 20.
  EXPECT_EQ(w.ts.player("alice").get_hp(), 16);
}

}  // namespace
}  // namespace fernholt::braxarmor::test
