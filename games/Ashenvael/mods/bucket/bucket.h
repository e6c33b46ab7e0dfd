// The Ashenvael mod `bucket`: liquid bottles. An empty bottle scoops up a liquid source, a filled
// bottle pours it out again; register_liquid enters a liquid (and makes its bottle item), and
// the mod registers water, river water and lava. The items keep the word "bucket"; players see
// bottles.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/defs.h"
#include "engine/server/server.h"

namespace ashenvael::bucket {

constexpr const char* kEmpty = "bucket:bucket_empty";

struct Liquid {
  std::string source;
  std::string flowing;
  std::string itemname;  // "" when the liquid has no bottle
  // A taken source stays while another source of the liquid is next to it.
  bool force_renew = false;
};

struct LiquidDef {
  std::string source;
  std::string flowing;
  std::string itemname;  // "" registers no bottle
  std::string inventory_image;
  std::string name;  // the bottle's description
  qv::Groups groups;
  bool force_renew = false;
};

// Enters the liquid under its source and flowing names; with an itemname, also registers its
// filled bottle (stack size 1, pointing at liquids, pouring when placed).
void register_liquid(qv::ModContext& ctx, LiquidDef def);
// The record of a source or flowing node name; null when it is no registered liquid.
const Liquid* liquid_of(qv::Server& server, std::string_view node);

struct BucketState {
  std::map<std::string, std::shared_ptr<const Liquid>, std::less<>> liquids;
};

void init(qv::ModContext& ctx);

}  // namespace ashenvael::bucket
