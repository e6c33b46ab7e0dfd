// Callback order rules of the event lists, through the real loop.
#include <gtest/gtest.h>

#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

using testing::TestServer;

// Handlers append one line per call to this per-server state, and the tests compare the whole
// list, so a wrong order, a missing call and a repeated call all fail.
struct Trace {
  std::vector<std::string> lines;
};

TEST(ServerEvents, FormInputRunsLastRegisteredFirstAndStopsAtTrue) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    auto& list = ctx.server().events().on_player_receive_fields;
    // Each handler needs its own copy of the tag, because it runs long after the loop variable is
    // gone.
    for (std::string tag : {"first", "second", "third"})
      ctx.on(list, [tag](Server& s, ObjectHandle, const std::string& form, const FormFields&) {
        s.state<Trace>().lines.push_back(tag);
        // True needs both this tag and this form name. For "stop:here" the chain ends here and
        // "first" is never called; for "other:form" all three run.
        return tag == "second" && form == "stop:here";
      });
  }));
  ts.join("alice");
  auto& lines = ts->state<Trace>().lines;
  EXPECT_TRUE(ts.send_fields("alice", "stop:here", {{"ok", "1"}}).ok);
  EXPECT_EQ(lines, (std::vector<std::string>{"third", "second"}));
  lines.clear();
  ts.send_fields("alice", "other:form", {});
  EXPECT_EQ(lines, (std::vector<std::string>{"third", "second", "first"}));
}

TEST(ServerEvents, HealthModifiersRunLastFirstAndMayEndTheChain) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    auto& s = ctx.server();
    // Registered first: would double the damage, but the chain ends before it.
    ctx.on(s.events().on_hpchange_modifiers, [](Server& sv, ObjectHandle, int change, const HpChangeReason&) {
      sv.state<Trace>().lines.push_back("double");
      return HpModifier{change * 2, false};
    });
    ctx.on(s.events().on_hpchange_modifiers, [](Server& sv, ObjectHandle, int change, const HpChangeReason&) {
      sv.state<Trace>().lines.push_back("halve");
      // The second field ends the chain, and the test is strict: -10 would still reach the
      // doubling handler. A change of -12 becomes -6 and stops.
      return HpModifier{change / 2, change < -10};
    });
    // This event hears the change the modifiers settled on, not the one requested.
    ctx.on(s.events().on_hpchange, [](Server& sv, ObjectHandle, int change, const HpChangeReason&) {
      sv.state<Trace>().lines.push_back("report " + std::to_string(change));
    });
  }));
  ObjectHandle p = ts.join("alice");
  auto& lines = ts->state<Trace>().lines;
  struct Case {
    int damage;
    std::vector<std::string> trace;
    int hp_after;
  } cases[] = {
      {-4, {"halve", "double", "report -4"}, 16},   // -4 → -2 → -4
      {-12, {"halve", "report -6"}, 10},            // -12 → -6, chain ended
  };
  // Health carries over from case to case: 20, then 16, then 10.
  int hp = 20;
  for (const auto& c : cases) {
    lines.clear();
    // The call takes a target, not a change. In the second case it asks for 16 - 12 = 4, and the
    // halved change leaves 10.
    ts->objects().set_hp(ts.server(), p, hp + c.damage);
    EXPECT_EQ(lines, c.trace) << c.damage;
    hp = ts.player("alice").get_hp();
    EXPECT_EQ(hp, c.hp_after);
  }
}

TEST(ServerEvents, RespawnHandlersAllRunAndAnyTrueKeepsThePosition) {
  for (bool handled : {false, true}) {
    TestServer ts(test_content::with_content([handled](ModContext& ctx) {
      // The first handler gives the answer under test and the last one says false, so the position
      // is kept only if an earlier true neither stops the chain nor gets overwritten.
      ctx.on(ctx.server().events().on_respawnplayer, [handled](Server& s, ObjectHandle) {
        s.state<Trace>().lines.push_back("a");
        return handled;
      });
      ctx.on(ctx.server().events().on_respawnplayer, [](Server& s, ObjectHandle) {
        s.state<Trace>().lines.push_back("b");
        return false;
      });
      ctx.on(ctx.server().events().on_dieplayer, [](Server& s, ObjectHandle, const HpChangeReason&) {
        s.state<Trace>().lines.push_back("die");
      });
    }), {.settings = {{"static_spawnpoint", "(0,2,0)"}}});
    ObjectHandle p = ts.join("alice");
    // This place must differ from the static spawn point, or the two outcomes would look the same.
    ts.teleport("alice", {5, 1, 5});
    EXPECT_FALSE(ts->respawn(p, 1).ok) << "a living player cannot respawn";
    ts->objects().set_hp(ts.server(), p, 0);
    ASSERT_TRUE(ts->respawn(p, 1).ok);
    // The refused respawn above left no line, and these handlers run in registration order, unlike
    // those for form input.
    EXPECT_EQ(ts->state<Trace>().lines, (std::vector<std::string>{"die", "a", "b"}));
    const Vec3f pos = ts.player("alice").get_pos();
    if (handled)
      EXPECT_EQ(pos, (Vec3f{5, 1, 5}));
    else
      EXPECT_EQ(pos, (Vec3f{0, 2, 0}));
    EXPECT_GT(ts.player("alice").get_hp(), 0);
  }
}

TEST(ServerEvents, NewPlayerRunsOnceBeforeJoinAndLeaveSeesThePlayer) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    auto& ev = ctx.server().events();
    ctx.on(ev.on_newplayer, [](Server& s, ObjectHandle) { s.state<Trace>().lines.push_back("new"); });
    ctx.on(ev.on_joinplayer, [](Server& s, ObjectHandle) { s.state<Trace>().lines.push_back("join"); });
    ctx.on(ev.on_leaveplayer, [](Server& s, ObjectHandle p, bool timed_out) {
      // Looking the player up inside the handler shows that the handle still resolves while the
      // leave event runs.
      s.state<Trace>().lines.push_back(std::string(s.player(p) ? "leave " : "leave-gone ") +
                                       (timed_out ? "timeout" : "quit"));
    });
  }));
  ts.join("alice");
  ts.leave("alice");
  ts.join("alice");
  // Leaving through the server itself lets the test set the timeout flag; the helper above
  // produces "quit". The second join adds no "new" line.
  ts->leave("alice", true);
  EXPECT_EQ(ts->state<Trace>().lines,
            (std::vector<std::string>{"new", "join", "leave quit", "join", "leave timeout"}));
}

}  // namespace
}  // namespace qv
