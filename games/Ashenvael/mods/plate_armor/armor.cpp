// The recompute, damaging hits, the per-second pass, the respawn, the page and the join.
#include <algorithm>
#include <cmath>
#include <set>

#include "builtin/game/item.h"
#include "engine/content/dig.h"
#include "engine/core/fs.h"
#include "builtin/game/respawn_policy.h"
#include "builtin/game/skins.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"
#include "games/Ashenvael/mods/twilight/twilight.h"

namespace ashenvael::plate_armor {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;

// The mod's state lives in the server object and not in a global, so several servers in one
// process do not share it.
Armor& armor(Server& s) { return s.state<Armor>(); }

// Creates the list on first use, which lets callers dereference the result without a check.
qv::InventoryList* armor_list(qv::PlayerObject& p) {
  if (!p.inventory().get_list("armor")) p.inventory().set_size("armor", kSlots);
  return p.inventory().get_list("armor");
}

// Writes a stack into slot i of both lists.
void write_slot(ValidPlayer& v, int i, const ItemStack& stack) {
  // Worn pieces are held twice: in the player's own list, which the recompute and the wear code
  // read, and in the detached list, which the page shows. Writing one without the other would make
  // them disagree.
  armor_list(*v.player)->set_stack(i, stack);
  if (auto* l = v.armor_inventory->inventory.get_list("armor")) l->set_stack(i, stack);
}

}  // namespace

// The page, the lookups and the creation on join all build the name here, so "alice" gives
// "alice_armor" in each place.
std::string detached_name(const std::string& player_name) { return player_name + "_armor"; }

// An explicit ArmorTexture wins; otherwise "mod:helmet_steel" becomes "mod_helmet_steel". Callers
// add ".png" or "_preview.png".
std::string texture_base(const qv::ItemDef& def) {
  if (const ArmorTexture* t = def.ext.get<ArmorTexture>()) return t->texture;
  std::string base = def.name;
  std::replace(base.begin(), base.end(), ':', '_');
  return base;
}

// The mod prefix is cut off first so that an underscore in it cannot count:
// "plate_armor:helmet_steel" gives "steel", and "plate_armor:helmet" gives an empty string, not a
// piece of the mod name.
std::string material_word(std::string_view item_name) {
  const size_t colon = item_name.find(':');
  const std::string_view part = colon == std::string_view::npos ? item_name : item_name.substr(colon + 1);
  const size_t us = part.rfind('_');
  return us == std::string_view::npos ? std::string() : std::string(part.substr(us + 1));
}

// Gathers what the armor code needs for one player, or logs the first thing lacking, with the
// caller's label, and returns nothing. The result holds raw pointers, so use it at once; delayed
// work keeps the handle or the name and looks the player up again.
std::optional<ValidPlayer> get_valid_player(Server& server, ObjectHandle player, const std::string& label) {
  auto fail = [&](const char* what) -> std::optional<ValidPlayer> {
    server.log().error(std::string("plate_armor: ") + what + label);
    return std::nullopt;
  };
  if (!player) return fail("Player reference is nil ");
  qv::PlayerObject* p = server.player(player);
  if (!p) return fail("Player position is nil ");  // the player has left
  if (p->name().empty()) return fail("Player name is nil ");
  qv::DetachedInventory* inv = server.detached().get(detached_name(p->name()));
  if (!inv) return fail("Detached armor inventory is nil ");
  return ValidPlayer{p->name(), p, inv, p->get_pos()};
}

std::string get_player_skin(Server&, const std::string&) { return kDefaultSkin; }

// Only sends what the recompute or the join has stored. A player who has left, an active
// twilight_mode or a missing entry ends it silently. The order skin, armor, wielditem matches the
// three texture places of the model registered in init.
void update_player_visuals(Server& server, ObjectHandle player) {
  const qv::PlayerObject* p = server.player(player);
  if (!p || twilight::twilight_mode(server)) return;
  auto it = armor(server).textures.find(p->name());
  if (it == armor(server).textures.end()) return;
  default_::player_set_textures(server, player, {it->second.skin, it->second.armor, it->second.wielditem});
}

