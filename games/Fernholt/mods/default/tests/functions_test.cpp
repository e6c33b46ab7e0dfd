// Sound sets, the wear of weapons that hit players, and digging columns: papyrus and felled trees.
#include "builtin/game/item_entity.h"
#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

using qv::SoundSpec;

// `given` is the table the caller passes in and `want` the complete table that must come back, so
// a sound the function adds without being listed in `want` fails the case too.
struct SoundCase {
  const char* what;
  NodeSounds (*fn)(NodeSounds);
  NodeSounds given;
  NodeSounds want;
};

bool same(const NodeSounds& a, const NodeSounds& b) {
  // The loop below looks up only the keys of `a`. With equal sizes, finding each of them in `b`
  // also proves that `b` holds no extra key.
  if (a.size() != b.size()) return false;
  for (const auto& [k, v] : a) {
    auto it = b.find(k);
    // Name and gain alone are compared, and the gain exactly: 0.35f matches only a gain that is
    // the very same float. A new field in the sound spec would go unchecked here.
    if (it == b.end() || it->second.name != v.name || it->second.gain != v.gain) return false;
  }
  return true;
}

TEST(SoundSets, CallerEntriesWinAndKindsFillTheRest) {
  // The two place sounds differ in name only. Dirt, sand, gravel and leaves expect the soft one,
  // the plain, stone, wood and glass sets the hard one.
  const SoundSpec place_hard{"default_place_node_hard", 1.0f}, place{"default_place_node", 1.0f};
  const SoundCase cases[] = {
      {"plain", node_sound_defaults, {},
       {{"footstep", {"", 1.0f}}, {"dug", {"default_dug_node", 0.25f}}, {"place", place_hard}}},
      {"stone", node_sound_stone_defaults, {},
       {{"footstep", {"default_hard_footstep", 0.5f}}, {"dug", {"default_hard_footstep", 1.0f}}, {"place", place_hard}}},
      {"dirt with a footstep", node_sound_dirt_defaults, {{"footstep", {"default_snow_footstep", 0.25f}}},
       {{"footstep", {"default_snow_footstep", 0.25f}}, {"dug", {"default_dirt_footstep", 1.5f}}, {"place", place}}},
      {"sand", node_sound_sand_defaults, {},
       {{"footstep", {"default_sand_footstep", 0.5f}}, {"dug", {"default_sand_footstep", 1.0f}}, {"place", place}}},
      {"gravel", node_sound_gravel_defaults, {},
       {{"footstep", {"default_gravel_footstep", 0.5f}}, {"dug", {"default_gravel_footstep", 1.0f}}, {"place", place}}},
      {"wood", node_sound_wood_defaults, {},
       {{"footstep", {"default_wood_footstep", 0.5f}}, {"dug", {"default_wood_footstep", 1.0f}}, {"place", place_hard}}},
      {"leaves", node_sound_leaves_defaults, {},
       {{"footstep", {"default_grass_footstep", 0.35f}},
        {"dug", {"default_grass_footstep", 0.85f}},
        {"dig", {"default_dig_crumbly", 0.4f}},
        {"place", place}}},
      {"glass", node_sound_glass_defaults, {},
       {{"footstep", {"default_glass_footstep", 0.5f}}, {"dug", {"default_break_glass", 1.0f}}, {"place", place_hard}}},
      {"a full table comes back as given", node_sound_leaves_defaults,
       {{"footstep", {"a", 2}}, {"dug", {"b", 3}}, {"place", {"c", 4}}, {"dig", {"d", 5}}},
       {{"footstep", {"a", 2}}, {"dug", {"b", 3}}, {"place", {"c", 4}}, {"dig", {"d", 5}}}},
  };
  for (const SoundCase& c : cases) EXPECT_TRUE(same(c.fn(c.given), c.want)) << c.what;
}

