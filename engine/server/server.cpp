#include "engine/server/server.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/core/fs.h"
#include "engine/core/numeric.h"
#include "engine/core/text.h"
#include "engine/core/world_layout.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/mapgen/pending_file.h"
#include "engine/mapgen/settings.h"
#include "engine/server/damage.h"
#include "engine/objects/player_store.h"
#include "engine/storage/clean_stop.h"
#include "engine/storage/database_check.h"
#include "engine/storage/sqlite_store.h"
#include "engine/storage/world_files.h"
#include "engine/storage/world_lock.h"

namespace qv {
namespace {

constexpr double kDefaultTimeSpeed = 72;
constexpr double kDefaultSaveInterval = 5.3;
constexpr double kDefaultUnloadTimeout = 29;
constexpr int kDefaultActiveBlockRange = 4;
// Each run starts this far past the saved game time, so blocks saved in this run are newer
// than block-load handlers introduced at its start.
constexpr double kRunStartOffset = 0.01;

bool valid_mod_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

Server::Server(ServerConfig cfg)
    : cfg_(std::move(cfg)),
      own_settings_(cfg_.settings ? nullptr : std::make_unique<Settings>()),
      settings_(cfg_.settings ? cfg_.settings : own_settings_.get()),
      clock_(cfg_.clock ? cfg_.clock : &system_clock_),
      env_random_(static_cast<int64_t>(cfg_.random_seed.value_or(static_cast<uint64_t>(clock_->seconds())))),
      pcg_(cfg_.random_seed.value_or(static_cast<uint64_t>(clock_->microseconds()))) {
  map_ = std::make_unique<Map>(nodes_, &log_);
  map_->set_hooks(this);
  objects_ = std::make_unique<ObjectManager>(registry_, &log_);
  objects_->set_hooks(this);
  generation_queue_ = std::make_unique<GenerationQueue>(*map_, mapgen_, log_);
  if (!cfg_.admin_name.empty()) settings_->set_default("name", cfg_.admin_name);
}

Server::~Server() {
  if (started_ && !stopped_) shutdown();
  // The writer's saves reach into this server: it stops before anything goes.
  map_->set_writer_store(nullptr);
  // Mods' state may refer to objects and the map: it goes first.
  states_.clear();
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool Server::open_world() {
  WorldFolder world(cfg_.world_path);
  if (!world.create()) {
    log_.error("cannot create the world folder " + cfg_.world_path.string());
    return false;
  }
  // A folder that takes no new file would fail every save of the session.
  if (auto why = world.write_problem())
    return refuse_start("the world folder " + cfg_.world_path.string() + " cannot be written (" + *why +
                        "); the server does not start: make the folder writable");
  // Before anything in the folder is touched: another process's files are its own.
  WorldLock::Take lock = WorldLock::take(cfg_.world_path);
  if (!lock.lock) return refuse_start(lock.error);
  world_lock_ = std::move(lock.lock);
  for (const auto& line : migrate_world_file_names(cfg_.world_path)) log_.info(line);
  for (const auto& left : remove_interrupted_writes(cfg_.world_path))
    log_.info("removed " + left.filename().string() + ", left by a save that was interrupted");
  if (!check_databases()) return false;
  auto wm = world.read_world_meta();
  for (const auto& p : wm.problems) log_.warning(p);
  WorldMeta meta = wm.value ? std::move(*wm.value) : WorldMeta{};
  if (meta.game_id.empty() || !wm.value) {
    // world.conf alone is written anew (a damaged one kept aside); the other world files stay.
    if (wm.value && !wm.problems.empty()) {
      if (auto aside = move_aside(world.world_conf()))
        log_.warning("world.conf is damaged and kept as " + aside->string());
      meta = WorldMeta{};
    }
    meta.game_id = cfg_.game.id;
    if (!world.write_world_meta(meta)) log_.error("cannot write world.conf");
  } else if (!cfg_.game.id.empty() && meta.game_id != cfg_.game.id) {
    log_.warning("world.conf names the game '" + meta.game_id + "', running '" + cfg_.game.id + "'");
  }

  auto mm = world.read_mapgen_conf();
  if (mm.value && !is_known_generator(mm.value->mg_name))
    mm.problems.push_back("mapgen.conf: mg_name = " + mm.value->mg_name +
                          ": no such map generator (known: v7, v6, flat, singlenode)");
  if (!mm.problems.empty()) return refuse_damaged_file("mapgen.conf", mm.problems);
  MapgenConf mapgen_conf = mm.value ? std::move(*mm.value) : MapgenConf{};
  if (cfg_.seed)
    mapgen_conf.seed = *cfg_.seed;
  else if (!mm.value)
    mapgen_conf.seed = static_cast<uint64_t>(clock_->microseconds());
  if (!mm.value)
    if (auto name = settings_->get("mg_name")) mapgen_conf.mg_name = *name;
  seed_ = mapgen_conf.seed;
  mapgen_conf_ = std::move(mapgen_conf);
  generation_queue_->settings().load_from(mapgen_conf_);
  generation_queue_->settings().set("seed", std::to_string(seed_));

  // From here on the databases are written: a crash must find no record of a clean stop.
  if (!forget_clean_stop(cfg_.world_path))
    return refuse_start("cannot remove " + (cfg_.world_path / kCleanStopFile).string() +
                        "; the server does not start: make the world folder writable");
  // The server thread's connection, and the map writer thread's own.
  if (!open_map_connection(world.map_db(), store_, player_store_)) return false;
  if (!open_map_connection(world.map_db(), writer_store_, writer_players_)) return false;
  // A new world's databases exist from here on.
  if (auto why = world_lock_->hold_databases()) return refuse_start(*why);
  // Both databases hold their tables now: a map installed from the catalogue is one played here.
  if (std::error_code ec; !std::filesystem::remove(cfg_.world_path / kInstalledMapFile, ec) && ec)
    return refuse_start("cannot remove " + (cfg_.world_path / kInstalledMapFile).string() +
                        "; the server does not start: make the world folder writable");
  map_->set_store(store_.get());
  map_->set_writer_store(writer_store_.get());
  generation_queue_->set_pending_file(cfg_.world_path / kPendingFileName);
  store_->set_before_commit([this](std::string& why) { return save_connected_players(why); });
  if (!auth_) auth_ = std::make_unique<AuthFile>(cfg_.world_path / "auth.txt", log_);
  return load_game_time();
}

bool Server::refuse_damaged_file(const std::string& file, const std::vector<std::string>& problems) {
  for (const auto& p : problems) log_.error(p);
  log_.error("the world file " + file +
             " is damaged; it is left as it is and the server does not start: mend it or put back a copy");
  return false;
}

bool Server::refuse_start(std::string why) {
  log_.error(why);
  start_refusal_ = std::move(why);
  return false;
}

namespace {

// Whether the world has been played: a file beside the databases that only play writes (time.txt,
// auth.txt, a mod's file), or rows in the other database. A world just made holds its world.conf
// and mapgen.conf alone; a map just installed from the catalogue carries its marker.
bool world_has_been_played(const std::filesystem::path& folder, const DatabaseCheck& other) {
  std::error_code ec;
  if (std::filesystem::exists(folder / kInstalledMapFile, ec)) return false;
  if (other.state == DatabaseCheck::State::Ok && other.has_rows) return true;
  const std::set<std::string> kMadeAtCreation = {kWorldConfFile, "mapgen.conf", kWorldLockFile, "map.db",
                                                 "map.db-journal", "players.db", "players.db-journal"};
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (!kMadeAtCreation.count(entry.path().filename().string())) return true;
  return false;
}

std::string format_fixed(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// "3.1 GB", "120 MB": a size for an operator.
std::string size_for_log(uintmax_t bytes) {
  constexpr double kMb = 1024.0 * 1024.0;
  const double mb = static_cast<double>(bytes) / kMb;
  if (mb >= 1024) return format_fixed(mb / 1024, 1) + " GB";
  return format_fixed(mb, 0) + " MB";
}

}  // namespace

DatabaseCheck Server::check_database_at_start(const std::filesystem::path& file, const std::string& table,
                                              PageCheck pages) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
  const std::string name = file.filename().string();
  const bool notice = pages != PageCheck::None && !ec && size >= cfg_.database_check_notice_bytes;
  if (notice)
    log_.info("checking every page of " + name + " (" + size_for_log(size) + "), about 10 s a GB from disk");
  const int64_t started = clock_->microseconds();
  DatabaseCheck c = check_database(file, table, {.pages = pages, .busy_wait_ms = cfg_.database_busy_wait_ms});
  if (notice && c.state == DatabaseCheck::State::Ok)
    log_.info(name + " reads whole (checked in " +
              format_fixed(static_cast<double>(clock_->microseconds() - started) / 1e6, 1) + " s)");
  return c;
}

bool Server::check_databases() {
  const std::filesystem::path files[] = {WorldFolder(cfg_.world_path).map_db(), cfg_.world_path / "players.db"};
  // map.db is read page by page unless a clean stop left it as it is now; players.db is small, and
  // a damaged index in it would make a player new, so it is always checked whole.
  const bool map_unchanged = unchanged_since_clean_stop(cfg_.world_path, files[0].filename().string());
  if (map_unchanged) log_.info("map.db is unchanged since the server stopped cleanly; its pages are not read again");
  const DatabaseCheck checks[] = {
      check_database_at_start(files[0], "blocks", map_unchanged ? PageCheck::None : PageCheck::Quick),
      check_database_at_start(files[1], "player", PageCheck::Full)};
  for (int i = 0; i < 2; ++i) {
    const std::string file = files[i].string();
    const DatabaseCheck& c = checks[i];
    switch (c.state) {
      case DatabaseCheck::State::Missing:
      case DatabaseCheck::State::Ok: break;
      case DatabaseCheck::State::Damaged:
        return refuse_start("the world database " + file + " is damaged (" + c.detail +
                            "); the server does not start and leaves it untouched: restore a backup of it or move "
                            "the file aside");
      case DatabaseCheck::State::InUse:
        return refuse_start("the world database " + file + " is in use by another program (" + c.detail +
                            "); the server does not start and leaves it untouched: start again once that program "
                            "has let it go");
      case DatabaseCheck::State::ReadOnly:
        return refuse_start("the world database " + file +
                            " cannot be written; the server does not start: make the file and its folder writable");
      case DatabaseCheck::State::Empty:
        if (world_has_been_played(cfg_.world_path, checks[1 - i]))
          return refuse_start("the world database " + file +
                              " is empty or holds no table, but the world has been played; the server does not "
                              "start and leaves it untouched: restore a backup of it, or move the file aside to "
                              "start it anew");
        break;
    }
  }
  return true;
}

bool Server::open_map_connection(const std::filesystem::path& map_db, std::unique_ptr<SqliteBlockStore>& store,
                                 std::unique_ptr<PlayerStore>& players) {
  auto opened = SqliteBlockStore::open(map_db);
  if (!opened.store) {
    log_.error("cannot open the map database: " + opened.error);
    return false;
  }
  store = std::move(opened.store);
  // The players are written in the map database's transactions, so that a save is one commit.
  std::string error;
  players = PlayerStore::attach(store->connection(), cfg_.world_path / "players.db", &error);
  if (!players) {
    log_.error("cannot open players.db: " + error);
    return false;
  }
  return true;
}

bool Server::load_game_time() {
  auto read = WorldFolder(cfg_.world_path).read_game_time();
  if (!read.problems.empty()) return refuse_damaged_file("time.txt", read.problems);
  const GameTimeFile t = read.value.value_or(GameTimeFile{});
  game_time_ = t.game_time;
  time_of_day_ = static_cast<float>(t.time_of_day);
  day_count_ = t.day_count;
  return true;
}

namespace {

// time.txt with the given time; its other keys are kept. False (logged) when it cannot be written.
bool write_game_time(const std::filesystem::path& path, const GameTimeFile& t, Log& log) {
  Settings env;
  env.load_file(path);
  env.set("game_time", format_number(t.game_time));
  env.set("time_of_day", format_float(static_cast<float>(t.time_of_day)));
  env.set("day_count", std::to_string(t.day_count));
  if (env.save_to(path)) return true;
  log.error("cannot write time.txt");
  return false;
}

}  // namespace

bool Server::save_game_time() {
  return write_game_time(cfg_.world_path / "time.txt", {game_time_, time_of_day_, day_count_}, log_);
}

bool Server::load_mods() {
  for (const auto& mod : cfg_.builtin_layer) {
    registry_.set_current_mod("");
    ModSpec spec = mod;
    if (spec.name.empty()) spec.name = "__builtin";
    ModContext ctx(*this, spec);
    if (spec.init) spec.init(ctx);
  }
  std::set<std::string> seen;
  for (const auto& mod : cfg_.game.mods) {
    if (!valid_mod_name(mod.name)) {
      log_.error("invalid mod name '" + mod.name + "'");
      return false;
    }
    if (!seen.insert(mod.name).second) {
      log_.error("mod '" + mod.name + "' is listed twice");
      return false;
    }
    loaded_mods_.push_back(mod);
    registry_.set_current_mod(mod.name);
    ModContext ctx(*this, loaded_mods_.back());
    if (mod.init) mod.init(ctx);
    log_.info("loaded mod " + mod.name);
  }
  registry_.set_current_mod("");
  return true;
}

bool Server::start() {
  if (started_) return !stopped_;
  if (!open_world()) return false;
  ObjectConfig oc;
  oc.enable_damage = damage_enabled(*settings_);
  oc.server_player_movement = settings_->get_bool("server_player_movement").value_or(true);
  oc.climb_speed = static_cast<float>(settings_->get_number("climb_speed").value_or(3.0));
  oc.fast_speed = static_cast<float>(settings_->get_number("fast_speed").value_or(20.0));
  oc.liquid_sink_speed = static_cast<float>(settings_->get_number("liquid_sink_speed").value_or(2.0));
  if (auto sp = settings_->get("static_spawnpoint")) {
    if (auto p = parse_object_pos(*sp))
      oc.static_spawnpoint = p->to_f();
    else
      log_.warning("invalid static_spawnpoint setting '" + *sp + "'");
  }
  objects_->set_config(oc);
  if (!load_mods()) return false;
  // Each late callback registers as the mod that added it.
  events_.on_registration_late.for_each([this](const auto& e) {
    registry_.set_current_mod(e.mod == "__builtin" ? "" : e.mod);
    if (e.fn) e.fn(*this);
  });
  registry_.set_current_mod("");

  // Names no mod registers are told together once everything is resolved.
  UnknownNames unknown;
  registry_.finalize(log_, &unknown);
  crafts_.finalize(registry_, log_, &unknown);
  nodes_ = NodeTable::from_registry(registry_);
  generation_queue_->prepare(registry_, &unknown);
  unknown.report(log_, content_left_out_, names_known_absent_);
  generation_queue_->settings().store_to(mapgen_conf_);
  if (!WorldFolder(cfg_.world_path).write_mapgen_conf(mapgen_conf_)) log_.error("cannot write mapgen.conf");
  periodic_handlers_.resolve(nodes_);
  block_load_handlers_.resolve(nodes_, cfg_.world_path / "block_handlers.txt", game_time_, log_);
  game_time_ += kRunStartOffset;

  started_ = true;
  events_.on_mods_loaded.run(*this);
  events_.on_server_started.run(*this);
  log_.action("Server for gameid=\"" + cfg_.game.id + "\" started");
  return true;
}

bool Server::shutdown() {
  if (!started_ || stopped_) return final_save_ok_;
  events_.on_shutdown.run(*this);
  std::vector<std::string> names;
  for (ObjectHandle r : objects_->get_connected_players())
    if (auto* p = objects_->get_player(r)) names.push_back(p->name());
  for (const auto& n : names) leave(n, false);
  objects_->deactivate_all(*this, *map_);
  final_save_ok_ = save_all(true);
  // After the last commit: the next start finds the databases as this stop left them, or runs the full check.
  if (final_save_ok_ && !write_clean_stop_record(cfg_.world_path, {"map.db", "players.db"}))
    log_.warning("cannot write " + (cfg_.world_path / kCleanStopFile).string() +
                 "; the next start reads every page of map.db");
  stopped_ = true;
  log_.action("Server stopped");
  return final_save_ok_;
}

// ---------------------------------------------------------------------------------------------
// Mods

std::optional<std::filesystem::path> Server::get_modpath(std::string_view mod) const {
  for (const auto& m : loaded_mods_)
    if (m.name == mod) return m.path;
  return std::nullopt;
}

std::vector<std::string> Server::get_modnames() const {
  std::vector<std::string> out;
  for (const auto& m : loaded_mods_) out.push_back(m.name);
  return out;
}

void Server::register_periodic_handler(PeriodicHandlerDef def) {
  if (def.mod_origin.empty()) def.mod_origin = registry_.current_mod();
  periodic_handlers_.add(std::move(def));
}

void Server::register_block_load_handler(BlockLoadHandlerDef def) {
  if (def.mod_origin.empty()) def.mod_origin = registry_.current_mod();
  block_load_handlers_.add(std::move(def));
}

void Server::register_on_generated(MapChunkFn fn) {
  generation_queue_->register_on_generated(std::move(fn), registry_.current_mod());
}

DelayedHandle Server::after(double seconds, DelayedCalls::Fn fn) {
  return delayed_.after(seconds, std::move(fn), registry_.current_mod());
}

// ---------------------------------------------------------------------------------------------
// The step

void Server::set_time_of_day(float t) {
  t = std::fmod(t, 1.0f);
  if (t < 0) t += 1.0f;
  time_of_day_ = t;
}

void Server::step(float dtime) {
  if (!running()) return;
  if (shutdown_requested_) {
    shutdown();
    return;
  }
  dtime = std::max(0.0f, dtime);
  game_time_ += dtime;
  objects_->set_game_time(game_time_);
  const double speed = settings_->get_number("time_speed").value_or(kDefaultTimeSpeed);
  // Whole days pass at once (however large the time speed) and the day count stops at its top.
  double tod = time_of_day_ + dtime * speed / 86400.0;
  const double days = std::floor(tod);
  tod -= days;
  if (days > 0) day_count_ = clamp_to_int(day_count_ + days, 0);
  time_of_day_ = static_cast<float>(std::clamp(tod, 0.0, 1.0));

  delayed_.run_due(*this, dtime);
  events_.on_step.run(*this, dtime);
  objects_->step(*this, dtime, *map_);
  run_periodic_handlers(dtime);
  map_->step_timers(dtime, [this](Vec3s pos, float elapsed) {
    const NodeDef* def = def_at(pos);
    return def && def->on_timer ? def->on_timer(*this, pos, elapsed) : false;
  });
  map_->update_liquids(static_cast<size_t>(settings_->get_number("liquid_update_budget").value_or(10000)));
  update_active_blocks(dtime);
  update_craft_previews();

  save_timer_ += dtime;
  if (save_timer_ >= settings_->get_number("map_save_interval").value_or(kDefaultSaveInterval)) {
    save_timer_ = 0;
    save_all(false);
  } else {
    // One chunk of a moving player's way ahead a step (none in a step that saves), so its chunks are
    // not all committed in the step that reaches them.
    generation_queue_->commit_ahead(*this, 1);
  }
  if (shutdown_requested_) shutdown();
}

void Server::drop_unwanted_passes(std::vector<PeriodicHandlers::Due>& due) {
  std::erase_if(due, [&](const PeriodicHandlers::Due& d) {
    const auto& wanted = periodic_handlers_.defs()[d.index].wanted_now;
    return wanted && !wanted(*this);
  });
}

void Server::run_periodic_handlers(float dtime) {
  auto due = periodic_handlers_.advance(dtime);
  drop_unwanted_passes(due);
  if (due.empty() || active_.empty()) return;
  std::unordered_map<BlockPos, int> counts;
  for (ObjectHandle r : objects_->all_objects())
    if (const auto* o = objects_->get(r)) ++counts[block_of(round_to_node(o->get_pos()))];
  PeriodicHandlerContext ctx{*this, *map_, [this] { return pcg_.next(); },
                             [&counts](BlockPos b) {
                               auto it = counts.find(b);
                               return it == counts.end() ? 0 : it->second;
                             }};
  // The action may change the active set (it never does within a step, but stay safe).
  std::vector<BlockPos> blocks(active_.begin(), active_.end());
  periodic_handlers_.prepare_blocks(ctx, blocks, due);
  for (BlockPos b : blocks) periodic_handlers_.run_block(ctx, b, due);
}

void Server::set_forceloaded(BlockPos b, bool on) {
  if (on)
    forceloaded_.insert(b);
  else
    forceloaded_.erase(b);
  active_timer_ = 1e9;
}

void Server::ensure_block(BlockPos b) {
  if (map_->get_block(b) || map_->is_corrupt(b)) return;
  LoadStatus st = map_->load_block(b, game_time_);
  if (st == LoadStatus::Loaded || st == LoadStatus::AlreadyLoaded || st == LoadStatus::Corrupt ||
      st == LoadStatus::OutsideWorld)
    return;
  generation_queue_->ensure_generated(*this, b);
}

void Server::load_area(Vec3s minp, Vec3s maxp) {
  BlockPos a = block_of(minp), z = block_of(maxp);
  std::vector<BlockPos> blocks;
  for (int x = a.p.x; x <= z.p.x; ++x)
    for (int y = a.p.y; y <= z.p.y; ++y)
      for (int zz = a.p.z; zz <= z.p.z; ++zz) blocks.push_back({{x, y, zz}});
  // The stored ones in one batch; ensure_block then generates the rest.
  map_->load_blocks(blocks, game_time_);
  for (BlockPos b : blocks) ensure_block(b);
}

size_t Server::unload_inactive_blocks() {
  auto keep = [this](BlockPos b) { return active_.count(b) != 0 || forceloaded_.count(b) != 0; };
  for (BlockPos b : map_->loaded_blocks())
    if (!keep(b)) objects_->deactivate_block(*this, *map_, b);
  const size_t n = map_->unload_unused(game_time_, keep);
  std::erase_if(inactive_since_, [&](const auto& e) { return !map_->get_block(e.first); });
  std::erase_if(block_load_done_, [&](BlockPos b) { return !map_->get_block(b); });
  return n;
}

void Server::activate_block(BlockPos b) {
  ensure_block(b);
  MapBlock* block = map_->get_block(b);
  if (!block) return;
  objects_->activate_block(*this, *map_, b, game_time_);
  double inactive = -1;
  if (auto it = inactive_since_.find(b); it != inactive_since_.end()) {
    inactive = game_time_ - it->second;
    inactive_since_.erase(it);
  } else if (block->timestamp >= 0) {
    inactive = game_time_ - block->timestamp;
  }
  if (block_load_done_.insert(b).second) {
    if (block_load_handlers_.run_block(*this, *map_, b, game_time_) > 0)
      if (MapBlock* again = map_->get_block(b)) again->modified = true;
  }
  if (inactive > 0) {
    auto due = periodic_handlers_.catch_up(inactive);
    drop_unwanted_passes(due);
    if (!due.empty()) {
      PeriodicHandlerContext ctx{*this, *map_, [this] { return pcg_.next(); }, nullptr};
      periodic_handlers_.run_block(ctx, b, due);
    }
  }
}

namespace {

// Has the generator's workers make, in the background, the chunks of the players' areas now and
// where their speed takes them in a few seconds, so they are ready when those blocks activate;
// the chunks of the way ahead alone may be committed before the area reaches them.
void prefetch_chunks_ahead(Server& server, int range) {
  // Far enough that a player flying fast (20 nodes a second) has a chunk made ahead of the area.
  constexpr float kLookaheadSeconds = 4;
  std::vector<ChunkPos> now, ahead;
  auto add_area = [&](Vec3f at, std::vector<ChunkPos>& into) {
    const BlockPos c = block_of(round_to_node(at));
    const ChunkPos lo = chunk_of(BlockPos{{c.p.x - range, c.p.y - range, c.p.z - range}});
    const ChunkPos hi = chunk_of(BlockPos{{c.p.x + range, c.p.y + range, c.p.z + range}});
    for (int z = lo.p.z; z <= hi.p.z; ++z)
      for (int y = lo.p.y; y <= hi.p.y; ++y)
        for (int x = lo.p.x; x <= hi.p.x; ++x) into.push_back({{x, y, z}});
  };
  for (ObjectHandle r : server.objects().get_connected_players())
    if (const auto* p = server.objects().get_player(r)) {
      add_area(p->get_pos(), now);
      add_area(p->get_pos() + p->get_velocity() * kLookaheadSeconds, ahead);
    }
  std::sort(now.begin(), now.end());
  std::vector<ChunkPos> early;
  for (ChunkPos c : ahead)
    if (!std::binary_search(now.begin(), now.end(), c)) early.push_back(c);
  now.insert(now.end(), ahead.begin(), ahead.end());
  server.generation_queue().prefetch(std::move(now), std::move(early));
}

}  // namespace

std::set<BlockPos> Server::wanted_area(const std::vector<BlockPos>& centres, int range) const {
  std::set<BlockPos> want(forceloaded_.begin(), forceloaded_.end());
  for (BlockPos c : centres)
    for (int dz = -range; dz <= range; ++dz)
      for (int dy = -range; dy <= range; ++dy)
        for (int dx = -range; dx <= range; ++dx) {
          Vec3s q{c.p.x + dx, c.p.y + dy, c.p.z + dz};
          if (in_world(q * kBlockSize)) want.insert({q});
        }
  return want;
}

void Server::set_active_area(std::set<BlockPos> want) {
  if (want == active_) return;
  for (BlockPos b : active_)
    if (!want.count(b)) {
      objects_->deactivate_block(*this, *map_, b);
      inactive_since_[b] = game_time_;
    }
  std::vector<BlockPos> added;
  for (BlockPos b : want)
    if (!active_.count(b)) added.push_back(b);
  active_ = std::move(want);
  // The stored blocks load in one batch; each is then activated as it would be alone.
  map_->load_blocks(added, game_time_);
  for (BlockPos b : added) activate_block(b);
}

void Server::update_active_area() {
  const int range = clamp_to_int(settings_->get_number("active_block_range").value_or(kDefaultActiveBlockRange), 0, 64);
  // The wanted area changes only with the players' blocks, the range or the force-loaded set.
  std::vector<BlockPos> centres;
  for (ObjectHandle r : objects_->get_connected_players())
    if (const auto* p = objects_->get_player(r)) centres.push_back(block_of(round_to_node(p->get_pos())));
  if (centres != active_centres_ || range != active_range_ || forceloaded_ != active_forceloaded_) {
    active_centres_ = centres;
    active_range_ = range;
    active_forceloaded_ = forceloaded_;
    prefetch_chunks_ahead(*this, range);
    set_active_area(wanted_area(centres, range));
  }
}

void Server::update_active_blocks(float dtime) {
  active_timer_ += dtime;
  update_active_area();
  // Blocks that were generated but never activated count as inactive from now on.
  if (active_timer_ < 1.0) return;
  active_timer_ = 0;
  const double timeout = settings_->get_number("block_unload_timeout").value_or(kDefaultUnloadTimeout);
  for (BlockPos b : map_->loaded_blocks())
    if (!active_.count(b) && !inactive_since_.count(b)) inactive_since_[b] = game_time_;
  std::vector<BlockPos> drop;
  for (const auto& [b, since] : inactive_since_)
    if (game_time_ - since >= timeout) drop.push_back(b);
  // A changed block is saved with every other change and the players (save_all), never alone.
  if (std::any_of(drop.begin(), drop.end(), [this](BlockPos b) {
        const MapBlock* block = map_->get_block(b);
        return block && block->modified;
      }))
    save_all(false);
  for (BlockPos b : drop) {
    if (map_->get_block(b) && !map_->unload_block(b, game_time_)) continue;
    inactive_since_.erase(b);
    block_load_done_.erase(b);
  }
}

// Every commit of blocks carries the connected players (save_connected_players runs inside it,
// or the save behind writes its copy of them), so the map and the players on disk are always of
// one moment: an item is in the map or in an inventory, never in both or neither.
bool Server::save_all(bool everything) {
  objects_->store_objects(*this, *map_);
  if (!everything) {
    save_behind();
    return true;
  }
  // A final save: the writer's saves first (Map::save waits for them, trying a refused one
  // again), then this one here.
  map_->wait_for_writes();
  SaveResult r = map_->save(game_time_, everything);
  // With no block to save, a refused save behind is tried once more here.
  if (r.ok && !map_->flush_writes()) r = {false, 0, "an earlier save could not be written"};
  settle_saves_behind();
  if (!r.ok) {
    // One report, with the one count of what is lost.
    save_failure_ = std::to_string(map_->unsaved_block_count()) +
                    " changed blocks and the players' data since the last save could not be written and are lost (" +
                    r.error + ")";
    log_.error("saving the map failed: " + save_failure_);
    return false;
  }
  // No block changed since the last commit: the players alone agree with the map on disk.
  if (r.saved == 0) {
    std::string why;
    if (!save_connected_players(why)) {
      log_.error(why);
      save_failure_ = "the players' data since the last save could not be written and is lost (" + why + ")";
      return false;
    }
  }
  save_checkpoint(SaveCheckpoint::Committed);
  // Only after the map: an older pending file may repeat applied writes (dropped once their chunk is found
  // generated), but a newer one would miss the writes of chunks the failed save did not keep.
  generation_queue_->save_pending();
  if (!save_game_time()) {
    save_failure_ = "time.txt could not be written: the game time and time of day since the last save are lost";
    return false;
  }
  // Blocks the store cannot hold were left out of the save (each logged with why); the rest is saved.
  if (const size_t lost = map_->unsaved_block_count()) {
    save_failure_ = std::to_string(lost) +
                    " changed blocks could not be written and are lost (the log names each and why); the rest is saved";
    return false;
  }
  return true;
}

// What a save behind writes besides its blocks; the flags are set on the writer's thread.
struct Server::SaveBehind {
  std::vector<PlayerData> players;
  std::optional<GenerationQueue::PendingFileText> pending;
  GameTimeFile time;
  double clock_seconds = 0;  // when it was taken, by the server's clock
  std::atomic<bool> committed = false;
  std::atomic<bool> pending_unwritten = false;
};

void Server::save_behind() {
  // One save is written at a time.
  wait_for_saves();
  auto save = std::make_shared<SaveBehind>();
  save->players = connected_player_data();
  save->pending = generation_queue_->take_pending_file();
  save->time = {game_time_, time_of_day_, day_count_};
  save->clock_seconds = clock_->seconds();
  BlockWriter::Extras extras;
  extras.in_transaction = [this, save](std::string& error) {
    return save_players(*writer_players_, save->players, error);
  };
  extras.after_commit = [this, save] {
    save_checkpoint(SaveCheckpoint::Committed);
    report_refused_save({}, save->clock_seconds);
    // Only after the map, as in save_all.
    if (save->pending && !atomic_write_file(save->pending->path, save->pending->text)) {
      log_.error("map generator: cannot write " + save->pending->path.string());
      save->pending_unwritten = true;
    }
    write_game_time(cfg_.world_path / "time.txt", save->time, log_);
    save->committed = true;
  };
  extras.refused = [this, save](const std::string& error) { report_refused_save(error, save->clock_seconds); };
  saves_behind_.push_back(save);
  map_->save_behind(game_time_, std::move(extras));
  if (cfg_.wait_for_saves) wait_for_saves();
}

void Server::report_refused_save(const std::string& error, double seconds) {
  constexpr double kInterval = 60;
  std::lock_guard lock(refused_saves_.mutex);
  RefusedSaves& r = refused_saves_;
  if (error.empty()) {
    // A save got through: the refusals are over.
    if (r.since > 0)
      log_.info("the map is saved again; " + std::to_string(r.since) + " saves were refused since the last report");
    r.logged_at.reset();
    r.since = 0;
    return;
  }
  if (r.logged_at && seconds - *r.logged_at < kInterval) {
    ++r.since;
    return;
  }
  std::string line = "saving the map failed: " + error + "; it is written with the next save";
  if (r.logged_at) line += " (" + std::to_string(r.since + 1) + " saves refused since the last report)";
  log_.error(line);
  r.logged_at = seconds;
  r.since = 0;
}

void Server::wait_for_saves() {
  map_->wait_for_writes();
  settle_saves_behind();
}

void Server::settle_saves_behind() {
  // The writer commits them in order, a refused one before any later one.
  while (!saves_behind_.empty() && saves_behind_.front()->committed) {
    if (saves_behind_.front()->pending_unwritten) generation_queue_->mark_pending_unwritten();
    saves_behind_.pop_front();
  }
}

const PlayerData* Server::player_data_behind(const std::string& name) {
  settle_saves_behind();
  for (auto it = saves_behind_.rbegin(); it != saves_behind_.rend(); ++it)
    for (const PlayerData& d : (*it)->players)
      if (d.name == name) return &d;
  return nullptr;
}

std::vector<PlayerData> Server::connected_player_data() const {
  std::vector<PlayerData> out;
  for (ObjectHandle ref : objects_->get_connected_players())
    if (const auto* p = objects_->get_player(ref)) out.push_back(player_data_of(*p));
  return out;
}

bool Server::save_connected_players(std::string& error) {
  return save_players(*player_store_, connected_player_data(), error);
}

bool Server::save_players(PlayerStore& store, const std::vector<PlayerData>& players, std::string& error) {
  save_checkpoint(SaveCheckpoint::BlocksWritten);
  for (const PlayerData& d : players)
    if (!store.save(d)) {
      error = "cannot save player " + d.name + ": " + store.last_error();
      return false;
    }
  save_checkpoint(SaveCheckpoint::PlayersWritten);
  return true;
}

void Server::save_checkpoint(SaveCheckpoint point) {
  if (save_checkpoint_hook_) save_checkpoint_hook_(point);
}

// ---------------------------------------------------------------------------------------------
// Players

ObjectHandle Server::join(const std::string& name, std::string* reason) {
  auto refuse = [&](std::string why) {
    log_.action("refused join of '" + escape_for_log(name) + "': " + why);
    if (reason) *reason = why;
    return ObjectHandle{};
  };
  if (!running()) return refuse("the server is not running");
  if (!is_valid_player_name(name)) return refuse("invalid player name (letters, digits, '-' and '_', up to 20)");
  if (objects_->get_player(name)) return refuse("a player of that name is connected");
  // A save still being written holds newer data than players.db.
  PlayerLoad data;
  if (const PlayerData* behind = player_data_behind(name))
    data = {PlayerLoad::Status::Ok, *behind, {}};
  else
    data = player_store_->load_player(name);
  // Not knowing whether the player exists, the server never makes them new.
  if (data.status == PlayerLoad::Status::Unreadable) {
    log_.error("players.db: the saved data of player " + name + " cannot be read (" + data.error +
               "); the player is refused and nothing is written for them: restore a backup of " +
               (cfg_.world_path / "players.db").string() + " or move it aside");
    return refuse("the saved data of " + name + " cannot be read (" + data.error + "); ask the server's operator");
  }
  if (!auth_->get_auth(name)) {
    const auto privs = parse_privs(settings_->get("default_privs").value_or("interact, shout"));
    if (!auth_->create_auth(name, "", privs)) return refuse("cannot create the account");
  }
  PlayerObject* p = objects_->add_player(name);
  if (!p) return refuse("cannot add the player");
  const ObjectHandle ref = p->ref();
  const bool is_new = data.status == PlayerLoad::Status::Missing;
  if (data.status == PlayerLoad::Status::Damaged) {
    // The row is copied aside before this player's next save replaces it; without the copy the
    // player does not join.
    if (!player_store_->keep_damaged(name, data.error)) {
      objects_->remove_player(name);
      return refuse("the saved data in players.db does not read and cannot be kept aside: " +
                    player_store_->last_error());
    }
    log_.error("players.db: the row of player " + name + ": " + data.error +
               "; the row is kept in the table player_damaged");
  }
  if (!is_new && data.data.pos_refused)
    log_.warning("player " + name + ": the saved position is outside the world's limits; placed at the spawn point");
  if (is_new || data.data.pos_refused) p->set_pos(objects_->config().static_spawnpoint.value_or(Vec3f{0, 0, 0}));
  if (!is_new) {
    data.data.inventory.rename_items([&](std::string_view item) -> std::optional<std::string> {
      std::string current = registry_.resolve_alias(item);
      if (current == item) return std::nullopt;
      return current;
    });
    apply_player_data(*p, data.data);
  }
  auth_->record_login(name, clock_->seconds());
  if (is_new) events_.on_newplayer.run(*this, ref);
  events_.on_joinplayer.run(*this, ref);
  // A player who left while dead is told so again, so the client offers the respawn choice.
  if (PlayerObject* joined = objects_->get_player(ref); joined && joined->is_dead()) ++joined->events().deaths;
  update_craft_preview(ref);
  if (data.status == PlayerLoad::Status::Damaged)
    chat_send_player(name, "Your saved inventory could not be read; it is kept for the server's operator.");
  log_.action(name + " joins game.");
  // The blocks around the player are active when the join completes, their objects included, as
  // a client finds them on arrival; the bookkeeping of inactive blocks follows at the next step.
  update_active_area();
  active_timer_ = 1e9;
  return ref;
}

bool Server::leave(const std::string& name, bool timed_out) {
  PlayerObject* p = objects_->get_player(name);
  if (!p) return false;
  const ObjectHandle ref = p->ref();
  events_.on_leaveplayer.run(*this, ref, timed_out);
  // Saved after the handlers, which often store state in the player's attributes, together with
  // the changed blocks (what the player dug or dropped is saved on both sides at once).
  if (objects_->get_player(name)) save_all(false);
  objects_->remove_player(name);
  dig_starts_.erase(ref);
  craft_grids_shown_.erase(ref);
  log_.action(name + (timed_out ? " times out." : " leaves game."));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Accounts

PrivSet Server::get_player_privs(const std::string& name) {
  auto entry = auth_->get_auth(name);
  if (!entry) return {};
  if (privilege_hook_) return privilege_hook_(*this, name, entry->privileges);
  PrivSet held = entry->privileges;
  const bool admin = !name.empty() && settings_->get("name").value_or("") == name;
  if (cfg_.singleplayer || admin)
    for (const Privilege* priv : registry_.all_privileges())
      if ((cfg_.singleplayer && priv->give_to_singleplayer) || (admin && priv->give_to_admin)) held.insert(priv->name);
  return held;
}

std::pair<bool, std::vector<std::string>> Server::check_player_privs(const std::string& name, const PrivSet& privs) {
  const PrivSet held = get_player_privs(name);
  std::vector<std::string> missing;
  for (const auto& p : privs)
    if (!held.count(p)) missing.push_back(p);
  return {missing.empty(), missing};
}

bool Server::set_player_privs(const std::string& name, const PrivSet& privs) {
  return auth_->set_privileges(name, privs);
}

// ---------------------------------------------------------------------------------------------
// Chat

void Server::chat_send_player(const std::string& name, const std::string& text) {
  objects_->chat_send_player(name, text);
}

void Server::chat_send_all(const std::string& text) { objects_->chat_send_all(text); }

void Server::show_formspec(const std::string& name, const std::string& formname, const std::string& formspec) {
  objects_->show_formspec(name, formname, formspec);
}

ActionResult Server::handle_chat(const std::string& name, const std::string& sent) {
  const std::string line = truncate_utf8(sent, kClientTextMax);
  if (trim(line).empty()) return ActionResult::fail("empty message");
  if (line[0] == '/') {
    std::string_view rest = std::string_view(line).substr(1);
    size_t sp = rest.find(' ');
    std::string cmd(rest.substr(0, sp));
    std::string param = sp == std::string_view::npos ? "" : std::string(trim(rest.substr(sp + 1)));
    const ChatCommandDef* def = registry_.chatcommand(cmd);
    if (!def || !def->func) {
      std::string msg = "Invalid command: /" + cmd;
      chat_send_player(name, msg);
      return ActionResult::fail(msg);
    }
    auto [ok, missing] = check_player_privs(name, PrivSet(def->privs.begin(), def->privs.end()));
    if (!ok) {
      std::string msg =
          "You don't have permission to run this command (missing privileges: " + qv::join(missing, ", ") + ").";
      chat_send_player(name, msg);
      return ActionResult::fail(msg);
    }
    // The parameters are not logged: commands such as password changes carry secrets.
    log_.action(name + " runs command /" + escape_for_log(cmd));
    auto [success, answer] = def->func(*this, name, param);
    if (!answer.empty()) chat_send_player(name, answer);
    return success ? ActionResult::success() : ActionResult::fail(answer);
  }
  if (!check_player_privs(name, {"shout"}).first) {
    std::string msg = "You don't have permission to shout.";
    chat_send_player(name, msg);
    return ActionResult::fail(msg);
  }
  if (events_.on_chat_message.run_any_true(*this, name, line)) return ActionResult::success();
  log_.action("CHAT: <" + name + "> " + escape_for_log(line));
  chat_send_all("<" + name + "> " + drop_control_bytes(line));
  return ActionResult::success();
}

void Server::record_protection_violation(Vec3s pos, const std::string& name) {
  protection_.record_protection_violation(pos, name);
  events_.on_protection_violation.run(*this, pos, name);
}

// ---------------------------------------------------------------------------------------------
// Nodes

const NodeDef* Server::def_at(Vec3s pos, NodeInfo* info) const {
  auto n = map_->get_node_or_none(pos);
  if (!n) return nullptr;
  if (info) *info = {nodes_.name(n->content), n->param1, n->param2};
  return &registry_.node(n->content);
}

NodeInfo Server::node_info(Vec3s pos) const {
  Node n = map_->get_node(pos);
  return {nodes_.name(n.content), n.param1, n.param2};
}

bool Server::set_node(Vec3s pos, const NodeInfo& node) {
  auto id = nodes_.id(registry_.resolve_alias(node.name));
  if (!id) return false;
  return map_->set_node(pos, Node(*id, node.param1, node.param2));
}

// MapHooks: the node definitions' callbacks, with this server.
void Server::on_construct(Vec3s pos) {
  if (const NodeDef* d = def_at(pos); d && d->on_construct) d->on_construct(*this, pos);
}
void Server::on_destruct(Vec3s pos) {
  if (const NodeDef* d = def_at(pos); d && d->on_destruct) d->on_destruct(*this, pos);
}
void Server::after_destruct(Vec3s pos, Node oldnode) {
  const NodeDef& d = registry_.node(oldnode.content);
  if (d.after_destruct) d.after_destruct(*this, pos, {nodes_.name(oldnode.content), oldnode.param1, oldnode.param2});
}
bool Server::on_flood(Vec3s pos, Node oldnode, Node newnode) {
  const NodeDef& d = registry_.node(oldnode.content);
  if (!d.on_flood) return false;
  return d.on_flood(*this, pos, {nodes_.name(oldnode.content), oldnode.param1, oldnode.param2},
                    {nodes_.name(newnode.content), newnode.param1, newnode.param2});
}

// ObjectHooks: the player event lists.
MovementModes Server::allowed_movement_modes(ObjectHandle player, const MovementModes& wanted) {
  const auto* p = objects_->get_player(player);
  if (!p) return {};
  const PrivSet privs = get_player_privs(p->name());
  auto has = [&](const char* priv) { return privs.count(priv) > 0; };
  return {
      .fly = wanted.fly && has("fly"), .fast = wanted.fast && has("fast"), .noclip = wanted.noclip && has("noclip")};
}

int Server::modify_hp_change(ObjectHandle player, int change, const HpChangeReason& reason) {
  const auto& list = events_.on_hpchange_modifiers.entries();
  for (size_t i = list.size(); i-- > 0;) {
    if (!list[i].fn) continue;
    HpModifier m = list[i].fn(*this, player, change, reason);
    change = m.change;
    if (m.stop) break;
  }
  return change;
}

void Server::on_hp_changed(ObjectHandle player, int old_hp, const HpChangeReason& reason) {
  const auto* p = objects_->get_player(player);
  const int change = p ? p->get_hp() - old_hp : 0;
  events_.on_hpchange.run(*this, player, change, reason);
}

void Server::on_die(ObjectHandle player, const HpChangeReason& reason) {
  if (auto* p = objects_->get_player(player)) {
    log_.action(p->name() + " dies");
    ++p->events().deaths;
  }
  events_.on_dieplayer.run(*this, player, reason);
}

bool Server::on_punch_player(ObjectHandle player, ObjectHandle hitter, float tflp, const ToolCapabilities* caps,
                             Vec3f dir, int damage) {
  return events_.on_punchplayer.run_any_true(*this, player, hitter, tflp, caps, dir, damage);
}

bool Server::on_respawn_player(ObjectHandle player) { return events_.on_respawnplayer.run_any_true(*this, player); }

}  // namespace qv
