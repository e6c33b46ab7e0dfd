// The two armour stands, their form and their display entity.
#include <cmath>
#include <numbers>

#include "builtin/common/app_forms.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/plate_armor/plate_armor.h"
#include "games/Ashenvael/mods/plate_armor_stand/plate_armor_stand.h"

namespace ashenvael::plate_armor_stand {

// Registers an open and a locked armour stand and the entity that shows their contents. The pieces
// live only in the node's metadata, in four lists of one slot; the entity holds no copy and can be
// thrown away and rebuilt at any time. Puts, takes, destruction and the timer after a blast go
// through update_entity to refresh, which finds the display, adds or removes it, and sets its turn
// and texture from the node. The display also refreshes itself when it becomes active, and returns
// to its stand if it is moved to another node.
void refresh(qv::Server& s, qv::Vec3s pos, bool may_add);

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// With "armor_" in front, each name is both a node list and the item group that list accepts. The
// order also sets the form positions and the texture layers, so a new element needs a position in
// stand_form and a higher loop limit there.
constexpr const char* kElements[] = {"head", "torso", "legs", "feet"};
constexpr const char* kTransparent = "plate_armor_trans.png";

Vec3f centre(Vec3s p) { return {float(p.x), float(p.y), float(p.z)}; }

std::string stand_form() {
  std::string f = "size[8.3,7.2]" + qv::builtin::dialog({0, 0, 8.3, 7.2}, "bg_no_title2.png", "");
  f += qv::builtin::invboxoptions("inv_cell_bg80.png");
  // Two by two, in the order of kElements: head and torso above, legs and feet below.
  const std::pair<double, double> at[] = {{3, 0.25}, {4, 0.25}, {3, 1.25}, {4, 1.25}};
  for (int i = 0; i < 4; ++i) {
    // Cutting to four characters gives two decimals: 0.25 prints as 0.250000 and becomes 0.25, 3
    // becomes 3.00. A coordinate of 10 or more would keep only one decimal.
    const std::string x = std::to_string(at[i].first).substr(0, 4), y = std::to_string(at[i].second).substr(0, 4);
    f += "image[" + x + "," + y + ";1,1;plate_armor_stand_" + kElements[i] + ".png]";
    f += "list[current_name;armor_" + std::string(kElements[i]) + ";" + x + "," + y + ";1,1;]";
  }
  f += qv::builtin::invboxoptions("inv_cell_bg.png");
  // The second list starts at index 8, after the eight slots of the first row, so no slot is shown
  // twice.
  f += "list[current_player;main;0.15,3;8,1;]list[current_player;main;0.15,4.25;8,3;8]";
  return f;
}

// The owner rule of the locked stand.
bool has_locked_armor_stand_privilege(Server& s, const qv::NodeMeta* meta, ObjectHandle player) {
  const qv::PlayerObject* p = s.player(player);
  const std::string name = p ? p->name() : "";
  // Checked before the metadata, so the privilege also holds for a node that has none.
  if (p && s.check_player_privs(name, {"protection_bypass"}).first) return true;
  return meta && meta->get_string("owner") == name;
}

std::string worn_textures(Server& s, const qv::NodeMeta* meta) {
  std::string out;
  for (const char* element : kElements) {
    const std::string list = std::string("armor_") + element;
    // The list has to exist before get_stack is asked for slot 0; a stand without metadata ends up
    // with the transparent texture.
    if (!meta || !meta->inventory().get_list(list)) continue;
    const qv::ItemStack& st = meta->inventory().get_stack(list, 0);
    const qv::ItemDef* def = st.count == 1 ? s.registry().item(st.name) : nullptr;
    // An unknown item, an empty slot or a piece without the group of its list adds no layer.
    if (!def || qv::group_rating(def->groups, list) <= 0) continue;
    // "^" lays one texture over another, so it goes only between layers: a steel helmet and steel
    // boots give plate_armor_helmet_steel.png^plate_armor_boots_steel.png.
    if (!out.empty()) out += "^";
    out += plate_armor::texture_base(*def) + ".png";
  }
  return out.empty() ? kTransparent : out;
}

// The entity's own data: the node it belongs to, fixed on activation, and the seconds since its
// position was last checked.
struct Display {
  Vec3s stand;
  float timer = 0;
};

void display_step(Server& s, ObjectHandle self, float dtime) {
  auto* e = s.objects().get_entity(self);
  Display* d = e ? e->data<Display>() : nullptr;
  if (!d) return;
  d->timer += dtime;
  // The position is compared about once a second rather than on each step.
  if (d->timer <= 1) return;
  d->timer = 0;
  // Rounding allows small shifts: the display counts as in place while its position still rounds
  // to the stand's node.
  if (qv::round_to_node(e->get_pos()) == d->stand) return;
  // Copied first, because d points into the entity that the next line removes.
  const Vec3s stand = d->stand;
  s.objects().remove(self);
  update_entity(s, stand);
}

// Decides whether the stand may be dug. A node without metadata or without one of the lists counts
// as empty there, so it can still be removed.
bool empty_stand(Server& s, Vec3s pos) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return true;
  for (const char* element : kElements)
    if (const qv::InventoryList* l = meta->inventory().get_list(std::string("armor_") + element))
      for (const qv::ItemStack& st : l->stacks())
        if (!st.empty()) return false;
  return true;
}

