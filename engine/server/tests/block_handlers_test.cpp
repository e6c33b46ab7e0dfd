// Periodic node handlers (neighbours, chance, catch-up) and block-load handlers across restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <utility>

#include "engine/server/tests/test_content.h"
#include "testing/test_server.h"

namespace qv {
namespace {

using testing::TestServer;

struct Hits {
  std::vector<Vec3s> at;
  int count = 0;
};

PeriodicHandlerDef counting_handler(std::vector<std::string> neighbors, int chance, float interval = 1.0f, bool catch_up = true) {
  return {.label = "count",
          .nodenames = {"group:soil"},
          .neighbors = std::move(neighbors),
          .interval = interval,
          .chance = chance,
          .catch_up = catch_up,
          .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) {
            s.state<Hits>().at.push_back(pos);
            ++s.state<Hits>().count;
          }};
}

TEST(PeriodicHandlers, RunOnlyWhereANeighbourMatches) {
  TestServer ts(test_content::with_content(
      [](ModContext& ctx) { ctx.server().register_periodic_handler(counting_handler({"testmod:moss"}, 1)); }));
  ts.join("alice");
  // Dirt at x=0 touches moss diagonally, dirt at x=3 touches nothing.
  ts.set_layers({0, 0, 0}, {"d..d", ".m.."}, {{'d', "testmod:dirt"}, {'m', "testmod:moss"}});
  ts.step(0.9);
  EXPECT_EQ(ts->state<Hits>().count, 0) << "before the first interval";
  ts.step(0.1);
  EXPECT_EQ(ts->state<Hits>().at, (std::vector<Vec3s>{{0, 0, 0}}));
  ts.step(1.0);
  EXPECT_EQ(ts->state<Hits>().count, 2);
}

TEST(PeriodicHandlers, NeighboursAreFoundAcrossBlockFacesEdgesAndCorners) {
  struct Case {
    Vec3s dirt, moss;
    bool runs;
  };
  const Case kCases[] = {
      {{15, 15, 15}, {16, 16, 16}, true},   // diagonal through a block corner
      {{15, 15, 15}, {16, 15, 15}, true},   // face of the next block in x
      {{15, 15, 15}, {15, 16, 14}, true},   // diagonal across an edge in y
      {{15, 15, 15}, {14, 14, 14}, true},   // same block
      {{15, 15, 15}, {17, 15, 15}, false},  // two nodes away, in the next block
      {{0, 0, 0}, {-1, -1, -1}, true},      // into negative block coordinates
      {{0, 0, 0}, {-1, 1, 0}, true},        // diagonal into the block below in x
      {{0, 0, 0}, {-2, 0, 0}, false},       // two nodes away, below in x
      {{7, 7, 7}, {8, 8, 6}, true},         // inside a block, away from its edges
      {{7, 7, 7}, {9, 7, 7}, false},        // two nodes away inside a block
  };
  // The same answers when the passing nodes are found from the neighbour-set nodes.
  for (bool from_neighbors : {false, true})
    for (const Case& c : kCases) {
      TestServer ts(test_content::with_content([from_neighbors](ModContext& ctx) {
        PeriodicHandlerDef def = counting_handler({"testmod:moss"}, 1);
        def.from_neighbors = from_neighbors;
        ctx.server().register_periodic_handler(std::move(def));
      }));
      ts.join("alice");
      ts.load_area({-16, -16, -16}, {31, 31, 31});
      ts.set_layers(c.dirt, {"d"}, {{'d', "testmod:dirt"}});
      ts.set_layers(c.moss, {"m"}, {{'m', "testmod:moss"}});
      ts.step(1.0);
      EXPECT_EQ(ts->state<Hits>().count, c.runs ? 1 : 0)
          << to_string(c.dirt) << " beside " << to_string(c.moss) << (from_neighbors ? " (from the moss)" : "");
    }
}

// Over a mix of blocks (random nodes, one content only, no node of the neighbour set, a sparse
// one), the nodes that run are those a node-by-node test of the 26 neighbours names, also for a
// handler whose own nodes are of its neighbour set (a node is not its own neighbour), and again
// after nodes changed between passes, for a handler that first falls due after the change too.
TEST(PeriodicHandlers, NeighbourTestsAgreeWithANodeByNodeTestOverMixedBlocks) {
  struct Handler {
    std::vector<std::string> nodes;
    std::string near;
    float interval;
  };
  const Handler kHandlers[] = {{{"testmod:dirt"}, "testmod:moss", 1},
                               {{"testmod:dirt", "testmod:moss"}, "testmod:moss", 1},
                               {{"testmod:moss"}, "testmod:dirt", 2}};
  struct Runs {
    std::vector<Vec3s> at[3];
  };
  TestServer ts(test_content::with_content([&kHandlers](ModContext& ctx) {
    for (int h = 0; h < 3; ++h)
      ctx.server().register_periodic_handler(
          {.label = "beside",
           .nodenames = kHandlers[h].nodes,
           .neighbors = {kHandlers[h].near},
           .interval = kHandlers[h].interval,
           .chance = 1,
           .action = [h](Server& s, Vec3s pos, const NodeInfo&, int, int) { s.state<Runs>().at[h].push_back(pos); }});
  }));
  ts.join("alice");
  ts.load_area({0, 0, 0}, {47, 47, 47});
  const ContentId dirt = *ts->registry().content_id("testmod:dirt");
  const ContentId moss = *ts->registry().content_id("testmod:moss");
  std::mt19937 random(7);
  auto pick = [&](int kind) {
    const uint32_t r = random() % 100;
    switch (kind) {
      case 0: return r < 40 ? dirt : r < 60 ? moss : kContentAir;  // a mix
      case 1: return moss;                                         // one content
      case 2: return kContentAir;
      case 3: return r < 50 ? dirt : kContentAir;  // nothing of the neighbour set
      default: return r < 2 ? moss : dirt;         // a little of it
    }
  };
  for (int b = 0; b < 27; ++b) {
    const int kind = b == 13 ? 0 : b % 5;
    const Vec3s origin{b % 3 * 16, b / 3 % 3 * 16, b / 9 * 16};
    for (int i = 0; i < 4096; ++i) ts->map().set_node_raw(origin + index_offset(i), Node(pick(kind)));
  }
  auto expect_node_by_node = [&](int h, const char* when) {
    auto in = [&](ContentId c, const std::string& name) { return c == *ts->registry().content_id(name); };
    std::vector<Vec3s> expected;
    for (int z = 0; z < 48; ++z)
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
          const ContentId c = ts->map().get_node({x, y, z}).content;
          if (std::none_of(kHandlers[h].nodes.begin(), kHandlers[h].nodes.end(), [&](auto& n) { return in(c, n); }))
            continue;
          bool beside = false;
          for (int d = 0; d < 27 && !beside; ++d)
            beside = d != 13 && in(ts->map().get_node({x + d % 3 - 1, y + d / 3 % 3 - 1, z + d / 9 - 1}).content,
                                   kHandlers[h].near);
          if (beside) expected.push_back({x, y, z});
        }
    auto ran = std::exchange(ts->state<Runs>().at[h], {});
    auto order = [](Vec3s a, Vec3s b) { return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x); };
    std::sort(ran.begin(), ran.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_GT(expected.size(), 1000u) << "handler " << h << ", " << when;
    EXPECT_EQ(ran, expected) << "handler " << h << ", " << when;
  };
  // The player in the middle block, so all 27 are active when the handlers fall due.
  ts->player("alice")->set_pos({24, 24, 24});
  ts.step(0.5);
  ts.step(0.5);
  expect_node_by_node(0, "first pass");
  expect_node_by_node(1, "first pass");
  EXPECT_TRUE(ts->state<Runs>().at[2].empty());
  for (int i = 0; i < 3000; ++i) {
    const Vec3s at{static_cast<int>(random() % 48), static_cast<int>(random() % 48), static_cast<int>(random() % 48)};
    ts->map().set_node_raw(at, Node(pick(0)));
  }
  ts.step(1.0);
  for (int h = 0; h < 3; ++h) expect_node_by_node(h, "after changes");
}

