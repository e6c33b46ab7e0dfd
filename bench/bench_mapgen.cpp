// Map generation: a 3×3×3 block of 80³ chunks of "v7" with a 20-biome set, caves, dungeons,
// ores and decorations, through light. Targets: at most 25 ms a chunk on one core, and
// 27 chunks in under 150 ms wall time with 8 worker threads. peak_MiB is the process's
// peak resident memory after the run. The ground-level estimate of one column, which the spawn
// search asks of up to (2 × 4096 / 16 + 1)² columns before it falls back: at most 2 µs a column,
// so that whole search stays under a second. The compression of generated blocks for map.db, by
// level: the time to encode and decode a block and the bytes kept, which chose the level saves use.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/bench_server_world.h"
#include "engine/content/registry.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/storage/sqlite_store.h"
#include "engine/world/block_serial.h"
#include "engine/world/map.h"

namespace {

// Member order matters because members are destroyed in reverse: the queue goes first, then the
// map, the node table, the registry and the log. The map is built on *nodes and &log, and the
// queue on *map, mapgen and log, so each one is gone before the things it was given.
struct BenchWorld {
  qv::Log log;
  qv::Registry reg;
  std::unique_ptr<qv::NodeTable> nodes;
  std::unique_ptr<qv::Map> map;
  qv::MapgenRegistry mapgen;
  std::unique_ptr<qv::GenerationQueue> generation_queue;

  explicit BenchWorld(int threads) {
    reg.set_current_mod("");
    const char* solids[] = {"b:stone", "b:dirt", "b:grass", "b:sand", "b:snowblock", "b:gravel", "b:coal",
                            "b:iron", "b:gold", "b:desert_stone", "b:cobble", "b:mossy", "b:tree", "b:clay"};
    for (const char* n : solids) reg.register_node(n, qv::NodeDef{});
    qv::NodeDef water;
    water.liquidtype = "source";
    water.walkable = false;
    water.paramtype = "light";
    water.is_ground_content = false;
    reg.register_node("b:water", water);
    qv::NodeDef plant;
    plant.walkable = false;
    plant.paramtype = "light";
    plant.sunlight_propagates = true;
    for (const char* n : {"b:leaves", "b:flower", "b:grass_plant", "b:snow"}) reg.register_node(n, plant);
    // The generator asks for its basic nodes by these mapgen_ names. River water and ordinary
    // water share one node here, so both names lead to b:water.
    reg.register_alias("mapgen_stone", "b:stone");
    reg.register_alias("mapgen_water_source", "b:water");
    reg.register_alias("mapgen_river_water_source", "b:water");
    reg.register_alias("mapgen_cobble", "b:cobble");
    reg.register_alias("mapgen_mossycobble", "b:mossy");
    // Nodes and aliases have to be registered above this point, since the node table is built from
    // reg as it now stands, and the map is built on that table.
    reg.finalize(log);
    nodes = std::make_unique<qv::NodeTable>(qv::NodeTable::from_registry(reg));
    map = std::make_unique<qv::Map>(*nodes, &log);
    add_content();
    generation_queue = std::make_unique<qv::GenerationQueue>(*map, mapgen, log);
    // With a fixed seed each world has the same terrain, so timings from different runs and thread
    // counts compare like with like.
    generation_queue->settings().set("seed", "31337");
    generation_queue->set_threads(threads);
    generation_queue->prepare(reg);
  }

