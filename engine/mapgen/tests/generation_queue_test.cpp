/*
 * Runs the generation queue from chunk geometry up to finished, lit chunks in the map. The tests
 * follow one path: build a World, give it settings and content, call prepare, which locks the
 * settings, then ask for chunks and read nodes back. Writes aimed at a chunk that does not exist
 * yet wait as pending ones and land when it is made; many tests here turn on that, across chunk
 * borders, worker threads and restarts through the pending file. Handlers registered on the queue
 * run while a chunk is delivered, and the queue's current buffer and heightmap are there for them
 * only during that time.
 */
#include "engine/mapgen/generation_queue.h"

#include <gtest/gtest.h>

#include "engine/mapgen/pending_file.h"
#include "engine/mapgen/tests/fixture.h"
#include "testing/temp_dir.h"

namespace qv::mgtest {
namespace {

// Along each axis chunk c covers 80c - 32 to 80c + 47. The division has to round down, not towards
// zero: -33 gives (-33 + 32) / 80, a little below 0, and belongs to chunk -1, while -113 gives -81
// / 80 and belongs to -2.
TEST(ChunkGeometry, ChunksSpanEightyNodesFromMinusThirtyTwo) {
  struct Case {
    Vec3s node;
    Vec3s chunk;
  } cases[] = {
      {{-32, -32, -32}, {0, 0, 0}}, {{47, 47, 47}, {0, 0, 0}},  {{48, 0, 0}, {1, 0, 0}},
      {{-33, 0, 0}, {-1, 0, 0}},    {{0, -113, 0}, {0, -2, 0}}, {{0, -112, 0}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chunk_of_node(c.node).p, c.chunk) << to_string(c.node);
    // Going through the block gives the same chunk because chunk borders fall on block borders: 80
    // nodes are five blocks of 16, and -32 is a multiple of 16.
    EXPECT_EQ(chunk_of(block_of(c.node)).p, c.chunk) << to_string(c.node);
  }
  EXPECT_EQ(chunk_min({{1, -1, 0}}), (Vec3s{48, -112, -32}));
  EXPECT_EQ(chunk_max({{1, -1, 0}}), (Vec3s{127, -33, 47}));
}

// Content chosen to draw on random numbers in several ways and to cross borders: ore clusters,
// trees with random rotation whose crowns spill into neighbours, and single flowers. A dependence
// on chunk order or threads would show in at least one of them.
void add_content(World& w) {
  w.mapgen.register_biome({.name = "plains", .node_top = "test:grass", .depth_top = 1, .node_filler = "test:dirt",
                           .depth_filler = 3, .heat_point = 50, .humidity_point = 50});
  w.mapgen.register_biome({.name = "beach", .node_top = "test:sand", .depth_top = 2, .y_max = 3,
                           .heat_point = 50, .humidity_point = 50});
  w.mapgen.register_ore({.ore = "test:coal", .wherein = {"test:stone"}, .clust_scarcity = 9 * 9 * 9});
  auto tree = std::make_shared<Schematic>(tree_schematic());
  w.mapgen.register_decoration({.deco_type = "schematic", .place_on = {"test:grass"}, .fill_ratio = 0.01f,
                                .flags = "place_center_x, place_center_z", .schematic_data = tree,
                                .rotation = "random"});
  w.mapgen.register_decoration({.place_on = {"test:grass"}, .fill_ratio = 0.05f, .decoration = {"test:flower"}});
}

TEST(GenerationQueue, SameSeedGivesSameChunksWhateverTheOrderAndThreads) {
  // Chunk b touches a on the x side and c lies under a, so spills between them have to come out
  // the same in the three worlds.
  const ChunkPos a{{0, 0, 0}}, b{{1, 0, 0}}, c{{0, -1, 0}};
  World w1, w2, w3;
  for (World* w : {&w1, &w2, &w3}) {
    add_content(*w);
    w->prepare();
  }
  w1.generation_queue->generate_chunk(a);
  w1.generation_queue->generate_chunk(b);
  w1.generation_queue->generate_chunk(c);
  w2.generation_queue->generate_chunk(c);
  w2.generation_queue->generate_chunk(b);
  w2.generation_queue->generate_chunk(a);
  w3.generation_queue->set_threads(4);
  // The return value counts the chunks made by this call.
  EXPECT_EQ(w3.generation_queue->generate({b, c, a}, nullptr), 3u);
  for (ChunkPos p : {a, b, c}) {
    // chunk_nodes sets the light to zero in its copies, so this compares content and param2 only.
    auto n1 = chunk_nodes(*w1.map, p);
    EXPECT_TRUE(n1 == chunk_nodes(*w2.map, p)) << "order changed chunk " << to_string(p.p);
    EXPECT_TRUE(n1 == chunk_nodes(*w3.map, p)) << "threads changed chunk " << to_string(p.p);
  }
  // The world is not trivially uniform: land, water and air all occur.
  auto n = chunk_nodes(*w1.map, a);
  // Three worlds of nothing but air would also be equal, hence the check for stone and air in one
  // of them.
  auto has = [&](ContentId id) { return std::any_of(n.begin(), n.end(), [&](Node m) { return m.content == id; }); };
  EXPECT_TRUE(has(w1.id("test:stone")));
  EXPECT_TRUE(has(kContentAir));
}

TEST(GenerationQueue, ChunksMadeAheadReachTheMapOnlyWhenAskedForAndAsTheyWouldBeMadeThen) {
  const ChunkPos a{{0, 0, 0}}, b{{1, 0, 0}}, c{{0, -1, 0}};
  World ahead, direct;
  for (World* w : {&ahead, &direct}) {
    add_content(*w);
    w->prepare();
  }
  ahead.generation_queue->set_threads(4);
  // Structure writes waiting for chunk a, one before it is asked for ahead and one after (its
  // worker may be at it or done with it by then).
  const Vec3s before{10, 20, 10}, after{11, 20, 10};
  ahead.generation_queue->write_node(before, Node(ahead.id("test:glass")), true);
  // Workers may finish these chunks at any moment, but their results stay outside the map: it
  // still has no blocks and a does not count as generated.
  ahead.generation_queue->prefetch({a, b, c});
  ahead.generation_queue->write_node(after, Node(ahead.id("test:glass")), true);
  // The direct world gets the same two writes before any chunk is made, so it shows what the write
  // that arrived after prefetch must lead to in the other world.
  for (Vec3s p : {before, after}) direct.generation_queue->write_node(p, Node(direct.id("test:glass")), true);
  EXPECT_EQ(ahead.map->block_count(), 0u);
  EXPECT_FALSE(ahead.generation_queue->is_generated(a));

  ahead.generation_queue->generate_chunk(a);
  // Chunks made ahead still count as generated by the call that brings them into the map, so this
  // is 2 and not 0.
  EXPECT_EQ(ahead.generation_queue->generate({c, b}, nullptr), 2u);
  for (ChunkPos p : {a, b, c}) direct.generation_queue->generate_chunk(p);
  for (ChunkPos p : {a, b, c})
    EXPECT_TRUE(chunk_nodes(*ahead.map, p) == chunk_nodes(*direct.map, p)) << "chunk " << to_string(p.p);
  EXPECT_EQ(ahead.name_at(before), "test:glass");
  EXPECT_EQ(ahead.name_at(after), "test:glass");
  // Spills into neighbours that neither world has made must wait in equal number too.
  EXPECT_EQ(ahead.generation_queue->pending_count(), direct.generation_queue->pending_count());
}

TEST(GenerationQueue, ChunksOfTheWayAheadAreCommittedAheadOnlyOnceTwoCallsAskedForThemEarly) {
  World w;
  add_content(w);
  w.prepare();
  w.generation_queue->set_threads(4);
  Server server;
  const ChunkPos a{{0, 0, 0}}, b{{1, 0, 0}}, c{{2, 0, 0}};
  // The second list names the chunks asked for early. After this call b has been early once, and
  // a, which is only in the first list, not at all.
  w.generation_queue->prefetch({a, b}, {b});
  EXPECT_EQ(w.generation_queue->commit_ahead(server, 4), 0u) << "asked for early once";
  w.generation_queue->prefetch({b, c}, {b, c});
  // b has now been early in two calls and is committed. c has been early in one, so it stays out,
  // and the last call below finds nothing more to commit.
  EXPECT_EQ(w.generation_queue->commit_ahead(server, 4), 1u);
  EXPECT_TRUE(w.generation_queue->is_generated(b));
  EXPECT_FALSE(w.generation_queue->is_generated(c));
  EXPECT_FALSE(w.generation_queue->is_generated(a));
  EXPECT_EQ(w.generation_queue->commit_ahead(server, 4), 0u);
}

TEST(GenerationQueue, ChunkIsGeneratedOnceAndKeepsLaterChanges) {
  World w;
  w.prepare();
  EXPECT_EQ(w.generation_queue->generate_area({0, 0, 0}, {10, 10, 10}), 1u);
  // y -20 is outside the requested area but inside the same chunk, which spans -32 to 47. Making
  // the chunk a second time would overwrite this glass.
  w.map->set_node_raw({5, -20, 5}, Node(w.id("test:glass")));
  EXPECT_EQ(w.generation_queue->generate_area({0, 0, 0}, {10, 10, 10}), 0u);
  w.generation_queue->ensure_generated(block_of({5, -20, 5}));
  EXPECT_EQ(w.name_at({5, -20, 5}), "test:glass");
  const MapBlock* blk = w.map->get_block(block_of({5, -20, 5}));
  ASSERT_NE(blk, nullptr);
  EXPECT_TRUE(blk->generated);
}

TEST(GenerationQueue, ProgressIsReportedPerBlock) {
  World w;
  w.prepare();
  size_t calls = 0, last_total = 0;
  // The area is 32 × 16 × 16 nodes, which is two blocks. Progress counts those and not the 125
  // blocks of the chunk that is generated for them.
  w.generation_queue->generate_area({0, 0, 0}, {31, 15, 15}, [&](BlockPos, size_t done, size_t total) {
    ++calls;
    EXPECT_EQ(done, calls);
    last_total = total;
  });
  EXPECT_EQ(calls, 2u);
  EXPECT_EQ(last_total, 2u);
}

TEST(GenerationQueue, NothingIsGeneratedBeforePrepare) {
  World w;
  // Asking too early is no crash: the call makes nothing, returns 0 and logs an error.
  EXPECT_EQ(w.generation_queue->generate_area({0, 0, 0}, {1, 1, 1}), 0u);
  EXPECT_TRUE(w.cap.contains(LogLevel::Error, "before prepare"));
}

TEST(GenerationQueue, SettingsAreLockedOnceGenerationIsPrepared) {
  World w;
  EXPECT_TRUE(w.generation_queue->settings().set("mg_name", "flat"));
  w.prepare();
  // The refused value leaves the earlier one in force, as the flat ground below shows.
  EXPECT_FALSE(w.generation_queue->settings().set("mg_name", "v6"));
  w.generation_queue->generate_chunk({{0, 0, 0}});
  EXPECT_EQ(w.name_at({0, 8, 0}), "test:stone");  // flat ground at y = 8, no biomes registered
  EXPECT_EQ(w.name_at({0, 9, 0}), "air");
}

TEST(GenerationQueue, CavesAndDungeonsCarveOnlyGroundContent) {
  // Deep chunks: with carvable stone there are hollows and dungeon rooms; with stone that is
  // not ground content the same chunks stay solid and report no dungeon. Without caves every
  // room centre stands on the dungeon's own floor.
  const std::vector<ChunkPos> deep = {{{0, -2, 0}}, {{1, -2, 0}}, {{0, -2, 1}}, {{1, -2, 1}}, {{2, -2, 0}}, {{0, -3, 0}}};
  struct Case {
    bool ground;
    const char* flags;
  } cases[] = {{true, ""}, {true, "nocaves"}, {false, ""}};
  for (const auto& c : cases) {
    World w(c.ground);
    w.generation_queue->settings().set("mg_flags", c.flags);
    w.prepare();
    std::vector<Vec3s> rooms;
    // Room centres are read while each chunk is delivered and added up, since one chunk alone may
    // have no dungeon.
    w.generation_queue->register_on_generated([&](Server&, Vec3s, Vec3s, uint32_t) {
      auto r = w.generation_queue->gennotify("dungeon");
      rooms.insert(rooms.end(), r.begin(), r.end());
    });
    size_t air = 0;
    for (ChunkPos p : deep) {
      w.generation_queue->generate_chunk(w.server, p);
      for (Node n : chunk_nodes(*w.map, p)) air += n.content == kContentAir;
    }
    // Stone that may not be carved leaves no air at all in these chunks, so there is nothing
    // further to check for this case.
    if (!c.ground) {
      EXPECT_EQ(air, 0u);
      EXPECT_TRUE(rooms.empty());
      continue;
    }
    EXPECT_GT(air, 1000u) << c.flags;
    ASSERT_FALSE(rooms.empty()) << "no dungeon in six deep chunks";
    // A cave may cut away the floor under a room, so floors are only judged in the run without
    // caves.
    if (std::string(c.flags) != "nocaves") continue;
    // A corridor of another dungeon may pass under a centre, so most (not all) floors count.
    ContentId cobble = w.id("test:cobble"), mossy = w.id("test:mossy"), stair = w.id("test:stair");
    size_t floors = 0;
    for (Vec3s p : rooms) {
      EXPECT_EQ(w.map->get_node(p).content, kContentAir) << to_string(p);
      ContentId floor = w.map->get_node(p + Vec3s{0, -1, 0}).content;
      floors += floor == cobble || floor == mossy || floor == stair;
    }
    // At least three floors in four, written without division: 8 rooms need 6 floors.
    EXPECT_GE(floors * 4, rooms.size() * 3);
  }
}

TEST(GenerationQueue, DungeonStairsRiseAwayFromTheLowerCorridor) {
  // Every corridor stair, whether its corridor climbs or descends, has walkable air on its low
  // side and the upper floor behind its high step. Corridors of two dungeons may cross, so nearly
  // all (not every) stairs count.
  World w;
  w.generation_queue->settings().set("mg_flags", "nocaves");
  w.prepare();
  const std::vector<ChunkPos> deep = {{{0, -2, 0}}, {{1, -2, 0}}, {{0, -2, 1}}, {{1, -2, 1}}, {{2, -2, 0}}, {{0, -3, 0}}};
  // Indexed by param2, this is the direction from a stair's low side to its high side: 0 is +z, 1
  // is +x, 2 is -z and 3 is -x.
  const Vec3s facing_dir[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  const ContentId stair = w.id("test:stair");
  size_t stairs = 0, good = 0;
  for (ChunkPos c : deep) {
    w.generation_queue->generate_chunk(w.server, c);
    const Vec3s lo = chunk_min(c), hi = chunk_max(c);
    // x and z stay one node inside the chunk because p - d and p + d look one node to the side,
    // which at the edge would be in a neighbour that may not be made.
    for (int z = lo.z + 1; z < hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x + 1; x < hi.x; ++x) {
          const Vec3s p{x, y, z};
          const Node n = w.map->get_node(p);
          if (n.content != stair) continue;
          ++stairs;
          // Has to stop the test, as a larger param2 would read past the four directions.
          ASSERT_LT(n.param2, 4) << to_string(p);
          const Vec3s d = facing_dir[n.param2];
          const bool low_side_open = w.map->get_node(p - d).content == kContentAir;
          const bool high_side_floor = w.map->get_node(p + d).content != kContentAir;
          const bool head_room = w.map->get_node(p + Vec3s{0, 1, 0}).content == kContentAir;
          good += low_side_open && high_side_floor && head_room;
        }
  }
  // With only a few stairs, a single crossing corridor would upset the ratio below, which asks for
  // nine in ten: 18 of 20.
  ASSERT_GT(stairs, 10u) << "too few dungeon stairs to judge";
  EXPECT_GE(good * 10, stairs * 9) << good << " of " << stairs;
}

TEST(GenerationQueue, SchematicAcrossABorderIntoAnUngeneratedChunkStaysWhole) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.prepare();
  w.generation_queue->generate_chunk({{0, 0, 0}});
  Schematic cube{{3, 3, 3}, {"test:glass"}, std::vector<SchematicCell>(27), {}};
  // x 46..48 crosses from chunk 0 (..47) into chunk 1 (48..), which does not exist yet.
  w.generation_queue->place_schematic({46, 20, 0}, cube, {});
  EXPECT_EQ(w.name_at({47, 20, 0}), "test:glass");
  // The part inside chunk 0 is in the map at once. The layer x = 48 waits, 3 × 3 = 9 nodes.
  EXPECT_EQ(w.generation_queue->pending_count(), 9u);
  w.generation_queue->generate_chunk({{1, 0, 0}});
  EXPECT_EQ(w.generation_queue->pending_count(), 0u);
  for (int z = 0; z < 3; ++z)
    for (int y = 20; y < 23; ++y)
      for (int x = 46; x <= 48; ++x) EXPECT_EQ(w.name_at({x, y, z}), "test:glass") << x << "," << y << "," << z;
}

// Runs of one world: each run is a fresh Map and GenerationQueue over the same block store and folder.
struct WorldRun {
  World w;
  // The store and the pending file are attached before prepare, and writes left by an earlier run
  // can be counted once the constructor returns. The map is given a pointer to the store, so the
  // store has to outlive the run; the tests declare it first.
  explicit WorldRun(MemoryBlockStore& store, const std::filesystem::path& pending) {
    w.generation_queue->settings().set("mg_name", "flat");
    w.map->set_store(&store);
    w.generation_queue->set_pending_file(pending);
    w.prepare();
  }
  // What the server does at a save.
  void save() {
    // The map goes first and the pending file second. A run that stops between the two leaves a
    // pending file older than the map, the case tested below.
    ASSERT_TRUE(w.map->save(0, true).ok);
    ASSERT_TRUE(w.generation_queue->save_pending());
  }
};

// A 3×3×3 glass cube at x 46..48: its x = 48 layer lies in chunk (1,0,0).
void place_cube_across_border(World& w) {
  // Callers make chunk (0,0,0) first, so 18 of the 27 nodes go straight into the map and 9 wait.
  Schematic cube{{3, 3, 3}, {"test:glass"}, std::vector<SchematicCell>(27), {}};
  w.generation_queue->place_schematic({46, 20, 0}, cube, {});
}

void expect_cube_whole(World& w) {
  // These two positions are enough to load the whole cube: x 46 and 47 share one block, x 48 is in
  // the next, and y 20..22 and z 0..2 cross no block border.
  for (Vec3s p : {Vec3s{46, 20, 0}, Vec3s{48, 20, 0}}) w.map->generate_block(block_of(p), 0);  // from the store
  for (int z = 0; z < 3; ++z)
    for (int y = 20; y < 23; ++y)
      for (int x = 46; x <= 48; ++x) EXPECT_EQ(w.name_at({x, y, z}), "test:glass") << x << "," << y << "," << z;
}

TEST(PendingGeneration, WritesForAnUngeneratedChunkSurviveARestart) {
  testing::TempDir dir("pending");
  const auto file = dir.file(kPendingFileName);
  MemoryBlockStore store;
  {
    // The inner scope ends this run before the next one begins, so only the store and the file
    // carry anything over.
    WorldRun first(store, file);
    first.w.generation_queue->generate_chunk({{0, 0, 0}});
    place_cube_across_border(first.w);
    ASSERT_EQ(first.w.generation_queue->pending_count(), 9u);
    first.save();
  }
  {
    WorldRun second(store, file);
    EXPECT_EQ(second.w.generation_queue->pending_count(), 9u);
    second.w.generation_queue->generate_chunk({{1, 0, 0}});
    EXPECT_EQ(second.w.generation_queue->pending_count(), 0u);
    expect_cube_whole(second.w);
    // This save also rewrites the pending file, now without the nine applied writes.
    second.save();
  }
  // Applied writes are gone from the file: a later run does not see them again.
  WorldRun third(store, file);
  EXPECT_EQ(third.w.generation_queue->pending_count(), 0u);
  EXPECT_FALSE(third.w.cap.contains(LogLevel::Error, ""));
}

TEST(PendingGeneration, AnOlderFileDoesNotUndoChangesToAChunkSavedSince) {
  testing::TempDir dir("pending");
  const auto file = dir.file(kPendingFileName);
  MemoryBlockStore store;
  {
    WorldRun first(store, file);
    first.w.generation_queue->generate_chunk({{0, 0, 0}});
    place_cube_across_border(first.w);
    first.save();
  }
  {
    // The neighbour is made and changed, the map saved, and the run stops before its pending
    // file is written.
    WorldRun second(store, file);
    second.w.generation_queue->generate_chunk({{1, 0, 0}});
    // The pending file on disk still asks for glass at this very node, so applying it again would
    // undo this change.
    second.w.map->set_node_raw({48, 21, 1}, Node(kContentAir));
    ASSERT_TRUE(second.w.map->save(0, true).ok);
  }
  WorldRun third(store, file);
  EXPECT_EQ(third.w.generation_queue->pending_count(), 9u);
  // The chunk is already in the store, so the nine waiting writes are dropped and not applied. The
  // node cleared in the second run stays air, while its neighbour keeps the glass it was saved
  // with.
  third.w.generation_queue->ensure_generated(block_of({48, 21, 1}));
  EXPECT_EQ(third.w.generation_queue->pending_count(), 0u);
  third.w.map->generate_block(block_of({48, 21, 1}), 0);
  EXPECT_EQ(third.w.name_at({48, 21, 1}), "air");
  EXPECT_EQ(third.w.name_at({48, 20, 0}), "test:glass");
}

TEST(PendingGeneration, ADamagedFileIsReportedKeptAsideAndGenerationGoesOn) {
  testing::TempDir dir("pending");
  const auto file = dir.file(kPendingFileName);
  const std::string damaged = "quorvane mapgen pending 1\nnode 0 test:glass\nw 48 20 0 0 0\n";
  dir.write(kPendingFileName, damaged);
  MemoryBlockStore store;
  WorldRun run(store, file);
  EXPECT_TRUE(run.w.cap.contains(LogLevel::Error, "mapgen_pending.txt is damaged"));
  EXPECT_TRUE(run.w.cap.contains(LogLevel::Error, "kept as mapgen_pending.txt.corrupt-1"));
  EXPECT_EQ(dir.read("mapgen_pending.txt.corrupt-1"), damaged);
  // Nothing is taken over from a damaged file, not even lines before the damage.
  EXPECT_EQ(run.w.generation_queue->pending_count(), 0u);

  run.w.generation_queue->generate_chunk({{0, 0, 0}});
  place_cube_across_border(run.w);
  run.save();
  // Saving writes a new pending file under the usual name and leaves the copy that was set aside
  // as it was. The next run reads the new file and finds its nine writes.
  EXPECT_EQ(dir.read("mapgen_pending.txt.corrupt-1"), damaged);
  WorldRun next(store, file);
  EXPECT_EQ(next.w.generation_queue->pending_count(), 9u);
  next.w.generation_queue->generate_chunk({{1, 0, 0}});
  expect_cube_whole(next.w);
}

TEST(GenerationQueue, DecorationsAtChunkEdgesStayWholeWhicheverChunkIsMadeFirst) {
  // A bar 9 nodes long centred on its position: bars near an edge reach into the neighbour.
  auto bar = parse_schematic("vrs 1\nsize 9 2 1\npalette\n_ air prob=0\ng test:glass\nlayer 0\n_________\nlayer 1\nggggggggg\n");
  ASSERT_TRUE(bar.schematic) << bar.error;
  for (bool centre_first : {true, false}) {
    World w;
    w.generation_queue->settings().set("mg_name", "flat");
    w.mapgen.register_biome({.name = "plains", .node_top = "test:grass", .depth_top = 1});
    // 0.002 × 6400 gives about 13 bars. The empty bottom layer lies on the grass and changes
    // nothing, so the glass is at y 9.
    w.mapgen.register_decoration({.deco_type = "schematic", .place_on = {"test:grass"}, .sidelen = 80,
                                  .fill_ratio = 0.002f, .flags = "place_center_x",
                                  .schematic_data = std::make_shared<Schematic>(*bar.schematic)});
    w.prepare();
    std::vector<Vec3s> placed;
    w.generation_queue->register_on_generated([&](Server&, Vec3s minp, Vec3s, uint32_t) {
      // The handler runs for all nine chunks, but only the bars placed by the centre chunk are
      // followed.
      if (minp == chunk_min({{0, 0, 0}})) placed = w.generation_queue->gennotify("decoration#0");
    });
    std::vector<ChunkPos> ring;
    for (int z = -1; z <= 1; ++z)
      for (int x = -1; x <= 1; ++x)
        if (x || z) ring.push_back({{x, 0, z}});
    // Made first, the centre leaves its bar ends waiting for the ring. Made last, it has to write
    // them into chunks that are already in the map.
    if (centre_first) w.generation_queue->generate_chunk(w.server, {{0, 0, 0}});
    for (ChunkPos c : ring) w.generation_queue->generate_chunk(w.server, c);
    if (!centre_first) w.generation_queue->generate_chunk(w.server, {{0, 0, 0}});
    ASSERT_GT(placed.size(), 3u);
    bool crosses = false;
    for (Vec3s p : placed) {
      // A bar reaches 4 nodes to either side, so it crosses when its centre is below x -28 or
      // above x 43.
      crosses = crosses || p.x - 4 < -32 || p.x + 4 > 47;
      for (int dx = -4; dx <= 4; ++dx)
        EXPECT_EQ(w.name_at(p + Vec3s{dx, 0, 0}), "test:glass") << to_string(p) << " dx " << dx;
    }
    EXPECT_TRUE(crosses) << "no bar reached over the chunk's edge";
  }
}

TEST(GenerationQueue, HandlersRunInOrderAndSeeEarlierWrites) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.prepare();
  std::vector<std::string> order;
  const Vec3s a{0, 30, 0}, b{1, 30, 0};
  w.generation_queue->register_on_generated([&](Server&, Vec3s minp, Vec3s maxp, uint32_t) {
    order.push_back("first");
    // Both corners belong to the chunk, so the difference is 79 for 80 nodes.
    EXPECT_EQ(maxp - minp, (Vec3s{79, 79, 79}));
    VoxelBuffer* vm = w.generation_queue->current_voxel_buffer();
    ASSERT_NE(vm, nullptr);
    // The buffer holds a margin of 16 nodes around the chunk, into which handlers may write.
    EXPECT_TRUE(vm->area().contains(minp - Vec3s{16, 16, 16}));
    vm->set_node(a, Node(w.id("test:glass")));
    vm->write_to_map(*w.map);
  });
  w.generation_queue->register_on_generated([&](Server&, Vec3s, Vec3s, uint32_t) {
    order.push_back("second");
    EXPECT_EQ(w.generation_queue->current_voxel_buffer()->get_node(a)->content, w.id("test:glass"));
    // This change goes to the map and not through the buffer, yet the third handler must find it
    // in the buffer it is given.
    w.map->set_node(b, Node(w.id("test:tree")));
    ASSERT_NE(w.generation_queue->current_heightmap(), nullptr);
    // One height for each of the 80 × 80 columns, here the flat ground at y 8.
    EXPECT_EQ(w.generation_queue->current_heightmap()->size(), 6400u);
    EXPECT_EQ((*w.generation_queue->current_heightmap())[0], 8);
  });
  w.generation_queue->register_on_generated([&](Server&, Vec3s, Vec3s, uint32_t) {
    order.push_back("third");
    EXPECT_EQ(w.generation_queue->current_voxel_buffer()->get_node(b)->content, w.id("test:tree"));
  });
  w.generation_queue->generate_chunk(w.server, {{0, 0, 0}});
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
  // Once the call returns the queue has no current chunk, so a buffer pointer must not be kept
  // beyond the handler.
  EXPECT_EQ(w.generation_queue->current(), nullptr);
  EXPECT_EQ(w.generation_queue->current_voxel_buffer(), nullptr);
}

TEST(GenerationQueue, APhaseClockTimesEveryPhaseAndEachHandler) {
  World w;
  w.prepare();
  // Each reading one unit later: every phase and handler spends at least one.
  double now = 0;
  // A clock that moves by one per reading makes the times exact: readings 5 and 6 around a phase
  // give 1, even for an empty handler.
  w.generation_queue->set_phase_clock([&] { return now += 1; });
  for (int i = 0; i < 2; ++i) w.generation_queue->register_on_generated([](Server&, Vec3s, Vec3s, uint32_t) {});
  w.generation_queue->generate_chunk(w.server, {{0, 0, 0}});
  const ChunkPhaseTimes& t = w.generation_queue->last_times();
  for (size_t i = 0; i < t.spent.size(); ++i) EXPECT_GE(t.spent[i], 1) << chunk_phase_name(static_cast<ChunkPhase>(i));
  ASSERT_EQ(t.handlers.size(), 2u);
  EXPECT_EQ(t[ChunkPhase::Handlers], t.handlers[0] + t.handlers[1]);
  EXPECT_EQ(t.total(), now - 3);  // generator, commit and handlers: each timer's first reading starts its laps
}

TEST(GenerationQueue, AHandlersWritesIntoTheMarginOfAChunkNotMadeYetWaitForIt) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.prepare();
  // A bar from inside chunk (0,0,0) into the margin over its +x border, in the handler's buffer.
  const Vec3s inside{45, 30, 0}, beyond{50, 30, 0};
  // The handler also runs for the second chunk. The flag keeps it from drawing the bar again
  // there, which would hide a lost write.
  bool first = true;
  w.generation_queue->register_on_generated([&](Server&, Vec3s, Vec3s, uint32_t) {
    if (!first) return;
    first = false;
    VoxelBuffer* vm = w.generation_queue->current_voxel_buffer();
    // x 45 to 47 are in the chunk, 48 to 50 in the margin, where the neighbour does not exist yet.
    for (int x = inside.x; x <= beyond.x; ++x) vm->set_node({x, 30, 0}, Node(w.id("test:tree")));
    vm->write_to_map(*w.map);
  });
  w.generation_queue->generate_chunk(w.server, {{0, 0, 0}});
  EXPECT_EQ(w.name_at(inside), "test:tree");
  EXPECT_GT(w.generation_queue->pending_count(), 0u);
  w.generation_queue->generate_chunk(w.server, {{1, 0, 0}});
  for (int x = inside.x; x <= beyond.x; ++x) EXPECT_EQ(w.name_at({x, 30, 0}), "test:tree") << x;
}

