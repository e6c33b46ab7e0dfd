// Start-up of `cravelle`: its modules in their order; the work table last, since it cuts the
// blocks registered before it.
#include <cctype>

#include "engine/world/node_table.h"
#include "games/Ashenvael/mods/cravelle/parts.h"

namespace ashenvael::cravelle {

void shaped(Server& server, const std::string& output, std::vector<std::vector<std::string>> rows) {
  server.crafts().register_craft({.output = output, .recipe = std::move(rows)}, server.current_modname());
}

std::vector<ObjectHandle> objects_near(Server& server, Vec3s pos, float radius) {
  return server.objects().get_objects_inside_radius(node_centre(pos), radius);
}

std::string capitalised(std::string word) {
  if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  return word;
}

void init(qv::ModContext& ctx) {
  ctx.state<CravelleState>();
  init_chess(ctx);
  init_crafts(ctx);
  init_enchanting(ctx);
  init_hive(ctx);
  init_itemframe(ctx);
  init_rope(ctx);
  init_nodes(ctx);
  init_sitting(ctx);
  init_worktable(ctx);
}

}  // namespace ashenvael::cravelle
