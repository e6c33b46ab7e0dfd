// The sapling tree builders and the growth handlers that call them.
#include <algorithm>
#include <cmath>

#include "games/Fernholt/mods/braxplants/braxplants.h"

namespace fernholt::braxplants {

namespace {

// Writes one tree around its growing node. Every placement goes through put (check_add_node):
// it sets the node whatever stands there (roots below the growing node too), and leaves only an
// unloaded cell alone.
class Tree {
 public:
  Tree(Server& s, Vec3s base) : s_(s), base_(base) {}
  void put(int dx, int dy, int dz, const std::string& node, uint8_t param2 = 0) {
    const Vec3s p = base_ + Vec3s{dx, dy, dz};
    if (s_.node_info(p).name == "ignore") return;
    s_.set_node(p, {node, 0, param2});
  }
  // Branch leaves go through this, so they fill gaps but never replace trunk wood or leaves that
  // are already there, whichever was written first.
  void put_if_air(int dx, int dy, int dz, const std::string& node) {
    if (s_.node_info(base_ + Vec3s{dx, dy, dz}).name == "air") put(dx, dy, dz, node);
  }
  // A chance written 1 − d/k: met when a fresh real exceeds d/k.
  bool chance(int d, int k) { return random_real(s_) > static_cast<double>(d) / k; }
  int whole(int lo, int hi) { return random_whole(s_, lo, hi); }
  Server& server() { return s_; }
  Vec3s base() const { return base_; }

