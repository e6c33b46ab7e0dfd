#include "engine/forms/parser.h"

#include <cctype>

#include "engine/core/text.h"
#include "engine/forms/escape.h"

namespace qv {
namespace {

using Schema = std::vector<std::string>;

// A schema lists field names; a trailing '?' marks a field that may be left out.
struct SchemaEntry {
  const char* type;
  Schema fields;
};

const std::vector<SchemaEntry>& schema_table() {
  static const std::vector<SchemaEntry> kTable = {
      {"formspec_version", {"version"}},
      {"size", {"size", "fixed_size?"}},
      {"position", {"pos"}},
      {"anchor", {"pos"}},
      {"padding", {"pos"}},
      {"no_prepend", {}},
      {"real_coordinates", {"value"}},
      {"container", {"pos"}},
      {"container_end", {}},
      {"bgcolor", {"color", "fullscreen?", "fullscreen_color?"}},
      {"background", {"pos", "size", "texture", "auto_clip?"}},
      {"background9", {"pos", "size", "texture", "auto_clip?", "middle?"}},
      {"listcolors", {"slot_bg_normal", "slot_bg_hover", "slot_border?", "tooltip_bgcolor?", "tooltip_fontcolor?"}},
      {"list", {"location", "list", "pos", "size", "start?"}},
      {"listring", {"location?", "list?"}},
      {"image", {"pos", "size", "texture"}},
      {"item_image", {"pos", "size", "item"}},
      {"animated_image", {"pos", "size", "name", "texture", "frame_count", "frame_duration", "frame_start?"}},
      {"label", {"pos", "label"}},
      {"vertlabel", {"pos", "label"}},
      {"textarea", {"pos", "size", "name", "label", "default?"}},
      {"pwdfield", {"pos", "size", "name", "label?"}},
      {"field_close_on_enter", {"name", "value"}},
      {"button", {"pos", "size", "name", "label"}},
      {"button_exit", {"pos", "size", "name", "label"}},
      {"image_button", {"pos", "size", "texture", "name", "label", "noclip?", "drawborder?", "pressed_texture?"}},
      {"image_button_exit",
       {"pos", "size", "texture", "name", "label", "noclip?", "drawborder?", "pressed_texture?"}},
      {"item_image_button", {"pos", "size", "item", "name", "label"}},
      {"checkbox", {"pos", "name", "label", "selected?"}},
      {"dropdown", {"pos", "size", "name", "items", "selected", "index_event?"}},
      {"textlist", {"pos", "size", "name", "items", "selected?", "transparent?"}},
      {"table", {"pos", "size", "name", "cells", "selected?"}},
      {"tableoptions", {"*"}},
      {"tablecolumns", {"*columns"}},
      {"box", {"pos", "size", "color"}},
      {"scrollbar", {"pos", "size", "orientation", "name", "value"}},
      {"scrollbaroptions", {"*"}},
      // The app's own elements.
      {"ma_button", {"pos", "size", "images", "name", "label", "options?"}},
      {"ma_button_exit", {"pos", "size", "images", "name", "label", "options?"}},
      {"dialog", {"pos", "size", "background?", "title?"}},
      {"text", {"pos", "size", "name", "text", "options?"}},
      {"status_bar", {"title?"}},
      {"invboxoptions", {"*"}},
      {"tab_dialog", {"pos", "size", "tab_strip", "title", "selected?"}},
      {"tab_button", {"name", "caption"}},
  };
  return kTable;
}

// Elements written in more than one shape; the shape is told apart by whether a field holds
// a pair, since names and texts hold no unescaped ','.
const Schema kFieldShort = {"name", "label", "default?"};
const Schema kFieldLong = {"pos", "size", "name", "label", "default?"};
const Schema kTooltipNamed = {"name", "text", "bgcolor?", "fontcolor?"};
const Schema kTooltipArea = {"pos", "size", "text", "bgcolor?", "fontcolor?"};
const Schema kTabheaderShort = {"pos", "name", "captions", "current", "transparent?", "draw_border?"};
const Schema kTabheaderSized = {"pos", "size", "name", "captions", "current", "transparent?", "draw_border?"};

bool is_pair(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() && split_escaped(fields[i], ',').size() == 2;
}

const Schema* find_schema(std::string_view type, const std::vector<std::string>& fields) {
  if (type == "field") return is_pair(fields, 0) ? &kFieldLong : &kFieldShort;
  if (type == "tooltip") return is_pair(fields, 0) ? &kTooltipArea : &kTooltipNamed;
  if (type == "tabheader") return is_pair(fields, 1) ? &kTabheaderSized : &kTabheaderShort;
  for (const auto& entry : schema_table())
    if (type == entry.type) return &entry.fields;
  return nullptr;
}

size_t required_fields(const Schema& schema) {
  size_t n = 0;
  for (const auto& name : schema)
    if (!name.empty() && name[0] != '*' && name.back() != '?') ++n;
  return n;
}

std::string_view field_name(const std::string& schema_name) {
  std::string_view n = schema_name;
  if (!n.empty() && n.back() == '?') n.remove_suffix(1);
  return n;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Position of the unescaped ']' that closes an element opened before from, or npos.
size_t find_close(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == ']') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Stray text runs up to the next element name (letters before a '['); text with no name before
// its '[' runs to the ']' that closes it.
size_t stray_end(std::string_view text, size_t from) {
  size_t open = text.find('[', from);
  if (open == std::string_view::npos) return text.size();
  size_t name_start = open;
  while (name_start > from && is_name_char(text[name_start - 1])) --name_start;
  if (name_start > from) return name_start;
  size_t close = find_close(text, open + 1);
  return close == std::string_view::npos ? text.size() : close + 1;
}

FormElement make_element(std::string_view type, std::string_view content, std::string_view raw, Form& form) {
  FormElement el;
  el.type = std::string(type);
  el.raw = std::string(raw);
  if (!content.empty()) el.fields = split_escaped(content, ';');
  el.schema = find_schema(type, el.fields);
  el.known = el.schema != nullptr;
  if (el.known && el.fields.size() < required_fields(*el.schema)) {
    form.problems.push_back("element '" + el.type + "' has " + std::to_string(el.fields.size()) +
                            " fields, needs " + std::to_string(required_fields(*el.schema)));
  }
  return el;
}

}  // namespace

std::vector<std::string> split_escaped(std::string_view text, char sep) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      out.back() += c;
      out.back() += text[++i];
    } else if (c == sep) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

FormOptions parse_options(const std::vector<std::string>& parts) {
  FormOptions out;
  for (const auto& part : parts) {
    if (trim(part).empty()) continue;
    size_t eq = part.find('=');
    std::string key(trim(std::string_view(part).substr(0, eq)));
    out[key] = eq == std::string::npos ? "" : std::string(trim(std::string_view(part).substr(eq + 1)));
  }
  return out;
}

bool is_button_type(std::string_view type) {
  return type == "button" || type == "button_exit" || type == "image_button" || type == "image_button_exit" ||
         type == "item_image_button" || type == "ma_button" || type == "ma_button_exit" || type == "tab_button";
}

bool is_exit_button_type(std::string_view type) {
  return type == "button_exit" || type == "image_button_exit" || type == "ma_button_exit";
}

std::string_view FormElement::raw_at(size_t i) const {
  return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
}

std::string FormElement::text_at(size_t i) const { return unescape_form_text(raw_at(i)); }

std::vector<std::string> FormElement::parts_at(size_t i) const {
  if (i >= fields.size()) return {};
  std::vector<std::string> parts = split_escaped(fields[i], ',');
  for (auto& p : parts) p = unescape_form_text(p);
  return parts;
}

std::optional<FormVec> FormElement::vec_at(size_t i) const {
  std::vector<std::string> parts = parts_at(i);
  if (parts.size() != 2) return std::nullopt;
  auto x = parse_number(trim(parts[0]));
  auto y = parse_number(trim(parts[1]));
  if (!x || !y) return std::nullopt;
  return FormVec{*x, *y};
}

std::optional<double> FormElement::number_at(size_t i) const {
  if (i >= fields.size()) return std::nullopt;
  return parse_number(trim(text_at(i)));
}

std::optional<size_t> FormElement::index_of(std::string_view name) const {
  if (!schema) return std::nullopt;
  for (size_t i = 0; i < schema->size(); ++i) {
    if (field_name((*schema)[i]) == name) {
      if (i < fields.size()) return i;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string FormElement::get(std::string_view name) const {
  auto i = index_of(name);
  return i ? text_at(*i) : std::string();
}

std::vector<std::string> FormElement::list(std::string_view name) const {
  auto i = index_of(name);
  return i ? parts_at(*i) : std::vector<std::string>();
}

std::optional<FormVec> FormElement::vec(std::string_view name) const {
  auto i = index_of(name);
  return i ? vec_at(*i) : std::nullopt;
}

std::optional<double> FormElement::number(std::string_view name) const {
  auto i = index_of(name);
  return i ? number_at(*i) : std::nullopt;
}

FormOptions FormElement::options(std::string_view name) const { return parse_options(list(name)); }

FormOptions FormElement::field_options() const {
  std::vector<std::string> parts;
  for (size_t i = 0; i < fields.size(); ++i) parts.push_back(text_at(i));
  return parse_options(parts);
}

const FormElement* Form::first(std::string_view type) const {
  for (const auto& el : elements)
    if (el.type == type) return &el;
  return nullptr;
}

std::vector<const FormElement*> Form::all(std::string_view type) const {
  std::vector<const FormElement*> out;
  for (const auto& el : elements)
    if (el.type == type) out.push_back(&el);
  return out;
}

const FormElement* Form::named(std::string_view name) const {
  for (const auto& el : elements)
    if (el.has("name") && el.get("name") == name) return &el;
  return nullptr;
}

Form parse_form(std::string_view text) {
  Form form;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t name_end = i;
    while (name_end < text.size() && is_name_char(text[name_end])) ++name_end;
    if (name_end == text.size() || text[name_end] != '[' || name_end == i) {
      size_t end = stray_end(text, i);
      form.problems.push_back("text outside an element at offset " + std::to_string(i));
      FormElement el;
      el.raw = std::string(text.substr(i, end - i));
      form.elements.push_back(std::move(el));
      i = end;
      continue;
    }
    size_t close = find_close(text, name_end + 1);
    std::string_view type = text.substr(i, name_end - i);
    if (close == std::string_view::npos) {
      form.problems.push_back("element '" + std::string(type) + "' has no closing ']'");
      FormElement el;
      el.type = std::string(type);
      el.raw = std::string(text.substr(i));
      form.elements.push_back(std::move(el));
      break;
    }
    std::string_view content = text.substr(name_end + 1, close - name_end - 1);
    form.elements.push_back(make_element(type, content, text.substr(i, close + 1 - i), form));
    i = close + 1;
  }
  return form;
}

}  // namespace qv
