#include "app/console_commands.h"

#include <cmath>
#include <map>

#include "app/args.h"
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

using Result = ClientCommandResult;

Result ok(std::string msg) { return {true, std::move(msg)}; }
Result refused(std::string msg) { return {false, std::move(msg)}; }

// A command whose parameters could not be read: the error line marks the script line failed.
Result usage(PlaySession& s, const std::string& text) {
  s.parse_error(text);
  return {false, ""};
}

std::vector<std::string> words(const std::string& param) { return split(param, ' ', true); }

// A coordinate is a whole number, or "~" / "~N": the player's own node plus N on that axis.
std::optional<int> read_coord(const std::string& w, int base) {
  if (w.empty() || w[0] != '~') {
    auto v = parse_int(w, kWorldMin, kWorldMax);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  }
  if (w.size() == 1) return base;
  auto d = parse_int(w.substr(1), kWorldMin, kWorldMax);
  if (!d || base + *d < kWorldMin || base + *d > kWorldMax) return std::nullopt;
  return base + static_cast<int>(*d);
}

std::optional<Vec3s> read_pos(PlaySession& s, const std::vector<std::string>& w, size_t at) {
  if (w.size() < at + 3) return std::nullopt;
  Vec3s base;
  if (PlayerObject* p = s.player()) base = round_to_node(p->get_pos());
  auto x = read_coord(w[at], base.x), y = read_coord(w[at + 1], base.y), z = read_coord(w[at + 2], base.z);
  if (!x || !y || !z) return std::nullopt;
  return Vec3s{*x, *y, *z};
}

// What the player holds; the craft preview only shows what the grid would make.
std::map<std::string, int> item_counts(const Inventory& inv) {
  std::map<std::string, int> out;
  for (const auto& l : inv.lists())
    if (l.name() != "craftpreview")
      for (const auto& s : l.stacks())
      if (!s.empty()) out[s.name] += s.count;
  return out;
}

// "default:cobble 1, default:dirt 2"; "nothing" when nothing came.
std::string gained(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
  std::vector<std::string> parts;
  for (const auto& [name, n] : after) {
    auto it = before.find(name);
    int diff = n - (it == before.end() ? 0 : it->second);
    if (diff > 0) parts.push_back(name + " " + std::to_string(diff));
  }
  return parts.empty() ? "nothing" : join(parts, ", ");
}

std::string node_name(PlaySession& s, Vec3s p) { return s.server().node_info(p).name; }

Vec3f eye_of(const PlayerObject& p) { return p.get_pos() + Vec3f{0, p.eye_height(), 0}; }

// The face of node `under` that looks towards the player.
Vec3s face_towards(const PlayerObject& p, Vec3s under) {
  Vec3f d = eye_of(p) - Vec3f(under);
  float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  if (ay >= ax && ay >= az) return under + Vec3s{0, d.y >= 0 ? 1 : -1, 0};
  if (ax >= az) return under + Vec3s{d.x >= 0 ? 1 : -1, 0, 0};
  return under + Vec3s{0, 0, d.z >= 0 ? 1 : -1};
}

Result with_player(PlaySession& s, const std::function<Result(PlayerObject&)>& fn) {
  PlayerObject* p = s.player();
  if (!p) return refused("the player is not in the game");
  return fn(*p);
}

Result cmd_step(PlaySession& s, const std::string& param) {
  auto secs = parse_real(param);
  if (!secs || *secs <= 0 || *secs > kMaxStep) return usage(s, "usage: .step SECONDS (more than 0, at most 3600)");
  s.step(*secs);
  return ok("time passed: " + format_number(*secs) + " s (game time " + format_number(std::round(s.server().game_time() * 10) / 10) + " s)");
}

Result cmd_pos(PlaySession& s, const std::string&) {
  return with_player(s, [&](PlayerObject& p) {
    Vec3f pos = p.get_pos();
    Vec3f shown{std::round(pos.x * 100) / 100, std::round(pos.y * 100) / 100, std::round(pos.z * 100) / 100};
    return ok("pos " + to_string(shown) + " node " + to_string(round_to_node(pos)) + " hp " + std::to_string(p.get_hp()) +
              " breath " + std::to_string(p.get_breath()));
  });
}

