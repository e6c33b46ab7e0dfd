// Experience through the server loop: the bar, collection and level rewards, the bound, the orb's
// states and pull, death and respawn, two players, and the players' files.
#include "games/Ashenvael/mods/experience/experience.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/fs.h"
#include "games/Ashenvael/mods/default/tests/fixture.h"

namespace ashenvael::experience {
namespace {

using qv::ObjectHandle;
using qv::Vec3f;

// Drives the experience mod through a running test server and checks what a player would notice:
// the count, the bar, sounds, dropped items and the saved file. A test builds its own World, which
// adds the mod to the default mod's test world and joins a player, then sets or collects
// experience, steps the server and reads the result back. The step matters because orbs move and
// are taken in it. Sounds and drops add up while a World lives, so a test that measures a change
// takes the count beforehand. The mod's folder is found two levels above this source file.
qv::ModSpec experience_mod() {
  return {"experience", qv::testing::source_path(__FILE__).parent_path().parent_path(), init};
}

// Stand-ins for the rewards of other mods and a node that gives an orb when dug.
void stand_ins(qv::ModContext& ctx) {
  // The leading colon lets this mod register names under another mod's prefix and is not part of
  // the name: the ore below is placed as test:xp_ore.
  for (const char* name : {":bucket:bucket_empty", ":quivratools:dungeon_spawner", ":quivratools:dungeon_spawner2",
                           ":quivratools:crest"})
    ctx.registry().register_craftitem(name, {});
  ctx.registry().register_node(":test:xp_ore", {.groups = {{"cracky", 3}, {"xp", 1}}});
}

struct World : default_::test::World {
  // Passing false leaves the reward items unregistered. The player joins in the body, once the
  // base has been built with its mods.
  explicit World(bool with_stand_ins = true)
      : default_::test::World(mods(with_stand_ins)) {
    join_near_origin();
  }
  // Static because the result is an argument of the base constructor, which runs before a World
  // exists.
  static std::vector<qv::ModSpec> mods(bool with_stand_ins) {
    std::vector<qv::ModSpec> m{experience_mod()};
    if (with_stand_ins) m.push_back({"test", {}, stand_ins});
    return m;
  }
  // Half a node above the player's position, close enough for an orb put here to be taken in the
  // next step. The pull aims slightly higher, at 0.7.
  Vec3f reference(const std::string& name = "alice") { return ts.player(name).get_pos() + Vec3f{0, 0.5f, 0}; }
  ObjectHandle orb_at(Vec3f pos) { return ts->objects().add_entity(server(), pos, kOrb); }
  // Collects one orb: it appears at the player and the next step takes it.
  void collect_one(const std::string& name = "alice") {
    orb_at(reference(name));
    ts.step(0.1);
  }
  int sounds(const std::string& sound, const std::string& name = "alice") {
    int n = 0;
    // Both the player's sound log and the sound's own target must match, so a sound addressed to
    // somebody else is not counted.
    for (const auto& e : ts.sounds(name)) n += e.spec.name == sound && e.params.to_player == name;
    return n;
  }
  // The entity name tells items from orbs, and the null check passes over objects without an
  // entity. The strings are the items' saved data, which contain the item name.
  std::vector<std::string> dropped() {
    std::vector<std::string> out;
    for (ObjectHandle ref : ts->objects().all_objects())
      if (auto* e = ts->objects().get_entity(ref); e && e->name() == "__builtin:item")
        out.push_back(e->last_staticdata());
    return out;
  }
  // The foreground bar's value.
  int bar(const std::string& name = "alice") {
    for (const auto& [id, e] : ts.player(name).hud_elements())
      if (e.text == "progressbar_xp.png") return static_cast<int>(e.number);
    // A missing bar gives -1, which cannot be mistaken for an empty bar at 0.
    return -1;
  }
};

TEST(Experience, ANewPlayerStartsAtZeroWithBothBars) {
  World w;
  // The file exists as soon as the player has joined, before any orb. The fallback "?" makes a
  // missing file fail the comparison.
  EXPECT_EQ(qv::read_file(w.ts->world_path() / "alice_experience").value_or("?"), "0");
  int background = -1;
  for (const auto& [id, e] : w.ts.player("alice").hud_elements())
    if (e.text == "progressbar_bg.png") background = static_cast<int>(e.number);
  // The background stands at 50, the value the foreground reaches at 1000 experience.
  EXPECT_EQ(background, 50);
  EXPECT_EQ(w.bar(), 0);
}

TEST(Experience, TheBarShowsTwentiethsRoundedDown) {
  World w;
  // Integer division by 20: 19 gives 0, 20 gives 1 and 1000 gives 50.
  for (auto [value, shown] : {std::pair{19, 0}, {20, 1}, {1000, 50}}) {
    set_experience(w.server(), "alice", value);
    w.ts.step(0.1);
    EXPECT_EQ(w.bar(), shown) << value;
  }
}

TEST(Experience, EachLevelRewardsExactlyAtItsThreshold) {
  World w;
  for (const Level& level : kLevels) {
    for (int before : {level.experience - 2, level.experience}) {
      set_experience(w.server(), "alice", before);
      const auto drops = w.dropped().size();
      const int fanfares = w.sounds("level_up");
      w.collect_one();
      // The minimum covers a start at the bound, where an orb adds nothing.
      EXPECT_EQ(get_experience(w.server(), "alice"), std::min(before + 1, kMaxExperience));
      const bool level_up = before + 1 == level.experience;
      EXPECT_EQ(w.sounds("level_up") - fanfares, level_up ? 1 : 0) << before;
      EXPECT_EQ(w.dropped().size() - drops, level_up ? 1u : 0u) << before;
      if (level_up) {
        const std::string reward = level.reward;
        EXPECT_NE(w.dropped().back().find(reward.substr(0, reward.find(' '))), std::string::npos) << reward;
      }
    }
  }
}

TEST(Experience, NothingRisesPastAThousand) {
  World w;
  set_experience(w.server(), "alice", 999);
  w.collect_one();
  EXPECT_EQ(get_experience(w.server(), "alice"), 1000);
  // Counted after the orb that reached 1000, so the check below sees just the one taken at the
  // bound.
  const int heard = w.sounds("orb");
  w.collect_one();
  EXPECT_EQ(get_experience(w.server(), "alice"), 1000);
  EXPECT_EQ(w.sounds("orb"), heard + 1);
  // Compared with the dropped items rather than with zero, since a level reward may be lying on
  // the ground.
  EXPECT_EQ(w.ts->objects().entity_count(), w.dropped().size());  // the orb went all the same
  EXPECT_EQ(qv::read_file(w.ts->world_path() / "alice_experience").value_or(""), "1000");
}

TEST(Experience, AnUnregisteredRewardIsSkippedAndTheFanfarePlays) {
  World w(false);
  set_experience(w.server(), "alice", 49);
  w.collect_one();
  EXPECT_EQ(w.sounds("level_up"), 1);
  EXPECT_TRUE(w.dropped().empty());
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Info, "bucket:bucket_empty 1 of level 50 is not registered"));
}

