/*
 * Wires a player's client to the native shell through three callbacks that setup_client registers.
 * The chat and death callbacks hold their own copies of the forwarders, but the settings pointer
 * is kept raw, so the store must outlive them.
 */
#include "builtin/client/client.h"

#include "builtin/client/death_form.h"
#include "builtin/orvendel/util.h"

namespace qv::builtin {

std::optional<std::string> ClientForwarders::getsetting(const std::string& key) const {
  Value v = fwd_.call("getsetting", {Value(key)});
  if (v.is_nil()) return std::nullopt;
  // A reply of another type, such as a boolean false, becomes empty text and so never equals
  // "false".
  return v.is_string() ? v.as_string() : std::string();
}

bool command_echo_on(const Settings* settings, const ClientForwarders& fwd) {
  if (settings) return settings->get(kIsSkovSetting) == "false";
  // A missing value is nullopt, which differs from "false", so the echo is off.
  if (fwd.connected()) return fwd.getsetting(kIsSkovSetting) == "false";
  return true;
}

std::optional<std::string> command_echo(const std::string& line, bool echo_on, const ClientForwarders& fwd) {
  // Must precede the next test: "..hi" also starts with "." and would be echoed.
  if (string_starts(line, "..")) return std::nullopt;
  if (!string_starts(line, "/") && !string_starts(line, ".")) return std::nullopt;
  if (!echo_on) return std::nullopt;
  return fwd.gettext(kIssuedCommandText) + line;
}

ClientForwarders setup_client(ClientEnv& client, Shell* shell, Settings* settings) {
  const ClientForwarders fwd(shell);
  client.register_on_sending_chat_message([fwd, settings](ClientEnv& env, const std::string& line) {
    if (auto echo = command_echo(line, command_echo_on(settings, fwd), fwd)) env.display_chat_message(*echo);
    return false;  // the line goes on as usual
  });
  client.register_on_death([fwd](ClientEnv& env) {
    env.display_chat_message(kDeathChatLine);
    env.show_formspec(kDeathFormName, death_form([&fwd](const std::string& s) { return fwd.gettext(s); }));
  });
  client.register_on_formspec_input([](ClientEnv& env, const std::string& formname, const FormFields& fields) {
    if (formname != kDeathFormName) return false;
    // A choice of 0 sends nothing, yet the input still returns true.
    if (int mode = death_form_choice(fields)) env.send_respawn(mode);
    return true;
  });
  return fwd;
}

}  // namespace qv::builtin
