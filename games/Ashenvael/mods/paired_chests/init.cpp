// Big chests: the four halves, built from the registered chests, the join when a chest is
// placed against a chest while sneaking, the halves' construction and removal rules and their
// periodic checks.
#include "games/Ashenvael/mods/paired_chests/paired_chests.h"

#include <cstdlib>

#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/world/node_meta.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::paired_chests {

using qv::ItemStack;
using qv::NodeDef;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

namespace {

// One kind of big chest: the chest item it joins and its halves' names and texts.
struct Kind {
  const char* chest;
  const char* left;
  const char* right;
  const char* phrase;  // "a big chest", in the log lines after "in", "to", "from"
  bool locked;
};
// The node callbacks and periodic handlers capture these objects by reference and outlive init, so
// both must keep static lifetime.
constexpr Kind kPlain{"default:chest", "paired_chests:chest_left", "paired_chests:chest_right", "big chest", false};
constexpr Kind kLocked{"default:chest_locked", "paired_chests:chest_locked_left", "paired_chests:chest_locked_right",
                       "big locked chest", true};
// One form name serves every locked pair; which chest is meant is written into the form itself by
// locked_big_chest_form.
constexpr const char* kLockedFormName = "paired_chests:chest_locked_left";

struct PairedState {
  // Read from the settings once in init; when set, a join takes no chest from the placer's stack.
  bool creative = false;
};

// A full body up to y 0.25, then three lid layers, each 1/16 further in at front and back than the
// one below. All run the full width in x, so the two halves meet without a gap.
const std::vector<qv::Box> kShape = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.25f, 0.5f},
                                     {-0.5f, 0.375f, -0.375f, 0.5f, 0.4375f, 0.375f},
                                     {-0.5f, 0.25f, -0.4375f, 0.5f, 0.375f, 0.4375f},
                                     {-0.5f, 0.4375f, -0.3125f, 0.5f, 0.5f, 0.3125f}};
constexpr const char* kSide =
    "paired_chests_side.png^default_chest_side.png^([combine:16x16:5,0=default_chest_side.png^paired_chests_frame.png"
    "^[makealpha:255,126,126)^paired_chests_side.png";

std::string who(Server& s, ObjectHandle p) { return qv::builtin::player_name_of(s, p); }

// The facing must match as well as the name, or a half of some neighbouring pair turned another
// way would pass for the partner.
bool is_half(Server& s, Vec3s pos, const char* name, int facing) {
  const qv::NodeInfo n = s.node_info(pos);
  return n.name == name && n.param2 == facing;
}

// ---- the halves' rules ----

void construct_left(Server& s, Vec3s pos, const Kind& k) {
  // Runs on construction and again from the periodic handler, so it must do no harm to a pair that
  // is already whole.
  qv::NodeInfo n = s.node_info(pos);
  if (n.param2 > 3) {
    // The local copy is reset along with the node, because the right half's place and facing are
    // worked out from it below.
    n.param2 = 0;
    s.map().swap_node(pos, qv::Node{*s.map().nodes().id(n.name), n.param1, 0});
  }
  const Vec3s right = pos + right_offset(n.param2);
  // Only air is filled. Anything else there stays, and the left half stands alone until a later
  // periodic check finds the place empty.
  if (s.node_info(right).name == "air") s.set_node(right, {k.right, 0, n.param2});
}

void construct_right(Server& s, Vec3s pos, const Kind& k) {
  qv::NodeInfo n = s.node_info(pos);
  if (n.param2 > 3) {
    // Unlike the left half, which falls back to 0, this keeps the lower part of the value: 6
    // becomes 2. The second pass then sees a facing below 4, so the call nests only once.
    s.map().swap_node(pos, qv::Node{*s.map().nodes().id(n.name), n.param1, static_cast<uint8_t>(n.param2 % 4)});
    construct_right(s, pos, k);
    return;
  }
  // A right half lives only while a left half of the same kind and facing stands one step back;
  // without one it removes itself.
  if (!is_half(s, pos - right_offset(n.param2), k.left, n.param2)) s.map().remove_node(pos);
}

// Takes the right half away with the left. The left is already gone by then, so right_removed
// finds no partner and does not put the right half back.
void left_removed(Server& s, Vec3s pos, const qv::NodeInfo& old, const Kind& k) {
  if (old.param2 > 3) return;
  const Vec3s right = pos + right_offset(old.param2);
  if (is_half(s, right, k.right, old.param2)) s.map().remove_node(right);
}

void right_removed(Server& s, Vec3s pos, const qv::NodeInfo& old, const Kind& k) {
  if (old.param2 > 3) return;
  // While its left half stands, a right half that turned to air is put back, so it cannot be
  // removed alone. Another node set in its place is kept.
  if (is_half(s, pos - right_offset(old.param2), k.left, old.param2) && s.node_info(pos).name == "air")
    s.set_node(pos, {k.right, 0, old.param2});
}

