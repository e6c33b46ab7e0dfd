// Craft lookup with 3,000 recipes: a full 3×3 grid that matches, one that does not, and a group recipe.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/craft/craft.h"

namespace {

// Holds the registries and the three grids that the lookups share. Ingredients are 120 items
// spread over groups g0 to g6; outputs are separate items in no group.
struct Fixture {
  qv::Registry reg;
  qv::CraftRegistry crafts;
  std::vector<qv::ItemStack> hit, miss, group_hit;

  Fixture() {
    reg.set_current_mod("b");
    constexpr int kItems = 120;
    for (int i = 0; i < kItems; ++i)
      reg.register_craftitem("b:item" + std::to_string(i), {.groups = {{"g" + std::to_string(i % 7), 1}}});
    for (int i = 0; i < 3000; ++i) reg.register_craftitem("b:out" + std::to_string(i), {});
    uint32_t s = 12345;
    // The fixed seed gives the same recipes on every run. The shift drops the low bits, which
    // repeat with short periods in such a generator.
    auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < 3000; ++i) {
      std::vector<std::vector<std::string>> rows(3, std::vector<std::string>(3));
      for (auto& row : rows)
        for (auto& cell : row) cell = "b:item" + std::to_string(next() % kItems);
      // Every 50th recipe, 60 in all, takes a group in its first cell. Recipe 2950 is one: 2950 %
      // 7 = 3, so it asks for g3 and its grid gets b:item3, a member of g3. Recipe 1501 has plain
      // items only.
      if (i % 50 == 0) rows[0][0] = "group:g" + std::to_string(i % 7);
      qv::CraftDef def{.output = "b:out" + std::to_string(i)};
      def.recipe = rows;
      crafts.register_craft(def, "b");
      if (i == 1501) hit = to_grid(rows);
      if (i == 2950) group_hit = to_grid(rows, "b:item" + std::to_string(2950 % 7));
    }
    qv::Log log;
    reg.finalize(log);
    crafts.finalize(reg, log);
    miss = hit;
    // No recipe uses an output item as an ingredient, so changing the last cell rules out a match.
    miss[8] = qv::ItemStack("b:out1");
  }

  static std::vector<qv::ItemStack> to_grid(const std::vector<std::vector<std::string>>& rows,
                                            const std::string& group_member = "") {
    std::vector<qv::ItemStack> g;
    for (const auto& row : rows)
      for (const auto& cell : row) g.emplace_back(cell.rfind("group:", 0) == 0 ? group_member : cell);
    return g;
  }
};

Fixture& fixture() {
  // Built on the first call, which the benchmarks make while passing their grid, before timing
  // starts.
  static Fixture f;
  return f;
}

void lookup(benchmark::State& state, const std::vector<qv::ItemStack>& grid, bool expect) {
  Fixture& f = fixture();
  for (auto _ : state) {
    qv::CraftResult r = f.crafts.get_craft_result(f.reg, qv::CraftMethod::Normal, 3, grid);
    if (r.ok != expect) state.SkipWithError("unexpected craft result");
    benchmark::DoNotOptimize(r);
  }
}

void BM_CraftLookupHit(benchmark::State& state) { lookup(state, fixture().hit, true); }
void BM_CraftLookupMiss(benchmark::State& state) { lookup(state, fixture().miss, false); }
void BM_CraftLookupGroupRecipe(benchmark::State& state) { lookup(state, fixture().group_hit, true); }

BENCHMARK(BM_CraftLookupHit);
BENCHMARK(BM_CraftLookupMiss);
BENCHMARK(BM_CraftLookupGroupRecipe);

}  // namespace