Result cmd_goto(PlaySession& s, const std::string& param) {
  auto target = read_pos(s, words(param), 0);
  if (!target || words(param).size() != 3) return usage(s, "usage: .goto X Y Z");
  return with_player(s, [&](PlayerObject& p) {
    const Vec3f from = p.get_pos();
    // The feet stand on the bottom of the target node.
    const Vec3f to{static_cast<float>(target->x), target->y - 0.5f, static_cast<float>(target->z)};
    if (from.distance(to) > kMaxGoto) return refused("too far to walk in one go (at most 200 nodes)");
    Vec3s a = round_to_node(from), b = *target;
    s.server().load_area({std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2, std::min(a.z, b.z) - 2},
                         {std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 3, std::max(a.z, b.z) + 2});
    MapCollisionWorld world(s.server().map(), s.server().registry());
    WalkParams wp{.box = p.properties().collisionbox, .stepheight = p.properties().stepheight};
    WalkResult r = walk_line(world, wp, from, to);
    p.set_pos(r.pos);
    p.set_velocity({});
    if (r.reached) return ok("walked to " + to_string(*target) + " in " + format_number(std::round(r.seconds * 10) / 10) + " s");
    // The node in the way: beside the knees, under the feet or over the head.
    const Vec3f d = (to - r.pos).normalize();
    Vec3f probe = r.pos + Vec3f{d.x * 0.4f, 0, d.z * 0.4f};
    probe.y += d.y < -0.5f ? -0.05f : d.y > 0.5f ? wp.box.y2 + 0.05f : 0.5f;
    Vec3s ahead = round_to_node(probe);
    return ok("blocked at " + to_string(round_to_node(r.pos)) + " by " + node_name(s, ahead) + " " + to_string(ahead));
  });
}

Result cmd_look(PlaySession& s, const std::string& param) {
  auto target = read_pos(s, words(param), 0);
  if (!target || words(param).size() != 3) return usage(s, "usage: .look X Y Z");
  return with_player(s, [&](PlayerObject& p) {
    Vec3f d = Vec3f(*target) - eye_of(p);
    if (d.length() == 0) return ok("looking at " + to_string(*target));
    float horiz = std::sqrt(d.x * d.x + d.z * d.z);
    p.set_look_yaw(std::atan2(-d.x, d.z));
    p.set_look_vertical(std::atan2(-d.y, horiz));
    return ok("looking at " + to_string(*target) + ": " + node_name(s, *target));
  });
}

Result cmd_node(PlaySession& s, const std::string& param) {
  auto pos = read_pos(s, words(param), 0);
  if (!pos || words(param).size() != 3) return usage(s, "usage: .node X Y Z");
  NodeInfo n = s.server().node_info(*pos);
  std::string out = to_string(*pos) + " " + n.name + " param1=" + std::to_string(n.param1) +
                    " param2=" + std::to_string(n.param2);
  if (auto light = s.server().map().get_node_light(*pos, s.server().time_of_day())) out += " light=" + std::to_string(*light);
  if (const NodeMeta* m = s.server().map().find_meta(*pos)) {
    std::string info = m->get_string("infotext");
    if (!info.empty()) out += " \"" + info + "\"";
  }
  return ok(out);
}

Result cmd_dig(PlaySession& s, const std::string& param) {
  auto pos = read_pos(s, words(param), 0);
  if (!pos || words(param).size() != 3) return usage(s, "usage: .dig X Y Z");
  return with_player(s, [&](PlayerObject& p) {
    const std::string name = node_name(s, *pos);
    auto before = item_counts(p.inventory());
    // Digging starts with a punch and takes its time, as for a player holding the dig button:
    // the world goes on meanwhile.
    if (ActionResult r = s.server().punch_node(p.ref(), *pos); !r)
      return refused("cannot dig " + name + " at " + to_string(*pos) + ": " + r.reason);
    if (auto t = s.server().dig_time(p.ref(), *pos); t && *t > 0) s.step(*t);
    ActionResult r = s.server().dig(p.ref(), *pos);
    if (!r) return refused("cannot dig " + name + " at " + to_string(*pos) + ": " + r.reason);
    PlayerObject* after = s.player();
    return ok("dug " + name + " at " + to_string(*pos) + ", got " + (after ? gained(before, item_counts(after->inventory())) : "nothing"));
  });
}

