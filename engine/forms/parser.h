// The form parser: a form string into its elements, in the order they stand.
//
// An element is NAME[FIELD;FIELD;...]; a field may hold parts joined by ',' (a position X,Y, a
// list of items, key=value options). Splitting respects the form escaping, so "\;" and "\,"
// stay inside their field; the raw fields keep their escapes and the accessors unescape.
// Every element kind the engine and the app draw has a schema naming its fields (so
// el.get("label") works whatever the element); an element of a kind the parser does not know
// is kept with its raw text and known == false, never an error. Malformed text (text outside
// an element, a missing ']', too few fields) is listed in Form::problems and parsing goes on.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct FormVec {
  double x = 0;
  double y = 0;
  bool operator==(const FormVec&) const = default;
};

using FormOptions = std::map<std::string, std::string>;

class FormElement {
 public:
  std::string type;                 // "" for text that is no element
  std::vector<std::string> fields;  // raw fields, escapes kept
  std::string raw;                  // the element as written
  bool known = false;
  // Field names of the matching schema (empty for unknown elements). A name "*" means every
  // field is a key=value option (tableoptions, invboxoptions).
  const std::vector<std::string>* schema = nullptr;

  size_t field_count() const { return fields.size(); }
  std::string_view raw_at(size_t i) const;
  // The field unescaped as one text ("" when absent).
  std::string text_at(size_t i) const;
  // The field split at unescaped ',' and each part unescaped; empty when absent.
  std::vector<std::string> parts_at(size_t i) const;
  // A field "X,Y" (both decimal numbers); nullopt otherwise.
  std::optional<FormVec> vec_at(size_t i) const;
  std::optional<double> number_at(size_t i) const;

  // Index of a schema field, or nullopt when the schema has no such name or the element
  // carries fewer fields.
  std::optional<size_t> index_of(std::string_view name) const;
  bool has(std::string_view name) const { return index_of(name).has_value(); }
  std::string get(std::string_view name) const;
  std::vector<std::string> list(std::string_view name) const;
  std::optional<FormVec> vec(std::string_view name) const;
  std::optional<double> number(std::string_view name) const;
  // A field of key=value pairs joined by ','; a part without '=' maps to "".
  FormOptions options(std::string_view name) const;
  // For elements whose every field is one key=value option.
  FormOptions field_options() const;
};

struct Form {
  std::vector<FormElement> elements;
  std::vector<std::string> problems;

  const FormElement* first(std::string_view type) const;
  std::vector<const FormElement*> all(std::string_view type) const;
  // The element whose "name" field is name (buttons, fields, tables...), first in order.
  const FormElement* named(std::string_view name) const;
};

Form parse_form(std::string_view text);

// Splits at unescaped sep; pieces keep their escapes. "" gives one empty piece.
std::vector<std::string> split_escaped(std::string_view text, char sep);
FormOptions parse_options(const std::vector<std::string>& parts);

// Element kinds that a press sends: plain, image, item-image, app buttons and tab buttons.
bool is_button_type(std::string_view type);
// Buttons whose press also closes the form.
bool is_exit_button_type(std::string_view type);

}  // namespace qv
