/*
 * Makes map chunks on request and puts them into the map with their light, spills and handlers.
 * Worker threads, or the calling thread for single and nested batches, fill ChunkResults; the
 * calling thread alone commits them one by one in sorted order and then runs the handlers.
 * prepare() has to come first, since generators and workers are built on the context it creates.
 * Writes aimed at chunks not made yet wait in pending_, which workers copy from under
 * pending_mutex_ and which is kept in a file between runs.
 */
#include "engine/mapgen/generation_queue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <thread>

#include "engine/content/registry.h"
#include "engine/core/fs.h"
#include "engine/core/numeric.h"
#include "engine/core/parallel.h"
#include "engine/mapgen/ores.h"
#include "engine/mapgen/pending_file.h"
#include "engine/mapgen/spawn_level.h"
#include "engine/world/map.h"

namespace qv {

namespace {

constexpr int kMaxThreads = 8;
constexpr size_t kMaxPendingFileBytes = size_t{256} << 20;

int default_threads() { return static_cast<int>(hardware_threads(kMaxThreads)); }

}  // namespace

GenerationQueue::GenerationQueue(Map& map, MapgenRegistry& mapgen, Log& log) : map_(map), mapgen_(mapgen), log_(log) {}

GenerationQueue::~GenerationQueue() { stop_workers(); }

void GenerationQueue::set_threads(int n) {
  // A negative count becomes 0, which pool_threads() reads as the default. Results still waiting
  // in the old pool are discarded with it, and workers() starts a new pool when one is next
  // needed.
  if (std::max(0, n) == threads_) return;
  stop_workers();
  threads_ = std::max(0, n);
}

void GenerationQueue::prepare(const Registry& reg, UnknownNames* unknown) {
  // Only the first call has an effect. The settings are locked before they are read, so the
  // context and the later users of settings_ agree on the seed.
  if (ctx_) return;
  settings_.lock();
  auto ctx = std::make_unique<GenContext>();
  ctx->res = &mapgen_.resolve(reg, log_, unknown);
  ctx->nodes = &map_.nodes();
  ctx->mg_name = settings_.mg_name();
  ctx->mg = resolve_mapgen_nodes(reg, log_, ctx->mg_name == "v6");
  ctx->seed = settings_.seed();
  ctx->water_level = settings_.water_level();
  ctx->flags = settings_.mg_flags();
  ctx->spflags = settings_.spflags(ctx->mg_name);
  ctx->flat_ground_level = clamp_to_int(settings_.number("mgflat_ground_level").value_or(8), kWorldMin, kWorldMax);
  ctx->light = LightTable(map_.nodes());
  ctx->phase_clock = phase_clock_;
  ctx_ = std::move(ctx);
  // Everything built lazily from the seed or the context is dropped here and made again on demand.
  // Threads go before generators_, as each holds a reference to one of them.
  stop_workers();
  generators_.clear();
  main_generator_.reset();
  climate_.reset();
  spawn_level_.reset();
  load_pending();
}

void GenerationQueue::set_phase_clock(PhaseClock clock) {
  phase_clock_ = std::move(clock);
  // The context has its own copy of the clock, so a clock set after prepare() must be passed on to
  // it.
  if (ctx_) ctx_->phase_clock = phase_clock_;
}

void GenerationQueue::register_on_generated(OnGeneratedFn fn, std::string origin_mod) {
  handlers_.push_back({std::move(fn), std::move(origin_mod)});
}

ChunkGenerator& GenerationQueue::generator(size_t i) {
  while (generators_.size() <= i) generators_.push_back(std::make_unique<ChunkGenerator>(*ctx_));
  return *generators_[i];
}

// Built from the settings and not from ctx_, so biome, heat and humidity lookups do not need a
// generator or a generated chunk.
Climate& GenerationQueue::climate() {
  if (!climate_) climate_ = std::make_unique<Climate>(settings_.seed());
  return *climate_;
}

std::optional<int> GenerationQueue::get_spawn_level(int x, int z) {
  if (!ctx_) return std::nullopt;
  if (!spawn_level_) spawn_level_ = std::make_unique<SpawnLevelEstimate>(*ctx_);
  return spawn_level_->get_spawn_level(x, z);
}

// Both answers are cached, so the map is asked once per chunk. commit() has to move a chunk from
// ungenerated_ to generated_, or the cached "no" would stand.
bool GenerationQueue::is_generated(ChunkPos c) {
  if (generated_.count(c)) return true;
  if (ungenerated_.count(c)) return false;
  MapBlock* b = map_.generate_block(chunk_first_block(c), 0);
  // A first block that is stored but does not read belongs to a chunk made before: making it again
  // would write over the chunk's other stored blocks.
  if ((b && b->generated) || map_.is_corrupt(chunk_first_block(c))) {
    generated_.insert(c);
    // Only a pending file older than the map's last save can hold writes for it: applied already.
    std::lock_guard lock(pending_mutex_);
    if (pending_.erase(c)) pending_dirty_ = true;
    return true;
  }
  ungenerated_.insert(c);
  return false;
}

// Returns how many distinct, valid chunks were still ungenerated on entry. That includes those a
// handler's nested batch made before their turn came.
size_t GenerationQueue::generate(std::vector<ChunkPos> chunks, Server* server) {
  if (!ctx_) {
    log_.error("map generator: chunks asked for before prepare(); nothing generated");
    return 0;
  }
  std::sort(chunks.begin(), chunks.end());
  chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
  std::erase_if(chunks,
                [&](ChunkPos c) { return is_generated(c) || !in_world(chunk_min(c)) || !in_world(chunk_max(c)); });
  if (chunks.empty()) return 0;

  drop_stale_made();
  // A batch from inside a handler, or of one chunk, runs on this thread (taking what the workers
  // made of it already); larger ones on the workers.
  const bool nested = batch_depth_ > 0;
  // A nested batch stays off the workers because the outer one may be in the middle of its own
  // hand-out loop in generate_in_workers().
  const bool on_workers = !nested && chunks.size() > 1 && pool_threads() > 1;
  ++batch_depth_;
  if (!on_workers) {
    for (ChunkPos c : chunks) {
      // A handler of an earlier chunk may have generated this one already.
      if (generated_.count(c)) continue;
      auto r = claim_made(c);
      if (!r) {
        // One generator is enough for nested batches too: when a handler runs, the outer batch has
        // finished generate() and holds its output in a result of its own.
        if (!main_generator_) main_generator_ = std::make_unique<ChunkGenerator>(*ctx_);
        r = take_result();
        take_pending_into(*r, c);
        main_generator_->generate(c, *r);
      }
      commit_and_handle(*r, server);
      give_back(std::move(r));
    }
  } else {
    generate_in_workers(chunks, server);
  }
  --batch_depth_;
  return chunks.size();
}

// The workers take a batch's chunks first, then the prefetched ones (while fewer than
// kMaxMadeAhead of those wait); each result waits in `made` until a batch commits it.
struct GenerationQueue::Workers {
  static constexpr size_t kMaxMadeAhead = 4;
  std::mutex mutex;
  std::condition_variable work, done;
  std::deque<ChunkPos> urgent, ahead;
  // A chunk passes from a queue to running, and from running to made, within one hold of the
  // mutex. Whoever has the lock therefore finds a chunk under way in exactly one of these places
  // and cannot miss it between two.
  std::set<ChunkPos> running;
  std::map<ChunkPos, std::unique_ptr<ChunkResult>> made;
  std::optional<ChunkPos> awaited;  // the chunk the calling thread waits for: only it wakes that thread
  bool stop = false;
  std::vector<std::thread> threads;

