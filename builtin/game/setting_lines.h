// Small settings files of mods ("armor.conf" of both games): lines `NAME = value`, blank lines and
// lines starting with "#" or "--" skipped; every other line goes to `apply`, and a line it does
// not take (or one without "=") is answered as a warning "line N skipped: <line>".
// Number and boolean settings are tables of fields of the mod's settings struct.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::builtin {

std::vector<std::string> read_setting_lines(std::string_view text,
                                            const std::function<bool(std::string_view name, std::string_view value)>& apply);
// A finite number, or nothing.
std::optional<double> setting_number(std::string_view value);
// "true" or "false", or nothing.
std::optional<bool> setting_bool(std::string_view value);

template <class S>
struct NumberSetting {
  const char* name;
  double S::* field;
};
template <class S>
struct BoolSetting {
  const char* name;
  bool S::* field;
};

// Sets the field the name belongs to: nothing when no row has the name, else whether the value fitted.
template <class S>
std::optional<bool> apply_setting_field(S& s, std::span<const NumberSetting<S>> numbers,
                                        std::span<const BoolSetting<S>> bools, std::string_view name,
                                        std::string_view value) {
  for (const auto& n : numbers)
    if (name == n.name) {
      auto d = setting_number(value);
      if (d) s.*n.field = *d;
      return d.has_value();
    }
  for (const auto& b : bools)
    if (name == b.name) {
      auto v = setting_bool(value);
      if (v) s.*b.field = *v;
      return v.has_value();
    }
  return std::nullopt;
}

}  // namespace qv::builtin
