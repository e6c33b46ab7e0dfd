/*
 * Carries out what is typed at the play console, as the session's player.
 * register_console_commands hands each row of kCommands to the session's client, which then calls
 * the row's function with the rest of the line. The action commands read their words first and
 * answer with usage when these do not read, then act through s.server() and word its ActionResult
 * as an answer or a refusal. What was dug, placed, dropped or crafted is found by comparing the
 * inventory, the wielded stack or the nodes before and after the call, so the earlier state has to
 * be copied first. An action can remove the player, so several commands ask s.player() again
 * before reporting.
 */
#include "app/console_commands.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/args.h"
#include "app/console_util.h"
#include "app/session.h"
#include "app/walk.h"
#include "engine/core/text.h"
#include "engine/mapgen/generation_queue.h"
#include "engine/objects/physics.h"
#include "engine/world/map.h"
#include "engine/world/node_meta.h"

namespace qv::app {

namespace {

constexpr float kMaxGoto = 200.0f;   // nodes; longer walks are refused (the area is loaded first)
constexpr double kMaxStep = 3600.0;  // seconds one .step may ask for

// What the player holds; the craft preview only shows what the grid would make.
std::map<std::string, int> item_counts(const Inventory& inv) {
  std::map<std::string, int> out;
  // Stacks of one name are summed over the lists, so 99 in one slot and 5 in another count as 104,
  // and moving items between counted lists makes no difference.
  for (const auto& l : inv.lists())
    if (l.name() != "craftpreview")
      for (const auto& s : l.stacks())
        if (!s.empty()) out[s.name] += s.count;
  return out;
}

// "default:cobble 1, default:dirt 2"; "nothing" when nothing came.
std::string gained(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
  std::vector<std::string> parts;
  // Goes through the names held afterwards, so losses are not told. With cobble 4 before, and
  // cobble 5 and dirt 2 after, the result names cobble 1 and dirt 2. The map keeps the names in
  // alphabetical order.
  for (const auto& [name, n] : after) {
    auto it = before.find(name);
    int diff = n - (it == before.end() ? 0 : it->second);
    if (diff > 0) parts.push_back(name + " " + std::to_string(diff));
  }
  return parts.empty() ? "nothing" : join(parts, ", ");
}

// The face of node `under` that looks towards the player.
Vec3s face_towards(const PlayerObject& p, Vec3s under) {
  // The axis on which the eye is farthest from the node's centre picks the face, and its sign
  // picks the side. An offset of (1, 3, -2) gives the node above. On a tie y wins over x, and x
  // over z, so some face always comes out.
  Vec3f d = eye_of(p) - Vec3f(under);
  float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  if (ay >= ax && ay >= az) return under + Vec3s{0, d.y >= 0 ? 1 : -1, 0};
  if (ax >= az) return under + Vec3s{d.x >= 0 ? 1 : -1, 0, 0};
  return under + Vec3s{0, 0, d.z >= 0 ? 1 : -1};
}

Result cmd_step(PlaySession& s, const std::string& param) {
  auto secs = parse_real(param);
  // parse_real has already refused infinities and text that is no number, so these bounds are
  // enough to keep the time finite and positive.
  if (!secs || *secs <= 0 || *secs > kMaxStep) return usage(s, "usage: .step SECONDS (more than 0, at most 3600)");
  s.step(*secs);
  return ok("time passed: " + format_number(*secs) + " s (game time " +
            format_number(std::round(s.server().game_time() * 10) / 10) + " s)");
}

Result cmd_pos(PlaySession& s, const std::string&) {
  return with_player(s, [&](PlayerObject& p) {
    Vec3f pos = p.get_pos();
    // Hundredths are for display only. The node is worked out from the exact position, since 2.496
    // is shown as 2.5 and rounding twice could name a neighbour.
    Vec3f shown{std::round(pos.x * 100) / 100, std::round(pos.y * 100) / 100, std::round(pos.z * 100) / 100};
    return ok("pos " + to_string(shown) + " node " + to_string(round_to_node(pos)) + " hp " +
              std::to_string(p.get_hp()) + " breath " + std::to_string(p.get_breath()));
  });
}

Result cmd_goto(PlaySession& s, const std::string& param) {
  auto target = read_pos(s, words(param), 0);
  if (!target || words(param).size() != 3) return usage(s, "usage: .goto X Y Z");
  return with_player(s, [&](PlayerObject& p) {
    const Vec3s a = round_to_node(p.get_pos()), b = *target;
    // The straight distance between the two nodes, not the length of the path; exactly 200 is
    // still allowed.
    if (Vec3f(a).distance(Vec3f(b)) > kMaxGoto) return refused("too far to walk in one go (at most 200 nodes)");
    // The box around both ends, widened by 3 nodes to the sides and above and by 12 below, so that
    // the ground under the way and drops beside it are loaded before the walk. From (0,10,0) to
    // (20,8,-5) it spans (-3,-4,-8) to (23,13,3).
    s.server().load_area({std::min(a.x, b.x) - 3, std::min(a.y, b.y) - 12, std::min(a.z, b.z) - 3},
                         {std::max(a.x, b.x) + 3, std::max(a.y, b.y) + 3, std::max(a.z, b.z) + 3});
    // The walk takes game time, in which the player may die. The report below therefore uses w and
    // the target, and does not go back to p.
    const WalkOutcome w = walk_to(s, *target);
    const std::string at = to_string(round_to_node(w.pos));
    const std::string took = " in " + format_number(std::round(w.seconds * 10) / 10) + " s of game time";
    switch (w.end) {
      case WalkOutcome::End::Reached: return ok("walked to " + to_string(*target) + took);
      case WalkOutcome::End::Blocked:
        return ok("blocked at " + at + " by " + node_name(s, w.blocker) + " " + to_string(w.blocker) + took);
      case WalkOutcome::End::Fall:
        return ok("stopped at " + at + " before a fall of more than " + std::to_string(w.drop) + " nodes" + took);
      case WalkOutcome::End::TimeLimit: return ok("stopped at " + at + ": out of time" + took);
      case WalkOutcome::End::Died: return ok("the walk ended: the player died" + took);
    }
    return ok("");
  });
}

Result cmd_node(PlaySession& s, const std::string& param) {
  auto pos = read_pos(s, words(param), 0);
  if (!pos || words(param).size() != 3) return usage(s, "usage: .node X Y Z");
  // Asked before node_info, so that an area not in memory is told as such and not described as if
  // it had been read.
  if (!s.server().map().is_loaded(*pos)) return ok(to_string(*pos) + " not loaded");
  NodeInfo n = s.server().node_info(*pos);
  std::string out =
      to_string(*pos) + " " + n.name + " param1=" + std::to_string(n.param1) + " param2=" + std::to_string(n.param2);
  // The light depends on the time of day, and the part is left out when the map has no value for
  // this position.
  if (auto light = s.server().map().get_node_light(*pos, s.server().time_of_day()))
    out += " light=" + std::to_string(*light);
  if (const NodeMeta* m = s.server().map().find_meta(*pos)) {
    std::string info = m->get_string("infotext");
    if (!info.empty()) out += " \"" + info + "\"";
  }
  return ok(out);
}

// After an action: the wielded tool's wear as a client's wear bar shows it. That wear broke a
// tool the server tells as an event of its own ("broke:"), never read from an emptied slot.
void report_wear(PlaySession& s, int slot, const ItemStack& before) {
  // slot and before must be taken before the action. Nothing is told when the player is gone, the
  // hand was empty or another slot is wielded by now, since the two stacks could then not be
  // compared.
  PlayerObject* p = s.player();
  if (!p || before.empty() || p->get_wield_index() != slot) return;
  const ItemStack now = p->get_wielded_item();
  // Only the same item with more wear counts, so a tool swapped for another is not mistaken for a
  // worn one. Wear runs up to 65535 and the division cuts down: 6553 shows as 9%, 6554 as 10% and
  // 65535 as 99%.
  if (now.name == before.name && now.wear > before.wear)
    s.print("wear: " + before.name + " " + std::to_string(now.wear * 100 / 65536) + "% worn");
}

// The node the command names (X Y Z), or the pointed one when no coordinates are given.
std::optional<Vec3s> target_node(PlaySession& s, const std::vector<std::string>& w, std::string* why) {
  // Words that are not three, or do not read, give nullopt and leave why empty.
  if (!w.empty()) return w.size() == 3 ? read_pos(s, w, 0) : std::nullopt;
  PlayerObject* p = s.player();
  if (!p) return std::nullopt;
  PointedThing pt = pointed_thing(s, *p);
  // Filling why is what lets cmd_dig answer with a refusal that names the thing pointed at,
  // instead of its usage line.
  if (pt.type != PointedThing::Type::Node) {
    *why = "the player points at " + describe_pointed(s, pt);
    return std::nullopt;
  }
  return pt.under;
}

constexpr double kDigReport = 1.0;  // digs longer than this tell their progress each second

Result cmd_dig(PlaySession& s, const std::string& param) {
  auto w = words(param);
  std::string why;
  auto pos = target_node(s, w, &why);
  if (!pos && !why.empty()) return refused("nothing to dig: " + why);
  if (!pos) return usage(s, "usage: .dig X Y Z (or no coordinates: the pointed node)");
  return with_player(s, [&](PlayerObject& p) {
    // The name, the item counts and the tool are copied before the first punch. Once the node is
    // dug its position holds something else, and the tool may be worn or gone.
    const std::string name = node_name(s, *pos);
    auto before = item_counts(p.inventory());
    const int slot = p.get_wield_index();
    const ItemStack tool = p.get_wielded_item();
    // Digging starts with a punch and takes its time, as for a player holding the dig button:
    // the world goes on meanwhile.
    if (ActionResult r = s.server().punch_node(p.ref(), *pos); !r)
      return refused("cannot dig " + name + " at " + to_string(*pos) + ": " + r.reason);
    // Without a dig time, or with a time of 0, no game time passes and the dig follows the punch
    // at once.
    if (auto t = s.server().dig_time(p.ref(), *pos); t && *t > 0) {
      double done = 0;
      // Passes whole seconds while more than one second is left, and the remainder after the loop.
      // A dig of 2.5 s steps 1 s (40%), 1 s (80%), then 0.5 s. One of 0.6 s or exactly 1 s skips
      // the loop and prints no progress.
      while (*t > kDigReport && *t - done > kDigReport) {
        s.step(kDigReport);
        done += kDigReport;
        s.print("dig: " + std::to_string(static_cast<int>(done * 100 / *t)) + "% of " + name + " at " +
                to_string(*pos));
      }
      s.step(*t - done);
    }
    // A separate request with its own refusal: the world has moved on since the punch, so a punch
    // that was accepted does not promise that the dig will be.
    ActionResult r = s.server().dig(p.ref(), *pos);
    if (!r) return refused("cannot dig " + name + " at " + to_string(*pos) + ": " + r.reason);
    report_wear(s, slot, tool);
    // Looked up again because the dig may have removed the player. The gain is measured from
    // before the punch, so items that reached the inventory while the dig went on are counted with
    // it.
    PlayerObject* after = s.player();
    return ok("dug " + name + " at " + to_string(*pos) + ", got " +
              (after ? gained(before, item_counts(after->inventory())) : "nothing"));
  });
}

// The face words of .place and the neighbour each names.
const std::pair<const char*, Vec3s> kFaces[] = {
    {"above", {0, 1, 0}}, {"under", {0, -1, 0}}, {"+x", {1, 0, 0}},
    {"-x", {-1, 0, 0}},   {"+z", {0, 0, 1}},     {"-z", {0, 0, -1}},
};

std::optional<Vec3s> face_offset(const std::string& word) {
  // The word must match exactly; anything else gives nullopt, which cmd_place answers with its
  // usage.
  for (const auto& [name, off] : kFaces)
    if (word == name) return off;
  return std::nullopt;
}

// Where a place went: the node that changed, at `above` or `under`; when the wielded stack
// shrank but neither looks different (snow on snow), where the engine puts it.
std::string placed_where(PlaySession& s, const PointedThing& pt, const NodeInfo& was_above, const NodeInfo& was_under,
                         bool consumed) {
  // The position above is compared first, so if both nodes changed only that one is named. param2
  // is compared along with the name, which catches a node that stayed the same kind but changed
  // its form.
  const NodeInfo above = s.server().node_info(pt.above), under = s.server().node_info(pt.under);
  if (above.name != was_above.name || above.param2 != was_above.param2)
    return "; " + to_string(pt.above) + " is " + above.name;
  if (under.name != was_under.name || under.param2 != was_under.param2)
    return "; " + to_string(pt.under) + " is " + under.name;
  // Neither node changed and the stack is whole: the empty string tells cmd_place that nothing was
  // placed.
  if (!consumed) return "";
  // Here an item was used up without a visible change. A node that is buildable_to is replaced by
  // what is placed, so the item went into `under` itself; otherwise it went to `above`. The
  // definition is looked up by the old name, as the rule applied to the node that was there
  // before.
  const NodeDef* def = s.server().registry().node_def(was_under.name);
  const Vec3s at = def && def->buildable_to ? pt.under : pt.above;
  return "; " + to_string(at) + " is " + s.server().node_info(at).name;
}

Result cmd_place(PlaySession& s, const std::string& param) {
  auto w = words(param);
  const char* kUsage = "usage: .place [X Y Z [above|under|+x|-x|+z|-z]]";
  return with_player(s, [&](PlayerObject& p) {
    PointedThing pt;
    if (w.empty()) {
      pt = pointed_thing(s, p);
    } else {
      auto under = read_pos(s, w, 0);
      // A fourth word that names no face gives nullopt just as a missing one does, so the next
      // line tests the two cases apart.
      std::optional<Vec3s> face = w.size() == 4 ? face_offset(w[3]) : std::nullopt;
      if (!under || w.size() < 3 || w.size() > 4 || (w.size() == 4 && !face)) return usage(s, kUsage);
      // The face word sets where the new node goes: "5 2 5 +x" points at (5,2,5) with (6,2,5) as
      // `above`. Without the word, the face turned to the player is used, as if the node were
      // clicked from where the player stands.
      pt = PointedThing::node(*under, face ? *under + *face : face_towards(p, *under));
    }
    // Copied before the call, because placing can shrink or empty the wielded stack and change
    // both nodes that placed_where compares.
    const ItemStack item = p.get_wielded_item();
    const NodeInfo was_above = s.server().node_info(pt.above), was_under = s.server().node_info(pt.under);
    ActionResult r = s.server().place(p.ref(), pt);
    const std::string what = item.empty() ? std::string("nothing") : item.name;
    if (!r) return refused("cannot place " + what + ": " + r.reason);
    // Only a pointed node has the two positions to compare; for other things the answer describes
    // what was pointed at.
    if (pt.type != PointedThing::Type::Node) return ok("placed " + what + " at " + describe_pointed(s, pt));
    PlayerObject* after = s.player();
    const ItemStack now = after ? after->get_wielded_item() : ItemStack();
    // A stack going from 5 to 4 is caught by its count. The name is compared too, so a slot that
    // now holds something else counts as consumed whatever its number.
    const bool consumed = !item.empty() && (now.name != item.name || now.count < item.count);
    const std::string where = placed_where(s, pt, was_above, was_under, consumed);
    if (where.empty()) return ok("placed " + what + " against " + to_string(pt.under) + ": nothing was placed");
    return ok("placed " + what + " against " + to_string(pt.under) + where);
  });
}

// What a punch or right-click aims at: "object ID|NAME", a node X Y Z, or (no words) what the
// player points at. nullopt with `why` set for a named object that is not there, with `why`
// empty for words that do not read.
std::optional<PointedThing> aimed_thing(PlaySession& s, const PlayerObject& p, const std::vector<std::string>& w,
                                        std::string* why) {
  // Tested before the coordinates, since this form has two words and its second may be a name or a
  // number. An unknown object fills why, so the callers refuse with a reason and do not print
  // their usage.
  if (w.size() == 2 && w[0] == "object") {
    auto target = find_object(s, w[1]);
    if (!target) *why = "no object " + w[1] + " near the player";
    return target ? std::optional(PointedThing::object(*target)) : std::nullopt;
  }
  if (w.empty()) return pointed_thing(s, p);
  auto pos = read_pos(s, w, 0);
  if (!pos || w.size() != 3) return std::nullopt;
  // No face can be typed here, so the one turned to the player is assumed. A right-click while
  // sneaking needs it, as it places the wielded item on that side.
  return PointedThing::node(*pos, face_towards(p, *pos));
}

Result cmd_punch(PlaySession& s, const std::string& param) {
  auto w = words(param);
  const char* kUsage = "usage: .punch [X Y Z] | .punch object ID|NAME";
  return with_player(s, [&](PlayerObject& p) {
    std::string why;
    const auto aimed = aimed_thing(s, p, w, &why);
    if (!aimed) return why.empty() ? usage(s, kUsage) : refused(why);
    const PointedThing pt = *aimed;
    // Slot, tool and description are taken before the punch: it can wear the tool or do away with
    // the object, and the answer still has to name what was hit.
    const int slot = p.get_wield_index();
    const ItemStack tool = p.get_wielded_item();
    const std::string what = describe_pointed(s, pt);
    // Pointing at nothing makes a failed result without asking the server, so it is refused
    // through the same line as a punch that the server turned down.
    ActionResult r = pt.type == PointedThing::Type::Object ? s.server().punch_object(p.ref(), pt.ref)
                     : pt.type == PointedThing::Type::Node ? s.server().punch_node(p.ref(), pt.under)
                                                           : ActionResult::fail("nothing is pointed at");
    if (!r) return refused("cannot punch " + what + ": " + r.reason);
    report_wear(s, slot, tool);
    return ok("punched " + what);
  });
}

Result cmd_rightclick(PlaySession& s, const std::string& param) {
  auto w = words(param);
  const char* kUsage = "usage: .rightclick [X Y Z] | .rightclick object ID|NAME";
  return with_player(s, [&](PlayerObject& p) {
    std::string why;
    const auto aimed = aimed_thing(s, p, w, &why);
    if (!aimed) return why.empty() ? usage(s, kUsage) : refused(why);
    const PointedThing pt = *aimed;
    const std::string what = describe_pointed(s, pt);
    // This value stays when neither an object nor a node is pointed at, and becomes the reason of
    // the refusal.
    ActionResult r = ActionResult::fail("nothing is pointed at");
    if (pt.type == PointedThing::Type::Object)
      r = s.server().rightclick_object(p.ref(), pt.ref);
    else if (pt.type == PointedThing::Type::Node && p.get_player_control().sneak)
      r = s.server().place(p.ref(), pt);  // sneaking: the wielded item is placed, the node's form stays shut
    else if (pt.type == PointedThing::Type::Node)
      r = s.server().rightclick_node(p.ref(), pt.under);
    return r ? ok("right-clicked " + what) : refused("cannot right-click " + what + ": " + r.reason);
  });
}

Result cmd_use(PlaySession& s, const std::string& param) {
  if (!trim(param).empty()) return usage(s, "usage: .use");
  return with_player(s, [&](PlayerObject& p) {
    // Passed on whatever its type, even when it is nothing, because an item such as food is used
    // without a target.
    const PointedThing pointed = pointed_thing(s, p);
    const int slot = p.get_wield_index();
    // The use may consume or replace the item, so the answer and the wear report rely on this
    // copy.
    const ItemStack before = p.get_wielded_item();
    const std::string item = before.empty() ? std::string("the hand") : before.name;
    const std::string what = describe_pointed(s, pointed);
    ActionResult r = s.server().use(p.ref(), pointed);
    if (!r) return refused("cannot use " + item + ": " + r.reason);
    report_wear(s, slot, before);
    return ok("used " + item + " on " + what);
  });
}

// Drops the wielded stack (or COUNT of it) as a player's drop key does, through the item's on_drop.
Result cmd_drop(PlaySession& s, const std::string& param) {
  // 0 is passed on when no COUNT is typed and stands for the whole stack. A typed 0 never gets
  // that meaning: the range starts at 1, so it ends in the usage line.
  long long count = 0;
  if (!trim(param).empty()) {
    auto n = parse_int(std::string(trim(param)), 1, 65535);
    if (!n) return usage(s, "usage: .drop [COUNT]");
    count = *n;
  }
  return with_player(s, [&](PlayerObject& p) {
    const ItemStack before = p.get_wielded_item();
    ActionResult r = s.server().drop_wielded(p.ref(), static_cast<int>(count));
    if (!r) return refused("cannot drop: " + r.reason);
    const ItemStack after = p.get_wielded_item();
    // Measured from the stack, not from the request, because on_drop decides what leaves it. From
    // 10 to 7 tells 3; a slot that now holds another name, or is empty, tells the full earlier
    // count; an unchanged stack tells "nothing".
    const int gone = after.name == before.name ? before.count - after.count : before.count;
    return ok("dropped " + (gone > 0 ? before.name + " " + std::to_string(gone) : std::string("nothing")));
  });
}

Result cmd_wield(PlaySession& s, const std::string& param) {
  auto n = parse_int(param, 1, PlayerObject::kMainSize);
  if (!n) return usage(s, "usage: .wield N (slot 1 to 32)");
  return with_player(s, [&](PlayerObject& p) {
    // Slots are typed from 1 while the wield index starts at 0, so ".wield 1" sets index 0.
    p.set_wield_index(static_cast<int>(*n) - 1);
    ItemStack w = p.get_wielded_item();
    return ok("wielding slot " + std::to_string(*n) + ": " + (w.empty() ? std::string("empty") : w.to_string()));
  });
}

std::string list_line(const std::string& title, const std::vector<std::string>& items) {
  std::vector<std::string> slots;
  // Empty slots are skipped but keep their number, so the shown numbers can be typed into .move. A
  // list "main" of three slots with the second empty reads "main (3): 1: default:dirt 5 | 3:
  // default:torch 2".
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].empty()) slots.push_back(std::to_string(i + 1) + ": " + items[i]);
  return title + " (" + std::to_string(items.size()) +
         "): " + (slots.empty() ? std::string("empty") : join(slots, " | "));
}

