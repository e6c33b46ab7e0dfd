// Player actions: what a client sends, checked and turned into callbacks.
#include <algorithm>
#include <cmath>

#include "engine/content/dig.h"
#include "engine/core/text.h"
#include "engine/server/server.h"
#include "engine/world/node_meta.h"

namespace qv {
namespace {

// Slack beyond the item's range, for the distance from the eye to a node's centre.
constexpr float kReachSlack = 1.0f;
// How much sooner than its dig time a dig may finish, for lag (setting dig_time_tolerance).
constexpr double kDefaultDigTimeTolerance = 0.2;

// The inverse of node_form_pos: a form shown under this name leads send_fields back to the same
// node.
std::string form_name_for(Vec3s pos) {
  return "nodemeta:" + std::to_string(pos.x) + "," + std::to_string(pos.y) + "," + std::to_string(pos.z);
}

// Drops the nine characters of the prefix and adds the brackets parse_node_pos is given:
// "nodemeta:1,-2,3" is parsed as "(1,-2,3)". nullopt means that the form does not belong to a
// node, or that the position cannot be read.
std::optional<Vec3s> node_form_pos(const std::string& formname) {
  if (!starts_with(formname, "nodemeta:")) return std::nullopt;
  return parse_node_pos("(" + formname.substr(9) + ")");
}

// Why the player cannot act now, or nullopt when it can.
std::optional<ActionResult> cannot_act(const PlayerObject* p) {
  if (!p) return ActionResult::fail("no such player");
  if (p->is_dead()) return ActionResult::fail("the player is dead");
  return std::nullopt;
}

// Runs the craft callbacks in order; each may replace the result.
void run_craft_callbacks(Server& server, const CallbackList<CraftFn>& list, ItemStack& out, ObjectHandle player,
                         const std::vector<ItemStack>& grid, const InventoryLocation& loc) {
  // Each callback sees the output as the earlier ones left it; returning nothing keeps it
  // unchanged.
  list.for_each([&](const auto& e) {
    if (e.fn)
      if (auto repl = e.fn(server, out, player, grid, loc)) out = *repl;
  });
}

}  // namespace

bool Server::within_reach(const PlayerObject& p, Vec3s pos, const ItemStack& wielded) const {
  return within_reach(p, Vec3f(pos), wielded);
}

// The wielded item's reach (Registry::reach_of) from the eye, for nodes and objects alike.
bool Server::within_reach(const PlayerObject& p, Vec3f point, const ItemStack& wielded) const {
  const float range = registry_.reach_of(wielded.name);
  Vec3f eye = p.get_pos() + Vec3f{0, p.eye_height(), 0};
  // An item with a range of 4 reaches points up to 5 away from the eye.
  return eye.distance(point) <= range + kReachSlack;
}

// def is set only when the node is loaded and in reach, so callers test def and read why only when
// it is null. info may be filled in even on failure.
Server::ReachedNode Server::reach_node(const PlayerObject& p, Vec3s pos) const {
  ReachedNode n;
  const NodeDef* def = def_at(pos, &n.info);
  if (!def) {
    n.why = ActionResult::fail("the node is not loaded");
  } else if (!within_reach(p, pos, p.get_wielded_item())) {
    n.why = ActionResult::fail("the node is out of reach");
  } else {
    n.def = def;
  }
  return n;
}

// An empty result means "leave the hand as it is". The player is looked up by handle here, because
// the callback that produced the result may have removed it.
void Server::wield_result(ObjectHandle player, const std::optional<ItemStack>& result) {
  if (!result) return;
  if (auto* p = objects_->get_player(player)) p->set_wielded_item(*result);
}

// Returns what was not stored: the whole stack when there is no such player, otherwise what
// add_item on "main" gives back.
ItemStack Server::give_item(ObjectHandle player, ItemStack stack) {
  auto* p = objects_->get_player(player);
  if (!p) return stack;
  return p->inventory().add_item(registry_, "main", std::move(stack));
}

// Changes only the stack passed in; the caller must write it back to the player. Returns true when
// the tool broke.
bool Server::wear_tool(ObjectHandle holder, ItemStack& tool, int amount) {
  // Copied before the wear is added, since a tool that breaks may no longer carry its name when
  // the event is pushed.
  const std::string name = tool.name;
  if (!tool.add_wear(amount)) return false;
  if (PlayerObject* p = objects_->get_player(holder)) p->events().push(ToolBrokeEvent{name});
  return true;
}

// ---------------------------------------------------------------------------------------------
// Digging

ActionResult Server::dig(ObjectHandle player, Vec3s pos) {
  auto* p = objects_->get_player(player);
  if (auto why = cannot_act(p)) return *why;
  NodeInfo info;
  const NodeDef* def = def_at(pos, &info);
  if (!def || map_->get_node(pos).is_ignore()) return ActionResult::fail("the node is not loaded");
  const ItemStack wielded = p->get_wielded_item();
  if (!within_reach(*p, pos, wielded)) return ActionResult::fail("the node is out of reach");
  // The recorded start is erased only after this check passes. A dig that comes too early keeps
  // its start and can be retried, while an accepted one uses it up even if the node then refuses.
  if (auto why = dig_too_early(player, pos)) return *why;
  dig_starts_.erase(player);
  // A node's own on_dig replaces node_dig entirely. Protection, drops, wear and the dig callbacks
  // then happen only if the handler sees to them, for example by calling node_dig.
  if (def->on_dig) {
    if (!def->on_dig(*this, pos, info, player)) return ActionResult::fail("the node refused to be dug");
    return ActionResult::success();
  }
  return node_dig(pos, info, player);
}

// Returns the refusal, or nullopt when the dig may go on. With 1.0 s needed and a tolerance of
// 0.2, a dig after 0.85 s passes (1.05 >= 1.0) and one after 0.7 s is refused.
std::optional<ActionResult> Server::dig_too_early(ObjectHandle player, Vec3s pos) const {
  const auto needed = dig_time(player, pos);
  const double tolerance = settings_->get_number("dig_time_tolerance").value_or(kDefaultDigTimeTolerance);
  // Without a dig time there is nothing to measure, so the dig goes on and node_dig gives the
  // exact reason for a refusal. Digs no longer than the tolerance need no recorded start at all.
  if (!needed || *needed <= tolerance) return std::nullopt;
  auto it = dig_starts_.find(player);
  // punch_node records one start per player, so punching another node in between replaces it and
  // the first node must be punched again.
  if (it == dig_starts_.end() || it->second.pos != pos)
    return ActionResult::fail("digging of the node was not started");
  const double took = game_time_ - it->second.time;
  if (took + tolerance >= *needed) return std::nullopt;
  // Rounds to one decimal for the message: 0.68 becomes 0.7.
  auto tenths = [](double t) { return format_number(std::round(t * 10) / 10); };
  return ActionResult::fail("the dig ended too early (" + tenths(took) + " s of " + tenths(*needed) + " s)");
}

DigParams Server::dig_params_with(const NodeDef& def, const ItemStack& wielded) const {
  DigParams dp = get_dig_params(def.groups, wielded.get_tool_capabilities(registry_), wielded.wear);
  if (dp.diggable) return dp;
  // A tool that cannot dig the node leaves the hand to try.
  const ItemDef* hand = registry_.item("");
  if (hand && hand->tool_capabilities) dp = get_dig_params(def.groups, *hand->tool_capabilities);
  // The hand did the work, so the wielded tool must not wear. If the hand cannot dig the node
  // either, the result stays undiggable.
  dp.wear = 0;
  return dp;
}

// nullopt covers a missing player, an unregistered or undiggable node, and a node that neither the
// tool nor the hand can dig. It is distinct from a time of 0, which means an instant dig.
std::optional<float> Server::dig_time(ObjectHandle player, Vec3s pos) const {
  auto* p = objects_->get_player(player);
  const NodeDef* def = registry_.node_def(registry_.node_name(map_->get_node(pos).content));
  if (!p || !def || !def->diggable) return std::nullopt;
  const DigParams dp = dig_params_with(*def, p->get_wielded_item());
  return dp.diggable ? std::optional<float>(dp.time) : std::nullopt;
}

// Refusals come first, and drops, wear and removal start only after the last of them, so a refused
// dig leaves the node in place. The digger need not be a player: its name is then empty for the
// protection check and the log. any_tool skips only the test of the tool; can_dig and protection
// still apply.
ActionResult Server::node_dig(Vec3s pos, const NodeInfo& node, ObjectHandle digger, bool any_tool) {
  const NodeDef* def = registry_.node_def(node.name);
  // A node whose name is no longer registered takes the definition of the unknown node, so that it
  // can still be handled.
  if (!def) def = &registry_.node(kContentUnknown);
  auto* p = objects_->get_player(digger);
  const std::string name = p ? p->name() : "";
  if (!def->diggable) return ActionResult::fail("the node is not diggable");
  if (def->can_dig && !def->can_dig(*this, pos, digger)) return ActionResult::fail("the node cannot be dug now");
  if (is_protected(pos, name)) {
    record_protection_violation(pos, name);
    return ActionResult::fail("the position is protected");
  }
  ItemStack wielded = p ? p->get_wielded_item() : ItemStack();
  const DigParams dp = dig_params_with(*def, wielded);
  if (!dp.diggable && !any_tool) return ActionResult::fail("the node cannot be dug with this tool");
  // Drops are worked out from the tool as it was before wear, since the steps below may change or
  // use up the wielded item.
  auto drops = drops_to_stacks(
      registry_, get_node_drops(
                     *def, wielded.name, [this](int lo, int hi) { return pcg_.range(lo, hi); }, node.param2));
  if (p && !wielded.empty()) {
    const ItemDef* idef = wielded.get_definition(registry_);
    // after_use takes the place of the standard wear, so an item that has it must apply its own.
    if (idef && idef->after_use) {
      wield_result(digger, idef->after_use(*this, wielded, digger, node, dp));
    } else if (dp.wear > 0 && idef && idef->type == ItemDef::Type::Tool) {
      wear_tool(digger, wielded, dp.wear);
      p->set_wielded_item(wielded);
    }
  }
  // Copied into a table while the node still exists, because after_dig_node receives it after
  // remove_node has run.
  const NodeMeta* meta = map_->find_meta(pos);
  const Value oldmeta = meta ? meta->to_table() : Value::table();
  // A registered handler takes over the drops completely; otherwise they go to the digger's
  // inventory. Both happen while the node is still in the map.
  if (item_defaults_.handle_node_drops) {
    item_defaults_.handle_node_drops(*this, pos, drops, digger);
  } else if (p) {
    for (auto& s : drops) give_item(digger, s);
  }
  map_->remove_node(pos);
  if (def->after_dig_node) def->after_dig_node(*this, pos, node, oldmeta, digger);
  events_.on_dignode.run(*this, pos, node, digger);
  log_.action(name + " digs " + node.name + " at " + to_string(pos));
  return ActionResult::success();
}

// ---------------------------------------------------------------------------------------------
// Placing

std::optional<ItemStack> Server::item_place_node(ItemStack stack, ObjectHandle placer, const PointedThing& pointed,
                                                 ActionResult* result) {
  // Stores the reason if the caller asked for one and returns nullopt, which wield_result takes as
  // "leave the hand alone".
  auto fail = [&](std::string why) -> std::optional<ItemStack> {
    if (result) *result = ActionResult::fail(std::move(why));
    return std::nullopt;
  };
  // A registered default placement takes over from here, and none of the checks below run for it.
  if (item_defaults_.place) return item_defaults_.place(*this, std::move(stack), placer, pointed);
  if (pointed.type != PointedThing::Type::Node) return fail("not pointing at a node");
  const NodeDef* ndef = registry_.node_def(stack.name);
  if (!ndef) return fail("the item is not a node");
  const NodeDef* under = def_at(pointed.under);
  if (!under) return fail("the node is not loaded");
  // A node that may be built over is replaced itself; otherwise the new node goes to the position
  // on the pointed side.
  const Vec3s target = under->buildable_to ? pointed.under : pointed.above;
  NodeInfo oldnode;
  const NodeDef* tdef = def_at(target, &oldnode);
  if (!tdef || map_->get_node(target).is_ignore()) return fail("the place is not loaded");
  if (!tdef->buildable_to) return fail("the place is occupied");
  auto* p = objects_->get_player(placer);
  const std::string name = p ? p->name() : "";
  // Protection is checked at the target, which may lie in a different area than the node that was
  // clicked.
  if (is_protected(target, name)) {
    record_protection_violation(target, name);
    return fail("the position is protected");
  }
  // param2 is taken from the definition only if it sets one, and is otherwise 0.
  NodeInfo newnode{ndef->name, 0, static_cast<uint8_t>(ndef->has_place_param2 ? ndef->place_param2 : 0)};
  if (!set_node(target, newnode)) return fail("cannot place the node");
  log_.action(name + " places node " + ndef->name + " at " + to_string(target));
  bool take = true;
  if (ndef->after_place_node && ndef->after_place_node(*this, target, placer, stack, pointed)) take = false;
  // A separate test from the one above, so the on_placenode callbacks run even if after_place_node
  // has already kept the item. Either one returning true means that nothing is taken from the
  // stack.
  if (events_.on_placenode.run_any_true(*this, target, newnode, placer, oldnode, stack, pointed)) take = false;
  if (take) stack.take_item(1);
  if (result) *result = ActionResult::success();
  return stack;
}

// nullopt means that the node did not take the click and placement may go on. Sneaking skips the
// node, so a player can build against one that reacts to clicks. A node counts as reacting if it
// has a stored form or an on_rightclick handler.
std::optional<ActionResult> Server::pass_click_to_node(ObjectHandle placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::Node) return std::nullopt;
  const PlayerObject* p = objects_->get_player(placer);
  if (!p || p->get_player_control().sneak) return std::nullopt;
  const NodeDef* under = def_at(pointed.under);
  if (!under) return std::nullopt;
  const NodeMeta* meta = map_->find_meta(pointed.under);
  if ((meta && !meta->get_string("formspec").empty()) || under->on_rightclick)
    return rightclick_node(placer, pointed.under);
  return std::nullopt;
}

