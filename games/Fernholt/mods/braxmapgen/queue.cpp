// The building queue: requests wait until their box is generated, then the building is placed
// and the ground under it filled 16 layers at a time.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/world/voxel.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/tessarch/tessarch.h"

namespace fernholt::braxmapgen {

namespace {

using qv::Server;
using qv::Value;
using qv::Vec3s;

// One building as the code knows it before its file is read; load_buildings turns each row into a
// Building and measures its box from the file.
struct BuildingRow {
  // The key of a building: the painter's regions and the saved queue both refer to it by this
  // text. After a rename, saved requests under the old name are dropped at load and the painter
  // skips a name it cannot find.
  const char* name;
  // Names the building's file in data/schems and, after "braxmapgen:", its placer node, so the two
  // placer lists below have to spell it the same way.
  const char* build;
  // The name the protection test is made with when the queue places the building; a player's
  // placer tests with the player's name instead.
  const char* area_owner;
  const char* area_name;
  // The cell of the building, counted from its file's origin, that lands on the requested
  // position: the origin is the position minus this. A Hobbit Hole asked for at (100, 10, 200) has
  // its origin at (87, 7, 176).
  Vec3s center;
};

constexpr BuildingRow kBuildings[] = {
    {"Angmar Fort", "angmarfort", "Orc Guard", "Angmar Fort", {9, 2, 3}},
    {"Gondor Fort", "gondorfort", "Gondor Guard", "Gondor Castle", {1, 1, 9}},
    {"Rohan Fort", "rohanfort", "Rohan Guard", "Rohan Fort", {1, 1, 9}},
    {"Orc Fort", "orcfort", "Orc Guard", "Orc Fort", {15, 2, 1}},
    {"Mallorn House", "mallornhouse", "Elven Guard", "Elven House", {2, 1, 5}},
    {"Lorien House", "lorienhouse", "Elven Guard", "Elven House", {2, 1, 5}},
    {"Mirkwood House", "mirkhouse", "Elven Guard", "Elven House", {5, 2, 1}},
    {"Hobbit Hole", "hobbithole", "Hobbit Family", "Hobbit Hole", {13, 3, 24}},
    {"Dwarf House", "dwarfhouse", "Dwarf Smith", "Dwarf House", {16, 1, 3}},
};

// Placer nodes removed every 4 s, every 8 s; the dwarf house's is never removed.
constexpr const char* kPlacersEvery4[] = {"gondorfort", "hobbithole", "orcfort", "rohanfort", "mallornhouse", "lorienhouse"};
constexpr const char* kPlacersEvery8[] = {"angmarfort", "mirkhouse"};

// The widest gap, in nodes along each axis, between two cells of a box that are tested for being
// generated.
constexpr int kSampleStep = 80;
constexpr int kFillBottomLimit = 1000;  // no fill where the window's top is this far under water level

struct Substitute {
  const char* substitute;
  const char* real;
};
constexpr Substitute kSubstitutes[] = {{"braxother:dirt", "default:dirt"},
                                       {"braxother:snow", "default:snowblock"},
                                       {"braxother:mordor_stone", "braxmapgen:mordor_stone"}};
// What a fill may replace. Any other node ends the column, so ground and things already built
// under a building are kept.
constexpr const char* kFillable[] = {"air", "default:water_source", "default:river_water_source",
                                     "braxmapgen:blacksource", "braxmapgen:black_river_source"};

QueueState& st(Server& server) { return server.state<QueueState>(); }

std::filesystem::path building_file(Server& server, const std::string& build) {
  return st(server).mod_path / "data" / "schems" / (build + ".tsa");
}

std::filesystem::path queue_path(Server& server) { return server.world_path() / default_::kSaveDir / kQueueFile; }

// Logs the failure itself, so callers that get nothing back need no message of their own for a
// missing file.
std::optional<std::string> read_building(Server& server, const Building& b) {
  const auto path = building_file(server, b.build);
  auto text = qv::read_file(path);
  if (!text) server.log().error("braxmapgen: cannot read the building file of '" + b.name + "' (" + path.string() + ")");
  return text;
}

// Fills the list that the queue, the painter and the placers look names up in. A building whose
// file is missing or unreadable is still listed, with `enabled` false: its name resolves and its
// placer node is registered, but nothing gets placed.
void load_buildings(Server& server) {
  QueueState& s = st(server);
  for (const BuildingRow& row : kBuildings) {
    Building b{row.name, row.build, row.area_owner, row.area_name, row.center, {}, {}, false};
    auto text = read_building(server, b);
    auto entries = text ? tessarch::load_schematic(*text) : std::nullopt;
    // With no text read_building has already logged the cause; the message below is for a file
    // that was read but holds no usable box.
    if (text) {
      auto box = entries ? std::optional(tessarch::allocate_with_nodes({0, 0, 0}, *entries)) : std::nullopt;
      if (box && box->count > 0 && tessarch::box_allowed(*box)) {
        // Makes the corners relative to the requested position instead of the file's origin. With
        // center (13, 3, 24), a low corner of (0, 0, 0) becomes (-13, -3, -24), and adding the
        // position gives the world corner directly.
        auto rel = [&](const long long c[3]) {
          return Vec3s{static_cast<int>(c[0] - row.center.x), static_cast<int>(c[1] - row.center.y),
                       static_cast<int>(c[2] - row.center.z)};
        };
        b.bbox_min = rel(box->low);
        b.bbox_max = rel(box->high);
        b.enabled = true;
      } else {
        server.log().error("braxmapgen: the building file of '" + b.name + "' does not read; the building is disabled");
      }
    }
    s.buildings.push_back(std::move(b));
  }
}

// A whole number from saved data, or nothing. NaN fails the comparison with its floor and infinity
// the size limit; the clamp then keeps the cast within int, so 5e12 comes out as 1,000,000,000.
std::optional<int> whole(const Value& v) {
  if (!v.is_number() || v.as_number() != std::floor(v.as_number()) || std::fabs(v.as_number()) > 1e15)
    return std::nullopt;
  return static_cast<int>(std::clamp(v.as_number(), -1e9, 1e9));
}

std::optional<Vec3s> position(const Value& v) {
  const auto x = whole(v.get("x")), y = whole(v.get("y")), z = whole(v.get("z"));
  if (!x || !y || !z) return std::nullopt;
  if (!qv::in_world(*x, *y, *z)) return std::nullopt;
  return Vec3s{*x, *y, *z};
}

// Reads one saved record back. A table under "fill" makes it a fill, otherwise it has to be a
// building request with a known name and a position inside the world. The buildings must be loaded
// before, or every building request is refused.
std::optional<QueueRecord> record_from(Server& server, const Value& v) {
  if (!v.is_table()) return std::nullopt;
  if (const Value& f = v.get("fill"); f.is_table()) {
    FillRequest fill;
    int* fields[] = {&fill.xmin, &fill.zmin, &fill.xmax, &fill.zmax, &fill.y};
    const char* keys[] = {"xmin", "zmin", "xmax", "zmax", "y"};
    for (int i = 0; i < 5; ++i) {
      auto n = whole(f.get(keys[i]));
      if (!n || std::abs(*n) > qv::kWorldMax) return std::nullopt;
      *fields[i] = *n;
    }
    // Bounds the work of a damaged record: fill_bellow reads the whole rectangle into a buffer and
    // visits each of its columns.
    if (fill.xmax < fill.xmin || fill.zmax < fill.zmin || fill.xmax - fill.xmin > tessarch::kMaxBoxSide ||
        fill.zmax - fill.zmin > tessarch::kMaxBoxSide)
      return std::nullopt;
    return fill;
  }
  const Value& name = v.get("name");
  auto pos = position(v.get("pos"));
  if (!name.is_string() || !pos || !find_building(server, name.as_string())) return std::nullopt;
  return BuildingRequest{name.as_string(), *pos};
}

// A missing file leaves the queue as it is, without a message. One bad record costs only itself,
// in queue_from_table; the whole file is refused only if it does not parse or lacks a whole
// `first` or `last`.
void load_queue(Server& server) {
  const auto path = queue_path(server);
  auto text = qv::read_file(path);
  if (!text) return;
  auto read = qv::deserialize(*text);
  std::optional<BuildingQueue> q;
  if (read.ok()) q = queue_from_table(server, *read.value);
  if (!q) {
    // Moved away because the next save_queue writes to the same path and would replace the
    // unreadable file.
    const auto aside = qv::move_aside(path);
    server.log().error("braxmapgen: the building queue file does not read (" + read.error + "); moved aside to " +
                       (aside ? aside->string() : std::string("(could not move it)")));
    return;
  }
  st(server).queue = std::move(*q);
}

// New records go in at the low end and dequeue_building takes from the high end, so the oldest is
// served first and both indices drift downwards. `fresh` is false for a record put back after a
// failed readiness test: the same records are waiting as before, so no save is called for.
void push(Server& server, QueueRecord r, bool fresh) {
  BuildingQueue& q = st(server).queue;
  q.records[--q.first] = std::move(r);
  if (fresh) st(server).dirty = true;
}

// A building's nodes as its file holds them now (read again at every placement, so an edited
// file takes effect at its next one) and the box they cover from `origin`; nothing, after a log
// line, when the file is gone or does not read.
struct Placement {
  std::vector<tessarch::Entry> entries;
  Vec3s lo, hi;
};
// The box is computed at the real origin, so its corners are world coordinates, ready for the
// protection test.
std::optional<Placement> read_placement(Server& server, const Building& b, Vec3s origin) {
  auto text = read_building(server, b);
  if (!text) return std::nullopt;
  auto entries = tessarch::load_schematic(*text);
  const auto box = entries ? std::optional(tessarch::allocate_with_nodes(origin, *entries)) : std::nullopt;
  if (!box || box->count == 0 || !tessarch::box_allowed(*box)) {
    server.log().error("braxmapgen: the building file of '" + b.name + "' does not read");
    return std::nullopt;
  }
  const auto corner = [](const long long c[3]) {
    return Vec3s{static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2])};
  };
  return Placement{std::move(*entries), corner(box->low), corner(box->high)};
}

