// Light: the two banks in param1, incremental updates after a node change and the bulk
// recompute of a box. Rules: a light source gives its level to its own node; light spreads to
// light-propagating neighbours losing one per node; day light 15 (sunlight) going down into a
// sunlight-propagating node stays 15. The night bank holds light sources only.
#include <algorithm>
#include <cmath>

#include "engine/world/direction.h"
#include "engine/world/map.h"

namespace qv {

namespace {

constexpr Vec3s kDown{0, -1, 0};
constexpr LightBank kBanks[2] = {LightBank::Day, LightBank::Night};

bool light_relevant(const NodeTraits& t) { return t.light_propagates || t.light_source > 0; }

// Share of the day bank seen at a time of day: 1 from 0.29 to 0.71, 0 before 0.21 and after
// 0.79, linear at dawn and dusk.
float daylight_ratio(float time_of_day) {
  float t = time_of_day - std::floor(time_of_day);
  float d = std::fabs(t - 0.5f);
  return std::clamp((0.29f - d) / 0.08f, 0.0f, 1.0f);
}

// At night, full daylight reads as 3 (a fifth).
constexpr float kNightShare = 0.2f;

int scale_day(int level, float time_of_day) {
  float share = kNightShare + (1.0f - kNightShare) * daylight_ratio(time_of_day);
  return static_cast<int>(std::lround(level * share));
}

// The light a light-passing node of traits t at p gets from its six neighbours.
uint8_t brightest_from_neighbours(const Map& map, Vec3s p, LightBank bank, const NodeTraits& t) {
  int best = 0;
  for (Vec3s d : kSixDirs) {
    const std::optional<Node> m = map.get_node_or_none(p + d);
    if (!m || !light_relevant(map.nodes().traits(m->content))) continue;
    const int level = m->light(bank);
    const bool sun = bank == LightBank::Day && level == kLightMax && d == Vec3s{0, 1, 0} && t.sunlight_propagates;
    best = std::max(best, sun ? level : level - 1);
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

std::optional<int> Map::get_node_light(Vec3s p, float time_of_day) const {
  auto n = get_node_or_none(p);
  if (!n) return std::nullopt;
  if (!light_relevant(nodes_.traits(n->content))) return 0;
  return std::max(scale_day(n->light(LightBank::Day), time_of_day), int{n->light(LightBank::Night)});
}

std::optional<int> Map::get_natural_light(Vec3s p, float time_of_day) const {
  auto n = get_node_or_none(p);
  if (!n) return std::nullopt;
  if (!light_relevant(nodes_.traits(n->content))) return 0;
  int day = n->light(LightBank::Day), night = n->light(LightBank::Night);
  return day > night ? scale_day(day, time_of_day) : 0;
}

std::optional<int> Map::get_artificial_light(Vec3s p) const {
  auto n = get_node_or_none(p);
  if (!n) return std::nullopt;
  if (!light_relevant(nodes_.traits(n->content))) return 0;
  return n->light(LightBank::Night);
}

bool Map::sky_above_unloaded(Vec3s p) const {
  Vec3s above = p + Vec3s{0, 1, 0};
  if (is_loaded(above) || !in_world(above)) return false;
  const MapBlock* b = block_at(p);
  return b && !b->underground;
}

void Map::spread_light(std::vector<Vec3s>& queue, LightBank bank) {
  // The six directions as index steps inside one block, in kSixDirs order.
  constexpr int kSteps[6] = {1, -1, kBlockSize, -kBlockSize, kBlockSize * kBlockSize, -kBlockSize * kBlockSize};
  constexpr int kDownIndex = 3;
  static_assert(kSixDirs[kDownIndex] == kDown);
  // Buckets by level: a node spreads only once it holds the highest level it will get, so
  // however many sources overlap, each node is written once per level it settles at.
  auto& buckets = light_buckets_;
  int top = 0;
  for (const Vec3s q : queue) {
    const MapBlock* qb = block_at(q);
    if (!qb) continue;
    const Node qn = qb->get(block_index(q));
    if (!light_relevant(nodes_.traits(qn.content))) continue;
    const int level = qn.light(bank);
    if (level <= 1) continue;
    buckets[level].push_back(q);
    top = std::max(top, level);
  }
  queue.clear();
  for (int level = top; level > 1; --level) {
    std::vector<Vec3s>& bucket = buckets[level];
    for (size_t i = 0; i < bucket.size(); ++i) {
      const Vec3s q = bucket[i];
      MapBlock* qb = block_at(q);
      if (!qb) continue;
      const int qi = block_index(q);
      if (qb->get(qi).light(bank) != level) continue;  // raised since: it spreads from a higher bucket
      // Away from the block's faces every neighbour is in the same block: no map lookup.
      const int lx = q.x & 15, ly = q.y & 15, lz = q.z & 15;
      const bool inner =
          lx > 0 && ly > 0 && lz > 0 && lx < kBlockSize - 1 && ly < kBlockSize - 1 && lz < kBlockSize - 1;
      for (int k = 0; k < 6; ++k) {
        const Vec3s m = q + kSixDirs[k];
        MapBlock* b = inner ? qb : block_at(m);
        if (!b) continue;
        const int mi = inner ? qi + kSteps[k] : block_index(m);
        Node mn = b->get(mi);
        const NodeTraits& mt = nodes_.traits(mn.content);
        if (!mt.light_propagates) continue;
        const int next =
            (bank == LightBank::Day && level == kLightMax && k == kDownIndex && mt.sunlight_propagates)
                ? kLightMax
                : level - 1;
        if (next <= mn.light(bank)) continue;
        mn.set_light(bank, static_cast<uint8_t>(next));
        b->set(mi, mn);
        b->modified = true;
        buckets[next].push_back(m);
      }
    }
    bucket.clear();
  }
}

void Map::unspread_light(std::vector<UnlitNode>& queue, LightBank bank, std::vector<Vec3s>& relight) {
  for (size_t i = 0; i < queue.size(); ++i) {
    const UnlitNode it = queue[i];
    for (Vec3s d : kSixDirs) {
      Vec3s m = it.pos + d;
      MapBlock* b = block_at(m);
      if (!b) continue;
      Node mn = b->get(block_index(m));
      const NodeTraits& mt = nodes_.traits(mn.content);
      if (!light_relevant(mt)) continue;
      uint8_t lm = mn.light(bank);
      if (lm == 0) continue;
      bool from_us = lm < it.level || (bank == LightBank::Day && it.level == kLightMax && lm == kLightMax &&
                                       d == kDown && mt.sunlight_propagates);
      if (!from_us) {
        relight.push_back(m);
        continue;
      }
      uint8_t own = mt.light_source;
      if (bank == LightBank::Day && mt.sunlight_propagates && sky_above_unloaded(m)) own = kLightMax;
      mn.set_light(bank, own);
      b->set(block_index(m), mn);
      b->modified = true;
      if (own > 0) relight.push_back(m);
      queue.push_back({m, lm});
    }
  }
}

void Map::relight_after_change(Vec3s p, Node old, const NodeTraits& old_t, const NodeTraits& new_t) {
  MapBlock* b = block_at(p);
  if (!b) return;
  if (light_batch_depth_ > 0) {
    light_changes_.push_back({p, old.param1, light_relevant(old_t), old_t.light_propagates,
                              old_t.sunlight_propagates, old_t.light_source});
    return;
  }
  // A node that lets light through as the old one did and shines at least as brightly only adds
  // light: nothing that reached other nodes before goes away, so only the new light spreads
  // (lighting a flame in a lit forest touches a few nodes instead of unlighting and relighting
  // everything downstream of it).
  const bool only_brighter = light_relevant(old_t) && old_t.light_propagates == new_t.light_propagates &&
                             old_t.sunlight_propagates == new_t.sunlight_propagates &&
                             new_t.light_source >= old_t.light_source;
  // The night bank holds no sunlight: a change of sunlight passing alone leaves it as it is.
  const bool sunlight_only = light_relevant(old_t) && old_t.light_propagates == new_t.light_propagates &&
                             old_t.light_source == new_t.light_source;
  for (LightBank bank : kBanks) {
    if (sunlight_only && bank == LightBank::Night) continue;
    Node n = b->get(block_index(p));
    uint8_t old_level = light_relevant(old_t) ? old.light(bank) : 0;
    uint8_t own = new_t.light_source;
    if (bank == LightBank::Day && new_t.sunlight_propagates && sky_above_unloaded(p)) own = kLightMax;
    if (only_brighter) {
      n.set_light(bank, std::max(old_level, own));
      b->set(block_index(p), n);
      brightened_.clear();
      brightened_.push_back(p);
      spread_light(brightened_, bank);
      continue;
    }
    if (light_relevant(new_t)) {
      n.set_light(bank, own);
      b->set(block_index(p), n);
    }
    std::vector<Vec3s>& relight = relight_;
    relight.clear();
    unlit_.clear();
    if (old_level > 0) {
      unlit_.push_back({p, old_level});
      unspread_light(unlit_, bank, relight);
    }
    if (unlit_.size() == 1 && new_t.light_propagates) {
      // Only this node lost light (a crop ripening into a stage that stops sunlight): every lit
      // neighbour keeps its light, so this node takes the best its neighbours give and spreads.
      n.set_light(bank, std::max(own, brightest_from_neighbours(*this, p, bank, new_t)));
      b->set(block_index(p), n);
      brightened_.clear();
      brightened_.push_back(p);
      spread_light(brightened_, bank);
      continue;
    }
    if (light_relevant(new_t)) relight.push_back(p);
    if (new_t.light_propagates)
      for (Vec3s d : kSixDirs) relight.push_back(p + d);  // light enters it from around
    spread_light(relight, bank);
  }
}

void Map::relight_batch() {
  std::vector<LightChange>& changes = light_changes_;
  if (changes.empty()) return;
  // A node changed more than once counts once, with its light and traits from before the batch.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const LightChange& a, const LightChange& b) { return a.pos < b.pos; });
  changes.erase(std::unique(changes.begin(), changes.end(),
                            [](const LightChange& a, const LightChange& b) { return a.pos == b.pos; }),
                changes.end());
  for (LightBank bank : kBanks) {
    // New and brighter light spreads first; taking away the old light afterwards then stops
    // wherever the new light reaches at least as high, so a light moved by one node unlights
    // only the half of its old reach that the new one does not cover.
    brightened_.clear();
    relight_.clear();
    unlit_.clear();
    for (const LightChange& c : changes) {
      MapBlock* b = block_at(c.pos);
      if (!b) continue;
      const int i = block_index(c.pos);
      Node n = b->get(i);
      const NodeTraits& nt = nodes_.traits(n.content);
      const uint8_t old_level = c.old_relevant ? static_cast<uint8_t>(bank == LightBank::Day ? c.old_param1 & 0x0f
                                                                                             : c.old_param1 >> 4)
                                               : 0;
      uint8_t own = nt.light_source;
      if (bank == LightBank::Day && nt.sunlight_propagates && sky_above_unloaded(c.pos)) own = kLightMax;
      const bool only_brighter = c.old_relevant && c.old_propagates == nt.light_propagates &&
                                 c.old_sunlight == nt.sunlight_propagates && nt.light_source >= c.old_source;
      if (only_brighter) {
        n.set_light(bank, std::max(old_level, own));
        b->set(i, n);
        brightened_.push_back(c.pos);
        continue;
      }
      if (light_relevant(nt)) {
        n.set_light(bank, own);
        b->set(i, n);
        if (own > 0) brightened_.push_back(c.pos);
      }
      if (old_level > 0) unlit_.push_back({c.pos, old_level});
    }
    spread_light(brightened_, bank);
    const size_t seeds = unlit_.size();
    unspread_light(unlit_, bank, relight_);
    if (unlit_.size() == seeds) relight_.clear();  // nothing went dark around: no border to refill
    // A changed node that lets light in takes what its neighbours give.
    for (const LightChange& c : changes) {
      const std::optional<Node> n = get_node_or_none(c.pos);
      if (!n || !nodes_.traits(n->content).light_propagates) continue;
      if (c.old_relevant && c.old_propagates && c.old_sunlight == nodes_.traits(n->content).sunlight_propagates &&
          nodes_.traits(n->content).light_source >= c.old_source)
        continue;  // only brighter: it kept its light
      for (Vec3s d : kSixDirs) relight_.push_back(c.pos + d);
    }
    spread_light(relight_, bank);
  }
  changes.clear();
}

void Map::update_lighting(Vec3s min, Vec3s max) {
  if (min.x > max.x || min.y > max.y || min.z > max.z) return;
  // The box and a one-node margin whose light is taken as it is.
  const int ex = max.x - min.x + 3, ey = max.y - min.y + 3, ez = max.z - min.z + 3;
  const size_t volume = static_cast<size_t>(ex) * ey * ez;
  const int sy = ex, sz = ex * ey;
  enum : uint8_t { kProp = 1, kSun = 2, kInside = 4, kRelevant = 8 };
  std::vector<uint8_t> flags(volume, 0), day(volume, 0), night(volume, 0);
  std::vector<uint32_t> buckets[16];

  // Per-content flags, looked up once instead of per node.
  std::vector<uint8_t> content_flags(nodes_.size()), content_source(nodes_.size());
  for (size_t c = 0; c < nodes_.size(); ++c) {
    const NodeTraits& t = nodes_.traits(static_cast<ContentId>(c));
    content_flags[c] = (t.light_propagates ? kProp : 0) | (t.sunlight_propagates ? kSun : 0) |
                       (light_relevant(t) ? kRelevant : 0);
    content_source[c] = t.light_source;
  }
  for (int z = 0; z < ez; ++z)
    for (int y = 0; y < ey; ++y)
      for (int x = 0; x < ex;) {
        Vec3s p{min.x - 1 + x, min.y - 1 + y, min.z - 1 + z};
        int run = std::min(kBlockSize - (p.x & 15), ex - x);
        const MapBlock* b = block_at(p);
        size_t row = static_cast<size_t>(z) * sz + static_cast<size_t>(y) * sy;
        bool inside_yz = y > 0 && z > 0 && y < ey - 1 && z < ez - 1;
        if (!b) {
          // Sky above the top of the box when nothing is loaded there.
          for (int k = 0; k < run; ++k) {
            int xx = x + k;
            if (y != ey - 1 || xx == 0 || z == 0 || xx == ex - 1 || z == ez - 1) continue;
            Vec3s q{p.x + k, p.y, p.z};
            const MapBlock* below = block_at(q + kDown);
            if (below && !below->underground && in_world(q)) {
              day[row + xx] = kLightMax;
              buckets[kLightMax].push_back(static_cast<uint32_t>(row + xx));
            }
          }
          x += run;
          continue;
        }
        const Node* src = b->data() + block_index(p);
        for (int k = 0; k < run; ++k) {
          int xx = x + k;
          size_t i = row + xx;
          Node n = src[k];
          ContentId c = n.content < content_flags.size() ? n.content : kContentUnknown;
          bool inside = inside_yz && xx > 0 && xx < ex - 1;
          uint8_t f = content_flags[c] | (inside ? kInside : 0);
          flags[i] = f;
          if (!(f & kRelevant)) continue;
          if (inside) {
            day[i] = night[i] = content_source[c];
          } else {
            day[i] = n.light(LightBank::Day);
            night[i] = n.light(LightBank::Night);
          }
          if (day[i] > 1) buckets[day[i]].push_back(static_cast<uint32_t>(i));
        }
        x += run;
      }

  const int offsets[6] = {1, -1, sy, -sy, sz, -sz};
  auto spread = [&](std::vector<uint8_t>& light, bool sun) {
    for (int level = kLightMax; level > 1; --level) {
      auto& bucket = buckets[level];
      for (size_t k = 0; k < bucket.size(); ++k) {
        uint32_t i = bucket[k];
        if (light[i] != level) continue;
        for (int d = 0; d < 6; ++d) {
          int64_t j = static_cast<int64_t>(i) + offsets[d];
          if (j < 0 || j >= static_cast<int64_t>(volume)) continue;
          uint8_t f = flags[j];
          if (!(f & kInside) || !(f & kProp)) continue;
          int next = (sun && level == kLightMax && d == 3 && (f & kSun)) ? kLightMax : level - 1;
          if (next <= light[j]) continue;
          light[j] = static_cast<uint8_t>(next);
          buckets[next].push_back(static_cast<uint32_t>(j));
        }
      }
      bucket.clear();
    }
  };
  spread(day, true);
  for (auto& b : buckets) b.clear();
  for (size_t i = 0; i < volume; ++i)
    if (night[i] > 1) buckets[night[i]].push_back(static_cast<uint32_t>(i));
  spread(night, false);

  std::vector<Vec3s> edge;
  for (int z = 1; z < ez - 1; ++z)
    for (int y = 1; y < ey - 1; ++y)
      for (int x = 1; x < ex - 1; ++x) {
        size_t i = static_cast<size_t>(z) * sz + static_cast<size_t>(y) * sy + x;
        if (!(flags[i] & kRelevant)) continue;
        Vec3s p{min.x - 1 + x, min.y - 1 + y, min.z - 1 + z};
        MapBlock* b = block_at(p);
        Node n = b->get(block_index(p));
        n.param1 = static_cast<uint8_t>(day[i] | (night[i] << 4));
        b->set(block_index(p), n);
        b->modified = true;
        bool on_edge = x == 1 || y == 1 || z == 1 || x == ex - 2 || y == ey - 2 || z == ez - 2;
        if (on_edge && (day[i] > 1 || night[i] > 1)) edge.push_back(p);
      }
  // Light leaving the box brightens what lies outside it.
  std::vector<Vec3s> queue = edge;
  spread_light(queue, LightBank::Day);
  queue = edge;
  spread_light(queue, LightBank::Night);

  BlockPos bmin = block_of(min), bmax = block_of(max);
  for (int z = bmin.p.z; z <= bmax.p.z; ++z)
    for (int y = bmin.p.y; y <= bmax.p.y; ++y)
      for (int x = bmin.p.x; x <= bmax.p.x; ++x) {
        MapBlock* b = get_block({{x, y, z}});
        Vec3s o = block_origin({{x, y, z}});
        if (b && o.x >= min.x && o.y >= min.y && o.z >= min.z && o.x + 15 <= max.x && o.y + 15 <= max.y &&
            o.z + 15 <= max.z)
          b->lighting_complete = true;
      }
}

}  // namespace qv
