// Helpers the modules of the blocks mod share.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

// Sets the image and leaves the other fields at their defaults; callers add animation or culling
// to the returned tile.
qv::Tile tile(const std::string& image) {
  qv::Tile t;
  t.name = image;
  return t;
}

std::vector<qv::Tile> tiles(const std::vector<std::string>& images) {
  std::vector<qv::Tile> out;
  for (const std::string& i : images) out.push_back(tile(i));
  return out;
}

// Each inner list is one row of the grid, top row first. No type is given, so the recipe keeps the
// default one.
void shaped(qv::ModContext& ctx, const std::string& output, Rows rows) {
  ctx.server().crafts().register_craft({.output = output, .recipe = std::move(rows)}, ctx.mod_name());
}

// Each replacement pairs a used item with what is given back for it; naming the same item twice
// returns it.
void shapeless(qv::ModContext& ctx, const std::string& output, std::vector<std::string> items,
               qv::CraftReplacements replacements) {
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shapeless, .output = output, .items = std::move(items), .replacements = replacements},
      ctx.mod_name());
}

std::string player_name(qv::Server& server, qv::ObjectHandle ref) { return qv::builtin::player_name_of(server, ref); }

}  // namespace fernholt::braxblocks
