// Start-up of the realm mod: the generator gate, the village spawner and the order in which the
// realm's content is registered; the mod's schematic files and its guarded drops.
#include <algorithm>

#include "builtin/game/item.h"
#include "engine/core/serialize.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Vec3s;

// The villagers of "village.vrs", at offsets from the spawner's target node (each stands in a
// building, on its floor), with the quest fields of the scripted ones.
const std::vector<Villager>& village_villagers() {
  // Built once on first use and handed out by reference. The offsets count from the target node
  // while the schematic starts one node lower, so an offset's y of 2 is layer 3 of the schematic,
  // counted from 0. With the target at (100, 10, 50) the shopkeeper stands at (114, 12, 74).
  static const std::vector<Villager> rows = {
      {"mobs_npc:shopkeeper", {14, 2, 24}, {}},
      {"mobs_npc:npc_custom",
       {3, 3, 9},
       {{"text", "I'll trade you something cool for a 'weird beard'"},
        {"reward_text", "Thanks!'"},
        {"item", "quivratools:wispador"},
        {"reward_item", "mobs_kez:weird_beard"},
        {"skin", "mobs_npc_plumrake.png"},
        {"zdir", -1.0}}},
      {"mobs_npc:npc_custom",
       {13, 3, 7},
       {{"text", "I heard there is a strange land deep underground..."}, {"skin", "mobs_npc_old.png"}}},
      {"mobs_npc:npc", {17, 3, 5}, {}},
      {"mobs_npc:npc", {7, 3, 12}, {}},
  };
  return rows;
}

void register_village_spawner(qv::Server& server) {
  server.registry().register_craftitem("quivra_mapgen:village_spawner",
                                       {.description = "Village Spawner",
                                        .inventory_image = "quivra_mapgen_spawner.png",
                                        .on_place = place_village});
}

}  // namespace

// Quest fields reach a villager as its static data, the record it reads when it is activated
// (and that its saves keep); creatures without fields get none.
std::string quest_staticdata(const Villager& v) {
  // A creature without quest fields gets the empty string, not a serialized empty table.
  if (v.quest_fields.empty()) return "";
  qv::Value t = qv::Value::table();
  for (const auto& [key, value] : v.quest_fields) t.set(key, value);
  return qv::serialize(t);
}

// `origin` is the node the offsets count from. A row whose creature is missing is skipped and the
// rows after it are still added.
void add_villagers(qv::Server& server, Vec3s origin, const std::vector<Villager>& rows) {
  for (const Villager& v : rows) {
    if (!server.objects().entity_def(v.creature)) {
      // insert() reports true only for a name not yet in the set, so a missing creature is logged
      // once however many rows or villages ask for it. drop_if_registered and add_if_registered
      // share this set.
      if (server.state<State>().missing_items_logged.insert(v.creature).second)
        server.log().warning(std::string("quivra_mapgen: '") + v.creature + "' is not registered: added nothing");
      continue;
    }
    const qv::ObjectHandle h = server.objects().add_entity(server, qv::Vec3f(origin + v.offset), v.creature,
                                                           quest_staticdata(v));
    // The new object is looked up by its handle, and the result is tested for null before use. The
    // texture list is replaced only for rows that set a texture, which none of the village's rows
    // do.
    auto* e = server.objects().get_entity(h);
    if (e && v.texture) e->edit_properties().textures = {v.texture};
  }
}

bool box_protected(qv::Server& server, Vec3s min, Vec3s size, const std::string& name) {
  // Without a name no node is looked at and the answer is false.
  if (name.empty()) return false;
  // Offsets run from 0 to size - 1 on each axis, so a box of 2 by 3 by 4 asks about 24 nodes at
  // most and stops at the first protected one. A size of 0 on any axis asks about none.
  for (int z = 0; z < size.z; ++z)
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x)
        if (server.is_protected(min + Vec3s{x, y, z}, name)) return true;
  return false;
}

