// The client start-up ("client" mode) of a player's device, on top of the platform's client
// environment (ClientEnv): the forwarders to the native shell (gettext, getsetting,
// msgview_callback, showInfoMsg, passing all arguments to OrvendelClient), the command echo
// and the death form.
//
// Command echo, for every line the player sends, before the platform decides where it goes:
// a line starting with ".." is plain chat and never echoed; a line starting with "/" or "." is
// echoed as the local line gettext("issued command: ") + line when `app.isskov` reads exactly
// "false". The flag is read at each line from the settings store, else through getsetting,
// else (neither available) the echo is on.
//
// Death: the local line "You died." (not translated), then the form "bultin:death". Its input
// sends the respawn request (2 revive, 1 respawn or closing); the platform closes the form
// when the request is sent, and the server refuses a request from a living player.
#pragma once

#include <optional>
#include <string>

#include "builtin/common/bridge.h"
#include "engine/client/client_env.h"
#include "engine/core/settings.h"
#include "engine/shell/shell.h"

namespace qv::builtin {

inline constexpr const char* kIsSkovSetting = "app.isskov";
inline constexpr const char* kIssuedCommandText = "issued command: ";

// The client's operations of the native bridge.
class ClientForwarders {
 public:
  ClientForwarders() = default;
  explicit ClientForwarders(Shell* shell) : fwd_(shell, BridgeEntry::Client) {}
  std::string gettext(const std::string& text) const { return translate(fwd_, text); }
  // The setting's text; nullopt when it has none (or there is no shell).
  std::optional<std::string> getsetting(const std::string& key) const;
  Value msgview_callback(const std::string& button) const { return fwd_.call("msgview_callback", {Value(button)}); }
  Value showInfoMsg(const std::string& text) const { return fwd_.call("showInfoMsg", {Value(text)}); }
  bool connected() const { return fwd_.connected(); }

 private:
  Forwarder fwd_;
};

// Whether issued commands are echoed now (see the header comment for the sources).
bool command_echo_on(const Settings* settings, const ClientForwarders& fwd);
// The local line to show for a sent line, or nullopt when it is not echoed.
std::optional<std::string> command_echo(const std::string& line, bool echo_on, const ClientForwarders& fwd);

// Installs the client layer on the player's client. settings and shell may be null (a client
// without a settings store or without a native shell).
ClientForwarders setup_client(ClientEnv& client, Shell* shell, Settings* settings);
inline ClientForwarders setup_client(ClientEnv& client, Shell& shell, Settings& settings) {
  return setup_client(client, &shell, &settings);
}

}  // namespace qv::builtin
