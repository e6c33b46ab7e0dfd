/*
 * Works out where a door can stand and gives door mods the helpers for sounds and for toggling
 * trapdoors. find_door_spot changes no node: it answers the two cells, the facing and the
 * neighbour's door group, and the caller does the placing. Trapdoor state lives in the node name,
 * so toggling means asking trapdoor_partner for the other name and passing it to
 * swap_keeping_params.
 */
#include "builtin/game/doors.h"

#include "engine/core/text.h"
#include "engine/world/direction.h"

namespace qv::builtin {

void play_door_sound(Server& server, Vec3s pos, const std::string& sound, float hear_distance) {
  if (sound.empty()) return;
  server.objects().sound_play({sound, kDoorSoundGain},
                              {.pos = Vec3f(pos), .gain = kDoorSoundGain, .max_hear_distance = hear_distance});
}

std::optional<DoorSpot> find_door_spot(Server& server, ObjectHandle placer, const PointedThing& pointed,
                                       DoorSpotRules rules) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const PlayerObject* p = server.objects().get_player(placer);
  if (!p) return std::nullopt;
  auto buildable = [&](Vec3s at) {
    // An unloaded cell counts as not buildable, so half a door cannot end up in unknown terrain.
    if (!server.map().is_loaded(at)) return false;
    const NodeDef* def = server.registry().node_def(server.node_info(at).name);
    return def && def->buildable_to;
  };
  const Vec3s lower = rules.into_pointed_buildable && buildable(pointed.under) ? pointed.under : pointed.above;
  const Vec3s upper = lower + Vec3s{0, 1, 0};
  if (!buildable(lower) || !buildable(upper)) return std::nullopt;
  const std::string who = p->name();
  // Protection of either cell refuses the door, but one violation at most is recorded, at the
  // lower cell.
  if (server.is_protected(lower, who) || server.is_protected(upper, who)) {
    if (rules.report_protection) server.record_protection_violation(lower, who);
    return std::nullopt;
  }
  const uint8_t facing = dir_to_facedir(p->get_look_dir());
  // The cell on the placer's left for each facing.
  constexpr Vec3s kLeft[4] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
  // The table follows the facing order of DoorSpot: facing 1 looks along +x, so its left neighbour
  // is the cell at z + 1.
  const std::string left = server.node_info(lower + kLeft[facing]).name;
  return DoorSpot{.lower = lower,
                  .upper = upper,
                  .facing = facing,
                  .left_door_group = server.registry().get_item_group(left, "door"),
                  .placer = who};
}

bool trapdoor_is_open(const std::string& node) { return ends_with(node, "_open"); }

std::string trapdoor_partner(const std::string& node) {
  // The 5 is the length of "_open". Applying this twice gives the first name back: "x" to "x_open"
  // to "x".
  return trapdoor_is_open(node) ? node.substr(0, node.size() - 5) : node + "_open";
}

// Only the two params of `node` are used, so the caller should pass the node as it stands at pos
// now.
bool swap_keeping_params(Server& server, Vec3s pos, const NodeInfo& node, const std::string& name) {
  const auto id = server.map().nodes().id(name);
  if (!id) return false;
  server.map().swap_node(pos, Node(*id, node.param1, node.param2));
  return true;
}

}  // namespace qv::builtin
