/*
 * Writes form elements as text of the shape type[field;field], with ";" between fields and ","
 * inside them. The functions keep no state, and callers join the results with "+" in the order the
 * elements should have. Shown texts are escaped here, so callers pass them plain; escaping them
 * beforehand would do it twice.
 */
#include "builtin/common/app_forms.h"

#include <vector>

#include "engine/core/text.h"
#include "engine/forms/escape.h"

namespace qv::builtin {

namespace {

std::string num(double d) { return format_number(d); }

std::string pair(double a, double b) { return num(a) + "," + num(b); }

// A rectangle {0.8, 4.3, 3.8, 1} becomes "0.8,4.3;3.8,1".
std::string rect_fields(const FormRect& r) { return pair(r.x, r.y) + ";" + pair(r.w, r.h); }

// Shared by ma_button and ma_button_exit, which differ only in the type word.
std::string button(std::string_view type, const FormRect& r, std::string_view images, std::string_view name,
                   std::string_view label, std::string_view label_color) {
  std::string out = std::string(type) + "[" + rect_fields(r) + ";" + std::string(images) + ";" + std::string(name) +
                    ";" + escape_form_text(label);
  // Without a colour the whole field is dropped, separator included.
  if (!label_color.empty()) out += ";color=" + std::string(label_color);
  return out + "]";
}

}  // namespace

std::string form_size(double w, double h) { return "size[" + pair(w, h) + "]"; }

std::string ma_button(const FormRect& r, std::string_view images, std::string_view name, std::string_view label,
                      std::string_view label_color) {
  return button("ma_button", r, images, name, label, label_color);
}

std::string ma_button_exit(const FormRect& r, std::string_view images, std::string_view name, std::string_view label,
                           std::string_view label_color) {
  return button("ma_button_exit", r, images, name, label, label_color);
}

std::string button_images(std::string_view normal, std::string_view pressed) {
  return std::string(normal) + "," + std::string(pressed);
}

std::string dialog(const FormRect& r, std::string_view background, std::string_view title) {
  return "dialog[" + rect_fields(r) + ";" + std::string(background) + ";" + escape_form_text(title) + "]";
}

// The empty braces give a rectangle of zeros, written "0,0;0,0".
std::string dialog_full(std::string_view title) { return dialog({}, "", title); }

// Writes just the members that are set, in a fixed order: align "left" with font size 20 gives
// "align=left,font-size=20", and nothing set gives "". A font size of 0 or below counts as not
// set.
std::string text_options(const TextOptions& o) {
  std::vector<std::string> parts;
  if (!o.align.empty()) parts.push_back("align=" + o.align);
  if (!o.valign.empty()) parts.push_back("valign=" + o.valign);
  if (o.font_size > 0) parts.push_back("font-size=" + std::to_string(o.font_size));
  if (!o.color.empty()) parts.push_back("color=" + o.color);
  return join(parts, ",");
}

std::string text_box(const FormRect& r, std::string_view text, const TextOptions& options) {
  std::string out = "text[" + rect_fields(r) + ";;" + escape_form_text(text);
  const std::string opts = text_options(options);
  // Keeps a text box without options from ending in a stray ";".
  if (!opts.empty()) out += ";" + opts;
  return out + "]";
}

std::string status_bar(std::string_view title) { return "status_bar[" + escape_form_text(title) + "]"; }

std::string invboxoptions(std::string_view itembg) { return "invboxoptions[itembg=" + std::string(itembg) + "]"; }

// A negative index is written as 0, the first tab; one past the last tab is written as given.
std::string tab_dialog(const FormRect& r, double tab_strip, std::string_view title, int selected) {
  return "tab_dialog[" + rect_fields(r) + ";" + num(tab_strip) + ";" + escape_form_text(title) + ";" +
         std::to_string(selected < 0 ? 0 : selected) + "]";
}

std::string tab_button(std::string_view name, std::string_view caption) {
  return "tab_button[" + std::string(name) + ";" + escape_form_text(caption) + "]";
}

std::string tableoptions_background(std::string_view image) {
  return "tableoptions[background=" + std::string(image) + "]";
}

}  // namespace qv::builtin