// The face words of .place and the neighbour each names.
const std::pair<const char*, Vec3s> kFaces[] = {
    {"above", {0, 1, 0}}, {"under", {0, -1, 0}}, {"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}},
};

std::optional<Vec3s> face_offset(const std::string& word) {
  for (const auto& [name, off] : kFaces)
    if (word == name) return off;
  return std::nullopt;
}

Result cmd_place(PlaySession& s, const std::string& param) {
  auto w = words(param);
  auto under = read_pos(s, w, 0);
  std::optional<Vec3s> face = w.size() == 4 ? face_offset(w[3]) : std::nullopt;
  if (!under || w.size() < 3 || w.size() > 4 || (w.size() == 4 && !face))
    return usage(s, "usage: .place X Y Z [above|under|+x|-x|+z|-z]");
  return with_player(s, [&](PlayerObject& p) {
    Vec3s above = face ? *under + *face : face_towards(p, *under);
    const std::string item = p.get_wielded_item().name;
    if (item.empty()) return refused("nothing is wielded");
    ActionResult r = s.server().place(p.ref(), PointedThing::node(*under, above));
    if (!r) return refused("cannot place " + item + ": " + r.reason);
    return ok("placed " + item + " against " + to_string(*under) + "; " + to_string(above) + " is " + node_name(s, above));
  });
}

std::optional<ObjectHandle> find_object(PlaySession& s, const std::string& text) {
  auto id = parse_int(text, 1, 0xffffffffLL);
  if (!id) return std::nullopt;
  for (ObjectHandle r : s.server().objects().all_objects())
    if (r.id == static_cast<uint32_t>(*id)) return r;
  return std::nullopt;
}

Result cmd_punch(PlaySession& s, const std::string& param) {
  auto w = words(param);
  if (w.size() == 2 && w[0] == "object") {
    auto target = find_object(s, w[1]);
    if (!target) return refused("no object with id " + w[1]);
    ActionResult r = s.server().punch_object(s.player_ref(), *target);
    return r ? ok("punched object " + w[1]) : refused("cannot punch object " + w[1] + ": " + r.reason);
  }
  auto pos = read_pos(s, w, 0);
  if (!pos || w.size() != 3) return usage(s, "usage: .punch X Y Z | .punch object ID");
  ActionResult r = s.server().punch_node(s.player_ref(), *pos);
  return r ? ok("punched " + node_name(s, *pos) + " at " + to_string(*pos)) : refused("cannot punch: " + r.reason);
}

Result cmd_rightclick(PlaySession& s, const std::string& param) {
  auto pos = read_pos(s, words(param), 0);
  if (!pos || words(param).size() != 3) return usage(s, "usage: .rightclick X Y Z");
  ActionResult r = s.server().rightclick_node(s.player_ref(), *pos);
  return r ? ok("right-clicked " + node_name(s, *pos) + " at " + to_string(*pos)) : refused("cannot right-click: " + r.reason);
}

Result cmd_use(PlaySession& s, const std::string& param) {
  if (!trim(param).empty()) return usage(s, "usage: .use");
  return with_player(s, [&](PlayerObject& p) {
    const Vec3f eye = eye_of(p);
    PointedThing pointed;
    for (const auto& hit : s.server().objects().raycast(s.server().map(), eye, eye + p.get_look_dir() * 4.0f)) {
      if (hit.thing.type == PointedThing::Type::Object && hit.thing.ref == p.ref()) continue;
      pointed = hit.thing;
      break;
    }
    const std::string item = p.get_wielded_item().name;
    ActionResult r = s.server().use(p.ref(), pointed);
    if (!r) return refused("cannot use " + (item.empty() ? std::string("the hand") : item) + ": " + r.reason);
    std::string what = pointed.type == PointedThing::Type::Node     ? "node " + to_string(pointed.under)
                       : pointed.type == PointedThing::Type::Object ? "object " + std::to_string(pointed.ref.id)
                                                                    : "nothing";
    return ok("used " + (item.empty() ? std::string("the hand") : item) + " on " + what);
  });
}

Result cmd_wield(PlaySession& s, const std::string& param) {
  auto n = parse_int(param, 1, PlayerObject::kMainSize);
  if (!n) return usage(s, "usage: .wield N (slot 1 to 32)");
  return with_player(s, [&](PlayerObject& p) {
    p.set_wield_index(static_cast<int>(*n) - 1);
    ItemStack w = p.get_wielded_item();
    return ok("wielding slot " + std::to_string(*n) + ": " + (w.empty() ? std::string("empty") : w.to_string()));
  });
}

std::string list_line(const std::string& title, const std::vector<std::string>& items) {
  std::vector<std::string> slots;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].empty()) slots.push_back(std::to_string(i + 1) + ": " + items[i]);
  return title + " (" + std::to_string(items.size()) + "): " + (slots.empty() ? std::string("empty") : join(slots, " | "));
}

