// The spawner node: its command's checks, who may change it, and what a run of its handler adds.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/mobs_ondrel/tests/fixture.h"

namespace ashenvael::mobs::test {
namespace {

constexpr qv::Vec3s kAt{0, 2, 4};

// A world in which alice has placed a spawner at kAt. The order matters: the stone below must
// exist to be pointed at, and she must stand near and hold the item before she places it.
struct Spawners : MobWorld {
  Spawners() : MobWorld() {
    server().map().set_node(kAt - qv::Vec3s{0, 1, 0}, node("default:stone"));
    ts.teleport("alice", {0.5f, 1, 1.5f});
    ts.wield("alice", kSpawner);
    server().place(ts.ref("alice"), qv::PointedThing::node(kAt - qv::Vec3s{0, 1, 0}, kAt));
  }
  // A block without metadata is recorded as a failure and reads as empty text, so the test goes on
  // instead of following a null pointer.
  std::string meta(const char* key) {
    const qv::NodeMeta* m = server().map().find_meta(kAt);
    EXPECT_NE(m, nullptr);
    return m ? m->get_string(key) : "";
  }
  void enter(const std::string& text, const std::string& who = "alice") {
    // Submits the block's form as a player would. The form name carries the node's position, which
    // is how the server finds the block the text belongs to.
    server().send_fields(ts.ref(who), "nodemeta:" + std::to_string(kAt.x) + "," + std::to_string(kAt.y) + "," +
                                          std::to_string(kAt.z),
                         {{"text", text}});
  }
  // Calls the handler's action directly, so the number of runs is exact and neither its interval
  // nor its chance matters. The assertion leaves only this function if the handler is not
  // registered.
  void run(int times) {
    const qv::PeriodicHandlerDef* h = nullptr;
    for (const auto& d : server().periodic_handler_defs())
      if (d.label == "Mob spawner node") h = &d;
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < times; ++i) h->action(server(), kAt, {kSpawner}, 0, 0);
  }
  int cows() {
    int n = 0;
    for (qv::ObjectHandle r : server().objects().get_objects_inside_radius(qv::Vec3f(kAt), 9))
      if (const auto* e = server().objects().get_entity(r); e && e->name() == kCow) ++n;
    return n;
  }
};

TEST(Spawner, ANewBlockIsNotActiveAndAddsNothing) {
  Spawners w;
  EXPECT_EQ(w.meta("infotext"), "Spawner Not Active (enter settings)");
  EXPECT_EQ(w.meta("command"), kSpawnerDefault);
  // The placeholder for the command is stored unexpanded, so the form can show the current command
  // each time it is opened.
  EXPECT_EQ(w.meta("formspec"), "field[text;Mob MinLight MaxLight Amount PlayerDist;${command}]");
  w.run(20);
  // Counts entities of any kind, not just cows, so nothing at all may have been added.
  EXPECT_EQ(w.server().objects().entity_count(), 0u);
}

TEST(Spawner, CommandsAreCheckedWordByWord) {
  // The words are name, lowest light, highest light, amount, player distance and an optional
  // height offset. An offset of 9 either way passes and 10 does not; an amount of 11 and a
  // distance of 25 are too large; dirt is not a creature. Fractions such as 14.5 are allowed, and
  // an offset that is no number does not spoil the command.
  struct Case {
    std::string text;
    bool accepted;
  } cases[] = {
      {"testmobs:cow 0 15 3 0", true},     {"testmobs:cow 0 15 3 0 9", true},  {"testmobs:cow 0 15 3 0 -9", true},
      {"testmobs:cow 0 15 3 0 10", false}, {"testmobs:cow 0 15 3 0 -10", false}, {"testmobs:cow 0 15 11 0", false},
      {"testmobs:cow 0 15 3 25", false},   {"default:dirt 0 15 3 0", false},     {"testmobs:cow 0 3 0", false},
      {"testmobs:cow  0 15.5 3 0", false}, {"testmobs:cow 0 14.5 3 20 x", true},
  };
  Spawners w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Puts back the default command and empties the chat, so a case cannot pass on what the one
    // before it left. A refused text must leave this default in place.
    w.server().map().meta(kAt)->set_string("command", kSpawnerDefault);
    w.ts.clear_events("alice");
    w.enter(c.text);
    EXPECT_EQ(w.meta("command"), c.accepted ? c.text : kSpawnerDefault);
    EXPECT_EQ(w.chat_has("Mob Spawner settings failed!"), !c.accepted);
    EXPECT_EQ(w.chat_has("> name min_light[0-14] max_light[0-14] max_mobs_in_area[0 to disable] distance[1-20] "
                         "y_offset[-10 to 10]"),
              !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(w.meta("infotext"), "Spawner Active (testmobs:cow)");
    }
  }
}