// ---- the locked half: a click opens it for its owner or the server's administrator, a key
// for the key cut for it; the inventory keeps the locked chest's access rule ----

void show_locked(Server& s, Vec3s pos, const qv::PlayerObject& p) {
  s.show_formspec(p.name(), kLockedFormName, locked_big_chest_form(pos));
}

void click_locked(Server& s, Vec3s pos, ObjectHandle clicker) {
  const qv::PlayerObject* p = s.player(clicker);
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!p || !meta) return;
  // The administrator is the player named by the setting `name`; when it is unset or empty, only
  // the owner gets in by clicking.
  const auto admin = s.settings().get("name");
  if (p->name() == meta->get_string("owner") || (admin && !admin->empty() && p->name() == *admin))
    show_locked(s, pos, *p);
}

void key_locked(Server& s, Vec3s pos, ObjectHandle player) {
  const qv::PlayerObject* p = s.player(player);
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!p || !meta) return;
  // An unkeyed chest has no secret that any key could carry.
  const std::string secret = default_::key_secret(p->get_wielded_item());
  if (!secret.empty() && secret == meta->get_string("key_lock_secret")) show_locked(s, pos, *p);
}

void log_action(Server& s, ObjectHandle p, const std::string& where, const Kind& k, Vec3s pos) {
  // Gives lines such as "alice moves stuff to a big locked chest at", followed by the position.
  s.log().action(who(s, p) + " moves stuff " + where + " a " + k.phrase + " at " + qv::to_string(pos));
}

NodeDef left_half(const NodeDef& chest, const Kind& k) {
  // Starts from a copy of the single chest, so whatever is not replaced below carries over, the
  // locked chest's access rule included.
  NodeDef d = chest;
  d.description = "";
  d.legacy_facedir_simple = false;
  // These hooks, like on_destruct below, belong to the single chest and are cleared so that the
  // copy does not run them.
  d.after_place_node = nullptr;
  d.on_receive_fields = nullptr;
  d.drawtype = "nodebox";
  d.paramtype = "light";
  d.node_box = {.type = "fixed", .fixed = kShape};
  // The box is two nodes wide, from -0.5 to 1.5 in x, and so covers the right half too. That half
  // is not pointable, so pointing at either side of the pair reaches the left one.
  d.selection_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 1.5f, 0.5f, 0.5f}}};
  // The left half drops both chests that went into the pair; the right half drops nothing, so
  // digging neither loses nor gains one.
  d.drop = std::string(k.chest) + " 2";
  d.tiles = {"default_chest_top_connected_right.png",
             k.locked ? "default_chest_top_connected.png" : "default_chest_top_connected_right.png",
             "default_obsidian_glass.png",
             "default_chest_side.png",
             std::string(kSide) + "^[transformFX",
             k.locked ? "default_chest_front_connected.png^paired_chests_lock.png" : "default_chest_front_connected.png"};
  d.on_construct = [&k](Server& s, Vec3s pos) { construct_left(s, pos, k); };
  d.on_destruct = nullptr;
  d.after_destruct = [&k](Server& s, Vec3s pos, const qv::NodeInfo& old) { left_removed(s, pos, old, k); };
  d.on_metadata_inventory_move = [&k](Server& s, Vec3s pos, const std::string&, int, const std::string&, int, int,
                                      ObjectHandle p) { log_action(s, p, "in", k, pos); };
  d.on_metadata_inventory_put = [&k](Server& s, Vec3s pos, const std::string&, int, const ItemStack&, ObjectHandle p) {
    log_action(s, p, "to", k, pos);
  };
  d.on_metadata_inventory_take = [&k](Server& s, Vec3s pos, const std::string&, int, const ItemStack&, ObjectHandle p) {
    log_action(s, p, "from", k, pos);
  };
  if (k.locked) {
    d.on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                         const PointedThing&) -> std::optional<ItemStack> {
      click_locked(s, pos, clicker);
      return stack;
    };
    // The chest's own key hooks are copied and only on_key_use is replaced, so the others go on
    // working for the big chest.
    default_::KeyHooks keys = chest.ext.get<default_::KeyHooks>() ? *chest.ext.get<default_::KeyHooks>()
                                                                   : default_::KeyHooks{};
    keys.on_key_use = key_locked;
    d.ext.set(std::move(keys));
  }
  return d;
}