 private:
  Server& s_;
  Vec3s base_;
};

// The shape of a single-trunk tree, read by grow_layered. The trunk is one column from lowest up
// to t, and every crown is a square of side 2·half_width + 1 around it.
struct Layered {
  const char* trunk;
  int lowest;            // the trunk's lowest level
  int t_base, t_extra;   // t = t_base + U(1..t_extra)
  std::vector<int> crowns_below_top;  // crown levels as t − k; -1 stands for 0.7·t rounded down
  int half_width;
  const char* leaf;
  int leaf_k;  // leaf chance 1 − d/leaf_k
  const char* second = nullptr;
  int second_k = 0;
  bool trunk_below_top = false;  // the plum's trunk ends at t − 1
  bool cross = false;            // the white tree's lying cross at t − 1
};

// Leaf and second node are drawn independently for each column, each lifted by 0 or 1. The second
// is written after the leaf, so it replaces the leaf when both land on the same level, and it can
// also stand without one. At a corner with w = 2, d is 4, so leaf_k = 24 gives a leaf chance of 1
// − 4/24, about 0.83.
void crown_layer(Tree& tr, int n, int w, const Layered& k) {
  for (int dx = -w; dx <= w; ++dx)
    for (int dz = -w; dz <= w; ++dz) {
      const int d = std::abs(dx) + std::abs(dz);
      if (tr.chance(d, k.leaf_k)) tr.put(dx, n + tr.whole(0, 1), dz, k.leaf);
      if (k.second && tr.chance(d, k.second_k)) tr.put(dx, n + tr.whole(0, 1), dz, k.second);
    }
}

// Builds from the roots upwards. For kAlder, t is 7 or 8; at t = 7 the crowns start at levels 5
// and 7 and the trunk fills −2 to 7.
void grow_layered(Server& s, Vec3s pos, const Layered& k) {
  Tree tr(s, pos);
  const int t = k.t_base + tr.whole(1, k.t_extra);
  std::vector<int> crowns;
  // For a birch with t = 8, the entry −1 gives floor(5.6) = 5 and the entry 0 gives the top level,
  // 8.
  for (int c : k.crowns_below_top) crowns.push_back(c < 0 ? static_cast<int>(std::floor(0.7 * t)) : t - c);
  for (int n = k.lowest; n <= t; ++n) {
    // The crown comes before the trunk node of its level, so the trunk replaces any leaf on the
    // column. Only a leaf lifted above the top level, to t + 1, stays there.
    if (std::find(crowns.begin(), crowns.end(), n) != crowns.end()) crown_layer(tr, n, k.half_width, k);
    // At t − 1 the crown begun at t − 2 has already lifted its leaves to this level, so the arms
    // replace them. The centre is left to the upright trunk node below.
    if (k.cross && n == t - 1)
      for (int d : {-2, -1, 1, 2}) {
        tr.put(d, n, 0, "default:tree", 16);
        tr.put(0, n, d, "default:tree", 10);
      }
    // Skipping the trunk here leaves whatever the top crown put on the column.
    if (k.trunk_below_top && n == t) continue;
    tr.put(0, n, 0, k.trunk);
  }
}

const Layered kAlder{"braxplants:aldertree", -2, 6, 2, {2, 0}, 2, "braxplants:alderleaf", 24};
const Layered kApple{"default:tree", -2, 4, 2, {2, 0}, 2, "braxplants:appleleaf", 24, "default:apple", 12};
const Layered kBirch{"braxplants:birchtree", -3, 7, 5, {-1, 0}, 2, "braxplants:birchleaf", 24};
const Layered kCulumalda{"default:tree", -2, 4, 2, {2, 0}, 2, "braxplants:culumaldaleaf", 24, "braxplants:yellowflowers", 12};
const Layered kElm{"default:tree", -3, 20, 5, {-1, 0}, 2, "braxplants:elmleaf", 24};
// The height draw is U(1..1), so t is always 4, with crowns from levels 2 and 4.
const Layered kLebethron{"braxplants:lebethrontree", -3, 3, 1, {2, 0}, 2, "braxplants:lebethronleaf", 24};
// With second_k = 2 a plum is certain or nearly so on the column, even odds on its four neighbours
// (d = 1), and impossible from d = 2 on, since no real drawn below 1 exceeds 2/2.
const Layered kPlum{"default:tree", -2, 3, 2, {2, 0}, 2, "braxplants:plumleaf", 24, "braxplants:plum", 2, true};
const Layered kRowan{"default:tree", -2, 4, 2, {2, 0}, 2, "braxplants:rowanleaf", 12};
// The null second leaf and its 0 are spelled out only to reach the last flag by position. Half
// width 3 makes the corners d = 6, a leaf chance of 0.75.
const Layered kWhite{"default:tree", -2, 6, 2, {4, 2, 0}, 3, "braxplants:whiteleaf", 24, nullptr, 0, false, true};
const Layered kYavannamire{"default:tree", -2, 4, 2, {2, 0}, 2, "braxplants:yavannamireleaf", 24,
                           "braxplants:yavannamirefruit", 12};

// One leaf of a tiered column: its level relative to the cone height and its distance out (0:
// on the column only; s: the column and the four at distance s).
struct TierLeaf {
  int dy;
  int spread;
  int sx = 0, sz = 0;  // a single shifted leaf instead (the oak)
};

// The shape of a cone-like tree, read by grow_tiered. Each entry of leaves is applied to every
// column of a 5 × 5 square that passes its draw, so the entries repeat as sloping tiers.
struct Tiered {
  const char* leaf;
  const char* trunk;
  int lowest;
  std::vector<TierLeaf> leaves;
};

const Tiered kFir{"braxplants:firleaf", "braxplants:pinetree", -3, {{1, 0}, {-2, 0}, {-5, 0}}};
const Tiered kPine{"braxplants:pineleaf", "braxplants:pinetree", -3, {{1, 0}, {-2, 1}, {-5, 1}, {-8, 2}}};
const Tiered kBeech{"braxplants:beechleaf", "default:tree", -3, {{7, 0}, {4, 2}, {1, 3}, {-2, 3}, {-5, 4}, {-8, 4}}};
// The third and fourth entries shift their leaf by one in x and in z, which makes this form
// lopsided; its trunk also reaches two levels deeper than the other tiered ones.
const Tiered kOak{"braxplants:firleaf", "braxplants:pinetree", -5,
                  {{3, 0}, {1, 0}, {-1, 0, 1, 0}, {-2, 0, 0, 1}, {-3, 0}, {-4, 0}, {-5, 0}}};

// The height t is 11 to 13. Leaf levels hang from h, which drops by one for each ring outwards:
// with t = 11 a corner column has h = 9, so the fir's leaves there stand at 10, 7 and 4.
void grow_tiered(Server& s, Vec3s pos, const Tiered& k) {
  Tree tr(s, pos);
  const int t = 10 + tr.whole(1, 3);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz) {
      // One draw decides all tiers of a column together. A column that fails can still receive
      // leaves from the spread of its neighbours.
      if (!tr.chance(std::abs(dx) + std::abs(dz), 24)) continue;
      const int h = t - std::max(std::abs(dx), std::abs(dz));
      for (const TierLeaf& l : k.leaves) {
        const int y = h + l.dy;
        tr.put(dx + l.sx, y, dz + l.sz, k.leaf);
        if (l.spread == 0) continue;
        for (auto [ox, oz] : {std::pair{l.spread, 0}, {-l.spread, 0}, {0, l.spread}, {0, -l.spread}})
          tr.put(dx + ox, y, dz + oz, k.leaf);
      }
    }
  // Written last, so the trunk replaces the leaves that the tiers put on its column up to t; those
  // above t remain as the tip.
  for (int n = k.lowest; n <= t; ++n) tr.put(0, n, 0, k.trunk);
}

// The mallorn stages' crown: leaves thin out with d as in crown_layer, without a second node.
// Callers write the trunk after it, to take back the column.
void square_crown(Tree& tr, int n, int w, const char* leaf) {
  for (int dx = -w; dx <= w; ++dx)
    for (int dz = -w; dz <= w; ++dz)
      if (tr.chance(std::abs(dx) + std::abs(dz), 24)) tr.put(dx, n + tr.whole(0, 1), dz, leaf);
}

// The branch cluster of the two large forms.
void branch(Server& s, Vec3s c, const char* wood, const char* leaf) {
  // Offsets here count from the branch's own centre. The wood is set first and unconditionally, so
  // leaves, which only fill air, cannot take its place.
  Tree tr(s, c);
  tr.put(0, 0, 0, wood);
  // The patch reaches a cells one way in x and b the other, and each row draws its own reach in z,
  // giving ragged outlines between 3 × 3 and 5 × 5. If every draw is 1, up to 8 leaves surround
  // the wood and 3 more lie above the diagonal dx + dz = 0.
  const int a = tr.whole(1, 2), b = tr.whole(1, 2);
  for (int dx = a; dx >= -b; --dx) {
    const int a2 = tr.whole(1, 2), b2 = tr.whole(1, 2);
    for (int dz = a2; dz >= -b2; --dz) {
      tr.put_if_air(dx, 0, dz, leaf);
      if (dx + dz == 0) tr.put_if_air(dx, 1, dz, leaf);
    }
  }
}

// The branch pointer fixes the wood and leaf of the clusters, so it must match wood for the trunk
// and branches to agree.
struct Large {
  int h_base, h_extra;  // H = h_base + U(1..h_extra)
  const char* wood;
  void (*branch)(Server&, Vec3s);
};

// Builds a 2 × 2 trunk from the top down to −5. A branch at level i also writes leaves at i + 1,
// where the trunk already stands, and put_if_air keeps them from replacing it.
void grow_large(Server& s, Vec3s pos, const Large& k) {
  Tree tr(s, pos);
  const int H = k.h_base + tr.whole(1, k.h_extra);
  constexpr std::pair<int, int> kTopBranches[] = {{1, 1}, {2, -1}, {0, -2}, {-1, 0}, {1, 2}, {3, -1},
                                                  {0, -3}, {-2, 0}, {1, 0}, {1, -1}, {0, -1}, {0, 0}};
  // Side branches start above level 3, only where the sine is below 0.2, and then in two of three
  // draws. With H = 26, level 10 qualifies (sin 3.85 is negative) and level 6 does not (sin 1.38
  // is about 0.98).
  for (int i = H; i >= -5; --i) {
    if (i > 3 && std::sin(static_cast<double>(i) * i / H) < 0.2 && tr.whole(0, 2) <= 1)
      k.branch(s, pos + Vec3s{tr.whole(0, 1), i, -tr.whole(0, 1)});
    // Flares the roots by one cell beside each trunk column: always below level 0, in half the
    // cases at level 0, and never above it.
    if (i < tr.whole(0, 1))
      for (auto [dx, dz] : {std::pair{1, 1}, {2, -1}, {0, -2}, {-1, 0}}) tr.put(dx, i, dz, k.wood);
    // The top level gets no separate trunk: the last four offsets of kTopBranches are the trunk's
    // columns, and each branch sets wood at its centre.
    if (i == H) {
      for (auto [dx, dz] : kTopBranches) k.branch(s, pos + Vec3s{dx, H, dz});
      continue;
    }
    for (auto [dx, dz] : {std::pair{1, 0}, {1, -1}, {0, -1}, {0, 0}}) tr.put(dx, i, dz, k.wood);
  }
}

// ---- growth ----
constexpr int kRootDepth = 5;
// In seconds. A chance of 11 means a sapling is tried about once in 11 runs, on average every 737
// s, before ground and light are tested.
constexpr float kGrowthInterval = 67;

// Tests the cells from 1 to depth below pos, not pos itself. Depth 0 passes untested.
bool ground_below(Server& s, Vec3s pos, int depth) {
  for (int d = 1; d <= depth; ++d)
    if (!can_grow(s, pos - Vec3s{0, d, 0})) return false;
  return true;
}

// Reads the light for the present time of day, so the same sapling may pass at noon and fail at
// night.
std::optional<int> light_at(Server& s, Vec3s pos) { return s.map().get_node_light(pos, s.time_of_day()); }

// A position without a light value never grows, and no random draw is spent on it.
bool lit_enough(Server& s, std::optional<int> light) { return light && light_allows_growth(s, *light); }

// Two trunk nodes must stand directly on the grower, so one whose tree was felled, or that was set
// down alone, stays as it is.
bool trunk_above(Server& s, Vec3s pos, const char* trunk) {
  return s.node_info(pos + Vec3s{0, 1, 0}).name == trunk && s.node_info(pos + Vec3s{0, 2, 0}).name == trunk;
}

// Depth 3 matches the new trunk's lowest level, −3. The new tree overwrites the young trunk but
// does not clear the young crown's leaves beside the column.
void grow_small_mallorn(Server& s, Vec3s pos) {
  if (!trunk_above(s, pos, "braxplants:mallorntree_young") || !ground_below(s, pos, 3)) return;
  if (lit_enough(s, light_at(s, pos))) braxplants_smallmallorntree(s, pos);
}

// The grower is a full trunk block, where the light reads 0, and the small tree's own trunk
// fills the window's column below it: the giant grows from no sapling.
void grow_giant_mallorn(Server& s, Vec3s pos) {
  if (!trunk_above(s, pos, "braxplants:mallorntree") || !large_roots(s, pos)) return;
  if (lit_enough(s, light_at(s, pos))) braxplants_mallorntree(s, pos);
}

// Half the runs try the large form, which needs the whole root window. A run that draws 2, or
// finds the window blocked, tries the small form with three growable nodes below.
void grow_mirk(Server& s, Vec3s pos) {
  if (random_whole(s, 1, 2) == 1 && large_roots(s, pos)) {
    if (lit_enough(s, light_at(s, pos))) braxplants_mirktree(s, pos);
    // Returns even if the light refused the large tree, so a run never makes a second light test
    // or falls back to the small form.
    return;
  }
  if (ground_below(s, pos, 3) && lit_enough(s, light_at(s, pos))) braxplants_smallmirktree(s, pos);
}

// Each entry needs either builder or grow. For builder entries that root below the sapling, ground
// equals that depth, so every cell the roots replace has been tested; the young mallorn starts at
// level 0 and needs none.
struct Growth {
  const char* node;
  int chance;
  int ground = 0;                             // depth of growable ground below (0: none tested)
  void (*builder)(Server&, Vec3s) = nullptr;  // called after the ground test and the light rule
  void (*grow)(Server&, Vec3s) = nullptr;     // a run of its own, in place of the two
};

// The growth handlers, registered in this order.
constexpr Growth kGrowth[] = {
    {"braxplants:aldersapling", 11, 2, braxplants_aldertree},
    {"braxplants:applesapling", 11, 2, braxplants_appletree},
    {"braxplants:birchsapling", 11, 3, braxplants_birchtree},
    {"braxplants:beechsapling", 11, 3, braxplants_beechtree},
    {"braxplants:culumaldasapling", 11, 2, braxplants_culumaldatree},
    {"braxplants:elmsapling", 11, 3, braxplants_elmtree},
    {"braxplants:firsapling", 11, 3, braxplants_firtree},
    {"braxplants:lebethronsapling", 11, 3, braxplants_lebethrontree},
    {"braxplants:mallornsapling", 11, 0, braxplants_young_mallorn},
    {.node = "braxplants:mallorntree_young_grower", .chance = 25, .grow = grow_small_mallorn},
    {.node = "braxplants:mallorntree_grower", .chance = 50, .grow = grow_giant_mallorn},
    {"braxplants:pinesapling", 11, 3, braxplants_pinetree},
    {"braxplants:plumsapling", 11, 2, braxplants_plumtree},
    {"braxplants:rowansapling", 11, 2, braxplants_rowantree},
    {"braxplants:whitesapling", 11, 2, braxplants_whitetree},
    {"braxplants:yavannamiresapling", 11, 2, braxplants_yavannamiretree},
    {.node = "braxplants:mirksapling", .chance = 11, .grow = grow_mirk},
};

void register_growth(Server& server, const std::string& node, int chance, std::function<void(Server&, Vec3s)> grow) {
  server.register_periodic_handler({.label = node + " growth", .nodenames = {node}, .interval = kGrowthInterval,
                                    .chance = chance,
                                    .action = [grow](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { grow(s, pos); }});
}

}  // namespace

// Any nonzero rating in one of the four groups is enough, and air counts too, so a sapling over a
// hollow passes. An unloaded cell does not, which holds growth back at the edge of loaded land.
bool can_grow(Server& server, Vec3s pos) {
  const qv::NodeInfo n = server.node_info(pos);
  if (n.name == "ignore") return false;
  for (const char* g : {"soil", "stone", "sand", "water"})
    if (server.registry().get_item_group(n.name, g) != 0) return true;
  return n.name == "air";
}

// Scans 6 levels of 4 × 4 cells, 96 less the grower itself, and stops at the first that fails. The
// window is lopsided, −1 to 2 on both axes.
bool large_roots(Server& server, Vec3s pos) {
  for (int dy = -kRootDepth; dy <= 0; ++dy)
    for (int dx = -1; dx <= 2; ++dx)
      for (int dz = -1; dz <= 2; ++dz) {
        // The sapling or grower is neither ground nor air, so testing its own cell could block it.
        if (dx == 0 && dy == 0 && dz == 0) continue;
        if (!can_grow(server, pos + Vec3s{dx, dy, dz})) return false;
      }
  return true;
}

bool light_allows_growth(Server& server, int light) {
  if (light <= 7) return false;
  if (light >= 13) return true;
  // The odds fall with the square of the distance from 13: 1 in 3 at light 12, 1 in 9 at 11, 1 in
  // 51 at 8.
  const int c = 2 * (light - 13) * (light - 13) + 1;
  return random_whole(server, 1, c) == 1;
}

// Both ends can be drawn. A function set in the server's PlantRandom state takes the place of the
// server's generator, which lets tests fix every shape.
int random_whole(Server& server, int lo, int hi) {
  const PlantRandom& r = server.state<PlantRandom>();
  return r.whole ? r.whole(lo, hi) : server.pcg().range(lo, hi);
}

// Dividing by 2^32 keeps a 32-bit draw in the range from 0 up to but not including 1, as chance
// expects.
double random_real(Server& server) {
  const PlantRandom& r = server.state<PlantRandom>();
  return r.real ? r.real() : server.pcg().next() / 4294967296.0;
}

// The builders test neither ground nor light; the growth handlers do that first. A direct call
// builds at once.
void braxplants_aldertree(Server& s, Vec3s p) { grow_layered(s, p, kAlder); }
void braxplants_appletree(Server& s, Vec3s p) { grow_layered(s, p, kApple); }
void braxplants_birchtree(Server& s, Vec3s p) { grow_layered(s, p, kBirch); }
void braxplants_culumaldatree(Server& s, Vec3s p) { grow_layered(s, p, kCulumalda); }
void braxplants_elmtree(Server& s, Vec3s p) { grow_layered(s, p, kElm); }
void braxplants_lebethrontree(Server& s, Vec3s p) { grow_layered(s, p, kLebethron); }
void braxplants_plumtree(Server& s, Vec3s p) { grow_layered(s, p, kPlum); }
void braxplants_rowantree(Server& s, Vec3s p) { grow_layered(s, p, kRowan); }
void braxplants_whitetree(Server& s, Vec3s p) { grow_layered(s, p, kWhite); }
void braxplants_yavannamiretree(Server& s, Vec3s p) { grow_layered(s, p, kYavannamire); }
void braxplants_firtree(Server& s, Vec3s p) { grow_tiered(s, p, kFir); }
void braxplants_pinetree(Server& s, Vec3s p) { grow_tiered(s, p, kPine); }
void braxplants_beechtree(Server& s, Vec3s p) { grow_tiered(s, p, kBeech); }
void braxplants_oaktree(Server& s, Vec3s p) { grow_tiered(s, p, kOak); }

void braxplants_young_mallorn(Server& s, Vec3s p) {
  Tree tr(s, p);
  // The draw has one outcome, so t is always 7 and the second crown sits at the top.
  const int t = 6 + tr.whole(1, 1);
  for (int n = 0; n <= t; ++n) {
    if (n == 5 || n == 7) square_crown(tr, n, 1, "braxplants:mallornleaf");
    tr.put(0, n, 0, n == 0 ? "braxplants:mallorntree_young_grower" : "braxplants:mallorntree_young");
  }
}

// Level 0 becomes the next grower, whose handler looks for this trunk in the two nodes above it.
void braxplants_smallmallorntree(Server& s, Vec3s p) {
  Tree tr(s, p);
  for (int n : {11, 15}) square_crown(tr, n, 2, "braxplants:mallornleaf");
  for (int n = -3; n <= 15; ++n) tr.put(0, n, 0, n == 0 ? "braxplants:mallorntree_grower" : "braxplants:mallorntree");
}

// The canopy is 9 × 9, each cell filled in 19 of 20 draws at level 7 or 8. The diagonal wood
// follows it, so the outer four at level 7 replace leaves; the column's own level 6 is left
// untouched.
void braxplants_smallmirktree(Server& s, Vec3s p) {
  Tree tr(s, p);
  for (int n = -3; n <= 5; ++n) tr.put(0, n, 0, "default:jungletree");
  for (int dx = -4; dx <= 4; ++dx)
    for (int dz = -4; dz <= 4; ++dz)
      if (tr.whole(1, 20) != 10) tr.put(dx, 6 + tr.whole(1, 2), dz, "braxplants:mirkleaf");
  for (int dx : {-1, 1})
    for (int dz : {-1, 1}) tr.put(dx, 6, dz, "default:jungletree");
  for (int dx : {-2, 2})
    for (int dz : {-2, 2}) tr.put(dx, 7, dz, "default:jungletree");
}

void add_tree_branch_mallorn(Server& s, Vec3s p) { branch(s, p, "braxplants:mallorntree", "braxplants:mallornleaf"); }
void add_tree_branch_mirktree(Server& s, Vec3s p) { branch(s, p, "default:jungletree", "braxplants:mirkleaf"); }

void braxplants_mallorntree(Server& s, Vec3s p) { grow_large(s, p, {25, 5, "braxplants:mallorntree", add_tree_branch_mallorn}); }
// H is always 6, so side branches can start only at levels 5 and 6; at level 4 the sine of 16/6 is
// about 0.46.
void braxplants_mirktree(Server& s, Vec3s p) { grow_large(s, p, {5, 1, "default:jungletree", add_tree_branch_mirktree}); }

void init_trees(qv::ModContext& ctx) {
  Server& server = ctx.server();
  for (const Growth& g : kGrowth) {
    if (g.grow) {
      register_growth(server, g.node, g.chance, g.grow);
      continue;
    }
    // The entry is captured by value for use in later runs. Ground is tested before light, so
    // blocked saplings spend no light draw.
    register_growth(server, g.node, g.chance, [g](Server& s, Vec3s pos) {
      if (g.ground && !ground_below(s, pos, g.ground)) return;
      if (lit_enough(s, light_at(s, pos))) g.builder(s, pos);
    });
  }
}

}  // namespace fernholt::braxplants
