// Escaping of text placed inside a form string, and "${key}" substitution for node forms.
//
// Inside a form string the characters '\', '[', ']', ';' and ',' are structure; text that comes
// from outside the form (a sign's text, a book's title, a map description) is escaped so that
// it stays one field: '\' -> "\\", '[' -> "\[", ']' -> "\]", ';' -> "\;", ',' -> "\,".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::string escape_form_text(std::string_view text);
// Reverses escape_form_text: a backslash takes the next character literally; a trailing lone
// backslash is kept.
std::string unescape_form_text(std::string_view text);

// Answers the value for a key, or nullopt when there is none.
using FieldLookup = std::function<std::optional<std::string>(std::string_view key)>;

// Replaces every "${key}" with the escaped value of key (empty when the lookup has none).
// A "${" without a closing "}" is left as it is. Values are not scanned again, so a value
// holding "${x}" cannot pull in another key.
std::string substitute_fields(std::string_view form, const FieldLookup& lookup);

}  // namespace qv