// A pass goes by what the nodes are when it reaches them: changes made between passes, and
// changes an action makes ahead of the pass in its own block, count.
TEST(PeriodicHandlers, PassesSeeChangesMadeBeforeAndDuringThem) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    PeriodicHandlerDef def = counting_handler({"testmod:moss"}, 1);
    // Each run grows moss on the far side of its dirt, beside the next dirt along x.
    def.action = [count = def.action](Server& s, Vec3s pos, const NodeInfo& node, int a, int b) {
      count(s, pos, node, a, b);
      if (s.node_info(pos + Vec3s{1, 0, 0}).name == "air") s.set_node(pos + Vec3s{1, 0, 0}, {"testmod:moss", 0, 0});
    };
    ctx.server().register_periodic_handler(def);
  }));
  ts.join("alice");
  ts.load_area({-16, -16, -16}, {31, 31, 31});
  const std::map<char, std::string> legend{{'d', "testmod:dirt"}, {'m', "testmod:moss"}, {'a', "air"}};
  ts.set_layers({2, 0, 0}, {"d.d.d"}, legend);
  ts.set_layers({16, 0, 0}, {"d"}, legend);
  auto pass = [&ts] {
    ts->state<Hits>().at.clear();
    ts.step(1.0);
    auto at = ts->state<Hits>().at;
    std::sort(at.begin(), at.end(), [](Vec3s a, Vec3s b) { return a.x < b.x; });
    return at;
  };
  EXPECT_EQ(pass(), (std::vector<Vec3s>{})) << "no moss yet";
  ts.set_layers({1, 0, 0}, {"m"}, legend);
  EXPECT_EQ(pass(), (std::vector<Vec3s>{{2, 0, 0}, {4, 0, 0}, {6, 0, 0}})) << "the moss grown in the pass reaches the next dirt";
  ts.set_layers({15, 0, 0}, {"m"}, legend);
  EXPECT_EQ(pass(), (std::vector<Vec3s>{{2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {16, 0, 0}})) << "moss across the block face";
  ts.set_layers({1, 0, 0}, {"a.a.a.a"}, legend);
  ts.set_layers({15, 0, 0}, {"a.a"}, legend);
  EXPECT_EQ(pass(), (std::vector<Vec3s>{})) << "all moss gone";
}