TEST(Experience, AnOrbFallsRestsAndGoesAfterAHundredSeconds) {
  World w;
  w.ts.set_layers({10, 0, 10}, {"s"}, {{'s', "default:stone"}});
  const ObjectHandle orb = w.orb_at({10, 2, 10});
  // Looks the entity up again on each call, so no pointer is held across a step. It must not be
  // called once the orb is gone.
  auto data = [&] { return w.ts->objects().get_entity(orb)->data<OrbData>(); };
  // The state has three values: empty before the first step, true while falling and false at rest.
  EXPECT_FALSE(data()->physical_state.has_value());
  w.ts.step(0.1);
  EXPECT_EQ(data()->physical_state, std::optional<bool>(true));
  w.ts.step(3);
  EXPECT_EQ(data()->physical_state, std::optional<bool>(false));
  // The floor node is centred on y 0, so its top is at 0.5, and 0.3 above that makes 0.8.
  EXPECT_NEAR(w.ts->objects().get(orb)->get_pos().y, 0.8f, 0.15f);  // about 0.3 above the floor
  // With the 0.1 and 3 seconds already stepped, this brings the orb's age to 0.1 past its
  // lifetime.
  w.ts.step(kOrbLifetime - 3);
  EXPECT_EQ(w.ts->objects().get(orb), nullptr);
}

TEST(Experience, OrbsWithinThreeArePulledToOnePointAbovePlayer) {
  World w;
  const Vec3f target = w.ts.player("alice").get_pos() + Vec3f{0, 0.7f, 0};
  const ObjectHandle near = w.orb_at(w.reference() + Vec3f{2, 0, 0});
  const ObjectHandle far = w.orb_at(w.reference() + Vec3f{0, 0, 3.5f});
  w.ts->objects().get_entity(far)->data<OrbData>()->collect = true;
  w.ts->step(0);  // the orbs' first step: they start falling from rest
  w.ts->step(0);  // the pull, with nothing moving
  const Vec3f pos = w.ts->objects().get(near)->get_pos();
  const Vec3f v = w.ts->objects().get(near)->get_velocity();
  // The pull's speed is three times the distance to the target. The near orb starts 2 to the side
  // and 0.2 below it, so v.x is about -6 and v.y about 0.6. Steps of zero length leave the
  // position as it was when the pull was worked out.
  EXPECT_NEAR(v.x, 3 * (target.x - pos.x), 1e-3);
  EXPECT_NEAR(v.y, 3 * (target.y - pos.y), 1e-3);
  EXPECT_EQ(w.ts->objects().get(far)->get_velocity().x, 0);
}

TEST(Experience, ItSurvivesDeathAndBothRespawns) {
  World w;
  set_experience(w.server(), "alice", 77);
  // The same player dies twice, so the second respawn mode starts from what the first one left.
  for (int mode : {1, 2}) {
    w.ts->objects().set_hp(w.server(), w.ts.ref("alice"), 0);
    ASSERT_TRUE(w.ts->respawn(w.ts.ref("alice"), mode).ok);
    w.ts.step(0.1);
    EXPECT_EQ(get_experience(w.server(), "alice"), 77) << mode;
    // 77 / 20 rounds down to 3.
    EXPECT_EQ(w.bar(), 3) << mode;
  }
}