  void add_content() {
    const char* tops[] = {"b:grass", "b:sand", "b:snowblock", "b:dirt", "b:gravel"};
    // The remainders mix the properties so that neighbouring indices differ. Biome 7, for example,
    // gets a b:snowblock top, 4 nodes of b:dirt filler, b:desert_stone as its stone, b:snow dust,
    // heat 59 and humidity 71. 37 and 53 share no factor with 100, so no two biomes have the same
    // heat or the same humidity. Biomes 18 and 19 start at y = 60.
    for (int i = 0; i < 20; ++i) {
      mapgen.register_biome({.name = "biome" + std::to_string(i), .node_top = tops[i % 5], .depth_top = 1,
                             .node_filler = i % 3 ? "b:dirt" : "b:sand", .depth_filler = 1 + i % 4,
                             .node_stone = i % 7 == 0 ? "b:desert_stone" : "", .node_riverbed = "b:gravel",
                             .depth_riverbed = 2, .node_dust = i % 5 == 2 ? "b:snow" : "",
                             .y_min = i < 18 ? -31000 : 60, .heat_point = float(i * 37 % 100),
                             .humidity_point = float(i * 53 % 100)});
    }
    for (const char* ore : {"b:coal", "b:iron", "b:gold"})
      mapgen.register_ore({.ore = ore, .wherein = {"b:stone"}, .clust_scarcity = 9 * 9 * 9, .y_max = 64});
    mapgen.register_ore({.ore_type = "blob", .ore = "b:clay", .wherein = {"b:dirt", "b:sand"},
                         .clust_scarcity = 16 * 16 * 16, .clust_size = 5});
    qv::Schematic tree{{3, 5, 3}, {"air", "b:tree", "b:leaves"}, std::vector<qv::SchematicCell>(45), {}};
    // All 45 cells start at prob 0, and the loops below overwrite 20 of them: 4 of trunk and 16 of
    // leaves. The other 25 keep it, namely the whole layer y = 0 and the ring round the trunk at y
    // = 1 and 2.
    for (auto& c : tree.cells) c.prob = 0;
    for (int y = 1; y < 5; ++y) tree.at(1, y, 1) = {1, 0, 255, false};
    // Leaves fill the layers y = 3 and 4 except the centre column, which would otherwise lose its
    // trunk cells.
    for (int z = 0; z < 3; ++z)
      for (int x = 0; x < 3; ++x)
        for (int y = 3; y < 5; ++y)
          if (x != 1 || z != 1) tree.at(x, y, z) = {2, 0, 255, false};
    mapgen.register_decoration({.deco_type = "schematic", .place_on = {"b:grass"}, .fill_ratio = 0.005f,
                                .flags = "place_center_x, place_center_z",
                                .schematic_data = std::make_shared<qv::Schematic>(tree), .rotation = "random"});
    mapgen.register_decoration({.place_on = {"b:grass"}, .fill_ratio = 0.1f, .decoration = {"b:grass_plant"}});
    mapgen.register_decoration({.place_on = {"b:grass", "b:dirt"}, .fill_ratio = 0.02f, .decoration = {"b:flower"}});
  }
};

// Each offset moves the block three chunks along x, its own width, so successive offsets touch but
// do not overlap: offset 0 covers x = -1 to 1, offset 1 covers 2 to 4.
std::vector<qv::ChunkPos> block_of_chunks(int offset) {
  std::vector<qv::ChunkPos> out;
  for (int z = -1; z <= 1; ++z)
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) out.push_back({{x + offset * 3, y, z}});
  return out;
}

void BM_Generate27Chunks(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  int round = 0;
  double total_ms = 0;
  for (auto _ : state) {
    // Building the world registers content and prepares the queue, which is setup and stays out of
    // the measured time.
    state.PauseTiming();
    auto world = std::make_unique<BenchWorld>(threads);
    auto chunks = block_of_chunks(round++);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(world->generation_queue->generate(chunks, nullptr));
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    // The world is destroyed by hand while the timer is paused. Left to the end of the loop body,
    // that would happen after ResumeTiming and be counted.
    world.reset();
    state.ResumeTiming();
  }
  // Wall time per chunk of the batch (with threads, the batch's wall time divided by 27).
  state.counters["ms_per_chunk"] = total_ms / (27.0 * static_cast<double>(state.iterations()));
  // A process's peak does not fall again, so when both arguments run in one process the 8-thread
  // figure is at least the 1-thread one.
  state.counters["peak_MiB"] = qv::bench::peak_mib();
}
BENCHMARK(BM_Generate27Chunks)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Walks 512 different columns, x from 0 to 8176 in steps of 16, and then repeats them. Multiplying
// x by 7 scatters z: x = 592 gives 4144 % 4096 = 48.
void BM_SpawnLevelEstimate(benchmark::State& state) {
  BenchWorld world(1);
  int x = 0, dry = 0;
  for (auto _ : state) {
    auto level = world.generation_queue->get_spawn_level(x, x * 7 % 4096);
    dry += level.has_value();
    benchmark::DoNotOptimize(level);
    x = (x + 16) % 8192;
  }
  // The share of columns for which the estimate returned a level at all.
  state.counters["dry_share"] = static_cast<double>(dry) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpawnLevelEstimate)->Unit(benchmark::kMicrosecond);