// A handler that no node of a block passes when its pass starts still runs on a node that an
// earlier action of the same pass makes pass.
TEST(PeriodicHandlers, NodesMadeDuringAPassMeetHandlersThatHadNoneThere) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.server().register_periodic_handler(
        {.label = "moss drops dirt",
         .nodenames = {"testmod:moss"},
         .interval = 1,
         .chance = 1,
         .action = [](Server& s, Vec3s pos, const NodeInfo&, int, int) {
           if (s.node_info(pos + Vec3s{1, 0, 0}).name == "air") s.set_node(pos + Vec3s{1, 0, 0}, {"testmod:dirt", 0, 0});
         }});
    ctx.server().register_periodic_handler(counting_handler({}, 1));
  }));
  ts.join("alice");
  ts.load_area({0, 0, 0}, {15, 15, 15});
  ts.set_layers({2, 0, 0}, {"m."}, {{'m', "testmod:moss"}});
  ts.step(1.0);
  EXPECT_EQ(ts->state<Hits>().at, (std::vector<Vec3s>{{3, 0, 0}}));
}

// A block that comes, is replaced or goes beside a block changes what its edge nodes' neighbour
// tests answer, from the next pass on.
TEST(PeriodicHandlers, NeighbourTestsFollowBlocksReplacedBeside) {
  TestServer ts(test_content::with_content(
      [](ModContext& ctx) { ctx.server().register_periodic_handler(counting_handler({"testmod:moss"}, 1)); }));
  ts.join("alice");
  ts.load_area({0, 0, 0}, {31, 15, 15});
  ts.set_layers({31, 0, 0}, {"d"}, {{'d', "testmod:dirt"}});  // dirt on the face towards block (2, 0, 0)
  const ContentId moss = *ts->registry().content_id("testmod:moss");
  struct Case {
    const char* beside;  // what block (2, 0, 0) becomes
    int runs;
  };
  // First with nothing beside, so the block's first pass finds no node to run.
  const Case kCases[] = {{"gone", 0}, {"moss", 1}, {"air", 0}, {"gone", 0}, {"moss", 1}};
  for (const Case& c : kCases) {
    const BlockPos beside{{2, 0, 0}};
    const std::string what = c.beside;
    if (what == "gone")
      ts->map().unload_block(beside, 0);
    else
      ts->map().create_block(beside, Node(what == "moss" ? moss : kContentAir));
    ts->state<Hits>().count = 0;
    ts.step(1.0);
    EXPECT_EQ(ts->state<Hits>().count, c.runs) << "beside " << what;
  }
}

