#include "engine/forms/escape.h"

namespace qv {

std::string escape_form_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '[' || c == ']' || c == ';' || c == ',') out += '\\';
    out += c;
  }
  return out;
}

std::string unescape_form_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::string substitute_fields(std::string_view form, const FieldLookup& lookup) {
  std::string out;
  out.reserve(form.size());
  size_t i = 0;
  while (i < form.size()) {
    size_t open = form.find("${", i);
    if (open == std::string_view::npos) break;
    size_t close = form.find('}', open + 2);
    if (close == std::string_view::npos) break;
    out.append(form.substr(i, open - i));
    std::string_view key = form.substr(open + 2, close - open - 2);
    if (auto value = lookup ? lookup(key) : std::nullopt) out += escape_form_text(*value);
    i = close + 1;
  }
  out.append(form.substr(i));
  return out;
}

}  // namespace qv
