// The chest, open to everyone, and the locked chest, open only to its owner, to the holders of
// `protection_bypass` and to a wielded key cut for its lock. Both hold 32 slots in "main",
// cannot be dug while anything is inside and write their inventory actions to the log. An
// explosion empties and destroys the chest; the locked chest withstands it.
#include "builtin/common/app_forms.h"
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/default/storage_nodes.h"

namespace ashenvael::default_ {

namespace {

constexpr const char* kChest = "default:chest";
// This string is both the registered node name and the form name that show_locked_form hands to
// show_formspec, so changing it changes both.
constexpr const char* kLocked = "default:chest_locked";
constexpr const char* kLockPhrase = "a locked chest";

std::string who(Server& s, ObjectHandle player) { return qv::builtin::player_name_of(s, player); }

std::string lines(std::initializer_list<std::string> parts) { return qv::join(std::vector<std::string>(parts), "\n"); }

std::string form_head() {
  return lines({qv::builtin::form_size(8.2, 8.5), qv::builtin::dialog({}, "bg_no_title2.png", "")});
}

// May answer null when nothing is stored at pos. Callers give that case different meanings:
// main_empty takes it as empty, allowed takes it as a refusal.
const qv::NodeMeta* meta_at(Server& s, Vec3s pos) { return s.map().find_meta(pos); }

// Serves as the digging check of both chests. A place without metadata counts as empty, so missing
// data does not block digging the plain chest.
bool main_empty(Server& s, Vec3s pos) {
  const qv::NodeMeta* meta = meta_at(s, pos);
  return !meta || meta->inventory().is_empty("main");
}

// The row width of 8 matches the 8 by 4 list both forms draw, so 32 slots fill it exactly.
// mark_modified comes last and so also covers the string each construct handler sets just before
// calling this.
void make_main(Server& s, Vec3s pos, qv::NodeMeta& meta) {
  meta.inventory().set_size("main", kChestSlots);
  meta.inventory().set_width("main", 8);
  s.map().mark_modified(pos);
}

// ---- the chest ----

void chest_construct(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  // The plain chest keeps its form in its own metadata. The locked chest stores none, because its
  // form must first pass a check in the right-click or key handler.
  meta->set_string("formspec", chest_form());
  make_main(s, pos, *meta);
}

// The contents are collected while the node still stands, since get_inventory_drops reads the list
// at pos; removing the node first would leave nothing to look up. The chest itself is appended
// last, so an empty chest still yields one stack.
std::vector<ItemStack> chest_blast(Server& s, Vec3s pos, std::optional<float>) {
  std::vector<ItemStack> drops;
  get_inventory_drops(s, pos, "main", drops);
  drops.emplace_back(kChest, 1);
  s.map().remove_node(pos);
  return drops;
}

// ---- the locked chest ----

bool allowed(Server& s, Vec3s pos, ObjectHandle player) {
  // Without metadata there is no owner or lock to compare, so access is refused. A locked chest in
  // that state therefore cannot be dug either, although main_empty would agree to it.
  const qv::NodeMeta* meta = meta_at(s, pos);
  return meta && has_locked_chest_privilege(s, *meta, player);
}

// The placer is not known in this callback, so the owner starts blank and locked_after_place fills
// it in.
void locked_construct(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  meta->set_string("owner", "");
  make_main(s, pos, *meta);
}

bool locked_after_place(Server& s, Vec3s pos, ObjectHandle placer, const ItemStack&, const PointedThing&) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return false;
  const std::string owner = who(s, placer);
  meta->set_string("owner", owner);
  meta->set_string("infotext", "Locked Chest (owned by " + owner + ")");
  // The owner and infotext are written outside make_main, so they need their own modification
  // mark.
  s.map().mark_modified(pos);
  return false;
}

// Makes no access check of its own, so a caller must decide first: locked_key_use compares secrets
// and the right-click handler asks allowed. A handle that resolves to no player shows nothing.
void show_locked_form(Server& s, Vec3s pos, ObjectHandle player) {
  if (qv::PlayerObject* p = s.objects().get_player(player)) s.show_formspec(p->name(), kLocked, locked_chest_form(pos));
}

// Opening the form this way does not by itself permit moving items. Moves, puts and takes go
// through allowed, which looks at the stack wielded at that moment, so a key holder must keep the
// key in hand.
void locked_key_use(Server& s, Vec3s pos, ObjectHandle player) {
  qv::PlayerObject* p = s.objects().get_player(player);
  const qv::NodeMeta* meta = meta_at(s, pos);
  if (!p || !meta) return;
  // The key alone decides here; an unkeyed chest has no secret that any key could carry.
  const std::string secret = key_secret(p->get_wielded_item());
  if (!secret.empty() && secret == meta->get_string("key_lock_secret")) show_locked_form(s, pos, player);
}

// Answers the lock data from which a key can be cut, and to the owner alone. If the first call
// brings "A", it is stored and returned; a later call with "B" leaves the metadata untouched and
// returns "A" again.
std::optional<KeyLock> locked_skeleton_key_use(Server& s, Vec3s pos, ObjectHandle player, const std::string& new_secret) {
  const std::string name = who(s, player);
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return std::nullopt;
  const std::string owner = meta->get_string("owner");
  // Names are compared directly, without has_locked_chest_privilege, so neither
  // `protection_bypass` nor a matching key lets another player obtain the lock.
  if (name != owner) {
    s.record_protection_violation(pos, name);
    s.chat_send_player(name, "You do not own this chest.");
    return std::nullopt;
  }
  // The first secret stays for ever, so every key ever cut keeps opening the chest.
  if (meta->get_string("key_lock_secret").empty()) {
    meta->set_string("key_lock_secret", new_secret);
    s.map().mark_modified(pos);
  }
  // The secret is read back from the metadata instead of returning new_secret, because the two
  // differ whenever the chest already had one.
  return KeyLock{meta->get_string("key_lock_secret"), kLockPhrase, owner};
}

// ---- log lines ----

void log_action(Server& s, ObjectHandle player, const std::string& what, Vec3s pos) {
  // The position is appended straight after the text, so callers end it with "at", as in "takes
  // default:stick from chest at" followed by the coordinates.
  s.log().action(who(s, player) + " " + what + " " + qv::to_string(pos));
}

}  // namespace

