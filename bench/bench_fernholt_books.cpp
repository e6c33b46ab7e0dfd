// Fernholt's recipe books under load: filling the master book over 3,000 items and 2,000 recipes,
// a quarter of them with group ingredients (at most 150 ms), and one page rebuild of the filled
// book with a recipe shown (at most 1 ms).
#include <benchmark/benchmark.h>

#include "bench/bench_server_world.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"
#include "games/Fernholt/mods/braxinventory/books.h"

namespace {

using fernholt::braxinventory::BookReader;
using fernholt::braxinventory::BookState;
using fernholt::braxinventory::GuideRow;

// 3,000 items in ten groups of a few members each, 2,000 recipes: every fourth one names two
// group ingredients of two members each (four records), the rest name plain items.
qv::ModSpec catalogue() {
  return {"benchbooks", {}, [](qv::ModContext& ctx) {
            ctx.server().generation_queue().settings().set("mg_name", "singlenode", true);
            for (int i = 0; i < 3000; ++i) {
              qv::Groups groups;
              if (i < 20) groups["benchgroup" + std::to_string(i % 10)] = 1;
              ctx.registry().register_craftitem(":benchbooks:item" + std::to_string(i),
                                                {.description = "Item", .groups = std::move(groups)});
            }
            for (int i = 0; i < 2000; ++i) {
              const std::string out = "benchbooks:item" + std::to_string(i);
              std::vector<std::string> row = {"benchbooks:item" + std::to_string((i + 1) % 3000),
                                              "benchbooks:item" + std::to_string((i + 7) % 3000), ""};
              if (i % 4 == 0)
                row = {"group:benchgroup" + std::to_string(i % 10), "group:benchgroup" + std::to_string((i + 3) % 10),
                       ""};
              ctx.server().crafts().register_craft({.output = out, .recipe = {row, row}}, "benchbooks");
            }
          }};
}

const GuideRow& master() {
  for (const GuideRow& g : fernholt::braxinventory::guides)
    if (g.master) return g;
  return fernholt::braxinventory::guides.front();
}

struct BookBench {
  qv::bench::BenchWorld world{"books", {"benchbooks", "benchbooks", {catalogue()}}, "singlenode"};
  qv::Server server{world.config};
  bool ok = server.start();
};

void BM_MasterBookFill(benchmark::State& state) {
  BookBench b;
  if (!b.ok) return state.SkipWithError("server did not start");
  size_t listed = 0;
  for (auto _ : state) {
    BookState book;
    fernholt::braxinventory::load_all(b.server, book, master());
    listed = book.itemlist.size();
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_MasterBookFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BookPageRebuild(benchmark::State& state) {
  BookBench b;
  if (!b.ok) return state.SkipWithError("server did not start");
  BookState book;
  fernholt::braxinventory::load_all(b.server, book, master());
  BookReader reader{.current_item = "benchbooks:item0", .alt = 2, .page = 40, .index = 1, .list = {"benchbooks:item0"}};
  size_t bytes = 0;
  for (auto _ : state) bytes += fernholt::braxinventory::formspec(book, reader, master()).size();
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_BookPageRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