Result cmd_inv(PlaySession& s, const std::string& param) {
  std::string p(trim(param));
  if (p.find(' ') != std::string::npos) return usage(s, "usage: .inv [LIST]");
  // Without a name, the player's own lists are shown, one line for each.
  if (p.empty()) {
    PlayerObject* pl = s.player();
    if (!pl) return refused("the player is not in the game");
    std::vector<std::string> lines;
    for (const auto& l : pl->inventory().lists())
      lines.push_back(list_line(l.name(), s.list_items(InventoryLocation::current_player(), l.name())));
    return ok(lines.empty() ? "no inventory" : join(lines, "\n"));
  }
  std::string why;
  auto ref = s.resolve_list(p, &why);
  if (!ref) return refused(why);
  // A name that resolves need not exist: the inventory and the list in it are both looked up
  // before the slots are read.
  Inventory* inv = s.inventory_at(ref->location);
  if (!inv || !inv->get_list(ref->list)) return refused("no list " + p);
  return ok(list_line(p, s.list_items(ref->location, ref->list)));
}

Result cmd_move(PlaySession& s, const std::string& param) {
  auto w = words(param);
  const char* kUsage = "usage: .move FROM_LIST I TO_LIST J [COUNT]";
  if (w.size() != 4 && w.size() != 5) return usage(s, kUsage);
  auto i = parse_int(w[1], 1, 10000), j = parse_int(w[3], 1, 10000);
  // A missing COUNT becomes 0, while one that does not read becomes nullopt and leads to the usage
  // line. Wrapping the 0 in an optional keeps the two cases apart.
  auto count = w.size() == 5 ? parse_int(w[4], 1, 65535) : std::optional<long long>(0);
  if (!i || !j || !count) return usage(s, kUsage);
  std::string why;
  auto from = s.resolve_list(w[0], &why);
  // The second list is resolved only once the first is, so why keeps the reason of the first
  // failure.
  auto to = from ? s.resolve_list(w[2], &why) : std::nullopt;
  if (!from || !to) return refused(why);
  // Both ends are checked against the real size of their list, which allows an answer that names
  // it: with 32 slots, 32 passes and 33 is refused. A list that is not found is skipped here, and
  // the move itself has to answer for it.
  for (const auto& [ref, slot] : {std::pair{*from, *i}, std::pair{*to, *j}}) {
    const Inventory* inv = s.inventory_at(ref.location);
    const InventoryList* list = inv ? inv->get_list(ref.list) : nullptr;
    if (list && slot > list->size())
      return refused("no such slot: " + ref.list + " has " + std::to_string(list->size()) + " slots");
  }
  // The typed slots count from 1 and the server's from 0. The bounds given to parse_int above keep
  // the three numbers within int.
  ActionResult r =
      s.server().inventory_move(s.player_ref(), from->location, from->list, static_cast<int>(*i) - 1, to->location,
                                to->list, static_cast<int>(*j) - 1, static_cast<int>(*count));
  if (!r) return refused("cannot move: " + r.reason);
  return ok("moved " + w[0] + " " + w[1] + " to " + w[2] + " " + w[3]);
}