// The form lives in the node's metadata, so "current_name" can stand for the chest holding it. The
// listring entries pair the chest's list with the player's.
std::string chest_form() {
  return lines({form_head(), "list[current_name;main;0.15,0.2;8,4;]", "list[current_player;main;0.15,4.4;8,4;]",
                "listring[current_name;main]", "listring[current_player;main]"});
}

// This form is sent to a player and not stored in the node, so the list must name its node by
// coordinates: a chest at (3, -5, 12) is addressed as "nodemeta:3,-5,12".
std::string locked_chest_form(Vec3s pos) {
  const std::string where = std::to_string(pos.x) + "," + std::to_string(pos.y) + "," + std::to_string(pos.z);
  return lines(
      {form_head(), "list[nodemeta:" + where + ";main;0.15,0.2;8,4;]", "list[current_player;main;0.15,4.4;8,4;]"});
}

// The tests run in a fixed order: privilege, wielded key, then ownership. Because a wielded key
// ends the decision, an owner holding a key cut for another chest is refused until they wield
// something else.
bool has_locked_chest_privilege(Server& server, const qv::NodeMeta& meta, ObjectHandle player) {
  qv::PlayerObject* p = server.objects().get_player(player);
  if (!p) return false;
  if (server.check_player_privs(p->name(), {"protection_bypass"}).first) return true;
  const ItemStack wielded = p->get_wielded_item();
  if (wielded.name == "default:key") {
    // A key settles it alone, as at the locked doors: one without a secret matches nothing,
    // not even a chest that has no lock secret yet.
    const std::string secret = key_secret(wielded);
    return !secret.empty() && secret == meta.get_string("key_lock_secret");
  }
  return p->name() == meta.get_string("owner");
}

