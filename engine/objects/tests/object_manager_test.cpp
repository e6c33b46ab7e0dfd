/*
 * Drives an ObjectManager through small ASCII worlds and checks what a server on top of it would
 * see: handles, entity callbacks, stored blocks, damage, movement, client events and sounds. The
 * shared fixture gives each test a fresh stone floor, a manager and two records, hooks.log for the
 * manager's hooks and calls for the callbacks of "test:mob". Tests that need other ground or other
 * entity kinds in a loop build their own world and manager and take just srv from the fixture.
 * Many checks depend on call order: an object leaves the lookups in remove, but is freed later, in
 * flush_removals.
 */
#include "engine/objects/object_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/objects/tests/fixture.h"

namespace qv {
namespace {

using testing::TestWorld;

// Hooks that record what the server would hear, with an optional modifier.
struct RecordingHooks : ObjectHooks {
  // Entries in the order heard, such as "modify set_hp -10", "die set_hp" or "respawn".
  std::vector<std::string> log;
  // While this is empty, each health change passes through as asked.
  std::function<int(int)> modifier;
  // The answer of on_respawn_player. With true the manager leaves the player where it stands
  // instead of moving it to a spawn point.
  bool handle_respawn = false;
  int modify_hp_change(ObjectHandle, int change, const HpChangeReason& r) override {
    // The change is logged before the modifier runs, so the log shows what was asked for, not what
    // the player lost.
    log.push_back(std::string("modify ") + hp_change_type_name(r.type) + " " + std::to_string(change));
    return modifier ? modifier(change) : change;
  }
  void on_die(ObjectHandle, const HpChangeReason& r) override { log.push_back(std::string("die ") + hp_change_type_name(r.type)); }
  bool on_respawn_player(ObjectHandle) override {
    log.push_back("respawn");
    return handle_respawn;
  }
};

// The order of the members matters: om is built from world.reg, so world must be declared before
// it, and is then also destroyed after it.
struct ObjectsTest : ::testing::Test {
  // One layer at y 0 with x and z from 0 to 4. Its top face is at y 0.5, which is why feet on the
  // floor are at 0.5 throughout the tests.
  TestWorld world{{{"#####", "#####", "#####", "#####", "#####"}}};
  Server srv;
  ObjectManager om{*world.reg};
  RecordingHooks hooks;
  std::vector<std::string> calls;

  ObjectsTest() { om.set_hooks(&hooks); }

