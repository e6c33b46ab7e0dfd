// LightWork: what the map's light passes share, kept with its room from pass to pass: the light
// traits of every content id in flat tables, the blocks one pass has reached (each with its six
// neighbour blocks once looked up, so a step across a block face costs one array read), and the
// queues of packed nodes (block slot << 12 | index in the block). Only the map's light code uses it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/world/block_index.h"
#include "engine/world/mapblock.h"
#include "engine/world/node_table.h"

namespace qv {

class LightWork {
 public:
  static constexpr uint8_t kProp = 1;      // light enters the node
  static constexpr uint8_t kSun = 2;       // full sunlight passes straight down
  static constexpr uint8_t kRelevant = 4;  // holds light: propagates it or is a source
  static constexpr int32_t kNoBlock = -1;
  static constexpr uint32_t kMissingNode = ~uint32_t{0};  // a position whose block is not loaded
  static constexpr int kDayShift = 0, kNightShift = 4;  // where a bank sits in param1

  // A node taken out of the light, with the level it had.
  struct Unlit {
    uint32_t node;
    uint8_t level;
  };

  // Rebuilds the trait tables when the node table changed since they were built.
  void refresh(const NodeTable& nodes);
  uint8_t flags(ContentId c) const { return flags_[c]; }
  uint8_t source(ContentId c) const { return source_[c]; }

  // Starts a pass over the map's blocks: the blocks reached by the passes before are forgotten
  // when a block came or went since (or many were reached).
  void begin(const BlockIndex& index);
  // The packed node at p; false when its block is not loaded or p is outside the world.
  bool find(Vec3s p, uint32_t& out);
  Node& node(uint32_t e) { return slots_[e >> 12].nodes[e & 4095]; }
  void mark_modified(uint32_t e) { slots_[e >> 12].block->modified = true; }
  Vec3s position(uint32_t e) const {
    return block_origin(slots_[e >> 12].pos) + index_offset(static_cast<int>(e & 4095));
  }
  // The slot of a block (loading nothing), kNoBlock when it is not loaded; its block; a node of it.
  int32_t block_slot(BlockPos b) { return slot_of(b); }
  MapBlock& slot_block(int32_t s) { return *slots_[s].block; }
  static uint32_t pack(int32_t s, int index) { return static_cast<uint32_t>(s) << 12 | static_cast<uint32_t>(index); }

  // Calls fn(neighbour, direction) for the loaded ones of the six neighbours of e, in kSixDirs
  // order (+x, -x, +y, -y, +z, -z).
  template <typename Fn>
  [[gnu::always_inline]] void for_each_neighbour(uint32_t e, Fn&& fn) {
    const int i = static_cast<int>(e & 4095);
    const int32_t s = static_cast<int32_t>(e >> 12);
    uint32_t m;
    if ((i & 0x00f) != 0x00f ? (m = e + 1, true) : across(s, 0, i - 15, m)) fn(m, 0);
    if ((i & 0x00f) != 0 ? (m = e - 1, true) : across(s, 1, i + 15, m)) fn(m, 1);
    if ((i & 0x0f0) != 0x0f0 ? (m = e + 16, true) : across(s, 2, i - 240, m)) fn(m, 2);
    if ((i & 0x0f0) != 0 ? (m = e - 16, true) : across(s, 3, i + 240, m)) fn(m, 3);
    if ((i & 0xf00) != 0xf00 ? (m = e + 256, true) : across(s, 4, i - 3840, m)) fn(m, 4);
    if ((i & 0xf00) != 0 ? (m = e - 256, true) : across(s, 5, i + 3840, m)) fn(m, 5);
  }
  // True when the block above e's node is not loaded (but inside the world) and e's block is not
  // underground: the sky is taken to shine into it.
  bool sky_above_unloaded(uint32_t e);

