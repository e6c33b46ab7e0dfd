// Forwarders to the native shell, one per environment, with the rules each environment's
// start-up installs: on the client and the server a forwarder passes the operation's name and
// all its arguments to OrvendelClient / OrvendelSvr; in the main menu it passes the name and
// only the first argument, as text ("" when there is none), to Orvendel. A forwarder answers
// what the entry answers; without a shell (a headless run) it answers nil.
#pragma once

#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/shell/shell.h"

namespace qv::builtin {

class Forwarder {
 public:
  Forwarder() = default;
  Forwarder(Shell* shell, BridgeEntry entry) : shell_(shell), entry_(entry) {}

  Value call(const std::string& op, std::vector<Value> args = {}) const;
  bool connected() const { return shell_ != nullptr; }
  BridgeEntry entry() const { return entry_; }

 private:
  Shell* shell_ = nullptr;
  BridgeEntry entry_ = BridgeEntry::Server;
};

// The menu's argument rule: the first argument as text, "" when absent or nil.
std::string menu_argument(const std::vector<Value>& args);

// The operations each environment installs forwarders for.
const std::vector<std::string>& client_forwarded_ops();  // gettext, getsetting, msgview_callback, showInfoMsg
const std::vector<std::string>& server_forwarded_ops();  // set_subgame_strings, set_subgame_group_item_names, gettext

// A translated text through a forwarder's gettext: the text itself when nothing answers.
std::string translate(const Forwarder& fwd, const std::string& text);

}  // namespace qv::builtin