  // An entity kind "test:mob" whose static data is "hp=<hp>" and which logs its callbacks.
  void register_mob(bool handle_punch = false) {
    EntityDef def;
    // Damage and health numbers in the tests below count down from this 10.
    def.initial_properties.hp_max = 10;
    def.on_activate = [this](Server&, ObjectHandle self, const std::string& data, float dtime_s) {
      calls.push_back("activate " + data + " " + std::to_string(static_cast<int>(dtime_s)));
      // Keeps the raw data on the entity as a std::string, so that a test can read it back by that
      // type.
      if (EntityObject* e = om.get_entity(self)) e->emplace_data<std::string>(data);
      // rfind with start 0 is a prefix test. "hp=7" sets the health to 7; "born" or empty data
      // leaves the starting health alone.
      if (data.rfind("hp=", 0) == 0) om.set_hp(srv, self, std::stoi(data.substr(3)));
    };
    def.get_staticdata = [this](Server&, ObjectHandle self) {
      calls.push_back("staticdata");
      // The handle is dereferenced unchecked, so it must still resolve whenever static data is
      // asked for, also while a block is being deactivated.
      return "hp=" + std::to_string(om.get(self)->get_hp());
    };
    def.on_punch = [this, handle_punch](Server&, ObjectHandle, ObjectHandle, float, const ToolCapabilities*, Vec3f, int damage) {
      calls.push_back("punch " + std::to_string(damage));
      // True tells the manager that the punch has been dealt with, and it then takes no health
      // itself.
      return handle_punch;
    };
    def.on_death = [this](Server&, ObjectHandle, ObjectHandle killer) { calls.push_back("death by " + killer.str()); };
    om.register_entity("test:mob", def);
  }
};

// Follows one handle through removal, the safe point and the creation of a similar entity. At no
// stage may the old handle reach an object again.
TEST_F(ObjectsTest, HandlesOfRemovedObjectsResolveToNullAtOnce) {
  register_mob();
  ObjectHandle a = om.add_entity(srv, {1, 2, 1}, "test:mob");
  ServerObject* raw = om.get(a);
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(om.remove(a));
  EXPECT_EQ(om.get(a), nullptr);
  EXPECT_EQ(raw->get_pos(), (Vec3f{1, 2, 1}));  // still valid until the safe point
  EXPECT_FALSE(om.remove(a));
  om.flush_removals();
  EXPECT_EQ(om.get(a), nullptr);
  // Even if the new entity reuses what the old one freed, the two handles must differ, or a stale
  // handle would point to a stranger.
  ObjectHandle b = om.add_entity(srv, {1, 2, 1}, "test:mob");
  EXPECT_NE(a, b);
  EXPECT_EQ(om.get(a), nullptr);
  // A live id with the wrong generation must not resolve either: both parts of the handle count.
  EXPECT_EQ(om.get(ObjectHandle{b.id, b.gen + 1}), nullptr);
  // An unregistered kind gives a handle that tests false, with no entity behind it.
  EXPECT_FALSE(om.add_entity(srv, {}, "test:nothing"));

  PlayerObject* p = om.add_player("ann");
  ObjectHandle pref = p->ref();
  // The name is still in use, so the second join is refused with null.
  EXPECT_EQ(om.add_player("ann"), nullptr);
  om.remove_player("ann");
  // No flush comes before these two checks: a player that left is gone from the lookups at once.
  EXPECT_EQ(om.get(pref), nullptr);
  EXPECT_TRUE(om.get_connected_players().empty());
}

TEST_F(ObjectsTest, AddEntityActivatesAtOnceAndAsksStaticDataRightAfter) {
  register_mob();
  ObjectHandle r = om.add_entity(srv, {0, 3, 0}, "test:mob", "born");
  // The time away is 0 for a new entity. The static data is asked for after on_activate, so it can
  // already reflect what the activation set up.
  EXPECT_EQ(calls, (std::vector<std::string>{"activate born 0", "staticdata"}));
  EntityObject* e = om.get_entity(r);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->data<std::string>(), nullptr);
  EXPECT_EQ(*e->data<std::string>(), "born");
  // Asking for a type other than the stored one answers null instead of reinterpreting the string.
  EXPECT_EQ(e->data<int>(), nullptr);
  // "born" has no "hp=" prefix, so the health is still 10 when the static data is asked for, and
  // that answer is kept on the entity.
  EXPECT_EQ(e->last_staticdata(), "hp=10");
}

// Entities of a kind start with its properties; a change by either way of editing stays with the
// entity that made it, and a later entity of the kind still starts from the definition.
TEST_F(ObjectsTest, ChangingOneEntitysPropertiesLeavesTheOthersOfItsKind) {
  register_mob();
  // One case edits the properties in place, the other replaces the whole struct.
  const struct {
    const char* how;
    std::function<void(EntityObject&)> change;
    int hp;  // of the changed entity afterwards
  } cases[] = {
      {"edit", [](EntityObject& e) { e.edit_properties().textures = {"changed.png"}; }, 10},
      {"set",
       [](EntityObject& e) {
         ObjectProperties p = e.properties();
         p.textures = {"changed.png"};
         // Lowering the maximum to 4 also pulls the current health down from 10 to 4, hence the 4
         // expected in this case.
         p.hp_max = 4;
         e.set_properties(p);
       },
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The pointer is used again after more entities are added, so adding must not move the
    // existing ones.
    EntityObject* a = om.get_entity(om.add_entity(srv, {0, 3, 0}, "test:mob"));
    EntityObject* b = om.get_entity(om.add_entity(srv, {1, 3, 0}, "test:mob"));
    ASSERT_TRUE(a && b);
    c.change(*a);
    EXPECT_EQ(a->properties().textures, std::vector<std::string>{"changed.png"});
    EXPECT_EQ(a->get_hp(), c.hp);
    EXPECT_TRUE(b->properties().textures.empty());
    EXPECT_EQ(b->properties().hp_max, 10);
    EXPECT_EQ(b->get_hp(), 10);
    // Now the other direction: a change to b must not show up in a, which has already been changed
    // itself.
    b->edit_properties().visual = "sprite";
    EXPECT_EQ(a->properties().visual, "cube");
    EntityObject* later = om.get_entity(om.add_entity(srv, {2, 3, 0}, "test:mob"));
    ASSERT_NE(later, nullptr);
    // Compares the whole struct, so an edit that leaked into the definition would show in
    // whichever field it touched.
    EXPECT_EQ(later->properties(), om.entity_def("test:mob")->initial_properties);
  }
}

TEST_F(ObjectsTest, EntitiesSurviveBlockUnloadAndRestartWithTheTimeAway) {
  register_mob();
  MemoryBlockStore store;
  world.map.set_store(&store);
  BlockPos block{{0, 0, 0}};
  om.activate_block(srv, world.map, block, 100);
  ObjectHandle r = om.add_entity(srv, {2, 3, 2}, "test:mob");
  om.set_hp(srv, r, 7);
  // Drops the entries made by adding the entity, so that the list below begins with the unload.
  calls.clear();

  // Unload at game time 100: stored with the block, gone from the world.
  om.set_game_time(100);
  om.deactivate_block(srv, world.map, block);
  om.flush_removals();
  ASSERT_TRUE(world.map.unload_block(block, 100));
  EXPECT_EQ(om.entity_count(), 0u);

  // Reload 50 game seconds later; the static data is asked right after the activation, as for a new entity.
  ASSERT_EQ(world.map.load_block(block, 150), LoadStatus::Loaded);
  om.activate_block(srv, world.map, block, 150);
  // The first entry comes from the deactivation at 100, which stored "hp=7". The other two come
  // from the reload at 150, and 150 - 100 gives the 50 seconds passed to on_activate.
  EXPECT_EQ(calls, (std::vector<std::string>{"staticdata", "activate hp=7 50", "staticdata"}));
  ASSERT_EQ(om.entity_count(), 1u);

  // Shut-down, then a new map and manager over the same store ("restart"), 30 s later.
  calls.clear();
  // The entities have to go into their blocks before the map is saved, or the store would lack
  // their latest state.
  om.deactivate_all(srv, world.map);
  ASSERT_TRUE(world.map.save(200, true).ok);
  // Starts without any blocks, so the block activated below can come from nowhere but the store.
  TestWorld restarted{{}, 0, TestWorld::Start::Empty};
  restarted.map.set_store(&store);
  ObjectManager om2{*restarted.reg};
  EntityDef def2 = *om.entity_def("test:mob");
  // Replaced in the copied definition so that the handle is looked up in om2, the manager that now
  // owns the entity.
  def2.get_staticdata = [&](Server&, ObjectHandle self) {
    calls.push_back("staticdata");
    return "hp=" + std::to_string(om2.get(self)->get_hp());
  };
  om2.register_entity("test:mob", def2);
  ASSERT_EQ(restarted.map.load_block(block, 230), LoadStatus::Loaded);
  calls.clear();
  om2.activate_block(srv, restarted.map, block, 230);
  // Saved at 200 and activated at 230 makes 30 seconds away. The data still reads "hp=7" after the
  // second trip through the store.
  EXPECT_EQ(calls, (std::vector<std::string>{"activate hp=7 30", "staticdata"}));
  ASSERT_EQ(om2.entity_count(), 1u);
  // The position is not part of the static data; it returns with the block's own record of the
  // object.
  EXPECT_EQ(om2.get(om2.all_objects()[0])->get_pos(), (Vec3f{2, 3, 2}));
}

// Storing writes the live entities into their blocks without removing them. Doing it twice must
// replace the earlier records, and records of kinds nobody registered must stay, so their objects
// are not lost while a mod is absent.
TEST_F(ObjectsTest, StoringTwiceDoesNotDuplicateAndKeepsUnknownKinds) {
  register_mob();
  BlockPos block{{0, 0, 0}};
  // Puts a record straight into the block, as if a mod that is no longer loaded had saved it.
  world.map.get_block(block)->objects.push_back({"gone:mod", "x", {1, 1, 1}});
  om.activate_block(srv, world.map, block, 0);
  om.add_entity(srv, {3, 3, 3}, "test:mob");
  om.store_objects(srv, world.map);
  om.store_objects(srv, world.map);
  const auto& stored = world.map.get_block(block)->objects;
  // Two records: the unknown one and one for the live entity. Appending on each store would give
  // three.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "gone:mod");
  EXPECT_EQ(stored[1].name, "test:mob");
}

TEST_F(ObjectsTest, PunchDamageFollowsArmourAndPunchFraction) {
  register_mob();
  ToolCapabilities sword;
  sword.full_punch_interval = 1.0f;
  sword.damage_groups = {{"fleshy", 6}};
  struct Case {
    const char* what;
    Groups armor;
    float tflp;
    int damage;
  };
  // Damage is the group's 6 times the armour percentage times the fraction of the full punch
  // interval: 6 × 1.0 × 0.5 = 3 for the half punch, 6 × 0.5 × 1.0 = 3 for the armoured one. A
  // group without a match in the armour adds nothing, and immortal cancels the rest.
  const Case cases[] = {
      {"full punch", {{"fleshy", 100}}, 1.0f, 6},
      {"half punch", {{"fleshy", 100}}, 0.5f, 3},
      {"armoured", {{"fleshy", 50}}, 1.0f, 3},
      {"no matching group", {{"cracky", 100}}, 1.0f, 0},
      {"immortal", {{"fleshy", 100}, {"immortal", 1}}, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new entity for each case, so the health starts from 10 and no damage carries over.
    ObjectHandle r = om.add_entity(srv, {}, "test:mob");
    om.get(r)->set_armor_groups(c.armor);
    PunchResult res = om.punch(srv, r, {}, c.tflp, &sword, {1, 0, 0});
    EXPECT_EQ(res.damage, c.damage);
    EXPECT_EQ(om.get(r)->get_hp(), 10 - c.damage);
  }
}

TEST_F(ObjectsTest, AnEntityDiesAtZeroUnlessItsPunchHandlerKeepsIt) {
  ToolCapabilities club;
  // 20 is twice the entity's health, so without a handler one punch kills.
  club.damage_groups = {{"fleshy", 20}};
  for (bool handled : {false, true}) {
    SCOPED_TRACE(handled ? "handled" : "not handled");
    calls.clear();
    // Registers the same name again in the second pass, so that the new entity gets the handler
    // that answers true.
    register_mob(handled);
    // The player of the first pass is still connected, and joining under its name again would give
    // null; hence a name per pass.
    ObjectHandle killer = om.add_player(handled ? "k2" : "k1")->ref();
    ObjectHandle r = om.add_entity(srv, {}, "test:mob");
    calls.clear();
    PunchResult res = om.punch(srv, r, killer, 1.0f, &club, {});
    EXPECT_EQ(res.handled, handled);
    EXPECT_EQ(res.killed, !handled);
    if (handled) {
      EXPECT_EQ(calls, (std::vector<std::string>{"punch 20"}));
      ASSERT_NE(om.get(r), nullptr);
      // The callback was told of the 20 damage, yet nothing was taken, as the handler claimed the
      // punch.
      EXPECT_EQ(om.get(r)->get_hp(), 10);
    } else {
      EXPECT_EQ(calls, (std::vector<std::string>{"punch 20", "death by " + killer.str()}));
      EXPECT_EQ(om.get(r), nullptr);
    }
  }
}

TEST_F(ObjectsTest, PlayerHealthGoesThroughTheModifierChain) {
  PlayerObject* p = om.add_player("ann");
  ObjectHandle r = p->ref();
  hooks.modifier = [](int change) { return change / 2; };
  om.set_hp(srv, r, 10);  // asks for -10, the chain halves it
  EXPECT_EQ(p->get_hp(), 15);
  hooks.modifier = nullptr;
  // From 15 to -5 is a change of -20. The hook hears the full -20, while the health stops at 0 and
  // the death is reported once.
  om.set_hp(srv, r, -5);
  EXPECT_EQ(p->get_hp(), 0);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"modify set_hp -10", "modify set_hp -20", "die set_hp"}));
}