Result cmd_inv(PlaySession& s, const std::string& param) {
  std::string p(trim(param));
  if (p.find(' ') != std::string::npos) return usage(s, "usage: .inv [LIST]");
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
  Inventory* inv = s.inventory_at(ref->location);
  if (!inv || !inv->get_list(ref->list)) return refused("no list " + p);
  return ok(list_line(p, s.list_items(ref->location, ref->list)));
}

Result cmd_move(PlaySession& s, const std::string& param) {
  auto w = words(param);
  const char* kUsage = "usage: .move FROM_LIST I TO_LIST J [COUNT]";
  if (w.size() != 4 && w.size() != 5) return usage(s, kUsage);
  auto i = parse_int(w[1], 1, 10000), j = parse_int(w[3], 1, 10000);
  auto count = w.size() == 5 ? parse_int(w[4], 1, 65535) : std::optional<long long>(0);
  if (!i || !j || !count) return usage(s, kUsage);
  std::string why;
  auto from = s.resolve_list(w[0], &why);
  auto to = from ? s.resolve_list(w[2], &why) : std::nullopt;
  if (!from || !to) return refused(why);
  ActionResult r = s.server().inventory_move(s.player_ref(), from->location, from->list, static_cast<int>(*i) - 1,
                                             to->location, to->list, static_cast<int>(*j) - 1, static_cast<int>(*count));
  if (!r) return refused("cannot move: " + r.reason);
  return ok("moved " + w[0] + " " + w[1] + " to " + w[2] + " " + w[3]);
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
    const ObjectHandle ref = p.ref();
    const auto before = item_counts(p.inventory());
    long long made = 0;
    std::string why;
    for (; made < times; ++made) {
      ActionResult r = s.server().craft(ref);
      if (!r) {
        why = r.reason;
        break;
      }
      if (!s.player()) break;  // an on_craft callback may have removed the player
    }
    if (made == 0) return refused("cannot craft: " + why);
    PlayerObject* after = s.player();
    std::string out = "crafted " + (made == 1 ? std::string("once") : std::to_string(made) + " times") + ", got " +
                      (after ? gained(before, item_counts(after->inventory())) : "nothing");
    if (made < times && !why.empty()) out += "; then stopped: " + why;
    return ok(out);
  });
}

Result cmd_form(PlaySession& s, const std::string&) {
  const OpenForm* f = s.client().open_form();
  if (!f) return ok("no form is open");
  s.print("form: " + f->formname);
  for (const auto& l : s.render_open_form()) s.print("form| " + l);
  return ok("");
}

Result cmd_press(PlaySession& s, const std::string& param) {
  auto w = words(param);
  if (w.empty() || w[0].find('=') != std::string::npos) return usage(s, "usage: .press NAME [FIELD=VALUE ...]");
  if (!s.client().open_form()) return refused("no form is open");
  for (size_t k = 1; k < w.size(); ++k) {
    size_t eq = w[k].find('=');
    if (eq == std::string::npos || eq == 0) return usage(s, "usage: .press NAME [FIELD=VALUE ...]");
    if (!s.client().set_field(w[k].substr(0, eq), w[k].substr(eq + 1)))
      return refused("the form has no field " + w[k].substr(0, eq));
  }
  FormInput in = s.client().press(w[0]);
  if (!in.ok) return refused("cannot press " + w[0] + ": " + in.error);
  return ok("pressed " + w[0]);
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
      if (e.type == "statbar" || e.number) l += " number=" + std::to_string(e.number);
      lines.push_back(l);
    }
    return ok(lines.empty() ? "no HUD elements" : join(lines, "\n"));
  });
}

