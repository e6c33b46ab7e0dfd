// The wool colour family both games share: a block "wool:<name>" described "<word> Wool", the
// recipe that dyes any wool that colour ("group:dye,<group>" with "group:wool"), and the two
// aliases of older names. Each game gives its colour list, sounds and further pieces.
#pragma once

#include <optional>
#include <string>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace qv::builtin::wool {

struct WoolColour {
  const char* name;       // "wool:" + name
  const char* word;       // "<word> Wool"
  const char* dye_group;  // with `dye`, the dye that gives this colour; null: no dye recipe
};

// The block of one colour: snappy 2, choppy 2, oddly_breakable_by_hand 3, flammable 3, wool 1.
NodeDef wool_block(const WoolColour& colour, NodeSounds sounds, bool ground_content);
// The shapeless recipe dyeing any wool this colour; nothing for a colour without a dye group.
void register_dye_recipe(Server& server, const WoolColour& colour);
// "wool:dark_blue" → "wool:blue", "wool:gold" → "wool:yellow".
void register_wool_aliases(Registry& reg);

}  // namespace qv::builtin::wool
