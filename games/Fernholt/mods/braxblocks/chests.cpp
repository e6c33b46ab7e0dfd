// Race chests: eight chests, each opened only by the holders of one race privilege; anybody else
// is refused, unless their lockpick opens it (one try in four). The chests have no inventory rules
// of their own: whoever has a chest's form open moves items freely. The server knows who that is
// (the players it showed the form, until they close it or leave, and anybody at a chest of an
// older world that still stores its form), so an inventory action from anybody else is refused.
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxblocks {

namespace {

namespace d = default_;
using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

constexpr const char* kLockpick = "braxblocks:lockpick";
constexpr int kFailUses = 20, kSuccessUses = 18;

struct ChestRow {
  const char* node;  // after "braxblocks:"
  const char* description;
  const char* privilege;
  const char* refusal;
  const char* word;    // the lockpick's form name and background
  const char* images;  // the image set
  bool own_bottom;
  const char* ring;      // the recipe's ring material
  bool old_name = true;  // "braxmapgen:<node>" resolves to it
};

const ChestRow kChests[] = {
    {"hobbit_chest", "Hobbit Chest", "GAMEhobbit", "Only Hobbits can open this kind of chest!", "hobbit", "hobbit",
     false, "braxplants:birchwood"},
    {"gondor_chest", "Gondorian Chest", "GAMEman", "Only Humans can open this kind of chest!", "gondor", "gondor", true,
     "braxplants:alderwood"},
    {"rohan_chest", "Rohirrim Chest", "GAMEman", "Only Humans can open this kind of chest!", "rohan", "rohan", true,
     "braxplants:lebethronwood"},
    {"elfloth_chest", "Elven (Lorien) Chest", "GAMEelf", "Only Elves can open this kind of chest!", "elf", "elf", true,
     "braxplants:mallornwood"},
    {"elfmirk_chest", "Elven (Mirkwood) Chest", "GAMEelf", "Only Elves can open this kind of chest!", "elf", "elf",
     true, "default:junglewood"},
    {"mordor_chest", "Mordor Chest", "GAMEorc", "Only Orcs can open this kind of chest!", "mordor", "mordor", false,
     "braxmapgen:mordor_stone"},
    {"angmar_chest", "Angmar Chest", "GAMEorc", "Only Orcs can open this kind of chest!", "angmar", "angmar", false,
     "braxplants:pinewood"},
    {"dwarf_chest", "Dwarf Chest", "GAMEdwarf", "Only Dwarfs can open this kind of chest!", "dwarf", "dwarf", false,
     "default:stone", false},
};

std::string background(const ChestRow& r) { return std::string("gui_") + r.word + "bg.png"; }

bool holds(Server& s, const std::string& name, const char* privilege) {
  return !name.empty() && s.check_player_privs(name, {privilege}).first;
}

// Whoever has this chest's form open: shown by the chest, or stored in an older chest's metadata.
bool form_open(Server& s, Vec3s pos, ObjectHandle player) {
  if (const qv::NodeMeta* meta = s.map().find_meta(pos); meta && !meta->get_string("formspec").empty()) return true;
  const auto& open = braxblocks(s).open_chests;
  auto it = open.find(player_name(s, player));
  return it != open.end() && it->second == pos;
}

void show_chest(Server& s, const std::string& player, const std::string& formname, Vec3s pos, const std::string& bg) {
  braxblocks(s).open_chests[player] = pos;
  s.show_formspec(player, formname, d::get_chest_formspec(pos, bg));
}

void lockpick(Server& s, ItemStack& wielded, Vec3s pos, const ChestRow& r, ObjectHandle picker) {
  const std::string player = player_name(s, picker);
  if (s.random().random(1, 4) != 3) {
    s.wear_tool(picker, wielded, 65535 / kFailUses);
    s.chat_send_player(player, "Lockpick failed");
    return;
  }
  s.wear_tool(picker, wielded, 65535 / kSuccessUses);
  show_chest(s, player, std::string("braxblocks:") + r.word + "_chest", pos, background(r));
  braxachievements::unlock(s, player, "thief");
}

void reset_chest(Server& s, Vec3s pos, const ChestRow& r) {
  if (qv::NodeMeta* meta = s.map().meta(pos)) {
    meta->set_string("infotext", r.description);
    meta->set_string("formspec", "");
    s.map().mark_modified(pos);
  }
}

void register_chest(qv::ModContext& ctx, const ChestRow& r) {
  const std::string name = std::string("braxblocks:") + r.node, k = std::string("braxblocks_") + r.images + "_chest_";
  qv::NodeDef def{.description = r.description,
                  .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}},
                  .sounds = d::node_sound_wood_defaults(),
                  .tiles = tiles({k + "top.png", k + (r.own_bottom ? "bottom.png" : "top.png"), k + "side.png",
                                  k + "side.png", k + "side.png", k + "front.png"}),
                  .paramtype2 = "facedir",
                  .is_ground_content = false};
  def.on_construct = [r](Server& s, Vec3s pos) {
    reset_chest(s, pos, r);
    if (qv::NodeMeta* meta = s.map().meta(pos)) meta->inventory().set_size("main", 32);
  };
  def.on_rightclick = [r, name](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                                const qv::PointedThing&) -> std::optional<ItemStack> {
    const std::string player = player_name(s, clicker);
    if (holds(s, player, r.privilege))
      show_chest(s, player, name, pos, background(r));
    else if (stack.name == kLockpick)
      lockpick(s, stack, pos, r, clicker);
    else
      s.chat_send_player(player, r.refusal);
    return stack;
  };
  def.can_dig = [](Server& s, Vec3s pos, ObjectHandle) {
    const qv::NodeMeta* meta = s.map().find_meta(pos);
    return !meta || meta->inventory().is_empty("main");
  };
  def.on_punch = [r](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle, const qv::PointedThing&) {
    reset_chest(s, pos, r);
  };
  def.allow_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int,
                                         int count, ObjectHandle p) { return form_open(s, pos, p) ? count : 0; };
  def.allow_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st,
                                        ObjectHandle p) { return form_open(s, pos, p) ? st.count : 0; };
  def.allow_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st,
                                         ObjectHandle p) { return form_open(s, pos, p) ? st.count : 0; };
  ctx.registry().register_node(name, std::move(def));
  const std::string m = r.ring;
  shaped(ctx, name, {{m, m, m}, {m, "default:chest", m}, {m, m, m}});
  if (r.old_name) ctx.registry().register_alias(std::string("braxmapgen:") + r.node, name);
}

// A closed chest form ends the exchange. No handler of the chest forms answers their input.
bool on_chest_form(Server& s, ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  if (!formname.starts_with("braxblocks:") || !formname.ends_with("_chest") || !fields.contains("quit")) return false;
  braxblocks(s).open_chests.erase(player_name(s, player));
  return false;
}

}  // namespace

void chests(qv::ModContext& ctx) {
  Server& s = ctx.server();
  for (const ChestRow& r : kChests) register_chest(ctx, r);
  ctx.registry().register_tool(
      kLockpick, {.description = "Lockpick", .inventory_image = "braxblocks_steel_lockpick.png", .stack_max = 1});
  const std::string steel = "default:steel_ingot";
  shaped(ctx, kLockpick, {{"", steel, steel}, {"", steel, ""}, {"", "group:stick", ""}});
  ctx.on(s.events().on_player_receive_fields, on_chest_form);
  ctx.on(s.events().on_leaveplayer,
         [](Server& srv, ObjectHandle player, bool) { braxblocks(srv).open_chests.erase(player_name(srv, player)); });
}

}  // namespace fernholt::braxblocks
