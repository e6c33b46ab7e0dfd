/*
 * Checks how a Forwarder passes calls to a Shell for the client, server and menu entries, and that
 * translate gives back the source text when no translation is found. Where a shell is needed, a
 * test registers a handler for one entry and calls through a forwarder bound to an entry.
 */
#include "builtin/common/bridge.h"

#include <gtest/gtest.h>

namespace qv::builtin {
namespace {

TEST(Bridge, ForwarderRulesPerEnvironment) {
  struct Case {
    BridgeEntry entry;
    std::vector<Value> args;
    std::vector<Value> passed;
  };
  // Client and server calls keep their arguments unchanged. A menu call passes exactly one string:
  // a second argument is dropped, nil or no argument becomes "", and the number 7 becomes "7".
  const Case kCases[] = {
      {BridgeEntry::Client, {"a", 2, true}, {"a", 2, true}},
      {BridgeEntry::Server, {"a", Value::array({"x", "y"})}, {"a", Value::array({"x", "y"})}},
      {BridgeEntry::Server, {}, {}},
      {BridgeEntry::Menu, {"Fernholt", "ignored"}, {"Fernholt"}},
      {BridgeEntry::Menu, {}, {""}},
      {BridgeEntry::Menu, {Value()}, {""}},
      {BridgeEntry::Menu, {7}, {"7"}},
  };
  for (const auto& c : kCases) {
    // A new shell for each case keeps its call log at one entry, so calls()[0] belongs to this
    // case.
    Shell shell{ShellConfig{}};
    shell.set_handler(c.entry, "probe", [](const Shell::Args&) { return Value("answer"); });
    Forwarder fwd(&shell, c.entry);
    EXPECT_EQ(fwd.call("probe", c.args), Value("answer"));
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].entry, c.entry);
    EXPECT_EQ(shell.calls()[0].op, "probe");
    EXPECT_EQ(shell.calls()[0].args, c.passed) << bridge_entry_name(c.entry);
  }
}

TEST(Bridge, UnconnectedForwarderAnswersNil) {
  Forwarder fwd;
  EXPECT_FALSE(fwd.connected());
  EXPECT_TRUE(fwd.call("gettext", {"x"}).is_nil());
  EXPECT_EQ(translate(fwd, "Respawn"), "Respawn");
}

TEST(Bridge, TranslateUsesTheEntrysGettext) {
  Shell shell{ShellConfig{}};
  shell.set_handler(BridgeEntry::Client, "gettext",
                    [](const Shell::Args& a) { return Value("«" + a[0].as_string() + "»"); });
  EXPECT_EQ(translate(Forwarder(&shell, BridgeEntry::Client), "Revive"), "«Revive»");
  EXPECT_EQ(translate(Forwarder(&shell, BridgeEntry::Server), "Revive"), "Revive");  // the server's own catalogue
}

}  // namespace
}  // namespace qv::builtin
