// Armour stats and wear: the recomputation from the slots, the armour step and "armor.conf".
#include <cmath>

#include "engine/core/fs.h"
#include "builtin/game/setting_lines.h"
#include "engine/core/text.h"
#include "games/Fernholt/mods/braxarmor/braxarmor.h"

namespace fernholt::braxarmor {

namespace {

// Turns the worn pieces into stats and wears them down as their owner loses health.
// set_player_armor rebuilds a player's stats, armour groups, physics factors and skin layer from
// the "armor" list, while armor_step calls update_armor for each connected player at the set
// interval. Both go through get_valid_player first and share the BraxarmorState records, keyed by
// player name. The health remembered in player_hp links one armour step to the next: a drop below
// it is what causes wear and gives the heal chance its draw. Settings are read from "armor.conf"
// by load_armor_settings.
BraxarmorState& st(qv::Server& server) { return server.state<BraxarmorState>(); }

// An unknown item has no definition; it counts as 0 here and as lacking the group below, so
// callers need no null check.
double group(const qv::ItemDef* def, const std::string& name) { return def ? qv::group_value(def->groups, name) : 0; }
bool has_group(const qv::ItemDef* def, const std::string& name) { return def && def->groups.contains(name); }

// "braxarmor:chestplate_mithril" → "mithril"; nothing without "_" after the ":".
std::string material_of(const std::string& item) {
  const size_t colon = item.find(':');
  const size_t us = item.rfind('_');
  // An underscore before the colon belongs to the mod's name, not the item's: "my_mod:helmet" has
  // no material.
  if (us == std::string::npos || (colon != std::string::npos && us < colon)) return "";
  return item.substr(us + 1);
}

std::string layer_image(const std::string& item) { return qv::replace_all(item, ":", "_"); }

// Both bounds are inclusive. A function set in the state replaces the server's generator, which
// makes the heal chance predictable.
int draw(qv::Server& server, int lo, int hi) {
  auto& random = st(server).random;
  return random ? random(lo, hi) : server.random().random(lo, hi);
}

void set_armor_groups(qv::PlayerObject& p, double level) {
  qv::Groups groups;
  // Without protection the player takes full damage and gets no "level" group at all.
  if (level <= 0) {
    groups["fleshy"] = 100;
  } else {
    // As it stands, fractions and values below 0 too: above level 100 the engine's hit rule
    // turns blows into healing.
    groups["fleshy"] = 100 - level;
    // One step per 20 levels: level 66 gives "fleshy" 34 and "level" 3, while level 19 still gives
    // 0.
    groups["level"] = std::floor(level / 20);
  }
  // The new groups replace the whole set, so a running "immortal" has to be copied over or a
  // change of armour would end it.
  const qv::Groups& old = p.get_armor_groups();
  if (auto it = old.find("immortal"); it != old.end()) groups["immortal"] = it->second;
  p.set_armor_groups(std::move(groups));
}

}  // namespace

std::string armor_inventory_name(const std::string& player) { return player + "_armor"; }
std::string bags_inventory_name(const std::string& player) { return player + "_bags"; }
std::string clothing_inventory_name(const std::string& player) { return player + "_clothing"; }

std::vector<std::string> read_armor_conf(std::string_view text, ArmorSettings& s) {
  using Numbers = qv::builtin::NumberSetting<ArmorSettings>;
  using Bools = qv::builtin::BoolSetting<ArmorSettings>;
  // The tables hold member pointers and no values, so one static copy serves every call and every
  // settings object.
  static const Numbers kNumbers[] = {
      {"ARMOR_INIT_DELAY", &ArmorSettings::init_delay},
      {"ARMOR_BONES_DELAY", &ArmorSettings::bones_delay},
      {"ARMOR_UPDATE_TIME", &ArmorSettings::update_time},
      {"ARMOR_LEVEL_MULTIPLIER", &ArmorSettings::level_multiplier},
      {"ARMOR_HEAL_MULTIPLIER", &ArmorSettings::heal_multiplier},
  };
  static const Bools kBools[] = {{"ARMOR_DROP", &ArmorSettings::drop},
                                 {"ARMOR_DESTROY", &ArmorSettings::destroy},
                                 {"ARMOR_FIRE_PROTECT", &ArmorSettings::fire_protect}};
  return qv::builtin::read_setting_lines(text, [&](std::string_view name, std::string_view value) {
    // A result means the name was in one of the tables, whether or not its value was accepted;
    // only other names go on to the check below.
    if (auto done = qv::builtin::apply_setting_field<ArmorSettings>(s, kNumbers, kBools, name, value)) return *done;
    if (name != "ARMOR_INIT_TIMES") return false;  // ARMOR_FIRE_NODES among them: not settable here
    auto d = qv::builtin::setting_number(value);
    // The check comes before the cast to int: 0 and 1000 pass, while 2.5, -1 and a NaN are refused
    // and leave the setting as it was.
    if (!d || *d < 0 || *d > 1000 || *d != std::floor(*d)) return false;
    s.init_times = static_cast<int>(*d);
    return true;
  });
}

std::optional<ValidPlayer> get_valid_player(qv::Server& server, qv::ObjectHandle player, std::string_view tag) {
  auto fail = [&](const char* what) -> std::optional<ValidPlayer> {
    server.log().error(std::string("braxarmor: ") + what + " " + std::string(tag));
    return std::nullopt;
  };
  qv::PlayerObject* p = server.player(player);
  if (!p) return fail("Player reference is nil");
  if (p->name().empty()) return fail("Player name is nil");
  qv::DetachedInventory* armor = server.detached().get(armor_inventory_name(p->name()));
  if (!armor) return fail("Detached armor inventory is nil");
  // The inventories are borrowed pointers, so writes through them change the player's real lists;
  // use them at once and do not store them.
  return ValidPlayer{p->name(), &p->inventory(), armor, p->get_pos()};
}

const ArmorStats* armor_stats(qv::Server& server, const std::string& player) {
  auto& def = st(server).def;
  auto it = def.find(player);
  return it == def.end() ? nullptr : &it->second;
}

const ArmorTextures* armor_textures(qv::Server& server, const std::string& player) {
  auto& t = st(server).textures;
  auto it = t.find(player);
  return it == t.end() ? nullptr : &it->second;
}

const std::vector<std::string>& armor_elements(qv::Server& server) { return st(server).elements; }

void set_player_armor(qv::Server& server, qv::ObjectHandle player) {
  auto valid = get_valid_player(server, player, "[set_player_armor]");
  if (!valid) return;
  BraxarmorState& s = st(server);
  const qv::Registry& reg = server.registry();
  ArmorStats stats;
  std::vector<std::string> layers;
  std::string preview = get_preview(server, valid->name).value_or(kCharacterPreview);
  std::string material;
  // Starts at 1 because the piece that sets the material is not counted again.
  int material_count = 1;
  std::vector<bool> filled(s.elements.size(), false);
  const qv::InventoryList* list = valid->inventory->get_list("armor");
  for (int i = 0; list && i < std::min(list->size(), kArmorSlots); ++i) {
    const qv::ItemStack stack = list->get_stack(i);
    // Skips empty slots and also stacks of more than one.
    if (stack.count != 1) continue;
    const qv::ItemDef* def = stack.get_definition(reg);
    if (!def || has_group(def, "clothes")) continue;
    for (size_t e = 0; e < s.elements.size(); ++e) {
      const std::string element_group = "armor_" + s.elements[e];
      // Each element counts once, and the lowest slot wins: a second helmet adds neither stats nor
      // a layer.
      if (filled[e] || !has_group(def, element_group)) continue;
      layers.push_back(layer_image(stack.name) + ".png");
      preview += "^" + layer_image(stack.name) + "_preview.png";
      stats.level += group(def, element_group);
      // Wear is summed over the pieces, so the state grows as the armour gets worse.
      stats.state += stack.wear;
      stats.count += 1;
      stats.heal += group(def, "armor_heal");
      stats.fire += group(def, "armor_fire");
      // The physics sums start from 1 in ArmorStats, so a piece's group is a change to normal:
      // five pieces of -0.05 speed give 0.75.
      stats.jump += group(def, "physics_jump");
      stats.speed += group(def, "physics_speed");
      stats.gravity += group(def, "physics_gravity");
      const std::string m = material_of(stack.name);
      if (material.empty())
        material = m;
      else if (m == material)
        ++material_count;
      filled[e] = true;
    }
  }
  // The bonus needs one piece of the same material for every element, the shield included once it
  // is in the list. A full steel set has 10 + 15 + 15 + 10 + 10 = 60, raised to 66. It comes
  // before the level multiplier.
  if (!material.empty() && material_count == static_cast<int>(s.elements.size())) stats.level *= 1.1;
  stats.level *= s.settings.level_multiplier;
  stats.heal *= s.settings.heal_multiplier;

  // With nothing worn the transparent image fills the layer, so the model's slot is never left
  // without a texture.
  const std::string armor_layer = layers.empty() ? MULTISKIN_TRANS : qv::join(layers, "^");
  if (qv::PlayerObject* p = server.player(player)) {
    set_armor_groups(*p, stats.level);
    p->set_physics_factor(kArmorPhysicsSource, {.speed = static_cast<float>(stats.speed),
                                                .jump = static_cast<float>(stats.jump),
                                                .gravity = static_cast<float>(stats.gravity)});
  }
  s.textures[valid->name] = {armor_layer, preview};
  s.def[valid->name] = stats;
  // The layer has to be set before update_player_visuals, which hands the record's current layers
  // to the model.
  if (SkinLayers* skin = skin_layers(server, valid->name)) skin->armor = armor_layer;
  update_player_visuals(server, player);
}

void update_armor(qv::Server& server, qv::ObjectHandle player) {
  auto valid = get_valid_player(server, player, "[update_armor]");
  if (!valid) return;
  BraxarmorState& s = st(server);
  qv::PlayerObject* p = server.player(player);
  int hp = p->get_hp();
  if (s.settings.fire_protect) {
    // Two points are tested, 1.4 above the player's position for the head and 0.2 above it for the
    // feet, each rounded to its node.
    const std::string head = server.node_info(qv::round_to_node(valid->pos + qv::Vec3f{0, 1.4f, 0})).name;
    const std::string feet = server.node_info(qv::round_to_node(valid->pos + qv::Vec3f{0, 0.2f, 0})).name;
    const double fire = s.def[valid->name].fire;
    for (const FireNode& row : s.settings.fire_nodes) {
      // Protection is all or nothing: with fire 5 lava does no harm, with 4 it does its full
      // damage.
      if ((row.node != head && row.node != feet) || hp <= 0 || fire >= row.protection) continue;
      // The damage is scaled to the length of the step and cut to a whole number: 4 at 0.4 seconds
      // is 1.6 and takes 1. Lowering the local hp as well lets the same step count this as a loss
      // and wear the armour.
      hp -= static_cast<int>(row.damage * s.settings.update_time);
      server.objects().set_hp(server, player, hp, {.type = qv::HpChangeType::NodeDamage});
      // One hot node per step: the first matching row hurts, even if head and feet are in
      // different ones.
      break;
    }
  }
  // A new entry starts at 0, so the first step for a living player only records the health and
  // wears nothing.
  int& remembered = s.player_hp[valid->name];
  if (hp <= 0 || hp == remembered) return;
  // Healing raises the mark without wear; only a drop below it goes on.
  if (hp > remembered) {
    remembered = hp;
    return;
  }
  double state = 0, heal = 0;
  int count = 0;
  const qv::Registry& reg = server.registry();
  qv::InventoryList* own = valid->inventory->get_list("armor");
  qv::InventoryList* shown = valid->armor->inventory.get_list("armor");
  for (int i = 0; own && i < std::min(own->size(), kArmorSlots); ++i) {
    qv::ItemStack stack = own->get_stack(i);
    if (stack.empty()) continue;
    const qv::ItemDef* def = stack.get_definition(reg);
    // Taken before the wear is added, so the message can still name a piece that breaks.
    const std::string description = def ? def->description : "";
    const bool clothes = has_group(def, "clothes");
    heal += group(def, "armor_heal");
    // Wear depends on the fact of a loss, not its size: one point and ten cost each piece the same
    // "armor_use".
    const bool broke = stack.add_wear(static_cast<int>(group(def, "armor_use")));
    // get_stack gave a copy, so the worn stack has to be written back, and to the free-standing
    // inventory too, or the armour page would show old wear.
    own->set_stack(i, stack);
    if (shown && i < shown->size()) shown->set_stack(i, stack);
    if (broke) {
      if (!description.empty()) server.chat_send_player(valid->name, "Your " + description + " got destroyed!");
      // Losing a piece changes level, physics and looks, so everything is rebuilt from the slots,
      // which already hold the result of the break.
      set_player_armor(server, player);
      update_inventory(server, player);
      continue;
    }
    state += stack.wear;
    if (!clothes) count += 1;
  }
  // Looked up after the loop, since set_player_armor may have replaced the record; only the wear
  // sum and the count are overwritten.
  ArmorStats& stats = s.def[valid->name];
  stats.state = state;
  stats.count = count;
  heal *= s.settings.heal_multiplier;
  // The comparison is strict: a heal sum of 12 beats the draws 1 to 11, an 11 in 100 chance, and 0
  // never wins.
  if (heal > draw(server, 1, 100)) {
    // Puts the health back to the mark, which therefore stays unchanged. The wear from this blow
    // remains.
    server.objects().set_hp(server, player, remembered, {.type = qv::HpChangeType::SetHp});
    return;
  }
  remembered = hp;
}

void armor_step(qv::Server& server, float dtime) {
  BraxarmorState& s = st(server);
  s.update_timer += dtime;
  // The timer restarts from 0 and drops the excess: with an interval of 1 and steps of 0.3 the
  // fourth step runs at 1.2, and the 0.2 is lost.
  if (s.update_timer <= s.settings.update_time) return;
  for (qv::ObjectHandle player : server.objects().get_connected_players()) update_armor(server, player);
  s.update_timer = 0;
}

void load_armor_settings(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  ArmorSettings& settings = st(server).settings;
  // The order matters: the world's file is read second into the same settings, so its values win
  // over the mod's.
  for (const auto& folder : {ctx.mod_path(), ctx.world_path()}) {
    const auto path = folder / "armor.conf";
    auto text = qv::read_file(path);
    if (!text) continue;
    for (const std::string& w : read_armor_conf(*text, settings))
      server.log().warning("braxarmor: " + path.string() + " " + w);
  }
  // Without fire protection the nodes keep their own damage; with it that damage is set to 0, or
  // players would be hurt twice.
  if (!settings.fire_protect) return;
  // Only the armour step hurts players in hot nodes.
  for (const FireNode& row : settings.fire_nodes)
    if (ctx.registry().item(row.node)) ctx.registry().override_node(row.node, [](qv::NodeDef& d) { d.damage_per_second = 0; });
}

}  // namespace fernholt::braxarmor