ActionResult Server::place(ObjectHandle player, const PointedThing& pointed) {
  auto* p = objects_->get_player(player);
  if (auto why = cannot_act(p)) return *why;
  // Objects and empty space are settled before the reach check below, which needs a node position.
  if (pointed.type == PointedThing::Type::Object) return rightclick_object(player, pointed.ref);
  if (pointed.type == PointedThing::Type::Nothing) return secondary_use(player, pointed);
  ItemStack wielded = p->get_wielded_item();
  if (!within_reach(*p, pointed.under, wielded)) return ActionResult::fail("the node is out of reach");
  const NodeDef* under = def_at(pointed.under);
  if (!under) return ActionResult::fail("the node is not loaded");
  const ItemDef* idef = wielded.get_definition(registry_);
  // An item's own place action takes the click; only the plain placement hands it on.
  if (idef && idef->on_place) {
    wield_result(player, idef->on_place(*this, wielded, player, pointed));
    return ActionResult::success();
  }
  if (auto taken = pass_click_to_node(player, pointed)) return *taken;
  // Tested only after the node was offered the click, so an empty hand can still open a node's
  // form.
  if (wielded.empty()) return ActionResult::fail("nothing to place");
  if (!idef || idef->type != ItemDef::Type::Node) {
    // Items that are not nodes still reach the registered default placement, which decides what to
    // do with them.
    if (item_defaults_.place) {
      wield_result(player, item_defaults_.place(*this, wielded, player, pointed));
      return ActionResult::success();
    }
    return ActionResult::fail("the item cannot be placed");
  }
  ActionResult r;
  // On failure the returned stack is empty (nullopt), so the hand stays as it is and r carries the
  // reason.
  wield_result(player, item_place_node(wielded, player, pointed, &r));
  return r;
}