// What the crafts made, summed by name in the order first made ("default:pick_wood 1 (20% worn)"
// for a tool mended by a repair), then what else came (replacements), from the inventory's
// change: a repair makes one tool of two, which no count by name shows.
std::string crafted(const std::vector<ItemStack>& made, const std::map<std::string, int>& before,
                    const std::map<std::string, int>& after) {
  // A vector searched by name, not a map, because the names are told in the order they were first
  // made. Three crafts of 4 sticks end as one entry of 12.
  std::vector<std::pair<std::string, int>> sums;
  for (const ItemStack& m : made) {
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& e) { return e.first == m.name; });
    if (it == sums.end())
      sums.push_back({m.name, m.count});
    else
      it->second += m.count;
  }
  std::vector<std::string> parts;
  for (const auto& [name, n] : sums) {
    std::string part = name + " " + std::to_string(n);
    // Wear is shown only for a single made stack, as a sum over several has no one wear to show.
    if (made.size() == 1 && made[0].wear > 0) part += " (" + std::to_string(made[0].wear * 100 / 65536) + "% worn)";
    parts.push_back(part);
  }
  // Names already told as made are taken out, or they would be listed twice. What remains is
  // compared with the earlier counts: a cake made and an empty bucket handed back read as the
  // cake, then the bucket.
  std::map<std::string, int> rest_after;
  for (const auto& [name, n] : after)
    if (std::none_of(sums.begin(), sums.end(), [&](const auto& e) { return e.first == name; })) rest_after[name] = n;
  // gained answers "nothing" when there is no gain, and that word must not be added as if it were
  // an item.
  if (const std::string rest = gained(before, rest_after); rest != "nothing") parts.push_back(rest);
  return parts.empty() ? "nothing" : join(parts, ", ");
}

