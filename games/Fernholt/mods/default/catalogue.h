// The node catalogue of the base mod as data, and the registration steps of its node modules
// (internal to the mod; the tests read the same rows the game registers).
#pragma once

#include <vector>

#include "engine/content/defs.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

// Every plain node of the catalogue and the six liquid nodes, each with its name set.
std::vector<qv::NodeDef> node_catalogue();
std::vector<qv::NodeDef> liquid_nodes();

void register_torch(qv::ModContext& ctx);
void register_bookshelf_and_sign(qv::ModContext& ctx);
void register_chests_and_furnace(qv::ModContext& ctx);

// The two handlers of covered dirt: dirt under a node that lets light in, no liquid, light 13 or
// more becomes grass (snowy dirt under a snow layer); grass under anything else turns back.
void dirt_to_grass(Server& server, Vec3s pos);
void grass_to_dirt(Server& server, Vec3s pos);

}  // namespace fernholt::default_