// ---------------------------------------------------------------------------------------------
// Punching, using, right-clicking

void Server::node_punch(Vec3s pos, const NodeInfo& node, ObjectHandle puncher, const PointedThing& pointed) {
  events_.on_punchnode.run(*this, pos, node, puncher, pointed);
}

ActionResult Server::punch_node(ObjectHandle player, Vec3s pos) {
  auto* p = objects_->get_player(player);
  if (auto why = cannot_act(p)) return *why;
  const ReachedNode node = reach_node(*p, pos);
  if (!node.def) return node.why;
  // Starts the clock that dig_too_early reads. It is set before the callbacks run, and each new
  // punch restarts it.
  dig_starts_[player] = {pos, game_time_};
  // The call carries no face, so the position above the node stands in for the pointed side.
  const PointedThing pt = PointedThing::node(pos, pos + Vec3s{0, 1, 0});
  // A node's own on_punch replaces node_punch, so the on_punchnode callbacks run for such a node
  // only if its handler calls node_punch.
  if (node.def->on_punch)
    node.def->on_punch(*this, pos, node.info, player, pt);
  else
    node_punch(pos, node.info, player, pt);
  return ActionResult::success();
}

ActionResult Server::punch_object(ObjectHandle player, ObjectHandle target) {
  auto* p = objects_->get_player(player);
  if (auto why = cannot_act(p)) return *why;
  const ServerObject* t = objects_->get(target);
  if (!t) return ActionResult::fail("no such object");
  if (target == player) return ActionResult::fail("a player cannot punch itself");
  ItemStack wielded = p->get_wielded_item();
  if (!within_reach(*p, t->get_pos(), wielded)) return ActionResult::fail("the object is out of reach");
  const ToolCapabilities caps = wielded.get_tool_capabilities(registry_);
  // Called after the last refusal, so a rejected punch does not touch the player's punch timer.
  const float tflp = p->take_time_from_last_punch();
  const Vec3f dir = (t->get_pos() - p->get_pos()).normalize();
  PunchResult r = objects_->punch(*this, target, player, tflp, &caps, dir);
  if (r.wear > 0) {
    const ItemDef* idef = wielded.get_definition(registry_);
    // The player is looked up again, since the punch may have run callbacks that removed it. Only
    // tools wear; other items are left unchanged.
    if (idef && idef->type == ItemDef::Type::Tool && (p = objects_->get_player(player))) {
      wear_tool(player, wielded, r.wear);
      p->set_wielded_item(wielded);
    }
  }
  return ActionResult::success();
}