NodeDef right_half(const Kind& k) {
  // Built from scratch rather than copied from the chest: this half has no inventory hooks, as
  // contents, owner and texts are kept in the left half's metadata.
  NodeDef d{.tiles = {"default_chest_top_connected.png", "default_chest_top_connected_right.png",
                      "default_chest_side.png", "default_obsidian_glass.png", kSide,
                      k.locked ? "default_chest_front_connected.png^paired_chests_lock.png^[transformFX"
                               : "default_chest_front_connected_right.png"},
            .paramtype = "light",
            .paramtype2 = "facedir",
            .pointable = false,
            .diggable = false,
            .is_ground_content = false,
            .node_box = {.type = "fixed", .fixed = kShape},
            .drop = ""};
  d.drawtype = "nodebox";
  d.on_construct = [&k](Server& s, Vec3s pos) { construct_right(s, pos, k); };
  d.after_destruct = [&k](Server& s, Vec3s pos, const qv::NodeInfo& old) { right_removed(s, pos, old, k); };
  return d;
}

// ---- joining ----

// A join writes over whatever stands there, but never into an unloaded place.
bool loaded(Server& s, Vec3s pos) {
  const auto n = s.map().get_node_or_none(pos);
  return n && !n->is_ignore();
}

// The horizontal distances must add up to exactly 1, so a diagonal neighbour (1 + 1 = 2) does not
// count, nor does a place above or below.
bool beside(Vec3s a, Vec3s b) { return a.y == b.y && std::abs(a.x - b.x) + std::abs(a.z - b.z) == 1; }

// Finds the facing whose right_offset leads from left to right. For neighbours that pass beside()
// one of the four fits, so the final 0 is not reached from a join.
int facing_towards(Vec3s left, Vec3s right) {
  for (int f = 0; f < 4; ++f)
    if (left + right_offset(f) == right) return f;
  return 0;
}

void join(Server& s, Vec3s u, Vec3s a, const Kind& k) {
  // Contents and owner are copied out first, because u is overwritten below and its metadata
  // cannot be relied on after that.
  const qv::NodeMeta* old = s.map().find_meta(u);
  const std::vector<ItemStack> contents = old ? old->inventory().get_stacks("main") : std::vector<ItemStack>{};
  const std::string owner = old ? old->get_string("owner") : "";
  int facing = facing_towards(u, a);
  Vec3s left = u, right = a;
  // Keeps the old chest's facing where the pair allows it. With a at +x of u, facing is 0; a chest
  // at u facing 2 becomes the right half instead, since right_offset(2) leads from a back to u. A
  // chest turned any other way takes facing 0.
  if (s.node_info(u).param2 == (facing + 2) % 4) {
    std::swap(left, right);
    facing = (facing + 2) % 4;
  }
  const auto f = static_cast<uint8_t>(facing);
  // The left half must go in first: construct_right removes a right half that finds no matching
  // left.
  s.set_node(left, {k.left, 0, f});
  s.set_node(right, {k.right, 0, f});
  qv::NodeMeta* meta = s.map().meta(left);
  if (!meta) return;
  if (k.locked) {
    // The owner is the old chest's, not the placer's: a player with protection_bypass who enlarges
    // someone's chest does not take it over. No formspec is stored here, so a locked pair is
    // opened through click_locked and key_locked.
    meta->set_string("owner", owner);
    meta->set_string("infotext", "Big Locked Chest (owned by " + owner + ")");
  } else {
    meta->set_string("formspec", big_chest_form());
    meta->set_string("infotext", "Big Chest");
  }
  // The list needs its size before stacks go in. Old stacks keep their slot numbers, and the
  // loop's bound keeps them within that size.
  meta->inventory().set_size("main", kBigChestSlots);
  meta->inventory().set_width("main", kBigChestWidth);
  for (size_t i = 0; i < contents.size() && i < static_cast<size_t>(kBigChestSlots); ++i)
    meta->inventory().set_stack("main", static_cast<int>(i), contents[i]);
  s.map().mark_modified(left);
}

std::optional<ItemStack> place_chest(Server& s, ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                     const Kind& k, const qv::ItemPlaceFn& kept) {
  // Each refusal below hands the stack back unchanged, so a failed join costs the player nothing.
  qv::PlayerObject* p = s.player(placer);
  if (!p) return stack;
  const Vec3s u = pointed.under, a = pointed.above;
  // The pointed thing comes from the client: only a place beside a chest of the kind joins.
  const bool joins = pointed.type == PointedThing::Type::Node && beside(u, a) && s.node_info(u).name == k.chest &&
                     p->get_player_control().sneak && loaded(s, a);
  // An ordinary placement takes the path it had before the override: the chest's earlier on_place,
  // or the built-in placing if there was none.
  if (!joins) return kept ? kept(s, std::move(stack), placer, pointed) : qv::builtin::item_place(s, std::move(stack), placer, pointed);
  const std::string name = p->name();
  // Both places are checked because join writes to both.
  if (s.is_protected(a, name) || s.is_protected(u, name)) return stack;
  if (k.locked) {
    // A locked chest without metadata has no owner to match, so only protection_bypass lets a
    // player join to it.
    const qv::NodeMeta* meta = s.map().find_meta(u);
    const bool owner = meta && meta->get_string("owner") == name;
    if (!owner && !s.check_player_privs(name, {"protection_bypass"}).first) return stack;
  }
  join(s, u, a, k);
  if (!s.state<PairedState>().creative) stack.take_item(1);
  return stack;
}

