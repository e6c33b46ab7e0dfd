// Pick-up of dropped items: reach, sounds, whole stacks, dead players, player order.
#include "games/Ashenvael/mods/item_drop/item_drop.h"

#include <gtest/gtest.h>

#include "builtin/game/item_entity.h"
#include "builtin/game/server_layer.h"
#include "testing/test_server.h"

namespace ashenvael::item_drop {
namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Vec3f;

void test_items(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(":test:torch", {.description = "Torch"});
  // The rupee group is what makes the pick-up pass choose kRupeeSound, and the stack limit of 1000
  // lets a test fill a slot with one call.
  ctx.registry().register_craftitem(":test:rupee",
                                    {.description = "Rupee", .groups = {{"rupee", 1}}, .stack_max = 1000});
}

qv::testing::TestServerOptions options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  // The builtin layer is loaded because the tests spawn and inspect its item entities.
  return {.builtin_layer = qv::builtin::server_layer_modules(), .settings = std::move(settings)};
}

// Players float where the test puts them; items are held still (no physics) so distances stay exact.
class Pickup : public ::testing::Test {
 protected:
  // Settings go in before the server starts, since init reads log_mods while loading. Alice joins
  // here, so she comes before any player a test adds later.
  explicit Pickup(std::vector<std::pair<std::string, std::string>> settings = {})
      : ts({{"test", {}, test_items}, {"item_drop", {}, init}}, options(std::move(settings))) {
    join("alice", kAlice);
  }
  void join(const std::string& name, Vec3f pos) {
    ts.join(name);
    ts.teleport(name, pos);
    // The list is emptied and then sized, which leaves 32 blank slots whatever the player joined
    // with. Events are cleared last so that sounds from joining are not counted by a test.
    ts.player(name).inventory().set_list("main", {});
    ts.player(name).inventory().set_size("main", 32);
    ts.clear_events(name);
  }
  ObjectHandle drop(Vec3f pos, const std::string& item) {
    ObjectHandle r = qv::builtin::spawn_item_entity(ts.server(), pos, ItemStack::from_string(ts->registry(), item));
    qv::builtin::set_item_physical(ts.server(), r, false);
    return r;
  }
  // Once an item is picked up its handle no longer resolves, so a null lookup is how the tests see
  // that it was taken.
  bool exists(ObjectHandle r) { return ts->objects().get(r) != nullptr; }
  int count(const std::string& who, const char* item) {
    return ts.player(who).inventory().get_list("main")->count_item(item);
  }
  std::vector<std::string> sounds(const std::string& who) {
    std::vector<std::string> out;
    for (const auto& s : ts.sounds(who)) out.push_back(s.spec.name);
    return out;
  }
  static constexpr Vec3f kAlice{0.5f, 10, 0.5f};
  qv::testing::TestServer ts;
};

TEST_F(Pickup, TakesWhatIsWithinReachAndNothingFarther) {
  struct Case {
    Vec3f offset;
    bool taken;
  } cases[] = {
      {{0, 0, 0}, true},       {{0.75f, 0, 0}, true},  {{0, 0.75f, 0}, true},  {{0, 0, -0.75f}, true},
      {{0.5f, 0.5f, 0}, true}, {{0.76f, 0, 0}, false}, {{0, -0.8f, 0}, false}, {{0.6f, 0.6f, 0}, false},
  };
  for (const Case& c : cases) {
    ObjectHandle item = drop(kAlice + c.offset, "test:torch 3");
    ts.step(2.0);  // however long the player waits beside it
    EXPECT_EQ(!exists(item), c.taken) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
    EXPECT_EQ(count("alice", "test:torch"), c.taken ? 3 : 0);
    // An item left out of reach must not stay for the next case, and the 32 blank stacks bring the
    // torch count back to zero.
    ts->objects().remove(item);
    ts.player("alice").inventory().set_list("main", std::vector<ItemStack>(32));
  }
}

TEST_F(Pickup, OneSoundPerStackAndTheCurrencyHasItsOwn) {
  drop(kAlice, "test:rupee 5");
  // Stepping between the two drops puts them in separate passes, which fixes the order of the
  // sounds compared below.
  ts.step(0.1);
  drop(kAlice, "test:torch 20");
  ts.step(0.1);
  const auto played = ts.sounds("alice");
  ASSERT_EQ(sounds("alice"), (std::vector<std::string>{kRupeeSound, kPickupSound}));
  for (const auto& s : played) {
    EXPECT_FLOAT_EQ(s.params.gain, 0.3f);
    EXPECT_FLOAT_EQ(s.params.max_hear_distance, 16.0f);
    ASSERT_TRUE(s.params.pos.has_value());
    EXPECT_EQ(*s.params.pos, kAlice);  // at the player, not at the item
  }
  EXPECT_EQ(count("alice", "test:rupee"), 5);
  EXPECT_EQ(count("alice", "test:torch"), 20);
}