Result cmd_craft(PlaySession& s, const std::string& param) {
  constexpr long long kMaxCrafts = 99;
  long long times = 1;
  if (!trim(param).empty()) {
    auto n = parse_int(std::string(trim(param)), 1, kMaxCrafts);
    if (!n) return usage(s, "usage: .craft [COUNT] (1 to 99)");
    times = *n;
  }
  return with_player(s, [&](PlayerObject& p) {
    // The loop works through this handle and does not touch p again, as a callback of an earlier
    // craft may have removed the player.
    const ObjectHandle ref = p.ref();
    const auto before = item_counts(p.inventory());
    std::vector<ItemStack> made;
    long long crafts = 0;
    std::string why;
    // crafts counts the finished ones. Asked for 10 with material for 3, the fourth call fails,
    // crafts stays 3 and why holds the reason, so the answer tells three crafts and why they
    // stopped.
    for (; crafts < times; ++crafts) {
      ItemStack out;
      ActionResult r = s.server().craft(ref, &out);
      if (!r) {
        why = r.reason;
        break;
      }
      if (!out.empty()) made.push_back(out);
      if (!s.player()) {  // an on_craft callback may have removed the player
        // The break skips the loop's own increment, so the craft that has just succeeded is
        // counted here. why stays empty, and no reason for stopping is added.
        ++crafts;
        break;
      }
    }
    // At least one craft was asked for, so 0 means that the first one failed and why holds its
    // reason.
    if (crafts == 0) return refused("cannot craft: " + why);
    PlayerObject* after = s.player();
    // With the player gone there is no inventory to compare. Passing before as both states makes
    // the difference empty, and only the made stacks are told.
    std::string out = "crafted " + (crafts == 1 ? std::string("once") : std::to_string(crafts) + " times") + ", got " +
                      crafted(made, before, after ? item_counts(after->inventory()) : before);
    if (crafts < times && !why.empty()) out += "; then stopped: " + why;
    return ok(out);
  });
}