TEST(PeriodicHandlers, ChanceIsOneInNUnderAFixedSeed) {
  // Drawing the gaps between picks gives the same distribution as a draw per node.
  for (bool gaps : {false, true}) {
    auto run = [gaps] {
      TestServer ts(test_content::with_content([gaps](ModContext& ctx) {
        PeriodicHandlerDef def = counting_handler({}, 4);
        def.draw_gaps = gaps;
        ctx.server().register_periodic_handler(std::move(def));
      }));
      ts.join("alice");
      std::string rows;
      for (int z = 0; z < 16; ++z) rows += std::string(16, 'd') + (z < 15 ? "\n" : "");
      ts.set_layers({0, 0, 0}, {rows}, {{'d', "testmod:dirt"}});
      ts.step(10.0);
      return ts->state<Hits>().at;
    };
    auto a = run();
    auto b = run();
    EXPECT_EQ(a, b) << "a fixed seed gives the same picks" << (gaps ? " (gaps)" : "");
    // 256 nodes × 10 passes at 1 in 4: about 640.
    EXPECT_GT(a.size(), 560u) << gaps;
    EXPECT_LT(a.size(), 720u) << gaps;
    int far = 0;
    for (Vec3s p : a) far += p.z >= 8;
    EXPECT_GT(far, 250) << "picks spread over the whole block" << (gaps ? " (gaps)" : "");
  }
}

TEST(PeriodicHandlers, GapPicksAreRareOverManyBlocksAndSkipNodesChangedBeforeTheirTurn) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    PeriodicHandlerDef def = counting_handler({}, 2000);
    def.draw_gaps = true;
    // Each run takes away the dirt after it along x, before the pass reaches that node.
    def.action = [count = def.action](Server& s, Vec3s pos, const NodeInfo& node, int a, int b) {
      count(s, pos, node, a, b);
      s.set_node(pos + Vec3s{1, 0, 0}, {"air", 0, 0});
    };
    ctx.server().register_periodic_handler(std::move(def));
  }));
  ts.join("alice");
  ts.load_area({0, 0, 0}, {31, 15, 31});
  std::string rows;
  for (int z = 0; z < 32; ++z) rows += std::string(32, 'd') + (z < 31 ? "\n" : "");
  std::vector<std::string> layers(16, rows);
  ts.set_layers({0, 0, 0}, layers, {{'d', "testmod:dirt"}});
  ts.step(20.0);
  // 16,384 nodes × 20 passes at 1 in 2,000: about 164 (fewer as runs take dirt away).
  const auto& at = ts->state<Hits>().at;
  EXPECT_GT(at.size(), 100u);
  EXPECT_LT(at.size(), 240u);
  // Nothing brings dirt back: no run comes after the run that took its node away.
  for (size_t i = 0; i < at.size(); ++i)
    for (size_t j = i + 1; j < at.size(); ++j)
      EXPECT_NE(at[j], (at[i] + Vec3s{1, 0, 0})) << "a run on a node taken away before its turn";
}