// Tests every cell, both corners included, and stops at the first protected one; a building is
// refused whole, never placed in part.
bool box_protected_against(Server& server, Vec3s lo, Vec3s hi, const std::string& name) {
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int z = lo.z; z <= hi.z; ++z)
        if (server.is_protected({x, y, z}, name)) return true;
  return false;
}

const char* real_of(const std::string& substitute) {
  for (const Substitute& s : kSubstitutes)
    if (substitute == s.substitute) return s.real;
  return nullptr;
}

// An item that puts the building down instead of itself. Every refusal hands the stack back
// untouched, and one item is taken only after the placement succeeded.
qv::NodeDef placer_def(const Building& b, const std::string& name) {
  return {.description = b.name,
          .groups = {{"not_in_creative_inventory", 1}},
          .on_place = qv::builtin::passing_click([name](Server& s, qv::ItemStack stack, qv::ObjectHandle user,
                             const qv::PointedThing& pointed) -> std::optional<qv::ItemStack> {
            if (pointed.type != qv::PointedThing::Type::Node) return stack;
            // Looked up by name at each use; the handler holds a copy of the name, not a reference
            // into the building list.
            const Building* b = find_building(s, name);
            if (!b || !b->enabled) return stack;
            const Vec3s pos = pointed.above;
            const std::string player = qv::builtin::player_name_of(s, user);
            const std::optional<Placement> placed = read_placement(s, *b, pos - b->center);
            if (!placed) return stack;
            if (box_protected_against(s, placed->lo, placed->hi, player)) {
              s.record_protection_violation(pos, player);
              return stack;
            }
            // At once, where it stands: no readiness test and no fill below.
            if (!tessarch::place_entries(s, pos - b->center, placed->entries)) return stack;
            stack.take_item(1);
            return stack;
          }),
          .drawtype = "glasslike",
          .tiles = {"braxother_air.png"},
          .paramtype = "light",
          .walkable = false,
          .pointable = false,
          .sunlight_propagates = true};
}

