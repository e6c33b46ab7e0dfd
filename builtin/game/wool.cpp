// Wool shared by both games: the coloured block, its dye recipe and the aliases of older names.
#include "builtin/game/wool.h"

#include "engine/craft/craft.h"

namespace qv::builtin::wool {

NodeDef wool_block(const WoolColour& colour, NodeSounds sounds, bool ground_content) {
  // The tile comes from the name and the description from the word: name "dark_green" with word
  // "Dark Green" gives wool_dark_green.png and "Dark Green Wool".
  return {.description = std::string(colour.word) + " Wool",
          .groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 3}, {"wool", 1}},
          .sounds = std::move(sounds),
          .tiles = {std::string("wool_") + colour.name + ".png"},
          .is_ground_content = ground_content};
}

void register_dye_recipe(Server& server, const WoolColour& colour) {
  // Without this return a null group would be appended to a string, which is undefined.
  if (!colour.dye_group) return;
  server.crafts().register_craft({.type = CraftType::Shapeless,
                                  .output = std::string("wool:") + colour.name,
                                  .items = {std::string("group:dye,") + colour.dye_group, "group:wool"}},
                                 server.current_modname());
}

void register_wool_aliases(Registry& reg) {
  // The older name comes first, then its target; the target blocks themselves must come from the
  // game's colour list.
  reg.register_alias("wool:dark_blue", "wool:blue");
  reg.register_alias("wool:gold", "wool:yellow");
}

}  // namespace qv::builtin::wool