  // Queues the node to spread the light it holds in the bank (when it holds light at all).
  template <int Shift>
  void seed(uint32_t e) {
    const Node& n = node(e);
    if (!(flags_[n.content] & kRelevant)) return;
    const int level = (n.param1 >> Shift) & 15;
    if (level <= 1) return;
    buckets_[level].push_back(e);
    if (level > top_) top_ = level;
  }
  // Brightens outward from the seeded nodes, highest level first, so each node settles once.
  template <int Shift>
  void spread();
  // Takes away the light that came from the queued nodes' old levels; nodes lit from elsewhere
  // that border the dark go to `relight`. The queue ends holding every node that went dark.
  template <int Shift>
  void unspread(std::vector<Unlit>& queue, std::vector<uint32_t>& relight) {
    unspread<Shift, true>(queue, &relight);
  }
  // The same without collecting the border: refill() then gives the dark nodes their light.
  template <int Shift>
  void unspread(std::vector<Unlit>& queue) {
    unspread<Shift, false>(queue, nullptr);
  }
  // Each relevant node of `dark` takes the brightest of its own light and, when light enters it,
  // what its neighbours give, and spreads it. After an unspread of settled light this gives what
  // spreading from the lit nodes bordering the dark gives: all light entering the dark passes a
  // dark node beside one of them, and the nodes outside it already hold what their neighbours give.
  template <int Shift>
  void refill(const std::vector<Unlit>& dark);
  // The day bank after the light-passing node e stopped letting sunlight through, when that
  // changes no other node: it held no full sunlight, or nothing below takes full sunlight from it
  // and each neighbour one below full has another fully lit neighbour. False, writing nothing,
  // when other nodes may change.
  bool sun_stopped_here(uint32_t e);
  // The light a light-passing node gets from its six neighbours.
  template <int Shift>
  uint8_t brightest_from_neighbours(uint32_t e);

  // Work lists kept with their room.
  std::vector<Unlit> unlit;
  std::vector<uint32_t> relight, changed;
  std::vector<uint8_t> changed_kept;  // per changed node of a batch: its bank stays as it was
  // The box of a bulk recompute: per node its traits and both banks, the spread's buckets, and
  // the slots of the blocks it and its margin lie in.
  std::vector<uint8_t> box_flags, box_day, box_night;
  std::vector<int32_t> box_blocks;
  std::vector<uint32_t> box_buckets[16];

 private:
  struct Slot {
    MapBlock* block;
    Node* nodes;
    BlockPos pos;
    std::array<int32_t, 6> next;  // neighbour slots; kUnknown until looked up
  };
  static constexpr int32_t kUnknown = -2;

  // The neighbour block of slot s in direction d holds node index i: m is that node.
  bool across(int32_t s, int d, int i, uint32_t& m) {
    int32_t n = slots_[s].next[d];
    if (n == kUnknown) n = look_up_neighbour(s, d);
    if (n < 0) return false;
    m = static_cast<uint32_t>(n) << 12 | static_cast<uint32_t>(i);
    return true;
  }
  template <int Shift, bool Border>
  void unspread(std::vector<Unlit>& queue, std::vector<uint32_t>* relight);
  int32_t look_up_neighbour(int32_t s, int d);
  int32_t slot_of(BlockPos b);
  void grow();
  static constexpr uint64_t kEmptyKey = ~uint64_t{0};

  std::array<uint8_t, 65536> flags_{}, source_{};
  uint64_t table_version_ = ~uint64_t{0};
  const NodeTable* table_ = nullptr;

  static constexpr size_t kKeptSlots = 1024;
  const BlockIndex* index_ = nullptr;
  uint64_t index_version_ = 0;
  std::vector<Slot> slots_;
  // Block key → slot (or kNoBlock), open addressing; keys_used_ lists the filled cells.
  std::vector<uint64_t> keys_;
  std::vector<int32_t> values_;
  std::vector<uint32_t> keys_used_;
  uint64_t last_key_ = ~uint64_t{0};
  int32_t last_slot_ = kNoBlock;

  std::vector<uint32_t> buckets_[16];
  int top_ = 0;
};

}  // namespace qv
