// The item frame: its owner's chosen item shown by a display entity in front of the board.
#include <numbers>

#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/cravelle/parts.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::cravelle {

namespace {

// Lets the player who placed a frame hang one item on it. The node's metadata is the record,
// holding the owner and the item string, and the display entity is only a picture that refresh can
// rebuild from it. Right-click, punch and removal all pass through drop_shown, which gives back
// the old item and clears the record, and a periodic handler restores displays that have gone
// missing.
constexpr const char* kFrame = "cravelle:frame";
constexpr const char* kDisplay = "cravelle:f_item";
constexpr float kDisplayRadius = 0.5f;
// The board's front face lies 0.4375 from the centre, so 6.5 / 16 = 0.40625 puts the item just
// before it. That is inside kDisplayRadius, while the display of an adjacent frame is at least 1 -
// 0.40625 = 0.59 away and stays out of the search.
constexpr float kDisplayOffset = 6.5f / 16;

// What a display entity shows.
struct FrameDisplay {
  std::string nodename;
  // Holds an item name, not an image file, because the wielditem visual draws the item named in
  // its textures.
  std::string texture;
};


// Without metadata the owner is the empty string, which matches no named player.
std::string owner_of(Server& s, Vec3s pos) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  return meta ? meta->get_string("owner") : "";
}

void remove_displays(Server& s, Vec3s pos) {
  for (ObjectHandle h : objects_near(s, pos, kDisplayRadius))
    if (qv::EntityObject* e = s.objects().get_entity(h); e && e->name() == kDisplay) s.objects().remove(h);
}

// The shown item drops at the frame, the record is cleared and the display goes.
void drop_shown(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  const std::string item = meta->get_string("item");
  if (!item.empty()) {
    if (auto stack = ItemStack::parse(item)) qv::builtin::add_item(s, node_centre(pos), *stack);
    // Clearing the record keeps the item from dropping twice, for instance when a punched frame is
    // dug afterwards and on_destruct calls this again.
    meta->set_string("item", "");
    s.map().mark_modified(pos);
  }
  remove_displays(s, pos);
}

void refresh(Server& s, Vec3s pos) {
  // Old displays go first, so repeated calls leave one entity and an empty frame leaves none.
  remove_displays(s, pos);
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  const qv::NodeInfo node = s.node_info(pos);
  // param2 indexes the four entries of kFacing, so a higher value must stop here.
  if (!meta || meta->get_string("item").empty() || node.param2 > 3) return;
  static const qv::Vec3f kFacing[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  const auto shown = ItemStack::parse(meta->get_string("item"));
  if (!shown) return;
  // The entity gets its frame and item as static data from the start.
  const ObjectHandle h = s.objects().add_entity(s, node_centre(pos) + kFacing[node.param2] * kDisplayOffset, kDisplay,
                                                node.name + ";" + shown->name);
  // Each step of param2 turns the item back by a quarter: 0 gives a full turn, 1 gives 270
  // degrees.
  if (qv::ServerObject* o = s.objects().get(h))
    o->set_yaw(2 * std::numbers::pi_v<float> - node.param2 * std::numbers::pi_v<float> / 2);
}

void show(Server& s, ObjectHandle self, FrameDisplay display) {
  qv::EntityObject* e = s.objects().get_entity(self);
  if (!e) return;
  if (!display.texture.empty()) {
    qv::ObjectProperties props = e->properties();
    props.textures = {display.texture};
    e->set_properties(props);
  }
  e->emplace_data<FrameDisplay>(std::move(display));
}

void register_display(Server& s) {
  qv::EntityDef def;
  def.initial_properties.hp_max = 1;
  def.initial_properties.visual = "wielditem";
  def.initial_properties.visual_size = {0.33f, 0.33f};
  def.initial_properties.collisionbox = {0, 0, 0, 0, 0, 0};
  def.initial_properties.physical = false;
  def.initial_properties.textures = {"air"};
  // The data is "nodename;texture", either built by refresh or returned by get_staticdata when the
  // entity was stored. Both must keep the same order and separator; a missing part stays empty.
  def.on_activate = [](Server& s, ObjectHandle self, const std::string& data, float) {
    FrameDisplay d;
    if (!data.empty()) {
      const auto parts = qv::split(data, ';');
      if (!parts.empty()) d.nodename = parts[0];
      if (parts.size() > 1) d.texture = parts[1];
    }
    show(s, self, std::move(d));
  };
  def.get_staticdata = [](Server& s, ObjectHandle self) -> std::string {
    qv::EntityObject* e = s.objects().get_entity(self);
    const FrameDisplay* d = e ? e->data<FrameDisplay>() : nullptr;
    return d && !d->nodename.empty() && !d->texture.empty() ? d->nodename + ";" + d->texture : "";
  };
  s.objects().register_entity(kDisplay, std::move(def));
}

std::optional<ItemStack> rightclick(Server& s, Vec3s pos, ObjectHandle clicker, ItemStack stack) {
  qv::PlayerObject* p = s.player(clicker);
  if (!p || p->name() != owner_of(s, pos)) return stack;
  // The old item must drop before the new one is recorded, or drop_shown would throw out the new
  // one. An empty hand therefore just empties the frame.
  drop_shown(s, pos);
  std::string item;
  if (!stack.empty()) item = stack.take_item(1).to_string();
  if (qv::NodeMeta* meta = s.map().meta(pos)) meta->set_string("item", item);
  s.map().mark_modified(pos);
  refresh(s, pos);
  return stack;
}

}  // namespace

void init_itemframe(qv::ModContext& ctx) {
  Server& s = ctx.server();
  qv::NodeDef d{.description = "Item Frame", .inventory_image = "cravelle_frame.png",
                .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}},
                .sounds = default_::node_sound_wood_defaults(),
                .tiles = {"cravelle_wood.png", "cravelle_wood.png", "cravelle_wood.png", "cravelle_wood.png",
                          "cravelle_wood.png", "cravelle_frame.png"},
                .sunlight_propagates = true,
                .node_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, 0.4375f, 0.5f, 0.5f, 0.5f}}}};
  never_rotate(s, d);
  d.after_place_node = [](Server& s, Vec3s pos, ObjectHandle placer, const ItemStack&, const qv::PointedThing&) {
    qv::NodeMeta* meta = s.map().meta(pos);
    qv::PlayerObject* p = s.player(placer);
    if (meta && p) {
      meta->set_string("owner", p->name());
      meta->set_string("infotext", "Item frame (owned by " + p->name() + ")");
    }
    return false;
  };
  d.on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                       const qv::PointedThing&) { return rightclick(s, pos, clicker, std::move(stack)); };
  d.on_punch = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle puncher, const qv::PointedThing&) {
    qv::PlayerObject* p = s.player(puncher);
    if (p && p->name() == owner_of(s, pos)) drop_shown(s, pos);
  };
  d.can_dig = [](Server& s, Vec3s pos, ObjectHandle digger) {
    qv::PlayerObject* p = s.player(digger);
    return p && p->name() == owner_of(s, pos);
  };
  // Runs while the metadata still exists, so the item is saved however the node is removed.
  d.on_destruct = drop_shown;
  register_(s, "frame", {.node = std::move(d)});
  register_display(s);
  s.register_periodic_handler({.label = "cravelle:frame display", .nodenames = {kFrame}, .interval = 15, .chance = 1,
                               .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                 // An object of any kind within the radius postpones the rebuild
                                 // to a later pass, 15 seconds on.
                                 if (objects_near(s, pos, kDisplayRadius).empty()) refresh(s, pos);
                               }});
}

}  // namespace ashenvael::cravelle
