// The cauldron: a water bucket fills it, three draws with bottles or drinking glasses empty it.
#include <array>

#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxpotion/potions.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxpotion {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

// Builds the four cauldron nodes and the water vessels, and handles filling and drawing. The water
// level is stored nowhere but in the node's name: the index of a row in kLevels is the number of
// draws left, and each change swaps the node for that of another row. A water bucket takes the
// empty cauldron straight to the top row. Bottles, by punching, and drinking glasses, by use, both
// go through one helper that moves it down a row and refuses protected places.
struct LevelRow {
  const char* name;
  const char* description;
  // Lower and upper height of the flat box shown inside the cauldron, measured from the node's
  // centre.
  float plate_bottom, plate_top;
  const char* top;
  // Keeps the two partly filled levels out of the creative inventory.
  bool hidden;
};
// By draws left, 0 to 3.
const std::array<LevelRow, 4> kLevels{{
    {"braxpotion:cauldron_empty", "Cauldron", -0.25f, -0.125f, "braxpotion_cauldron_side.png", false},
    {"braxpotion:cauldron_one_third_full", "One Third Filled Cauldron", -0.125f, -0.0625f,
     "braxpotion_cauldron_top.png", true},
    {"braxpotion:cauldron_two_third_full", "Two Third Filled Cauldron", 0.0625f, 0.125f, "braxpotion_cauldron_top.png",
     true},
    {"braxpotion:cauldron_full", "Filled Cauldron", 0.25f, 0.3125f, "braxpotion_cauldron_top.png", false},
}};

// Draws left in a cauldron node; nothing for other nodes.
std::optional<int> draws_left(const std::string& node) {
  // The position in kLevels is the answer, so the rows must stay in order of draws left.
  for (int i = 0; i < 4; ++i)
    if (node == kLevels[i].name) return i;
  return std::nullopt;
}

// Four corner posts, a floor and four walls are the same at every level; only the last box, the
// plate, moves. When full it ends at 0.3125, below the wall tops at 0.4375.
qv::NodeBox cauldron_box(const LevelRow& l) {
  const float a = -0.5f, b = -0.375f, c = 0.375f, d = 0.5f, top = 0.4375f;
  return {.type = "fixed",
          .fixed = {{a, a, a, b, d, b},
                    {c, a, a, d, d, b},
                    {a, a, c, b, d, d},
                    {c, a, c, d, d, d},
                    {b, b, b, c, -0.3125f, c},
                    {b, b, a, c, top, b},
                    {b, b, c, c, top, d},
                    {a, b, b, b, top, c},
                    {c, b, b, d, top, c},
                    {b, l.plate_bottom, b, c, l.plate_top, c}}};
}

// Another level of cauldron, keeping facing and light.
void swap_to(Server& s, Vec3s pos, const char* name) {
  qv::Node n = s.map().get_node(pos);
  // The id is used without a check, so `name` must be a registered node. The callers pass names
  // from kLevels, which register_cauldron registers in full.
  n.content = *s.map().nodes().id(name);
  s.map().swap_node(pos, n);
}

std::string player_name(Server& s, ObjectHandle p) { return qv::builtin::player_name_of(s, p); }

// One draw lowers the cauldron a level; a protected cauldron is refused and reported.
bool lower(Server& server, Vec3s pos, ObjectHandle player) {
  const auto left = draws_left(server.node_info(pos).name);
  // An empty cauldron is turned away before the protection test, so punching or using it records
  // no violation. Past this line the row below exists: 3 draws left go to row 2, and 1 goes to row
  // 0.
  if (!left || *left == 0) return false;
  const std::string who = player_name(server, player);
  if (server.is_protected(pos, who)) {
    server.record_protection_violation(pos, who);
    return false;
  }
  swap_to(server, pos, kLevels[*left - 1].name);
  return true;
}

bool main_has_room(Server& server, ObjectHandle player, const ItemStack& st) {
  qv::PlayerObject* p = server.player(player);
  return p && p->inventory().room_for_item(server.registry(), "main", st);
}

// Only levels with water have this handler. A puncher that is not a player, or one holding
// anything but an empty bottle, leaves the cauldron as it is.
void punch_with_bottle(Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle puncher, const PointedThing&) {
  qv::PlayerObject* p = s.player(puncher);
  if (!p || p->get_wielded_item().name != "vessels:glass_bottle") return;
  const ItemStack water("braxpotion:glass_bottle_water", 1);
  // The level drops first; without room in "main" the bottle stays and the water is gone.
  if (!lower(s, pos, puncher) || !main_has_room(s, puncher, water)) return;
  // The room was tested with the bottle still in hand, so a slot freed by taking the last bottle
  // did not count.
  ItemStack wielded = p->get_wielded_item();
  wielded.take_item(1);
  p->set_wielded_item(wielded);
  p->inventory().add_item(s.registry(), "main", water);
}

