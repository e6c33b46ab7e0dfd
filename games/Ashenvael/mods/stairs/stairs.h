// The Ashenvael mod `stairs`: shaped pieces of a full block. Each material set gives a stair, a
// corner stair and a half-height slab with their recipes, fuel values and placing rules; two
// slabs laid face to face join back into the full block. The mod registers the base game's 26
// sets; other mods (quartz, the map generator's dungeons) add sets through the same functions.
// Pieces are registered as "stairs:<piece>_<sub>" whichever mod calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "builtin/game/stairs.h"
#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace ashenvael::stairs {

// One material set: recipe_item absent means no recipes, no fuel and no joining of slabs.
struct MaterialSet {
  std::string subname;
  std::optional<std::string> recipe_item;
  qv::Groups groups;
  std::vector<qv::Tile> images;
  std::string desc_stair;
  std::string desc_slab;
  qv::NodeSounds sounds;
};

// `stairs:stair_<sub>` and `stairs:stair_corner_<sub>` (plus the older upside-down stair while
// the replace setting is on), then the three stair recipes and the stair's fuel. The groups are
// copied: `stair` 1 is added to the copy only.
void register_stair(qv::Server& server, const std::string& subname, const std::optional<std::string>& recipe_item,
                    qv::Groups groups, const std::vector<qv::Tile>& images, const std::string& description,
                    const qv::NodeSounds& sounds);
// `stairs:slab_<sub>` (plus the older upside-down slab while the setting is on), its recipe and
// fuel. The slab's copy of the groups carries both `stair` and `slab`.
void register_slab(qv::Server& server, const std::string& subname, const std::optional<std::string>& recipe_item,
                   qv::Groups groups, const std::vector<qv::Tile>& images, const std::string& description,
                   const qv::NodeSounds& sounds);
void register_stair_and_slab(qv::Server& server, const MaterialSet& set);

// The older upside-down nodes carry the name of the piece they become.
using ReplaceName = qv::builtin::stairs::ReplaceName;

// The mod's state: whether the older upside-down nodes and their replace handler exist
// (the setting `enable_stairs_replace_abm`, read once when the mod loads).
struct StairsState {
  bool replace_abm = false;
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::stairs
