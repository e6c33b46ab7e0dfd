// Form input: the map field -> value that a form sends, built the way the native client builds
// it for each action.
//
// - A button press sends its name (its label as value) with the current values of the form's
//   input elements (text fields, password fields, text areas, drop-downs); an exit button
//   (button_exit, image_button_exit, ma_button_exit) adds "quit" and closes the form.
//   A tab_button sends its name alone; a button without a name sends nothing.
// - Closing the form (back key, Escape) sends "quit" alone.
// - Enter in a text field sends the values with "key_enter" and "key_enter_field"; it also
//   closes the form with "quit" unless field_close_on_enter[name;false] says otherwise.
// - A table or text list selection sends the values with the element's name holding
//   "CHG:row:col" (table) or "CHG:row" (text list), rows from 1; a double click "DCL:...".
// - A tab header sends its name with the tab number from 1.
// - A checkbox sends the values with its name holding "true" or "false".
// - A scrollbar sends the values with its name holding "CHG:value".
// - A drop-down changed to another entry sends the values with its name holding the entry's
//   text (its number from 1 when index_event is true); the form stays open.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/forms/parser.h"

namespace qv {

using FormFields = std::map<std::string, std::string>;

struct FormInput {
  bool ok = false;
  std::string error;   // why nothing was sent
  FormFields fields;
  bool closes = false;  // the form closes after sending
};

// The values of the input elements: a field's default, then any value in edited (what the
// player typed); a drop-down's selected item (its index when index_event is true).
FormFields current_values(const Form& form, const FormFields& edited = {});

// Several buttons may share a name (step buttons); `label` picks the one with that label.
FormInput input_for_button(const Form& form, std::string_view name, const FormFields& edited = {},
                           std::optional<std::string_view> label = std::nullopt);
FormInput input_for_close();
FormInput input_for_enter(const Form& form, std::string_view field, const FormFields& edited = {});
FormInput input_for_selection(const Form& form, std::string_view name, int row, int column = 1,
                              bool double_click = false, const FormFields& edited = {});
FormInput input_for_tab(const Form& form, std::string_view name, int tab);
FormInput input_for_checkbox(const Form& form, std::string_view name, bool checked, const FormFields& edited = {});
FormInput input_for_scrollbar(const Form& form, std::string_view name, int value, const FormFields& edited = {});
// `entry` counts from 1.
FormInput input_for_dropdown(const Form& form, std::string_view name, int entry, const FormFields& edited = {});
// The entry (from 1) of a drop-down that sends `value`; nullopt when none does.
std::optional<int> dropdown_entry_sending(const FormElement& dropdown, std::string_view value);

}  // namespace qv