// Both stands share this definition; the callbacks that differ capture the locked flag by value.
qv::NodeDef stand_def(bool locked) {
  qv::NodeDef def{
      .description = locked ? "Locked Armor stand" : "Armor stand",
      .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}},
      .sounds = default_::node_sound_wood_defaults(),
      .drawtype = "mesh",
      .tiles = {qv::Tile("default_wood.png"), qv::Tile("default_steel_block.png")},
      .paramtype = "light",
      .paramtype2 = "facedir",
      .walkable = false,
      .selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 1.4f, 0.5f}}},
      .mesh = "plate_armor_stand.obj",
      .on_construct =
          [locked](Server& s, Vec3s pos) {
            qv::NodeMeta* meta = s.map().meta(pos);
            if (!meta) return;
            meta->set_string("formspec", stand_form());
            meta->set_string("infotext", "Armor Stand");
            if (locked) meta->set_string("owner", "");
            // One slot for each element; the put rule below also lets in a single item at a time.
            for (const char* element : kElements) meta->inventory().set_size(std::string("armor_") + element, 1);
            s.map().mark_modified(pos);
          },
      .after_destruct = [](Server& s, Vec3s pos, const qv::NodeInfo&) { update_entity(s, pos); },
      .after_place_node =
          [locked](Server& s, Vec3s pos, ObjectHandle placer, const qv::ItemStack&, const qv::PointedThing&) {
            // The new display sets its turn and texture in its own activation, so no refresh is
            // called here.
            s.objects().add_entity(s, centre(pos), kDisplay);
            if (!locked) return false;
            const qv::PlayerObject* p = s.player(placer);
            const std::string owner = p ? p->name() : "";
            if (qv::NodeMeta* meta = s.map().meta(pos)) {
              meta->set_string("owner", owner);
              // Replaces the plain text written by on_construct, which has no placer to name.
              meta->set_string("infotext", "Armor Stand (owned by " + owner + ")");
              s.map().mark_modified(pos);
            }
            return false;
          },
      .can_dig = [](Server& s, Vec3s pos, ObjectHandle) { return empty_stand(s, pos); },
      .allow_metadata_inventory_move = [](Server&, Vec3s, const std::string&, int, const std::string&, int, int,
                                          ObjectHandle) { return 0; },
      .allow_metadata_inventory_put =
          [locked](Server& s, Vec3s pos, const std::string& list, int, const qv::ItemStack& st, ObjectHandle player) {
            if (locked && !has_locked_armor_stand_privilege(s, s.map().find_meta(pos), player)) return 0;
            // The list name doubles as the group name: boots offered to "armor_head" have no such
            // group and get 0. A stack of two helmets gets 1, so one stays with the player.
            return s.registry().get_item_group(st.name, list) > 0 ? 1 : 0;
          },
      .allow_metadata_inventory_take =
          [locked](Server& s, Vec3s pos, const std::string&, int, const qv::ItemStack& st, ObjectHandle player) {
            if (locked && !has_locked_armor_stand_privilege(s, s.map().find_meta(pos), player)) return 0;
            return st.count;
          },
      .on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const qv::ItemStack&,
                                      ObjectHandle) { update_entity(s, pos); },
      .on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const qv::ItemStack&,
                                       ObjectHandle) { update_entity(s, pos); },
  };
  // An explosion leaves the stand and its pieces; the display goes and comes back a second later.
  def.ext.set(default_::BlastHook{.on_blast = [](Server& s, Vec3s pos, std::optional<float>) {
    // get_stand_object has already dropped any second display, so removing this one clears the
    // node.
    if (ObjectHandle d = get_stand_object(s, pos)) s.objects().remove(d);
    // The timer captures only the position; the display's handle is useless by then, and
    // everything is looked up anew.
    s.after(1, [pos](Server& srv) { update_entity(srv, pos); });
    return std::vector<qv::ItemStack>{};
  }});
  return def;
}

}  // namespace

