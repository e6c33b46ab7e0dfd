// Periodic node handlers (run over active blocks at an interval) and block-load handlers (run
// over a block's nodes when it becomes active), with the per-content lookup tables that keep
// the periodic pass cheap.
//
// Periodic pass, for each handler whose interval elapsed: every node of an active block whose
// content is in the handler's node set, within min_y..max_y, with a neighbour (26-neighbourhood)
// in the neighbour set when one is given, runs the action with chance 1 in `chance`. When k
// intervals elapsed at once, a catch_up handler runs once with chance / k (at least 1). A block
// that becomes active after being inactive for T seconds gets one pass of each catch_up handler
// with chance / floor(T / interval) when at least one interval was missed.
//
// Actions may change nodes anywhere (the pass reads each node when it reaches it) but must not
// unload or replace blocks; the server does that only between passes.
//
// Which nodes of a block pass a handler's node and neighbour tests follows from the content ids
// of the block and its 26 neighbours alone, so a pass keeps it per block and group of handlers with the same tests
// (only groups some node passes) and uses it while none of those 27 blocks changed a content id (MapBlock's serial
// and content_version): a changed node, and the nodes around it for neighbour tests, are tested again (the nodes
// around only when its old and new content are not in the same neighbour sets, the node itself only for groups
// whose node test tells the two contents apart: its own content never changes its neighbour test); a block
// next to it that came, went or was replaced has the neighbour tests of the nodes beside it done again. Only
// a change of the block itself past its change log makes the rest of its pass test each node as
// it reaches it.
//
// Block-load handlers run when a block becomes active after it was loaded. Without
// run_at_every_load a handler runs on a block only when that block was last saved before the
// handler became known to the world: each handler's introduction time (game seconds) is kept in
// the world file "block_handlers.txt", and every block carries the game time of its last
// save. The server starts each run a little past the saved game time, so blocks saved in this
// run are always newer than introductions made at its start. Blocks never saved (just generated)
// get only the run_at_every_load handlers.
//
// A handler's node list may name nodes that no mod registers (the old names of converted
// content): such a name matches the "unknown" node that block loading makes of it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/defs.h"
#include "engine/core/log.h"
#include "engine/core/pos.h"
#include "engine/world/node.h"

namespace qv {

class Server;
class Map;
class MapBlock;
class NodeTable;

struct PeriodicHandlerDef {
  std::string label;
  std::vector<std::string> nodenames;  // names or "group:x"
  std::vector<std::string> neighbors;  // empty = no neighbour needed
  float interval = 10.0f;
  int chance = 50;
  bool catch_up = true;
  // Draw the chance before the neighbour test (same distribution): a handler with a large
  // chance then pays the neighbour test only for the few nodes it picks.
  bool chance_first = false;
  // The neighbour set is rare and the node common (fireflies beside two flowers, on air): which
  // nodes pass is found from the neighbour-set nodes, each testing its 26 cells once, instead
  // of testing the 26 neighbours of every node.
  bool from_neighbors = false;
  // Draw the gap to the next node that runs (a geometric draw) instead of one draw per node: the
  // same distribution, but a handler with a large chance over many nodes (spawn rules) pays a
  // few draws per block instead of one per node. Used while the block's passing nodes are known.
  bool draw_gaps = false;
  // Asked once per pass, before any node: false skips the pass. For a handler whose action
  // would change nothing anywhere at this moment (a swap by the time of day that is not due),
  // so its nodes are not visited one by one for nothing.
  std::function<bool(Server&)> wanted_now;
  int min_y = -32768;
  int max_y = 32767;
  // active_object_count: objects in the node's block; wider: in the 3×3×3 blocks around it.
  std::function<void(Server&, Vec3s pos, const NodeInfo& node, int active_object_count,
                     int active_object_count_wider)>
      action;
  std::string mod_origin;
};

struct BlockLoadHandlerDef {
  std::string name;  // "mod:name"; the key of its introduction record
  std::vector<std::string> nodenames;
  bool run_at_every_load = false;
  // dtime_s: game seconds since the block was last saved (0 for a new block).
  std::function<void(Server&, Vec3s pos, const NodeInfo& node, float dtime_s)> action;
  std::string mod_origin;
};

// What a pass needs from its owner.
struct PeriodicHandlerContext {
  Server& server;  // handed to the actions
  Map& map;
  std::function<uint32_t()> random;               // uniform 32-bit draws
  std::function<int(BlockPos)> objects_in_block;  // active objects in one block; null = none
};

class PeriodicHandlers {
 public:
  void add(PeriodicHandlerDef def) {
    defs_.push_back(std::move(def));
    plan_ = {};  // it points into defs_
  }
  const std::vector<PeriodicHandlerDef>& defs() const { return defs_; }
  // Builds the per-content tables; call once after the registry is final.
  void resolve(const NodeTable& nodes);

