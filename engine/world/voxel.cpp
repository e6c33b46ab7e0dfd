#include "engine/world/voxel.h"

#include <algorithm>
#include <bit>

#include "engine/world/map.h"

namespace qv {

VoxelBox VoxelBuffer::read_from_map(Map& map, Vec3s pmin, Vec3s pmax, double game_time) {
  BlockPos bmin = block_of(pmin), bmax = block_of(pmax);
  area_ = VoxelBox(block_origin(bmin), block_origin(bmax) + Vec3s{15, 15, 15});
  nodes_.assign(area_.volume(), kIgnoreNode);
  dirty_.assign((area_.volume() + 63) / 64, 0);
  for (int bz = bmin.p.z; bz <= bmax.p.z; ++bz)
    for (int by = bmin.p.y; by <= bmax.p.y; ++by)
      for (int bx = bmin.p.x; bx <= bmax.p.x; ++bx) {
        const MapBlock* b = map.generate_block({{bx, by, bz}}, game_time);
        if (!b) continue;
        Vec3s o = block_origin({{bx, by, bz}});
        for (int z = 0; z < kBlockSize; ++z)
          for (int y = 0; y < kBlockSize; ++y) {
            const Node* src = b->data() + (z * kBlockSize + y) * kBlockSize;
            std::copy(src, src + kBlockSize, nodes_.begin() + area_.index(o.x, o.y + y, o.z + z));
          }
      }
  return area_;
}

std::optional<Node> VoxelBuffer::get_node(Vec3s p) const {
  if (!area_.contains(p)) return std::nullopt;
  return nodes_[area_.index(p)];
}

bool VoxelBuffer::set_node(Vec3s p, Node n) {
  if (!area_.contains(p)) return false;
  size_t i = area_.index(p);
  if (nodes_[i] != n) {
    nodes_[i] = n;
    mark(i);
  }
  return true;
}

std::vector<ContentId> VoxelBuffer::get_data() const {
  std::vector<ContentId> out(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) out[i] = nodes_[i].content;
  return out;
}

std::vector<uint8_t> VoxelBuffer::get_light_data() const {
  std::vector<uint8_t> out(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) out[i] = nodes_[i].param1;
  return out;
}

std::vector<uint8_t> VoxelBuffer::get_param2_data() const {
  std::vector<uint8_t> out(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) out[i] = nodes_[i].param2;
  return out;
}

bool VoxelBuffer::set_data(const std::vector<ContentId>& data) {
  if (data.size() != nodes_.size()) return false;
  for (size_t i = 0; i < data.size(); ++i)
    if (nodes_[i].content != data[i]) {
      nodes_[i].content = data[i];
      mark(i);
    }
  return true;
}

bool VoxelBuffer::set_light_data(const std::vector<uint8_t>& data) {
  if (data.size() != nodes_.size()) return false;
  for (size_t i = 0; i < data.size(); ++i)
    if (nodes_[i].param1 != data[i]) {
      nodes_[i].param1 = data[i];
      mark(i);
    }
  return true;
}

bool VoxelBuffer::set_param2_data(const std::vector<uint8_t>& data) {
  if (data.size() != nodes_.size()) return false;
  for (size_t i = 0; i < data.size(); ++i)
    if (nodes_[i].param2 != data[i]) {
      nodes_[i].param2 = data[i];
      mark(i);
    }
  return true;
}

size_t VoxelBuffer::changed_count() const {
  size_t n = 0;
  for (uint64_t w : dirty_) n += static_cast<size_t>(std::popcount(w));
  return n;
}

namespace {

// A neighbour below or beside that a liquid could spread into: air, a floodable node or flowing
// liquid.
bool can_flow_out(const Map& map, Vec3s p) {
  for (Vec3s d : {Vec3s{0, -1, 0}, Vec3s{1, 0, 0}, Vec3s{-1, 0, 0}, Vec3s{0, 0, 1}, Vec3s{0, 0, -1}}) {
    const Node n = map.get_node(p + d);
    if (n.is_ignore()) continue;
    const NodeTraits& t = map.traits_at(p + d);
    if (n.content == kContentAir || t.floodable || t.liquid == LiquidKind::Flowing) return true;
  }
  return false;
}

}  // namespace

WriteBackResult VoxelBuffer::write_to_map(Map& map, bool update_light, OverwrittenMeta meta) {
  WriteBackResult result;
  Vec3s lo{32767, 32767, 32767}, hi{-32768, -32768, -32768};
  std::vector<Vec3s> written;
  for (size_t w = 0; w < dirty_.size(); ++w) {
    uint64_t bits = dirty_[w];
    while (bits) {
      size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      bits &= bits - 1;
      Vec3s p = area_.position(i);
      if (meta == OverwrittenMeta::Clear && !nodes_[i].is_ignore() && map.get_node(p).content != nodes_[i].content) {
        map.remove_meta(p);
        map.stop_timer(p);
      }
      if (nodes_[i].is_ignore() || !map.set_node_raw(p, nodes_[i])) {
        if (on_unwritten && !nodes_[i].is_ignore()) on_unwritten(p, nodes_[i]);
        ++result.skipped;
        continue;
      }
      ++result.written;
      written.push_back(p);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    dirty_[w] = 0;
  }
  if (written.empty()) return result;
  if (update_light) map.update_lighting(lo, hi);
  for (Vec3s p : written) {
    const LiquidKind kind = map.traits_at(p).liquid;
    if (kind != LiquidKind::None) {
      // A source walled in by solid nodes and sources has nowhere to go: a buried lava or water
      // mass of a whole chunk stays off the queue.
      if (kind == LiquidKind::Flowing || can_flow_out(map, p)) map.queue_liquid(p);
      continue;
    }
    // A cell a liquid may now enter wakes the liquids beside it; a solid one only the flowing ones.
    const NodeTraits& here = map.traits_at(p);
    const bool open = map.get_node(p).content == kContentAir || here.floodable;
    for (Vec3s d : {Vec3s{1, 0, 0}, Vec3s{-1, 0, 0}, Vec3s{0, 1, 0}, Vec3s{0, 0, 1}, Vec3s{0, 0, -1}}) {
      const LiquidKind beside = map.traits_at(p + d).liquid;
      if (beside == LiquidKind::None || (!open && beside != LiquidKind::Flowing)) continue;
      map.queue_liquid(p + d);
      map.queue_liquid(p);
    }
  }
  return result;
}

}  // namespace qv