namespace {

// Keeps what a hit needs to know about a piece, so that on_hpchange need not read the item's
// groups each time. An empty slot gives an empty name; an unknown item keeps its name and the
// default values.
WornPiece worn_piece(const qv::Registry& reg, const ItemStack& stack) {
  if (stack.empty()) return {};
  const qv::ItemDef* def = stack.get_definition(reg);
  if (!def) return {.name = stack.name};
  return {.name = stack.name,
          .heal = qv::group_value(def->groups, "armor_heal"),
          .use = static_cast<int>(std::lround(qv::group_value(def->groups, "armor_use"))),
          .tool = def->type == qv::ItemDef::Type::Tool};
}

}  // namespace

// Rebuilds a player's stats, textures, damage groups and physics from the player's own list.
// Nothing is carried over from the last run, so call it after each change of a worn piece; refresh
// also renews the page.
void set_player_armor(Server& server, ObjectHandle player) {
  auto v = get_valid_player(server, player, "[set_player_armor]");
  if (!v) return;
  Armor& a = armor(server);
  const qv::Registry& reg = server.registry();
  ArmorStats st;
  std::vector<std::string> textures;
  std::string preview = "character_preview.png";
  std::string set_material;
  int set_count = 1;
  std::set<std::string> filled;
  const qv::InventoryList* list = armor_list(*v->player);
  for (int i = 0; i < list->size() && i < kSlots; ++i) {
    const ItemStack& stack = list->get_stack(i);
    // Empty slots have count 0 and drop out here, and so does a stack of several pieces.
    if (stack.count != 1) continue;
    const qv::ItemDef* def = stack.get_definition(reg);
    if (!def) continue;
    for (const std::string& element : a.elements) {
      auto g = def->groups.find("armor_" + element);
      // Each element counts once, for the first slot that offers it: with two helmets worn, the
      // second adds neither level nor texture.
      if (g == def->groups.end() || filled.count(element)) continue;
      filled.insert(element);
      const std::string base = texture_base(*def);
      textures.push_back(base + ".png");
      // "^" lays one texture over another, so the character image must come first and the pieces
      // follow in slot order.
      preview += "^" + base + "_preview.png";
      st.level += g->second.value();
      st.state += stack.wear;
      st.count += 1;
      st.heal += qv::group_value(def->groups, "armor_heal");
      st.fire += qv::group_value(def->groups, "armor_fire");
      st.water += qv::group_value(def->groups, "armor_water");
      st.radiation += qv::group_value(def->groups, "armor_radiation");
      st.speed += qv::group_value(def->groups, "physics_speed");
      st.jump += qv::group_value(def->groups, "physics_jump");
      st.gravity += qv::group_value(def->groups, "physics_gravity");
      const std::string material = material_word(stack.name);
      if (material.empty()) continue;
      // The first material found becomes the one to match, already counted as 1. Pieces of another
      // material leave the count alone, so steel, steel, gold ends at 2.
      if (set_material.empty())
        set_material = material;
      else if (material == set_material)
        ++set_count;
    }
  }
  if (a.shields_present) st.level *= 0.9;
  // The bonus needs a matching piece for each element in the list, so the number required grows
  // with the elements. Example: level 50 with shields present becomes 45, a full set lifts it to
  // 49.5, and then the configured multiplier applies.
  if (!set_material.empty() && set_count == static_cast<int>(a.elements.size())) st.level *= 1.1;
  st.level *= a.settings.level_multiplier;
  st.heal *= a.settings.heal_multiplier;
  st.radiation *= a.settings.radiation_multiplier;

  qv::Groups groups;
  // A level of 49.5 gives fleshy 50.5 and level floor(2.475) = 2. Without a positive level only
  // fleshy 100 is set, which means no reduction.
  if (st.level > 0) {
    groups["fleshy"] = std::max(0.0, 100 - st.level);  // never below 0
    groups["level"] = std::floor(st.level / 20);
    groups["radiation"] = 100 - st.radiation;
  } else {
    groups["fleshy"] = 100;
  }
  // A revive's passing immunity stays until its own end.
  if (auto im = v->player->get_armor_groups().find("immortal"); im != v->player->get_armor_groups().end())
    groups["immortal"] = im->second;
  // The set is built from nothing, so groups other than those written above, immortal among them,
  // are not carried over.
  v->player->set_armor_groups(std::move(groups));

  // While a timed effect controls the physics, the armor must not overwrite it. Otherwise the
  // current override is read first and just three fields are changed, so its other fields survive.
  if (!timed_effects::physics_overriden(server, v->name)) {
    qv::PhysicsOverride o = v->player->get_physics_override();
    o.speed = static_cast<float>(st.speed);
    o.jump = static_cast<float>(st.jump);
    o.gravity = static_cast<float>(st.gravity);
    v->player->set_physics_override(o);
  }
  std::string joined;
  for (const std::string& t : textures) joined += (joined.empty() ? "" : "^") + t;
  // Only armor and preview are replaced; the skin and wielditem set elsewhere stay. With nothing
  // worn a transparent image fills the place, since the model expects a texture there.
  ArmorTextures& tex = a.textures[v->name];
  tex.armor = joined.empty() ? kTransparent : joined;
  tex.preview = preview;
  // One entry per slot, empty ones included, because on_hpchange looks pieces up by slot index.
  for (int i = 0; i < list->size() && i < kSlots; ++i) st.pieces.push_back(worn_piece(reg, list->get_stack(i)));
  a.def[v->name] = std::move(st);
  update_player_visuals(server, player);
}

