// "armor.conf": plain settings lines, read strictly; anything else is warned about and skipped.
#include <cmath>

#include "builtin/game/setting_lines.h"
#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"

namespace ashenvael::plate_armor {

namespace {

using qv::builtin::setting_number;

// Turns the text of one settings file into changes to an ArmorSettings. read_armor_conf leaves the
// splitting into lines to the shared reader and passes apply as the callback for a name and its
// value. apply tries the plain numbers and switches first, then the settings with rules of their
// own. The table parsers build a fresh value or answer nothing, so a table setting is replaced as
// a whole or stays as it was.
std::optional<qv::Value> table(std::string_view v) {
  // The empty test must come first, since front() needs a character. Requiring the brace turns
  // away text such as a function call before it reaches the deserializer.
  if (v.empty() || v.front() != '{') return std::nullopt;
  qv::DeserializeResult r = qv::deserialize("return " + std::string(v));
  if (!r.ok() || !r.value->is_table()) return std::nullopt;
  return r.value;
}

// {wood = "group:wood", ...}: every entry a word key and an item string.
std::optional<std::vector<std::pair<std::string, std::string>>> materials(std::string_view v) {
  auto t = table(v);
  // Entries without a key, as in {1, 2}, refuse the whole literal. An empty {} passes and leaves
  // no materials, so register_pieces then registers nothing.
  if (!t || !t->array_part().empty()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, item] : t->hash_part()) {
    // One bad entry discards the entries already gathered. A word without a row in the piece table
    // is accepted here and has no effect later.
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
    // Both counts must be 3 so that the reads at 1 to 3 below find a full row;
    // {"default:lava_source", 5} is refused.
    if (!row.is_table() || row.length() != 3 || row.size() != 3) return std::nullopt;
    const qv::Value &node = row.get(1), &prot = row.get(2), &dmg = row.get(3);
    if (!node.is_string() || !prot.is_number() || !dmg.is_number()) return std::nullopt;
    out.push_back({node.as_string(), prot.as_number(), dmg.as_number()});
  }
  return out;
}

// Applies one NAME = VALUE; false when the name is unknown or the value does not fit it.
bool apply(ArmorSettings& s, std::string_view name, std::string_view value) {
  static const qv::builtin::NumberSetting<ArmorSettings> kNumbers[] = {
      {"ARMOR_INIT_DELAY", &ArmorSettings::init_delay},
      {"ARMOR_BONES_DELAY", &ArmorSettings::bones_delay},
      {"ARMOR_UPDATE_TIME", &ArmorSettings::update_time},
      {"ARMOR_LEVEL_MULTIPLIER", &ArmorSettings::level_multiplier},
      {"ARMOR_HEAL_MULTIPLIER", &ArmorSettings::heal_multiplier},
      {"ARMOR_RADIATION_MULTIPLIER", &ArmorSettings::radiation_multiplier},
  };
  static const qv::builtin::BoolSetting<ArmorSettings> kBools[] = {{"ARMOR_DROP", &ArmorSettings::drop},
                                                                   {"ARMOR_DESTROY", &ArmorSettings::destroy},
                                                                   {"ARMOR_FIRE_PROTECT", &ArmorSettings::fire_protect}};
  // An empty answer means that the name is in neither table and the search goes on. An answer
  // holding false means a known name with an unfit value, which ends here.
  if (auto done = qv::builtin::apply_setting_field<ArmorSettings>(s, kNumbers, kBools, name, value)) return *done;
  if (name == "ARMOR_INIT_TIMES") {
    auto d = setting_number(value);
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined. 3 passes, 1.5 fails the floor test.
    if (!d || *d < 0 || *d > 1000 || *d != std::floor(*d)) return false;
    s.init_times = static_cast<int>(*d);
    return true;
  }
  if (name == "ARMOR_MATERIALS") {
    auto m = materials(value);
    // Moving the vector out leaves the optional engaged, so has_value() below still tells whether
    // the text was read.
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

// Accepted lines are written straight into `settings`, so they stand even if a later line is
// refused, and settings not named keep their former value.
std::vector<std::string> read_armor_conf(std::string_view text, ArmorSettings& settings) {
  return qv::builtin::read_setting_lines(
      text, [&](std::string_view name, std::string_view value) { return apply(settings, name, value); });
}

}  // namespace ashenvael::plate_armor