Result cmd_objects(PlaySession& s, const std::string& param) {
  double radius = 10;
  if (!trim(param).empty()) {
    auto r = parse_real(param);
    if (!r || *r <= 0 || *r > 1000) return usage(s, "usage: .objects [RADIUS]");
    radius = *r;
  }
  return with_player(s, [&](PlayerObject& p) {
    std::vector<std::string> lines;
    for (ObjectHandle ref : s.server().objects().get_objects_inside_radius(p.get_pos(), static_cast<float>(radius))) {
      if (ref == p.ref()) continue;
      const ServerObject* o = s.server().objects().get(ref);
      if (!o) continue;
      std::string what = o->is_player() ? "player " + static_cast<const PlayerObject*>(o)->name()
                                        : static_cast<const EntityObject*>(o)->name();
      lines.push_back(std::to_string(ref.id) + " " + what + " at " + to_string(round_to_node(o->get_pos())) + " hp " +
                      std::to_string(o->get_hp()));
    }
    return ok(lines.empty() ? "no objects within " + format_number(radius) + " nodes" : join(lines, "\n"));
  });
}

Result cmd_respawn(PlaySession& s, const std::string& param) {
  std::string p(trim(param));
  if (p != "1" && p != "2") return usage(s, "usage: .respawn 1|2 (1 respawn, 2 revive)");
  s.client().send_respawn(p == "1" ? 1 : 2);
  return ok("");
}

Result cmd_quit(PlaySession& s, const std::string&) {
  s.request_quit();
  return ok("leaving the game");
}

struct CommandRow {
  const char* name;
  const char* params;
  const char* description;
  Result (*fn)(PlaySession&, const std::string&);
};

const CommandRow kCommands[] = {
    {"step", "SECONDS", "let game time pass", cmd_step},
    {"pos", "", "where the player is, health and breath", cmd_pos},
    {"goto", "X Y Z", "walk into node X Y Z (walkable nodes stop the walk)", cmd_goto},
    {"look", "X Y Z", "look at a node", cmd_look},
    {"node", "X Y Z", "tell about a node", cmd_node},
    {"dig", "X Y Z", "dig a node", cmd_dig},
    {"place", "X Y Z [above|under|+x|-x|+z|-z]", "place the wielded item against a node", cmd_place},
    {"punch", "X Y Z | object ID", "punch a node or an object", cmd_punch},
    {"rightclick", "X Y Z", "right-click a node", cmd_rightclick},
    {"use", "", "use the wielded item on what the player looks at", cmd_use},
    {"wield", "N", "hold hotbar slot N", cmd_wield},
    {"inv", "[[LOCATION/]LIST]", "show the inventory", cmd_inv},
    {"move", "FROM_LIST I TO_LIST J [COUNT]", "move items between slots (lists as [LOCATION/]LIST)", cmd_move},
    {"craft", "[COUNT]", "craft from the craft grid into the main list (COUNT times, default once)", cmd_craft},
    {"form", "", "show the open form", cmd_form},
    {"press", "NAME [FIELD=VALUE ...]", "fill fields and press a button of the open form", cmd_press},
    {"close", "", "close the open form", cmd_close},
    {"hud", "", "list the HUD elements", cmd_hud},
    {"objects", "[RADIUS]", "objects near the player", cmd_objects},
    {"respawn", "1|2", "respawn (1) or revive (2) after death", cmd_respawn},
    {"quit", "", "leave the game", cmd_quit},
};

}  // namespace

void register_console_commands(PlaySession& session) {
  for (const auto& row : kCommands) {
    auto fn = row.fn;
    session.client().register_chatcommand(
        row.name, {.params = row.params,
                   .description = row.description,
                   .func = [&session, fn](ClientEnv&, const std::string& param) { return fn(session, param); }});
  }
}

}  // namespace qv::app
