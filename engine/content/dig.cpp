/*
 * Turns groups, tool capabilities and punch timing into dig times, damage, wear and drops, without
 * keeping state between calls. Digging and punching share one wear calculation. Digging first
 * scales the uses by level difference, while punching passes its uses straight in. Drops filter
 * table entries by tool, then by chance, and colour what is left from param2.
 */
#include "engine/content/dig.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

uint16_t wear_for_real_uses(long long real_uses) {
  if (real_uses <= 0) return 0;
  real_uses = std::min<long long>(real_uses, kMaxWear);
  return static_cast<uint16_t>(std::max<long long>(1, kMaxWear / real_uses));
}

long long scaled_uses(int uses, int leveldiff) {
  long long real = uses;
  // Stopping at kMaxWear keeps a large level difference from overflowing. With uses 20 and
  // leveldiff 2, real goes 20, 60, 180, which gives a wear of 65535 / 180 = 364.
  for (int i = 0; i < leveldiff && real < kMaxWear; ++i) real *= 3;
  return real;
}

bool tool_matches(const std::vector<std::string>& tools, std::string_view tool_name) {
  if (tools.empty()) return true;
  for (const std::string& t : tools) {
    if (!t.empty() && t[0] == '~') {
      // A bare "~" searches for empty text, which is found in every tool name.
      if (tool_name.find(std::string_view(t).substr(1)) != std::string_view::npos) return true;
    } else if (t == tool_name) {
      return true;
    }
  }
  return false;
}

}  // namespace

uint16_t wear_per_use(int uses) { return wear_for_real_uses(uses); }

GroupCap group_cap(const float (&times)[3], int uses, int maxlevel) {
  GroupCap c;
  for (int rating = 1; rating <= 3; ++rating)
    if (times[rating - 1] > 0) c.times[rating] = times[rating - 1];
  c.uses = uses;
  c.maxlevel = maxlevel;
  return c;
}

DigParams get_dig_params(const Groups& node_groups, const ToolCapabilities& caps, int /*tool_wear*/) {
  DigParams best;
  switch (group_rating(node_groups, "dig_immediate")) {
    case 2: best = {true, 0.5f, 0}; break;
    case 3: best = {true, 0.0f, 0}; break;
    default: break;
  }
  const int level = group_rating(node_groups, "level");
  for (const auto& [group, cap] : caps.groupcaps) {
    int rating = group_rating(node_groups, group);
    if (rating == 0 || level > cap.maxlevel) continue;
    auto t = cap.times.find(rating);
    if (t == cap.times.end()) continue;
    int leveldiff = cap.maxlevel - level;
    float time = t->second / static_cast<float>(std::max(1, leveldiff));
    // A tie keeps the earlier result, so a wear-free dig_immediate time of 0.5 s stays when a
    // group also gives 0.5 s.
    if (best.diggable && time >= best.time) continue;
    best.diggable = true;
    best.time = time;
    best.wear = cap.uses > 0 ? wear_for_real_uses(scaled_uses(cap.uses, leveldiff)) : 0;
  }
  return best;
}

HitParams get_hit_params(const Groups& armour_groups, const ToolCapabilities& caps, float time_from_last_punch) {
  HitParams out;
  if (group_rating(armour_groups, "immortal") != 0) return out;
  float fpi = caps.full_punch_interval;
  double mult = fpi <= 0 ? 1.0 : std::clamp(static_cast<double>(time_from_last_punch) / fpi, 0.0, 1.0);
  double damage = 0;
  for (const auto& [group, value] : caps.damage_groups) {
    damage += value * mult * group_value(armour_groups, group) / 100.0;
  }
  // Rounding waits until all groups are summed: two groups giving 0.3 each deal 1, where rounding
  // each would deal 0.
  out.hp = static_cast<int>(std::lround(damage));
  bool full_punch = fpi <= 0 || time_from_last_punch >= fpi;
  if (full_punch && caps.punch_attack_uses > 0) out.wear = wear_for_real_uses(caps.punch_attack_uses);
  return out;
}

std::optional<int> palette_index(std::string_view paramtype2, uint8_t param2) {
  if (paramtype2 == "color") return param2;
  // The colour bits stay in place and are not shifted down: param2 0x65 gives 0x60, that is 96,
  // not 3.
  if (paramtype2 == "colorfacedir" || paramtype2 == "colordegrotate") return param2 & 0xE0;
  if (paramtype2 == "colorwallmounted") return param2 & 0xF8;
  if (paramtype2 == "color4dir") return param2 & 0xFC;
  return std::nullopt;
}

std::vector<DroppedItem> get_node_drops(const NodeDef& node, std::string_view tool_name, const RandomFn& rng,
                                        uint8_t param2) {
  const Drop& drop = node.drop;
  if (!drop.is_table()) {
    if (!drop.item) return {{node.name, std::nullopt}};
    if (drop.item->empty()) return {};
    return {{*drop.item, std::nullopt}};
  }
  std::vector<DroppedItem> out;
  int got = 0;
  for (const DropItem& entry : drop.items) {
    if (drop.max_items >= 0 && got >= drop.max_items) break;
    if (!tool_matches(entry.tools, tool_name)) continue;
    // A rarity of 1 or less draws no random number, so adding such an entry does not shift the
    // rolls of later ones.
    if (entry.rarity > 1 && rng(1, entry.rarity) != 1) continue;
    std::optional<int> colour = entry.inherit_color ? palette_index(node.paramtype2, param2) : std::nullopt;
    for (const std::string& item : entry.items) out.push_back({item, colour});
    // Entries are counted, not items: one entry with three items uses up one of max_items. A
    // negative max_items sets no limit.
    ++got;
  }
  return out;
}

}  // namespace qv
