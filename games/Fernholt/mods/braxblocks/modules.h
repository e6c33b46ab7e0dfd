// The modules of `braxblocks`, in the order init runs them.
#pragma once

#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/craft/craft.h"
#include "engine/server/server.h"

namespace fernholt::braxblocks {

using Rows = std::vector<std::vector<std::string>>;

// Helpers the modules share.
qv::Tile tile(const std::string& image);
std::vector<qv::Tile> tiles(const std::vector<std::string>& images);
// Each inner vector of `rows` is one row of the crafting grid, read left to right, and an empty
// string stands for an empty cell, as in the gong's last row of stick, nothing, stick.
void shaped(qv::ModContext& ctx, const std::string& output, Rows rows);
void shapeless(qv::ModContext& ctx, const std::string& output, std::vector<std::string> items,
               qv::CraftReplacements replacements = {});
// Turns an object handle into the name that the palantir code stores as a stone's owner and sends
// its chat messages to.
std::string player_name(qv::Server& server, qv::ObjectHandle ref);

void wooden_stuff(qv::ModContext& ctx);
void misc(qv::ModContext& ctx);
void beds(qv::ModContext& ctx);
void music(qv::ModContext& ctx);
void decoration(qv::ModContext& ctx);
void chests(qv::ModContext& ctx);
void lamps(qv::ModContext& ctx);
void banners(qv::ModContext& ctx);
void doors(qv::ModContext& ctx);
void palantiri(qv::ModContext& ctx);
void crafting(qv::ModContext& ctx);
void guides(qv::ModContext& ctx);

}  // namespace fernholt::braxblocks
