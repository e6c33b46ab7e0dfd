#include "engine/world/mapblock.h"

#include <algorithm>

namespace qv {

void MapBlock::count_contents() const {
  contents_.clear();
  // Nodes come in long runs of one content (air, stone): compare with the last one seen first.
  ContentId last = nodes_[0].content;
  contents_.push_back(last);
  for (const Node& n : nodes_) {
    if (n.content == last) continue;
    last = n.content;
    if (std::find(contents_.begin(), contents_.end(), last) == contents_.end()) contents_.push_back(last);
  }
  std::sort(contents_.begin(), contents_.end());
  recount_ = false;
}

}  // namespace qv
