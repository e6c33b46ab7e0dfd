/*
 * Keeps one move that left its object exactly in place and hands the result back while the inputs
 * and the blocks it read stay the same. remember stamps those blocks; recall compares the key
 * first, then has unchanged check the stamps.
 */
#include "engine/objects/resting_move.h"

#include <cstring>

#include "engine/world/map.h"

namespace qv {

namespace {

// Compares bits, not values: 0.0f and -0.0f differ, while a NaN matches an identical NaN.
bool same_bits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

bool same(Vec3f a, Vec3f b) { return same_bits(&a, &b, sizeof(Vec3f)); }

}  // namespace

bool MoveKey::operator==(const MoveKey& o) const {
  return same(pos, o.pos) && same(vel, o.vel) && same(accel, o.accel) && same_bits(&dtime, &o.dtime, sizeof dtime) &&
         same_bits(&box, &o.box, sizeof box) && same_bits(&stepheight, &o.stepheight, sizeof stepheight);
}

void RestingMove::remember(const Map& map, const MoveKey& key, const NodeRange& read, Vec3f pos_after,
                           Vec3f vel_after, const CollisionMoveResult& result) {
  kept_.reset();
  if (!same(pos_after, key.pos) || !same(vel_after, key.vel)) return;
  const BlockPos lo = block_of(read.min), hi = block_of(read.max);
  const Vec3s span = hi.p - lo.p;
  // A span of 1 is two blocks on an axis, so at most 2×2×2 = 8 stamps, the size of the array.
  if (span.x > 1 || span.y > 1 || span.z > 1) return;
  Kept k{.key = key, .result = result, .block_set_version = map.block_set_version()};
  for (int z = lo.p.z; z <= hi.p.z; ++z)
    for (int y = lo.p.y; y <= hi.p.y; ++y)
      for (int x = lo.p.x; x <= hi.p.x; ++x) {
        const BlockPos b{{x, y, z}};
        const MapBlock* block = map.get_block(b);
        k.stamps[k.count++] = {b, block, block ? block->serial() : 0, block ? block->shape_version() : 0};
      }
  kept_ = std::move(k);
}

bool RestingMove::unchanged(const Map& map, Kept& k) const {
  const bool same_set = map.block_set_version() == k.block_set_version;
  for (int i = 0; i < k.count; ++i) {
    Stamp& s = k.stamps[i];
    // Once the block set has changed, the kept pointers may dangle and are looked up again before
    // use.
    if (!same_set) s.block = map.get_block(s.pos);
    const uint64_t serial = s.block ? s.block->serial() : 0;
    const uint64_t version = s.block ? s.block->shape_version() : 0;
    if (serial != s.serial || version != s.shape_version) return false;
  }
  // Stored only after every stamp matched; an early return leaves the old version, so the next
  // call looks up again.
  k.block_set_version = map.block_set_version();
  return true;
}

const CollisionMoveResult* RestingMove::recall(const Map& map, const MoveKey& key) {
  if (!kept_ || !(kept_->key == key) || !unchanged(map, *kept_)) return nullptr;
  return &kept_->result;
}

}  // namespace qv