ActionResult Server::use(ObjectHandle player, const PointedThing& pointed) {
  auto* p = objects_->get_player(player);
  if (auto why = cannot_act(p)) return *why;
  ItemStack wielded = p->get_wielded_item();
  const ItemDef* idef = wielded.get_definition(registry_);
  // An item's own on_use takes the click whatever is pointed at; only items without one fall back
  // to punching the node or object.
  if (idef && idef->on_use) {
    wield_result(player, idef->on_use(*this, wielded, player, pointed));
    return ActionResult::success();
  }
  if (pointed.type == PointedThing::Type::Node) return punch_node(player, pointed.under);
  if (pointed.type == PointedThing::Type::Object) return punch_object(player, pointed.ref);
  return ActionResult::fail("the item has no use");
}

ActionResult Server::secondary_use(ObjectHandle player, const PointedThing& pointed) {
  auto* p = objects_->get_player(player);
  if (auto why = cannot_act(p)) return *why;
  ItemStack wielded = p->get_wielded_item();
  const ItemDef* idef = wielded.get_definition(registry_);
  if (!idef || !idef->on_secondary_use) return ActionResult::fail("the item has no secondary use");
  wield_result(player, idef->on_secondary_use(*this, wielded, player, pointed));
  return ActionResult::success();
}

