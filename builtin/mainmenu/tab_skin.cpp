// The skin page: the available skins (named by the shell's skin_name, described by skin_desc);
// Apply stores the chosen one in skin.cur_index, Back leaves it as it was.
#include <algorithm>

#include "builtin/common/app_forms.h"
#include "builtin/mainmenu/pages.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"

namespace qv::builtin::mainmenu {
namespace {

constexpr const char* kSkinTable = "skin_list";
constexpr const char* kPickKey = "pick";

int skin_count(MainMenu& menu) { return std::max(1, menu.env().skin_count); }

// The skin index (from 1) held in text; nullopt when it is no skin of the menu.
std::optional<int> skin_index(MainMenu& menu, const std::string& text) {
  auto n = parse_int(trim(text));
  if (!n || *n < 1 || *n > skin_count(menu)) return std::nullopt;
  return static_cast<int>(*n);
}

// The skin shown as chosen: the one picked on this page, else the stored one, else the first.
int picked_skin(MainMenu& menu, View& view) {
  if (auto picked = skin_index(menu, view.data()[kPickKey])) return *picked;
  return skin_index(menu, menu.settings().get(kSkinCurrentSetting).value_or("")).value_or(1);
}

std::string skin_form(MainMenu& menu, View& view) {
  const int picked = picked_skin(menu, view);
  std::vector<std::string> rows;
  for (int i = 1; i <= skin_count(menu); ++i)
    rows.push_back(escape_form_text(menu.call("skin_name", std::to_string(i)).as_string()));
  const std::string desc = menu.call("skin_desc", std::to_string(picked)).as_string();
  return form_size(12, 7) + status_bar(menu.tr("Skin")) + dialog({0.2, 0.6, 6.6, 6.2}, "bg_no_title.png", "") +
         "tablecolumns[text,align=left]table[0.5,0.9;6,5.7;" + kSkinTable + ";" + join(rows, ",") + ";" +
         std::to_string(picked) + "]" + text_box({7.2, 1, 4.5, 4}, desc, {.font_size = 16}) +
         ma_button({7.2, 6, 2.2, 0.8}, "", "btn_quit", menu.tr("Back")) +
         ma_button({9.6, 6, 2.2, 0.8}, "", "btn_skin_apply", menu.tr("Apply"));
}

bool skin_input(MainMenu& menu, View& view, const FormFields& fields) {
  if (is_back(fields)) return view.close(), true;
  if (auto it = fields.find(kSkinTable); it != fields.end()) {
    if (auto row = table_event_row(it->second); row && *row <= skin_count(menu))
      view.data()[kPickKey] = std::to_string(*row);
    return true;
  }
  if (has(fields, "btn_skin_apply")) {
    menu.settings().set(kSkinCurrentSetting, std::to_string(picked_skin(menu, view)));
    view.close();
    return true;
  }
  return false;
}

}  // namespace

TabPage skin_page(MainMenu& menu) {
  return {.name = "skin",
          .caption = menu.tr("Skin"),
          .build = [&menu](View& view) { return skin_form(menu, view); },
          .on_input = [&menu](View& view, const FormFields& fields) { return skin_input(menu, view, fields); }};
}

}  // namespace qv::builtin::mainmenu
