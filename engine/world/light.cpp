// Light: the two banks in param1, incremental updates after a node change and the bulk
// recompute of a box. Rules: a light source gives its level to its own node; light spreads to
// light-propagating neighbours losing one per node; day light 15 (sunlight) going down into a
// sunlight-propagating node stays 15. The night bank holds light sources only.
#include <algorithm>
#include <cmath>

#include "engine/world/direction.h"
#include "engine/world/light_work.h"
#include "engine/world/map.h"

namespace qv {

namespace {

constexpr Vec3s kDown{0, -1, 0};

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

// --- LightWork ---

void LightWork::refresh(const NodeTable& nodes) {
  if (nodes.version() == table_version_) return;
  table_version_ = nodes.version();
  for (size_t c = 0; c < flags_.size(); ++c) {
    const NodeTraits& t = nodes.traits(static_cast<ContentId>(c));
    flags_[c] = static_cast<uint8_t>((t.light_propagates ? kProp : 0) | (t.sunlight_propagates ? kSun : 0) |
                                     (light_relevant(t) ? kRelevant : 0));
    source_[c] = t.light_source;
  }
}

void LightWork::begin(const BlockIndex& index) {
  // While no block came or went, the blocks reached before and their links still hold, so
  // passes one after another (a field ripening node by node) look each block up once.
  if (index_ == &index && index.version() == index_version_ && slots_.size() < kKeptSlots) return;
  index_ = &index;
  index_version_ = index.version();
  for (uint32_t cell : keys_used_) keys_[cell] = kEmptyKey;
  keys_used_.clear();
  slots_.clear();
  last_key_ = kEmptyKey;
  last_slot_ = kNoBlock;
}

int32_t LightWork::slot_of(BlockPos b) {
  constexpr int kLow = kWorldMin >> 4, kHigh = kWorldMax >> 4;
  if (b.p.x < kLow || b.p.x > kHigh || b.p.y < kLow || b.p.y > kHigh || b.p.z < kLow || b.p.z > kHigh)
    return kNoBlock;
  const uint64_t key = pack_block_key(b);
  if (keys_.empty()) {
    keys_.assign(256, kEmptyKey);
    values_.assign(256, kNoBlock);
  }
  size_t mask = keys_.size() - 1;
  size_t cell = (key * 0x9e3779b97f4a7c15ULL) >> 40 & mask;
  for (; keys_[cell] != kEmptyKey; cell = (cell + 1) & mask)
    if (keys_[cell] == key) return values_[cell];
  int32_t slot = kNoBlock;
  if (MapBlock* block = index_->find(key)) {
    slot = static_cast<int32_t>(slots_.size());
    slots_.push_back({block, block->light_data(), b, {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown}});
  }
  keys_[cell] = key;
  values_[cell] = slot;
  keys_used_.push_back(static_cast<uint32_t>(cell));
  if (keys_used_.size() * 2 > keys_.size()) grow();
  return slot;
}

void LightWork::grow() {
  std::vector<uint64_t> old_keys(keys_.size() * 2, kEmptyKey);
  std::vector<int32_t> old_values(keys_.size() * 2, kNoBlock);
  old_keys.swap(keys_);
  old_values.swap(values_);
  const size_t mask = keys_.size() - 1;
  std::vector<uint32_t> used;
  used.reserve(keys_used_.size());
  for (uint32_t c : keys_used_) {
    size_t cell = (old_keys[c] * 0x9e3779b97f4a7c15ULL) >> 40 & mask;
    while (keys_[cell] != kEmptyKey) cell = (cell + 1) & mask;
    keys_[cell] = old_keys[c];
    values_[cell] = old_values[c];
    used.push_back(static_cast<uint32_t>(cell));
  }
  keys_used_.swap(used);
}

int32_t LightWork::look_up_neighbour(int32_t s, int d) {
  const Vec3s at = slots_[s].pos.p + kSixDirs[d];
  const int32_t n = slot_of(BlockPos{at});
  slots_[s].next[d] = n;
  if (n >= 0) slots_[n].next[d ^ 1] = s;  // the way back
  return n;
}

bool LightWork::find(Vec3s p, uint32_t& out) {
  if (!in_world(p)) return false;
  const uint64_t key = pack_block_key(p.x >> 4, p.y >> 4, p.z >> 4);
  if (key != last_key_) {
    last_key_ = key;
    last_slot_ = slot_of(BlockPos{{p.x >> 4, p.y >> 4, p.z >> 4}});
  }
  if (last_slot_ < 0) return false;
  out = static_cast<uint32_t>(last_slot_) << 12 | static_cast<uint32_t>(block_index(p));
  return true;
}

bool LightWork::sky_above_unloaded(uint32_t e) {
  if ((e & 0x0f0) != 0x0f0) return false;  // the node above is in the same, loaded block
  const int32_t s = static_cast<int32_t>(e >> 12);
  if (slots_[s].pos.p.y + 1 > (kWorldMax >> 4)) return false;  // above the world: no sky there
  int32_t above = slots_[s].next[2];
  if (above == kUnknown) above = look_up_neighbour(s, 2);
  return above < 0 && !slots_[s].block->underground;
}

template <int Shift>
void LightWork::spread() {
  // Buckets by level: a node spreads only once it holds the highest level it will get, so
  // however many sources overlap, each node is written once per level it settles at.
  for (int level = top_; level > 1; --level) {
    std::vector<uint32_t>& bucket = buckets_[level];
    for (size_t k = 0; k < bucket.size(); ++k) {
      const uint32_t e = bucket[k];
      if (((node(e).param1 >> Shift) & 15) != level) continue;  // raised since: spread from a higher bucket
      for_each_neighbour(e, [&](uint32_t m, int d) __attribute__((always_inline)) {
        Node& mn = node(m);
        const uint8_t f = flags_[mn.content];
        if (!(f & kProp)) return;
        const int next = (Shift == kDayShift && level == kLightMax && d == 3 && (f & kSun)) ? kLightMax : level - 1;
        if (next <= ((mn.param1 >> Shift) & 15)) return;
        mn.param1 = static_cast<uint8_t>((mn.param1 & ~(15 << Shift)) | next << Shift);
        mark_modified(m);
        if (next > 1) buckets_[next].push_back(m);
      });
    }
    bucket.clear();
  }
  top_ = 0;
}

template <int Shift, bool Border>
void LightWork::unspread(std::vector<Unlit>& queue, std::vector<uint32_t>* relight) {
  for (size_t k = 0; k < queue.size(); ++k) {
    const Unlit it = queue[k];
    for_each_neighbour(it.node, [&](uint32_t m, int d) __attribute__((always_inline)) {
      Node& mn = node(m);
      const uint8_t f = flags_[mn.content];
      if (!(f & kRelevant)) return;
      const int lm = (mn.param1 >> Shift) & 15;
      if (lm == 0) return;
      const bool from_us = lm < it.level || (Shift == kDayShift && it.level == kLightMax && lm == kLightMax &&
                                             d == 3 && (f & kSun));
      if (!from_us) {
        if constexpr (Border) relight->push_back(m);
        return;
      }
      int own = source_[mn.content];
      if (Shift == kDayShift && (f & kSun) && sky_above_unloaded(m)) own = kLightMax;
      mn.param1 = static_cast<uint8_t>((mn.param1 & ~(15 << Shift)) | own << Shift);
      mark_modified(m);
      if constexpr (Border)
        if (own > 0) relight->push_back(m);
      queue.push_back({m, static_cast<uint8_t>(lm)});
    });
  }
}

template <int Shift>
void LightWork::refill(const std::vector<Unlit>& dark) {
  for (const Unlit& u : dark) {
    Node& n = node(u.node);
    const uint8_t f = flags_[n.content];
    if (!(f & kRelevant)) continue;  // the changed node, now holding no light
    if (f & kProp) {
      const int best = brightest_from_neighbours<Shift>(u.node);
      if (best > ((n.param1 >> Shift) & 15))
        n.param1 = static_cast<uint8_t>((n.param1 & ~(15 << Shift)) | best << Shift);
    }
    seed<Shift>(u.node);
  }
}

bool LightWork::sun_stopped_here(uint32_t e) {
  Node& n = node(e);
  if ((n.param1 & 15) != kLightMax) return true;  // not full sunlight: nothing came of it passing
  bool local = true;
  for_each_neighbour(e, [&](uint32_t m, int d) __attribute__((always_inline)) {
    const Node& mn = node(m);
    const uint8_t f = flags_[mn.content];
    if (!local || !(f & kProp)) return;
    const int lm = mn.param1 & 15;
    if (lm == kLightMax) {
      if (d == 3 && (f & kSun)) local = false;  // the sunlit column below goes dark
      return;
    }
    if (lm != kLightMax - 1) {
      local = false;  // not what full light beside it gives: leave it to the general pass
      return;
    }
    // One below full: lit from here unless another neighbour holds full sunlight.
    auto full = [&](uint32_t k) {
      const Node& kn = node(k);
      return k != e && (flags_[kn.content] & kRelevant) && (kn.param1 & 15) == kLightMax;
    };
    bool other = (m & 0x0f0) != 0x0f0 && full(m + 16);  // most often the sky above it
    if (!other) for_each_neighbour(m, [&](uint32_t k, int) __attribute__((always_inline)) { other |= full(k); });
    local = other;
  });
  if (!local) return false;
  const int own = std::max<int>(source_[n.content], brightest_from_neighbours<kDayShift>(e));
  n.param1 = static_cast<uint8_t>((n.param1 & 0xf0) | own);
  mark_modified(e);
  return true;
}

template <int Shift>
uint8_t LightWork::brightest_from_neighbours(uint32_t e) {
  const bool passes_sun = flags_[node(e).content] & kSun;
  int best = 0;
  for_each_neighbour(e, [&](uint32_t m, int d) __attribute__((always_inline)) {
    const Node& mn = node(m);
    if (!(flags_[mn.content] & kRelevant)) return;
    const int level = (mn.param1 >> Shift) & 15;
    const bool sun = Shift == kDayShift && level == kLightMax && d == 2 && passes_sun;
    best = std::max(best, sun ? level : level - 1);
  });
  return static_cast<uint8_t>(best);
}

// --- the map's light passes ---

namespace {

template <int Shift>
void set_bank(Node& n, int level) {
  n.param1 = static_cast<uint8_t>((n.param1 & ~(15 << Shift)) | level << Shift);
}

template <int Shift>
int bank_of(uint8_t param1) {
  return (param1 >> Shift) & 15;
}

// A change that keeps light passing as it was leaves the bank as it was when the node stays at
// least as bright as its own new light and its old light did not come from its old source:
// light brighter than a source never came from it, so nothing it lit goes dark.
bool bank_unchanged(bool old_relevant, bool same_passing, int old_level, int own, uint8_t old_source,
                    uint8_t new_source) {
  return old_relevant && same_passing && old_level >= own && (new_source >= old_source || old_level > old_source);
}

}  // namespace

LightWork& Map::start_light_pass() {
  light_->refresh(nodes_);
  light_->begin(index_);
  return *light_;
}

template <int Shift>
void Map::relight_changed_node(LightWork& w, uint32_t e, Node old, const NodeTraits& old_t, const NodeTraits& new_t,
                               bool only_brighter) {
  Node& n = w.node(e);
  const int old_level = light_relevant(old_t) ? bank_of<Shift>(old.param1) : 0;
  int own = new_t.light_source;
  if (Shift == LightWork::kDayShift && new_t.sunlight_propagates && w.sky_above_unloaded(e)) own = kLightMax;
  const bool same_passing = old_t.light_propagates == new_t.light_propagates &&
                            old_t.sunlight_propagates == new_t.sunlight_propagates;
  if (bank_unchanged(light_relevant(old_t), same_passing, old_level, own, old_t.light_source, new_t.light_source)) {
    set_bank<Shift>(n, old_level);
    return;
  }
  if (only_brighter) {
    int level = std::max(old_level, own);
    // Sunlight now passing: full light above comes straight down into it.
    if (Shift == LightWork::kDayShift && new_t.light_propagates && new_t.sunlight_propagates &&
        !old_t.sunlight_propagates)
      level = std::max<int>(level, w.brightest_from_neighbours<Shift>(e));
    set_bank<Shift>(n, level);
    w.seed<Shift>(e);
    w.spread<Shift>();
    return;
  }
  if (light_relevant(new_t)) set_bank<Shift>(n, own);
  // The light that came from here goes; then the nodes that went dark, and this one, take what
  // their neighbours give (a crop ripening into a stage that stops sunlight darkens only itself).
  w.unlit.clear();
  w.unlit.push_back({e, static_cast<uint8_t>(old_level)});
  if (old_level > 0) w.unspread<Shift>(w.unlit);
  w.refill<Shift>(w.unlit);
  w.spread<Shift>();
}

void Map::relight_after_change(Vec3s p, Node old, const NodeTraits& old_t, const NodeTraits& new_t) {
  if (!block_at(p)) return;
  if (light_batch_depth_ > 0) {
    light_changes_.push_back({p, old.param1, light_relevant(old_t), old_t.light_propagates,
                              old_t.sunlight_propagates, old_t.light_source});
    return;
  }
  LightWork& w = start_light_pass();
  uint32_t e;
  if (!w.find(p, e)) return;
  // A node that lets light through as the old one did (or sunlight where it did not) and shines
  // at least as brightly only adds light: nothing that reached other nodes before goes away, so
  // only the new light spreads (lighting a flame in a lit forest touches a few nodes instead of
  // unlighting and relighting everything downstream of it).
  const bool only_brighter = light_relevant(old_t) && old_t.light_propagates == new_t.light_propagates &&
                             old_t.sunlight_propagates <= new_t.sunlight_propagates &&
                             new_t.light_source >= old_t.light_source;
  // The night bank holds no sunlight: a change of sunlight passing alone leaves it as it is.
  const bool sunlight_only = light_relevant(old_t) && old_t.light_propagates == new_t.light_propagates &&
                             old_t.light_source == new_t.light_source;
  // Sunlight stopped (a crop ripening): mostly only this node loses light, found by looking round it.
  if (sunlight_only && new_t.light_propagates && !new_t.sunlight_propagates && w.sun_stopped_here(e)) return;
  relight_changed_node<LightWork::kDayShift>(w, e, old, old_t, new_t, only_brighter);
  if (!sunlight_only) relight_changed_node<LightWork::kNightShift>(w, e, old, old_t, new_t, only_brighter);
}

template <int Shift>
void Map::relight_batch_bank(LightWork& w) {
  constexpr uint32_t kMissing = LightWork::kMissingNode;
  const std::vector<LightChange>& changes = light_changes_;
  // New and brighter light spreads first; taking away the old light afterwards then stops
  // wherever the new light reaches at least as high, so a light moved by one node unlights
  // only the half of its old reach that the new one does not cover.
  w.relight.clear();
  w.unlit.clear();
  w.changed_kept.assign(changes.size(), false);
  for (size_t k = 0; k < changes.size(); ++k) {
    const LightChange& c = changes[k];
    const uint32_t e = w.changed[k];
    if (e == kMissing) continue;
    Node& n = w.node(e);
    const uint8_t f = w.flags(n.content);
    const uint8_t source = w.source(n.content);
    const int old_level = c.old_relevant ? bank_of<Shift>(c.old_param1) : 0;
    int own = source;
    if (Shift == LightWork::kDayShift && (f & LightWork::kSun) && w.sky_above_unloaded(e)) own = kLightMax;
    const bool same_passing = c.old_propagates == bool(f & LightWork::kProp) && c.old_sunlight == bool(f & LightWork::kSun);
    if (bank_unchanged(c.old_relevant, same_passing, old_level, own, c.old_source, source)) {
      set_bank<Shift>(n, old_level);  // a write in between may have left other light in it
      w.changed_kept[k] = true;
      continue;
    }
    const bool only_brighter = c.old_relevant && same_passing && source >= c.old_source;
    if (only_brighter) {
      set_bank<Shift>(n, std::max(old_level, own));
      w.seed<Shift>(e);
      continue;
    }
    if (f & LightWork::kRelevant) {
      set_bank<Shift>(n, own);
      if (own > 0) w.seed<Shift>(e);
    }
    if (old_level > 0) w.unlit.push_back({e, static_cast<uint8_t>(old_level)});
  }
  w.spread<Shift>();
  const size_t seeds = w.unlit.size();
  w.unspread<Shift>(w.unlit, w.relight);
  if (w.unlit.size() == seeds) w.relight.clear();  // nothing went dark around: no border to refill
  // A changed node that lets light in takes what its neighbours give.
  for (size_t k = 0; k < changes.size(); ++k) {
    const LightChange& c = changes[k];
    const uint32_t e = w.changed[k];
    if (e == kMissing || w.changed_kept[k]) continue;
    const ContentId content = w.node(e).content;
    const uint8_t f = w.flags(content);
    if (!(f & LightWork::kProp)) continue;
    if (c.old_relevant && c.old_propagates && c.old_sunlight == bool(f & LightWork::kSun) &&
        w.source(content) >= c.old_source)
      continue;  // only brighter: it kept its light
    w.for_each_neighbour(e, [&](uint32_t m, int) { w.relight.push_back(m); });
  }
  for (uint32_t r : w.relight) w.seed<Shift>(r);
  w.spread<Shift>();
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
  LightWork& w = start_light_pass();
  w.changed.clear();
  for (const LightChange& c : changes) {
    uint32_t e;
    w.changed.push_back(w.find(c.pos, e) ? e : LightWork::kMissingNode);
  }
  relight_batch_bank<LightWork::kDayShift>(w);
  relight_batch_bank<LightWork::kNightShift>(w);
  changes.clear();
}

void Map::update_lighting(Vec3s min, Vec3s max) {
  if (min.x > max.x || min.y > max.y || min.z > max.z) return;
  LightWork& w = start_light_pass();
  // The box and a one-node margin whose light is taken as it is.
  const int ex = max.x - min.x + 3, ey = max.y - min.y + 3, ez = max.z - min.z + 3;
  const size_t volume = static_cast<size_t>(ex) * ey * ez;
  const int sy = ex, sz = ex * ey;
  // Per node: the content's light flags and whether it lies inside the box (not the margin).
  constexpr uint8_t kProp = LightWork::kProp, kSun = LightWork::kSun, kRelevant = LightWork::kRelevant, kInside = 8;
  static_assert(((kProp | kSun | kRelevant) & kInside) == 0);
  std::vector<uint8_t>& flags = w.box_flags;
  std::vector<uint8_t>& day = w.box_day;
  std::vector<uint8_t>& night = w.box_night;
  // A layer of padding before and after, outside the box (flags 0), so a step from any node of
  // the box and its margin lands in the arrays without a bounds test.
  const size_t pad = static_cast<size_t>(sz);
  flags.assign(volume + 2 * pad, 0);
  day.assign(volume + 2 * pad, 0);
  night.assign(volume + 2 * pad, 0);
  // Raw pointers: stores through uint8_t would otherwise make every vector reload its data.
  uint8_t* const fl = flags.data() + pad;
  uint8_t* const dl = day.data() + pad;
  uint8_t* const nl = night.data() + pad;
  // Without sunlight and with the same light in both banks round the box, the two banks start
  // alike and spread alike: one spread serves both (a box underground).
  bool banks_differ = false;
  auto& buckets = w.box_buckets;
  for (auto& b : buckets) b.clear();

  // The slots of the blocks the box and its margin lie in, looked up once.
  const Vec3s lo{static_cast<int16_t>(min.x - 1), static_cast<int16_t>(min.y - 1), static_cast<int16_t>(min.z - 1)};
  const Vec3s hi{static_cast<int16_t>(max.x + 1), static_cast<int16_t>(max.y + 1), static_cast<int16_t>(max.z + 1)};
  const BlockPos blo = block_of(lo), bhi = block_of(hi);
  const int gx = bhi.p.x - blo.p.x + 1, gy = bhi.p.y - blo.p.y + 1;
  std::vector<int32_t>& grid = w.box_blocks;
  grid.clear();
  for (int z = blo.p.z; z <= bhi.p.z; ++z)
    for (int y = blo.p.y; y <= bhi.p.y; ++y)
      for (int x = blo.p.x; x <= bhi.p.x; ++x) grid.push_back(w.block_slot(BlockPos{{x, y, z}}));
  auto slot_at = [&](Vec3s p) {
    return grid[(static_cast<size_t>(floor_div(p.z, kBlockSize) - blo.p.z) * gy + (floor_div(p.y, kBlockSize) - blo.p.y)) * gx +
                (floor_div(p.x, kBlockSize) - blo.p.x)];
  };
  auto block_in_box = [&](Vec3s p) -> const MapBlock* {
    const int32_t s = slot_at(p);
    return s < 0 ? nullptr : &w.slot_block(s);
  };

  for (int z = 0; z < ez; ++z)
    for (int y = 0; y < ey; ++y)
      for (int x = 0; x < ex;) {
        Vec3s p{min.x - 1 + x, min.y - 1 + y, min.z - 1 + z};
        int run = std::min(kBlockSize - (p.x & 15), ex - x);
        const MapBlock* b = block_in_box(p);
        size_t row = static_cast<size_t>(z) * sz + static_cast<size_t>(y) * sy;
        bool inside_yz = y > 0 && z > 0 && y < ey - 1 && z < ez - 1;
        if (!b) {
          // Sky above the top of the box when nothing is loaded there.
          for (int k = 0; k < run; ++k) {
            int xx = x + k;
            if (y != ey - 1 || xx == 0 || z == 0 || xx == ex - 1 || z == ez - 1) continue;
            Vec3s q{p.x + k, p.y, p.z};
            const MapBlock* below = block_in_box(q + kDown);
            if (below && !below->underground && in_world(q)) {
              dl[row + xx] = kLightMax;
              banks_differ = true;
              buckets[kLightMax].push_back(static_cast<uint32_t>(row + xx));
            }
          }
          x += run;
          continue;
        }
        const Node* src = b->data() + block_index(p);
        // The run's cells inside the box are [in_lo, in_hi); the others are margin.
        const int in_lo = inside_yz ? std::clamp(1 - x, 0, run) : run;
        const int in_hi = inside_yz ? std::clamp(ex - 1 - x, in_lo, run) : run;
        auto margin_cell = [&](int k) {
          const size_t i = row + x + k;
          const Node n = src[k];
          const uint8_t f = w.flags(n.content);
          fl[i] = f;
          if (!(f & kRelevant)) return;
          const uint8_t d = n.light(LightBank::Day);
          dl[i] = d;
          nl[i] = n.light(LightBank::Night);
          banks_differ |= nl[i] != d;
          if (d > 1) buckets[d].push_back(static_cast<uint32_t>(i));
        };
        for (int k = 0; k < in_lo; ++k) margin_cell(k);
        // Inside, a relevant node starts at its own source level in both banks.
        for (int k = in_lo; k < in_hi; ++k) {
          const size_t i = row + x + k;
          const ContentId c = src[k].content;
          const uint8_t f = w.flags(c);
          fl[i] = f | kInside;
          if (!(f & kRelevant)) continue;
          const uint8_t d = w.source(c);
          dl[i] = d;
          nl[i] = d;
          if (d > 1) buckets[d].push_back(static_cast<uint32_t>(i));
        }
        for (int k = in_hi; k < run; ++k) margin_cell(k);
        x += run;
      }

  const int offsets[6] = {1, -1, sy, -sy, sz, -sz};
  auto spread = [&](uint8_t* const light, bool sun) {
    for (int level = kLightMax; level > 1; --level) {
      auto& bucket = buckets[level];
      for (size_t k = 0; k < bucket.size(); ++k) {
        uint32_t i = bucket[k];
        if (light[i] != level) continue;
        for (int d = 0; d < 6; ++d) {
          const int64_t j = static_cast<int64_t>(i) + offsets[d];
          const uint8_t f = fl[j];
          if (!(f & kInside) || !(f & kProp)) continue;
          int next = (sun && level == kLightMax && d == 3 && (f & kSun)) ? kLightMax : level - 1;
          if (next <= light[j]) continue;
          light[j] = static_cast<uint8_t>(next);
          if (next > 1) buckets[next].push_back(static_cast<uint32_t>(j));
        }
      }
      bucket.clear();
    }
  };
  const bool one_spread = !banks_differ && buckets[kLightMax].empty();  // no full light: no sunlight rule
  spread(dl, true);
  if (!one_spread) {
    for (auto& b : buckets) b.clear();
    for (size_t i = 0; i < volume; ++i)
      if (nl[i] > 1) buckets[nl[i]].push_back(static_cast<uint32_t>(i));
    spread(nl, false);
  }
  const uint8_t* const night_light = one_spread ? dl : nl;

  // Write back a row at a time; the box's lit nodes on its faces then spread out of it.
  std::vector<uint32_t>& edge = w.changed;
  edge.clear();
  for (int z = 1; z < ez - 1; ++z)
    for (int y = 1; y < ey - 1; ++y) {
      const bool edge_row = y == 1 || z == 1 || y == ey - 2 || z == ez - 2;
      for (int x = 1; x < ex - 1;) {
        const Vec3s p{min.x - 1 + x, min.y - 1 + y, min.z - 1 + z};
        const int run = std::min(kBlockSize - (p.x & 15), ex - 1 - x);
        const int32_t slot = slot_at(p);
        if (slot < 0) {  // nothing loaded: no node there is relevant
          x += run;
          continue;
        }
        const uint32_t first = LightWork::pack(slot, block_index(p));
        const size_t row = static_cast<size_t>(z) * sz + static_cast<size_t>(y) * sy + x;
        Node* dst = &w.node(first);
        bool wrote = false;
        for (int k = 0; k < run; ++k) {
          if (!(fl[row + k] & kRelevant)) continue;
          dst[k].param1 = static_cast<uint8_t>(dl[row + k] | (night_light[row + k] << 4));
          wrote = true;
        }
        // The lit relevant nodes on the box's faces: the whole run on an edge row, else its ends.
        auto edge_cell = [&](int k) {
          const size_t i = row + k;
          if ((fl[i] & kRelevant) && (dl[i] > 1 || night_light[i] > 1)) edge.push_back(first + static_cast<uint32_t>(k));
        };
        if (edge_row) {
          for (int k = 0; k < run; ++k) edge_cell(k);
        } else {
          if (x == 1) edge_cell(0);
          if (x + run - 1 == ex - 2 && !(x == 1 && run == 1)) edge_cell(run - 1);
        }
        if (wrote) w.mark_modified(first);
        x += run;
      }
    }
  // Light leaving the box brightens what lies outside it.
  for (uint32_t e : edge) w.seed<LightWork::kDayShift>(e);
  w.spread<LightWork::kDayShift>();
  for (uint32_t e : edge) w.seed<LightWork::kNightShift>(e);
  w.spread<LightWork::kNightShift>();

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