// Also the starting point of locked_chest_def, so a property added here reaches the locked chest
// unless it is overridden there. The blast hook is left to register_chests, since the two chests
// differ in it.
qv::NodeDef chest_def() {
  return {
      .description = "Chest",
      .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}},
      .sounds = node_sound_wood_defaults(),
      .tiles = {"default_chest_top.png", "default_chest_top.png", "default_chest_side.png", "default_chest_side.png",
                "default_chest_side.png", "default_chest_front.png"},
      .paramtype2 = "facedir",
      .is_ground_content = false,
      .legacy_facedir_simple = true,
      .on_construct = chest_construct,
      .can_dig = [](Server& s, Vec3s pos, ObjectHandle) { return main_empty(s, pos); },
      .on_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int, int,
                                       ObjectHandle p) { log_action(s, p, "moves stuff in chest at", pos); },
      .on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st,
                                      ObjectHandle p) { log_action(s, p, "moves " + st.name + " to chest at", pos); },
      .on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st,
                                       ObjectHandle p) { log_action(s, p, "takes " + st.name + " from chest at", pos); },
  };
}

qv::NodeDef locked_chest_def() {
  qv::NodeDef def = chest_def();
  def.description = "Locked Chest";
  // Replaces the front face, which relies on chest_def listing the front tile last.
  def.tiles.back() = "default_chest_lock.png";
  def.on_construct = locked_construct;
  def.after_place_node = locked_after_place;
  def.can_dig = [](Server& s, Vec3s pos, ObjectHandle p) { return main_empty(s, pos) && allowed(s, pos, p); };
  // The allow callbacks answer how many items may pass: the full requested count for a permitted
  // player, 0 for anyone else. There is no partial grant.
  def.allow_metadata_inventory_move = [](Server& s, Vec3s pos, const std::string&, int, const std::string&, int,
                                         int count, ObjectHandle p) { return allowed(s, pos, p) ? count : 0; };
  def.allow_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st,
                                        ObjectHandle p) { return allowed(s, pos, p) ? st.count : 0; };
  // Taking follows the same rule as putting, so the function is copied; this line must stay after
  // the assignment of the put callback.
  def.allow_metadata_inventory_take = def.allow_metadata_inventory_put;
  def.on_metadata_inventory_move = nullptr;  // moves within the locked chest are not logged
  def.on_metadata_inventory_put = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st, ObjectHandle p) {
    log_action(s, p, "moves " + st.name + " to locked chest at", pos);
  };
  def.on_metadata_inventory_take = [](Server& s, Vec3s pos, const std::string&, int, const ItemStack& st, ObjectHandle p) {
    log_action(s, p, "takes " + st.name + " from locked chest at", pos);
  };
  // A refused click shows nothing and says nothing; the wielded stack stays as it is.
  def.on_rightclick = [](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                         const PointedThing&) -> std::optional<ItemStack> {
    if (allowed(s, pos, clicker)) show_locked_form(s, pos, clicker);
    return stack;
  };
  // These hooks are how key items reach the chest: the first opens it with a cut key, the second
  // hands out its lock.
  def.ext.set(KeyHooks{.on_key_use = locked_key_use, .on_skeleton_key_use = locked_skeleton_key_use});
  return def;
}

void register_chests(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  qv::NodeDef chest = chest_def();
  chest.ext.set(BlastHook{.on_blast = chest_blast});
  qv::NodeDef locked = locked_chest_def();
  // The locked chest and its contents withstand explosions.
  locked.ext.set(BlastHook{.on_blast = [](Server&, Vec3s, std::optional<float>) { return std::vector<ItemStack>{}; }});
  // A failed registration is logged and does not stop the start-up, so one chest can still be
  // registered when the other is rejected.
  auto add = [&](const char* name, qv::NodeDef def) {
    if (auto r = reg.register_node(name, std::move(def)); !r) ctx.server().log().error("default: " + r.error);
  };
  add(kChest, std::move(chest));
  add(kLocked, std::move(locked));
}

}  // namespace ashenvael::default_