TEST_F(ObjectsTest, FallDamageByHeightNodeAndArmour) {
  struct Case {
    const char* what;
    char ground;
    float height;
    int armor_percent;
    bool expect_damage;
  };
  const Case cases[] = {
      {"short drop", '#', 5, 0, false},
      {"long drop", '#', 30, 0, true},
      {"long drop onto hay", 'b', 30, 0, false},
      {"long drop, padded armour", '#', 30, -100, false},
  };
  // Each case gets its own ground and a fresh player with 20 health.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w{{{std::string(5, c.ground), std::string(5, c.ground), std::string(5, c.ground)}}};
    ObjectManager m{*w.reg};
    PlayerObject* p = m.add_player("faller");
    if (c.armor_percent) p->set_armor_groups({{"fleshy", 100}, {"fall_damage_add_percent", c.armor_percent}});
    // The height is counted from the top face of the ground at 0.5 to the feet.
    p->set_pos({1, 0.5f + c.height, 1});
    // 80 steps of 0.05 are 4 seconds; the position check below confirms that the player has landed
    // by then.
    for (int i = 0; i < 80; ++i) m.step(srv, 0.05f, w.map);
    EXPECT_NEAR(p->get_pos().y, 0.5f, 1e-3);
    // Asks just whether health was lost; the exact amounts are checked by the direct calls below.
    EXPECT_EQ(p->get_hp() < 20, c.expect_damage) << "hp " << p->get_hp();
  }
  // Formula checks: 1 hp per node/s above 14, scaled by the groups.
  EXPECT_EQ(fall_damage(14, 0, 0), 0);
  EXPECT_EQ(fall_damage(20, 0, 0), 6);
  // The percentage scales the speed before the 14 is taken off: 20 × 1.5 = 30, less 14 is 16.
  // Scaling the damage instead would give 6 × 1.5 = 9.
  EXPECT_EQ(fall_damage(20, 50, 0), 16);
  // Likewise 40 × 0.5 = 20, and 20 - 14 = 6.
  EXPECT_EQ(fall_damage(40, -50, 0), 6);
  EXPECT_EQ(fall_damage(40, 0, -100), 0);
}