// Needs the building list filled, as it registers one node for each entry, disabled ones included.
void register_placers(qv::ModContext& ctx) {
  Server& server = ctx.server();
  for (const Building& b : st(server).buildings) {
    const std::string node = "braxmapgen:" + b.build;
    if (auto r = ctx.registry().register_node(node, placer_def(b, b.name)); !r) server.log().error("braxmapgen: " + r.error);
  }
  auto remover = [&](std::vector<std::string> nodes, float interval) {
    server.register_periodic_handler({.label = "Building placer removal", .nodenames = std::move(nodes),
                                      .interval = interval, .chance = 1,
                                      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                        s.set_node(pos, {"air", 0, 0});
                                      }});
  };
  std::vector<std::string> every4, every8;
  for (const char* b : kPlacersEvery4) every4.push_back(std::string("braxmapgen:") + b);
  for (const char* b : kPlacersEvery8) every8.push_back(std::string("braxmapgen:") + b);
  remover(every4, 4);
  remover(every8, 8);
}

}  // namespace

// Names match exactly, case included. The pointer leads into the building list, so it would not
// survive an entry being added.
const Building* find_building(Server& server, std::string_view name) {
  for (const Building& b : st(server).buildings)
    if (b.name == name) return &b;
  return nullptr;
}

void enqueue_building(Server& server, const std::string& name, Vec3s pos) { push(server, BuildingRequest{name, pos}, true); }
void enqueue_fill(Server& server, FillRequest fill) { push(server, fill, true); }