// The block has no owner of its own: whoever may build there changes its command.
TEST(Spawner, AnyoneWhoMayBuildAtTheBlockChangesTheCommand) {
  Spawners w;
  w.ts.join("bob");
  w.ts.teleport("bob", {-0.5f, 1, 1.5f});
  w.enter("testmobs:cow 0 15 3 0", "bob");
  EXPECT_EQ(w.meta("command"), "testmobs:cow 0 15 3 0");
  // True means protected and an empty answer leaves the decision open, so alice can still build at
  // the block while everyone else is refused.
  w.server().protection().add_check([](qv::Vec3s p, const std::string& who) -> std::optional<bool> {
    if (p == kAt && who != "alice") return true;
    return std::nullopt;
  });
  // Asks for 2 where the stored command says 3, so a change that slipped through would show.
  w.enter("testmobs:cow 0 15 2 0", "bob");
  EXPECT_EQ(w.meta("command"), "testmobs:cow 0 15 3 0") << "a protected block refuses";
  w.enter("testmobs:cow 0 15 2 0", "alice");
  EXPECT_EQ(w.meta("command"), "testmobs:cow 0 15 2 0");
}

TEST(Spawner, KeepsTheWantedNumberAndWaitsForAPlayerNearEnough) {
  Spawners w;
  w.enter("testmobs:cow 0 15 3 0");
  // Forty runs are far more than three cows need, so the exact count shows that the handler stops
  // at the wanted amount. A distance of 0 sets no condition on players.
  w.run(40);
  EXPECT_EQ(w.cows(), 3);
  Spawners far;
  // Distance 6 wants a player within six nodes: 6.5 away adds nothing in twenty runs, and 5.5 away
  // does. The second check asks for more than none, as the number is not its subject.
  far.enter("testmobs:cow 0 15 3 6");
  far.ts.teleport("alice", {0, 2, 10.5f});  // 6.5 from the block
  far.run(20);
  EXPECT_EQ(far.cows(), 0);
  far.ts.teleport("alice", {0, 2, 9.5f});
  far.run(20);
  EXPECT_GT(far.cows(), 0);
}

TEST(Spawner, TheOffsetLayerAndItsLightDecideWhere) {
  Spawners w;
  w.enter("testmobs:cow 0 15 10 0 -1");
  w.run(10);
  for (qv::ObjectHandle r : w.server().objects().get_objects_inside_radius(qv::Vec3f(kAt), 9))
    if (const auto* e = w.server().objects().get_entity(r); e && e->name() == kCow) {
      // The offset of -1 picks the layer at y 1, one below the block, and a creature is put half a
      // node higher, at 1.5.
      EXPECT_EQ(e->get_pos().y, kAt.y - 1 + 0.5f);
    }
  Spawners dark;
  // Demands full light of 15, which that layer does not have at midnight, so every run is refused
  // although the space is free.
  dark.enter("testmobs:cow 15 15 10 0 -1");
  dark.server().set_time_of_day(0);
  dark.run(10);
  EXPECT_EQ(dark.cows(), 0);
}

}  // namespace
}  // namespace ashenvael::mobs::test
