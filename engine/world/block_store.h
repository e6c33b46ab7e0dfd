// BlockStore: where the Map loads and saves its blocks as bytes (serialized by
// block_serial.h). engine/storage implements it with SQLite; tests use MemoryBlockStore.
//
// A store must make each save_batch all-or-nothing: after a crash the store holds every block
// of the last completed batch and never a half-written one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

enum class StoreStatus { Ok, Missing, Corrupt, Error };

struct StoreLoad {
  StoreStatus status = StoreStatus::Missing;
  std::string data;  // the serialized block when Ok
  std::string error;
};

struct StoreSave {
  bool ok = true;
  std::string error;
};

class BlockStore {
 public:
  virtual ~BlockStore() = default;
  virtual StoreLoad load(BlockPos pos) = 0;
  // Called with each block the store read whole (index into the positions, serialized bytes),
  // possibly on several threads at once; the bytes live only for the call.
  using BatchRead = std::function<void(size_t index, std::string_view data)>;
  // One answer per position, in the same order; a store may read them all at once. With `each`
  // given, an Ok block's bytes go to it rather than into the answer, whose data stays empty.
  virtual std::vector<StoreLoad> load_batch(const std::vector<BlockPos>& positions, const BatchRead& each = {}) {
    std::vector<StoreLoad> out;
    out.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
      out.push_back(load(positions[i]));
      if (each && out.back().status == StoreStatus::Ok) {
        each(i, out.back().data);
        out.back().data.clear();
      }
    }
    return out;
  }
  virtual StoreSave save_batch(const std::vector<std::pair<BlockPos, std::string>>& blocks) = 0;
  virtual std::vector<BlockPos> list_blocks() = 0;
  // A block's stored form (its row) made from its serialized bytes, and back; both safe from
  // several threads at once. A store that keeps the serialized bytes answers them unchanged.
  virtual std::string encode_row(std::string_view serialized) const { return std::string(serialized); }
  virtual std::optional<std::string> decode_row(std::string_view row) const { return std::string(row); }
  // Why the store cannot hold a block of these serialized bytes (too big for its rows); none when
  // it can. Safe from several threads at once. A save leaves such a block out, never the others.
  virtual std::optional<std::string> refuses_block(std::string_view /*serialized*/) const { return std::nullopt; }
  // Rows (encode_row's) written all or nothing as save_batch writes blocks, leaving out what a
  // store commits along with a save (the server's players): for blocks written away from the
  // server's thread.
  virtual StoreSave save_rows_only(const std::vector<std::pair<BlockPos, std::string>>& rows) {
    return save_batch(rows);
  }
  // Rows written as save_rows_only writes them, with before_commit run inside the same
  // transaction after the rows (a false answer, with the error set, refuses the whole batch).
  // A store without transactions runs it first and writes the rows only when it answers true.
  using BeforeCommit = std::function<bool(std::string& error)>;
  virtual StoreSave save_rows(const std::vector<std::pair<BlockPos, std::string>>& rows,
                              const BeforeCommit& before_commit) {
    std::string error;
    if (before_commit && !before_commit(error)) return {false, error};
    return save_rows_only(rows);
  }
  // A second handle on the same blocks for a thread of its own, so that it writes while this one
  // reads; null when the store has none (then the two take turns).
  virtual std::unique_ptr<BlockStore> open_writer() { return nullptr; }
};

// Blocks in memory; for tests and tools.
class MemoryBlockStore final : public BlockStore {
 public:
  StoreLoad load(BlockPos pos) override {
    auto it = blocks.find(pos);
    if (it == blocks.end()) return {};
    return {StoreStatus::Ok, it->second, {}};
  }
  StoreSave save_batch(const std::vector<std::pair<BlockPos, std::string>>& batch) override {
    for (const auto& [pos, data] : batch) blocks[pos] = data;
    return {};
  }
  std::vector<BlockPos> list_blocks() override {
    std::vector<BlockPos> out;
    for (const auto& [pos, data] : blocks) out.push_back(pos);
    return out;
  }
  std::map<BlockPos, std::string> blocks;
};

}  // namespace qv
