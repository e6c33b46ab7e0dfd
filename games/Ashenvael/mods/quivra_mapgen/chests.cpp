// The dungeon chests: the locked loot chest, the key chest and the boss-key chest. Each opens
// once on a right-click, drops what it holds and vanishes.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/quivra_mapgen/node_helpers.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::ItemStack;
using qv::NodeInfo;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Registers three chest nodes that share one shape and differ in their right-click handlers. A
// loot chest draws its content when it is constructed and keeps it in node metadata, which the
// handler reads on opening. The handlers drop an item, replace the chest with air and return the
// held stack, one key shorter where a key is needed. The loot table and the draw are open to other
// files through chest_items and draw_loot.
constexpr const char* kKey = "quivratools:key";

// The floor under a key chest tells which kind of dungeon it stands in. These names must match the
// nodes registered in dungeon_blocks.cpp.
bool is_retro_floor(const std::string& name) {
  return name == "quivra_mapgen:dungeon_brick" || name == "quivra_mapgen:dungeon_tile" ||
         name == "quivra_mapgen:dungeon_brick2" || name == "quivra_mapgen:dungeon_tile2";
}

std::string player_of(Server& s, ObjectHandle h) { return qv::builtin::player_name_of(s, h); }

// Fixes the loot at construction, so it does not depend on when the chest is opened. Without
// metadata nothing is stored, and the draw happens on opening instead.
void draw_into(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->set_string("item", draw_loot(s));
  s.map().mark_modified(pos);
}

std::optional<ItemStack> open_loot_chest(Server& s, Vec3s pos, const NodeInfo&, ObjectHandle clicker, ItemStack stack,
                                         const qv::PointedThing&) {
  if (stack.name != kKey) {
    s.chat_send_player(player_of(s, clicker), kLootChestLocked);
    return stack;
  }
  stack.take_item(1);
  // The entry is copied out before set_node turns the chest into air.
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  std::string entry = meta ? meta->get_string("item") : "";
  // Covers a chest that has no stored entry, for instance because no metadata could be had at
  // construction.
  if (entry.empty()) entry = draw_loot(s);
  drop_if_registered(s, Vec3f(pos), entry);
  s.set_node(pos, {.name = "air"});
  return stack;
}

// Needs no key, whatever the player holds, as this chest is where a key comes from.
std::optional<ItemStack> open_key_chest(Server& s, Vec3s pos, const NodeInfo&, ObjectHandle, ItemStack stack,
                                        const qv::PointedThing&) {
  const bool retro = is_retro_floor(s.node_info(pos + Vec3s{0, -1, 0}).name);
  drop_if_registered(s, Vec3f(pos), retro ? "quivratools:retro_key" : kKey);
  s.set_node(pos, {.name = "air"});
  return stack;
}

std::optional<ItemStack> open_bosskey_chest(Server& s, Vec3s pos, const NodeInfo&, ObjectHandle clicker,
                                            ItemStack stack, const qv::PointedThing&) {
  if (stack.name != kKey) {
    s.chat_send_player(player_of(s, clicker), kBossKeyChestLocked);
    return stack;
  }
  // Takes an ordinary key in exchange for the boss key; a wrong item returns above and costs
  // nothing.
  stack.take_item(1);
  drop_if_registered(s, Vec3f(pos), "quivratools:key_boss");
  s.set_node(pos, {.name = "air"});
  return stack;
}

}  // namespace

// Order matters as much as rarity, because draw_loot stops at the first hit.
const std::vector<LootRow>& chest_items() {
  static const std::vector<LootRow> rows = {
      {"clawshot:clawshot", 5},        {"quivratools:eye", 5},         {"quivratools:boomerang", 5},
      {"quivratools:flame_rod", 10},   {"quivratools:wand", 10},       {"quivratools:medallion", 10},
      {"quivratools:medallion2", 10},  {"quivratools:medallion3", 10}, {"quivratools:ice_sword", 5},
      {"quivratools:blue_rupee 20", 5}, {"quivratools:red_rupee 10", 5}, {"quivratools:nyan_rupee", 5},
  };
  return rows;
}

std::string draw_loot(Server& server) {
  // Each row gets its own one-in-rarity roll. The first row wins 20% of draws, the second 0.8 ×
  // 0.2 = 16% and the third 12.8%. All twelve miss in about 12% of draws, which then give the
  // fallback. Adding or moving a row shifts the odds of the rows after it.
  for (const LootRow& row : chest_items())
    if (server.random().random(1, row.rarity) == 1) return row.item;
  return kLootFallback;
}

void register_chests(Server& server, const std::string&) {
  struct Chest {
    const char* name;
    const char* description;
    const char* front;
    // Takes its type from the node definition, so the handlers keep fitting if that field changes.
    decltype(qv::NodeDef::on_rightclick) open;
  };
  const Chest chests[] = {
      {"quivra_mapgen:chest", "Dungeon Chest", "quivra_mapgen_chest.png", open_loot_chest},
      {"quivra_mapgen:chest_key", "Dungeon Chest (key)", "quivra_mapgen_chest.png", open_key_chest},
      {"quivra_mapgen:chest_bosskey", "Dungeon Chest (Boss key)", "quivra_mapgen_chest_bosskey.png",
       open_bosskey_chest},
  };
  for (const Chest& c : chests) {
    // The lid is three boxes stacked on the body, narrowing from front to back through 14, 12 and
    // 10 units, which makes it look rounded.
    qv::NodeDef def{.description = c.description,
                    .groups = {{"cracky", 2}, {"oddly_breakable_by_hand", 1}},
                    .drawtype = "nodebox",
                    .tiles = {"quivra_mapgen_chest_top.png", "quivra_mapgen_chest_top.png", "quivra_mapgen_chest_side.png",
                              "quivra_mapgen_chest_side.png", "quivra_mapgen_chest_side.png", c.front},
                    .paramtype = "light",
                    .paramtype2 = "facedir",
                    .is_ground_content = false,
                    .node_box = fixed(px_boxes({{-8, -8, -8, 8, 4, 8},
                                                {-8, 4, -7, 8, 6, 7},
                                                {-8, 6, -6, 8, 7, 6},
                                                {-8, 7, -5, 8, 8, 5}})),
                    .on_rightclick = c.open};
    // The other two chests have a fixed content and need nothing stored.
    if (std::string_view(c.name) == "quivra_mapgen:chest") def.on_construct = draw_into;
    server.registry().register_node(c.name, def);
  }
}

}  // namespace ashenvael::quivra_mapgen