  struct Due {
    size_t index;
    int chance;  // the chance to apply this pass
    bool operator==(const Due&) const = default;
  };
  // Advances the interval timers; answers the handlers due this step.
  std::vector<Due> advance(float dtime);
  // Catch-up passes for a block inactive for `inactive_seconds`.
  std::vector<Due> catch_up(double inactive_seconds) const;
  // Before a pass over these blocks: finds, on several threads, the nodes passing the tests of the
  // due handlers where the blocks' memos do not know them yet (the blocks a player just reached).
  // What the pass then does is the same as without it.
  void prepare_blocks(PeriodicHandlerContext& ctx, const std::vector<BlockPos>& blocks,
                      const std::vector<Due>& due) const;
  // Runs the due handlers over one block; answers the number of actions run.
  size_t run_block(PeriodicHandlerContext& ctx, BlockPos block, const std::vector<Due>& due) const;

 private:
  struct Resolved {
    std::vector<uint8_t> nodes;      // by content id, every id covered
    std::vector<uint8_t> neighbors;  // by content id, every id covered; empty = none needed
    size_t same_as = 0;              // the first handler with the same nodes and neighbours (itself when none)
  };
  // What one set of due handlers needs, kept while the same set runs over block after block.
  struct Plan {
    // One due handler for one content id, with what its test needs at hand.
    struct Entry {
      const PeriodicHandlerDef* def;
      size_t handler;
      size_t group;              // the first handler with the same tests (Resolved::same_as)
      const uint8_t* neighbors;  // by content id, every id covered; null = none needed
      int chance;
      bool gaps;  // picks its nodes by gap draws while the block's memo holds
    };
    std::vector<Due> due;
    std::vector<uint8_t> wanted;  // content id → some due handler takes it (the fast skip)
    std::vector<uint32_t> first;  // content id c → its entries: first[c] .. first[c + 1]
    std::vector<Entry> entries;   // by content id, then in registration order
    int min_y = 0, max_y = -1;    // the union of the due handlers' height ranges
  };
  const Plan& plan_for(const std::vector<Due>& due) const;
  struct BlockPass;  // one block's pass: the block, its neighbour blocks, its object counts
  // One bit per node of a block, by node index.
  using NodeBits = std::array<uint64_t, kBlockSize * kBlockSize * kBlockSize / 64>;
  struct BlockStamp {
    uint64_t serial = 0;  // 0 = no block there
    uint64_t version = 0;
    bool operator==(const BlockStamp&) const = default;
  };
  // Per group of handlers with the same tests, the nodes of one block that pass them, and the
  // state of the 27 blocks that answer rests on. Only groups with passing nodes have an entry, so
  // a pass and a redo after a change look at a few entries, not at every handler ever due there.
  struct BlockMemo {
    std::array<BlockStamp, 27> around{};
    // The thread's content writes and the map's block-set version when `around` was last brought
    // up to date: while both stand, nothing in the 27 blocks changed.
    uint64_t writes_seen = ~uint64_t{0}, set_seen = ~uint64_t{0};
    std::array<const MapBlock*, 27> blocks{};  // the 27 blocks, as fetched at blocks_version
    uint64_t blocks_version = ~uint64_t{0};
    struct Passing {
      size_t group;
      bool near;  // the group has a neighbour test
      NodeBits nodes;
      int count;  // the set bits of nodes
    };
    // Each at a fixed address: a pass points at them while its actions add more.
    std::vector<std::unique_ptr<Passing>> passing;
    std::vector<uint64_t> known;  // one bit per group: its answer is kept (in passing, or none pass)
    uint64_t used = 0;            // steps_ at the last pass
  };
  // A gap-drawing handler's nodes still to pass over before its next pick, at that chance.
  struct GapState {
    int chance = 0;
    double log_keep = 0;  // log(1 - 1 / chance)
    int64_t left = 0;
  };
  // What a block's pass works in, kept from block to block so the pass allocates nothing. An
  // action that starts another pass (a block activated inside it) gets the next one.
  struct Scratch {
    std::vector<BlockMemo::Passing*> entry_of;  // by group: the block's entry while its pass runs
    std::vector<const NodeBits*> picked_bits;   // by handler
    std::vector<NodeBits> picked;
    std::vector<const NodeBits*> visit;
    std::vector<uint8_t> group_listed;  // by group: 1 = in visit, 2 = in idle
    std::vector<size_t> idle;           // groups of due handlers no node passes yet
  };
  // Keeps each of the `count` set bits of `from` with chance 1 in `chance` by drawing the gaps
  // between the kept ones; answers false (and `out` untouched) when none is kept.
  static bool pick_by_gaps(const NodeBits& from, int count, int chance, GapState& gap,
                           const std::function<uint32_t()>& random, NodeBits& out);
  size_t run_node(BlockPass& pass, int index) const;
  // Tests each node from `start` on as the pass reaches it.
  size_t scan(BlockPass& pass, int start) const;
  // Visits only the nodes the memo names for the due handlers, until an action changes a
  // content id in the 27 blocks; then scans the rest.
  size_t run_remembered(BlockPass& pass) const;
  // Finds the nodes passing the tests of the handler's group, unless the memo keeps them already.
  void remember(BlockPass& pass, size_t handler) const;
  BlockMemo::Passing& add_entry(BlockPass& pass, size_t group) const;
  void forget(BlockPass& pass, BlockMemo& memo) const;
  // remember() a row of nodes at a time, the neighbour test (when near_table is given) on bits.
  void remember_by_rows(BlockPass& pass, NodeBits& bits, const uint8_t* node_table, const uint8_t* near_table) const;
  // remember() for a handler with from_neighbors: node and neighbour tables by content id.
  void remember_from_neighbors(BlockPass& pass, NodeBits& bits, const uint8_t* nodes, const uint8_t* near) const;
  // Brings the memo up to the 27 blocks as they are: redoes the nodes around each listed change,
  // or forgets every answer when the changes are not all listed (false).
  bool follow_changes(BlockPass& pass, BlockMemo& memo) const;
  // `replaced`: the content the change replaced.
  void redo_around(BlockPass& pass, BlockMemo& memo, Vec3s changed, ContentId replaced) const;
  // Tests node `index` of the centre block again: for every kept group when its own content
  // changed (replaced: the content it had, else -1), else only for those with a neighbour test.
  void redo_node(BlockPass& pass, BlockMemo& memo, int index, int replaced) const;
  // Redoes the neighbour tests of the centre block's nodes that touch neighbour block `neighbour`
  // (0..26) after that block came, went or was replaced.
  void redo_beside(BlockPass& pass, BlockMemo& memo, int neighbour) const;
  bool passes(BlockPass& pass, size_t handler, ContentId c, int index) const;

