// The Fernholt generator mod `braxmapgen`.
//
// - Biome nodes: fog, Angmar snow, frozen stone, Mordor stone, a glassy `default:ice` (it
//   replaces the base game's), two dark waters with the Mordor water bucket, and ten
//   grass-covered dirts, nine tied to a region (group `braxmapgen_grass`).
// - Grass adoption: every `default:dirt_with_grass` takes, within 2 s, the regional grass that
//   leads around it (the first to reach the highest count); a covered regional grass turns to dirt.
// - Dwarf tombs in the dungeon rooms of deep chunks; two ruins on snow as engine decorations.
// The mod loads after `default` (it replaces `default:ice`) and `bucket` (it registers a bucket).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/server/server.h"
#include "games/Fernholt/mods/tessarch/tessarch.h"

namespace fernholt::braxmapgen {

// The ten grass-covered dirts; the first nine are tied to regions.
inline constexpr std::array<const char*, 10> kRegionalGrasses = {
    "braxmapgen:dunland_grass", "braxmapgen:ironhill_grass", "braxmapgen:gondor_grass",
    "braxmapgen:lorien_grass",  "braxmapgen:fangorn_grass",  "braxmapgen:mirkwood_grass",
    "braxmapgen:rohan_grass",   "braxmapgen:shire_grass",    "braxmapgen:ithilien_grass",
    "braxmapgen:default_grass"};
inline constexpr const char* kPlainRegionalGrass = "braxmapgen:default_grass";

// The regional grass a dirt with grass takes from the names found around it, in the search's
// order: the first name whose running count passes the leader's leads; none found: the plain one.
std::string leading_grass(const std::vector<std::string>& found);

// Dwarf tombs: whether a chunk whose lowest y is this is searched, with this water level.
bool tomb_depth(int chunk_min_y, int water_level);
// The tomb pass over the handler's buffer, for these dungeon room centres.
void lay_dwarf_tombs(qv::Server& server, const std::vector<qv::Vec3s>& rooms);

// ---- loot-chest and furnace spawners ----
// Every spawner turns at the next run of its handler (every 9 s) in an active block: a chest
// spawner becomes its people's chest with the spawner's facing and is filled with 3 to 14 rolls
// (2 to 10 dwarf, 2 to 8 ring chest) of a slot 0..36 and an index of its loot table; a roll
// into a full slot moves one slot on, and only slots 1 to 32 receive anything.
// Whole-number draws from lo to hi; tests set one to script the rolls (the server's otherwise).
using LootRandom = std::function<int(int lo, int hi)>;
struct LootState {
  LootRandom random;
};
void turn_chest_spawner(qv::Server& server, qv::Vec3s pos, const std::string& spawner);

// ---- the building queue ----
// A request names one of the nine buildings and the position its `center` lands on; the queue
// keeps it until every sampled node of the building's box is generated, then places the
// building node by node (tessarch::deserialize) and fills the empty space under its ground
// layer 16 layers at a time. Up to 50 records are taken a step; one that is not ready goes back
// to the newest end and counts against the 50, so a lone waiting request is tested 50 times. The queue is saved
// atomically in the world file BRAX/building_queue whenever a request is added or served, and at shutdown; an
// unreadable file is moved aside and reported, bad records are dropped with a log line. A building whose box is
// protected against its owner is dropped; a building file that does not read at load disables that building. Only the
// boxes stay in memory: each placement reads the building's file again, so a file edited while the server runs
// takes effect at its next placement. A placer node
// places its building at once where it is put (no readiness test, no fill below; refused where the box is protected
// against the placer).
struct Building {
  std::string name, build, area_owner, area_name;
  qv::Vec3s center;
  qv::Vec3s bbox_min, bbox_max;  // the box relative to the request position
  bool enabled = false;  // its file read at load; the nodes are read from it again at each placement
};
struct BuildingRequest {
  std::string name;
  qv::Vec3s pos;
};
struct FillRequest {
  int xmin = 0, zmin = 0, xmax = 0, zmax = 0, y = 0;
};
using QueueRecord = std::variant<BuildingRequest, FillRequest>;
struct BuildingQueue {
  long long first = 0, last = -1;
  std::map<long long, QueueRecord> records;
  bool empty() const { return first > last; }
  size_t waiting() const { return empty() ? 0 : static_cast<size_t>(last - first + 1); }
};
inline constexpr int kQueueStepMax = 50;
inline constexpr int kFillBelowCount = 16;
inline constexpr const char* kQueueFile = "building_queue";

struct QueueState {
  std::filesystem::path mod_path;
  std::vector<Building> buildings;
  BuildingQueue queue;
  bool dirty = false;
  bool protect_structures = false;
};

const Building* find_building(qv::Server& server, std::string_view name);
void enqueue_building(qv::Server& server, const std::string& name, qv::Vec3s pos);
void enqueue_fill(qv::Server& server, FillRequest fill);
std::optional<QueueRecord> dequeue_building(qv::Server& server);
// The sample offsets on one axis: min, min + 80, ... each capped at max, max always included.
std::vector<int> sample_offsets(int min, int max);
bool check_building(qv::Server& server, qv::Vec3s bbox_min, qv::Vec3s bbox_max, qv::Vec3s pos);
bool check_fill(qv::Server& server, const FillRequest& fill);
void place_building(qv::Server& server, const Building& building, qv::Vec3s pos);
void fill_bellow(qv::Server& server, const FillRequest& fill);
// One step of the queue (the per-step callback).
void serve_queue(qv::Server& server);
// Reads and writes of the queue's world file.
std::optional<BuildingQueue> queue_from_table(qv::Server& server, const qv::Value& table);
qv::Value queue_to_table(const BuildingQueue& queue);
bool save_queue(qv::Server& server);

// ---- the biome painter: the map-chunk handler that paints every new chunk ----
void paint_chunk(qv::Server& server, qv::Vec3s minp, qv::Vec3s maxp);

// Modules, in load order (init calls them).
void init_nodes(qv::ModContext& ctx);
void init_spawners(qv::ModContext& ctx);
void init_queue(qv::ModContext& ctx);
void init_painter(qv::ModContext& ctx);

void init(qv::ModContext& ctx);

}  // namespace fernholt::braxmapgen
