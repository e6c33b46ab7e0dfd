// World benchmarks: node reads and writes, light after a bulk write, saving and loading blocks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/storage/sqlite_store.h"
#include "engine/world/map.h"
#include "engine/world/voxel.h"

namespace qv {
namespace {

struct BenchWorld {
  NodeTable nodes;
  Map map{nodes};
  ContentId stone, cobble;
  BenchWorld(int blocks_per_axis) {
    stone = nodes.add("b:stone", {});
    cobble = nodes.add("b:cobble", {});
    NodeDef torch;
    torch.paramtype = "light";
    torch.light_source = 13;
    nodes.add("b:torch", torch);
    for (int z = 0; z < blocks_per_axis; ++z)
      for (int y = 0; y < blocks_per_axis; ++y)
        for (int x = 0; x < blocks_per_axis; ++x) map.create_block({{x, y, z}}, Node{kContentAir})->generated = true;
  }
};

void BM_GetNode(benchmark::State& state) {
  BenchWorld w(4);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int z = 0; z < 64; ++z)
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) sum += w.map.get_node({x, y, z}).content;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64 * 64);
}
BENCHMARK(BM_GetNode);

void BM_SetNodeRaw(benchmark::State& state) {
  BenchWorld w(4);
  for (auto _ : state) {
    for (int z = 0; z < 64; ++z)
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) w.map.set_node_raw({x, y, z}, Node{w.stone});
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64 * 64);
}
BENCHMARK(BM_SetNodeRaw);

// set_node with no hooks: stone and cobble alternate, so no light work is needed.
void BM_SetNodeNoHooks(benchmark::State& state) {
  BenchWorld w(4);
  for (int z = 0; z < 64; ++z)
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) w.map.set_node_raw({x, y, z}, Node{w.stone});
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    Node n{flip ? w.cobble : w.stone};
    for (int z = 0; z < 64; ++z)
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) w.map.set_node({x, y, z}, n);
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64 * 64);
}
BENCHMARK(BM_SetNodeNoHooks);

// A voxel buffer writes terrain into an 80³ area; then its light is recomputed.
void BM_LightAfterBulkWrite(benchmark::State& state) {
  BenchWorld w(6);
  VoxelBuffer vm;
  vm.read_from_map(w.map, {0, 0, 0}, {95, 95, 95});
  for (int z = 8; z < 88; ++z)
    for (int y = 8; y < 88; ++y)
      for (int x = 8; x < 88; ++x)
        if (y < 40 + ((x * 7 + z * 3) % 9)) vm.set_node({x, y, z}, Node{w.stone});
  vm.set_node({40, 60, 40}, Node{*w.nodes.id("b:torch")});
  vm.write_to_map(w.map, false);
  for (auto _ : state) w.map.update_lighting({8, 8, 8}, {87, 87, 87});
}
BENCHMARK(BM_LightAfterBulkWrite)->Unit(benchmark::kMillisecond);

struct DbWorld {
  std::filesystem::path dir;
  std::unique_ptr<SqliteBlockStore> store;
  BenchWorld world{10};  // 1,000 blocks
  DbWorld() {
    char tmpl[] = "/tmp/qv_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    store = std::move(SqliteBlockStore::open(dir / "map.db").store);
    world.map.set_store(store.get());
    // Some terrain so blocks are not all one node.
    for (int z = 0; z < 160; ++z)
      for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
          if (y < 60 + (x * 5 + z * 11) % 13) world.map.set_node_raw({x, y, z}, Node{world.stone});
  }
  ~DbWorld() {
    world.map.set_store(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_Save1000Blocks(benchmark::State& state) {
  DbWorld db;
  for (auto _ : state) {
    state.PauseTiming();
    for (BlockPos b : db.world.map.loaded_blocks()) db.world.map.get_block(b)->modified = true;
    state.ResumeTiming();
    SaveResult r = db.world.map.save(1);
    benchmark::DoNotOptimize(r.saved);
  }
}
BENCHMARK(BM_Save1000Blocks)->Unit(benchmark::kMillisecond);

std::vector<BlockPos> bench_blocks() {
  std::vector<BlockPos> out;
  for (int z = 0; z < 10; ++z)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) out.push_back({{x, y, z}});
  return out;
}

// The 1,000 blocks loaded after each unload, in one batch or one at a time.
void load_1000_blocks(benchmark::State& state, bool batch) {
  DbWorld db;
  db.world.map.save(1, true);
  const std::vector<BlockPos> blocks = bench_blocks();
  for (auto _ : state) {
    state.PauseTiming();
    db.world.map.unload_unused(2, [](BlockPos) { return false; });
    state.ResumeTiming();
    if (batch) {
      benchmark::DoNotOptimize(db.world.map.load_blocks(blocks, 3));
    } else {
      for (BlockPos b : blocks) db.world.map.load_block(b, 3);
    }
  }
}

// In one batch, as the server loads the blocks entering the active area.
void BM_Load1000Blocks(benchmark::State& state) {
  load_1000_blocks(state, true);
  state.counters["block_bytes"] = static_cast<double>(sizeof(MapBlock));
}
BENCHMARK(BM_Load1000Blocks)->Unit(benchmark::kMillisecond);

// One at a time (a map generator's margin, a single block asked for).
void BM_Load1000BlocksOneByOne(benchmark::State& state) { load_1000_blocks(state, false); }
BENCHMARK(BM_Load1000BlocksOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