TEST(Experience, TwoPlayersHaveTheirOwnBars) {
  World w;
  w.join_near_origin("bob");
  // Moves bob away from alice, who stays near the origin, so that his orbs cannot go to her.
  w.ts.teleport("bob", {20, 1, 20});
  // 40 orbs of one point each make 40 / 20 = 2 on the bar.
  for (int i = 0; i < 40; ++i) w.collect_one("bob");
  w.ts.step(0.1);
  EXPECT_EQ(w.bar("bob"), 2);
  EXPECT_EQ(w.bar("alice"), 0);
}

TEST(Experience, AnXpNodeGivesOneOrb) {
  World w;
  // The ore lies at x 0 and plain stone at x 1. The stone is the control: digging it afterwards
  // must leave the count at 1.
  w.ts.set_layers({0, 0, 0}, {"xs"}, {{'x', "test:xp_ore"}, {'s', "default:stone"}});
  w.ts.wield("alice", "default:pick_steel");
  // The orb flies to the player standing near and is collected.
  ASSERT_TRUE(w.ts.dig("alice", {0, 0, 0}).ok);
  w.ts.step(2);
  EXPECT_EQ(get_experience(w.server(), "alice"), 1);
  ASSERT_TRUE(w.ts.dig("alice", {1, 0, 0}).ok);
  w.ts.step(2);
  EXPECT_EQ(get_experience(w.server(), "alice"), 1);
}

// The first line is read as a number, blanks and a CR around it allowed; the count is a whole
// number from 0 (a fraction rounds down, a negative number counts 0). Only a file that holds no
// number is kept aside.
TEST(Experience, AFileIsReadAsTheNumberOnItsFirstLine) {
  struct Case {
    const char* text;
    int count;
    bool kept_aside;
  } cases[] = {
      {"57", 57, false},          {"57\r\n", 57, false},     {" 57 ", 57, false},  {"\t57\r", 57, false},
      {"57\nlots", 57, false},    {"57.5", 57, false},        {"-5", 0, false},     {"1200", 1200, false},
      {"99999999999", std::numeric_limits<int>::max(), false}, {"lots", 0, true},   {"", 0, true},
      {"57 lots", 0, true},       {"\n57", 0, true},          {"0x39", 0, true},    {"nan", 0, true},
  };
  for (const Case& c : cases) {
    // A new World for each case keeps log lines and files of earlier cases out of the checks.
    World w;
    w.ts.leave("alice");
    const auto path = w.ts->world_path() / "alice_experience";
    w.ts.stop();
    // Written while the server is stopped and the player has left, so the text is in place before
    // the next join reads it.
    ASSERT_TRUE(qv::atomic_write_file(path, c.text));
    ASSERT_TRUE(w.ts.restart());
    w.ts.join("alice");
    EXPECT_EQ(get_experience(w.server(), "alice"), c.count) << c.text;
    // The bar follows the count even above the bound: 1200 is kept as read and shows 60.
    EXPECT_EQ(w.bar(), c.count / 20) << c.text;
    EXPECT_EQ(w.ts.log_contains(qv::LogLevel::Error, "does not hold a count"), c.kept_aside) << c.text;
    // Counts the other files in the world folder whose name starts with alice_experience and whose
    // content is the original text, so a copy that was altered would not count.
    int aside = 0;
    for (const auto& f : std::filesystem::directory_iterator(path.parent_path()))
      aside += f.path() != path && f.path().filename().string().rfind("alice_experience", 0) == 0 &&
               qv::read_file(f.path()).value_or("?") == c.text;
    EXPECT_EQ(aside, c.kept_aside ? 1 : 0) << c.text;
    // The next orb counts on from what was read, within the bound.
    w.collect_one();
    // 57 goes on to 58, while 1200 stays 1200 and is not cut down to the bound. The condition also
    // keeps the largest int from overflowing by one.
    const int next = c.count < kMaxExperience ? c.count + 1 : c.count;
    EXPECT_EQ(get_experience(w.server(), "alice"), next) << c.text;
    // The file is compared just where the orb changed the count. At or above the bound its text
    // may still be the one written above.
    if (c.count < kMaxExperience) {
      EXPECT_EQ(qv::read_file(path).value_or(""), std::to_string(next)) << c.text;
    }
  }
}

TEST(Experience, ItIsReadBackAfterARestart) {
  World w;
  for (int i = 0; i < 3; ++i) w.collect_one();
  // The player has not left beforehand, so the three points must reach the disk without an
  // explicit leave.
  ASSERT_TRUE(w.ts.restart());
  w.ts.join("alice");
  EXPECT_EQ(get_experience(w.server(), "alice"), 3);
}

}  // namespace
}  // namespace ashenvael::experience
