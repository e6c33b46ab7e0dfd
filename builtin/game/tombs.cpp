// The shared tomb rules.
#include "builtin/game/tombs.h"

#include <cmath>

#include "builtin/game/item.h"
#include "engine/world/node_meta.h"

namespace qv::builtin {

namespace {

// A node without metadata counts as empty, so it can still be dug.
bool main_empty(Server& s, Vec3s pos) {
  const NodeMeta* meta = s.map().find_meta(pos);
  return !meta || meta->inventory().is_empty("main");
}

// Shares the tomb: everybody's from now on, the owner's name kept in the infotext.
void share(Server& s, Vec3s pos, NodeMeta& meta, const TombRules& rules) {
  // The infotext must be built before the owner is cleared: "alice" with the suffix "'s old bones"
  // gives "alice's old bones", while the other order would lose the name.
  meta.set_string("infotext", meta.get_string("owner") + rules.shared_suffix);
  meta.set_string("owner", "");
  s.map().mark_modified(pos);
}

void punch(Server& s, Vec3s pos, ObjectHandle puncher, const TombRules& rules) {
  PlayerObject* p = s.player(puncher);
  NodeMeta* meta = s.map().meta(pos);
  // All checks come before the first change, so a refused punch leaves tomb and player as they
  // were.
  if (!p || !meta || !tomb_owner_passes(s, pos, puncher, rules)) return;
  if (rules.punch_needs_infotext && meta->get_string("infotext").empty()) return;
  InventoryList* tomb = meta->inventory().get_list("main");
  if (tomb) {
    for (int i = 0; i < tomb->size(); ++i) {
      // Taken by value, so it stays valid when the slot is cleared below.
      const ItemStack stack = tomb->get_stack(i);
      if (stack.empty()) continue;
      // Stops at the first stack that does not fit whole. Stacks already moved stay with the
      // player, the rest stay in the tomb, and a later punch goes on from there.
      if (!p->inventory().room_for_item(s.registry(), "main", stack)) return;
      p->inventory().add_item(s.registry(), "main", stack);
      tomb->set_stack(i, {});
      s.map().mark_modified(pos);
    }
  }
  // With no item set, the emptied tomb stays standing and keeps its owner; otherwise the player
  // gets the item, or it is dropped at the tomb, and the node goes.
  if (rules.item_when_punched_empty.empty()) return;
  const ItemStack item(rules.item_when_punched_empty);
  if (p->inventory().room_for_item(s.registry(), "main", item))
    p->inventory().add_item(s.registry(), "main", item);
  else
    add_item(s, Vec3f(pos), item);
  s.map().remove_node(pos);
}

void after_take(Server& s, Vec3s pos, const TombRules& rules) {
  NodeMeta* meta = s.map().meta(pos);
  // A take that leaves something behind changes nothing. A tomb without an owner is not shared
  // again, since that would overwrite the infotext with the bare suffix.
  if (!meta || !meta->inventory().is_empty("main")) return;
  if (rules.remove_when_taken_empty)
    s.map().remove_node(pos);
  else if (!meta->get_string("owner").empty())
    share(s, pos, *meta, rules);
}

}  // namespace

// A tomb without an owner or without metadata is open to everyone. Otherwise the name must match,
// or the player must hold the bypass privilege; an empty bypass privilege or an empty player name
// never passes that second way.
bool tomb_owner_passes(Server& s, Vec3s pos, ObjectHandle player, const TombRules& rules) {
  const NodeMeta* meta = s.map().find_meta(pos);
  const std::string owner = meta ? meta->get_string("owner") : "";
  const std::string name = player_name_of(s, player);
  if (owner.empty() || owner == name) return true;
  return !rules.bypass_privilege.empty() && !name.empty() && s.check_player_privs(name, {rules.bypass_privilege}).first;
}

namespace {

// The setting is read on each timer run, so a change also reaches tombs already standing. The
// fixed share time applies when no setting is named or it gives no number.
double share_time_now(Server& s, const TombRules& rules) {
  if (rules.share_time_setting.empty()) return rules.share_time;
  const auto value = s.settings().get_number(rules.share_time_setting);
  return value ? *value : rules.share_time;
}

}  // namespace

// Adds the elapsed time to the metadata's "time" and acts once a limit is reached. True asks for
// another timer run; false ends it, after sharing, removal or when sharing is switched off.
bool tomb_timer(Server& s, Vec3s pos, float elapsed, const TombRules& rules) {
  NodeMeta* meta = s.map().meta(pos);
  if (!meta) return false;
  const double share_time = share_time_now(s, rules);
  // Must come before the comparison below, where a share time of 0 would share the tomb on the
  // first run. It also skips removal.
  if (rules.zero_share_never && share_time == 0) return false;
  const double time = static_cast<double>(meta->get_int("time")) + elapsed;
  if (time >= share_time) {
    share(s, pos, *meta, rules);
    return false;
  }
  // Sharing is tested first, so a tomb is removed by age only while its time is still below the
  // share time.
  if (rules.remove_after && time >= *rules.remove_after) {
    s.map().remove_node(pos);
    return false;
  }
  // Stored as whole seconds: 20 plus 10.4 elapsed is saved as 30, and the fraction is dropped.
  meta->set_int("time", static_cast<long long>(std::floor(time)));
  s.map().mark_modified(pos);
  return true;
}

// Each callback that needs the rules holds its own copy, so the caller's object may go away after
// this call.
void apply_tomb_rules(NodeDef& def, const TombRules& rules) {
  def.can_dig = [rules](Server& s, Vec3s pos, ObjectHandle player) {
    // Digging needs both a passing player and an empty main list, so contents are not lost with
    // the node.
    return tomb_owner_passes(s, pos, player, rules) && main_empty(s, pos);
  };
  def.allow_metadata_inventory_move = [rules](Server& s, Vec3s pos, const std::string&, int, const std::string&, int,
                                              int count, ObjectHandle player) {
    // The result is the number of items allowed: the full count or none.
    return tomb_owner_passes(s, pos, player, rules) ? count : 0;
  };
  // Nobody may put items in, not even the owner.
  def.allow_metadata_inventory_put = [](Server&, Vec3s, const std::string&, int, const ItemStack&, ObjectHandle) {
    return 0;
  };
  def.allow_metadata_inventory_take = [rules](Server& s, Vec3s pos, const std::string&, int, const ItemStack& stack,
                                              ObjectHandle player) {
    return tomb_owner_passes(s, pos, player, rules) ? stack.count : 0;
  };
  def.on_metadata_inventory_take = [rules](Server& s, Vec3s pos, const std::string&, int, const ItemStack&,
                                           ObjectHandle) { after_take(s, pos, rules); };
  def.on_punch = [rules](Server& s, Vec3s pos, const NodeInfo&, ObjectHandle puncher, const PointedThing&) {
    punch(s, pos, puncher, rules);
  };
  def.on_timer = [rules](Server& s, Vec3s pos, float elapsed) { return tomb_timer(s, pos, elapsed, rules); };
}

}  // namespace qv::builtin
