// The modules of `cravelle`, in load order (init calls them), and helpers they share.
#pragma once

#include "games/Ashenvael/mods/cravelle/cravelle.h"

namespace ashenvael::cravelle {

void init_chess(qv::ModContext& ctx);
void init_crafts(qv::ModContext& ctx);
void init_enchanting(qv::ModContext& ctx);
void init_hive(qv::ModContext& ctx);
void init_itemframe(qv::ModContext& ctx);
void init_rope(qv::ModContext& ctx);
void init_nodes(qv::ModContext& ctx);
void init_sitting(qv::ModContext& ctx);
void init_worktable(qv::ModContext& ctx);

// A shaped recipe registered for this mod.
void shaped(Server& server, const std::string& output, std::vector<std::vector<std::string>> rows);

// The point at a node's centre.
inline qv::Vec3f node_centre(Vec3s pos) {
  return {static_cast<float>(pos.x), static_cast<float>(pos.y), static_cast<float>(pos.z)};
}
// The word with its first letter in upper case ("stone" → "Stone").
std::string capitalised(std::string word);

// The objects within radius of a node's centre.
std::vector<ObjectHandle> objects_near(Server& server, Vec3s pos, float radius);

}  // namespace ashenvael::cravelle