ActionResult Server::rightclick_node(ObjectHandle player, Vec3s pos) {
  auto* p = objects_->get_player(player);
  if (auto why = cannot_act(p)) return *why;
  const ReachedNode node = reach_node(*p, pos);
  if (!node.def) return node.why;
  // A stored form wins: the client shows it and the node's handler is not called.
  if (const NodeMeta* meta = map_->find_meta(pos); meta && !meta->get_string("formspec").empty()) {
    // The position is encoded in the form's name, which is how send_fields later finds the node
    // that the answer belongs to.
    show_formspec(p->name(), form_name_for(pos), expand_form(*meta, meta->get_string("formspec")));
    return ActionResult::success();
  }
  if (!node.def->on_rightclick) return ActionResult::fail("the node does nothing on right-click");
  const PointedThing pt = PointedThing::node(pos, pos + Vec3s{0, 1, 0});
  wield_result(player, node.def->on_rightclick(*this, pos, node.info, player, p->get_wielded_item(), pt));
  return ActionResult::success();
}

ActionResult Server::rightclick_object(ObjectHandle player, ObjectHandle target) {
  auto* p = objects_->get_player(player);
  if (!p) return ActionResult::fail("no such player");
  const ServerObject* t = objects_->get(target);
  if (!t) return ActionResult::fail("no such object");
  if (!within_reach(*p, t->get_pos(), p->get_wielded_item())) return ActionResult::fail("the object is out of reach");
  objects_->right_click(*this, target, player);
  return ActionResult::success();
}

