// The realm's rare structures in new chunks (witch huts, pine and savanna villages, houses, ice
// castles, dungeons with their mimic chest) and the start cave of each new player.
//
// Surface structures are placed forced with their lowest corner at the candidate; their
// creatures come 0.1 s later. A dungeon's mimic chest replaces what stands in its cell. Every new
// player gets the start cave and its villager (unless `diy_world`), also where an earlier start
// cave stands; only a cave whose box is protected for the newcomer is left out.
#include "builtin/game/chunk_pass.h"
#include "builtin/game/item.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Server;
using qv::Vec3s;
using qv::builtin::Candidates;
using qv::builtin::ChunkPass;
using qv::builtin::one_in;

using Fields = std::vector<std::pair<const char*, qv::Value>>;

int draw(Server& s, int a, int b) { return static_cast<int>(s.random().random(a, b)); }

// Builds one creature row for an mobs_npc:npc_custom. The offset counts from the position later
// handed to add_villagers: the structure's lowest corner, or the new player's node for the start
// cave.
Villager npc(Vec3s offset, Fields fields, const char* texture = nullptr) {
  return {"mobs_npc:npc_custom", offset, std::move(fields), texture};
}

// Looks up the creatures by schematic file name. The table is built on the first call and then
// kept, so the returned reference stays valid after the call.
const std::vector<Villager>& creatures_of(const std::string& file) {
  static const std::map<std::string, std::vector<Villager>, std::less<>> rows = {
      {"witch_hut.vrs",
       {npc({7, 7, 4},
            {{"text", "I'll give you something nice if you find me a 'big mushroom'"},
             {"reward_item", "quivra_mapgen:bigmush"},
             {"item", "witchcraft:potion_red"},
             {"reward_text", "Eeehaha! Thanks!"},
             {"skin", "mobs_witch.png"},
             {"xdir", -1.0}},
            "mobs_witch.png")}},
      {"pine_village.vrs",
       {{"mobs_npc:shopkeeper", {4, 7, 5}, {}},
        npc({6, 3, 18},
            {{"text", "I'll give you something nice if you find me a 'herbal potion'"},
             {"reward_item", "witchcraft:potion_herbal"},
             {"item", "bucket:bucket_empty"},
             {"reward_text", "*slurp* Oh Thankyou!"},
             {"zdir", -1.0}}),
        npc({3, 3, 10},
            {{"text", "If I had a wolfos' tear, I could make a 'herbal potion'"},
             {"reward_item", "mobs_kez:wolfos_tear"},
             {"item", "witchcraft:potion_herbal"},
             {"reward_text", "That's it!, here you go"},
             {"skin", "mobs_witch.png"},
             {"zdir", -1.0}})}},
      {"savanna_village.vrs",
       {{"mobs_npc:shopkeeper", {6, 6, 2}, {}},
        {"quivra_mapgen:windmill", {23, 13, 29}, {}},
        npc({9, 9, 33},
            {{"text", "I'll make you something nice for 500 green rupees"},
             {"reward_item", "quivratools:green_rupee"},
             {"item_count", 500.0},
             {"item", "default:sword_bronze"},
             {"reward_text", "Here you go"},
             {"zdir", -1.0}})}},
      {"world1.vrs",
       {npc({5, 3, 4},
            {{"text", "Deku Scrubs have been scaring my animals..."},
             {"reward_item", "mobs_kez:nut"},
             {"item_count", 10.0},
             {"item", "farming:bread"},
             {"reward_text", "You killed the Deku Scrubs? Thanks, you can have this"},
             {"skin", "mobs_farmer.png"},
             {"zdir", -1.0}})}},
      {"world5.vrs",
       {npc({3, 3, 3},
            {{"text", kOldManWarning}, {"item", "quivratools:lantern"}, {"skin", "mobs_npc_old.png"}, {"xdir", 1.0}})}},
  };
  // Static because the function returns a reference to it. Files without a row, such as
  // icecastle.vrs or world2.vrs, get this empty list.
  static const std::vector<Villager> none;
  auto it = rows.find(file);
  return it == rows.end() ? none : it->second;
}

// Does nothing when the schematic can't be loaded. The replacements map node names in the
// schematic to the names placed instead; by default nothing is swapped.
void place_forced(Server& s, Vec3s at, const std::string& file, std::map<std::string, std::string> replacements = {}) {
  if (auto schem = load_schematic(s, file))
    s.generation_queue().place_schematic(at, *schem, {.replacements = std::move(replacements), .force_placement = true});
}

void place_structure(Server& s, Vec3s at, const std::string& file) {
  place_forced(s, at, file);
  // No timer is started for a structure without creatures.
  if (creatures_of(file).empty()) return;
  // The position and file name are captured by value because the callback runs after this function
  // has returned; the rows are looked up again then.
  s.after(0.1, [at, file](Server& sv) { add_villagers(sv, at, creatures_of(file)); });
}

