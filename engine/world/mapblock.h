// MapBlock: 16×16×16 nodes (x fastest, then y, then z) with the node metadata, node timers and
// stored objects of its positions, and its flags. A block not yet generated holds "ignore".
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/pos.h"
#include "engine/world/node.h"
#include "engine/world/node_meta.h"
#include "engine/world/node_timer.h"

namespace qv {

constexpr int kBlockVolume = kBlockSize * kBlockSize * kBlockSize;

// An object saved with its block, opaque to the world: the objects layer fills it in.
struct StoredObject {
  std::string name;
  std::string staticdata;
  Vec3f pos;
  // Game time at which the object left the active area; -1 while its block was active when
  // stored, so its time away counts from the block's own save time.
  double stored_at = -1;
  bool operator==(const StoredObject&) const = default;
};

// Whether the 16 nodes from `n` (a row of a block along x) all hold n's content: two nodes a
// word, their content fields compared together.
inline bool uniform_run(const Node* n) {
  constexpr uint64_t kContentBits =
      std::endian::native == std::endian::little ? 0x0000ffff0000ffffULL : 0xffff0000ffff0000ULL;
  uint64_t first = 0;
  const Node pair[2] = {Node(n->content), Node(n->content)};
  std::memcpy(&first, pair, sizeof first);
  uint64_t diff = 0;
#pragma GCC unroll 8
  for (int k = 0; k < 16; k += 2) {
    uint64_t w;
    std::memcpy(&w, n + k, sizeof w);
    diff |= w ^ first;
  }
  return (diff & kContentBits) == 0;
}

// Index of a node inside its block from any node position.
constexpr int block_index(Vec3s p) { return (((p.z & 15) * kBlockSize) + (p.y & 15)) * kBlockSize + (p.x & 15); }
constexpr Vec3s index_offset(int i) { return {i & 15, (i >> 4) & 15, i >> 8}; }

// Tag for a block whose nodes the caller writes in full right away (no fill first).
struct UnfilledNodes {};

// The block knows which content ids its nodes hold (contents()), so passes over many blocks can
// skip those holding nothing they look for. Every write goes through set() or the writable
// data(): a write that may change a content id marks the set for a recount at its next read
// and counts in content_version(). With serial() (set by the map when the block joins it, never
// the same twice in one map) that tells a pass whether what it worked out from the block's
// content ids before still holds; changes_since() names the nodes that changed, so the pass can
// redo only those.
class MapBlock {
 public:
  explicit MapBlock(BlockPos pos, Node fill = kIgnoreNode) : pos_(pos), contents_{fill.content}, recount_(false) {
    nodes_.fill(fill);
  }
  MapBlock(BlockPos pos, UnfilledNodes) : pos_(pos) {}

  BlockPos pos() const { return pos_; }
  Node get(int index) const { return nodes_[index]; }
  void set(int index, Node n) {
    Node& slot = nodes_[index];
    if (slot.content != n.content) {
      recount_ = true;
      count_write();
      const size_t at = ++content_version_ % kChangeLog;
      changes_[at] = static_cast<uint16_t>(index);
      replaced_[at] = slot.content;
    }
    if (slot.content != n.content || slot.param2 != n.param2) ++shape_version_;
    slot = n;
  }
  // set(index + k, src[k]) for each bit k of `marks` in turn (a run of at most 32 nodes in x),
  // with the write count taken once for the run.
  void set_marked(int index, const Node* src, uint32_t marks) {
    uint64_t content_changes = 0;
    for (; marks; marks &= marks - 1) {
      const int k = std::countr_zero(marks);
      Node& slot = nodes_[index + k];
      const Node n = src[k];
      if (slot.content != n.content) {
        ++content_changes;
        const size_t at = ++content_version_ % kChangeLog;
        changes_[at] = static_cast<uint16_t>(index + k);
        replaced_[at] = slot.content;
        ++shape_version_;
      } else if (slot.param2 != n.param2) {
        ++shape_version_;
      }
      slot = n;
    }
    if (!content_changes) return;
    recount_ = true;
    count_write(content_changes);
  }
  // For bulk writes: the caller may change any node through the pointer until its next read of
  // contents().
  Node* data() {
    recount_ = true;
    count_write();
    bulk_version_ = ++content_version_;
    ++shape_version_;
    return nodes_.data();
  }
  // For writes of light (param1) only: content ids stay as they are.
  Node* light_data() { return nodes_.data(); }
  const Node* data() const { return nodes_.data(); }
  // The distinct content ids of the block's nodes, ascending.
  const std::vector<ContentId>& contents() const {
    if (recount_) count_contents();
    return contents_;
  }
  uint64_t content_version() const { return content_version_; }
  // How many content changes this thread has made, over every block: when it stands still across
  // a call, the call changed no block's contents. The map's blocks are written on the server's
  // thread only (generation threads fill blocks of their own), so one figure per thread is enough.
  static uint64_t content_writes_on_this_thread() { return content_writes_; }
  // The block this thread's latest content writes went to, and the write count before the first
  // of them: while that count is at most a figure read earlier, every write since went to it.
  static const MapBlock* last_written_on_this_thread() { return last_written_; }
  static uint64_t writes_before_last_block_on_this_thread() { return writes_before_last_; }
  // Moves on whenever a node's content or param2 may have changed (what its shape depends on);
  // light alone leaves it.
  uint64_t shape_version() const { return shape_version_; }
  // Calls fn(index, replaced content) for each node whose content changed after `version`, oldest
  // first; false (calling nothing) when they are not all known: too many, or a bulk write among them.
  template <typename Fn>
  bool changes_since(uint64_t version, Fn&& fn) const {
    if (version > content_version_ || content_version_ - version > kChangeLog || bulk_version_ > version) return false;
    for (uint64_t v = version + 1; v <= content_version_; ++v)
      fn(static_cast<int>(changes_[v % kChangeLog]), replaced_[v % kChangeLog]);
    return true;
  }
  uint64_t serial() const { return serial_; }
  void set_serial(uint64_t serial) { serial_ = serial; }

  std::map<uint16_t, NodeMeta> meta;
  std::map<uint16_t, NodeTimer> timers;
  std::vector<StoredObject> objects;

  bool generated = false;
  bool lighting_complete = false;
  // Set by the generator for blocks under the surface: an unloaded block above them is not sky.
  bool underground = false;
  // Game seconds of the last save; -1 when never saved.
  double timestamp = -1;
  // Changed since the last save.
  bool modified = false;

 private:
  void count_contents() const;
  void count_write(uint64_t writes = 1) {
    if (last_written_ != this) {
      last_written_ = this;
      writes_before_last_ = content_writes_;
    }
    content_writes_ += writes;
  }

  BlockPos pos_;
  mutable std::vector<ContentId> contents_;
  mutable bool recount_ = true;
  static constexpr uint64_t kChangeLog = 64;
  uint64_t content_version_ = 0;
  static inline thread_local uint64_t content_writes_ = 0;
  static inline thread_local const MapBlock* last_written_ = nullptr;
  static inline thread_local uint64_t writes_before_last_ = 0;
  uint64_t bulk_version_ = 0;  // content_version_ at the last writable data()
  uint64_t shape_version_ = 0;
  uint64_t serial_ = 0;
  std::array<uint16_t, kChangeLog> changes_{};  // node index of content change v at v % kChangeLog
  std::array<ContentId, kChangeLog> replaced_{};  // the content that change replaced
  std::array<Node, kBlockVolume> nodes_;
};

}  // namespace qv