// A count of 0 or less drops the whole stack. With 10 held and a count of 3, rest is 7 and dropped
// is 3; if the drop function hands 1 back, the player ends up with 8.
ActionResult Server::drop_wielded(ObjectHandle player, int count) {
  auto* p = objects_->get_player(player);
  if (!p) return ActionResult::fail("no such player");
  ItemStack wielded = p->get_wielded_item();
  if (wielded.empty()) return ActionResult::fail("nothing to drop");
  ItemStack rest = wielded;
  ItemStack dropped = count > 0 ? rest.take_item(count) : rest.take_item(rest.count);
  const ItemDef* idef = wielded.get_definition(registry_);
  const Vec3f pos = p->get_pos() + Vec3f{0, p->eye_height(), 0};
  // The item's own on_drop comes before the registered default.
  ItemDropFn fn = idef && idef->on_drop ? idef->on_drop : item_defaults_.drop;
  if (!fn) return ActionResult::fail("items cannot be dropped here");
  auto left = fn(*this, dropped, player, pos);
  if (left) rest.add_item(registry_, *left);
  p->set_wielded_item(rest);
  return ActionResult::success();
}

// ---------------------------------------------------------------------------------------------
// Eating, crafting, respawning, forms

std::optional<ItemStack> Server::item_eat(int hp_change, const std::string& replace_with, ItemStack stack,
                                          ObjectHandle user, const PointedThing& pointed) {
  // The server layer's eating runs the eat callbacks itself (a replaceable eat step may run them
  // after its own changes), so they run here only when no server layer is loaded.
  if (item_defaults_.eat) return item_defaults_.eat(*this, hp_change, replace_with, std::move(stack), user, pointed);
  const auto& list = events_.on_item_eat.entries();
  // The length is fixed and entries are reached by index, so callbacks that register more while
  // the loop runs do not disturb it; the new ones wait for the next meal. The first callback that
  // returns a stack ends the eating.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (list[i].fn)
      if (auto r = list[i].fn(*this, hp_change, replace_with, stack, user, pointed)) return r;
  auto* p = objects_->get_player(user);
  if (!p || stack.empty()) return std::nullopt;
  HpChangeReason reason;
  reason.type = HpChangeType::SetHp;
  objects_->set_hp(*this, user, p->get_hp() + hp_change, reason);
  stack.take_item(1);
  if (!replace_with.empty()) {
    ItemStack repl = ItemStack::from_string(registry_, replace_with);
    // If the last item was eaten, its replacement takes the empty place, as a bowl would after the
    // soup. Otherwise it goes to the inventory of the player, who is looked up again after set_hp.
    if (stack.empty())
      stack = repl;
    else if ((p = objects_->get_player(user)))
      p->inventory().add_item(registry_, "main", repl);
  }
  return stack;
}