TEST_F(Pickup, OnlyWholeStacksAreTaken) {
  // Room for ten torches: 31 full slots of rupees and 89 torches in the last one.
  auto& main = *ts.player("alice").inventory().get_list("main");
  // Full rupee slots can take no torches, so the last slot alone decides whether the dropped stack
  // fits.
  for (int i = 0; i < 31; ++i) main.set_stack(i, ItemStack("test:rupee", 1000));
  // 89 + 12 = 101 is over the torch limit of 99, so the stack must stay on the ground with its
  // count unchanged rather than be split.
  main.set_stack(31, ItemStack("test:torch", 89));
  ObjectHandle item = drop(kAlice, "test:torch 12");
  ts.step(3.0);
  EXPECT_TRUE(exists(item));
  EXPECT_EQ(qv::builtin::item_entity(ts.server(), item)->itemstring, "test:torch 12");
  EXPECT_EQ(main.get_stack(31).count, 89);
  EXPECT_TRUE(ts.sounds("alice").empty());
  // Now 87 + 12 = 99 fills the slot exactly, and the same item is taken on the next step without
  // being dropped again.
  main.set_stack(31, ItemStack("test:torch", 87));
  ts.step(0.1);
  EXPECT_FALSE(exists(item));
  EXPECT_EQ(main.get_stack(31).count, 99);
}

TEST_F(Pickup, FlaggedItemsAreTakenLikeAnyOther) {
  ObjectHandle item = drop(kAlice + Vec3f{0.7f, 0, 0}, "test:torch");
  qv::builtin::item_entity(ts.server(), item)->collect = true;
  ts.step(0.1);
  EXPECT_FALSE(exists(item));
  EXPECT_EQ(count("alice", "test:torch"), 1);
}

TEST_F(Pickup, AnEmptyItemIsRemovedSilently) {
  ObjectHandle item = drop(kAlice, "test:torch");
  // Clearing the item leaves a live entity with an empty itemstring. take_if_room then skips the
  // sound but still removes the entity.
  qv::builtin::set_item(ts.server(), item, {});
  // Calling the pass directly runs it exactly once, with no other step callbacks in between.
  pick_up_items(ts.server());
  EXPECT_FALSE(exists(item));
  EXPECT_TRUE(ts.sounds("alice").empty());
  EXPECT_TRUE(ts.player("alice").inventory().is_empty("main"));
}

TEST_F(Pickup, TheFirstPlayerInTheListGetsIt) {
  // Bob stands on the same spot, so distance cannot decide. Alice's turn in the pass comes first,
  // and the item is gone when Bob's comes.
  join("bob", kAlice);
  ObjectHandle item = drop(kAlice, "test:torch 4");
  ts.step(0.1);
  EXPECT_FALSE(exists(item));
  EXPECT_EQ(count("alice", "test:torch"), 4);
  EXPECT_EQ(count("bob", "test:torch"), 0);
}

struct DeadCase {
  const char* enable_damage;  // "" = unset, which reads as off here
  bool taken;
};

class DeadPlayer : public Pickup, public ::testing::WithParamInterface<DeadCase> {
 protected:
  DeadPlayer() : Pickup(settings_for(GetParam())) {}
  // Static because it runs while the base class is still being constructed. An unset case passes
  // no entry at all, so the pass falls back to its own default.
  static std::vector<std::pair<std::string, std::string>> settings_for(const DeadCase& c) {
    if (!*c.enable_damage) return {};
    return {{"enable_damage", c.enable_damage}};
  }
};

// A player at health 0 is passed over only when damage is explicitly on; both "false" and unset
// let the item be taken.
TEST_P(DeadPlayer, TakesOnlyWhenDamageIsOff) {
  qv::PlayerObject& alice = ts.player("alice");
  alice.set_hp_loaded(0);
  ASSERT_EQ(alice.get_hp(), 0);
  ObjectHandle item = drop(kAlice, "test:torch");
  pick_up_items(ts.server());
  EXPECT_EQ(!exists(item), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Settings, DeadPlayer,
                         ::testing::Values(DeadCase{"true", false}, DeadCase{"false", true}, DeadCase{"", true}));

TEST(ItemDropLoad, LogsWhenAskedTo) {
  for (bool log_mods : {true, false}) {
    // The line is written during loading, so no step or player is needed before checking the log.
    qv::testing::TestServer ts({{"item_drop", {}, init}}, options({{"log_mods", log_mods ? "true" : "false"}}));
    EXPECT_EQ(ts.log_contains(qv::LogLevel::Action, "Vastrel: [item_drop] loaded."), log_mods);
  }
}

}  // namespace
}  // namespace ashenvael::item_drop
