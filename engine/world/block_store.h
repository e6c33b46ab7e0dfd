// BlockStore: where the Map loads and saves its blocks as bytes (serialized by
// block_serial.h). engine/storage implements it with SQLite; tests use MemoryBlockStore.
//
// A store must make each save_batch all-or-nothing: after a crash the store holds every block
// of the last completed batch and never a half-written one.
#pragma once

#include <map>
#include <optional>
#include <string>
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
  virtual StoreSave save_batch(const std::vector<std::pair<BlockPos, std::string>>& blocks) = 0;
  virtual std::vector<BlockPos> list_blocks() = 0;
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