// Works out the result without using up the grid. An empty stack stands for no player or no
// matching recipe.
ItemStack Server::craft_preview(ObjectHandle player) {
  auto* p = objects_->get_player(player);
  if (!p) return {};
  const auto grid = p->inventory().get_stacks("craft");
  // A width below 1 is raised to 1 before the recipe lookup.
  CraftResult r =
      crafts_.get_craft_result(registry_, CraftMethod::Normal, std::max(1, p->inventory().get_width("craft")), grid);
  if (!r.ok) return {};
  ItemStack out = r.output;
  const auto loc = InventoryLocation::player(p->name());
  run_craft_callbacks(*this, events_.craft_predict, out, player, grid, loc);
  return out;
}

// An index of -1 lets the result go anywhere in "main".
ActionResult Server::craft(ObjectHandle player, ItemStack* made) { return craft_into(player, "main", -1, made); }

ActionResult Server::craft_into(ObjectHandle player, const std::string& list, int index, ItemStack* made) {
  auto* p = objects_->get_player(player);
  if (!p) return ActionResult::fail("no such player");
  const auto grid = p->inventory().get_stacks("craft");
  const int width = std::max(1, p->inventory().get_width("craft"));
  CraftResult r = crafts_.get_craft_result(registry_, CraftMethod::Normal, width, grid);
  if (!r.ok || r.output.empty()) return ActionResult::fail("no recipe matches the craft grid");
  const InventoryList* dest = p->inventory().get_list(list);
  if (!dest) return ActionResult::fail("no such inventory list");
  // Room is tested before the grid is touched, so a full target costs no ingredients. A negative
  // index asks the whole list; otherwise the slot must exist and accept the result.
  const bool fits = index < 0 ? dest->room_for_item(registry_, r.output)
                              : index < dest->size() && dest->get_stack(index).item_fits(registry_, r.output);
  if (!fits) return ActionResult::fail("no room for the result");
  ItemStack out = r.output;
  const auto loc = InventoryLocation::player(p->name());
  // Ingredients are used up before the callbacks run. The callbacks still receive the grid as it
  // was, through the copy taken above.
  p->inventory().set_list("craft", r.decremented);
  run_craft_callbacks(*this, events_.on_craft, out, player, grid, loc);
  if (made) *made = out;
  // A callback may have removed the player. The craft still counts as done, and made already holds
  // the result.
  if (!(p = objects_->get_player(player))) return ActionResult::success();
  InventoryList* to = p->inventory().get_list(list);
  // The list is fetched afresh after the callbacks, and they may have replaced the result with
  // something that does not fit. What the target does not take goes to "main", followed by the
  // recipe's replacements.
  ItemStack left = !to ? out : index < 0 ? to->add_item(registry_, out) : to->add_item_at(registry_, index, out);
  if (!left.empty()) p->inventory().add_item(registry_, "main", left);
  for (const auto& extra : r.replacements) p->inventory().add_item(registry_, "main", extra);
  log_.action(p->name() + " crafts " + out.to_string());
  update_craft_preview(player);
  return ActionResult::success();
}

