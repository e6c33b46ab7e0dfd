// Liquid flow. Each queued position works out its own state from its neighbours:
//  - a source stays; it queues the empty neighbours it can flow into;
//  - with renewal, two horizontal sources of the kind over a walkable node or a source of the
//    kind make a new source;
//  - liquid of the kind above gives a falling flowing node of level 7 (param2 bit 8 set);
//  - a horizontal source gives level 7, a resting flowing node (not above an empty or flowing
//    cell of its kind) gives its level minus one;
//  - levels below 8 - liquid_range do not exist (range 0 flows nowhere); flowing liquid with no
//    supply dries to air.
// Air and floodable nodes can be flowed into; a floodable node's on_flood hook runs first.
#include "engine/world/direction.h"
#include "engine/world/map.h"

namespace qv {

namespace {
constexpr Vec3s kUp{0, 1, 0};
constexpr Vec3s kDown{0, -1, 0};
constexpr uint8_t kFallingBit = 0x08;
constexpr uint8_t kLevelMask = 0x07;
}  // namespace

void Map::queue_liquid(Vec3s p) {
  if (!is_loaded(p) || !liquid_queued_.insert(p)) return;
  liquid_next_.push_back({p, 0});
}

LiquidStats Map::update_liquids(size_t max_updates) {
  LiquidStats stats;
  if (liquid_queue_.empty()) std::swap(liquid_queue_, liquid_next_);
  while (stats.processed < max_updates && !liquid_queue_.empty()) {
    LiquidItem item = liquid_queue_.front();
    liquid_queue_.pop_front();
    // The viscosity of the liquid at or flowing into the position holds it back.
    uint8_t viscosity = traits_at(item.pos).liquid_viscosity;
    if (traits_at(item.pos).liquid == LiquidKind::None) {
      for (Vec3s d : kSixDirs) viscosity = std::max(viscosity, traits_at(item.pos + d).liquid_viscosity);
    }
    if (item.wait < viscosity) {
      liquid_next_.push_back({item.pos, static_cast<uint8_t>(item.wait + 1)});
      continue;
    }
    liquid_queued_.erase(item.pos);
    ++stats.processed;
    if (update_liquid_at(item.pos)) ++stats.changed;
  }
  return stats;
}

bool Map::update_liquid_at(Vec3s p) {
  auto here = get_node_or_none(p);
  if (!here) return false;
  Node n = *here;
  const NodeTraits& t = nodes_.traits(n.content);
  auto can_receive = [&](const NodeTraits& nt) { return nt.liquid == LiquidKind::None && nt.floodable; };

  if (t.liquid == LiquidKind::Source) {
    for (Vec3s d : kSixDirs) {
      if (d == kUp) continue;
      auto m = get_node_or_none(p + d);
      if (m && (can_receive(nodes_.traits(m->content)) || nodes_.traits(m->content).liquid == LiquidKind::Flowing))
        queue_liquid(p + d);
    }
    return false;
  }
  if (t.liquid == LiquidKind::None && !t.floodable) return false;

  // The kind that may flow here: this node's own, else the first liquid found above or beside.
  ContentId source = kContentIgnore;
  if (t.liquid == LiquidKind::Flowing) source = t.liquid_source;
  const Vec3s feeders[5] = {kUp, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3s d : feeders) {
    if (source != kContentIgnore) break;
    const NodeTraits& mt = traits_at(p + d);
    if (mt.liquid != LiquidKind::None) source = mt.liquid_source;
  }
  if (source == kContentIgnore) return false;
  const NodeTraits& kind = nodes_.traits(source);
  ContentId flowing = kind.liquid_flowing;
  if (flowing == kContentIgnore) return false;
  auto of_kind = [&](ContentId c) { return c == source || c == flowing; };

  int sources = 0;
  int level = -1;
  bool falling = false;
  Node above = get_node(p + kUp);
  if (of_kind(above.content)) {
    level = kLevelMask;
    falling = true;
  }
  for (Vec3s d : kFourDirs) {
    Node m = get_node(p + d);
    if (m.content == source) {
      ++sources;
      level = std::max(level, 7);
    } else if (m.content == flowing) {
      Node below_m = get_node(p + d + kDown);
      const NodeTraits& bt = nodes_.traits(below_m.content);
      bool resting = !(below_m.content == flowing || can_receive(bt) || below_m.is_ignore());
      if (resting) level = std::max(level, (m.param2 & kLevelMask) - 1);
    }
  }
  Node below = get_node(p + kDown);
  bool solid_below = nodes_.traits(below.content).walkable || below.content == source;

  Node next = n;
  if (kind.liquid_renewable && sources >= 2 && solid_below && kind.liquid_range > 0) {
    next = Node{source};
  } else if (level >= 8 - kind.liquid_range && level >= 0) {
    next = Node{flowing, 0, static_cast<uint8_t>(level | (falling ? kFallingBit : 0))};
  } else if (t.liquid == LiquidKind::Flowing) {
    next = Node{kContentAir};
  } else {
    return false;
  }
  if (next.content == n.content && (t.liquid != LiquidKind::Flowing || next.param2 == n.param2)) return false;
  if (t.liquid == LiquidKind::None && n.content != kContentAir && hooks_) {
    ++hook_depth_;
    bool keep = hooks_->on_flood(p, n, next);
    --hook_depth_;
    if (keep) return false;
  }
  MapBlock* b = block_at(p);
  if (!b) return false;  // a flood hook unloaded the block
  if (t.liquid == LiquidKind::None) {
    b->meta.erase(static_cast<uint16_t>(block_index(p)));
    b->timers.erase(static_cast<uint16_t>(block_index(p)));
  }
  write_with_updates(*b, p, n, next);
  if (hooks_) {
    ++hook_depth_;
    hooks_->on_node_changed(p, n, next);
    --hook_depth_;
  }
  for (Vec3s d : kSixDirs) {
    const NodeTraits& mt = traits_at(p + d);
    if (mt.liquid != LiquidKind::None || can_receive(mt)) queue_liquid(p + d);
  }
  return true;
}

}  // namespace qv