// Depends on the entries made on join and filled by set_player_armor; without them it logs an
// error and returns an empty form.
std::string get_armor_formspec(Server& server, const std::string& name) {
  Armor& a = armor(server);
  auto tex = a.textures.find(name);
  if (tex == a.textures.end()) {
    server.log().error("plate_armor: Player texture[" + name + "] is nil [get_armor_formspec]");
    return "";
  }
  auto def = a.def.find(name);
  if (def == a.def.end()) {
    server.log().error("plate_armor: Armor def[" + name + "] is nil [get_armor_formspec]");
    return "";
  }
  std::string form = a.formspec + "list[detached:" + detached_name(name) + ";armor;0,0.5;2,3;]";
  auto replace = [&form](const std::string& key, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains its own key cannot
    // cause an endless loop. A key that the template lacks is simply skipped.
    for (size_t at = form.find(key); at != std::string::npos; at = form.find(key, at + value.size()))
      form.replace(at, key.size(), value);
  };
  // Rounds to two decimals and trims: 49.5 prints as "49.500000" and becomes "49.5", while 45 is
  // cut to "45." and then to "45". Trimming zeros stops at the point, so 100 keeps its own.
  auto num = [](double d) {
    std::string s = std::to_string(std::round(d * 100) / 100);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  replace("armor_preview", tex->second.preview);
  replace("armor_level", num(def->second.level));
  replace("armor_heal", num(def->second.heal));
  replace("armor_fire", num(def->second.fire));
  replace("armor_radiation", num(def->second.radiation));
  return form;
}

// In creative mode the player's page is left as it is.
void update_inventory(Server& server, ObjectHandle player) {
  auto v = get_valid_player(server, player, "[set_player_armor]");
  if (!v || server.settings().get_bool("creative_mode").value_or(false)) return;
  v->player->set_inventory_formspec(get_armor_formspec(server, v->name));
}

void drop_armor(Server& server, qv::Vec3f pos, const ItemStack& stack) {
  ObjectHandle ref = qv::builtin::add_item(server, pos, stack);
  // The item may not have become an object, so the handle is looked up before it gets its throw: 5
  // upwards and -1 to 1 sideways.
  if (qv::ServerObject* obj = server.objects().get(ref))
    obj->set_velocity({static_cast<float>(server.random().random(-1, 1)), 5,
                       static_cast<float>(server.random().random(-1, 1))});
}

namespace {

// The order matters: the page shows the stats and the preview that the recompute has just stored.
void refresh(Server& s, ObjectHandle player) {
  set_player_armor(s, player);
  update_inventory(s, player);
}

// Changes made in the page reach the detached list first. These callbacks copy them into the
// player's own list and refresh, since the recompute reads only that one. A put is limited to a
// single item because a larger stack would not count as armor.
qv::DetachedCallbacks copy_back_callbacks() {
  qv::DetachedCallbacks cb;
  cb.allow_put = [](Server&, const qv::InventoryAction&, ObjectHandle) { return 1; };
  cb.allow_take = [](Server&, const qv::InventoryAction& a, ObjectHandle) { return a.stack.count; };
  cb.allow_move = [](Server&, const qv::InventoryAction& a, ObjectHandle) { return a.count; };
  cb.on_put = [](Server& s, const qv::InventoryAction& a, ObjectHandle player) {
    if (qv::PlayerObject* p = s.player(player)) armor_list(*p)->set_stack(a.index, a.stack);
    refresh(s, player);
  };
  cb.on_take = [](Server& s, const qv::InventoryAction& a, ObjectHandle player) {
    if (qv::PlayerObject* p = s.player(player)) armor_list(*p)->set_stack(a.index, {});
    refresh(s, player);
  };
  cb.on_move = [](Server& s, const qv::InventoryAction& a, ObjectHandle player) {
    qv::PlayerObject* p = s.player(player);
    qv::DetachedInventory* inv = p ? s.detached().get(detached_name(p->name())) : nullptr;
    if (inv)
      if (const qv::InventoryList* l = inv->inventory.get_list("armor")) {
        // Both slots are read back after the move, which covers a swap as well as a move into an
        // empty slot.
        armor_list(*p)->set_stack(a.from_index, l->get_stack(a.from_index));
        armor_list(*p)->set_stack(a.to_index, l->get_stack(a.to_index));
      }
    refresh(s, player);
  };
  return cb;
}

}  // namespace

// Sets a player up on join and again through the skin command. The detached list is filled from
// the player's own list, so the latter decides what is worn. Fresh stats and textures are stored
// before any refresh, because the page needs both entries.
void on_player_skin_set_command(Server& server, ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string name = p->name();
  default_::player_set_model(server, player, kModel);
  qv::DetachedInventory& inv = server.detached().create(detached_name(name), copy_back_callbacks(), name);
  inv.inventory.set_size("armor", kSlots);
  armor_list(*p)->set_size(kSlots);
  for (int i = 0; i < kSlots; ++i) inv.inventory.get_list("armor")->set_stack(i, armor_list(*p)->get_stack(i));
  Armor& a = armor(server);
  a.def[name] = ArmorStats{};
  a.textures[name] = ArmorTextures{.skin = qv::builtin::get_player_skin_texture(server, name)};
  // Repeats the refresh at multiples of the delay: 3 times with a delay of 2 means after 2, 4 and
  // 6 seconds. The handle is captured, not the pointer, as the player may leave in between.
  for (int i = 1; i <= a.settings.init_times; ++i)
    server.after(i * a.settings.init_delay, [player](Server& s) { refresh(s, player); });
}

// ---- the engine's callbacks ----

int on_hpchange(Server& server, ObjectHandle player, int change) {
  auto v = get_valid_player(server, player, "[on_hpchange]");
  // Healing, zero and losses above 100 pass through unchanged and cause no wear.
  if (!v || change >= 0 || change < -100) return change;
  Armor& a = armor(server);
  const qv::Registry& reg = server.registry();
  double heal = 0, wear_sum = 0;
  int count = 0;
  qv::InventoryList* worn = armor_list(*v->player);
  qv::InventoryList* shown = v->armor_inventory->inventory.get_list("armor");
  // A reference into the stored stats: when a piece breaks, refresh assigns to this same entry,
  // and the remaining slots are compared with the new pieces.
  ArmorStats& st = a.def[v->name];
  for (int i = 0; i < kSlots && i < worn->size(); ++i) {
    const ItemStack& current = worn->get_stack(i);
    if (current.empty()) continue;
    // The piece as read at the recompute, unless the slot changed since.
    const bool known = i < static_cast<int>(st.pieces.size()) && st.pieces[i].name == current.name;
    // The name comparison catches a slot changed without a recompute; the piece is then read from
    // its definition again.
    const WornPiece piece = known ? st.pieces[i] : worn_piece(reg, current);
    heal += piece.heal;
    ++count;
    if (!piece.tool) {
      wear_sum += current.wear;  // items that are not tools take no wear
      continue;
    }
    ItemStack stack = current;
    const int use = piece.use;
    // The description is asked only for a piece about to break.
    const std::string description = stack.wear + use > qv::kMaxWear ? stack.get_description(reg) : std::string();
    // Wear is added to a copy, which then goes to both lists. The detached list is served first,
    // because the copy is moved away into the player's own list.
    const bool broke = stack.add_wear(use);
    wear_sum += stack.wear;
    if (shown && i < shown->size()) shown->set_stack(i, stack);
    worn->set_stack(i, std::move(stack));
    if (broke) {
      if (!description.empty()) server.chat_send_player(v->name, "Your " + description + " got destroyed!");
      // The recompute runs at once, so a broken piece stops protecting before the next hit. Its
      // heal was already added above and still counts for this one.
      refresh(server, player);
    }
  }
  st.state = wear_sum;
  st.count = count;
  heal *= a.settings.heal_multiplier;
  const int draw = a.heal_draw ? a.heal_draw(server) : static_cast<int>(server.random().random(1, 100));
  // The draw runs from 1 to 100 and must be lower than the heal value: heal 30 cancels the loss on
  // draws 1 to 29, so 29 times in 100. Wear has been applied by then, even if the loss is
  // cancelled.
  if (heal > draw) change = 0;
  if (a.update_armor) a.update_armor(server, player);
  return change;
}

// Collects step times and acts once update_time is reached. The timer then restarts from 0, so any
// overshoot is dropped and passes come slightly later than the exact interval.
void per_second_pass(Server& server, float dtime) {
  Armor& a = armor(server);
  a.timer += dtime;
  if (a.timer < a.settings.update_time) return;
  for (ObjectHandle ref : server.objects().get_connected_players()) {
    qv::PlayerObject* p = server.player(ref);
    if (!p) continue;
    auto st = a.def.find(p->name());
    if (st == a.def.end()) continue;
    if (st->second.water > 0 && p->get_breath() < 10) server.objects().set_breath(ref, 10);
    if (!a.settings.fire_protect || p->get_hp() <= 0) continue;
    // Samples two nodes, 1.4 and 0.2 above the position. At y 0.5 these are 1.9 and 0.7, which
    // round to nodes 2 and 1.
    const std::string head = server.node_info(qv::round_to_node(p->get_pos() + qv::Vec3f{0, 1.4f, 0})).name;
    const std::string feet = server.node_info(qv::round_to_node(p->get_pos() + qv::Vec3f{0, 0.2f, 0})).name;
    for (const FireNode& row : a.settings.fire_nodes) {
      // Rows are tried in order and the first one that touches the player and exceeds the fire
      // protection does the damage. The break then limits a pass to one row, even when head and
      // feet stand in different nodes.
      if ((row.node != head && row.node != feet) || st->second.fire >= row.protection) continue;
      // The damage is scaled to the interval and rounded: 3 over half a second is 1.5, which
      // becomes 2.
      const int loss = static_cast<int>(std::lround(row.damage * a.settings.update_time));
      server.objects().set_hp(server, ref, p->get_hp() - loss, {.type = qv::HpChangeType::NodeDamage, .node = row.node});
      break;
    }
  }
  a.timer = 0;
}

namespace {

// One second after a plain respawn: the pieces go into the player's own tombstone with room,
// and a piece that finds none there is dropped beside it. Without a tomb the pieces are gone,
// and the warning is written even when none were worn.
void put_into_tomb(Server& server, const std::string& name, qv::Vec3f pos, const std::vector<ItemStack>& pieces) {
  // Looks at the place of death and then one node higher. The raised position is kept, so pieces
  // that do not fit are dropped from there too.
  qv::Vec3s at = qv::round_to_node(pos);
  if (server.node_info(at).name != "bones:bones") {
    pos.y += 1;
    at = qv::round_to_node(pos);
  }
  qv::NodeMeta* meta = server.node_info(at).name == "bones:bones" ? server.map().meta(at) : nullptr;
  if (!meta) {
    server.log().warning("Failed to add armor to bones node.");
    return;
  }
  for (const ItemStack& stack : pieces) {
    qv::InventoryList* main = meta->inventory().get_list("main");
    // Owner and room are checked for each piece, so a nearly full tomb takes the first ones and
    // the rest fall beside it.
    if (main && meta->get_string("owner") == name && main->room_for_item(server.registry(), stack))
      main->add_item(server.registry(), stack);
    else
      drop_armor(server, pos, stack);
  }
}

// Takes the armor off after a death. Respawn type "2" leaves before anything is touched, so the
// pieces stay on.
bool on_respawn(Server& server, ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (p && p->get_meta().get_string(qv::builtin::kRespawnTypeAttribute) == "2") {
    server.log().action("armor rp_type return");
    return false;
  }
  server.log().action("armor rp_type do it");
  auto v = get_valid_player(server, player, "[on_dieplayer]");
  if (!v) return false;
  std::vector<ItemStack> removed;
  qv::InventoryList* shown = v->armor_inventory->inventory.get_list("armor");
  for (int i = 0; shown && i < kSlots; ++i) {
    if (shown->get_stack(i).empty()) continue;
    removed.push_back(shown->get_stack(i));
    // Both lists are emptied before the single refresh, so the stats drop to bare values in one
    // go.
    write_slot(*v, i, {});
  }
  refresh(server, player);
  Armor& a = armor(server);
  // With destroy set the pieces already taken off are not handed on, so they are gone.
  if (a.settings.destroy) return false;
  // The place of death: the server layer's spawn handler may have moved the player already.
  auto died = a.death_pos.find(v->name);
  const qv::Vec3f pos = died == a.death_pos.end() ? v->pos : died->second;
  // Everything is captured by value, since the player may have left when this runs. The delay has
  // to be long enough for the tomb to stand, because put_into_tomb looks only once.
  server.after(a.settings.bones_delay, [name = v->name, pos, removed](Server& s) {
    put_into_tomb(s, name, pos, removed);
  });
  return false;
}

// The armor list is not part of the template, because its name depends on the player;
// get_armor_formspec appends it.
std::string page_template() {
  return "size[8,8.5]"
         "background[5,5;1,1;gui_formbg.png;true]"
         "image[2,0;2,4;armor_preview]"
         "list[current_player;craft;4,0.5;3,3;]"
         "image[7,0.5;1,1;gui_furnace_arrow_bg.png^[transformR270]"
         "list[current_player;craftpreview;7,1.5;1,1;]"
         "list[current_player;main;0,4.5;8,4;]"
         "listring[current_player;main]"
         "listring[current_player;craft]";
}

// NAME = VALUE lines of a settings file, each warned about when it does not read.
void read_conf_file(Server& server, const std::filesystem::path& file, ArmorSettings& settings) {
  std::error_code ec;
  // A missing file is normal and gives no warning. One that exists but cannot be read, with a
  // limit of 1 << 20 = 1048576 bytes, is reported and leaves the settings as they were.
  if (!std::filesystem::exists(file, ec)) return;
  std::optional<std::string> text = qv::read_file(file, 1 << 20);
  if (!text) {
    server.log().warning("[plate_armor] " + file.string() + " could not be read");
    return;
  }
  for (const std::string& w : read_armor_conf(*text, settings))
    server.log().warning("[plate_armor] " + file.string() + ": " + w);
}

}  // namespace

void init(qv::ModContext& ctx) {
  Server& s = ctx.server();
  Armor& a = s.state<Armor>();
  // Defaults from the loaded mods come first, then the mod's armor.conf, then the world's, so a
  // value set in the world's file wins.
  a.settings.drop = s.has_mod("bones");
  a.settings.fire_protect = s.has_mod("crystals");
  read_conf_file(s, ctx.mod_path() / "armor.conf", a.settings);
  read_conf_file(s, ctx.world_path() / "armor.conf", a.settings);
  // Runs after both files are read, so a material named there is still dropped when the mod it
  // needs is absent, and register_pieces below sees the final list.
  std::erase_if(a.settings.materials, [&s](const auto& m) {
    return (m.first == "mithril" && !s.has_mod("extra_ores")) || (m.first == "crystal" && !s.has_mod("crystals"));
  });
  a.shields_present = s.has_mod("shields");
  a.formspec = page_template();

  default_::player_register_model(
      s, kModel,
      {.animation_speed = 30,
       .textures = {"character.png", kTransparent, kTransparent},
       .animations = {{"stand", {0, 79}}, {"sit", {81, 160}}, {"lay", {162, 166}}, {"walk", {168, 187}},
                      {"mine", {189, 198}}, {"walk_mine", {200, 219}}}});
  ctx.on(s.events().on_player_receive_fields,
         [](Server& srv, ObjectHandle player, const std::string&, const qv::FormFields& fields) {
           for (const auto& [field, value] : fields)
             if (field.find("skins_set") != std::string::npos) {
               // The work waits until the current handling is over, so the player is looked up
               // again by handle. The break schedules it once, even if several fields match.
               srv.after(0, [player](Server& s2) {
                 const qv::PlayerObject* p = s2.player(player);
                 if (!p) return;
                 s2.state<Armor>().textures[p->name()].skin = get_player_skin(s2, p->name()) + ".png";
                 set_player_armor(s2, player);
               });
               break;
             }
           return false;
         });
  // The position is saved at death because on_respawn may run when the player has already been
  // moved.
  ctx.on(s.events().on_dieplayer, [](Server& srv, ObjectHandle player, const qv::HpChangeReason&) {
    if (const qv::PlayerObject* p = srv.player(player)) srv.state<Armor>().death_pos[p->name()] = p->get_pos();
  });
  ctx.on(s.events().on_joinplayer, on_player_skin_set_command);
  s.state<qv::builtin::SkinRegistry>().on_player_skin_set_command = on_player_skin_set_command;
  if (a.settings.drop || a.settings.destroy) ctx.on(s.events().on_respawnplayer, on_respawn);
  ctx.on(s.events().on_hpchange_modifiers,
         [](Server& srv, ObjectHandle player, int change, const qv::HpChangeReason&) {
           return qv::HpModifier{on_hpchange(srv, player, change)};
         });
  if (a.settings.fire_protect) {
    // The nodes' own damage is switched off so that per_second_pass alone decides about it, taking
    // the fire protection into account. Rows whose node is not registered are skipped.
    for (const FireNode& row : a.settings.fire_nodes)
      if (s.registry().node_def(row.node)) s.registry().override_node(row.node, [](qv::NodeDef& d) { d.damage_per_second = 0; });
  } else {
    s.log().action("[plate_armor] Fire Nodes disabled");
  }
  ctx.on(s.events().on_step, per_second_pass);
  s.registry().override_chatcommand("kill", [](qv::ChatCommandDef& def) {
    def.params = "<name>";
    def.description = "Kills player instantly";
    def.privs.clear();
    def.func = [](Server& srv, const std::string& name, const std::string&) -> std::pair<bool, std::string> {
      qv::PlayerObject* p = srv.player(name);
      if (!p) return {false, ""};
      // on_hpchange returns changes below -100 untouched, so a loss this large cannot be cancelled
      // by the heal draw.
      srv.objects().set_hp(srv, p->ref(), -1001);
      return {true, ""};
    };
  });
  register_pieces(ctx, a.settings);
}

}  // namespace ashenvael::plate_armor