ActionResult Server::take_crafted(ObjectHandle player, const std::string& list, int index, int count) {
  const ItemStack shown = craft_preview(player);
  if (shown.empty()) return ActionResult::fail("no recipe matches the craft grid");
  // Whole crafts until `count` items are made, the grid runs out or the slot is full.
  int made = 0;
  // Runs at least once, even for a count of 0 or less. With 4 items per craft and a count of 10 it
  // crafts three times and makes 12. It also stops when the preview changes, so the player never
  // receives something other than what was shown.
  do {
    ActionResult r = craft_into(player, list, index);
    // A failure after at least one finished craft, such as a slot that has filled up, still counts
    // as success.
    if (!r) return made > 0 ? ActionResult::success() : r;
    made += shown.count;
  } while (made < count && craft_preview(player) == shown);
  return ActionResult::success();
}

void Server::update_craft_preview(ObjectHandle player) {
  auto* p = objects_->get_player(player);
  if (!p) return;
  const InventoryList* grid = p->inventory().get_list("craft");
  if (!grid || !p->inventory().get_list("craftpreview")) return;
  auto [it, added] = craft_grids_shown_.try_emplace(player);
  // Skips the recipe lookup while the grid is unchanged. The first call for a player always goes
  // on, because a new entry is an empty list that says nothing about what was shown.
  if (!added && it->second == grid->stacks()) return;
  // Recorded before craft_preview runs callbacks, so a nested call with the same grid returns at
  // once, and neither the iterator nor the grid pointer is needed afterwards.
  it->second = grid->stacks();
  ItemStack shown = craft_preview(player);
  if ((p = objects_->get_player(player))) p->inventory().set_stack("craftpreview", 0, std::move(shown));
}

void Server::update_craft_previews() {
  for (ObjectHandle player : objects_->get_connected_players()) update_craft_preview(player);
}

namespace {

// The fields as they enter: values cut to kClientTextMax bytes; none when a name is longer.
std::optional<FormFields> bounded_fields(const std::string& formname, const FormFields& fields) {
  if (formname.size() > kClientTextMax) return std::nullopt;
  FormFields out;
  for (const auto& [name, value] : fields) {
    // A long name is refused, not cut, because a shortened one could match a different field. Only
    // values are shortened.
    if (name.size() > kClientTextMax) return std::nullopt;
    out.emplace(name, truncate_utf8(value, kClientTextMax));
  }
  return out;
}

}  // namespace

ActionResult Server::send_fields(ObjectHandle player, const std::string& formname, const FormFields& sent) {
  auto* p = objects_->get_player(player);
  if (!p) return ActionResult::fail("no such player");
  const std::optional<FormFields> bounded = bounded_fields(formname, sent);
  if (!bounded)
    return ActionResult::fail("a form or field name is longer than " + std::to_string(kClientTextMax) + " bytes");
  const FormFields& fields = *bounded;
  // A node's form goes to that node alone, and the player must still be in reach when the answer
  // arrives. Other forms go to the registered callbacks.
  if (auto pos = node_form_pos(formname)) {
    const ReachedNode node = reach_node(*p, *pos);
    if (!node.def) return node.why;
    // A node without a handler ignores the fields, and that still counts as success.
    if (node.def->on_receive_fields) node.def->on_receive_fields(*this, *pos, formname, fields, player);
    return ActionResult::success();
  }
  events_.on_player_receive_fields.run_reverse_until_true(*this, player, formname, fields);
  return ActionResult::success();
}

ActionResult Server::respawn(ObjectHandle player, int mode) {
  RespawnResult r = objects_->respawn(*this, *map_, player, mode);
  if (!r.ok) return ActionResult::fail(r.reason);
  return ActionResult::success();
}

}  // namespace qv