  std::vector<PeriodicHandlerDef> defs_;
  std::vector<Resolved> resolved_;
  std::vector<std::vector<uint16_t>> by_content_;  // content id → handler indices
  // Content id → a class shared by the contents that are in the same neighbour sets, every id covered.
  std::vector<uint32_t> neighbor_class_;
  void resolve_neighbor_classes(size_t registered);
  mutable Plan plan_;
  mutable std::vector<NodeInfo> infos_;  // content id → the node as actions see it
  std::vector<double> timers_;
  mutable std::unordered_map<BlockPos, BlockMemo> memos_;
  mutable std::vector<GapState> gaps_;  // by handler
  mutable std::vector<std::unique_ptr<Scratch>> scratch_;  // by depth of nested passes
  mutable size_t depth_ = 0;
  uint64_t steps_ = 0;  // advance() calls, for forgetting memos of blocks no longer passed over
};

class BlockLoadHandlers {
 public:
  void add(BlockLoadHandlerDef def) { defs_.push_back(std::move(def)); }
  const std::vector<BlockLoadHandlerDef>& defs() const { return defs_; }
  // Reads the introduction file, records handlers new to the world at game_time and writes
  // the file back when it changed.
  void resolve(const NodeTable& nodes, const std::filesystem::path& intro_file, double game_time, Log& log);
  double introduced_at(size_t index) const { return intro_[index]; }

  // Runs the handlers that apply to a block just activated; answers how many once-only
  // handlers ran (the caller marks the block changed so its new save time is stored).
  size_t run_block(Server& server, Map& map, BlockPos block, double game_time) const;

 private:
  // Adds the ids that block loading has given the handler's unregistered names since.
  void match_saved_names(const NodeTable& nodes, size_t handler) const;

  std::vector<BlockLoadHandlerDef> defs_;
  std::vector<double> intro_;
  // Per handler, by content id; grows as saved names that no mod registers get their ids.
  mutable std::vector<std::vector<uint8_t>> nodes_;
  mutable std::vector<std::vector<std::string>> unregistered_;  // per handler: names still without an id
};

}  // namespace qv
