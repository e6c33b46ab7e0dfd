// The Fernholt plant mod `braxplants`.
//
// Start-up order: the node module (the tree materials: 17 leaves, trunks and the mallorn's two
// growers, 15 saplings, two fruits, five planks with their recipes, stairs and slabs of the five
// woods; Lorien grass; the fireflies node and their spawning), the wild food module, the flower
// module (ten flowers, new drop lists for the base flower set, the flower aliases), the tree
// module (19 tree builders and 17 growth handlers), then the brambles, the pilinehtar, their
// aliases, the flora spread and honey. It loads after `flowers`.
//
// Fruits a player places get param2 1, which exempts them from leaf decay; placed leaves keep 0
// and decay like generated ones. The flora spread stands on and seeds onto
// `default:dirt_with_grass` only (desert sand turns a plant to brambles), so a plant on a regional
// grass never spreads. The sapling builders set their nodes whatever stands in the cells (roots
// below the sapling too), leaving only unloaded cells alone. Each growth handler reads the light
// at its own node; the small mallorn's grower is a solid trunk block, where it reads 0, and its
// own trunk lies in its root window, so the giant mallorn grows from no sapling.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/server/server.h"

namespace fernholt::braxplants {

using qv::Server;
using qv::Vec3s;

// ---- growth ----
// Loaded, and `air` or of group soil, stone, sand or water.
bool can_grow(Server& server, Vec3s pos);
// Every position of the 4 × 4 × 6 root window (dx, dz −1..2, dy −5..0) but pos itself can grow.
bool large_roots(Server& server, Vec3s pos);
// The light rule: nothing at 7 or less, always at 13 or more, else 1 in 2·(L − 13)² + 1.
bool light_allows_growth(Server& server, int light);

// Whole-number draws from lo to hi for the builders and growth; the server's unless set.
struct PlantRandom {
  std::function<int(int lo, int hi)> whole;
  std::function<double()> real;  // [0, 1)
};
int random_whole(Server& server, int lo, int hi);
double random_real(Server& server);

// ---- the sapling tree builders: each writes its whole tree around the growing node ----
void braxplants_aldertree(Server& server, Vec3s pos);
void braxplants_appletree(Server& server, Vec3s pos);
void braxplants_birchtree(Server& server, Vec3s pos);
void braxplants_beechtree(Server& server, Vec3s pos);
void braxplants_culumaldatree(Server& server, Vec3s pos);
void braxplants_elmtree(Server& server, Vec3s pos);
void braxplants_firtree(Server& server, Vec3s pos);
void braxplants_lebethrontree(Server& server, Vec3s pos);
void braxplants_mallorntree(Server& server, Vec3s pos);
void braxplants_smallmallorntree(Server& server, Vec3s pos);
void braxplants_young_mallorn(Server& server, Vec3s pos);
void braxplants_oaktree(Server& server, Vec3s pos);
void braxplants_pinetree(Server& server, Vec3s pos);
void braxplants_plumtree(Server& server, Vec3s pos);
void braxplants_rowantree(Server& server, Vec3s pos);
void braxplants_whitetree(Server& server, Vec3s pos);
void braxplants_yavannamiretree(Server& server, Vec3s pos);
void braxplants_mirktree(Server& server, Vec3s pos);
void braxplants_smallmirktree(Server& server, Vec3s pos);
void add_tree_branch_mallorn(Server& server, Vec3s pos);
void add_tree_branch_mirktree(Server& server, Vec3s pos);

// Modules, in start-up order (init calls them).
void init_nodes(qv::ModContext& ctx);
void init_wild_food(qv::ModContext& ctx);
void init_flowers(qv::ModContext& ctx);
void init_trees(qv::ModContext& ctx);
void init_ground_plants(qv::ModContext& ctx);

void init(qv::ModContext& ctx);

}  // namespace fernholt::braxplants
