// The boss spawners: each summons its boss 5 s after it is set; the final sword turns one into
// the final-boss spawner, which builds the palace round itself at once (refused with a chat line
// when the palace would reach into land protected for the player) and summons the final boss.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "engine/mapgen/generation_queue.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Registers four spawner nodes from one table, each of which starts a summoning timer when it is
// constructed. Right-clicking one of the three ordinary spawners with the sword passes through the
// protection check and then set_node, whose on_construct builds the palace and starts the final
// summoning. The check and the building load the same schematic and use the same corner offset, so
// these must change together.
constexpr double kSummonDelay = 5.0;
// Shared by the table, the conversion and the registration loop, which uses it to tell the final
// spawner apart.
constexpr const char* kFinalSpawner = "quivra_mapgen:ganon_spawn";

struct Spawner {
  const char* name;
  const char* description;
  const char* tile;
  const char* boss;
  Vec3f offset;
  // Null means that the boss arrives without music.
  const char* music = nullptr;
};

// The callbacks keep references to these rows, including across the delay, so the table must live
// as long as the server.
const Spawner kSpawners[] = {
    {"quivra_mapgen:spawn_volvagia", "Volvagia spawner", "quivra_mapgen_vspawn.png", "mobs_kez:volvagia", {0, 0.5f, 0},
     "Hollowmarch"},
    {"quivra_mapgen:spawn_bongo", "Bongo Bongo spawner", "quivra_mapgen_wspawn.png", "mobs_kez:bongobongo", {0, 1, 0}},
    {"quivra_mapgen:spawn_dodongo", "King Dodongo spawner", "quivra_mapgen_dspawn.png", "mobs_kez:dodongo_boss", {0, 1, 0}},
    {kFinalSpawner, "Ganon spawner", "quivra_mapgen_gspawn.png", "mobs_kez:ganon", {3, 1, 3}},
};

void summon_later(Server& s, Vec3s pos, const Spawner& sp) {
  // The timer knows only the position and the row, so the boss comes even if the node there has
  // changed meanwhile.
  s.after(kSummonDelay, [pos, &sp](Server& sv) {
    add_if_registered(sv, Vec3f(pos) + sp.offset, sp.boss);
    if (sp.music) sv.objects().sound_play({.name = sp.music, .gain = 0.3f}, {.gain = 0.3f});
  });
}

void build_palace(Server& s, Vec3s pos) {
  // The spawner lies inside the box, not at its corner: at (100, 20, 100) the palace starts at
  // (94, 19, 94). If the schematic fails to load, nothing is built but the boss still comes.
  if (auto palace = load_schematic(s, kPalaceFile))
    s.generation_queue().place_schematic(pos - Vec3s{6, 1, 6}, *palace, {.force_placement = true});
}

std::optional<qv::ItemStack> to_final_spawner(Server& s, Vec3s pos, const qv::NodeInfo& node, qv::ObjectHandle clicker,
                                              qv::ItemStack stack, const qv::PointedThing&) {
  if (stack.name != "quivratools:sword") return stack;
  const std::string name = qv::builtin::player_name_of(s, clicker);
  auto palace = load_schematic(s, kPalaceFile);
  // This has to come before set_node, because the palace goes up as part of constructing the new
  // node and could not be refused afterwards.
  if (palace && box_protected(s, pos - Vec3s{6, 1, 6}, palace->size, name)) {
    s.chat_send_player(name, kProtectedPalaceMessage);
    s.record_protection_violation(pos, name);
    return stack;
  }
  // Keeps param2 from the old node. The sword is not used up.
  s.set_node(pos, {.name = kFinalSpawner, .param2 = node.param2});
  return stack;
}

}  // namespace

void register_boss_spawners(Server& server, const std::string&) {
  for (const Spawner& sp : kSpawners) {
    // Compares the text through string_view; comparing the two char pointers would compare
    // addresses.
    const bool final = std::string_view(sp.name) == kFinalSpawner;
    qv::NodeDef def{.description = sp.description,
                    .groups = {{"snappy", 3}, {"oddly_breakable_by_hand", 1}},
                    .light_source = 10,
                    .sounds = default_::node_sound_glass_defaults(),
                    .tiles = {sp.tile},
                    .paramtype = "light",
                    .on_construct = [&sp, final](Server& s, Vec3s pos) {
                      if (final) build_palace(s, pos);
                      summon_later(s, pos, sp);
                    }};
    // The final spawner gets no conversion handler, so it cannot be turned into itself and build a
    // second palace.
    if (!final) def.on_rightclick = to_final_spawner;
    server.registry().register_node(sp.name, def);
  }
  const std::string lava = "bucket:bucket_lava", stone = "default:stone", tree = "default:tree", eye = "wildgrowth:eye";
  // A cross with the pendant in the middle. The final spawner has no row, as it comes only from a
  // conversion.
  const struct {
    const char* output;
    std::string edge, side, pendant;
  } recipes[] = {{"quivra_mapgen:spawn_volvagia", stone, lava, "quivratools:pendant3"},
                 {"quivra_mapgen:spawn_bongo", stone, lava, "quivratools:pendant1"},
                 {"quivra_mapgen:spawn_dodongo", tree, eye, "quivratools:pendant2"}};
  for (const auto& r : recipes)
    server.crafts().register_craft(
        {.type = qv::CraftType::Shaped,
         .output = r.output,
         .recipe = {{"", r.edge, ""}, {r.side, r.pendant, r.side}, {"", r.edge, ""}}});
}

}  // namespace ashenvael::quivra_mapgen
