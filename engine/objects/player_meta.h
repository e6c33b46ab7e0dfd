// PlayerMeta: a player's attributes, string fields read as text, whole or real numbers;
// persisted with the player's data.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class PlayerMeta {
 public:
  // "" when absent; setting "" removes the field.
  const std::string& get_string(std::string_view key) const;
  void set_string(std::string_view key, std::string value);
  // 0 when absent or not a whole number.
  long long get_int(std::string_view key) const;
  void set_int(std::string_view key, long long value) { set_string(key, std::to_string(value)); }
  double get_float(std::string_view key) const;
  void set_float(std::string_view key, double value);
  bool contains(std::string_view key) const { return fields_.find(key) != fields_.end(); }
  const std::map<std::string, std::string, std::less<>>& fields() const { return fields_; }
  void set_fields(std::map<std::string, std::string, std::less<>> f) { fields_ = std::move(f); }
  bool operator==(const PlayerMeta&) const = default;

 private:
  std::map<std::string, std::string, std::less<>> fields_;
};

}  // namespace qv