TEST(PeriodicHandlers, CatchUpAppliesMissedIntervalsWhenABlockReturns) {
  for (bool catch_up : {true, false}) {
    TestServer ts(test_content::with_content([catch_up](ModContext& ctx) {
      ctx.server().register_periodic_handler(counting_handler({}, 1000, 1.0f, catch_up));
    }));
    ts.join("alice");
    ts.set_layers({0, 0, 0}, {"dddd"}, {{'d', "testmod:dirt"}});
    ts.teleport("alice", {500, 0, 0});
    ts.step(0.1);
    ASSERT_FALSE(ts->is_block_active({{0, 0, 0}}));
    const int before = ts->state<Hits>().count;
    // Away for 2000 intervals: chance 1000 / 2000 → every node runs once on return.
    ts.step(2000, 10.0f);
    ts.teleport("alice", {0, 0, 0});
    ts.step(0.1);
    ASSERT_TRUE(ts->is_block_active({{0, 0, 0}}));
    EXPECT_EQ(ts->state<Hits>().count - before, catch_up ? 4 : 0) << catch_up;
  }
}

// Handlers whose actions rewrite many nodes (of their own block, across its faces, past the
// block's log of changes) see exactly the nodes a node-by-node reading of the documented pass
// gives: each node in index order, each handler in registration order whose node and neighbour
// tests it passes at that moment, an action that changes the node ending its turn.
struct RewriteCase {
  const char* what;
  std::vector<Vec3s> offsets;  // the nodes each writing action turns into their partner
};

struct Rewriter {
  char tag;
  std::vector<std::string> nodes, near;
  bool writes;
};

// Partners: stone and bedrock share their neighbour sets, dirt and grass do not, nor air and moss.
const std::map<std::string, std::string> kPartner{
    {"testmod:stone", "testmod:bedrock"}, {"testmod:bedrock", "testmod:stone"}, {"air", "testmod:moss"},
    {"testmod:moss", "air"},              {"testmod:dirt", "testmod:grass"},    {"testmod:grass", "testmod:dirt"}};

const Rewriter kRewriters[] = {
    {'A', {"testmod:dirt"}, {"testmod:moss"}, true},
    {'B', {"testmod:dirt", "testmod:grass"}, {}, false},
    {'C', {"testmod:stone"}, {"testmod:grass"}, true},
    {'D', {"testmod:bedrock"}, {"testmod:dirt", "testmod:grass"}, false},
};

struct Seen {
  std::vector<std::pair<char, Vec3s>> runs;
};

// The world as the reading sees it: the names of the nodes around block (0, 0, 0).
class NameGrid {
 public:
  static constexpr int kLo = -8, kSide = 32;
  static bool inside(Vec3s p) {
    auto in = [](int c) { return c >= kLo && c < kLo + kSide; };
    return in(p.x) && in(p.y) && in(p.z);
  }
  std::string& at(Vec3s p) { return names_[((p.z - kLo) * kSide + p.y - kLo) * kSide + p.x - kLo]; }
  bool any_around(Vec3s p, const std::vector<std::string>& set) {
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy || dz) && std::count(set.begin(), set.end(), at(p + Vec3s{dx, dy, dz}))) return true;
    return false;
  }

 private:
  std::vector<std::string> names_ = std::vector<std::string>(kSide * kSide * kSide, "air");
};

