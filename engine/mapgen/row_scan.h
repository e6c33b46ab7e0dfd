// Whole-row tests over content ids of a generator's buffer, in fixed 16-wide steps the
// compiler turns into vector code at -O2 (the generators skip rows these find uniform).
#pragma once

#include <cstdint>

#include "engine/world/node.h"

namespace qv {

// Every one of the n ids is v.
inline bool row_all_equal(const ContentId* __restrict row, int n, ContentId v) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    uint16_t diff = 0;
    for (int k = 0; k < 16; ++k) diff |= static_cast<uint16_t>(row[i + k] ^ v);
    if (diff != 0) return false;
  }
  uint16_t diff = 0;
  for (; i < n; ++i) diff |= static_cast<uint16_t>(row[i] ^ v);
  return diff == 0;
}

}  // namespace qv