// Every block of 27 generated chunks, serialized.
std::vector<std::string> generated_blocks() {
  BenchWorld world(8);
  world.generation_queue->generate(block_of_chunks(0), nullptr);
  std::vector<std::string> out;
  for (qv::BlockPos b : world.map->loaded_blocks())
    out.push_back(qv::serialize_block(*world.map->get_block(b), *world.nodes));
  return out;
}

std::string zlib_compress(const std::string& data) {
  // compressBound gives the largest size the output can reach. compress2 takes n as the room
  // available and leaves the bytes written in it, which resize then trims to.
  uLongf n = compressBound(static_cast<uLong>(data.size()));
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 1);
  out.resize(n);
  return out;
}

// A zlib stream does not record its unpacked length, so the caller must pass the exact size of the
// original data.
std::string zlib_inflate(const std::string& packed, size_t size) {
  std::string out(size, '\0');
  uLongf n = static_cast<uLongf>(size);
  uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(packed.data()),
             static_cast<uLong>(packed.size()));
  return out;
}

// Arg: the zstd level; 0 stands for zlib at level 1, what saves wrote before zstd.
void BM_BlockRowEncode(benchmark::State& state) {
  // Static, because the library calls this function again for each level and while it settles the
  // iteration count. The chunks are generated once and every level packs the same blocks.
  static const std::vector<std::string> blocks = generated_blocks();
  const int level = static_cast<int>(state.range(0));
  qv::BlockRowCodec codec(level);
  // Each iteration overwrites the rows, and those of the last one serve the size totals and the
  // decoding below.
  std::vector<std::string> rows(blocks.size());
  double encode_ms = 0;
  for (auto _ : state) {
    const double t0 = qv::bench::thread_ms();
    for (size_t i = 0; i < blocks.size(); ++i)
      rows[i] = level == 0 ? zlib_compress(blocks[i]) : codec.encode(blocks[i]);
    encode_ms += qv::bench::thread_ms() - t0;
  }
  double bytes = 0, raw = 0;
  for (size_t i = 0; i < blocks.size(); ++i) bytes += static_cast<double>(rows[i].size()), raw += blocks[i].size();
  // Decoding runs outside the state loop, so it does not enter the benchmark's own time. Five
  // passes over all rows are averaged into one.
  const double t0 = qv::bench::thread_ms();
  for (int round = 0; round < 5; ++round)
    for (size_t i = 0; i < blocks.size(); ++i)
      benchmark::DoNotOptimize(level == 0 ? zlib_inflate(rows[i], blocks[i].size()) : *codec.decode(rows[i]));
  const double decode_ms = (qv::bench::thread_ms() - t0) / 5;
  const auto n = static_cast<double>(blocks.size());
  // Processor time of this thread, in µs a block.
  state.counters["encode_us"] = 1e3 * encode_ms / (n * static_cast<double>(state.iterations()));
  // decode_ms is already the time of a single pass, so it is divided by the blocks alone, while
  // encode_ms is a sum over all iterations. A pass of 20 ms over 1,000 blocks gives 20 µs.
  state.counters["decode_us"] = 1e3 * decode_ms / n;
  state.counters["bytes_per_block"] = bytes / n;
  state.counters["ratio"] = raw / bytes;
}
// Negative zstd levels trade compression for speed, so -5 is the fastest setting here and 6 packs
// tightest.
BENCHMARK(BM_BlockRowEncode)->Arg(0)->Arg(-5)->Arg(-1)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