std::vector<std::pair<char, Vec3s>> read_pass(NameGrid& grid, const std::vector<Vec3s>& offsets) {
  std::vector<std::pair<char, Vec3s>> runs;
  for (int i = 0; i < kBlockVolume; ++i) {
    const Vec3s p = index_offset(i);
    const std::string name = grid.at(p);
    for (const Rewriter& r : kRewriters) {
      if (!std::count(r.nodes.begin(), r.nodes.end(), name)) continue;
      if (!r.near.empty() && !grid.any_around(p, r.near)) continue;
      runs.emplace_back(r.tag, p);
      if (r.writes)
        for (Vec3s o : offsets)
          if (NameGrid::inside(p + o)) grid.at(p + o) = kPartner.at(grid.at(p + o));
      if (grid.at(p) != name) break;
    }
  }
  return runs;
}

TEST(PeriodicHandlers, ActionsRewritingManyNodesLeaveLaterHandlersTheRightNodes) {
  std::vector<Vec3s> box, next_block;
  for (int z = 0; z <= 2; ++z)
    for (int y = -2; y <= 2; ++y)
      for (int x = -2; x <= 2; ++x) {
        box.push_back({x, y, z});
        next_block.push_back({x + 18, y, z});
      }
  const RewriteCase kCases[] = {
      {"one node ahead", {{1, 0, 0}}},
      {"nodes behind and ahead, across faces, the node itself among them",
       {{1, 0, 0}, {2, 1, 0}, {0, 1, 0}, {-1, 0, 1}, {3, 0, 2}, {0, 0, 1}, {1, 1, 1}, {4, 2, 0}, {0, -1, -1}, {0, 0, 0}}},
      {"75 nodes around it, more than the block's log of changes", box},
      {"75 nodes of the next blocks in x, more than their logs of changes", next_block},
  };
  for (const RewriteCase& c : kCases) {
    TestServer ts(test_content::with_content([&c](ModContext& ctx) {
      for (const Rewriter& r : kRewriters)
        ctx.server().register_periodic_handler(
            {.label = std::string(1, r.tag),
             .nodenames = r.nodes,
             .neighbors = r.near,
             .interval = 1,
             .chance = 1,
             .action = [r, offsets = c.offsets](Server& s, Vec3s pos, const NodeInfo&, int, int) {
               s.state<Seen>().runs.emplace_back(r.tag, pos);
               if (!r.writes) return;
               for (Vec3s o : offsets)
                 if (NameGrid::inside(pos + o)) s.set_node(pos + o, {kPartner.at(s.node_info(pos + o).name), 0, 0});
             }});
    }));
    ts.join("alice");
    ts.load_area({-16, -16, -16}, {31, 31, 31});
    // A fixed scatter over the block: mostly air, the five nodes about one in sixteen each.
    const char* kScatter[] = {"testmod:stone", "testmod:dirt", "testmod:grass", "testmod:moss", "testmod:bedrock"};
    NameGrid grid;
    uint32_t lcg = 12345;
    for (int i = 0; i < kBlockVolume; ++i) {
      lcg = lcg * 1664525u + 1013904223u;
      const uint32_t pick = (lcg >> 16) % 16;
      if (pick >= 5) continue;
      grid.at(index_offset(i)) = kScatter[pick];
      ts->set_node(index_offset(i), {kScatter[pick], 0, 0});
    }
    for (int pass = 0; pass < 3; ++pass) {
      ts->state<Seen>().runs.clear();
      ts.step(1.0);
      const auto expected = read_pass(grid, c.offsets);
      EXPECT_GT(expected.size(), 100u) << c.what;
      EXPECT_EQ(ts->state<Seen>().runs, expected) << c.what << ", pass " << pass;
    }
  }
}

struct BlockLoadRuns {
  int once = 0;
  int every = 0;
};

