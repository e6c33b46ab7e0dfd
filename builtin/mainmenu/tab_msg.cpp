// The message view page: shows the message view named in its dialog data, stores the LAN
// connect page's fields and passes the view's buttons to the shell's msgview_callback.
#include "builtin/mainmenu/pages.h"

#include "engine/core/log.h"

namespace qv::builtin::mainmenu {
namespace {

// Draws a message view with the builder registered under the name in the view's data, and forwards
// its buttons to the shell. On input the closing fields are tested first, so a cancelled view
// stores nothing. The connect fields are written to the settings before any button is forwarded,
// so the settings are already current when msgview_callback runs.
struct FieldSetting {
  const char* field;
  const char* setting;
};

constexpr FieldSetting kStoredFields[] = {
    {"wifi_ip", kWifiIpSetting},
    {"wifi_port", kWifiPortSetting},
    {"wifi_name", kWifiNameSetting},
};

std::string msg_form(MainMenu& menu, View& view) {
  menu.call("setpagetag", std::to_string(kTagMessageView));
  const std::string name = view.data()["name"];
  Translate tr = [&menu](std::string_view text) { return menu.tr(text); };
  const auto& views = msgviews().allviews;
  if (auto it = views.find(name); it != views.end()) return it->second(MsgViewContext{menu.settings(), tr});
  // A name without a builder is logged and still gets a form, built by the fallback.
  menu.log().write(LogLevel::None, print_line({"function no exit:", name}));
  return msgview_fallback_form(name, tr);
}

bool msg_input(MainMenu& menu, View& view, const FormFields& fields) {
  if (is_back(fields) || has(fields, "btn_network_invalid")) {
    view.close();
    return true;
  }
  for (const auto& f : kStoredFields)
    if (auto it = fields.find(f.field); it != fields.end()) menu.settings().set(f.setting, it->second);
  bool handled = false;
  // Every registered button present is forwarded, not just the first. Input with only connect
  // fields is stored but reported as unhandled.
  for (const auto& button : msgviews().fun_names) {
    if (!has(fields, button)) continue;
    menu.call("msgview_callback", button);
    handled = true;
  }
  return handled;
}

}  // namespace

TabPage msgview_page(MainMenu& menu) {
  return {.name = "msgview",
          .caption = menu.tr("msgview"),
          .build = [&menu](View& view) { return msg_form(menu, view); },
          .on_input = [&menu](View& view, const FormFields& fields) { return msg_input(menu, view, fields); }};
}

}  // namespace qv::builtin::mainmenu
