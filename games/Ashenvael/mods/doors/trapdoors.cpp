// Trapdoors: a plate on the node's floor that swings up to stand at its +z face.
#include "builtin/game/item.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/doors/framework.h"

namespace ashenvael::doors {

namespace {

using qv::ItemStack;

// Each trapdoor becomes two nodes, a closed one under the given name and an open one under that
// name plus "_open". register_trapdoor starts both from trapdoor_node, which fills in what they
// share: the look, the right-click toggle, and either owner protection or a blast hook. It then
// gives each state its own box and tiles, and enters both names in DoorsState.
qv::NodeBox plate(qv::Box box) { return {.type = "fixed", .fixed = {box}}; }

bool after_place_protected(Server& s, Vec3s pos, ObjectHandle placer, const ItemStack&, const qv::PointedThing&) {
  const std::string who = qv::builtin::player_name_of(s, placer);
  if (qv::NodeMeta* meta = s.map().meta(pos)) {
    meta->set_string("doors_owner", who);
    meta->set_string("infotext", "Owned by " + who);
    s.map().mark_modified(pos);
  }
  return false;  // the placing takes one item unless creative_mode is on
}

qv::NodeDef trapdoor_node(const TrapdoorDef& def, const std::string& closed) {
  qv::NodeDef node{
      .description = def.description,
      .inventory_image = def.inventory_image,
      .wield_image = def.wield_image,
      .groups = def.groups,
      .sounds = def.sounds ? *def.sounds : default_::node_sound_wood_defaults(),
      .drawtype = "nodebox",
      .paramtype = "light",
      .paramtype2 = "facedir",
      .is_ground_content = false,
  };
  node.on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo& n, ObjectHandle clicker, ItemStack stack,
                          const qv::PointedThing&) -> std::optional<ItemStack> {
    trapdoor_toggle(s, pos, n, clicker);
    // The stack goes back unchanged, so toggling uses up nothing.
    return stack;
  };
  node.ext.set(TrapdoorInfo{.sound_open = def.sound_open, .sound_close = def.sound_close});
  if (def.protected_door) {
    attach_protection(node, "You do not own this trapdoor.", "a locked trapdoor");
    node.after_place_node = after_place_protected;
  } else {
    // Open or closed, a blasted trapdoor gives back the closed one.
    node.ext.set(default_::BlastHook{.on_blast = [closed](Server& s, Vec3s pos, std::optional<float>) {
      // The hook holds its own copy of the closed name, because it runs long after the reference
      // passed to trapdoor_node has ended.
      s.map().remove_node(pos);
      return std::vector<ItemStack>{ItemStack(closed, 1)};
    }});
  }
  return node;
}

}  // namespace

void register_trapdoor(Server& server, std::string name, TrapdoorDef def) {
  // A bare name such as "trapdoor" becomes "doors:trapdoor". This comes first because the drop,
  // the blast result and both registered names are built from it.
  if (name.find(':') == std::string::npos) name = "doors:" + name;
  const std::string& front = def.tile_front;
  const std::string& side = def.tile_side;

  qv::NodeDef open = trapdoor_node(def, name);
  // From 6/16 to 8/16 in z, so the raised plate is 2/16 thick, as is the closed one lying on the
  // floor.
  open.node_box = plate({-0.5f, -0.5f, 6.0f / 16, 0.5f, 0.5f, 0.5f});
  open.selection_box = open.node_box;
  open.tiles = {
      side, side, side + "^[transform3", side + "^[transform1", front + "^[transform46", front + "^[transform6"};
  // Digging an open trapdoor yields the closed item, so the open node does not reach a player as a
  // drop.
  open.drop = name;
  open.groups["not_in_creative_inventory"] = 1;

  qv::NodeDef closed = trapdoor_node(def, name);
  closed.node_box = plate({-0.5f, -0.5f, -0.5f, 0.5f, -6.0f / 16, 0.5f});
  closed.selection_box = closed.node_box;
  closed.tiles = {front, front + "^[transformFY", side, side, side, side};

  qv::Registry& reg = server.registry();
  reg.register_node(name + "_open", std::move(open));
  reg.register_node(name, std::move(closed));
  DoorsState& st = server.state<DoorsState>();
  st.registered_trapdoors.insert(name + "_open");
  st.registered_trapdoors.insert(name);
}

}  // namespace ashenvael::doors