Result cmd_form(PlaySession& s, const std::string&) {
  const OpenForm* f = s.client().open_form();
  // An answer and not a refusal: having no form open is a normal state to ask about.
  if (!f) return ok("no form is open");
  s.print("form: " + f->formname);
  // The form goes out line by line through print, each line marked with "form| ", and the result
  // itself carries no text.
  for (const auto& l : s.render_open_form()) s.print("form| " + l);
  return ok("");
}

// Opens the player's inventory page as the open form (what the inventory key does) and shows it.
Result cmd_inventory(PlaySession& s, const std::string&) {
  PlayerObject* p = s.player();
  if (!p) return refused("the player is not in the game");
  // An empty page is told at once and does not replace a form that may be open.
  if (p->get_inventory_formspec().empty()) return ok("the inventory page is empty");
  // Shown as the open form, which prints it as any form shown.
  s.client().on_show_form("", p->get_inventory_formspec());
  return ok("");
}

Result cmd_close(PlaySession& s, const std::string&) {
  FormInput in = s.client().close_form();
  return in.ok ? ok("form closed") : refused(in.error);
}

Result cmd_hud(PlaySession& s, const std::string&) {
  return with_player(s, [&](PlayerObject& p) {
    std::vector<std::string> lines;
    for (const auto& [id, e] : p.hud_elements()) {
      std::string l = "#" + std::to_string(id) + " " + e.type;
      if (!e.name.empty()) l += " name=" + e.name;
      if (!e.text.empty()) l += " text=" + e.text;
      // A statbar shows its number even at 0, where the 0 is the information (an empty bar). Other
      // elements show it only when it is not 0.
      if (e.type == "statbar" || e.number) l += " number=" + std::to_string(e.number);
      lines.push_back(l);
    }
    return ok(lines.empty() ? "no HUD elements" : join(lines, "\n"));
  });
}