TEST_F(ObjectsTest, PlayersClimbLaddersAndHoldOnWithoutControls) {
  // Seen from above at each height: z rows from 0, a wall at z 2 and, at x 1 z 1, a ladder
  // column on it from y 1 to y 4 (its top face at 4.5); the floor is y 0 (top face at 0.5).
  const std::vector<std::string> kFloor = {"###", "###", "###"};
  const std::vector<std::string> kLadder = {"...", ".H.", "###"};
  const std::vector<std::string> kWall = {"...", "...", "###"};
  struct Case {
    const char* what;
    bool ladder;
    float start_y;  // feet
    PlayerControls controls;
    float seconds;
    float climb_speed;
    float min_y, max_y;  // where the feet end
  };
  // The expected heights are start ± climb speed × time. Jumping for 1 s at 3 ends at 0.5 + 3 =
  // 3.5, at 1.5 it ends at 2.0, and sneaking from 3.5 for 0.5 s also ends at 2.0. Where the ladder
  // top or the floor ends the movement sooner, the range is placed around that instead.
  const Case cases[] = {
      {"jump climbs from the floor", true, 0.5f, {.jump = true}, 1.0f, 3.0f, 3.45f, 3.55f},
      {"forward climbs too", true, 0.5f, {.up = true}, 0.5f, 3.0f, 1.95f, 2.05f},
      {"the climb speed is the setting's", true, 0.5f, {.jump = true}, 1.0f, 1.5f, 1.95f, 2.05f},
      {"no control holds on mid-ladder", true, 2.5f, {}, 2.0f, 3.0f, 2.49f, 2.51f},
      {"sneak climbs down", true, 3.5f, {.sneak = true}, 0.5f, 3.0f, 1.95f, 2.05f},
      // Backward also walks off the ladder, so only a moment of it.
      {"backward climbs down", true, 3.5f, {.down = true}, 0.1f, 3.0f, 3.15f, 3.25f},
      {"sneak climbs down to the floor", true, 3.5f, {.sneak = true}, 3.0f, 3.0f, 0.49f, 0.51f},
      {"climbing stops at the top", true, 0.5f, {.jump = true}, 5.0f, 3.0f, 4.2f, 4.8f},
      // Within the step it falls into the ladder's top node.
      {"a falling player catches the ladder", true, 30.0f, {}, 4.0f, 3.0f, 3.4f, 4.5f},
      {"without the ladder the player falls", false, 2.5f, {}, 2.0f, 3.0f, 0.49f, 0.51f},
      {"without the ladder jumping comes back down", false, 0.5f, {.jump = true}, 0.3f, 3.0f, 1.0f, 2.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto& middle = c.ladder ? kLadder : kWall;
    // y 0 is the floor, y 1 to 4 hold the ladder or just the wall, and y 5 and 6 carry the wall on
    // above the ladder.
    TestWorld w{{kFloor, middle, middle, middle, middle, kWall, kWall}};
    ObjectManager m{*w.reg};
    m.set_config({.climb_speed = c.climb_speed});
    PlayerObject* p = m.add_player("climber");
    p->set_pos({1, c.start_y, 1});
    p->set_player_control(c.controls);
    // t gathers rounding errors from adding 0.05f. The small margin keeps 1 second at 20 steps,
    // where a sum just short of 1 would otherwise add one more step and 0.15 of height.
    for (float t = 0; t < c.seconds - 1e-4f; t += 0.05f) m.step(srv, 0.05f, w.map);
    EXPECT_GE(p->get_pos().y, c.min_y);
    EXPECT_LE(p->get_pos().y, c.max_y);
    // Climbing never hurts, even after a long fall onto the ladder.
    if (c.ladder) {
      EXPECT_EQ(p->get_hp(), 20);
    }
  }
}

TEST_F(ObjectsTest, DrowningUsesBreathThenHealthAndStopsWithoutDamage) {
  // Water up to the head: the player stands on stone at y 0, head at y 2.
  world.draw({{"wwwww", "wwwww", "wwwww"}, {"wwwww", "wwwww", "wwwww"}}, 1);
  PlayerObject* p = om.add_player("diver");
  p->set_pos({1, 0.5f, 1});
  // With the movement switched off the step leaves the player in place, so breath and health are
  // all that change.
  om.set_config({.server_player_movement = false});
  for (int i = 0; i < 10; ++i) om.step(srv, 2.0f, world.map);  // 20 s: 10 breath gone
  EXPECT_EQ(p->get_breath(), 0);
  // Running out of breath costs no health yet; the damage starts with the step after it.
  EXPECT_EQ(p->get_hp(), 20);
  om.step(srv, 2.0f, world.map);
  // The water's drowning value of 1 is taken for these 2 seconds: 20 - 1 = 19.
  EXPECT_EQ(p->get_hp(), 19);
  // Fields left out of the braces take their defaults, so the movement has to be switched off
  // again here. At the rate seen above, these 10 seconds would otherwise cost more health.
  om.set_config({.enable_damage = false, .server_player_movement = false});
  om.step(srv, 10.0f, world.map);
  EXPECT_EQ(p->get_hp(), 19);

  // Out of the water the breath comes back.
  om.set_config({.server_player_movement = false});
  p->set_pos({4, 10.5f, 4});
  // Stone under the feet at 10.5; the head is in air, clear of the water at y 1 and 2.
  world.put({4, 10, 4}, '#');
  om.step(srv, 1.0f, world.map);
  // Breath stood at 0, so one second in air gives back 2.
  EXPECT_EQ(p->get_breath(), 2);
}

// What a player's client is sent keeps its order across kinds; a health change says why.
TEST_F(ObjectsTest, ClientEventsKeepTheirOrderAndHealthChangesTheirReason) {
  PlayerObject* ann = om.add_player("ann");
  PlayerObject* bob = om.add_player("bob");
  const ObjectHandle a = ann->ref();
  om.chat_send_player("ann", "hello");
  // The reason carries bob's handle; the event the client gets has it turned into his name.
  om.set_hp(srv, a, 15, {.type = HpChangeType::Punch, .object = bob->ref()});
  ann->set_sky({.type = "plain"});
  om.sound_play({"ding"}, {.to_player = "ann"});
  om.set_hp(srv, a, 12, {.type = HpChangeType::NodeDamage, .node = "test:lava"});
  const ClientEvents& ev = ann->events();
  std::vector<ClientEventType> order;
  for (const auto& o : ev.order) order.push_back(o.type);
  // order lists events of all kinds in one sequence, while the contents sit in a list per kind.
  // That is why Health appears twice here and its two entries are read from ev.health.
  EXPECT_EQ(order, (std::vector<ClientEventType>{ClientEventType::Chat, ClientEventType::Health, ClientEventType::Sky,
                                                 ClientEventType::Sound, ClientEventType::Health}));
  ASSERT_EQ(ev.health.size(), 2u);
  EXPECT_EQ(ev.health[0].reason, "punch by bob");
  EXPECT_EQ(ev.health[0].old_hp, 20);
  EXPECT_EQ(ev.health[0].new_hp, 15);
  EXPECT_EQ(ev.health[1].reason, "node_damage test:lava");
  // Just the type was set; the colour and the clouds in the text are defaults.
  EXPECT_EQ(ev.sky.at(0).text, "sky type=plain color=255,255,255 clouds=true");
}

TEST_F(ObjectsTest, NodeDamageAtTheBody) {
  // The lava fills y 1, whose node reaches from 0.5 to 1.5, so a player with its feet at 0.5
  // stands in it.
  world.draw({{"lllll", "lllll", "lllll"}}, 1);
  PlayerObject* p = om.add_player("hot");
  p->set_pos({1, 0.5f, 1});
  om.set_config({.server_player_movement = false});
  om.step(srv, 1.0f, world.map);
  // 4 damage a second for one step of 1 second: 20 - 4 = 16.
  EXPECT_EQ(p->get_hp(), 16);
  ASSERT_FALSE(hooks.log.empty());
  EXPECT_EQ(hooks.log.back(), "modify node_damage -4");
}

TEST_F(ObjectsTest, RespawnModesAndRefusalWhileAlive) {
  om.set_config({.static_spawnpoint = Vec3f{3, 1, 3}});
  PlayerObject* p = om.add_player("ann");
  ObjectHandle r = p->ref();
  RespawnResult alive = om.respawn(srv, world.map, r, 1);
  EXPECT_FALSE(alive.ok);
  // A refused request must leave no trace: the mode is not written to the player's metadata.
  EXPECT_FALSE(p->get_meta().contains("respawn_type"));

  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    hooks.log.clear();
    // Away from the spawn point, so that both moving there and staying put can be told apart.
    p->set_pos({9, 9, 9});
    om.set_hp(srv, r, 0);
    hooks.handle_respawn = mode == 2;  // a revive handler keeps the player in place
    RespawnResult res = om.respawn(srv, world.map, r, mode);
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(p->get_meta().get_string("respawn_type"), std::to_string(mode));
    EXPECT_EQ(p->get_hp(), 20);
    // What decides the place is the hook's answer, which this loop ties to the mode: handled stays
    // at 9,9,9 and unhandled goes to the configured spawn point.
    EXPECT_EQ(p->get_pos(), mode == 2 ? Vec3f(9, 9, 9) : Vec3f(3, 1, 3));
    EXPECT_EQ(hooks.log.back(), "respawn");
    // A second request (the form can send two) is refused: the player lives again.
    EXPECT_FALSE(om.respawn(srv, world.map, r, mode).ok);
  }
}