  bool queued(ChunkPos c) const {
    return std::find(urgent.begin(), urgent.end(), c) != urgent.end() ||
           std::find(ahead.begin(), ahead.end(), c) != ahead.end();
  }
  void unqueue(ChunkPos c) {
    std::erase(urgent, c);
    std::erase(ahead, c);
  }
  // Urgent work ignores the limit. Chunks in running do not count towards it, so it can be
  // overshot: with 3 results waiting and 8 idle workers, 8 more jobs can start and 11 results end
  // up waiting.
  bool has_work() const { return !urgent.empty() || (!ahead.empty() && made.size() < kMaxMadeAhead); }
};

namespace {

// Moves the results of the chunks `drop` picks out of `made` into `out`.
template <class Pred>
void take_made_if(std::map<ChunkPos, std::unique_ptr<ChunkResult>>& made,
                  std::vector<std::unique_ptr<ChunkResult>>& out, Pred drop) {
  for (auto it = made.begin(); it != made.end();) {
    if (!drop(it->first)) {
      ++it;
      continue;
    }
    out.push_back(std::move(it->second));
    it = made.erase(it);
  }
}

}  // namespace

size_t GenerationQueue::pool_threads() const {
  // kMaxThreads bounds only the default; a count given to set_threads() is used as it is.
  return static_cast<size_t>(threads_ == 0 ? default_threads() : threads_);
}

GenerationQueue::Workers& GenerationQueue::workers() {
  if (workers_) return *workers_;
  // Set before the first thread starts, because work_loop() reads workers_ straight away.
  workers_ = std::make_unique<Workers>();
  const size_t n = pool_threads();
  for (size_t t = 0; t < n; ++t) generator(t);  // made here, each used by its own thread only
  // Each thread looks up its slot in generators_ itself once it runs, so the vector must not grow
  // or be cleared until stop_workers() has joined them all.
  for (size_t t = 0; t < n; ++t) workers_->threads.emplace_back([this, t] { work_loop(*generators_[t]); });
  return *workers_;
}

// Waits for chunks being generated to finish, then discards the queues and all finished results.
// This has to happen before the generators or the context go away.
void GenerationQueue::stop_workers() {
  if (!workers_) return;
  {
    std::lock_guard lock(workers_->mutex);
    // Set under the lock: a worker that has just found nothing to do, but is not asleep yet, would
    // otherwise miss the notification and the join would hang.
    workers_->stop = true;
  }
  workers_->work.notify_all();
  for (auto& th : workers_->threads) th.join();
  workers_.reset();
}

void GenerationQueue::work_loop(ChunkGenerator& gen) {
  Workers& w = *workers_;
  for (;;) {
    ChunkPos c;
    {
      std::unique_lock lock(w.mutex);
      w.work.wait(lock, [&] { return w.stop || w.has_work(); });
      // Checked before the queues, so stopping abandons queued chunks.
      if (w.stop) return;
      std::deque<ChunkPos>& from = w.urgent.empty() ? w.ahead : w.urgent;
      c = from.front();
      from.pop_front();
      w.running.insert(c);
    }
    // Generation runs without the workers' mutex, so other workers and the calling thread can use
    // the queues meanwhile.
    auto r = take_result();
    take_pending_into(*r, c);
    gen.generate(c, *r);
    bool awaited;
    {
      std::lock_guard lock(w.mutex);
      w.running.erase(c);
      w.made[c] = std::move(r);
      // Read under the lock, since the calling thread changes awaited. An empty awaited compares
      // unequal to every chunk, so prefetched results wake nobody.
      awaited = w.awaited == c;
    }
    if (awaited) w.done.notify_all();
  }
}

// Takes a chunk back from the pool for the calling thread: waits if a worker is on it, returns the
// result if there is one, else null, and the caller then generates it.
std::unique_ptr<ChunkResult> GenerationQueue::claim_made(ChunkPos c) {
  if (!workers_) return nullptr;
  Workers& w = *workers_;
  std::unique_lock lock(w.mutex);
  w.awaited = c;
  w.done.wait(lock, [&] { return !w.running.count(c); });
  w.awaited.reset();
  // Without this a chunk still queued would be made a second time by a worker while the caller
  // generates it.
  w.unqueue(c);
  auto it = w.made.find(c);
  if (it == w.made.end()) return nullptr;
  auto r = std::move(it->second);
  w.made.erase(it);
  if (!w.ahead.empty()) w.work.notify_one();  // room for one more made ahead
  return r;
}

void GenerationQueue::drop_stale_made() {
  if (!workers_) return;
  std::vector<std::unique_ptr<ChunkResult>> stale;
  {
    std::lock_guard lock(workers_->mutex);
    // A result for a chunk generated by now will not be claimed by a batch, yet it counts against
    // kMaxMadeAhead and holds back prefetching. The results are moved out first and given back
    // after the lock is released.
    take_made_if(workers_->made, stale, [&](ChunkPos c) { return generated_.count(c) != 0; });
  }
  for (auto& r : stale) give_back(std::move(r));
}

void GenerationQueue::prefetch(std::vector<ChunkPos> chunks, std::vector<ChunkPos> early) {
  // A chunk counts as settled when two successive calls ask for it early: {A, B} followed by {B,
  // C} leaves B for commit_ahead(). Both lists must be sorted for the intersection; early_asked_
  // is, having been sorted in the previous call. This comes before the thread check, so it also
  // works without workers.
  std::sort(early.begin(), early.end());
  early.erase(std::unique(early.begin(), early.end()), early.end());
  early_settled_.clear();
  std::set_intersection(early.begin(), early.end(), early_asked_.begin(), early_asked_.end(),
                        std::back_inserter(early_settled_));
  early_asked_ = std::move(early);
  if (!ctx_ || pool_threads() <= 1) return;
  std::sort(chunks.begin(), chunks.end());
  chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
  std::erase_if(chunks,
                [&](ChunkPos c) { return !in_world(chunk_min(c)) || !in_world(chunk_max(c)) || is_generated(c); });
  Workers& w = workers();
  std::vector<std::unique_ptr<ChunkResult>> dropped;
  {
    std::lock_guard lock(w.mutex);
    // What is no longer asked for goes, made or not: a result's content depends on its chunk
    // alone, so one made again later is the same.
    take_made_if(w.made, dropped, [&](ChunkPos c) { return !std::binary_search(chunks.begin(), chunks.end(), c); });
    // Only the prefetch queue is rebuilt; urgent chunks belong to a batch. A job already running
    // for a chunk no longer wanted still ends in made, and a later call drops it.
    w.ahead.clear();
    for (ChunkPos c : chunks)
      if (!w.made.count(c) && !w.running.count(c) && !w.queued(c)) w.ahead.push_back(c);
  }
  w.work.notify_all();
  for (auto& r : dropped) give_back(std::move(r));
}

size_t GenerationQueue::commit_ahead(Server& server, size_t max) {
  size_t done = 0;
  while (done < max && !early_settled_.empty()) {
    // Copied and removed before generating, because a handler may call prefetch() and replace the
    // list. Chunks generated meanwhile return 0 and so do not use up max.
    const ChunkPos c = early_settled_.front();
    early_settled_.erase(early_settled_.begin());
    done += generate({c}, &server);
  }
  return done;
}

void GenerationQueue::generate_in_workers(const std::vector<ChunkPos>& chunks, Server* server) {
  Workers& w = workers();
  // Chunks go to the workers at most `ahead` past the last commit, so a large batch holds only a
  // few finished chunks in memory at once.
  const size_t ahead = pool_threads() + 2;
  // Index of the next chunk to hand out. With 4 threads ahead is 6, so the first pass offers
  // chunks 0 to 5 and each later pass one more.
  size_t queued = 0;
  for (size_t k = 0; k < chunks.size(); ++k) {
    const ChunkPos c = chunks[k];
    std::unique_ptr<ChunkResult> r;
    {
      std::unique_lock lock(w.mutex);
      bool added = false;
      for (; queued < chunks.size() && queued < k + ahead; ++queued) {
        const ChunkPos q = chunks[queued];
        if (w.made.count(q) || w.running.count(q) || generated_.count(q)) continue;
        // A prefetched chunk moves to the urgent queue, so it is made sooner and not twice.
        std::erase(w.ahead, q);
        if (std::find(w.urgent.begin(), w.urgent.end(), q) == w.urgent.end()) w.urgent.push_back(q);
        added = true;
      }
      if (added) w.work.notify_all();
      // A handler of an earlier chunk may have generated this one already (its queued job was
      // taken back then; a job under way still ends in `made` and is dropped later).
      if (generated_.count(c)) continue;
      w.awaited = c;
      // The loop above has passed index k by now, so c is in urgent, running or made and a worker
      // will deliver it. If a nested batch took it back, it is in generated_ and was skipped.
      w.done.wait(lock, [&] { return w.made.count(c) != 0; });
      w.awaited.reset();
      r = std::move(w.made[c]);
      w.made.erase(c);
      if (!w.ahead.empty()) w.work.notify_one();  // room for one more made ahead
    }
    // The lock is released by now: handlers may call generate() or prefetch(), which lock the same
    // mutex.
    commit_and_handle(*r, server);
    give_back(std::move(r));
  }
}

void GenerationQueue::commit_and_handle(ChunkResult& r, Server* server) {
  // The commit comes first, so handlers find the chunk, its spills and its light in the map.
  commit(r);
  if (server) run_handlers(*server, r);
  if (phase_clock_) last_times_ = r.times;
}

// Called by workers and the calling thread alike, hence the mutex. A spare result comes back as
// its last user left it, with its allocations.
std::unique_ptr<ChunkResult> GenerationQueue::take_result() {
  {
    std::lock_guard lock(spare_mutex_);
    if (!spare_.empty()) {
      auto r = std::move(spare_.back());
      spare_.pop_back();
      return r;
    }
  }
  return std::make_unique<ChunkResult>();
}

void GenerationQueue::give_back(std::unique_ptr<ChunkResult> r) {
  constexpr size_t kKeep = kMaxThreads;
  std::lock_guard lock(spare_mutex_);
  // Above eight spares the result is simply freed, which bounds the memory kept after a large
  // batch.
  if (spare_.size() < kKeep) spare_.push_back(std::move(r));
}

size_t GenerationQueue::generate_area(Server& server, Vec3s min, Vec3s max, const GenerationProgressFn& progress) {
  return generate_area_impl(&server, min, max, progress);
}

size_t GenerationQueue::generate_area(Vec3s min, Vec3s max, const GenerationProgressFn& progress) {
  return generate_area_impl(nullptr, min, max, progress);
}

// Accepts the corners in any order and includes both. Chunks outside the world are not filtered
// here; generate() drops them.
std::vector<ChunkPos> GenerationQueue::chunks_touching(Vec3s min, Vec3s max) {
  Vec3s lo_n{std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
  Vec3s hi_n{std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
  ChunkPos lo = chunk_of_node(lo_n), hi = chunk_of_node(hi_n);
  std::vector<ChunkPos> chunks;
  for (int z = lo.p.z; z <= hi.p.z; ++z)
    for (int y = lo.p.y; y <= hi.p.y; ++y)
      for (int x = lo.p.x; x <= hi.p.x; ++x) chunks.push_back({{x, y, z}});
  return chunks;
}

size_t GenerationQueue::generate_area_impl(Server* server, Vec3s min, Vec3s max, const GenerationProgressFn& progress) {
  Vec3s lo_n{std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
  Vec3s hi_n{std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
  size_t made = generate(chunks_touching(min, max), server);
  // Progress is reported only after all generation is done, once per map block of the box and not
  // per chunk. A box of 2 x 1 x 3 blocks gives six calls, done running from 1 to 6, even if every
  // chunk existed already.
  if (progress) {
    BlockPos bl = block_of(lo_n), bh = block_of(hi_n);
    size_t total = static_cast<size_t>(bh.p.x - bl.p.x + 1) * (bh.p.y - bl.p.y + 1) * (bh.p.z - bl.p.z + 1), done = 0;
    for (int z = bl.p.z; z <= bh.p.z; ++z)
      for (int y = bl.p.y; y <= bh.p.y; ++y)
        for (int x = bl.p.x; x <= bh.p.x; ++x) progress({{x, y, z}}, ++done, total);
  }
  return made;
}

// An unforced write goes only into air or ignore. False means the map was not changed, be it for
// an occupied or an unloaded node, and commit() then leaves the position out of its relighting.
bool GenerationQueue::apply_write(Vec3s pos, Node n, bool forced) {
  auto old = map_.get_node_or_none(pos);
  if (!old) return false;
  if (!forced && old->content != kContentAir && old->content != kContentIgnore) return false;
  return map_.set_node_raw(pos, n);
}

// Writes at once into a generated chunk and otherwise leaves the write for the chunk's commit. It
// does not update light, so callers writing directly have to do that themselves.
void GenerationQueue::write_node(Vec3s pos, Node n, bool forced) {
  if (!in_world(pos)) return;
  ChunkPos c = chunk_of_node(pos);
  if (!is_generated(c)) {
    add_pending({pos, n, forced});
    return;
  }
  // Brings the block in first; apply_write() gives up on a node that is not loaded.
  map_.generate_block(block_of(pos), 0);
  apply_write(pos, n, forced);
}

void GenerationQueue::write_nodes(VoxelBuffer& room, const std::vector<std::pair<Vec3s, Node>>& cells) {
  if (cells.empty()) return;
  Vec3s lo = cells.front().first, hi = lo;
  for (const auto& [p, n] : cells) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // Reads one box round all cells: (0,0,0) and (20,3,-5) read everything from (0,0,-5) to
  // (20,3,0), so cells far apart are costly.
  room.read_from_map(map_, lo, hi);
  for (const auto& [p, n] : cells) {
    // Puts a different value in first, so that the second set_node() changes the cell even where
    // it already held n.
    if (room.get_node(p) == n) room.set_node(p, kIgnoreNode);
    room.set_node(p, n);
  }
  write_buffer(room);
}

void GenerationQueue::write_buffer(VoxelBuffer& buffer) {
  // Cells the buffer could not write go through write_node() as forced writes. The callback
  // captures this and is removed afterwards, as the buffer belongs to the caller and may live
  // longer.
  buffer.on_unwritten = [this](Vec3s p, Node n) { write_node(p, n, true); };
  buffer.write_to_map_relit(map_);
  buffer.on_unwritten = nullptr;
}

// Copies the list and leaves it in pending_ until the commit, so a save in between still contains
// it and a dropped result can be made again. The size of the copy later tells commit() how many
// writes the generator had. Clearing matters because results are reused.
void GenerationQueue::take_pending_into(ChunkResult& r, ChunkPos c) {
  r.pending_in.clear();
  std::lock_guard lock(pending_mutex_);
  if (auto it = pending_.find(c); it != pending_.end()) r.pending_in = it->second;
}

void GenerationQueue::add_pending(const Spill& s) {
  std::lock_guard lock(pending_mutex_);
  // Only ever appended: commit() relies on the writes a generator copied still being the first
  // ones in the list.
  pending_[chunk_of_node(s.pos)].push_back(s);
  pending_dirty_ = true;
}

size_t GenerationQueue::pending_count() const {
  size_t n = 0;
  // Reads without the lock: workers only read pending_ too, and changes to it come from the
  // calling thread.
  for (const auto& [c, list] : pending_) n += list.size();
  return n;
}

void GenerationQueue::load_pending() {
  if (pending_path_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(pending_path_, ec)) return;
  const std::string file = pending_path_.filename().string();
  auto text = read_file(pending_path_, kMaxPendingFileBytes);
  PendingParse parsed = text ? parse_pending(*text, map_.nodes()) : PendingParse{std::nullopt, "cannot be read"};
  if (!parsed.writes) {
    auto aside = move_aside(pending_path_);
    log_.error("map generator: " + file + " is damaged (" + parsed.error +
               "); structures waiting for ungenerated chunks are lost. " +
               (aside ? "The file was kept as " + aside->filename().string()
                      : "It could not be moved aside, so it is not written this run"));
    // With an empty path take_pending_file() returns nothing, so no later save overwrites the
    // damaged file.
    if (!aside) pending_path_.clear();
    pending_dirty_ = true;
    return;
  }
  for (auto& [c, list] : *parsed.writes) {
    // Appends to what is there, so writes queued before prepare() are kept and come first.
    auto& into = pending_[c];
    into.insert(into.end(), list.begin(), list.end());
  }
}

bool GenerationQueue::save_pending() {
  auto file = take_pending_file();
  // Nothing to save, or no path, counts as success.
  if (!file) return true;
  if (!atomic_write_file(file->path, file->text)) {
    log_.error("map generator: cannot write " + file->path.string());
    mark_pending_unwritten();
    return false;
  }
  return true;
}

std::optional<GenerationQueue::PendingFileText> GenerationQueue::take_pending_file() {
  if (pending_path_.empty() || !pending_dirty_) return std::nullopt;
  // Cleared before anything reaches the disk, so whoever writes the text has to call
  // mark_pending_unwritten() on failure, as save_pending() does.
  pending_dirty_ = false;
  return PendingFileText{pending_path_, serialize_pending(pending_, map_.nodes())};
}

void GenerationQueue::commit(ChunkResult& r) {
  PhaseTimer timer(phase_clock_, r.times);
  bool whole = true;  // every block of the chunk is in the map
  // Inserts every block even after one fails; a short-circuiting && would skip the rest. One
  // failure makes whole false and rules out the quick light join below.
  for (auto& b : r.blocks) whole &= map_.insert_block(std::move(b)) != nullptr;
  generated_.insert(r.chunk);
  ungenerated_.erase(r.chunk);

  // Writes other chunks left for this one (those made while it was generated: the generator
  // wrote the earlier ones before lighting), then this chunk's writes into its neighbours.
  std::vector<Vec3s> changed;
  if (auto it = pending_.find(r.chunk); it != pending_.end()) {
    const std::vector<Spill>& list = it->second;
    // Starts after the writes the generator already had: if it copied 3 and the list now holds 5,
    // only indices 3 and 4 are applied. They were made after the chunk was lit, so
    // join_chunk_light() is told of them.
    for (size_t k = r.pending_in.size(); k < list.size(); ++k)
      if (apply_write(list[k].pos, list[k].node, list[k].forced)) changed.push_back(list[k].pos);
    // Only the erase needs the lock, as workers may be looking up their own chunks at that moment.
    std::lock_guard lock(pending_mutex_);
    pending_.erase(it);
    pending_dirty_ = true;
  }
  // The box to relight starts as the chunk and grows only for spills that changed the map. If the
  // chunk ends at x = 47 and a spill lands at x = 49, the box ends at 49; a refused spill adds
  // nothing.
  Vec3s touched_min = r.minp, touched_max = r.maxp;
  for (const Spill& s : r.buf.spills) {
    if (!in_world(s.pos)) continue;
    ChunkPos c = chunk_of_node(s.pos);
    if (!is_generated(c)) {
      add_pending(s);
      continue;
    }
    map_.generate_block(block_of(s.pos), 0);
    if (apply_write(s.pos, s.node, s.forced)) {
      touched_min = {std::min(touched_min.x, s.pos.x), std::min(touched_min.y, s.pos.y),
                     std::min(touched_min.z, s.pos.z)};
      touched_max = {std::max(touched_max.x, s.pos.x), std::max(touched_max.y, s.pos.y),
                     std::max(touched_max.z, s.pos.z)};
    }
  }
  timer.mark(ChunkPhase::Commit);
  if (ctx_->flags.is_set("light")) {
    // The join needs a chunk that was lit by its generator and is completely in the map. If it is
    // not tried, or answers false, the same box is lit in full.
    const bool joined = r.lit && whole && !full_relight_ &&
                        join_chunk_light(map_, ctx_->light, r.minp, r.maxp, touched_min, touched_max, changed);
    if (!joined) map_.update_lighting(touched_min, touched_max);
    relight_chunk_below_if_shaded(r);
  }
  timer.mark(ChunkPhase::CommitLight);
  for (Vec3s p : r.liquids) map_.queue_liquid(p);
  timer.mark(ChunkPhase::Commit);
}

void GenerationQueue::relight_chunk_below_if_shaded(const ChunkResult& r) {
  // Joining only brightens across faces. A chunk below made earlier was lit as under open sky;
  // where this chunk's bottom layer now shades a column that still has full sunlight under it,
  // that chunk is lit again from its new surroundings: the box of the sunlit runs under those
  // columns and the 15 nodes round it that their sunlight could reach, not the whole chunk.
  const ChunkPos below{{r.chunk.p.x, r.chunk.p.y - 1, r.chunk.p.z}};
  if (r.minp.y - 1 < kWorldMin || !is_generated(below)) return;
  const int y = r.minp.y;
  const Vec3s cmin = chunk_min(below), cmax = chunk_max(below);
  // Starts inside out, so the first shaded column sets both ends. Only x and z are used; the
  // height is tracked in bottom.
  Vec3s lo = r.maxp, hi = r.minp;
  int bottom = y;  // the lowest node of a shaded column's sunlit run
  for (int z = r.minp.z; z <= r.maxp.z; ++z)
    for (int x = r.minp.x; x <= r.maxp.x; ++x) {
      const Node top = map_.get_node({x, y, z});
      const Node under = map_.get_node({x, y - 1, z});
      if (top.is_ignore() || under.is_ignore()) continue;
      // The low nibble is the day light, 15 being full sunlight. A bottom node with 0 over a node
      // with 15 is a shaded column; 15 over 15 is still open.
      if ((under.param1 & 0x0f) == 15 && (top.param1 & 0x0f) < 15) {
        lo.x = std::min<int16_t>(lo.x, x), lo.z = std::min<int16_t>(lo.z, z);
        hi.x = std::max<int16_t>(hi.x, x), hi.z = std::max<int16_t>(hi.z, z);
        int run = y - 1;
        while (run > cmin.y && (map_.get_node({x, run - 1, z}).param1 & 0x0f) == 15) --run;
        bottom = std::min(bottom, run);
      }
    }
  // A shaded column gives a run that ends at y - 1 or lower, so an unchanged bottom means none was
  // found.
  if (bottom == y) return;  // no column shaded
  constexpr int kReach = kLightMax;
  // Clamped to the chunk below. Shaded columns at x = 10 to 12 in a chunk spanning 0 to 79 give 0
  // to 27: -5 is cut to 0, and 12 + 15 is 27. The top stays at the chunk's top layer, where the
  // light enters.
  const Vec3s min{static_cast<int16_t>(std::max<int>(cmin.x, lo.x - kReach)),
                  static_cast<int16_t>(std::max<int>(cmin.y, bottom - kReach)),
                  static_cast<int16_t>(std::max<int>(cmin.z, lo.z - kReach))};
  const Vec3s max{static_cast<int16_t>(std::min<int>(cmax.x, hi.x + kReach)), cmax.y,
                  static_cast<int16_t>(std::min<int>(cmax.z, hi.z + kReach))};
  map_.update_lighting(min, max);
}

void GenerationQueue::run_handlers(Server& server, ChunkResult& r) {
  // A handler may generate further chunks and so enter this function again. The outer chunk and
  // its buffer are set aside here and restored at the end, so the outer handler goes on with its
  // own.
  const ChunkResult* outer = current_;
  std::unique_ptr<VoxelBuffer> outer_vm = std::move(current_vm_);
  current_ = &r;
  PhaseTimer timer(phase_clock_, r.times);
  if (phase_clock_) r.times.handlers.assign(handlers_.size(), 0);
  for (size_t i = 0; i < handlers_.size(); ++i) {
    // Each handler starts without a buffer and reads the map afresh when it asks for one, so it
    // sees what earlier handlers wrote. The old buffer is kept for reuse of its memory.
    if (current_vm_) spare_vm_ = std::move(current_vm_);
    handlers_[i].fn(server, r.minp, r.maxp, r.blockseed);
    if (phase_clock_) r.times.handlers[i] = timer.lap();
  }
  for (double t : r.times.handlers) r.times[ChunkPhase::Handlers] += t;
  if (current_vm_) spare_vm_ = std::move(current_vm_);
  current_vm_ = std::move(outer_vm);
  current_ = outer;
}

// Null outside a handler. Within one handler repeated calls return the same buffer, unwritten
// edits included, without reading the map again. The pointer must not be kept past the handler, as
// the next one may refill the buffer.
VoxelBuffer* GenerationQueue::current_voxel_buffer() {
  if (!current_) return nullptr;
  if (!current_vm_) {
    current_vm_ = spare_vm_ ? std::move(spare_vm_) : std::make_unique<VoxelBuffer>();
    const Vec3s m{kChunkMargin, kChunkMargin, kChunkMargin};
    current_vm_->read_from_map(map_, current_->minp - m, current_->maxp + m);
    // Cells of the margin in chunks not made yet wait for them, forced, like a tree's spill.
    current_vm_->on_unwritten = [this](Vec3s p, Node n) { write_node(p, n, true); };
  }
  return current_vm_.get();
}

// Gives the positions noted under names such as "dungeon" or "decoration#3" for the chunk whose
// handlers are running; outside a handler, or for a name without notices, the list is empty.
std::vector<Vec3s> GenerationQueue::gennotify(const std::string& name) const {
  if (!current_) return {};
  auto it = current_->notices.find(name);
  return it == current_->notices.end() ? std::vector<Vec3s>{} : it->second;
}

BiomeData GenerationQueue::get_biome_data(Vec3s pos) {
  BiomeData d;
  // Computed from the noise and not read from the map, so it also answers for places not generated
  // yet.
  d.heat = climate().heat(pos.x, pos.z);
  d.humidity = climate().humidity(pos.x, pos.z);
  d.biome = select_biome(mapgen_.resolved().biomes, d.heat, d.humidity, pos);
  return d;
}

std::string GenerationQueue::get_biome_name(uint8_t id) const {
  const auto& b = mapgen_.resolved().biomes;
  return id < b.size() ? b[id].name : "";
}

float GenerationQueue::get_heat(Vec3s pos) { return climate().heat(pos.x, pos.z); }

float GenerationQueue::get_humidity(Vec3s pos) { return climate().humidity(pos.x, pos.z); }

void GenerationQueue::generate_ores(VoxelBuffer& vm, Vec3s minp, Vec3s maxp) {
  // Works on copies and puts them back into the buffer; writing the buffer to the map is left to
  // the caller.
  std::vector<ContentId> content = vm.get_data();
  std::vector<uint8_t> param2 = vm.get_param2_data();
  generate_ores(vm.area(), content, param2, minp, maxp);
  vm.set_data(content);
  vm.set_param2_data(param2);
}

void GenerationQueue::generate_ores(const VoxelBox& area, std::vector<ContentId>& content, std::vector<uint8_t>& param2,
                                    Vec3s minp, Vec3s maxp) {
  const auto& biomes = mapgen_.resolved().biomes;
  // The biome is chosen at y = 0 for the whole column, whatever the height of the ore. The
  // parameters are references, so the ores go directly into the caller's arrays.
  OreArea target{area, content, param2, [&](int x, int z) {
                   float h = climate().heat(x, z), m = climate().humidity(x, z);
                   return select_biome(biomes, h, m, {x, 0, z});
                 }};
  // The qualifier is needed: the member functions of the same name hide the free one.
  qv::generate_ores(mapgen_.resolved(), settings_.seed(), target, minp, maxp);
}

// Parts that fall into chunks not made yet wait in pending_ through write_node(); the rest is
// written now. As write_node() leaves light alone, the whole box is relit afterwards.
void GenerationQueue::place_schematic(Vec3s pos, const Schematic& s, const PlaceOptions& opts) {
  class PendingTarget final : public NodeTarget {
   public:
    explicit PendingTarget(GenerationQueue& e) : e_(e) {}
    void write(Vec3s p, Node n, bool forced) override { e_.write_node(p, n, forced); }

   private:
    GenerationQueue& e_;
  } target(*this);
  place_schematic_on(target, map_.nodes(), pos, s, opts);
  Vec3s o = placement_origin(s, pos, opts);
  Vec3s size = rotated_size(s.size, opts.rotation);
  // The last node, inclusive: size 5 from x = 10 ends at 14.
  Vec3s e{o.x + size.x - 1, o.y + size.y - 1, o.z + size.z - 1};
  map_.update_lighting(o, e);
  // Queues every liquid node in the box, including those that were there before, so that liquid
  // next to the new nodes is looked at as well.
  for (int z = o.z; z <= e.z; ++z)
    for (int y = o.y; y <= e.y; ++y)
      for (int x = o.x; x <= e.x; ++x)
        if (map_.traits_at({x, y, z}).liquid != LiquidKind::None) map_.queue_liquid({x, y, z});
}

}  // namespace qv
