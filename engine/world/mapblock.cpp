#include "engine/world/mapblock.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace qv {

static_assert(sizeof(Node) == 4 && offsetof(Node, content) == 0 && sizeof(ContentId) == 2);

void MapBlock::count_contents() const {
  contents_.clear();
  // Nodes come in long runs of one content (air, stone): a run of 16 of one content is one test;
  // otherwise its nodes are compared with the last one seen first.
  ContentId last = nodes_[0].content;
  contents_.push_back(last);
  auto add = [&](ContentId c) {
    if (c == last) return;
    last = c;
    if (std::find(contents_.begin(), contents_.end(), c) == contents_.end()) contents_.push_back(c);
  };
  for (size_t r = 0; r < nodes_.size(); r += 16) {
    if (uniform_run(nodes_.data() + r)) {
      add(nodes_[r].content);
      continue;
    }
    for (size_t k = r; k < r + 16; ++k) add(nodes_[k].content);
  }
  std::sort(contents_.begin(), contents_.end());
  recount_ = false;
}

}  // namespace qv