TEST_F(ObjectsTest, RespawnWithoutSpawnpointFindsFreeGroundNearOrigin) {
  PlayerObject* p = om.add_player("ann");
  om.set_hp(srv, p->ref(), 0);
  om.respawn(srv, world.map, p->ref(), 1);
  // The column at x 0, z 0 has stone at y 0, so the feet are put on its top face at 0.5.
  EXPECT_EQ(p->get_pos(), (Vec3f{0, 0.5f, 0}));
}

TEST_F(ObjectsTest, HudIdsAfterTheLeaveDoNothing) {
  PlayerObject* p = om.add_player("ann");
  ObjectHandle r = p->ref();
  HudElement bar{.type = "statbar", .text = "heart.png", .number = 20};
  uint32_t id = om.hud_add(r, bar);
  // The next three calls show what is accepted: a number for a number field, but no text for it,
  // and no id that was not given out.
  EXPECT_TRUE(om.hud_change(r, id, "number", Value(12)));
  EXPECT_FALSE(om.hud_change(r, id, "number", Value("twelve")));
  EXPECT_FALSE(om.hud_change(r, id + 1, "number", Value(1)));
  // A table with x and y is taken for a field that holds a pair of numbers.
  EXPECT_TRUE(om.hud_change(r, id, "spec_size", [] {
    Value v = Value::table();
    v.set("x", 3.5);
    v.set("y", 2.2);
    return v;
  }()));
  // Still 12: the refused text has not touched the earlier value.
  EXPECT_EQ(p->hud_get(id)->number, 12u);
  EXPECT_FLOAT_EQ(p->hud_get(id)->spec_size->x, 3.5f);
  om.remove_player("ann");
  om.flush_removals();
  EXPECT_FALSE(om.hud_change(r, id, "number", Value(1)));
  EXPECT_FALSE(om.hud_remove(r, id));
  // 0 means that no element was added, so it can't be mistaken for the id of a real one.
  EXPECT_EQ(om.hud_add(r, bar), 0u);
  // What the client was sent survives the leave.
  ClientEvents* ev = om.events_for("ann");
  ASSERT_NE(ev, nullptr);
  // One add and two accepted changes; refused calls send nothing. The change of "number" is
  // therefore at index 1.
  ASSERT_EQ(ev->hud.size(), 3u);
  EXPECT_EQ(ev->hud[1].field, "number");
}

TEST_F(ObjectsTest, RadiusAndAreaQueriesInCreationOrder) {
  register_mob();
  ObjectHandle far = om.add_entity(srv, {10, 0, 0}, "test:mob");
  ObjectHandle b = om.add_entity(srv, {2, 0, 0}, "test:mob");
  ObjectHandle p = om.add_player("ann")->ref();
  ObjectHandle a = om.add_entity(srv, {0.5f, 0, 0}, "test:mob");
  om.get(p)->set_pos({-1, 0, 0});
  // The order is that of creation, not of distance: b at 2 comes before the player at 1 and a at
  // 0.5, and players and entities share one sequence.
  EXPECT_EQ(om.get_objects_inside_radius({0, 0, 0}, 3), (std::vector<ObjectHandle>{b, p, a}));
  // The player at x -1 lies outside this box, while far at x 10 lies inside it.
  EXPECT_EQ(om.get_objects_in_area({0, -1, -1}, {11, 1, 1}), (std::vector<ObjectHandle>{far, b, a}));
  om.remove(b);
  // Asked without a flush: a removed object drops out of the queries at once.
  EXPECT_EQ(om.get_objects_inside_radius({0, 0, 0}, 3), (std::vector<ObjectHandle>{p, a}));
}

// What a query must answer: every live object whose position is inside, in creation order.
std::vector<ObjectHandle> scan_radius(ObjectManager& om, Vec3f c, float r) {
  std::vector<ObjectHandle> out;
  for (ObjectHandle h : om.all_objects()) {
    const Vec3f d = om.get(h)->get_pos() - c;
    // Squares are compared, so a radius of -1 answers as 1 does. A NaN position fails the
    // comparison for any radius. At 1e30 from the centre the square overflows to infinity, and of
    // the radii used here just the infinite one takes it in.
    if (d.dot(d) <= r * r) out.push_back(h);
  }
  return out;
}
std::vector<ObjectHandle> scan_box(ObjectManager& om, Vec3f lo, Vec3f hi) {
  std::vector<ObjectHandle> out;
  for (ObjectHandle h : om.all_objects()) {
    const Vec3f p = om.get(h)->get_pos();
    // The borders are inside the box. A NaN coordinate fails its comparisons, and a box whose lo
    // lies above its hi holds nothing.
    if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z) out.push_back(h);
  }
  return out;
}

TEST_F(ObjectsTest, IndexedQueriesAnswerWhatAScanOfEveryObjectAnswers) {
  register_mob();
  const float inf = std::numeric_limits<float>::infinity();
  // Cell borders, negative cells, far away, and positions that are not finite.
  const Vec3f places[] = {{0, 0, 0},      {7.99f, 0, 0},   {8, 0, 0},     {-0.01f, 0, 0},  {-8, -8, -8},
                          {15.5f, 3, -2}, {3, 40, 3},      {-100, 2, 50}, {1e30f, 0, 0},   {0, -1e30f, 0},
                          {inf, 0, 0},    {0, std::nanf(""), 0}, {4, 4, 4}, {31000, 0, -31000}};
  std::vector<ObjectHandle> objs;
  for (Vec3f p : places) objs.push_back(om.add_entity(srv, p, "test:mob"));
  // There are 14 places, indexes 0 to 13, so the player is objs[14].
  objs.push_back(om.add_player("ann")->ref());
  struct Query {
    Vec3f centre;
    float radius;
  };
  const Query queries[] = {{{0, 0, 0}, 0.5f}, {{0, 0, 0}, 8},   {{8, 0, 0}, 0.01f}, {{-4, -4, -4}, 7},
                           {{10, 2, 0}, 30},  {{0, 0, 0}, 1e6f}, {{0, 0, 0}, inf},   {{1e30f, 0, 0}, 1},
                           {{0, 0, 0}, -1},   {{31000, 0, -31000}, 2}};
  auto check_all = [&](const char* when) {
    for (const Query& q : queries) {
      EXPECT_EQ(om.get_objects_inside_radius(q.centre, q.radius), scan_radius(om, q.centre, q.radius))
          << when << ", radius " << q.radius << " around " << to_string(q.centre);
      // For the radius of -1 this turns the box inside out, lo above hi, and both sides must
      // answer with an empty list.
      const Vec3f reach{q.radius, q.radius, q.radius};
      EXPECT_EQ(om.get_objects_in_area(q.centre - reach, q.centre + reach), scan_box(om, q.centre - reach, q.centre + reach))
          << when << ", box of " << q.radius << " around " << to_string(q.centre);
    }
  };
  check_all("placed");
  // Moves across cell borders, by set_pos, move_to and the step's own motion.
  om.get(objs[0])->set_pos({8.5f, 0, 0});
  // move_to has to update the index just as set_pos does.
  om.get(objs[1])->move_to({-7.5f, 0.5f, 0});
  om.get(objs[8])->set_pos({5, 5, 5});      // back from far away
  om.get(objs[10])->set_pos({-3, 1, 2});    // from infinity to a cell
  // Leaves its cell for a position that no query can match, so a stale entry in the old cell would
  // show up as a wrong hit.
  om.get(objs[3])->set_pos({std::nanf(""), 0, 0});
  // 40 a second for the 0.5 s step carries it 20 nodes, from x 15.5 to 35.5, so the step's own
  // motion has to update the index too.
  om.get(objs[5])->set_velocity({40, 0, 0});
  om.get(objs[14])->set_pos({2, 0, 2});
  om.step(srv, 0.5f, world.map);
  check_all("moved");
  om.remove(objs[2]);
  om.remove(objs[12]);
  // Checked both before and after the flush, since the removed objects still exist here but must
  // no longer be answered.
  check_all("removed");
  om.flush_removals();
  check_all("flushed");
  ObjectHandle again = om.add_entity(srv, {8, 0, 0}, "test:mob");
  check_all("added again");
  // The new entity stands where the removed objs[2] stood; the tiny radius shows that it alone is
  // found there.
  EXPECT_EQ(om.get_objects_inside_radius({8, 0, 0}, 0.01f), (std::vector<ObjectHandle>{again}));
}

