// The Fernholt mod `braxother`: what stored buildings carry to shape the ground around them and
// to populate themselves, and the blue flame of the blue-fire arrows.
//
// - Ground substitutes (`braxother:dirt`, `:snow`, `:mordor_stone`) settle into their real node:
//   over air they grow a column of real ground seven nodes a run (every 5 s), through air and
//   still water only, beside their real node they become it (every 150 s). The building queue's fill converts them too.
// - `braxother:air` clears a space and vanishes (every 7 s).
// - `braxother:stone` digs, the moment it is set, a ladder shaft up to open ground with a small
//   dwarf-stone hut on top, then becomes `default:stone`. The shaft counts consecutive air,
//   writes only loaded cells and leaves nodes with metadata alone.
// - Seven mob spawners each add at most one creature above themselves when set, then vanish.
// - `/credits` shows the credits form, its mod list and each listed mod's "license.txt".
// - `braxother:blue_flame` follows the flames' shared life rule (builtin/game/flame_life.h) with
//   the groups `flammableblue` (fuel) and `puts_out_braxother`, which no node carries yet; its
//   6 × 6 × 6 areas play "fire_small" or "fire_large", refreshed whenever a flame is set or removed.
//
// Start-up order: the ring forging modules, the mob spawner module, the credits module, then the
// blue flame, the flame sound state and the substitutes.
#pragma once

#include <string>
#include <vector>

#include "builtin/game/fire_sounds.h"
#include "engine/server/server.h"
#include "engine/world/node_table.h"

namespace fernholt::braxother {

inline constexpr const char* kBlueFlame = "braxother:blue_flame";
constexpr int D = qv::builtin::fire_sounds::kAreaEdge;

// Mob spawners: the creatures tried in order, each with its 1-in-N chance.
struct SpawnChance {
  const char* creature;
  int one_in;
};

struct State {
  std::string mods_form;  // the credits' mod list, built once at load
  qv::builtin::fire_sounds::AreaSounds sounds;
  qv::ContentFilter flammable, puts_out;
  qv::ContentId blue_flame = qv::kContentIgnore;
};

using AreaCorners = qv::builtin::fire_sounds::AreaCorners;
AreaCorners get_area_p0p1(qv::Vec3s pos);
void update_sounds_around(qv::Server& server, qv::Vec3s pos);
void on_flame_add_at(qv::Server& server, qv::Vec3s pos);
void on_flame_remove_at(qv::Server& server, qv::Vec3s pos);
bool flame_should_extinguish(qv::Server& server, qv::Vec3s pos);

// The mine entrance of `braxother:stone` at pos (its construction handler).
void build_mine_entrance(qv::Server& server, qv::Vec3s pos);

// The credits: the 32 names of the mod list (a licence is shown only for these), and a licence
// text as the licence view's list entries.
extern const std::vector<std::string> kCreditedMods;
std::string license_entries(const std::string& text);

// Modules, in start-up order (init calls them).
void init_mob_spawners(qv::ModContext& ctx);
void init_credits(qv::ModContext& ctx);
void init_blue_flame(qv::ModContext& ctx);
void init_substitutes(qv::ModContext& ctx);

void init(qv::ModContext& ctx);

}  // namespace fernholt::braxother