// Builds the pass shared by the surface structures, which differ in ground node, upper limit and
// file. The file function is called at each placement rather than once here, so a random choice is
// drawn anew for every structure.
ChunkPass surface_pass(int top_max, const char* ground, std::function<std::string(Server&)> file) {
  return {.top_min = -1,
          .top_max = top_max,
          .nodes = {ground},
          .candidates = Candidates::UnderAir,
          .chance = kVillageRarity,
          .action = [file = std::move(file)](Server& s, Vec3s p) { place_structure(s, p, file(s)); }};
}

// Wraps a fixed file name in the form surface_pass expects. Only the pointer is captured, so the
// text must outlive the pass, as a string literal does.
std::function<std::string(Server&)> always(const char* file) {
  return [file](Server&) { return std::string(file); };
}

// Chooses the dungeon by the seed's height: at or below kRetroDepth one of two retro files, above
// it one of five ordinary ones.
void place_dungeon(Server& s, Vec3s seed) {
  if (seed.y <= kRetroDepth) {
    place_forced(s, seed, "dungeon_retro" + std::to_string(s.random().random(1, 2)) + ".vrs");
  } else {
    const std::string file = "dungeon" + std::to_string(s.random().random(1, 5)) + ".vrs";
    // On this draw, the ordinary dungeon has its quivra_mapgen:chest nodes placed as
    // quivra_mapgen:chest_key. Retro dungeons never take this branch.
    if (one_in(s, 5))
      place_forced(s, seed, file, {{"quivra_mapgen:chest", "quivra_mapgen:chest_key"}});
    else
      place_forced(s, seed, file);
  }
  // Stands after both branches, so retro and ordinary dungeons alike get the call.
  set_mimic_chest(s, seed);
}

// ---- the start cave ----

void welcome_new_player(Server& s, qv::ObjectHandle player) {
  // An unset diy_world counts as false, so the start cave is on by default.
  if (s.settings().get_bool("diy_world").value_or(false)) return;
  qv::PlayerObject* p = s.player(player);
  if (!p) return;
  const Vec3s at = qv::round_to_node(p->get_pos());
  // The villager stands up to 2 nodes away along x and z, one node above the player's rounded
  // position.
  const Vec3s villager = Vec3s{draw(s, -2, 2), 1, draw(s, -2, 2)};
  // Comes before the cave is loaded and the protection checked, so the villager appears even when
  // either of those ends the function early.
  add_villagers(s, at, {npc(villager, {{"text", kGiftVillagerWarning}, {"item", "default:sword_wood"},
                                       {"skin", "mobs_npc_old.png"}, {"xdir", 1.0}})});
  auto cave = load_schematic(s, "cave.vrs");
  if (!cave) return;
  // Puts the player's node at cell (6, 1, 4) of the cave: a player at (100, 10, 50) gives a lowest
  // corner of (94, 9, 46).
  const Vec3s min = at - Vec3s{6, 1, 4};
  // The box needs the loaded cave's size, and the test must come before the forced placement,
  // which would otherwise overwrite land protected against this player.
  if (box_protected(s, min, cave->size, p->name())) {
    s.log().action("quivra_mapgen: no start cave for " + p->name() + ": protected land");
    return;
  }
  s.generation_queue().place_schematic(min, *cave, {.force_placement = true});
}

}  // namespace

void set_mimic_chest(Server& s, Vec3s seed) {
  // The chest lands 1 to 12 nodes from the seed along x and z and one above it: a seed at (200,
  // -80, 40) gives x 201 to 212, y -79 and z 41 to 52.
  const Vec3s mimic = seed + Vec3s{draw(s, 1, 12), 1, draw(s, 1, 12)};
  // Without a registered mobs_kez:mimic_chest the dungeon simply goes without; the two random
  // draws have been used up by then either way.
  if (s.registry().item("mobs_kez:mimic_chest")) s.set_node(mimic, {.name = "mobs_kez:mimic_chest"});
}

void register_new_player_start(Server& server) {
  server.events().on_newplayer.add(welcome_new_player, "quivra_mapgen");
}

// Lists the passes in the order in which they are registered, so moving an entry changes what
// later searches find. Each call builds a fresh list.
std::vector<ChunkPass> structure_passes() {
  return {
      surface_pass(21000, "quivra_mapgen:swamp_mud", always("witch_hut.vrs")),
      surface_pass(21000, "default:dirt_with_grass2", always("pine_village.vrs")),
      // The savanna villages first; the houses' search then already sees them.
      surface_pass(11000, "default:dirt_with_dry_grass", always("savanna_village.vrs")),
      surface_pass(11000, "default:dirt_with_grass",
                   [](Server& s) { return "world" + std::to_string(s.random().random(1, 6)) + ".vrs"; }),
      surface_pass(11000, "default:snowblock", always("icecastle.vrs")),
      {.top_min = -30000,
       .top_max = -60,
       .nodes = {"quivra_mapgen:dungeon_seed"},
       .candidates = Candidates::Every,
       .chance = kDungeonRarity,
       .action = place_dungeon},
  };
}

void register_structure_passes(Server& server) {
  // The list is a temporary that lives until the loop ends, so its passes can be moved out one by
  // one.
  for (ChunkPass& p : structure_passes()) qv::builtin::register_chunk_pass(server, std::move(p));
}

}  // namespace ashenvael::quivra_mapgen
