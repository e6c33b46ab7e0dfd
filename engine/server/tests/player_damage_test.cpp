// The engine's player side through the real step loop: fall damage, drowning, damaging nodes,
// death, respawn, HUD handles of departed players, and entity static data kept across a block
// unload and a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

using testing::TestServer;
using testing::TestServerOptions;

// What the test mod heard, kept in the server's state.
struct Trace {
  // One handler fills this list and hp_changes together, so equal indexes describe the same
  // change.
  std::vector<HpChangeReason> hp_reasons;
  std::vector<int> hp_changes;
  std::vector<HpChangeReason> deaths;
  // Values are copied while the respawn handler runs, so a test can tell what handlers see from
  // what holds once the respawn is finished.
  struct Respawn {
    std::string respawn_type;
    int hp, breath;
  };
  std::vector<Respawn> respawns;
  bool revive_keeps_place = false;  // the respawn handler answers true for a revive
  // One record per on_activate call, for newly added entities as well as those restored from
  // storage.
  struct Activation {
    std::string staticdata;
    float dtime_s;
  };
  std::vector<Activation> activations;
  // Counts keepers and ghosts alike, since both entity types share the callback.
  int deactivations = 0;
};

// The keeper entity's own state, carried through its static data as "count=N".
struct Keeper {
  int count = 0;
};

// One vertical column at x = z = 0. Nodes are centred on whole numbers, so y = 1 covers 0.5 to
// 1.5.
constexpr Vec3s kBelowFeet{0, 0, 0}, kFeet{0, 1, 0}, kHead{0, 2, 0}, kAboveHead{0, 3, 0};
// Standing on the top face of node (0,0,0): the body fills nodes (0,1,0) and (0,2,0).
constexpr Vec3f kStand{0, 0.5f, 0};

// Gives a test server everything these tests need: nodes with one effect each, event handlers that
// record into Trace, and two entity types that differ only in whether they are saved.
void register_world(ModContext& ctx) {
  Registry& reg = ctx.registry();
  struct Row {
    const char* name;
    bool walkable;
    int drowning;
    int damage_per_second;
    int fall_percent;
  };
  // The nodes a body must enter are not walkable; hay and spikes are, so that a fall ends on them.
  // The negative damage of the spring heals.
  const Row kNodes[] = {
      {"extra:pool", false, 2, 0, 0},    {"extra:fire", false, 0, 3, 0},    {"extra:lava", false, 0, 5, 0},
      {"extra:spring", false, 0, -1, 0}, {"extra:hay", true, 0, 0, -50},    {"extra:spikes", true, 0, 0, 50},
  };
  for (const Row& r : kNodes) {
    NodeDef d;
    d.walkable = r.walkable;
    d.drowning = r.drowning;
    d.damage_per_second = r.damage_per_second;
    // A row with 0 leaves the group out altogether, so pool, fire, lava and spring carry no fall
    // modifier.
    if (r.fall_percent != 0) d.groups = {{"fall_damage_add_percent", r.fall_percent}};
    reg.register_node(r.name, d);
  }

  ServerEvents& ev = ctx.server().events();
  ctx.on(ev.on_hpchange, [](Server& s, ObjectHandle, int change, const HpChangeReason& reason) {
    s.state<Trace>().hp_changes.push_back(change);
    s.state<Trace>().hp_reasons.push_back(reason);
  });
  ctx.on(ev.on_dieplayer, [](Server& s, ObjectHandle, const HpChangeReason& reason) {
    s.state<Trace>().deaths.push_back(reason);
  });
  // Takes the snapshot first and then answers. The answer is true only when the test asked for it
  // and the stored mode is the text "2".
  ctx.on(ev.on_respawnplayer, [](Server& s, ObjectHandle player) {
    PlayerObject* p = s.player(player);
    Trace& t = s.state<Trace>();
    t.respawns.push_back({p->get_meta().get_string("respawn_type"), p->get_hp(), p->get_breath()});
    return t.revive_keeps_place && p->get_meta().get_string("respawn_type") == "2";
  });

  EntityDef keeper;
  // Runs for new and restored entities. It must attach the Keeper data in both cases, because
  // get_staticdata dereferences that data without a check.
  keeper.on_activate = [](Server& s, ObjectHandle self, const std::string& staticdata, float dtime_s) {
    Keeper k;
    // The prefix is six characters long, so "count=7" gives 7. Text without the prefix leaves the
    // count at 0.
    if (staticdata.starts_with("count=")) k.count = std::stoi(staticdata.substr(6));
    s.objects().get_entity(self)->emplace_data<Keeper>(k);
    s.state<Trace>().activations.push_back({staticdata, dtime_s});
  };
  // Must write the same form that on_activate parses, or the count is lost on the way through
  // storage.
  keeper.get_staticdata = [](Server& s, ObjectHandle self) {
    return "count=" + std::to_string(s.objects().get_entity(self)->data<Keeper>()->count);
  };
  keeper.on_deactivate = [](Server& s, ObjectHandle, bool) { ++s.state<Trace>().deactivations; };
  ctx.server().objects().register_entity("extra:keeper", keeper);
  // The copy has to come after all three callbacks are assigned, or the ghost would lack the later
  // ones.
  EntityDef ghost = keeper;  // the same callbacks, but never saved
  ghost.initial_properties.static_save = false;
  ctx.server().objects().register_entity("extra:ghost", ghost);
}

