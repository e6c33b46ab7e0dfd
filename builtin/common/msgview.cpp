/*
 * Builds the app's message pages as form strings and offers them by name in a table of functions.
 * A page starts with the frame, then adds its texts or input fields, and ends with buttons along
 * the bottom. Texts go through the context's translator first and are escaped afterwards by the
 * element builders, so the translator sees them plain.
 */
#include "builtin/common/msgview.h"

#include "builtin/common/app_forms.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"

namespace qv::builtin {
namespace {

constexpr double kWidth = 10;
constexpr double kHeight = 6;

// size, optional status bar and the full-form panel with its heading.
std::string frame(const MsgViewContext& ctx, std::string_view status, std::string_view heading) {
  std::string out = form_size(kWidth, kHeight);
  if (!status.empty()) out += status_bar(ctx.tr(status));
  return out + dialog_full(ctx.tr(heading));
}

// Expects a text that is already translated, as bottom_button does for its label.
std::string centred_text(std::string_view text) {
  return text_box({0.5, 1.5, kWidth - 1, 2.5}, text, {.align = "center", .valign = "center", .font_size = 20});
}

// The top edge is 6 - 1.2 = 4.8 and the button is 0.8 high, so it ends at 5.6, inside the form.
std::string bottom_button(double x, std::string_view name, std::string_view label) {
  return ma_button({x, kHeight - 1.2, 2.5, 0.8}, "", name, label);
}

// Stacks one text box per line from 0.9 downwards in steps of 0.55. Seven lines are the most that
// fit: the seventh starts at 0.9 + 6 * 0.55 = 4.2 and ends at 4.7, just above the button at 4.8,
// while an eighth would run into it.
std::string lines_view(const MsgViewContext& ctx, std::string_view status, std::string_view heading,
                       const std::vector<std::string_view>& lines) {
  std::string out = frame(ctx, status, heading);
  double y = 0.9;
  for (std::string_view line : lines) {
    out += text_box({0.5, y, kWidth - 1, 0.5}, ctx.tr(line));
    y += 0.55;
  }
  // (10 - 2.5) / 2 = 3.75 centres a button 2.5 wide.
  return out + bottom_button((kWidth - 2.5) / 2, "btn_quit", ctx.tr("OK"));
}

std::string update_alert(const MsgViewContext& ctx) {
  return frame(ctx, "", "Update Now") +
         centred_text(ctx.tr("A new version is available now, please update your app :)")) +
         bottom_button((kWidth - 2.5) / 2, "btn_updateclient", ctx.tr("Update Now"));
}

std::string wifi_worlds_info(const MsgViewContext& ctx) {
  return lines_view(ctx, "Wifi multiplayer", "How to start a Wifi multiplayer world",
                    {"1. Make sure all your devices connect to the same wifi hotspot.", "2. One player starts a game.",
                     "3. Others should see the Wifi World(s) on the worlds list automatically.",
                     "4. Select the wifi world to join the game.", "5. Have fun :)"});
}

// The indented menu paths are entries of their own, which makes seven lines and uses up the room
// lines_view has.
std::string lan_server_info(const MsgViewContext& ctx) {
  return lines_view(
      ctx, "LAN multiplayer help", "How to play LAN multiplayer",
      {"1. Make sure all the devices connected to the same LAN.",
       "2. One player start a game(server):", "      Main Page -> Subgames -> Maps -> Play a map",
       "3. The server's IP/Port info is available in the pause menu.",
       "4. Others use server's IP/Port to join the game:", "      Main Page -> LAN Game -> Connect", "5. Have fun"});
}

// A label with one of the engine's text fields beside it, filled from a setting.
std::string labelled_field(const MsgViewContext& ctx, double y, std::string_view label, std::string_view name,
                           const char* setting) {
  // The field element is put together by hand below, so its value must be escaped here. An unset
  // setting gives an empty field.
  std::string value = escape_form_text(ctx.settings.get(setting).value_or(""));
  return text_box({1, y, 2.5, 0.8}, ctx.tr(label), {.valign = "center"}) + "field[3.8," + format_number(y + 0.2) +
         ";5,0.8;" + std::string(name) + ";;" + value + "]";
}

// The buttons start at 0.5, 3.75 and 7, each 2.5 wide, which leaves gaps of 0.75 and a margin of
// 0.5 on both sides.
std::string wifi_connect_page(const MsgViewContext& ctx) {
  return frame(ctx, "LAN Server", "Connect to a LAN server") +
         labelled_field(ctx, 1.0, "Nickname", "wifi_name", kWifiNameSetting) +
         labelled_field(ctx, 2.0, "Address", "wifi_ip", kWifiIpSetting) +
         labelled_field(ctx, 3.0, "Port", "wifi_port", kWifiPortSetting) +
         bottom_button(0.5, "btn_quit", ctx.tr("Cancel")) + bottom_button(3.75, "btn_wifi_help", ctx.tr("Help")) +
         bottom_button(7, "btn_play_wifi", ctx.tr("Connect"));
}

}  // namespace

// Built once and shared by all callers. The keys are the names a view is looked up by, and
// fun_names holds the buttons on these pages other than btn_quit, so a new button with an action
// of its own belongs there too.
const MsgViews& msgviews() {
  static const MsgViews kViews = {
      .allviews = {{"ShowUpdateAppAlert", update_alert},
                   {"WifiWorldsInfo", wifi_worlds_info},
                   {"LANServerInfo", lan_server_info},
                   {"WifiServerConnectPage", wifi_connect_page}},
      .fun_names = {"btn_updateclient", "btn_play_wifi", "btn_wifi_help"},
  };
  return kViews;
}

// The name is added after translating, so the translator gets a fixed text whatever the name is;
// the joined text is then escaped as a whole.
std::string msgview_fallback_form(std::string_view name, const Translate& tr) {
  return form_size(kWidth, kHeight) + dialog_full(tr("Note")) +
         centred_text(tr("Something is wrong :") + std::string(name)) +
         bottom_button((kWidth - 2.5) / 2, "btn_quit", tr("OK"));
}

}  // namespace qv::builtin