std::string stored_generator_name(qv::Server& server) {
  const qv::Settings& values = server.generation_queue().settings().values();
  const auto keys = values.keys();
  // A key that is not stored and a key without a value both give the empty string, which init()
  // treats like every other name that is not v6.
  if (std::find(keys.begin(), keys.end(), "mg_name") == keys.end()) return "";
  return values.get("mg_name").value_or("");
}

std::filesystem::path schematic_path(qv::Server& server, std::string_view file) {
  return server.state<State>().mod_path / "data" / "schematics" / std::string(file);
}

// The cache and the mod path both live in the mod's State, so init() must have set mod_path before
// the first call. The result can be null, and place_village tests for that before it reads the
// size.
std::shared_ptr<const qv::Schematic> load_schematic(qv::Server& server, std::string_view file) {
  return qv::read_schematic_cached(server.state<State>().schematics, server.state<State>().mod_path / "data" / "schematics",
                                   file, server.log(), "quivra_mapgen");
}

void drop_if_registered(qv::Server& server, qv::Vec3f pos, const std::string& item) {
  // The registry is asked for the parsed name, not the whole string. Text that does not parse ends
  // in the warning below, just like an unknown item.
  const std::optional<qv::ItemStack> stack = qv::ItemStack::parse(item);
  if (stack && server.registry().item(stack->name)) {
    qv::builtin::add_item(server, pos, *stack);
    return;
  }
  if (server.state<State>().missing_items_logged.insert(item).second)
    server.log().warning("quivra_mapgen: '" + item + "' is not registered (kez_mode off?): dropped nothing");
}

void add_if_registered(qv::Server& server, qv::Vec3f pos, const std::string& entity) {
  if (server.objects().entity_def(entity)) {
    server.objects().add_entity(server, pos, entity);
    return;
  }
  if (server.state<State>().missing_items_logged.insert(entity).second)
    server.log().warning("quivra_mapgen: '" + entity + "' is not registered (kez_mode off?): added nothing");
}

std::optional<qv::ItemStack> place_village(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle user,
                                           const qv::PointedThing& pointed) {
  if (pointed.type != qv::PointedThing::Type::Node) return stack;
  const Vec3s target = pointed.above;
  // The schematic's lowest layer lies one node below the target: a target at y 10 gives an origin
  // at y 9.
  const Vec3s origin = target - Vec3s{0, 1, 0};
  const std::string name = qv::builtin::player_name_of(server, user);
  auto village = load_schematic(server, "village.vrs");
  // The whole box is checked before any node is set, so a refusal leaves the world and the stack
  // as they were.
  if (village && box_protected(server, origin, village->size, name)) {
    server.chat_send_player(name, kProtectedVillageMessage);
    server.record_protection_violation(target, name);
    return stack;
  }
  if (village) server.generation_queue().place_schematic(origin, *village, {.force_placement = true});
  add_villagers(server, target, village_villagers());
  stack.take_item(1);
  return stack;
}

void init(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  // This must come first: run_mapgen_module loads the decorations' schematics through this path.
  server.state<State>().mod_path = ctx.mod_path();
  // Only a stored v6 keeps the generator module from running; the registrations below run either
  // way.
  if (stored_generator_name(server) != "v6") run_mapgen_module(server);
  register_village_spawner(server);
  register_slopes(server);
  register_world_nodes(server, ctx.mod_name());
  register_realm_nodes(server, ctx.mod_name());
  register_dungeon_blocks(server, ctx.mod_name());
  register_trees(server, ctx.mod_name());
  register_chests(server, ctx.mod_name());
  register_lamps(server, ctx.mod_name());
  register_ambient(server, ctx.mod_name());
  register_traps(server, ctx.mod_name());
  register_boss_spawners(server, ctx.mod_name());
  register_overrides(server, ctx.mod_name());
}

}  // namespace ashenvael::quivra_mapgen