std::optional<ItemStack> draw_with_glass(Server& s, ItemStack stack, ObjectHandle user, const PointedThing& pt) {
  if (pt.type != PointedThing::Type::Node) return std::nullopt;
  // The node under the free space in front of the pointed face. For a cauldron at height 5, its
  // top face gives `above` at height 6 and so the cauldron itself; a side face gives the node
  // beside it at height 4, and nothing is drawn.
  const Vec3s below = pt.above - Vec3s{0, 1, 0};
  const ItemStack water("braxpotion:drinking_glass_water", 1);
  if (!draws_left(s.node_info(below).name) || !lower(s, below, user)) return std::nullopt;
  // `stack` is a copy, so the used glass counts only through the returned stack.
  stack.take_item(1);
  // What does not fit into "main" is lost.
  if (qv::PlayerObject* p = s.player(user)) p->inventory().add_item(s.registry(), "main", water);
  return stack;
}

// Attached to the empty level alone, so a partly filled cauldron cannot be topped up. Every
// refusal hands the held stack back unchanged.
std::optional<ItemStack> fill(Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                              const PointedThing&) {
  if (stack.name != "bucket:bucket_water") return stack;
  const std::string who = player_name(s, clicker);
  if (s.is_protected(pos, who)) {
    s.record_protection_violation(pos, who);
    return stack;
  }
  swap_to(s, pos, kLevels[3].name);
  // Replaces the whole held stack by one empty bucket, which suits water buckets held one at a
  // time.
  return ItemStack("bucket:bucket_empty", 1);
}

qv::NodeDef cauldron_node(int level) {
  const LevelRow& l = kLevels[level];
  qv::Groups groups{{"cracky", 1}};
  if (level == 0) groups["level"] = 2;
  if (l.hidden) groups["not_in_creative_inventory"] = 1;
  const std::string side = "braxpotion_cauldron_side.png";
  qv::NodeDef def{.description = l.description,
                  .groups = groups,
                  .drawtype = "nodebox",
                  .tiles = {l.top, side, side, side, side, side},
                  .paramtype = "light",
                  .paramtype2 = "facedir",
                  .node_box = cauldron_box(l)};
  // The empty level reacts to a right click and the others to a punch, so each node offers only
  // the action that makes sense for its level.
  if (level == 0)
    def.on_rightclick = fill;
  else
    def.on_punch = punch_with_bottle;
  return def;
}

// Shared look and groups of bottles and glasses. The "vessel" group also makes them usable in the
// glass fragments recipe below.
qv::NodeDef vessel(const char* desc, const std::string& tile, const std::string& inv) {
  return {.description = desc,
          .inventory_image = inv,
          .wield_image = inv,
          .groups = {{"vessel", 1}, {"dig_immediate", 3}, {"attached_node", 1}},
          .sounds = default_::node_sound_glass_defaults(),
          .drawtype = "plantlike",
          .tiles = {tile},
          .paramtype = "light",
          .walkable = false,
          .sunlight_propagates = true,
          .selection_box = {.type = "fixed", .fixed = {{-0.25f, -0.5f, -0.25f, 0.25f, 0.4f, 0.25f}}}};
}

}  // namespace

void register_cauldron(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // The loop index is both the row and the number of draws left, which ties the registered nodes
  // to draws_left.
  for (int level = 0; level < 4; ++level) reg.register_node(kLevels[level].name, cauldron_node(level));
  reg.register_node("braxpotion:glass_bottle_water",
                    vessel("Glass Bottle (Water)", "vessels_glass_bottle.png^braxpotion_water.png",
                           "vessels_glass_bottle_inv.png^braxpotion_water.png"));
  reg.register_node("braxpotion:drinking_glass_water",
                    vessel("Drinking Glass (Water)", "braxpotion_glass_water.png", "braxpotion_glass_water.png"));
  qv::NodeDef glass = vessel("Drinking Glass (empty)", "vessels_drinking_glass.png", "vessels_drinking_glass_inv.png");
  glass.wield_image = "vessels_drinking_glass.png";
  // Drawing hangs on the glass and not on the cauldron, which is why draw_with_glass has to find
  // the cauldron from the pointed position.
  glass.on_use = draw_with_glass;
  // This definition replaces the vessels mod's own.
  if (reg.is_known("vessels:drinking_glass")) reg.unregister_item(":vessels:drinking_glass");
  reg.register_node(":vessels:drinking_glass", std::move(glass));
  const std::string S = "default:steel_ingot";
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = kLevels[0].name, .recipe = {{S, "", S}, {S, "", S}, {S, S, S}}},
      ctx.mod_name());
  // Any two items of the group will do, filled ones included, and their contents are not given
  // back.
  ctx.server().crafts().register_craft({.type = qv::CraftType::Shapeless,
                                        .output = "vessels:glass_fragments",
                                        .items = {"group:vessel", "group:vessel"}},
                                       ctx.mod_name());
}

}  // namespace fernholt::braxpotion