TEST_F(ObjectsTest, AttachedObjectsFollowTheirParentAndLoopsAreRefused) {
  register_mob();
  ObjectHandle boat = om.add_entity(srv, {1, 3, 1}, "test:mob");
  ObjectHandle rider = om.add_player("ann")->ref();
  ASSERT_TRUE(om.set_attach(srv, rider, boat, "", {0, 5, 0}));
  // The rider already hangs on the boat, so this would close a loop; the next line is the shortest
  // loop, an object attached to itself.
  EXPECT_FALSE(om.set_attach(srv, boat, rider));
  EXPECT_FALSE(om.set_attach(srv, boat, boat));
  om.get(boat)->set_pos({2, 3, 2});
  om.get(boat)->set_velocity({0, 0, 0});
  om.step(srv, 0.1f, world.map);
  // The attachment offset is in tenths of a node: 5 puts the rider 0.5 above the boat, at 3 + 0.5
  // = 3.5. It takes the step to bring the rider along.
  EXPECT_EQ(om.get(rider)->get_pos(), (Vec3f{2, 3.5f, 2}));
  EXPECT_EQ(om.get(boat)->get_children(), (std::vector<ObjectHandle>{rider}));
  om.remove(boat);
  // Removing the parent detaches its children at once, before any flush.
  EXPECT_FALSE(om.get(rider)->get_attach());
}

TEST_F(ObjectsTest, SoundsReachPlayersInHearingRange) {
  PlayerObject* near = om.add_player("near");
  PlayerObject* far = om.add_player("far");
  far->set_pos({500, 0, 0});
  SoundHandle h = om.sound_play({"default_dig", 1, 1}, {.pos = Vec3f{0, 0, 0}, .max_hear_distance = 10, .loop = true});
  om.sound_play({"ding", 1, 1}, {.to_player = "far"});
  // A stop goes to those who were sent the sound, so near gets a play and a stop, while far at 500
  // gets neither.
  om.sound_stop(h);
  ASSERT_EQ(near->events().sounds.size(), 2u);
  EXPECT_EQ(near->events().sounds[0].spec.name, "default_dig");
  EXPECT_EQ(near->events().sounds[1].kind, SoundEvent::Kind::Stop);
  ASSERT_EQ(far->events().sounds.size(), 1u);
  EXPECT_EQ(far->events().sounds[0].spec.name, "ding");

  om.add_particle({.pos = {1, 1, 1}, .texture = "smoke.png"});
  uint32_t id = om.add_particlespawner({.amount = 5, .texture = "fire.png", .playername = "far"});
  // near gets the particle beside it. far is about 499 nodes away from that and gets just the
  // spawner that names it.
  EXPECT_EQ(near->events().particles.size(), 1u);
  ASSERT_EQ(far->events().particles.size(), 1u);
  EXPECT_EQ(far->events().particles[0].spawner_id, id);
}

// Listeners are kept for looping sounds until stopped and for the latest one-shot sounds only,
// so a long-running server does not keep every sound it ever played.
TEST_F(ObjectsTest, OnlyLoopingAndRecentSoundsStayStoppable) {
  PlayerObject* ann = om.add_player("ann");
  const SoundHandle loop = om.sound_play({"fire", 1, 1}, {.to_player = "ann", .loop = true});
  // bob is not connected, so this sound has no listeners.
  om.sound_play({"nobody", 1, 1}, {.to_player = "bob"});
  EXPECT_EQ(om.sounds_tracked(), 1u) << "a sound heard by no one is not kept";
  std::vector<SoundHandle> dings;
  // Ten more than are kept, so dings[0] to dings[9] are pushed out by later ones.
  for (size_t i = 0; i < ObjectManager::kOneShotSoundsKept + 10; ++i)
    dings.push_back(om.sound_play({"ding", 1, 1}, {.to_player = "ann"}));
  // The one-shots kept plus the loop, which does not count towards their limit.
  EXPECT_EQ(om.sounds_tracked(), ObjectManager::kOneShotSoundsKept + 1);
  ann->events().sounds.clear();
  om.sound_stop(loop);
  ASSERT_EQ(ann->events().sounds.size(), 1u);
  EXPECT_EQ(ann->events().sounds[0].kind, SoundEvent::Kind::Stop);
  EXPECT_EQ(ann->events().sounds[0].handle, loop);
  // The oldest one-shots are forgotten; the oldest kept, one in the middle and the newest stop
  // once each (the kept ones span the point where the record wrapped round).
  ann->events().sounds.clear();
  // The border lies between indexes 9 and 10: the last one forgotten and the first one kept.
  const SoundHandle forgotten = dings[9], oldest = dings[10], middle = dings[dings.size() / 2], newest = dings.back();
  // Stopping the oldest and the newest a second time must send nothing more.
  for (SoundHandle h : {forgotten, oldest, middle, newest, oldest, newest}) om.sound_stop(h);
  std::vector<SoundHandle> stopped;
  for (const SoundEvent& e : ann->events().sounds) stopped.push_back(e.handle);
  EXPECT_EQ(stopped, (std::vector<SoundHandle>{oldest, middle, newest}));
  // The loop was stopped earlier and three one-shots just now, which leaves the limit less 3.
  EXPECT_EQ(om.sounds_tracked(), ObjectManager::kOneShotSoundsKept - 3);
}