// Takes the record at `last`, the longest waiting. Records dropped at load leave holes in the
// numbering; `last` has already moved down when one is met, so the repeated call goes on to the
// next index until a record turns up or the queue is empty.
std::optional<QueueRecord> dequeue_building(Server& server) {
  BuildingQueue& q = st(server).queue;
  if (q.empty()) return std::nullopt;
  auto it = q.records.find(q.last--);
  if (it == q.records.end()) return dequeue_building(server);
  QueueRecord r = std::move(it->second);
  q.records.erase(it);
  return r;
}

// Offsets from min to max at most 80 apart, both ends included. For -5 to 100 they are -5, 75 and
// 100: the step to 155 is cut back to max, which ends the loop. Equal ends give a single offset.
std::vector<int> sample_offsets(int min, int max) {
  std::vector<int> out;
  for (int v = min; v <= max + kSampleStep; v += kSampleStep) {
    out.push_back(std::min(v, max));
    if (v >= max) break;
  }
  return out;
}

// Ready when no sampled cell reads as "ignore", the name for a node that is not there yet.
// Sampling a grid with the box's corners avoids looking at every node each time a waiting request
// comes round.
bool check_building(Server& server, Vec3s bmin, Vec3s bmax, Vec3s pos) {
  const auto xs = sample_offsets(bmin.x, bmax.x), ys = sample_offsets(bmin.y, bmax.y), zs = sample_offsets(bmin.z, bmax.z);
  for (int z : zs)
    for (int y : ys)
      for (int x : xs)
        if (server.node_info(pos + Vec3s{x, y, z}).name == "ignore") return false;
  return true;
}

// The fill's coordinates are already the world's, hence the zero position; the box reaches down to
// the lowest layer fill_bellow may write.
bool check_fill(Server& server, const FillRequest& f) {
  return check_building(server, {f.xmin, f.y - kFillBelowCount, f.zmin}, {f.xmax, f.y, f.zmax}, {0, 0, 0});
}

// Reads the file, tests protection, places, and only then asks for the fill. The request has
// already left the queue, so a failure here drops it for good.
void place_building(Server& server, const Building& b, Vec3s pos) {
  const Vec3s lo = pos + b.bbox_min, hi = pos + b.bbox_max;
  const std::optional<Placement> placed = b.enabled ? read_placement(server, b, pos - b.center) : std::nullopt;
  if (placed && box_protected_against(server, placed->lo, placed->hi, b.area_owner)) {
    server.log().warning("braxmapgen: '" + b.name + "' at " + qv::to_string(pos) + " would reach into protected land; dropped");
    return;
  }
  if (!placed || !tessarch::place_entries(server, pos - b.center, placed->entries)) {
    server.log().error("braxmapgen: '" + b.name + "' could not be placed");
    return;
  }
  enqueue_fill(server, {lo.x, lo.z, hi.x, hi.z, lo.y});
}

void fill_bellow(Server& server, const FillRequest& f) {
  const int bottom = f.y - kFillBelowCount;
  qv::VoxelBuffer vm;
  vm.read_from_map(server.map(), {f.xmin, bottom, f.zmin}, {f.xmax, f.y, f.zmax}, server.game_time());
  const qv::NodeTable& nodes = server.map().nodes();
  const qv::ContentFilter fillable = nodes.filter({std::begin(kFillable), std::end(kFillable)});
  const bool deep = f.y <= server.generation_queue().settings().water_level() - kFillBottomLimit;
  bool reached = false;
  for (int x = f.xmin; x <= f.xmax; ++x)
    for (int z = f.zmin; z <= f.zmax; ++z) {
      const auto top = vm.get_node({x, f.y, z});
      if (!top) continue;
      const char* real = real_of(nodes.name(top->content));
      if (!real) continue;
      const auto real_id = nodes.id(real);
      const qv::ContentId sub_id = top->content;
      if (!real_id) continue;
      vm.set_node({x, f.y, z}, qv::Node(*real_id));
      if (deep) continue;
      for (int y = f.y - 1; y >= bottom; --y) {
        const auto n = vm.get_node({x, y, z});
        if (!n || !fillable.contains(n->content)) break;
        vm.set_node({x, y, z}, qv::Node(y == bottom ? sub_id : *real_id));
        reached = reached || y == bottom;
      }
    }
  vm.write_to_map(server.map());
  // One column that reached the bottom is enough to ask for the next window, over the same
  // rectangle.
  if (!deep && reached) enqueue_fill(server, {f.xmin, f.zmin, f.xmax, f.zmax, bottom});
}

