/*
 * Builds the table of cave decorations and hands each row to the common chunk-pass frame. A row
 * pairs a height window, the surface nodes it looks for and a chance with an action, and the
 * action gets the position of the chosen surface node, not of the cell to fill. Actions therefore
 * add kDown or kUp themselves before they set a node. Most rows get their action from set_one_of,
 * while the stalagmite row picks its list by depth and the icicle row writes on both sides.
 */
#include "games/Ashenvael/mods/quivra_mapgen/passes.h"

#include "builtin/game/chunk_pass.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Vec3s;
using qv::builtin::Candidates;
using qv::builtin::ChunkPass;

const Vec3s kDown{0, -1, 0}, kUp{0, 1, 0};

// Sets the cell at `offset` from the candidate to the first of the names by 1-in-2 draws.
std::function<void(qv::Server&, Vec3s)> set_one_of(Vec3s offset, std::vector<std::string> names) {
  // The closure owns its offset and names, since it runs long after cave_passes has returned.
  return [offset, names = std::move(names)](qv::Server& s, Vec3s p) {
    s.set_node(p + offset, {.name = *qv::builtin::pick_by_halves(s, names)});
  };
}

void stalagmite_or_crystal(qv::Server& s, Vec3s p) {
  static const std::vector<std::string> stalagmites = {"quivra_mapgen:stalagmite0", "quivra_mapgen:stalagmite1",
                                                       "quivra_mapgen:stalagmite2"};
  static const std::vector<std::string> crystals = {"quivra_mapgen:crystal_1", "quivra_mapgen:crystal_2",
                                                    "quivra_mapgen:crystal_3"};
  // The height tested is that of the surface node: at -100 a stalagmite still grows, at -101 a
  // crystal.
  s.set_node(p + kUp, {.name = *qv::builtin::pick_by_halves(s, p.y >= kCrystalDepth ? stalagmites : crystals)});
}

}  // namespace

std::vector<ChunkPass> cave_passes() {
  const std::vector<std::string> dirts = {"default:dirt", "default:dirt_with_grass", "default:dirt_with_grass2",
                                          "default:dirt_with_grass3"};
  const auto ceiling_icicle = set_one_of(kDown, {"quivra_mapgen:cicicle", "quivra_mapgen:cicicle2"});
  return {
      {.top_min = -5,
       .top_max = 50,
       .nodes = dirts,
       .candidates = Candidates::UnderAir,
       .chance = kRootsFrequency,
       .action = set_one_of(kDown, {"quivra_mapgen:roots", "quivra_mapgen:roots2"})},
      {.top_min = -50,
       .top_max = 10,
       .nodes = {"default:stone"},
       .candidates = Candidates::UnderAir,
       .chance = 50,
       .action = set_one_of(kDown, {"quivra_mapgen:stalagtite", "quivra_mapgen:stalagtite1",
                                    "quivra_mapgen:stalagtite2", "quivra_mapgen:stalagtite3"})},
      {.top_min = -500,
       .top_max = -3,
       .nodes = {"default:ice"},
       .candidates = Candidates::UnderAir,
       .chance = 50,
       .action = set_one_of(kDown, {"quivra_mapgen:chillshroom_2"})},
      {.top_min = -150,
       .top_max = 20,
       .nodes = {"default:stone"},
       .candidates = Candidates::UnderAir,
       .chance = 50,
       .action = stalagmite_or_crystal},
      // Icicles: one under the ice, and by a draw of its own one standing on it.
      {.top_min = -50,
       .top_max = 30000,
       .nodes = {"default:ice"},
       .candidates = Candidates::UnderAir,
       .chance = 25,
       .action =
           [ceiling_icicle](qv::Server& s, Vec3s p) {
             // The hanging icicle is set for each chosen node and the standing one for half of
             // them, so at 1 in 25 about one candidate in 50 gets both.
             ceiling_icicle(s, p);
             if (qv::builtin::one_in(s, 2)) s.set_node(p + kUp, {.name = "quivra_mapgen:icicle"});
           }},
  };
}

void register_cave_passes(qv::Server& server) {
  // The list is a temporary that lives until the loop ends, so its passes can be moved out instead
  // of copied.
  for (ChunkPass& p : cave_passes()) qv::builtin::register_chunk_pass(server, std::move(p));
}

}  // namespace ashenvael::quivra_mapgen
