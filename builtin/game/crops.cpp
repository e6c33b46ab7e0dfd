// The shared crop pieces: stage names, seed placing and the growth probes.
#include "builtin/game/crops.h"

#include <cmath>

#include "builtin/game/item.h"

namespace qv::builtin::crops {

// The split is at the last underscore, so "a_b_12" gives ("a_b", 12), while "a_b" keeps its whole
// name with stage 0 because "b" is not a number.
std::optional<PlantStage> plant_name_stage(std::string_view name) {
  if (name.empty() || name == "ignore") return std::nullopt;
  const size_t us = name.rfind('_');
  // The suffix must be digits only, with at least one, after an underscore that is not the first character.
  if (us != std::string_view::npos && us > 0 && us + 1 < name.size()) {
    const std::string_view digits = name.substr(us + 1);
    // Nine digits at most keep std::stoi within int: 999999999 fits, while a ten-digit suffix
    // could overflow and throw. A longer suffix counts as part of the name, with stage 0.
    bool all_digits = digits.size() <= 9;
    for (char c : digits) all_digits = all_digits && c >= '0' && c <= '9';
    if (all_digits) return PlantStage{std::string(name.substr(0, us)), std::stoi(std::string(digits))};
  }
  return PlantStage{std::string(name), 0};
}

std::string stage_name(std::string_view plant, int stage) {
  std::string out(plant);
  out += '_';
  out += std::to_string(stage);
  return out;
}

std::optional<ItemStack> place_seed(Server& server, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                    const std::string& stage_node, const SeedRules& rules) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  // This holds for the top face alone. Pointing at a side or the underside gives another offset
  // and plants nothing.
  if (pointed.above != pointed.under + Vec3s{0, 1, 0}) return std::nullopt;
  const Registry& reg = server.registry();
  const NodeInfo under = server.node_info(pointed.under);
  const NodeInfo above = server.node_info(pointed.above);
  const NodeDef* under_def = reg.node_def(under.name);
  const NodeDef* above_def = reg.node_def(above.name);
  if (!under_def || !above_def || !above_def->buildable_to) return std::nullopt;
  if (group_rating(under_def->groups, rules.ground_group) < rules.min_ground_level) return std::nullopt;
  if (rules.refuse_over_plant && group_rating(above_def->groups, "plant") > 0) return std::nullopt;
  const std::string who = player_name_of(server, placer);
  if (server.is_protected(pointed.above, who)) {
    if (rules.record_violation) server.record_protection_violation(pointed.above, who);
    return std::nullopt;
  }
  // The seed is taken after the write has succeeded, so a refused write costs the player nothing.
  if (!server.set_node(pointed.above, {stage_node, 0, rules.param2})) return std::nullopt;
  // The stack is this function's own copy, so the caller has to store the answered stack for the
  // loss of the seed to count.
  if (!is_creative_enabled(server, who)) stack.take_item(1);
  return stack;
}

std::optional<bool> wet_soil_below(Server& server, Vec3s pos, ContentId wet_soil) {
  auto n = server.map().get_node_or_none(pos - Vec3s{0, 1, 0});
  // An unloaded cell is kept apart from dry soil, so a caller can wait instead of treating the
  // plant as dry.
  if (!n) return std::nullopt;
  return n->content == wet_soil;
}

std::optional<int> light_at(Server& server, Vec3s pos, float time_of_day) {
  return server.map().get_node_light(pos, time_of_day);
}

std::optional<int> light_now(Server& server, Vec3s pos) { return light_at(server, pos, server.time_of_day()); }

int light_growth_chance(int light) {
  const double d = light - 13.0;
  // Light 12 gives 2 × 1 + 1 = 3, light 10 gives 19 and light 8 gives 51, so growth gets rarer
  // quickly as light falls. The square would make light 14 as slow as 12, which is why
  // light_allows_growth settles 13 and above before asking here.
  return static_cast<int>(std::ceil(2.0 * d * d + 1.0));
}

bool light_allows_growth(Server& server, int light) {
  if (light <= 7) return false;
  // At 13 or more the test stops before the draw and the generator does not advance. At light 12
  // the draw is from 1 to 3, a one in three chance.
  return light >= 13 || server.pcg().range(1, light_growth_chance(light)) == 1;
}

std::optional<ItemStack> hoe_on_use(Server& server, ItemStack stack, ObjectHandle user, const PointedThing& pointed,
                                    int uses, const std::string& tilled) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const Registry& reg = server.registry();
  const NodeInfo under = server.node_info(pointed.under);
  // The cell looked at is straight above the pointed node, whichever face was pointed at.
  const NodeInfo above = server.node_info(pointed.under + Vec3s{0, 1, 0});
  if (!reg.node_def(under.name) || !reg.node_def(above.name) || above.name != "air") return std::nullopt;
  if (reg.get_item_group(under.name, "soil") != 1) return std::nullopt;
  const std::string who = player_name_of(server, user);
  if (server.is_protected(pointed.under, who)) {
    server.record_protection_violation(pointed.under, who);
    return std::nullopt;
  }
  server.set_node(pointed.under, {tilled, 0, 0});
  server.objects().sound_play({"default_dig_crumbly", 0.5f}, {.pos = Vec3f(pointed.under), .gain = 0.5f});
  // The guard also keeps the divisor above zero, since uses = 1 would divide by 0. A hoe of 200
  // uses wears by 65535 / 199, about 329, each time.
  if (uses > 1) server.wear_tool(user, stack, kMaxWear / (uses - 1));
  return stack;
}

}  // namespace qv::builtin::crops