TEST(WeaponWear, ByThePunchInterval) {
  const struct {
    // The wear is 120 times the interval, so 0.75 gives 90. An interval of 0 does not follow that
    // product, which would be 0, but wears 168, as much as 1.4 would. nullopt stands for a tool
    // without capabilities, which does not wear.
    std::optional<float> interval;
    int wear;
  } cases[] = {{1.0f, 120}, {0.75f, 90}, {0.0f, 168}, {std::nullopt, 0}};
  for (const auto& c : cases) {
    // The 0 put in for a missing interval never reaches weapon_wear, because the next line passes
    // a null pointer in that case.
    qv::ToolCapabilities caps{.full_punch_interval = c.interval.value_or(0)};
    EXPECT_EQ(weapon_wear(c.interval ? &caps : nullptr), c.wear);
  }
}

TEST(WeaponWear, AHitOnAPlayerWearsTheHittersTool) {
  World w;
  w.join_near_origin("alice");
  w.ts.join("bob");
  // Bob stands one node in front of alice, who is at z = -2, so that her punch can reach him.
  w.ts.teleport("bob", {0.5f, 1, -1});
  w.ts.wield("alice", "default:pick_steel");
  ASSERT_TRUE(w.ts.punch("alice", w.ts.ref("bob")).ok);
  // One hit costs the pick 120, the figure the table above gives for an interval of 1.0.
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 120);
  // A craft item takes no wear.
  w.ts.wield("alice", "default:stick");
  w.ts.step(2);
  ASSERT_TRUE(w.ts.punch("alice", w.ts.ref("bob")).ok);
  EXPECT_EQ(w.ts.player("alice").get_wielded_item().wear, 0);
}

TEST(DigUp, APapyrusStalkComesDownForTheDigger) {
  World w;
  w.join_near_origin("alice");
  w.ts.set_layers({0, 0, 0}, {"d", "p", "p", "p"}, {{'d', "default:dirt"}, {'p', "default:papyrus"}});
  // Only the lowest stalk is dug by hand. The two above it must come down with it and land in
  // alice's inventory as well, which makes the three counted below.
  ASSERT_TRUE(w.ts.dig("alice", {0, 1, 0}).ok);
  for (int y = 1; y <= 3; ++y) EXPECT_EQ(w.ts.node({0, static_cast<int16_t>(y), 0}), "air");
  EXPECT_EQ(w.ts.player("alice").inventory().get_list("main")->count_item("default:papyrus"), 3);
}

// A trunk column of `height` nodes at x = z = 0 from y = 0, leaves on top.
void column(World& w, int height) {
  // One string is one layer, from y = 0 upwards, so `column(w, 5)` puts trunks at y = 0 to 4 and
  // the leaves at y = 5.
  std::vector<std::string> layers(static_cast<size_t>(height), "t");
  layers.push_back("l");
  w.ts.set_layers({0, 0, 0}, layers, {{'t', "default:tree"}, {'l', "default:leaves"}});
}

// Counts what alice holds in "main" and nothing else, so she must have joined, and trunks dropped
// on the ground are not included.
int trunks(World& w) { return w.ts.player("alice").inventory().get_list("main")->count_item("default:tree"); }

TEST(DigTree, FellingBySettingAndKindOfGame) {
  // The default depends on the kind of game. A single player must set "true" to get felling, while
  // a server game fells whether the setting is "false" or absent.
  const struct {
    const char* what;
    bool singleplayer;
    std::optional<std::string> setting;
    bool felling;
  } cases[] = {
      {"single player, unset", true, std::nullopt, false},
      {"single player, false", true, "false", false},
      {"single player, true", true, "true", true},
      {"server game, false", false, "false", true},
      {"server game, unset", false, std::nullopt, true},
  };
  for (const auto& c : cases) {
    // The setting goes in through the options when the world is built, so each case needs a world
    // of its own.
    qv::testing::TestServerOptions o;
    o.singleplayer = c.singleplayer;
    if (c.setting) o.settings = {{"falling_trees", *c.setting}};
    World w({}, o);
    w.join_near_origin("alice");
    column(w, 5);
    ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok) << c.what;
    // The digger gets one trunk either way, since trunks that slide down stay in the world and are
    // not collected.
    EXPECT_EQ(trunks(w), 1) << c.what;
    // Felled: four trunks from the base up, air under the leaves; else the four stay above.
    EXPECT_EQ(w.ts.node({0, 0, 0}), c.felling ? "default:tree" : "air") << c.what;
    // Four trunks are left of the five. Slid down they fill y = 0 to 3 and leave y = 4 empty;
    // unmoved they fill y = 1 to 4.
    EXPECT_EQ(w.ts.node({0, 4, 0}), c.felling ? "air" : "default:tree") << c.what;
    EXPECT_EQ(w.ts.node({0, 5, 0}), "default:leaves") << c.what;
  }
}

