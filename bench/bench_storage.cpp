// The start of a server on a large world, its map.db out of the page cache as from a cold disk:
// after a clean stop the start reads no page of an unchanged map.db; after a crash (no record of a
// clean stop) it reads every page. The world (QV_BENCH_WORLD_MB of blocks, 256 by default) is
// built once under the temporary folder and kept for later runs; each start first evicts its
// files from the page cache (posix_fadvise), which is what a cold disk gives without dropping
// every other program's cache (QV_BENCH_DROP_CACHES=1, as root, drops the whole cache instead).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/random/pcg.h"
#include "engine/server/server.h"
#include "engine/storage/clean_stop.h"

namespace qv::bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kRowBytes = 4096;

size_t world_mb() {
  const char* mb = std::getenv("QV_BENCH_WORLD_MB");
  return mb && std::atoi(mb) > 0 ? static_cast<size_t>(std::atoi(mb)) : 256;
}

fs::path world_folder() { return fs::temp_directory_path() / ("qv-bench-large-world-" + std::to_string(world_mb())); }

// map.db of that many MB of rows that do not compress; players.db made by the first start.
void build_world(const fs::path& folder) {
  const fs::path marker = folder / "built.txt";
  if (fs::exists(marker)) return;
  fs::remove_all(folder);
  fs::create_directories(folder);
  sqlite3* db = nullptr;
  sqlite3_open((folder / "map.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF;"
               "CREATE TABLE blocks (pos INTEGER PRIMARY KEY, data BLOB); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO blocks (pos, data) VALUES (?, ?)", -1, &put, nullptr);
  Pcg32 random(7);
  std::string row(kRowBytes, '\0');
  const size_t rows = world_mb() * (1 << 20) / kRowBytes;
  for (size_t i = 0; i < rows; ++i) {
    for (char& c : row) c = static_cast<char>(random.next());
    sqlite3_bind_int64(put, 1, static_cast<int64_t>(i));
    sqlite3_bind_blob(put, 2, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
    sqlite3_step(put);
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::FILE* f = std::fopen(marker.c_str(), "w");
  if (f) std::fclose(f);
}

// With QV_BENCH_DROP_CACHES set (and run as root), the whole page cache is dropped instead.
bool drop_all_caches() {
  if (!std::getenv("QV_BENCH_DROP_CACHES")) return false;
  ::sync();
  std::FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w");
  if (!f) return false;
  const bool dropped = std::fputs("3", f) >= 0;
  return std::fclose(f) == 0 && dropped;
}

void evict_from_cache(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

std::unique_ptr<Server> make_server(const fs::path& folder, ManualClock& clock) {
  ServerConfig cfg;
  cfg.world_path = folder;
  cfg.game = GameSpec{"bench", "Bench", {}};
  cfg.clock = &clock;
  cfg.seed = 1;
  cfg.random_seed = 1;
  return std::make_unique<Server>(std::move(cfg));
}

void BM_StartOfALargeWorld(benchmark::State& state) {
  const bool after_clean_stop = state.range(0) == 1;
  const fs::path folder = world_folder();
  build_world(folder);
  ManualClock clock;
  for (auto _ : state) {
    {
      // A clean stop before each start, so that the record is there (or taken away, as a crash leaves none).
      auto s = make_server(folder, clock);
      if (!s->start()) state.SkipWithError("the world did not start");
      s->shutdown();
    }
    if (!after_clean_stop) forget_clean_stop(folder);
    if (!drop_all_caches())
      for (const char* file : {"map.db", "players.db"}) evict_from_cache(folder / file);
    auto server = make_server(folder, clock);
    const auto started = std::chrono::steady_clock::now();
    const bool ok = server->start();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!ok) state.SkipWithError("the world did not start");
    state.SetIterationTime(seconds);
    server->shutdown();
  }
  state.counters["map_db_MB"] = static_cast<double>(fs::file_size(folder / "map.db")) / (1 << 20);
}
BENCHMARK(BM_StartOfALargeWorld)->ArgName("after_clean_stop")->Arg(1)->Arg(0)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::bench