Result cmd_respawn(PlaySession& s, const std::string& param) {
  std::string p(trim(param));
  if (p != "1" && p != "2") return usage(s, "usage: .respawn 1|2 (1 respawn, 2 revive)");
  // Only a player who is there and alive is refused. When s.player() gives none, the request still
  // goes to the client.
  if (PlayerObject* pl = s.player(); pl && !pl->is_dead())
    return refused("the player is alive: nothing to respawn from");
  s.client().send_respawn(p == "1" ? 1 : 2);
  return ok("");
}

Result cmd_quit(PlaySession& s, const std::string&) {
  s.request_quit();
  return ok("leaving the game");
}

// One console command. name is written without the leading dot; params and description are plain
// text that nothing checks against what fn reads, so a change of a command's words has to be made
// here, in fn and in its usage line.
struct CommandRow {
  const char* name;
  const char* params;
  const char* description;
  Result (*fn)(PlaySession&, const std::string&);
};

// A row is all that is needed to register a command, since register_console_commands goes through
// the whole table.
const CommandRow kCommands[] = {
    {"step", "SECONDS", "let game time pass", cmd_step},
    {"pos", "", "where the player is, health and breath", cmd_pos},
    {"goto", "X Y Z", "walk to node X Y Z through the world's physics (flies with the fly mode)", cmd_goto},
    {"keys", "[up,down,left,right,jump,sneak,aux1,dig,place,zoom ...]",
     "hold these controls from now on (none: let go of all)", cmd_keys},
    {"sneak", "on|off", "hold or let go of sneak", cmd_sneak},
    {"jump", "", "jump once", cmd_jump},
    {"fly", "on|off", "switch the fly mode (needs the fly privilege)", cmd_fly},
    {"fast", "on|off", "switch the fast mode: aux1 runs (needs the fast privilege)", cmd_fast},
    {"noclip", "on|off", "switch the noclip mode: flying passes through nodes (needs the noclip privilege)",
     cmd_noclip},
    {"look", "X Y Z | yaw PITCH_DEG YAW_DEG", "look at a node, or in a direction; tells what is pointed at", cmd_look},
    {"node", "X Y Z", "tell about a node", cmd_node},
    {"dig", "[X Y Z]", "dig a node (default: the pointed one)", cmd_dig},
    {"place", "[X Y Z [above|under|+x|-x|+z|-z]]",
     "place the wielded item against a node (default: what is pointed at)", cmd_place},
    {"punch", "[X Y Z] | object ID|NAME", "punch a node or an object (default: what is pointed at)", cmd_punch},
    {"rightclick", "[X Y Z] | object ID|NAME", "right-click a node or an object (default: what is pointed at)",
     cmd_rightclick},
    {"use", "", "use the wielded item on what the player points at (eating too)", cmd_use},
    {"drop", "[COUNT]", "drop the wielded stack, or COUNT of it, in front of the player", cmd_drop},
    {"wield", "N", "hold hotbar slot N", cmd_wield},
    {"inv", "[[LOCATION/]LIST]", "show the inventory", cmd_inv},
    {"move", "FROM_LIST I TO_LIST J [COUNT]", "move items between slots (lists as [LOCATION/]LIST)", cmd_move},
    {"craft", "[COUNT]", "craft from the craft grid into the main list (COUNT times, default once)", cmd_craft},
    {"form", "", "show the open form", cmd_form},
    {"inventory", "", "open the inventory page as the open form and show it", cmd_inventory},
    {"press", "NAME [LABEL] [FIELD=VALUE ...]",
     "fill fields and press a button of the open form (LABEL picks among buttons of one name)", cmd_press},
    {"enter", "[FIELD=VALUE ...]", "fill fields and press Enter in the open form's text field", cmd_enter},
    {"check", "NAME true|false", "tick or clear a checkbox of the open form", cmd_check},
    {"select", "NAME ROW", "select a row of a table or text list of the open form", cmd_select},
    {"choose", "NAME ENTRY", "choose an entry of a drop-down of the open form, by its text or its number, and send it",
     cmd_choose},
    {"tab", "NAME N", "choose tab N of a tab header of the open form", cmd_tab},
    {"scroll", "NAME N", "move a scrollbar of the open form to N", cmd_scroll},
    {"close", "", "close the open form as the back key does: only \"quit\" is sent", cmd_close},
    {"hud", "", "list the HUD elements", cmd_hud},
    {"objects", "[RADIUS]", "objects near the player: name, carried item, name tag, info text, health", cmd_objects},
    {"respawn", "1|2", "respawn (1) or revive (2) after death", cmd_respawn},
    {"quit", "", "leave the game", cmd_quit},
};

}  // namespace

void register_console_commands(PlaySession& session) {
  for (const auto& row : kCommands) {
    // The function pointer is copied into the lambda, while session is held by reference: the
    // commands stay with the session's client, so the session must stay alive and in place as long
    // as they can be called.
    auto fn = row.fn;
    session.client().register_chatcommand(
        row.name, {.params = row.params,
                   .description = row.description,
                   .func = [&session, fn](ClientEnv&, const std::string& param) { return fn(session, param); }});
  }
}

}  // namespace qv::app