float display_yaw(uint8_t param2) {
  constexpr float pi = std::numbers::pi_v<float>;
  const float turns[] = {0, 3 * pi / 2, pi, pi / 2};
  // Only the remainder by 4 counts, so any param2 stays inside the table: 6 gives 2 and thus π.
  return turns[param2 % 4];
}

// Searches half a node around the centre and keeps the first display it meets. This is a lookup
// with a side effect, as further displays in range are removed.
ObjectHandle get_stand_object(Server& s, Vec3s pos) {
  ObjectHandle found;
  for (ObjectHandle ref : s.objects().get_objects_inside_radius(centre(pos), 0.5f)) {
    const auto* e = s.objects().get_entity(ref);
    if (!e || e->name() != kDisplay) continue;
    if (found)
      s.objects().remove(ref);
    else
      found = ref;
  }
  return found;
}

void update_entity(Server& s, Vec3s pos) { refresh(s, pos, true); }

// The refresh; an entity becoming active passes may_add false, so it never adds another.
void refresh(Server& s, Vec3s pos, bool may_add) {
  const qv::NodeInfo node = s.node_info(pos);
  ObjectHandle display = get_stand_object(s, pos);
  // The prefix matches both stands, so a display is removed only once its node has become
  // something else.
  if (display && node.name.find("plate_armor_stand:") == std::string::npos) {
    s.objects().remove(display);
    return;
  }
  if (!display && may_add) display = s.objects().add_entity(s, centre(pos), kDisplay);
  qv::ServerObject* o = s.objects().get(display);
  // Null when no display was found and may_add is false.
  if (!o) return;
  o->set_yaw(display_yaw(node.param2));
  // The texture is rebuilt from the metadata on each call, so repeated refreshes give the same
  // result.
  o->edit_properties().textures = {worn_textures(s, s.map().find_meta(pos))};
}

void init(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_node(kStand, stand_def(false));
  reg.register_node(kLockedStand, stand_def(true));
  qv::EntityDef display;
  display.initial_properties = {.physical = true,
                                .collisionbox = {-0.1f, -0.4f, -0.1f, 0.1f, 1.3f, 0.1f},
                                .visual = "mesh",
                                .mesh = "plate_armor_entity.obj",
                                .textures = {kTransparent},
                                .visual_size = {1, 1}};
  display.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    auto* e = s.objects().get_entity(self);
    if (!e) return;
    // The stand is taken from where the entity becomes active, not from saved data.
    const Vec3s stand = qv::round_to_node(e->get_pos());
    e->emplace_data<Display>(Display{.stand = stand});
    refresh(s, stand, false);
  };
  display.on_step = [](Server& s, ObjectHandle self, float dtime, const qv::CollisionMoveResult*) {
    display_step(s, self, dtime);
  };
  ctx.server().objects().register_entity(kDisplay, std::move(display));
  const std::string fence = "default:fence_wood", steel = "default:steel_ingot";
  auto& crafts = ctx.server().crafts();
  crafts.register_craft(
      {.type = qv::CraftType::Shaped, .output = kStand, .recipe = {{"", fence, ""}, {"", fence, ""}, {steel, steel, steel}}},
      ctx.mod_name());
  crafts.register_craft({.type = qv::CraftType::Shaped, .output = kLockedStand, .recipe = {{kStand, steel}}},
                        ctx.mod_name());
}

}  // namespace ashenvael::plate_armor_stand