void take_over_placing(qv::ModContext& ctx, const Kind& k) {
  const qv::ItemDef* chest = ctx.registry().item(k.chest);
  // Taken before the override replaces on_place and held by value in the callback; reading it from
  // the definition later would give place_chest's own wrapper.
  qv::ItemPlaceFn kept = chest ? chest->on_place : nullptr;
  ctx.registry().override_item(k.chest, [&k, kept](qv::ItemDef& def) {
    def.on_place = qv::builtin::passing_click([&k, kept](Server& s, ItemStack stack, ObjectHandle placer, const PointedThing& pointed) {
      return place_chest(s, std::move(stack), placer, pointed, k, kept);
    });
  });
}

void register_kind(qv::ModContext& ctx, const Kind& k) {
  Server& server = ctx.server();
  const NodeDef* chest = ctx.registry().node_def(k.chest);
  if (!chest) {
    server.log().error(std::string("paired_chests: ") + k.chest + " is not registered");
    return;
  }
  // Both definitions are built before the first is registered, so `chest` is not read again once
  // the registry starts to change.
  for (auto [name, def] : {std::pair{k.left, left_half(*chest, k)}, std::pair{k.right, right_half(k)}})
    if (auto r = ctx.registry().register_node(name, std::move(def)); !r) server.log().error("paired_chests: " + r.error);
  // Comes after the halves are made, so the left half's copy of the chest does not pick up the
  // joining on_place.
  take_over_placing(ctx, k);
  // Repeats the construction rule to clear right halves whose left vanished without right_removed
  // or left_removed settling it.
  server.register_periodic_handler({.label = std::string("Big chest right half ") + k.right,
                                    .nodenames = {k.right},
                                    .interval = 10,
                                    .chance = 1,
                                    .action = [&k](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                      construct_right(s, pos, k);
                                    }});
  // Likewise for left halves: puts back a missing right half once its place is air, and resets a
  // facing above 3.
  server.register_periodic_handler({.label = std::string("Big chest left half ") + k.left,
                                    .nodenames = {k.left},
                                    .interval = 3,
                                    .chance = 1,
                                    .action = [&k](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) {
                                      construct_left(s, pos, k);
                                    }});
}

}  // namespace

// The step from the left half to the right one; subtracting it leads back. The mask keeps the
// index within the table for larger values too: 6 gives the entry for 2.
Vec3s right_offset(int facing) {
  static constexpr Vec3s kOffsets[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
  return kOffsets[facing & 3];
}

std::string big_chest_form() {
  // `current_name` means the node that holds the form, which works because join stores this text
  // in the left half's metadata.
  return "size[13,9]list[current_name;main;0,0;13,5;]list[current_player;main;2.5,5.2;8,4;]"
         "listring[current_name;main]listring[current_player;main]";
}

std::string locked_big_chest_form(Vec3s pos) {
  // This form is sent to a player rather than stored in the node, so it must name the chest by
  // position: at 3, -20, 7 the list reads nodemeta:3,-20,7;main.
  return "size[13,9]list[nodemeta:" + std::to_string(pos.x) + "," + std::to_string(pos.y) + "," +
         std::to_string(pos.z) + ";main;0,0;13,5;]list[current_player;main;2.5,5.2;8,4;]";
}

void init(qv::ModContext& ctx) {
  const int64_t start = ctx.server().clock().microseconds();
  ctx.state<PairedState>().creative = ctx.settings().get_bool("creative_mode").value_or(false);
  register_kind(ctx, kPlain);
  register_kind(ctx, kLocked);
  const double took = static_cast<double>(ctx.server().clock().microseconds() - start) / 1e6;
  const std::string line = "[paired_chests] loaded after ca. " + qv::format_number(took) + " seconds.";
  // The clock counts microseconds: 25000 make 0.025 seconds and take this branch, while 10000 or
  // fewer are logged as info.
  if (took > 0.01)
    ctx.server().log().write(qv::LogLevel::None, line);
  else
    ctx.server().log().info(line);
}

}  // namespace ashenvael::paired_chests