// The thirty trunks must all be accounted for: 24 stand at y = 0 to 23, 3 remain at y = 27 to 29,
// 2 lie dropped and 1 is in the inventory. A change to the slide limit shifts all of these figures
// together.
TEST(DigTree, AThirtyNodeColumnSlidesUpToItsLimit) {
  World w;
  w.join_near_origin("alice");
  column(w, 30);
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  for (int y = 0; y <= 23; ++y) EXPECT_EQ(w.ts.node({0, static_cast<int16_t>(y), 0}), "default:tree") << y;
  for (int y : {24, 25, 26}) EXPECT_EQ(w.ts.node({0, static_cast<int16_t>(y), 0}), "air") << y;
  EXPECT_EQ(dropped_items(w, "default:tree"), 2);
  for (int y : {27, 28, 29}) EXPECT_EQ(w.ts.node({0, static_cast<int16_t>(y), 0}), "default:tree") << y;
  EXPECT_EQ(trunks(w), 1);
}

// Trunks placed lying along x or z (facing 4, 12, 20) slide down as plain upright trunks.
TEST(DigTree, ASlidTrunkStandsUprightWhateverWayItLay) {
  World w;
  w.join_near_origin("alice");
  // The first entry belongs to the trunk that is dug. The other four slide to y = 0 to 3, so the
  // facings 4, 12, 20 and 7 are the ones that must turn into 0.
  const uint8_t facings[] = {0, 4, 12, 20, 7};
  for (int y = 0; y < 5; ++y) w.ts->set_node({0, static_cast<int16_t>(y), 0}, {"default:tree", 0, facings[y]});
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  for (int y = 0; y < 4; ++y) {
    const qv::NodeInfo n = w.ts->node_info({0, static_cast<int16_t>(y), 0});
    EXPECT_EQ(n.name, "default:tree") << y;
    EXPECT_EQ(n.param2, 0) << y;
  }
  EXPECT_EQ(w.ts.node({0, 4, 0}), "air");
}

TEST(DigTree, AProtectedTrunkEndsTheSlide) {
  // Bob may not touch anything from y = 3 up: the column slides below it, nothing there moves.
  qv::ModSpec guard{"guard", {}, [](qv::ModContext& ctx) {
                      ctx.server().protection().add_check([](Vec3s pos, const std::string& name) -> std::optional<bool> {
                        if (pos.y >= 3 && name == "bob") return true;
                        return std::nullopt;
                      });
                    }};
  World w({guard});
  w.ts.join("bob");
  w.ts.teleport("bob", {0.5f, 1, -2});
  w.ts->set_time_of_day(0.5f);
  w.ts.set_layers({0, 0, 0}, {"t", "t", "t", "t", "t", "t"}, {{'t', "default:tree"}});
  ASSERT_TRUE(w.ts.dig("bob", {0, 0, 0}).ok);
  // The trunk at y = 0 is dug, those at y = 1 and 2 move down one, and the gap opens at y = 2,
  // right under the protected part.
  const char* want[] = {"default:tree", "default:tree", "air", "default:tree", "default:tree", "default:tree"};
  for (int y = 0; y < 6; ++y) EXPECT_EQ(w.ts.node({0, static_cast<int16_t>(y), 0}), want[y]) << y;
  // One trunk dug, two slid and three unmoved make up the six, so none may be left over as a drop.
  EXPECT_EQ(dropped_items(w, "default:tree"), 0);
}

}  // namespace
}  // namespace fernholt::default_::test
