// The privilege commands that hide every privilege holding "GAME": replies, stored sets, the
// target's chat line and the log line, by caller privileges, command and parameter.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/Fernholt/mods/default/tests/fixture.h"

namespace fernholt::default_::test {
namespace {

// Runs the grant, revoke and privs chat commands as players of different rank and checks what is
// answered and what is stored. Three privileges with "GAME" in their names are registered by a
// small mod, and PrivWorld sets up four players, one of whom holds two of them. The table test
// puts all players back to their starting sets before every row, so its rows do not depend on each
// other. The second test sends its commands one after another to a single world, where earlier
// grants remain in force.
qv::ModSpec hidden_privileges() {
  return {"hiddenprivs", {}, [](qv::ModContext& ctx) {
            // GAMEfoo is not registered here, which is why granting it is answered as unknown,
            // while a grant of GAMEorc gets the usual reply and changes nothing.
            for (const char* p : {"GAMEelf", "GAMEmale", "GAMEorc"})
              ctx.registry().register_privilege(p, {.description = p, .give_to_singleplayer = false, .give_to_admin = false});
          }};
}

struct PrivWorld : World {
  PrivWorld() : World({hidden_privileges()}) {
    // The joins come before reset(), which also clears the events they caused.
    for (const char* n : {"admin", "helper", "plain", "elf"}) ts.join(n);
    reset();
  }
  // Every player's privileges as at the start, and no events.
  void reset() {
    for (const char* n : {"admin", "helper", "plain", "elf"}) ts.clear_events(n);
    set("admin", {"privs", "interact", "shout"});
    set("helper", {"basic_privs", "interact", "shout"});
    set("plain", {"interact"});
    set("elf", {"GAMEelf", "GAMEmale", "interact", "shout"});
  }
  // Replaces the whole set rather than adding to it. After helper grants plain shout, the next
  // reset() has to bring plain back to interact alone.
  void set(const std::string& name, qv::PrivSet privs) { server().set_player_privs(name, privs); }
  qv::PrivSet privs(const std::string& name) { return server().get_player_privs(name); }
  // Returns the newest chat line of any kind, so asked for the target of a command it gives the
  // notice sent to that player.
  std::string last_reply(const std::string& name) {
    auto lines = ts.chat_lines(name);
    return lines.empty() ? "" : lines.back();
  }
};

TEST(PrivilegeCommands, RepliesAndStoredSetsByCallerCommandAndParameter) {
  struct Case {
    const char* caller;
    const char* line;
    const char* reply;
    const char* target;            // whose stored set is checked ("" none)
    std::vector<std::string> set;  // that set afterwards
  };
  // Replies leave the hidden privileges out while the stored sets keep them: "/revoke elf all"
  // answers with an empty list, yet GAMEelf and GAMEmale remain. One unknown name stops the whole
  // grant, so "fly, GAMEfoo" does not store fly either. With basic_privs, helper can handle
  // interact and shout but neither fly nor all.
  const Case cases[] = {
      {"plain", "/privs elf", "Privileges of elf: interact, shout", "elf", {"GAMEelf", "GAMEmale", "interact", "shout"}},
      {"plain", "/privs nobody", "Privileges of nobody: ", "", {}},
      {"admin", "/grant elf GAMEorc", "Privileges of elf: interact, shout", "elf", {"GAMEelf", "GAMEmale", "interact", "shout"}},
      {"admin", "/grant elf GAMEfoo", "Unknown privilege: GAMEfoo\n", "elf", {"GAMEelf", "GAMEmale", "interact", "shout"}},
      {"admin", "/grant elf fly, GAMEfoo", "Unknown privilege: GAMEfoo\n", "elf", {"GAMEelf", "GAMEmale", "interact", "shout"}},
      {"admin", "/grant elf fly", "Privileges of elf: fly, interact, shout", "elf", {"GAMEelf", "GAMEmale", "fly", "interact", "shout"}},
      {"admin", "/grant nobody fly", "Player nobody does not exist.", "", {}},
      {"admin", "/grant elf", "Invalid parameters (see /help grant)", "", {}},
      {"admin", "/grantme", "Invalid parameters (see /help grant)", "", {}},
      {"admin", "/revoke elf", "Invalid parameters (see /help revoke)", "", {}},
      {"admin", "/revoke elf all", "Privileges of elf: ", "elf", {"GAMEelf", "GAMEmale"}},
      {"admin", "/revoke elf GAMEelf, shout", "Privileges of elf: interact", "elf", {"GAMEelf", "GAMEmale", "interact"}},
      {"helper", "/grant plain shout", "Privileges of plain: interact, shout", "plain", {"interact", "shout"}},
      {"helper", "/grant plain fly", "Your privileges are insufficient.", "plain", {"interact"}},
      {"helper", "/revoke plain interact", "Privileges of plain: ", "plain", {}},
      {"helper", "/revoke plain all", "Your privileges are insufficient.", "plain", {"interact"}},
      {"admin", "/revokeme", "Invalid parameters (see /help revoke)", "", {}},
      {"helper",
       "/revokeme shout",
       "Privileges of helper: basic_privs, interact",
       "helper",
       {"basic_privs", "interact"}},
      {"helper", "/revokeme all", "Your privileges are insufficient.", "helper", {"basic_privs", "interact", "shout"}},
      {"plain", "/grantme fly", "Your privileges are insufficient.", "plain", {"interact"}},
      {"plain", "/revoke elf shout", "Your privileges are insufficient.", "elf", {"GAMEelf", "GAMEmale", "interact", "shout"}},
  };
  PrivWorld w;
  for (const Case& c : cases) {
    w.reset();
    w.ts.chat(c.caller, c.line);
    EXPECT_EQ(w.last_reply(c.caller), c.reply) << c.caller << " " << c.line;
    // An empty target means the row checks only the reply.
    if (*c.target) {
      EXPECT_EQ(w.privs(c.target), qv::PrivSet(c.set.begin(), c.set.end())) << c.caller << " " << c.line;
    }
  }
}

TEST(PrivilegeCommands, GrantOfAllLeavesTheHiddenOnesOutAndTellsTheTargetAndTheLog) {
  PrivWorld w;
  w.ts.clear_events("plain");
  w.ts.chat("admin", "/grant plain all");
  const qv::PrivSet got = w.privs("plain");
  EXPECT_FALSE(got.count("GAMEelf"));
  EXPECT_FALSE(got.count("GAMEmale"));
  // Walks the registry instead of a fixed list, so a privilege added later is covered as well.
  for (const qv::Privilege* p : w.reg().all_privileges())
    if (p->name.find("GAME") == std::string::npos) {
      EXPECT_TRUE(got.count(p->name)) << p->name;
    }
  const std::string line = w.last_reply("plain");
  // Only the beginning is compared, as the list that follows depends on which privileges are
  // registered.
  EXPECT_EQ(line.rfind("admin granted you privileges: ", 0), 0u) << line;
  EXPECT_EQ(line.find("GAME"), std::string::npos);
  w.ts.chat("admin", "/grant elf fly");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "admin granted fly privileges to elf"));
  EXPECT_EQ(w.last_reply("elf"), "admin granted you privileges: fly");
  // A grant to oneself is logged with "him/herself" in place of the name.
  w.ts.chat("admin", "/grantme fly");
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "admin granted fly privileges to him/herself"));
  w.ts.chat("admin", "/revoke elf all");
  // The log puts "all" in brackets, while the line sent to the target does not.
  EXPECT_TRUE(w.ts.log_contains(qv::LogLevel::Action, "admin revoked (all) privileges from elf"));
  EXPECT_EQ(w.last_reply("elf"), "admin revoked privileges from you: all");
}

}  // namespace
}  // namespace fernholt::default_::test
