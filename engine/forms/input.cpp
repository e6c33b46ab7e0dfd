#include "engine/forms/input.h"

#include "engine/core/numeric.h"
#include "engine/core/text.h"

namespace qv {
namespace {

bool is_value_type(std::string_view type) {
  return type == "field" || type == "pwdfield" || type == "textarea" || type == "dropdown";
}

bool sends_index(const FormElement& dropdown) { return to_lower(dropdown.get("index_event")) == "true"; }

// What a drop-down sends with its entry-th item selected (from 1).
std::string entry_value(const FormElement& dropdown, long long entry) {
  if (sends_index(dropdown)) return std::to_string(entry);
  std::vector<std::string> items = dropdown.list("items");
  if (entry < 1 || entry > static_cast<long long>(items.size())) return "";
  return items[static_cast<size_t>(entry - 1)];
}

std::string dropdown_value(const FormElement& el) {
  long long selected = 1;
  if (auto n = el.number("selected")) selected = clamp_to_int(*n);
  return entry_value(el, selected);
}

FormInput failure(std::string why) {
  FormInput in;
  in.error = std::move(why);
  return in;
}

FormInput success(FormFields fields, bool closes) {
  FormInput in;
  in.ok = true;
  in.fields = std::move(fields);
  in.closes = closes;
  return in;
}

bool closes_on_enter(const Form& form, std::string_view field) {
  for (const auto* el : form.all("field_close_on_enter"))
    if (el->get("name") == field) return to_lower(el->get("value")) != "false";
  return true;
}

}  // namespace

FormFields current_values(const Form& form, const FormFields& edited) {
  FormFields out;
  for (const auto& el : form.elements) {
    if (!is_value_type(el.type)) continue;
    std::string name = el.get("name");
    if (name.empty()) continue;
    out[name] = el.type == "dropdown" ? dropdown_value(el) : el.get("default");
  }
  for (const auto& [name, value] : edited)
    if (out.count(name)) out[name] = value;
  return out;
}

FormInput input_for_button(const Form& form, std::string_view name, const FormFields& edited,
                           std::optional<std::string_view> label) {
  if (name.empty()) return failure("a button without a name sends nothing");
  for (const auto& el : form.elements) {
    if (!is_button_type(el.type) || el.get("name") != name) continue;
    if (label && el.get("label") != *label) continue;
    if (el.type == "tab_button") return success({{std::string(name), el.get("caption")}}, false);
    FormFields fields = current_values(form, edited);
    // A real client sends the button's label as its value.
    fields[std::string(name)] = el.get("label");
    bool closes = is_exit_button_type(el.type);
    if (closes) fields["quit"] = "true";
    return success(std::move(fields), closes);
  }
  if (label) return failure("no button named '" + std::string(name) + "' labelled '" + std::string(*label) + "'");
  return failure("no button named '" + std::string(name) + "'");
}

FormInput input_for_close() { return success({{"quit", "true"}}, true); }

FormInput input_for_enter(const Form& form, std::string_view field, const FormFields& edited) {
  const FormElement* el = form.named(field);
  if (!el || (el->type != "field" && el->type != "pwdfield"))
    return failure("no text field named '" + std::string(field) + "'");
  FormFields fields = current_values(form, edited);
  fields["key_enter"] = "true";
  fields["key_enter_field"] = std::string(field);
  bool closes = closes_on_enter(form, field);
  if (closes) fields["quit"] = "true";
  return success(std::move(fields), closes);
}

FormInput input_for_selection(const Form& form, std::string_view name, int row, int column, bool double_click,
                              const FormFields& edited) {
  const FormElement* el = form.named(name);
  if (!el || (el->type != "table" && el->type != "textlist"))
    return failure("no table or text list named '" + std::string(name) + "'");
  if (row < 1) return failure("rows count from 1");
  FormFields fields = current_values(form, edited);
  std::string event = std::string(double_click ? "DCL:" : "CHG:") + std::to_string(row);
  if (el->type == "table") event += ":" + std::to_string(column);
  fields[std::string(name)] = event;
  return success(std::move(fields), false);
}

FormInput input_for_tab(const Form& form, std::string_view name, int tab) {
  const FormElement* el = form.named(name);
  if (!el || el->type != "tabheader") return failure("no tab header named '" + std::string(name) + "'");
  int count = static_cast<int>(el->list("captions").size());
  if (tab < 1 || tab > count) return failure("tab " + std::to_string(tab) + " does not exist");
  return success({{std::string(name), std::to_string(tab)}}, false);
}

FormInput input_for_checkbox(const Form& form, std::string_view name, bool checked, const FormFields& edited) {
  const FormElement* el = form.named(name);
  if (!el || el->type != "checkbox") return failure("no checkbox named '" + std::string(name) + "'");
  FormFields fields = current_values(form, edited);
  fields[std::string(name)] = checked ? "true" : "false";
  return success(std::move(fields), false);
}

FormInput input_for_scrollbar(const Form& form, std::string_view name, int value, const FormFields& edited) {
  const FormElement* el = form.named(name);
  if (!el || el->type != "scrollbar") return failure("no scrollbar named '" + std::string(name) + "'");
  FormFields fields = current_values(form, edited);
  fields[std::string(name)] = "CHG:" + std::to_string(value);
  return success(std::move(fields), false);
}

FormInput input_for_dropdown(const Form& form, std::string_view name, int entry, const FormFields& edited) {
  const FormElement* el = form.named(name);
  if (!el || el->type != "dropdown") return failure("no drop-down named '" + std::string(name) + "'");
  const int count = static_cast<int>(el->list("items").size());
  if (entry < 1 || entry > count)
    return failure("the drop-down has no entry " + std::to_string(entry) + " (entries 1 to " + std::to_string(count) +
                   ")");
  FormFields fields = current_values(form, edited);
  fields[std::string(name)] = entry_value(*el, entry);
  return success(std::move(fields), false);
}

std::optional<int> dropdown_entry_sending(const FormElement& dropdown, std::string_view value) {
  const int count = static_cast<int>(dropdown.list("items").size());
  for (int entry = 1; entry <= count; ++entry)
    if (entry_value(dropdown, entry) == value) return entry;
  return std::nullopt;
}

}  // namespace qv