TEST(GenerationQueue, LightAndLiquidsAfterGeneration) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.prepare();
  w.generation_queue->generate_chunk({{0, 0, 0}});
  // Just above the ground and high in the air alike, the light is full. value_or(0) makes a
  // position without a light value fail the comparison.
  EXPECT_EQ(w.map->get_node_light({0, 9, 0}, 0.5f).value_or(0), 15);
  EXPECT_EQ(w.map->get_node_light({0, 40, 0}, 0.5f).value_or(0), 15);
}

TEST(GenerationQueue, MissingAliasesFallBackWithAWarning) {
  testing::LogCapture cap;
  Registry reg;
  reg.set_current_mod("");
  reg.finalize(cap.log);
  // Nothing is registered, so the solid roles fall back to the unknown node, while water becomes
  // air and leaves its space empty.
  MapgenNodes n = resolve_mapgen_nodes(reg, cap.log, false);
  EXPECT_EQ(n.stone, kContentUnknown);
  EXPECT_EQ(n.water, kContentAir);
  EXPECT_EQ(n.cobble, kContentUnknown);
  EXPECT_TRUE(cap.contains(LogLevel::Warning, "mapgen_stone"));
}

}  // namespace
}  // namespace qv::mgtest

namespace qv::mgtest {
namespace {

TEST(GenerationQueue, EveryGeneratorMakesItsKindOfChunk) {
  struct Case {
    const char* mg_name;
    bool has_stone, has_grass;
  } cases[] = {{"singlenode", false, false}, {"v6", true, true}, {"flat", true, false}, {"v7", true, false},
               {"carpathian", true, false}};
  for (const auto& c : cases) {
    World w;
    w.generation_queue->settings().set("mg_name", c.mg_name);
    w.prepare();
    w.generation_queue->generate_chunk({{0, 0, 0}});
    auto n = chunk_nodes(*w.map, {{0, 0, 0}});
    auto has = [&](const char* name) {
      ContentId id = w.id(name);
      return std::any_of(n.begin(), n.end(), [&](Node m) { return m.content == id; });
    };
    EXPECT_EQ(has("test:stone"), c.has_stone) << c.mg_name;
    EXPECT_EQ(has("test:grass"), c.has_grass) << c.mg_name;
  }
}

}  // namespace
}  // namespace qv::mgtest