std::vector<ModSpec> world_mods() { return test_content::with_content(register_world); }

TestServerOptions with_settings(std::vector<std::pair<std::string, std::string>> settings) {
  TestServerOptions o;
  o.settings = std::move(settings);
  return o;
}

// Fetch this anew after a restart rather than holding the reference: the restarted server begins
// with an empty Trace.
Trace& trace(TestServer& ts) { return ts->state<Trace>(); }

// Sets health to a value, not by a difference. It raises the usual events, so a change made here
// also lands in Trace, and 0 kills the player.
void set_hp(TestServer& ts, const std::string& name, int hp) { ts->objects().set_hp(ts.server(), ts.ref(name), hp); }

// --- falling ---

TEST(PlayerFall, LandingDamageFollowsHeightNodeArmourAndSettings) {
  // The loss is given as a range. The modifiers act on more than the final damage: spikes cost 14
  // to 18, above 1.5 times the plain 5 to 8. With armour the factor is 1.5 × 0.5 = 0.75, whereas
  // added percents would cancel out and leave the full 5 to 8.
  struct Case {
    const char* label;
    int height;
    const char* ground;
    int armour_percent;  // 0 = no fall_damage_add_percent armour group
    bool damage_on;
    bool immortal;
    int min_loss, max_loss;
  } cases[] = {
      {"short drop", 8, "testmod:stone", 0, true, false, 0, 0},
      {"long drop", 20, "testmod:stone", 0, true, false, 5, 8},
      {"onto spikes (+50%)", 20, "extra:spikes", 0, true, false, 14, 18},
      {"onto hay (-50%)", 20, "extra:hay", 0, true, false, 0, 0},
      {"armour -50%", 20, "testmod:stone", -50, true, false, 0, 0},
      // The factors multiply: 1.5 × 0.5 leaves a little damage (adding the percents would not).
      {"spikes and armour -50%", 20, "extra:spikes", -50, true, false, 1, 2},
      {"damage disabled", 20, "testmod:stone", 0, false, false, 0, 0},
      {"immortal", 20, "testmod:stone", 0, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without server_player_movement the player would stay in the air where the teleport put them.
    TestServer ts(world_mods(), with_settings({{"server_player_movement", "true"},
                                               {"enable_damage", c.damage_on ? "true" : "false"}}));
    // A 3×3 floor centred under the player, with its top face at y = 0.5.
    ts.set_layers({-1, 0, -1}, {"ggg\nggg\nggg"}, {{'g', c.ground}});
    ts.join("alice");
    Groups armour{{"fleshy", 100}};
    if (c.armour_percent != 0) armour["fall_damage_add_percent"] = c.armour_percent;
    if (c.immortal) armour["immortal"] = 1;
    ts.player("alice").set_armor_groups(armour);
    // The feet start exactly the given height above the top face of the floor.
    ts.teleport("alice", {0, 0.5f + static_cast<float>(c.height), 0});
    ts.step(3.0);

    PlayerObject& p = ts.player("alice");
    EXPECT_NEAR(p.get_pos().y, 0.5f, 1e-3f) << "rests on the ground";
    EXPECT_EQ(p.get_velocity().y, 0.0f) << "a landing stops the fall exactly";
    const int loss = 20 - p.get_hp();
    EXPECT_GE(loss, c.min_loss);
    EXPECT_LE(loss, c.max_loss);
    // A harmless landing must report no change at all, not a change of 0.
    if (c.max_loss == 0) {
      EXPECT_TRUE(trace(ts).hp_reasons.empty());
      continue;
    }
    ASSERT_EQ(trace(ts).hp_reasons.size(), 1u) << "one landing, one change";
    const HpChangeReason& r = trace(ts).hp_reasons[0];
    EXPECT_EQ(r.type, HpChangeType::Fall);
    EXPECT_EQ(r.node, c.ground);
    EXPECT_EQ(r.node_pos, kBelowFeet);
    EXPECT_FALSE(r.from_mod);
  }
}

TEST(PlayerFall, StandingStillAfterwardsCostsNothing) {
  TestServer ts(world_mods(), with_settings({{"server_player_movement", "true"}}));
  ts.set_layers({0, 0, 0}, {"s"}, {{'s', "testmod:stone"}});
  ts.join("alice");
  // The player is put exactly on the surface, so five seconds of movement must neither build up
  // speed nor count as a landing.
  ts.teleport("alice", kStand);
  ts.step(5.0);
  EXPECT_EQ(ts.player("alice").get_hp(), 20);
  EXPECT_EQ(ts.player("alice").get_velocity().y, 0.0f);
  EXPECT_NEAR(ts.player("alice").get_pos().y, 0.5f, 1e-3f);
}

// --- breath and node damage (players stay where they are put) ---

TEST(PlayerBreath, DrowningNodeAtTheHeadTakesBreathThenHealth) {
  TestServer ts(world_mods());
  ts.join("alice");
  ts.set_layers(kHead, {"p"}, {{'p', "extra:pool"}});
  ts.teleport("alice", kStand);
  PlayerObject& p = ts.player("alice");

  // Half a second past the first two-second tick, which keeps this and the next two checks away
  // from a tick boundary.
  ts.step(2.5);
  EXPECT_EQ(p.get_breath(), 9) << "one point every two seconds";
  // At 20.5 s ten ticks have passed, which uses up all ten points of breath and no health yet.
  ts.step(18.0);
  EXPECT_EQ(p.get_breath(), 0);
  EXPECT_EQ(p.get_hp(), 20) << "health holds while breath lasts";
  // The eleventh tick, at 22 s, is the first to find no breath left and takes the pool's drowning
  // value of 2.
  ts.step(2.0);
  EXPECT_EQ(p.get_hp(), 18) << "then the node's drowning value every two seconds";
  ASSERT_EQ(trace(ts).hp_reasons.size(), 1u);
  EXPECT_EQ(trace(ts).hp_reasons[0].type, HpChangeType::Drown);
  EXPECT_EQ(trace(ts).hp_reasons[0].node, "extra:pool");
  EXPECT_EQ(trace(ts).hp_reasons[0].node_pos, kHead);

  // Out of the water breath comes back, one point every half second, up to the maximum.
  ts.teleport("alice", {5, 0.5f, 5});
  // Five half-second steps fit into 2.6 s, which gives 5 points.
  ts.step(2.6);
  EXPECT_EQ(p.get_breath(), 5);
  // Another five seconds would give ten more points, so stopping at 10 shows the cap.
  ts.step(5.0);
  EXPECT_EQ(p.get_breath(), 10);
  EXPECT_EQ(p.get_hp(), 18) << "breathing does not heal";
}

TEST(PlayerBreath, OnlyTheHeadCountsForDrowning) {
  TestServer ts(world_mods());
  ts.join("alice");
  ts.set_layers(kFeet, {"p"}, {{'p', "extra:pool"}});
  ts.teleport("alice", kStand);
  // Long enough for five drowning ticks, which would leave 5 points if the feet counted.
  ts.step(10.0);
  EXPECT_EQ(ts.player("alice").get_breath(), 10);
}

// Damage comes at 1, 2 and 3 s. Fire takes 3 × 3, so 20 becomes 11; lava takes 3 × 5, so 20
// becomes 5. If fire and lava added up, 3 × 8 = 24 would kill the player.
TEST(PlayerNodeDamage, StrongestDamagingNodeInTheBodyHurtsEverySecond) {
  struct Case {
    const char* label;
    std::vector<std::pair<Vec3s, const char*>> nodes;
    // The spring case starts below full health, or there would be no room to see the healing.
    int start_hp;
    int hp_after;  // after 3.5 s: three ticks
    const char* reason_node;
  } cases[] = {
      {"fire at the feet", {{kFeet, "extra:fire"}}, 20, 11, "extra:fire"},
      {"fire at the head", {{kHead, "extra:fire"}}, 20, 11, "extra:fire"},
      {"fire above the head", {{kAboveHead, "extra:fire"}}, 20, 20, nullptr},
      {"fire under the feet", {{kBelowFeet, "extra:fire"}}, 20, 20, nullptr},
      {"fire and lava: the stronger only", {{kFeet, "extra:fire"}, {kHead, "extra:lava"}}, 20, 5, "extra:lava"},
      {"a healing spring", {{kFeet, "extra:spring"}}, 10, 13, "extra:spring"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestServer ts(world_mods());
    ts.join("alice");
    for (const auto& [pos, name] : c.nodes) ts.set_layers(pos, {"x"}, {{'x', name}});
    ts.teleport("alice", kStand);
    set_hp(ts, "alice", c.start_hp);
    // Setting the start health may itself have been recorded, so the list is emptied to leave just
    // the three ticks.
    trace(ts).hp_reasons.clear();
    ts.step(3.5);
    EXPECT_EQ(ts.player("alice").get_hp(), c.hp_after);
    if (!c.reason_node) {
      EXPECT_TRUE(trace(ts).hp_reasons.empty());
      continue;
    }
    // Healing ticks are reported like harmful ones, with the same NodeDamage type.
    ASSERT_EQ(trace(ts).hp_reasons.size(), 3u);
    EXPECT_EQ(trace(ts).hp_reasons.back().type, HpChangeType::NodeDamage);
    EXPECT_EQ(trace(ts).hp_reasons.back().node, c.reason_node);
  }
}

TEST(PlayerNodeDamage, DisabledDamageStopsDrowningAndNodeDamage) {
  TestServer ts(world_mods(), with_settings({{"enable_damage", "false"}}));
  ts.join("alice");
  // The layers stack upwards from the feet: fire fills the lower node of the body and the pool the
  // node at the head, so both kinds of harm would apply at once.
  ts.set_layers(kFeet, {"f", "p"}, {{'f', "extra:fire"}, {'p', "extra:pool"}});
  ts.teleport("alice", kStand);
  ts.step(30.0);
  EXPECT_EQ(ts.player("alice").get_hp(), 20);
  EXPECT_EQ(ts.player("alice").get_breath(), 10);
}

TEST(PlayerNodeDamage, BelowZeroABodyIsInTheSameNodesAsAboveZero) {
  // A body with its eyes 2 nodes above its feet, standing on a floor: its head is on the face
  // between the second and the third node above the floor, and belongs to the upper one on
  // either side of zero. The hazard fills that node only.
  struct Case {
    int floor_y;
    char hazard;  // 'p' drowning pool, 'f' fire
  } cases[] = {{3, 'p'}, {-4, 'p'}, {3, 'f'}, {-4, 'f'}, {-1, 'p'}, {-1, 'f'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.floor_y) + " " + c.hazard);
    TestServer ts(world_mods());
    // With the floor at -4 the feet are at -3.5 and the eyes at -1.5, between nodes -2 and -1. The
    // hazard is in -1, so rounding halves away from zero would pick the wrong node. With the floor
    // at 3 the eyes are at 5.5 and the hazard is in node 6.
    const Vec3s floor{0, c.floor_y, 0}, hazard = floor + Vec3s{0, 3, 0};
    ts.set_layers(floor, {"s", " ", " ", "h"},
                  {{'s', "testmod:stone"}, {'h', c.hazard == 'p' ? "extra:pool" : "extra:fire"}});
    ts.join("alice");
    // This height puts the eyes exactly on a node face, which is the case under test.
    ts.player("alice").edit_properties().eye_height = 2.0f;
    ts.teleport("alice", {0, static_cast<float>(c.floor_y) + 0.5f, 0});
    // Covers one breath tick for the pool cases and two damage ticks for the fire cases.
    ts.step(2.5);
    PlayerObject& p = ts.player("alice");
    if (c.hazard == 'p') {
      EXPECT_EQ(p.get_breath(), 9);
    } else {
      ASSERT_FALSE(trace(ts).hp_reasons.empty());
      EXPECT_EQ(trace(ts).hp_reasons[0].node_pos, hazard);
    }
  }
}

// --- death ---

TEST(PlayerDeath, DieEventCarriesTheReasonOnce) {
  struct Case {
    const char* label;
    // The setup runs after the join, because it moves alice and changes her health and breath.
    std::function<void(TestServer&)> setup;
    HpChangeType type;
    const char* node;
  } cases[] = {
      {"falling onto spikes",
       [](TestServer& ts) {
         ts.set_layers({0, 0, 0}, {"s"}, {{'s', "extra:spikes"}});
         // A drop of 30 nodes onto spikes, enough to take all 20 points in one landing.
         ts.teleport("alice", {0, 30.5f, 0});
       },
       HpChangeType::Fall, "extra:spikes"},
      {"standing in lava",
       [](TestServer& ts) {
         ts.set_layers(kFeet, {"l"}, {{'l', "extra:lava"}});
         ts.teleport("alice", kStand);
         // Below the 5 points lava takes per tick, so the first tick kills.
         set_hp(ts, "alice", 4);
       },
       HpChangeType::NodeDamage, "extra:lava"},
      {"drowning",
       [](TestServer& ts) {
         ts.set_layers(kHead, {"p"}, {{'p', "extra:pool"}});
         ts.teleport("alice", kStand);
         // With no breath left, the first drowning tick goes straight to health, and the 2 points
         // set below are exactly what the pool takes.
         ts->objects().set_breath(ts.ref("alice"), 0);
         set_hp(ts, "alice", 2);
       },
       HpChangeType::Drown, "extra:pool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestServer ts(world_mods(), with_settings({{"server_player_movement", "true"}}));
    // Movement is on in this test, so the player needs a floor to stand on in the hazard. It is
    // laid before the setup, which may replace its middle node with spikes.
    ts.set_layers({-2, 0, -2}, {"sssss\nsssss\nsssss\nsssss\nsssss"}, {{'s', "testmod:stone"}});
    ts.join("alice");
    c.setup(ts);
    ts.step(4.0);
    PlayerObject& p = ts.player("alice");
    EXPECT_TRUE(p.is_dead());
    ASSERT_EQ(trace(ts).deaths.size(), 1u);
    EXPECT_EQ(trace(ts).deaths[0].type, c.type);
    EXPECT_EQ(trace(ts).deaths[0].node, c.node);
    EXPECT_TRUE(ts.log_contains(LogLevel::Action, "alice dies"));

    // The dead take no more harm and do not die again.
    const size_t changes = trace(ts).hp_changes.size();
    const int breath = p.get_breath();
    ts.step(6.0);
    EXPECT_EQ(trace(ts).deaths.size(), 1u);
    EXPECT_EQ(trace(ts).hp_changes.size(), changes);
    EXPECT_EQ(p.get_breath(), breath);
  }
}

// --- respawn ---

TEST(PlayerRespawn, PlainRespawnWritesTheModeRestoresAndPlacesAtTheSpawn) {
  struct Case {
    const char* label;
    const char* static_spawnpoint;  // null: the engine looks for ground near the origin
    // The second case expects 3.5, the top face of the stone placed at y = 3 over the origin.
    Vec3f expected;
  } cases[] = {
      {"static spawn point", "(5,3,5)", {5, 3, 5}},
      {"ground near the origin", nullptr, {0, 3.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestServerOptions opts;
    if (c.static_spawnpoint) opts.settings = {{"static_spawnpoint", c.static_spawnpoint}};
    TestServer ts(world_mods(), opts);
    ts.join("alice");
    ts.set_layers({0, 3, 0}, {"s"}, {{'s', "testmod:stone"}});
    // Position, velocity, breath and health are all moved away from their respawn values, so each
    // later check proves a real reset.
    ts.teleport("alice", {20, 0.5f, 20});
    ts.player("alice").set_velocity({1, -3, 0});
    ts->objects().set_breath(ts.ref("alice"), 3);
    set_hp(ts, "alice", 0);

    ASSERT_TRUE(ts->respawn(ts.ref("alice"), 1).ok);
    ASSERT_EQ(trace(ts).respawns.size(), 1u);
    // The handlers already see the mode as text and the restored health and breath.
    EXPECT_EQ(trace(ts).respawns[0].respawn_type, "1");
    EXPECT_EQ(trace(ts).respawns[0].hp, 20);
    EXPECT_EQ(trace(ts).respawns[0].breath, 10);
    // The killing change was recorded earlier, so the last reason belongs to the health given
    // back.
    EXPECT_EQ(trace(ts).hp_reasons.back().type, HpChangeType::Respawn);
    PlayerObject& p = ts.player("alice");
    EXPECT_EQ(p.get_pos(), c.expected);
    EXPECT_EQ(p.get_velocity(), Vec3f{});
    EXPECT_EQ(p.get_meta().get_string("respawn_type"), "1");
  }
}

TEST(PlayerRespawn, ReviveStaysWhereAHandlerSaysSo) {
  struct Case {
    int mode;
    bool revive_handler;
    const char* stored;
    bool stays;
  } cases[] = {
      {2, true, "2", true},    // a revive the game handles: the place of death is kept
      {1, true, "1", false},   // the same handler leaves plain respawns to the engine
      {2, false, "2", false},  // no handler took it: the engine places the player
      {7, true, "7", false},   // any mode is stored as text; only "2" is a revive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TestServer ts(world_mods(), with_settings({{"static_spawnpoint", "(5,3,5)"}}));
    ts.join("alice");
    // The handler reads this flag when it runs, so it can be set after the server has started.
    trace(ts).revive_keeps_place = c.revive_handler;
    // Differs from the static spawn point in every coordinate, so the final position shows who
    // chose it.
    const Vec3f death_place{12, 0.5f, -7};
    ts.teleport("alice", death_place);
    set_hp(ts, "alice", 0);
    ASSERT_TRUE(ts->respawn(ts.ref("alice"), c.mode).ok);
    PlayerObject& p = ts.player("alice");
    EXPECT_EQ(p.get_meta().get_string("respawn_type"), c.stored);
    // Health comes back in every mode; the handler's answer decides the position alone.
    EXPECT_EQ(p.get_hp(), 20);
    EXPECT_EQ(p.get_pos(), c.stays ? death_place : Vec3f(5, 3, 5));
  }
}

TEST(PlayerRespawn, RequestWhileAliveIsRefusedAndChangesNothing) {
  TestServer ts(world_mods(), with_settings({{"static_spawnpoint", "(5,3,5)"}}));
  ts.join("alice");
  ts.teleport("alice", {1, 0.5f, 1});
  // A respawn would raise this to 20, so an unchanged 7 shows that the request had no effect.
  set_hp(ts, "alice", 7);
  ActionResult r = ts->respawn(ts.ref("alice"), 1);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("alive"), std::string::npos) << r.reason;
  PlayerObject& p = ts.player("alice");
  EXPECT_EQ(p.get_hp(), 7);
  EXPECT_EQ(p.get_pos(), Vec3f(1, 0.5f, 1));
  // The refusal has to come before the mode is stored, or a later reader would find a respawn that
  // never happened.
  EXPECT_FALSE(p.get_meta().contains("respawn_type"));
  EXPECT_TRUE(trace(ts).respawns.empty());
  EXPECT_FALSE(ts->respawn(ObjectHandle{}, 1).ok) << "no such player";
}

// --- HUD handles of a player who left ---

TEST(PlayerHud, HandlesOfAPlayerWhoLeftDoNothing) {
  TestServer ts(world_mods());
  const ObjectHandle old = ts.join("alice");
  ObjectManager& om = ts->objects();
  HudElement bar;
  bar.type = "statbar";
  bar.text = "heart.png";
  bar.number = 20;
  const uint32_t id = om.hud_add(old, bar);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(om.hud_change(old, id, "number", Value(18)));
  // A mod that keeps the handle updates it every step, also after the player left.
  ts->events().on_step.add([old, id](Server& s, float) { s.objects().hud_change(old, id, "number", Value(1)); }, "t");

  ts.leave("alice");
  // Counted after the leave, so that anything added later must come from the stale handle.
  const size_t sent = ts.hud("alice").size();
  ts.step(0.5);
  EXPECT_FALSE(om.hud_change(old, id, "text", Value("gone.png")));
  EXPECT_FALSE(om.hud_remove(old, id));
  // Here 0 means that no element was made; the successful calls are checked against it.
  EXPECT_EQ(om.hud_add(old, bar), 0u);
  EXPECT_EQ(ts.hud("alice").size(), sent) << "nothing more is sent to a departed player";

  // Coming back makes a new handle; the old one stays dead and cannot touch the new HUD.
  const ObjectHandle again = ts.join("alice");
  ASSERT_NE(again, old);
  const uint32_t fresh = om.hud_add(again, bar);
  ASSERT_NE(fresh, 0u);
  // The step handler tries the old handle again while alice is back. If it reached her new HUD
  // under the same id, the number would be 1 instead of 20.
  ts.step(0.5);
  // The id is valid for the new player, so the refusal can only come from the old handle.
  EXPECT_FALSE(om.hud_remove(old, fresh));
  ASSERT_NE(ts.player("alice").hud_get(fresh), nullptr);
  EXPECT_EQ(ts.player("alice").hud_get(fresh)->number, 20u);
}

// --- entity static data ---

TEST(EntityStaticData, SurvivesABlockUnloadAndComesBackWithTheTimeAway) {
  // The short timeout lets the block unload within the test, while the long save interval keeps
  // the periodic save out of it. The count therefore has to be stored by the unload path.
  TestServer ts(world_mods(), with_settings({{"block_unload_timeout", "3"},
                                             {"map_save_interval", "1000"}}));
  ts.join("alice");
  const ObjectHandle keeper = ts->objects().add_entity(ts.server(), {3, 3, 3}, "extra:keeper");
  ts->objects().add_entity(ts.server(), {4, 3, 3}, "extra:ghost");
  ASSERT_TRUE(keeper);
  // Changed after activation, so a restored 7 proves that get_staticdata was asked when the entity
  // was stored.
  ts->objects().get_entity(keeper)->data<Keeper>()->count = 7;
  ASSERT_EQ(trace(ts).activations.size(), 2u);
  EXPECT_EQ(trace(ts).activations[0].dtime_s, 0.0f) << "a new entity has spent no time stored";

  // Walking away stores the block's entities and removes them.
  ts.teleport("alice", {400, 0, 0});
  ts.step(0.1);
  const double stored_at = ts->game_time();
  EXPECT_EQ(ts->objects().entity_count(), 0u);
  EXPECT_EQ(ts->objects().get_entity(keeper), nullptr);
  // The ghost is deactivated as well; being left out of storage does not spare it the callback.
  EXPECT_EQ(trace(ts).deactivations, 2);

  const BlockPos home{{0, 0, 0}};
  // Entities go as soon as the area is inactive, but the block stays in memory until its timeout.
  // The loop waits at most 10 s of steps for that.
  for (int i = 0; i < 100 && ts->map().get_block(home); ++i) ts.step(0.1);
  ASSERT_EQ(ts->map().get_block(home), nullptr) << "the block is unloaded";
  const double unloaded_at = ts->game_time();
  // Adds time out of memory to the time spent waiting for the unload, so the two ways of measuring
  // the absence differ by far more than the tolerance below.
  ts.step(5.0);

  ts.teleport("alice", {0, 0, 0});
  ts.step(0.1);
  ASSERT_EQ(trace(ts).activations.size(), 3u) << "only the saved entity comes back, once";
  const Trace::Activation& back = trace(ts).activations.back();
  EXPECT_EQ(back.staticdata, "count=7");
  // The whole time since the entity left the active area, not only the time out of memory.
  EXPECT_GT(stored_at, 0.0);
  EXPECT_GT(ts->game_time() - unloaded_at, 0.0);
  // The tolerance allows for the 0.1 s steps around storing and restoring.
  EXPECT_NEAR(back.dtime_s, ts->game_time() - stored_at, 0.15);
  ASSERT_EQ(ts->objects().entity_count(), 1u);
  // The entity has a new handle after coming back; the old one no longer resolves.
  const ObjectHandle restored = ts->objects().all_objects().back();
  EXPECT_EQ(ts->objects().get_entity(restored)->name(), "extra:keeper");
  EXPECT_EQ(ts->objects().get_entity(restored)->get_pos(), Vec3f(3, 3, 3));
  EXPECT_EQ(ts->objects().get_entity(restored)->data<Keeper>()->count, 7);
}

TEST(EntityStaticData, SurvivesARestart) {
  TestServer ts(world_mods());
  ts.join("alice");
  const ObjectHandle keeper = ts->objects().add_entity(ts.server(), {3, 3, 3}, "extra:keeper");
  ts->objects().get_entity(keeper)->data<Keeper>()->count = 9;
  ts.step(1.0);
  // Game time goes on across the restart, which is why it can be subtracted from a later reading
  // below.
  const double saved_at = ts->game_time();

  ASSERT_TRUE(ts.restart());
  ts.step(4.0);  // nobody is near: the block stays stored
  // An activation was recorded before the restart too, so an empty list also shows that Trace
  // started afresh.
  EXPECT_TRUE(trace(ts).activations.empty());
  ts.join("alice");
  // The join alone activates the block around the player, with no step in between.
  ASSERT_EQ(trace(ts).activations.size(), 1u);
  EXPECT_EQ(trace(ts).activations[0].staticdata, "count=9");
  // About four seconds: the time the restarted server ran before anyone came near.
  EXPECT_NEAR(trace(ts).activations[0].dtime_s, ts->game_time() - saved_at, 0.05);
  ASSERT_EQ(ts->objects().entity_count(), 1u);
  const ObjectHandle restored = ts->objects().all_objects().back();
  EXPECT_EQ(ts->objects().get_entity(restored)->get_pos(), Vec3f(3, 3, 3));
}

}  // namespace
}  // namespace qv
