// Storage nodes and fittings of the base mod: the chest and the locked chest, the bookshelf,
// the wall signs and the ladders. nodes.cpp registers them at the end of init_nodes (in this
// order). Their forms and the locked chest's access rule are offered to the mod's tests and
// to nodes built from copies of these definitions (the big chests).
#pragma once

#include <string>

#include "engine/inventory/inventory.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

void register_chests(qv::ModContext& ctx);
void register_bookshelf(qv::ModContext& ctx);
void register_signs_and_ladders(qv::ModContext& ctx);

// ---- chests ----
constexpr int kChestSlots = 32;
// The definitions register_chests uses, for nodes built from copies of them.
qv::NodeDef chest_def();
qv::NodeDef locked_chest_def();
// The form stored in a chest's "formspec".
std::string chest_form();
// The form the locked chest at pos shows (form name "default:chest_locked").
std::string locked_chest_form(Vec3s pos);
// Whether the player may open, fill, empty and dig the locked chest with this metadata: the
// `protection_bypass` privilege; else a wielded `default:key` decides alone (its secret must be
// non-empty and equal the chest's "key_lock_secret"); else the player must be the owner.
bool has_locked_chest_privilege(Server& server, const qv::NodeMeta& meta, ObjectHandle player);

// ---- bookshelf ----
constexpr int kBookshelfSlots = 16;
// The bookshelf form for these contents: an outline image on every empty slot (null = all).
std::string bookshelf_form(const qv::InventoryList* books);

}  // namespace ashenvael::default_
