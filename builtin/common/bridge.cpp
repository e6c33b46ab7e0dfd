/*
 * Sends named operations to the shell entry of one environment. The menu entry gets its arguments
 * cut down to one text, while the others get the whole list.
 */
#include "builtin/common/bridge.h"

#include "engine/core/text.h"

namespace qv::builtin {

std::string menu_argument(const std::vector<Value>& args) {
  if (args.empty() || args[0].is_nil()) return "";
  const Value& v = args[0];
  if (v.is_number()) return format_number(v.as_number());
  if (v.is_bool()) return v.as_bool() ? "true" : "false";
  return v.as_string();
}

Value Forwarder::call(const std::string& op, std::vector<Value> args) const {
  // This nil is what makes translate fall back to the original text in a run without a shell.
  if (!shell_) return Value();
  if (entry_ == BridgeEntry::Menu) return shell_->orvendel(op, menu_argument(args));
  return shell_->call(entry_, op, std::move(args));
}

const std::vector<std::string>& client_forwarded_ops() {
  // Built once on the first call, so the returned reference stays valid.
  static const std::vector<std::string> kOps = {"gettext", "getsetting", "msgview_callback", "showInfoMsg"};
  return kOps;
}

const std::vector<std::string>& server_forwarded_ops() {
  static const std::vector<std::string> kOps = {"set_subgame_strings", "set_subgame_group_item_names", "gettext"};
  return kOps;
}

std::string translate(const Forwarder& fwd, const std::string& text) {
  Value v = fwd.call("gettext", {Value(text)});
  // Any answer that is not a string counts as no translation.
  return v.is_string() ? v.as_string() : text;
}

}  // namespace qv::builtin