// The players' positions a sound tests are those of the moment: after a move, a join or a leave.
TEST_F(ObjectsTest, SoundsFollowPlayersMovingJoiningAndLeaving) {
  om.add_player("ann")->set_pos({0, 0, 0});
  PlayerObject* bob = om.add_player("bob");
  bob->set_pos({100, 0, 0});
  auto heard_by = [this] {
    std::vector<std::string> names;
    for (const char* name : {"ann", "bob", "cid"})
      if (ClientEvents* ev = om.events_for(name)) {
        if (!ev->sounds.empty()) names.push_back(name);
        // Clearing after each look means that the next call reports one sound, not those before
        // it.
        ev->clear();
      }
    return names;
  };
  auto ding = [&] {
    om.sound_play({"ding", 1, 1}, {.pos = Vec3f{0, 0, 0}, .max_hear_distance = 10});
    return heard_by();
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(ding(), (Names{"ann"}));
  bob->set_pos({5, 0, 0});
  EXPECT_EQ(ding(), (Names{"ann", "bob"}));
  om.remove_player("ann");
  om.add_player("cid")->set_pos({1, 0, 0});
  // ann's events outlive her leaving and are still looked at here, so her absence from the list
  // shows that the sound no longer reached her.
  EXPECT_EQ(ding(), (Names{"bob", "cid"}));
}

// Who hears a sound: the players within its distance (the edge included) in join order, but the
// excluded one, whether the players are tested one by one (a wide sound) or found through the
// grid (a narrow one among many players).
TEST_F(ObjectsTest, SoundsReachThePlayersWithinTheirDistanceInJoinOrder) {
  // The distances sit close to the limits: "edge" is at exactly 10, since 36 + 64 = 100, "far_x"
  // is just outside with 100.25, and "cell" is inside 1 with 0.81 + 0.09 = 0.90.
  const std::pair<const char*, Vec3f> kPlayers[] = {
      {"edge", {6, 8, 0}},      {"origin", {0, 0, 0}},  {"beyond", {10.01f, 0, 0}}, {"far_x", {10, 0, 0.5f}},
      {"below", {0, -9.5f, 0}}, {"close", {0.5f, 0, 0}}, {"cell", {0.9f, 0.3f, 0}},
  };
  for (const auto& [name, pos] : kPlayers) om.add_player(name)->set_pos(pos);
  // Out of reach of the placed sounds, they raise the number of players to 19.
  for (int i = 0; i < 12; ++i) om.add_player("away" + std::to_string(i))->set_pos({300.0f + i, 0, 0});
  register_mob();
  // Exactly 1 away from "below", and far from the other players, for the sound that starts from an
  // object.
  const ObjectHandle mob = om.add_entity(srv, {0, -9.5f, 1}, "test:mob");
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    SoundParams params;
    Names heard;
  };
  // A sound for one named player ignores the distance, and one with neither position nor object
  // reaches everyone but the excluded player.
  const Case kCases[] = {
      {"wide", {.pos = Vec3f{0, 0, 0}, .max_hear_distance = 10}, {"edge", "origin", "below", "close", "cell"}},
      {"excluded", {.pos = Vec3f{0, 0, 0}, .exclude_player = "origin", .max_hear_distance = 10},
       {"edge", "below", "close", "cell"}},
      {"narrow, by the grid", {.pos = Vec3f{0, 0, 0}, .max_hear_distance = 1}, {"origin", "close", "cell"}},
      {"from an object", {.object = mob, .max_hear_distance = 1.5f}, {"below"}},
      {"to one player", {.to_player = "beyond", .max_hear_distance = 1}, {"beyond"}},
      {"nowhere in particular", {.exclude_player = "away0"},
       {"edge", "origin", "beyond", "far_x", "below", "close", "cell", "away1", "away2", "away3", "away4", "away5",
        "away6", "away7", "away8", "away9", "away10", "away11"}},
  };
  for (const Case& c : kCases) {
    for (ObjectHandle h : om.get_connected_players()) om.get_player(h)->events().clear();
    const SoundHandle h = om.sound_play({"ding", 1, 1}, c.params);
    Names heard;
    for (ObjectHandle p : om.get_connected_players()) {
      const auto& sounds = om.get_player(p)->events().sounds;
      if (sounds.empty()) continue;
      heard.push_back(om.get_player(p)->name());
      // A player found through the grid must not be sent the same sound twice.
      EXPECT_EQ(sounds.size(), 1u) << c.what;
      EXPECT_EQ(sounds[0].handle, h) << c.what;
      EXPECT_EQ(sounds[0].spec.name, "ding") << c.what;
      EXPECT_EQ(sounds[0].params.max_hear_distance, c.params.max_hear_distance) << c.what;
    }
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

// A stop or fade reaches the listeners still connected, by name: one who left hears nothing, one
// who came back under the same name hears it; a fade to silence forgets the sound.
TEST_F(ObjectsTest, StopsAndFadesReachTheListenersByName) {
  om.add_player("ann");
  om.add_player("bob");
  // 50 away from a sound heard up to 10, so cid is not a listener.
  om.add_player("cid")->set_pos({50, 0, 0});
  const SoundHandle loop = om.sound_play({"fire", 1, 1}, {.pos = Vec3f{0, 0, 0}, .max_hear_distance = 10, .loop = true});
  om.remove_player("ann");
  om.remove_player("bob");
  om.flush_removals();
  // This is a new object under the old name, so a listener record that held the handle would miss
  // it.
  om.add_player("bob");
  for (const char* name : {"ann", "bob", "cid"}) om.events_for(name)->clear();
  // A fade to 0.2 is not silence: the sound stays known, and the stop after it still reaches bob.
  om.sound_fade(loop, 0.5f, 0.2f);
  om.sound_stop(loop);
  om.sound_stop(loop);  // forgotten after the first stop
  const SoundHandle quiet = om.sound_play({"wind", 1, 1}, {.to_player = "bob", .loop = true});
  om.sound_fade(quiet, 1, 0);
  om.sound_stop(quiet);  // the fade to silence forgot it
  auto heard = [this](const char* name) {
    std::vector<std::string> out;
    for (const SoundEvent& e : om.events_for(name)->sounds)
      out.push_back(std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(e.handle));
    return out;
  };
  const std::string fade = std::to_string(static_cast<int>(SoundEvent::Kind::Fade)),
                    stop = std::to_string(static_cast<int>(SoundEvent::Kind::Stop)),
                    play = std::to_string(static_cast<int>(SoundEvent::Kind::Play));
  EXPECT_TRUE(heard("ann").empty());
  // One stop for the loop although two were asked for, and none for the second sound, which its
  // fade to 0 had already forgotten.
  EXPECT_EQ(heard("bob"), (std::vector<std::string>{fade + " " + std::to_string(loop), stop + " " + std::to_string(loop),
                                                    play + " " + std::to_string(quiet),
                                                    fade + " " + std::to_string(quiet)}));
  EXPECT_TRUE(heard("cid").empty());
  EXPECT_EQ(om.sounds_tracked(), 0u);
}

TEST_F(ObjectsTest, RaycastHitsObjectsAndNodesNearestFirst) {
  register_mob();
  ObjectHandle mob = om.add_entity(srv, {2, 3, 2}, "test:mob");
  // Straight down: the ray meets the entity's box, from y 3.5 to 2.5, and then the stone's top
  // face at 0.5.
  auto hits = om.raycast(world.map, {2, 6, 2}, {2, -1, 2});
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits[0].thing.type, PointedThing::Type::Object);
  EXPECT_EQ(hits[0].thing.ref, mob);
  EXPECT_EQ(hits[1].thing.type, PointedThing::Type::Node);
  EXPECT_EQ(hits[1].thing.under, (Vec3s{2, 0, 2}));
}

TEST_F(ObjectsTest, PhysicalEntitiesFallAndReportTheirMove) {
  EntityDef def;
  def.initial_properties.physical = true;
  def.initial_properties.collisionbox = {-0.3f, -0.5f, -0.3f, 0.3f, 0.5f, 0.3f};
  bool grounded = false;
  def.on_step = [&](Server&, ObjectHandle, float, const CollisionMoveResult* mr) {
    // A failed ASSERT returns from the enclosing function, which works here because the callback
    // returns void. It also keeps the next line from reading through null.
    ASSERT_NE(mr, nullptr);
    grounded = mr->touching_ground;
  };
  om.register_entity("test:rock", def);
  ObjectHandle r = om.add_entity(srv, {2, 4, 2}, "test:rock");
  // The fall comes from this acceleration, which the test gives the entity itself.
  om.get(r)->set_acceleration({0, -9.81f, 0});
  for (int i = 0; i < 40; ++i) om.step(srv, 0.05f, world.map);
  EXPECT_TRUE(grounded);
  // The floor's top at 0.5 plus the 0.5 from the box's centre to its bottom.
  EXPECT_NEAR(om.get(r)->get_pos().y, 1.0f, 1e-4);
  EXPECT_EQ(om.get(r)->get_velocity().y, 0.0f);
}

// Physical entities stop against each other's boxes, also when the other stands in the next cell
// of the step's object index (cells 4 nodes wide, the border at x = 4); one that does not collide
// with objects passes through. Floor top at y 0.5, boxes 0.6 wide and 1 high.
TEST_F(ObjectsTest, PhysicalEntitiesCollideWithEachOther) {
  // The ends follow from the boxes. On top of the blocker: 1 + 0.5 + 0.5 = 2. Beside it: its near
  // face is at 4.6 - 0.3 = 4.3, less the mover's own 0.3 is 4.0. Passing through: 2.5 + 2 × 1 s =
  // 4.5.
  struct Case {
    const char* what;
    Vec3f mover, velocity, blocker;
    bool collide_with_objects;
    Vec3f end;
    bool on_object;
  } cases[] = {
      {"lands on another", {2, 3, 2}, {0, 0, 0}, {2, 1, 2}, true, {2, 2, 2}, true},
      {"stops against one in the next cell", {2.5f, 1, 5}, {2, 0, 0}, {4.6f, 1, 5}, true, {4.0f, 1, 5}, false},
      {"passes when it ignores objects", {2.5f, 1, 5}, {2, 0, 0}, {4.6f, 1, 5}, false, {4.5f, 1, 5}, false},
  };
  // Ten by ten, as the movers run along z 5, beyond the fixture's own floor.
  const std::vector<std::string> floor(10, std::string(10, '#'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w{{floor}};
    ObjectManager objects{*w.reg};
    EntityDef def;
    def.initial_properties.physical = true;
    def.initial_properties.collisionbox = {-0.3f, -0.5f, -0.3f, 0.3f, 0.5f, 0.3f};
    objects.register_entity("test:block", def);
    // This flag and on_step are set between the two registrations, for the mover's kind.
    def.initial_properties.collide_with_objects = c.collide_with_objects;
    bool on_object = false;
    int object_hits = 0;
    def.on_step = [&](Server&, ObjectHandle, float, const CollisionMoveResult* mr) {
      // Holds the state of the latest step, while object_hits adds up over all steps; a single
      // touch on the way is enough for the check below.
      on_object = mr->standing_on_object;
      for (const Collision& col : mr->collisions) object_hits += col.type == Collision::Type::Object;
    };
    objects.register_entity("test:mover", def);
    const ObjectHandle blocker = objects.add_entity(srv, c.blocker, "test:block");
    const ObjectHandle mover = objects.add_entity(srv, c.mover, "test:mover");
    for (ObjectHandle r : {blocker, mover}) objects.get(r)->set_acceleration({0, -9.81f, 0});
    objects.get(mover)->set_velocity(c.velocity);
    for (int i = 0; i < 20; ++i) objects.step(srv, 0.05f, w.map);
    const Vec3f end = objects.get(mover)->get_pos();
    EXPECT_NEAR(end.x, c.end.x, 1e-3);
    EXPECT_NEAR(end.y, c.end.y, 1e-3);
    EXPECT_NEAR(end.z, c.end.z, 1e-3);
    EXPECT_EQ(on_object, c.on_object);
    EXPECT_EQ(object_hits > 0, c.collide_with_objects);
    // The blocker must not be pushed aside by the mover.
    EXPECT_NEAR(objects.get(blocker)->get_pos().x, c.blocker.x, 1e-6);
  }
}

// A physical entity sliding through a row of one liquid for 1 s: water lets it pass at its
// speed, a cobweb (viscosity 8) holds it to an eighth; the entity keeps the velocity it was given.
TEST_F(ObjectsTest, ThickLiquidsSlowPhysicalEntities) {
  struct Case {
    char liquid;
    float distance;
  } cases[] = {{'.', 2.0f}, {'w', 2.0f}, {'c', 2.0f / 8}};
  // Air serves as the measure: 2 nodes in 1 s. Water must give the same, the cobweb 2 / 8 = 0.25.
  for (const Case& c : cases) {
    TestWorld w{{{"#####", "#####", "#####", "#####", "#####"}}};
    for (int x = 0; x < 5; ++x) w.put({x, 1, 2}, c.liquid);
    ObjectManager objects{*w.reg};
    EntityDef def;
    def.initial_properties.physical = true;
    def.initial_properties.collisionbox = {-0.2f, -0.2f, -0.2f, 0.2f, 0.2f, 0.2f};
    objects.register_entity("test:puck", def);
    // The box reaches 0.2 down from 0.7, so it slides right on the floor's top face at 0.5, inside
    // the row at y 1.
    ObjectHandle r = objects.add_entity(srv, {0.5f, 0.7f, 2}, "test:puck");
    objects.get(r)->set_velocity({2, 0, 0});
    for (int i = 0; i < 10; ++i) objects.step(srv, 0.1f, w.map);
    SCOPED_TRACE(std::string(1, c.liquid));
    EXPECT_NEAR(objects.get(r)->get_pos().x - 0.5f, c.distance, 1e-3);
    // The liquid shortens the way, not the stored velocity. If the velocity itself were cut, the
    // slowing would pile up from step to step.
    EXPECT_FLOAT_EQ(objects.get(r)->get_velocity().x, 2.0f);
  }
}

}  // namespace
}  // namespace qv