// Takes up to kQueueStepMax records a step. What is not ready goes back behind all the others, so
// a request in land nobody visits does not hold up the rest.
void serve_queue(Server& server) {
  // A record put back counts against the 50: with fewer waiting, one is tested several times.
  for (int i = 0; i < kQueueStepMax; ++i) {
    auto r = dequeue_building(server);
    if (!r) break;
    if (auto* fill = std::get_if<FillRequest>(&*r)) {
      if (!check_fill(server, *fill)) {
        push(server, *fill, false);
        continue;
      }
      // Set even when no further fill is requested: the record has left the queue, and the saved
      // file must not bring it back.
      st(server).dirty = true;
      fill_bellow(server, *fill);
      continue;
    }
    const auto& req = std::get<BuildingRequest>(*r);
    const Building* b = find_building(server, req.name);
    // Reached by a disabled building too, since a saved request for one passes the name check at
    // load.
    if (!b || !b->enabled) {
      server.log().warning("braxmapgen: a request for the unknown building '" + req.name + "' is dropped");
      st(server).dirty = true;
      continue;
    }
    if (!check_building(server, b->bbox_min, b->bbox_max, req.pos)) {
      push(server, req, false);
      continue;
    }
    st(server).dirty = true;
    place_building(server, *b, req.pos);
  }
}

// Rebuilds the queue with its own indices, which keep the order of service. Records outside
// first..last are dropped, as dequeue_building would never come to them.
std::optional<BuildingQueue> queue_from_table(Server& server, const Value& t) {
  if (!t.is_table()) return std::nullopt;
  const auto first = whole(t.get("first")), last = whole(t.get("last"));
  if (!first || !last) return std::nullopt;
  BuildingQueue q{*first, *last, {}};
  for (const auto& [k, v] : t.entries()) {
    const auto index = whole(k);
    // The keys "first" and "last" are no numbers and are passed over here.
    if (!index) continue;
    if (*index < q.first || *index > q.last) {
      server.log().warning("braxmapgen: a building queue record outside first..last is dropped");
      continue;
    }
    if (auto r = record_from(server, v)) q.records[*index] = std::move(*r);
    else server.log().warning("braxmapgen: a bad building queue record at " + std::to_string(*index) + " is dropped");
  }
  return q;
}

// The counterpart of queue_from_table; the presence of "fill" is what tells the two kinds of
// record apart on reading.
Value queue_to_table(const BuildingQueue& q) {
  Value t = Value::table();
  t.set("first", static_cast<double>(q.first));
  t.set("last", static_cast<double>(q.last));
  for (const auto& [i, r] : q.records) {
    Value rec = Value::table();
    if (const auto* f = std::get_if<FillRequest>(&r)) {
      Value fill = Value::table();
      fill.set("xmin", f->xmin);
      fill.set("zmin", f->zmin);
      fill.set("xmax", f->xmax);
      fill.set("zmax", f->zmax);
      fill.set("y", f->y);
      rec.set("fill", fill);
    } else {
      const auto& b = std::get<BuildingRequest>(r);
      Value pos = Value::table();
      pos.set("x", b.pos.x);
      pos.set("y", b.pos.y);
      pos.set("z", b.pos.z);
      rec.set("name", b.name);
      rec.set("pos", pos);
    }
    t.set(static_cast<double>(i), rec);
  }
  return t;
}

// `dirty` is cleared only after the write succeeded, so a failed save is tried again on the next
// step.
bool save_queue(Server& server) {
  const auto path = queue_path(server);
  if (!qv::make_dirs(path.parent_path()) || !qv::atomic_write_file(path, qv::serialize(queue_to_table(st(server).queue)))) {
    server.log().error("braxmapgen: cannot write " + path.string());
    return false;
  }
  st(server).dirty = false;
  return true;
}

// The order matters: the building files are found through mod_path, saved requests are checked
// against the loaded buildings, and the placers are registered from the same list.
void init_queue(qv::ModContext& ctx) {
  Server& server = ctx.server();
  QueueState& s = st(server);
  s.mod_path = ctx.mod_path();
  s.protect_structures = ctx.settings().get_bool("protect_structures").value_or(false);
  load_buildings(server);
  load_queue(server);
  // Saves whether dirty or not, which also keeps the order of records put back since the last
  // save.
  ctx.on(server.events().on_shutdown, [](Server& sv) { save_queue(sv); });
  ctx.on(server.events().on_step, [](Server& sv, float) {
    // Serving before saving puts all of a step's changes into one write.
    serve_queue(sv);
    if (st(sv).dirty) save_queue(sv);
  });
  register_placers(ctx);
}

}  // namespace fernholt::braxmapgen
