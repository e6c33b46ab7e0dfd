// The main menu's message views: short pages opened by name through the menu's dispatcher
// (update notice, Wi-Fi and LAN help, the LAN connect page) and the fallback "Note" for a name
// without a view.
//
// msgviews().allviews maps a view name to the builder of its form; msgviews().fun_names lists
// the buttons whose presses the message view page passes to the native shell's
// msgview_callback. Builders read the settings they show and translate their texts through
// the given function (the shell's gettext).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/settings.h"

namespace qv::builtin {

using Translate = std::function<std::string(std::string_view)>;

struct MsgViewContext {
  const Settings& settings;
  Translate tr;
};

using MsgViewBuilder = std::function<std::string(const MsgViewContext&)>;

struct MsgViews {
  std::map<std::string, MsgViewBuilder, std::less<>> allviews;
  std::vector<std::string> fun_names;
};

// The fixed table of views.
const MsgViews& msgviews();

// The "Note" page shown for a view name that has no builder.
std::string msgview_fallback_form(std::string_view name, const Translate& tr);

// Settings the LAN connect page shows and writes back from its fields.
constexpr const char* kWifiNameSetting = "name";
constexpr const char* kWifiIpSetting = "wifi.server.last.ip";
constexpr const char* kWifiPortSetting = "port";

}  // namespace qv::builtin
