#include "engine/objects/physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/world/direction.h"
#include "engine/world/map.h"

namespace qv {

namespace {

constexpr float kEps = 0.001f;
// Longest sweep in one pass; longer moves are split so the box lists stay small.
constexpr float kMaxPassDistance = 4.0f;
constexpr Box kFullBox{};

float& comp(Vec3f& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float comp(const Vec3f& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

Box transform_box(const Box& b, Vec3f (*f)(Vec3f, int), int arg) {
  Vec3f a = f({b.x1, b.y1, b.z1}, arg), c = f({b.x2, b.y2, b.z2}, arg);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z),
          std::max(a.x, c.x), std::max(a.y, c.y), std::max(a.z, c.z)};
}

Vec3f vec3f_of(Vec3s d) { return Vec3f(d); }

// Local axes of a facedir node: +y goes to the top direction, +z to the front, +x to y × z.
Vec3f rotate_facedir(Vec3f p, int param2) {
  Vec3f top = vec3f_of(facedir_top(static_cast<uint8_t>(param2)));
  Vec3f front = vec3f_of(facedir_to_dir(static_cast<uint8_t>(param2)));
  if (top.dot(front) != 0) return p;  // not a proper frame: leave the box as it is
  Vec3f side = top.cross(front);
  return side * p.x + top * p.y + front * p.z;
}

// wall_side boxes sit on the -x side; turn them to the wall the node hangs on.
Vec3f rotate_wall_side(Vec3f p, int dir) {
  switch (dir) {
    case 2: return {-p.x, p.y, -p.z};  // +x
    case 4: return {p.z, p.y, -p.x};   // +z
    case 5: return {-p.z, p.y, p.x};   // -z
    default: return p;                 // -x
  }
}

const NodeBox* chosen_box(const NodeDef& def) {
  if (def.collision_box.is_set()) return &def.collision_box;
  if (def.node_box.is_set()) return &def.node_box;
  return nullptr;
}

}  // namespace

std::vector<Box> node_collision_boxes(const NodeDef& def, uint8_t param2) {
  if (!def.walkable) return {};
  const NodeBox* nb = chosen_box(def);
  if (!nb || nb->type == "regular") return {kFullBox};
  std::vector<Box> out;
  if (nb->type == "leveled") {
    int level = def.paramtype2 == "leveled" ? (param2 & 0x7f) : def.leveled;
    float top = -0.5f + static_cast<float>(level) / 64.0f;
    std::vector<Box> base = nb->fixed.empty() ? std::vector<Box>{kFullBox} : nb->fixed;
    for (Box b : base) {
      b.y2 = top;
      out.push_back(b);
    }
    return out;
  }
  if (nb->type == "wallmounted") {
    int dir = param2 & 7;
    if (dir == 0) return nb->wall_top;
    if (dir == 1) return nb->wall_bottom;
    for (const Box& b : nb->wall_side) out.push_back(transform_box(b, rotate_wall_side, dir));
    return out;
  }
  bool facedir = def.paramtype2 == "facedir" || def.paramtype2 == "colorfacedir";
  int fd = def.paramtype2 == "colorfacedir" ? (param2 & 31) % 24 : param2 % 24;
  for (const Box& b : nb->fixed) out.push_back(facedir && fd != 0 ? transform_box(b, rotate_facedir, fd) : b);
  return out;
}

struct MapCollisionWorld::Shape {
  bool depends_on_param2 = false;
  bool reaches_out = false;  // some box may leave the node's own cell
  std::vector<Box> boxes;  // when not depending on param2
  // Connected node boxes: the arm of each side, added when the neighbour there is one the
  // node connects to (by content id).
  struct Arm {
    Vec3s dir;
    std::vector<Box> boxes;
  };
  std::vector<Arm> arms;
  std::vector<bool> connects;
};

namespace {

// The sides of a connected node box and where each looks.
const std::pair<const char*, Vec3s> kConnectSides[] = {
    {"top", {0, 1, 0}}, {"bottom", {0, -1, 0}}, {"front", {0, 0, -1}},
    {"left", {-1, 0, 0}}, {"back", {0, 0, 1}}, {"right", {1, 0, 0}},
};

bool connects_to(const Registry& reg, const NodeDef& def, ContentId other) {
  const NodeDef& o = reg.node(other);
  for (const std::string& want : def.connects_to) {
    if (want.rfind("group:", 0) == 0) {
      auto g = o.groups.find(want.substr(6));
      if (g != o.groups.end() && g->second != 0) return true;
    } else if (want == reg.node_name(other)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<Box>> connected_selection_boxes(const Map& map, const Registry& reg, Vec3s pos) {
  const Node n = map.get_node(pos);
  const NodeDef& def = reg.node(n.content);
  const NodeBox& nb = def.selection_box.is_set() ? def.selection_box : def.node_box;
  if (nb.type != "connected") return std::nullopt;
  std::vector<Box> out = nb.fixed;
  for (const auto& [side, dir] : kConnectSides) {
    auto arm = nb.connect.find(side);
    if (arm == nb.connect.end()) continue;
    const bool allowed = def.connect_sides.empty() ||
                         std::find(def.connect_sides.begin(), def.connect_sides.end(), side) != def.connect_sides.end();
    if (allowed && connects_to(reg, def, map.get_node(pos + dir).content))
      out.insert(out.end(), arm->second.begin(), arm->second.end());
  }
  return out;
}

MapCollisionWorld::MapCollisionWorld(const Map& map, const Registry& reg) : map_(map), reg_(reg) {
  size_t n = std::max<size_t>(reg.node_count(), kContentIgnore + 1);
  shapes_.resize(n);
  for (size_t id = 0; id < n; ++id) {
    const NodeDef& def = reg.node(static_cast<ContentId>(id));
    Shape& s = shapes_[id];
    const NodeBox* nb = chosen_box(def);
    s.depends_on_param2 = def.walkable && nb && (nb->type == "leveled" || nb->type == "wallmounted" ||
                                                 (nb->type == "fixed" && !def.paramtype2.empty()));
    if (!s.depends_on_param2) s.boxes = node_collision_boxes(def, 0);
    s.reaches_out = s.depends_on_param2;
    for (const Box& b : s.boxes)
      if (b.x1 < -0.5f || b.y1 < -0.5f || b.z1 < -0.5f || b.x2 > 0.5f || b.y2 > 0.5f || b.z2 > 0.5f)
        s.reaches_out = true;
    if (def.walkable && nb && nb->type == "connected") {
      for (const auto& [side, dir] : kConnectSides) {
        auto arm = nb->connect.find(side);
        const bool allowed = def.connect_sides.empty() ||
                             std::find(def.connect_sides.begin(), def.connect_sides.end(), side) != def.connect_sides.end();
        if (arm != nb->connect.end() && allowed) s.arms.push_back({dir, arm->second});
      }
      s.connects.resize(n);
      for (size_t other = 0; other < n; ++other) s.connects[other] = connects_to(reg, def, static_cast<ContentId>(other));
    }
  }
  // Unloaded space is solid; air never collides.
  shapes_[kContentIgnore] = {.boxes = {kFullBox}};
  shapes_[kContentAir] = {false, {}};
  for (size_t id = 0; id < n; ++id) {
    const Shape& s = shapes_[id];
    for (const Box& b : s.boxes) widen_reach(b);
    for (const Shape::Arm& arm : s.arms)
      for (const Box& b : arm.boxes) widen_reach(b);
    if (s.depends_on_param2)
      for (int param2 = 0; param2 < 256; ++param2)
        for (const Box& b : node_collision_boxes(reg.node(static_cast<ContentId>(id)), static_cast<uint8_t>(param2)))
          widen_reach(b);
  }
}

void MapCollisionWorld::widen_reach(const Box& b) {
  const float lo[3] = {b.x1, b.y1, b.z1}, hi[3] = {b.x2, b.y2, b.z2};
  for (int a = 0; a < 3; ++a) {
    reach_neg_[a] = std::max(reach_neg_[a], -0.5f - lo[a]);
    reach_pos_[a] = std::max(reach_pos_[a], hi[a] - 0.5f);
  }
}

MapCollisionWorld::~MapCollisionWorld() = default;

namespace {

// Reads nodes as Map::get_node does, looking a block up only when the reads leave the last one:
// the cells a move gathers mostly share a block.
class NodeReader {
 public:
  explicit NodeReader(const Map& map) : map_(map) {}
  Node get(Vec3s p) {
    if (!in_world(p)) return kIgnoreNode;
    const BlockPos b{{p.x >> 4, p.y >> 4, p.z >> 4}};
    if (!looked_up_ || !(b == last_)) {
      last_ = b;
      block_ = map_.get_block(b);
      looked_up_ = true;
    }
    return block_ ? block_->get(block_index(p)) : kIgnoreNode;
  }

 private:
  const Map& map_;
  BlockPos last_{};
  const MapBlock* block_ = nullptr;
  bool looked_up_ = false;
};

}  // namespace

void MapCollisionWorld::collect_boxes(Vec3s min, Vec3s max, std::vector<NodeCollisionBox>& out,
                                      const Aabb* within) const {
  if (within) {
    // Only cells whose boxes can reach into `within`: a cell's boxes stay within its own node
    // widened by the registry's reach.
    const float wmin[3] = {within->min.x, within->min.y, within->min.z};
    const float wmax[3] = {within->max.x, within->max.y, within->max.z};
    int16_t* lo[3] = {&min.x, &min.y, &min.z};
    int16_t* hi[3] = {&max.x, &max.y, &max.z};
    for (int a = 0; a < 3; ++a) {
      *lo[a] = static_cast<int16_t>(std::max<int>(*lo[a], node_coord(wmin[a] - reach_pos_[a] - kEps)));
      *hi[a] = static_cast<int16_t>(std::min<int>(*hi[a], node_coord(wmax[a] + reach_neg_[a] + kEps)));
    }
  }
  NodeReader nodes(map_);
  for (int z = min.z; z <= max.z; ++z)
    for (int y = min.y; y <= max.y; ++y)
      for (int x = min.x; x <= max.x; ++x) {
        Vec3s p{x, y, z};
        Node n = nodes.get(p);
        Vec3f c(p);
        auto add = [&](const Box& b) {
          const Aabb box = Aabb::at(c, b);
          if (!within || within->overlaps(box)) out.push_back({box, p});
        };
        if (n.content >= shapes_.size()) {  // a saved node no mod knows: solid
          add(kFullBox);
          continue;
        }
        const Shape& s = shapes_[n.content];
        if (within && !s.reaches_out && s.arms.empty() && !within->overlaps(Aabb::at(c, kFullBox))) continue;
        for (const Shape::Arm& arm : s.arms) {
          const ContentId next = nodes.get(p + arm.dir).content;
          if (next < s.connects.size() && s.connects[next])
            for (const Box& b : arm.boxes) add(b);
        }
        if (!s.depends_on_param2) {
          for (const Box& b : s.boxes) add(b);
          continue;
        }
        for (const Box& b : node_collision_boxes(reg_.node(n.content), n.param2)) add(b);
      }
}

namespace {

struct Candidate {
  Aabb box;
  Vec3s node;
  ObjectHandle object;  // set for object boxes
};

bool overlaps_across(const Aabb& a, const Aabb& c, int axis) {
  for (int o = 0; o < 3; ++o) {
    if (o == axis) continue;
    if (!(comp(c.max, o) > comp(a.min, o) + kEps && comp(c.min, o) < comp(a.max, o) - kEps)) return false;
  }
  return true;
}

// How far the box may move along the axis towards d, and which candidate stops it (-1: none).
float sweep(const Aabb& box, int axis, float d, const std::vector<Candidate>& cands, int& hit) {
  hit = -1;
  float best = d;
  for (size_t i = 0; i < cands.size(); ++i) {
    const Aabb& c = cands[i].box;
    if (!overlaps_across(box, c, axis)) continue;
    if (d > 0) {
      if (comp(c.min, axis) < comp(box.max, axis) - kEps) continue;
      float gap = std::max(0.0f, comp(c.min, axis) - comp(box.max, axis));
      if (gap < best) best = gap, hit = static_cast<int>(i);
    } else {
      if (comp(c.max, axis) > comp(box.min, axis) + kEps) continue;
      float gap = std::min(0.0f, comp(c.max, axis) - comp(box.min, axis));
      if (gap > best) best = gap, hit = static_cast<int>(i);
    }
  }
  return best;
}

void shift(Aabb& b, Vec3f& pos, int axis, float d) {
  comp(b.min, axis) += d;
  comp(b.max, axis) += d;
  comp(pos, axis) += d;
}

// One sweep of the box along y, x and z (and again raised, for a step up). Each axis records at
// most one hit, so a pass holds at most three.
struct Pass {
  Aabb box;
  Vec3f pos, vel;
  std::array<Collision, 3> hits;
  int hit_count = 0;
  bool blocked[3] = {false, false, false};
};

void move_axis(Pass& p, int axis, float d, const std::vector<Candidate>& cands, bool record = true) {
  if (d == 0) return;
  int hit = -1;
  float moved = sweep(p.box, axis, d, cands, hit);
  shift(p.box, p.pos, axis, moved);
  if (hit < 0 || !record) return;
  Collision c;
  c.axis = axis;
  c.old_velocity = p.vel;
  comp(p.vel, axis) = 0;
  c.new_velocity = p.vel;
  if (cands[hit].object) {
    c.type = Collision::Type::Object;
    c.object = cands[hit].object;
  } else {
    c.node = cands[hit].node;
  }
  p.hits[p.hit_count++] = c;
  p.blocked[axis] = true;
}

float horizontal_distance(Vec3f a, Vec3f b) { return std::hypot(a.x - b.x, a.z - b.z); }

// What one pass sweeps through: the box stretched along its displacement, and up by stepheight.
Aabb swept_area(const MoveInput& in, const Aabb& box, Vec3f disp) {
  Aabb area = box;
  for (int a = 0; a < 3; ++a) {
    float d = comp(disp, a);
    (d < 0 ? comp(area.min, a) : comp(area.max, a)) += d;
  }
  area.max.y += in.stepheight;
  return area;
}

// The cells a pass collects boxes from. Boxes may reach past their own cell (fences upwards, wide
// rims and connected arms sideways), so one node further on every side.
NodeRange gathered_cells(const Aabb& area) {
  auto lo = [](float v) { return node_coord(v); };
  return {{lo(area.min.x - kEps) - 1, lo(area.min.y - kEps) - 1, lo(area.min.z - kEps) - 1},
          {lo(area.max.x + kEps) + 1, lo(area.max.y + kEps) + 1, lo(area.max.z + kEps) + 1}};
}

void gather(const CollisionWorld& world, const MoveInput& in, const Aabb& box, Vec3f disp,
            std::vector<NodeCollisionBox>& scratch, std::vector<Candidate>& cands) {
  const Aabb area = swept_area(in, box, disp);
  const auto [nmin, nmax] = gathered_cells(area);
  // Only what reaches into the swept area can stop the move; the outer ring's boxes mostly do not.
  const Aabb grown{area.min - Vec3f{kEps, kEps, kEps}, area.max + Vec3f{kEps, kEps, kEps}};
  scratch.clear();
  world.collect_boxes(nmin, nmax, scratch, &grown);
  cands.clear();
  for (const auto& nb : scratch) cands.push_back({nb.box, nb.node, {}});
  for (const auto& ob : in.objects) {
    if (ob.ref == in.self) continue;
    if (grown.overlaps(ob.box)) cands.push_back({ob.box, {}, ob.ref});
  }
}

void one_pass(const CollisionWorld& world, const MoveInput& in, Vec3f& pos, Vec3f& vel, Vec3f disp,
              CollisionMoveResult& res) {
  thread_local std::vector<NodeCollisionBox> scratch;
  thread_local std::vector<Candidate> cands;
  Pass p{.box = Aabb::at(pos, in.box), .pos = pos, .vel = vel};
  gather(world, in, p.box, disp, scratch, cands);

  move_axis(p, 1, disp.y, cands);
  bool landed = p.blocked[1] && disp.y < 0;
  Pass after_y = p;
  move_axis(p, 0, disp.x, cands);
  move_axis(p, 2, disp.z, cands);

  bool on_ground_before = landed || disp.y == 0;
  if (in.stepheight > 0 && (p.blocked[0] || p.blocked[2]) && on_ground_before) {
    Pass s = after_y;
    float start_y = s.pos.y;
    move_axis(s, 1, in.stepheight, cands, false);
    move_axis(s, 0, disp.x, cands);
    move_axis(s, 2, disp.z, cands);
    move_axis(s, 1, start_y - s.pos.y, cands, false);
    if (horizontal_distance(s.pos, after_y.pos) > horizontal_distance(p.pos, after_y.pos) + kEps) p = s;
  }

  for (int i = 0; i < p.hit_count; ++i) {
    const Collision& c = p.hits[i];
    res.collisions.push_back(c);
    if (c.axis == 1 && c.old_velocity.y < 0) {
      res.touching_ground = true;
      if (c.type == Collision::Type::Object) res.standing_on_object = true;
    }
  }
  if (p.hit_count > 0) res.collides = true;
  // Resting on a box without moving down this pass still counts as standing on it.
  if (!res.touching_ground) {
    for (const Candidate& c : cands) {
      if (std::fabs(c.box.max.y - p.box.min.y) < 0.01f && overlaps_across(p.box, c.box, 1)) {
        res.touching_ground = true;
        if (c.object) res.standing_on_object = true;
      }
    }
  }
  pos = p.pos;
  vel = p.vel;
}

}  // namespace

std::optional<NodeRange> move_read_range(const MoveInput& in, Vec3f pos, Vec3f vel, Vec3f accel, float dtime) {
  if (!in.collide || !(dtime > 0)) return std::nullopt;
  const Vec3f disp = vel * dtime + accel * (0.5f * dtime * dtime);
  if (std::max({std::fabs(disp.x), std::fabs(disp.y), std::fabs(disp.z)}) > kMaxPassDistance) return std::nullopt;
  NodeRange r = gathered_cells(swept_area(in, Aabb::at(pos, in.box), disp));
  // Connected arms look at the neighbour past each collected cell.
  r.min = r.min - Vec3s{1, 1, 1};
  r.max = r.max + Vec3s{1, 1, 1};
  return r;
}

CollisionMoveResult move_box(const CollisionWorld& world, const MoveInput& in, Vec3f& pos, Vec3f& vel, Vec3f accel,
                             float dtime) {
  CollisionMoveResult res;
  move_box(world, in, pos, vel, accel, dtime, res);
  return res;
}

void move_box(const CollisionWorld& world, const MoveInput& in, Vec3f& pos, Vec3f& vel, Vec3f accel, float dtime,
              CollisionMoveResult& res) {
  res.touching_ground = res.collides = res.standing_on_object = false;
  res.collisions.clear();
  if (!(dtime > 0)) return;
  Vec3f disp = vel * dtime + accel * (0.5f * dtime * dtime);
  float longest = std::max({std::fabs(disp.x), std::fabs(disp.y), std::fabs(disp.z)});
  if (!in.collide) {
    pos += disp;
    vel += accel * dtime;
    return;
  }
  int passes = std::clamp(static_cast<int>(std::ceil(longest / kMaxPassDistance)), 1, 64);
  float dt = dtime / static_cast<float>(passes);
  for (int i = 0; i < passes; ++i) {
    Vec3f d = vel * dt + accel * (0.5f * dt * dt);
    // An axis stopped by a box keeps velocity 0; the others keep the accelerated velocity.
    vel = vel + accel * dt;
    // Standing is the last pass's; collisions add up over the passes.
    res.touching_ground = res.standing_on_object = false;
    one_pass(world, in, pos, vel, d, res);
  }
}

}  // namespace qv