std::vector<ModSpec> block_load_mods(bool with_handlers) {
  return test_content::with_content([with_handlers](ModContext& ctx) {
    if (!with_handlers) return;
    ctx.server().register_block_load_handler({.name = "extra:once",
                               .nodenames = {"testmod:moss"},
                               .action = [](Server& s, Vec3s, const NodeInfo&, float) { ++s.state<BlockLoadRuns>().once; }});
    ctx.server().register_block_load_handler({.name = "extra:every",
                               .nodenames = {"testmod:moss"},
                               .run_at_every_load = true,
                               .action = [](Server& s, Vec3s, const NodeInfo&, float) { ++s.state<BlockLoadRuns>().every; }});
  });
}

struct Wanted {
  bool now = false;
};

// A handler's wanted_now is asked at each due pass; while it answers false the pass is left out
// and the interval still runs on.
TEST(PeriodicHandlers, APassNotWantedNowIsLeftOut) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    PeriodicHandlerDef def = counting_handler({}, 1);
    def.wanted_now = [](Server& s) { return s.state<Wanted>().now; };
    ctx.server().register_periodic_handler(std::move(def));
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"dd"}, {{'d', "testmod:dirt"}});
  ts.step(3.0);
  EXPECT_EQ(ts->state<Hits>().count, 0);
  ts->state<Wanted>().now = true;
  ts.step(0.5);
  EXPECT_EQ(ts->state<Hits>().count, 0) << "the next pass is due at 4 s";
  ts.step(0.5);
  EXPECT_EQ(ts->state<Hits>().count, 2);
}

TEST(BlockLoadHandlers, RunOncePerBlockAcrossRestartsUnlessAtEveryLoad) {
  TestServer ts(block_load_mods(false));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"mm"}, {{'m', "testmod:moss"}});

  // The next run knows the handlers: the block, saved before, gets both.
  ts.restart(block_load_mods(true));
  ts.join("alice");
  EXPECT_EQ(ts->state<BlockLoadRuns>().once, 2);
  EXPECT_EQ(ts->state<BlockLoadRuns>().every, 2);

  // The block is unloaded while the player is away and loaded again.
  ts.teleport("alice", {800, 0, 0});
  ts.step(40, 1.0f);
  ASSERT_FALSE(ts->map().get_block({{0, 0, 0}}));
  ts.teleport("alice", {0, 0, 0});
  ts.step(0.1);
  EXPECT_EQ(ts->state<BlockLoadRuns>().once, 2);
  EXPECT_EQ(ts->state<BlockLoadRuns>().every, 4);

  // And after another restart only the every-load handler runs.
  ts.restart();
  ts.join("alice");
  EXPECT_EQ(ts->state<BlockLoadRuns>().once, 0);
  EXPECT_EQ(ts->state<BlockLoadRuns>().every, 2);
}

struct RenamedSeen {
  std::vector<std::string> names;
};

// The first run saves nodes under a name that the second run's mods no longer register; the
// second run's handler lists that name and converts the nodes when their block loads.
TEST(BlockLoadHandlers, ListsMatchSavedNamesThatNoModRegisters) {
  TestServer ts(test_content::with_content([](ModContext& ctx) {
    ctx.registry().register_node(":oldmod:lichen", {.description = "Lichen"});
  }));
  ts.join("alice");
  ts.set_layers({0, 0, 0}, {"lml"}, {{'l', "oldmod:lichen"}, {'m', "testmod:moss"}});
  ts.restart(test_content::with_content([](ModContext& ctx) {
    ctx.server().register_block_load_handler(
        {.name = "extra:lichen_to_moss",
         .nodenames = {"oldmod:lichen", "oldmod:never_saved"},
         .action = [](Server& s, Vec3s pos, const NodeInfo& node, float) {
           s.state<RenamedSeen>().names.push_back(node.name);
           s.set_node(pos, {"testmod:moss"});
         }});
  }));
  ts.join("alice");
  EXPECT_EQ(ts->state<RenamedSeen>().names, (std::vector<std::string>{"oldmod:lichen", "oldmod:lichen"}));
  for (int16_t x : {0, 1, 2}) EXPECT_EQ(ts.node({x, 0, 0}), "testmod:moss") << x;
}

}  // namespace
}  // namespace qv
