// Fire sound areas shared by both games.
#include "builtin/game/fire_sounds.h"

namespace qv::builtin::fire_sounds {

AreaCorners get_area_p0p1(Vec3s pos) {
  // Integer division cuts toward zero, so a negative value first gets kAreaEdge - 1 added to its
  // magnitude to round it down: 7 gives 6, -1 gives -(6 / 6) * 6 = -6, -6 stays -6 and -7 gives
  // -12.
  auto low = [](int v) { return (v >= 0 ? v / kAreaEdge : -((-v + kAreaEdge - 1) / kAreaEdge)) * kAreaEdge; };
  const Vec3s p0{low(pos.x), low(pos.y), low(pos.z)};
  return {p0, p0 + Vec3s{kAreaEdge - 1, kAreaEdge - 1, kAreaEdge - 1}};
}

// The 216 nodes are counted afresh at each call, so call it after the map has changed, not before.
void update_area_sound(Server& server, AreaSounds& sounds, Vec3s pos, ContentId flame, const Loudness& loudness) {
  const auto [p0, p1] = get_area_p0p1(pos);
  const Map& map = server.map();
  int flames = 0;
  for (int z = p0.z; z <= p1.z; ++z)
    for (int y = p0.y; y <= p1.y; ++y)
      for (int x = p0.x; x <= p1.x; ++x) flames += map.get_node({x, y, z}).content == flame;
  const bool large = flames >= kLargeFireFlames;
  // An empty name stands for silence; a silent area keeps no entry in `sounds`.
  const char* wanted = large ? "fire_large" : flames > 0 ? "fire_small" : "";
  auto it = sounds.find(p0);
  if (it != sounds.end()) {
    if (it->second.name == wanted) return;
    // The entry holds the handle needed to end the loop, so the stop comes before the erase.
    server.objects().sound_stop(it->second.handle);
    sounds.erase(it);
  }
  if (!*wanted) return;
  const float gain = large ? loudness.large_gain : loudness.small_gain;
  const Vec3f centre{p0.x + 2.5f, p0.y + 2.5f, p0.z + 2.5f};
  const SoundHandle h = server.objects().sound_play(
      {wanted, gain}, {.pos = centre, .gain = gain, .max_hear_distance = loudness.max_hear_distance, .loop = true});
  sounds[p0] = {h, wanted};
}

NodeDef flame_node(const FlameLook& look, void (*placed)(Server&, Vec3s), void (*dug)(Server&, Vec3s)) {
  NodeDef def{.description = look.description,
              .inventory_image = look.inventory_image,
              .groups = look.groups,
              .light_source = 14,
              .drawtype = "firelike",
              .tiles = {Tile::animated(look.animated_image, 1)},
              .paramtype = "light",
              .walkable = false,
              .buildable_to = true,
              .damage_per_second = 4,
              .drop = ""};
  // Answering false lets item placement use up the placed item as usual.
  def.after_place_node = [placed](Server& s, Vec3s pos, ObjectHandle, const ItemStack&, const PointedThing&) {
    placed(s, pos);
    return false;
  };
  def.after_dig_node = [dug](Server& s, Vec3s pos, const NodeInfo&, const Value&, ObjectHandle) { dug(s, pos); };
  return def;
}

}  // namespace qv::builtin::fire_sounds
