// The text renderer: a form drawn as lines for the console client, in the order the elements
// stand.
//
//   == Title ==                       status_bar
//   # Heading                         dialog / tab_dialog title
//   tabs [name]: One | *Two*          tabheader (selected tab between '*')
//   tab [name] Caption *              tab_button (the tab_dialog's selected one marked)
//   text lines                        label, vertlabel, text, an unnamed ma_button's label
//   [name] Label                      buttons; "(closes)" after exit buttons
//   Label [name]: value               field, textarea, pwdfield (value as '*'), dropdown
//   [x] Label (name)                  checkbox
//   inventory player main (8x4):      list, then rows "  1: default:dirt 5 | 2: - | ..."
//   table [name]:                     table / textlist, then rows "  1. a | b", '>' = selected
//   image TEXTURE / item image ITEM   image, animated_image / item_image, by name
// Boxes and layout elements draw nothing; neither do unknown elements. Colour
// escapes in texts (ESC "(c@#fff)") are removed. A list shows at most 64 × 64 slots from a
// start of at most 65535, whatever numbers the form gives.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forms/input.h"
#include "engine/forms/parser.h"

namespace qv {

struct FormListRef {
  std::string location;  // as written: "current_player", "context", "nodemeta:1,2,3", "detached:x"
  std::string list;
  int start = 0;  // first slot shown, from 0
  int count = 0;  // slots shown (width × height)
};

struct RenderOptions {
  // Item strings of the whole list ("" for an empty slot); null or an empty answer shows the
  // slots as "?".
  std::function<std::vector<std::string>(const FormListRef&)> list_contents;
  FormFields values;  // what the player typed, over the fields' defaults
};

std::vector<std::string> render_form_lines(const Form& form, const RenderOptions& options = {});
// The lines joined with '\n' (and one at the end when there are any).
std::string render_form(std::string_view form_text, const RenderOptions& options = {});

// Removes colour and other escape sequences from a text.
std::string strip_escapes(std::string_view text);

}  // namespace qv