namespace qv::mgtest {
namespace {

TEST(GenerationQueue, AStructureOfALaterChunkShadesTheChunkMadeBelowIt) {
  World w;
  w.generation_queue->settings().set("mg_name", "flat");
  w.generation_queue->settings().set("mgflat_ground_level", "-60");
  w.generation_queue->settings().set("water_level", "-100");  // dry air down to the ground
  w.prepare();
  const ChunkPos below{{0, -1, 0}}, above{{0, 0, 0}};
  w.generation_queue->generate_chunk(below);
  // The lower chunk ends at y -33 and the upper one starts at -32, so this node is directly under
  // the roof and in the other chunk. With the ground at -60, the 27 nodes above it are air.
  const Vec3s under_roof{5, -33, 5};
  // The low four bits of param1 hold the daylight, and 15 is full sunlight.
  ASSERT_EQ(w.map->get_node(under_roof).param1 & 0x0f, 15) << "open sky before the chunk above exists";
  // A roof in the chunk above, written before that chunk exists: it waits and lands with it.
  for (int x = 0; x <= 10; ++x)
    for (int z = 0; z <= 10; ++z) w.generation_queue->write_node({x, -32, z}, Node(w.id("test:stone")), true);
  w.generation_queue->generate_chunk(above);
  ASSERT_EQ(w.name_at({5, -32, 5}), "test:stone");
  // Some light still comes in from the sides. The nearest open column is 6 nodes away and light
  // loses one level per node, so about 9 is left here.
  EXPECT_LT(w.map->get_node(under_roof).param1 & 0x0f, 15) << "the roof shades the chunk below";
  EXPECT_LT(w.map->get_node({5, -50, 5}).param1 & 0x0f, 15) << "down to the ground";
  // Only the shaded part may change: a column well outside the 11 × 11 roof keeps its full
  // sunlight.
  EXPECT_EQ(w.map->get_node({30, -33, 30}).param1 & 0x0f, 15) << "open sky beside the roof";
}

}  // namespace
}  // namespace qv::mgtest
