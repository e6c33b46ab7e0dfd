// The Ashenvael mod `xpanes`: thin upright panes that join neighbouring panes and solid blocks.
//
// A pane is one node with a connected node box: a thin post in the middle and an arm towards
// each horizontal side whose neighbour is a pane (group `pane`) or a block of stone, glass, wood
// or tree; it collides as the union of the post and its arms. It drops itself. Its recipe
// gives 16 panes. The mod registers its own glass pane and iron bars.
#pragma once

#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace ashenvael::xpanes {

inline constexpr int kRecipeYield = 16;

// What register_pane takes. `textures` are the pane's face, its edge and its top.
struct PaneDef {
  std::string description;
  std::vector<qv::Tile> tiles;
  std::vector<std::string> textures;
  std::string inventory_image;
  std::string wield_image;
  qv::Groups groups;  // `pane` 1 is added
  qv::NodeSounds sounds;  // empty: the glass set
  std::vector<std::vector<std::string>> recipe;  // shaped rows; empty = no recipe
};

// Registers the pane `xpanes:<name>` and its recipe. False (logged) when registration fails.
bool register_pane(qv::Server& server, const std::string& name, PaneDef def);

// The pane's box: the post and the four arms, half a sixteenth either side of the middle.
qv::NodeBox pane_box();

void init(qv::ModContext& ctx);

}  // namespace ashenvael::xpanes
