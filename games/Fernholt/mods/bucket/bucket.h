// The Fernholt mod `bucket`: the empty bucket, and one filled bucket per registered liquid
// (water and lava by this mod). The empty bucket used on a source of a registered liquid takes
// it up as that liquid's bucket; a filled bucket placed sets the source again and gives the
// empty bucket back. Both respect protection.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/server/server.h"

namespace fernholt::bucket {

inline constexpr const char* kEmpty = "bucket:bucket_empty";

struct Liquid {
  std::string source;
  std::string flowing;
  std::string item;
};

// Registers the filled bucket `item` of the liquid; called while the caller's mod loads.
void register_liquid(qv::ModContext& ctx, const std::string& source, const std::string& flowing,
                     const std::string& item, const std::string& inventory_image, const std::string& description);
// The liquid whose source or flowing node this is; null for any other node.
const Liquid* liquid_of(qv::Server& server, std::string_view node);

struct BucketState {
  std::map<std::string, Liquid, std::less<>> by_node;  // source and flowing names
};

void init(qv::ModContext& ctx);

}  // namespace fernholt::bucket
