// The loot table, the dungeons' chests and their filling.
#include "games/Ashenvael/mods/dungeon_loot/dungeon_loot.h"

#include <algorithm>

#include "engine/mapgen/generation_queue.h"
#include "engine/world/node_meta.h"

namespace ashenvael::dungeon_loot {

using qv::Server;
using qv::Vec3s;

namespace {

// A chunk's dungeon rooms go from on_dungeons to place_chest and then to fill, each step waiting
// on a timer and checking the map again when it runs. Every random choice passes through draw,
// which uses the generator in DungeonLootState if one is set. The table in that same state is
// built by the step handler, and fill does nothing while it is empty.
const LootEntry kLoot[] = {
    {"quivratools:pendant3", 1},    {"quivratools:pendant1", 1},       {"quivratools:pendant2", 1},
    {"quivratools:rocfeather", 10}, {"default:diamond", 5},            {"quivratools:nyan_rupee", 5},
    {"twilight:crystal", 1},        {"clawshot:clawshot", 1},          {"binoculars:binoculars", 1},
    {"quivratools:classic_sword", 1}, {"clawshot:clawshot_gold", 1},   {"quivratools:triforce_shard", 1},
    {"quivratools:boomerang_steel", 1}, {"default:ice", 3},
};
// With the farming mod, the eighth entry is bread.
const LootEntry kBread{"farming:bread", 3};

// Both sources are clamped, so an out-of-range number from a set generator cannot index past a
// list: with 4 rooms, a 9 becomes 4. Callers need lo <= hi, and subtract 1 where they want an
// index.
int64_t draw(Server& s, int64_t lo, int64_t hi) {
  const auto& fn = s.state<DungeonLootState>().random;
  return std::clamp(fn ? fn(lo, hi) : s.random().random(lo, hi), lo, hi);
}

void build_table(Server& s) {
  auto& st = s.state<DungeonLootState>();
  st.built = true;
  // Index 7 is the eighth entry. Bread replaces it rather than being appended, so the table stays
  // at 14 entries and the odds of the others do not change.
  for (size_t i = 0; i < std::size(kLoot); ++i)
    st.table.push_back((i == 7 && s.has_mod("farming")) ? kBread : kLoot[i]);
}

void fill(Server& s, Vec3s pos) {
  // The node may have changed since the chest was set, and only the position was kept.
  if (s.node_info(pos).name != "default:chest") return;
  qv::NodeMeta* meta = s.map().meta(pos);
  const auto& table = s.state<DungeonLootState>().table;
  if (!meta || table.empty()) return;
  qv::Inventory& inv = meta->inventory();
  inv.set_size("main", kChestSlots);
  inv.set_width("main", 8);
  for (int i = 0; i < kDraws; ++i) {
    const LootEntry& e = table[static_cast<size_t>(draw(s, 1, static_cast<int64_t>(table.size())) - 1)];
    // The count is drawn even for an entry that is then dropped, so a dropped draw takes two
    // numbers and a placed one three. A scripted generator depends on this order.
    const qv::ItemStack stack(e.item, static_cast<int>(draw(s, 1, e.max_count)));
    // An entry whose item no mod registers keeps its share of the draws but puts nothing.
    if (!s.registry().is_known(e.item) || inv.contains_item("main", stack)) continue;
    // A slot draw of 7 writes index 6, replacing any stack already there.
    inv.set_stack("main", static_cast<int>(draw(s, 1, kChestSlots) - 1), stack);
  }
  s.map().mark_modified(pos);
}

void place_chest(Server& s, const std::vector<Vec3s>& rooms) {
  // Needs at least one room; on_dungeons passes on four or more.
  const Vec3s pos = rooms[static_cast<size_t>(draw(s, 1, static_cast<int64_t>(rooms.size())) - 1)];
  const auto below = s.map().get_node_or_none(pos - Vec3s{0, 1, 0});
  if (!below || below->content == qv::kContentAir) return;
  // The chest replaces whatever stands in the room, but is never written into an unloaded place.
  const auto here = s.map().get_node_or_none(pos);
  if (!here || here->is_ignore()) return;
  s.set_node(pos, {"default:chest", 0, 0});
  s.after(kFillDelay, [pos](Server& srv) { fill(srv, pos); });
}

}  // namespace

void on_dungeons(Server& s, std::vector<Vec3s> rooms) {
  if (rooms.size() <= 3) return;
  // The list moves into the callback, since the parameter is gone by the time the timer fires.
  s.after(kChestDelay, [rooms = std::move(rooms)](Server& srv) { place_chest(srv, rooms); });
}

void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  ctx.on(server.events().on_step, [](Server& s, float) {
    if (!s.state<DungeonLootState>().built) build_table(s);
  });
  server.register_on_generated([](Server& s, Vec3s, Vec3s, uint32_t) {
    on_dungeons(s, s.generation_queue().gennotify("dungeon"));
  });
}

}  // namespace ashenvael::dungeon_loot
