// "armor.conf": plain settings lines, read strictly; anything else is warned about and skipped.
#include <cmath>

#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"

namespace ashenvael::plate_armor {

namespace {

std::optional<double> number(std::string_view v) {
  std::string text(v);
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> boolean(std::string_view v) {
  if (v == "true") return true;
  if (v == "false") return false;
  return std::nullopt;
}

std::optional<qv::Value> table(std::string_view v) {
  if (v.empty() || v.front() != '{') return std::nullopt;
  qv::DeserializeResult r = qv::deserialize("return " + std::string(v));
  if (!r.ok() || !r.value->is_table()) return std::nullopt;
  return r.value;
}

// {wood = "group:wood", ...}: every entry a word key and an item string.
std::optional<std::vector<std::pair<std::string, std::string>>> materials(std::string_view v) {
  auto t = table(v);
  if (!t || !t->array_part().empty()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, item] : t->hash_part()) {
    if (!key.is_string() || !item.is_string() || key.as_string().empty()) return std::nullopt;
    out.emplace_back(key.as_string(), item.as_string());
  }
  return out;
}

// {{"node", protection, damage}, ...}
std::optional<std::vector<FireNode>> fire_nodes(std::string_view v) {
  auto t = table(v);
  if (!t || !t->hash_part().empty()) return std::nullopt;
  std::vector<FireNode> out;
  for (const qv::Value& row : t->array_part()) {
    if (!row.is_table() || row.length() != 3 || row.size() != 3) return std::nullopt;
    const qv::Value &node = row.get(1), &prot = row.get(2), &dmg = row.get(3);
    if (!node.is_string() || !prot.is_number() || !dmg.is_number()) return std::nullopt;
    out.push_back({node.as_string(), prot.as_number(), dmg.as_number()});
  }
  return out;
}

// Applies one NAME = VALUE; false when the name is unknown or the value does not fit it.
bool apply(ArmorSettings& s, std::string_view name, std::string_view value) {
  struct NumberSetting {
    const char* name;
    double ArmorSettings::* field;
  };
  static const NumberSetting kNumbers[] = {
      {"ARMOR_INIT_DELAY", &ArmorSettings::init_delay},
      {"ARMOR_BONES_DELAY", &ArmorSettings::bones_delay},
      {"ARMOR_UPDATE_TIME", &ArmorSettings::update_time},
      {"ARMOR_LEVEL_MULTIPLIER", &ArmorSettings::level_multiplier},
      {"ARMOR_HEAL_MULTIPLIER", &ArmorSettings::heal_multiplier},
      {"ARMOR_RADIATION_MULTIPLIER", &ArmorSettings::radiation_multiplier},
  };
  struct BoolSetting {
    const char* name;
    bool ArmorSettings::* field;
  };
  static const BoolSetting kBools[] = {{"ARMOR_DROP", &ArmorSettings::drop},
                                       {"ARMOR_DESTROY", &ArmorSettings::destroy},
                                       {"ARMOR_FIRE_PROTECT", &ArmorSettings::fire_protect}};
  for (const auto& n : kNumbers)
    if (name == n.name) {
      auto d = number(value);
      if (d) s.*n.field = *d;
      return d.has_value();
    }
  for (const auto& b : kBools)
    if (name == b.name) {
      auto v = boolean(value);
      if (v) s.*b.field = *v;
      return v.has_value();
    }
  if (name == "ARMOR_INIT_TIMES") {
    auto d = number(value);
    if (!d || *d < 0 || *d > 1000 || *d != std::floor(*d)) return false;
    s.init_times = static_cast<int>(*d);
    return true;
  }
  if (name == "ARMOR_MATERIALS") {
    auto m = materials(value);
    if (m) s.materials = std::move(*m);
    return m.has_value();
  }
  if (name == "ARMOR_FIRE_NODES") {
    auto f = fire_nodes(value);
    if (f) s.fire_nodes = std::move(*f);
    return f.has_value();
  }
  return false;
}

}  // namespace

std::vector<std::string> read_armor_conf(std::string_view text, ArmorSettings& settings) {
  std::vector<std::string> warnings;
  int line_no = 0;
  for (std::string_view raw : qv::split(text, '\n', false)) {
    ++line_no;
    std::string_view line = qv::trim(raw);
    if (line.empty() || line.front() == '#' || qv::starts_with(line, "--")) continue;
    const size_t eq = line.find('=');
    const std::string_view name = eq == std::string_view::npos ? line : qv::trim(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : qv::trim(line.substr(eq + 1));
    if (eq == std::string_view::npos || !apply(settings, name, value))
      warnings.push_back("line " + std::to_string(line_no) + " skipped: " + std::string(line));
  }
  return warnings;
}

}  // namespace ashenvael::plate_armor
