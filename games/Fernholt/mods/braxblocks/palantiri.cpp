// Teleport stones: a palantir stands only on an anchor of tilkal and mithril blocks; its placer
// names its network and itself and picks the races that may travel; a working stone lists the
// other stones of its network and carries the traveller there. Networks are kept in the world
// file "palantiri" of the save folder, written atomically after every change.
#include <cmath>

#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "engine/world/node_meta.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxblocks {

namespace {

using qv::ItemStack;
using qv::NodeMeta;
using qv::ObjectHandle;
using qv::Server;
using qv::Value;
using qv::Vec3s;

constexpr const char* kStone = "braxblocks:palantir";
// A holder may add stones to a network of another owner, change its races, and travel whatever
// their race.
constexpr const char* kPrivilege = "palantiri";
constexpr const char* kPurple = "#6d54dd";
constexpr const char* kRed = "#ff0000";
// This text is the first entry of the dropdown and also the value `travel` compares the answer
// with to see that no destination was picked, so both uses must share one constant.
constexpr const char* kTeleportTo = "Teleport to...";
constexpr const char* kBackground = "gui_elfbg.png";

// `key` names the race in the network's options, in the saved file and as the checkbox field, so
// changing it would orphan saved settings. `privilege` is what a traveller of that race holds, and
// `label` is the checkbox text.
struct Race {
  const char* key;
  const char* privilege;
  const char* label;
};

// The order sets the order of the checkboxes and labels. Both forms compute their positions for
// five rows, so a longer table needs their layout checked.
constexpr Race kRaces[] = {{"dwarves", "GAMEdwarf", "Dwarves"},
                           {"elves", "GAMEelf", "Elves"},
                           {"men", "GAMEman", "Men"},
                           {"orcs", "GAMEorc", "Orcs"},
                           {"hobbits", "GAMEhobbit", "Hobbits"}};

bool holds(Server& s, const std::string& name, const std::string& privilege) {
  return s.check_player_privs(name, {privilege}).first;
}

std::filesystem::path networks_file(Server& s) {
  return s.world_path() / default_::kSaveDir / "palantiri";
}

void say(Server& s, const std::string& player, const char* colour, const std::string& text) {
  s.chat_send_player(player, qv::colorize(colour, text));
}

// --- the networks file ---

Value position_value(Vec3s p) {
  Value v = Value::table();
  v.set("x", p.x);
  v.set("y", p.y);
  v.set("z", p.z);
  return v;
}

// A value lacking a numeric x, y or z gives nothing, which lets `networks_from` drop that stone
// and keep the rest of its network.
std::optional<Vec3s> position_of(const Value& v) {
  const Value &x = v.get("x"), &y = v.get("y"), &z = v.get("z");
  if (!x.is_number() || !y.is_number() || !z.is_number()) return std::nullopt;
  return Vec3s(static_cast<int16_t>(x.as_number()), static_cast<int16_t>(y.as_number()),
               static_cast<int16_t>(z.as_number()));
}

// Builds a list whose single element maps network names to records. A record holds "owner",
// "options" and the stones side by side under one set of keys, for example owner, options,
// "north", "south". That is why `set_up` refuses a stone called "owner" or "options": it would
// overwrite the field of that name.
Value networks_value(const std::map<std::string, Network>& networks) {
  Value all = Value::table();
  for (const auto& [name, n] : networks) {
    Value rec = Value::table();
    rec.set("owner", n.owner);
    // Empty options are left out of the record; reading it back gives empty options again.
    if (!n.options.empty()) {
      Value opts = Value::table();
      for (const auto& [k, v] : n.options) opts.set(k, v);
      rec.set("options", std::move(opts));
    }
    for (const auto& [stone, pos] : n.stones) rec.set(stone, position_value(pos));
    all.set(name, std::move(rec));
  }
  Value list = Value::table();
  list.push(std::move(all));
  return list;
}

// Reverses `networks_value`. Only a missing or wrong outer table makes the whole file unreadable;
// inside it, a malformed network, option or stone is skipped and the others are kept.
std::optional<std::map<std::string, Network>> networks_from(const Value& v) {
  // Index 1 is the one element that `networks_value` pushed.
  const Value& all = v.get(1);
  if (!all.is_table()) return std::nullopt;
  std::map<std::string, Network> out;
  // The hash parts are read in place: entries() would copy every nested table.
  for (const auto& [key, rec] : all.hash_part()) {
    if (!key.is_string() || !rec.is_table()) continue;
    Network n{.owner = rec.get("owner").as_string()};
    for (const auto& [ok, ov] : rec.get("options").hash_part())
      if (ok.is_string() && ov.is_string()) n.options[ok.as_string()] = ov.as_string();
    for (const auto& [sk, sv] : rec.hash_part()) {
      // Every other string key in the record is taken as a stone name, so a new field added to the
      // record must be excluded here too, and reserved in `set_up`.
      if (!sk.is_string() || sk.as_string() == "owner" || sk.as_string() == "options") continue;
      if (auto p = position_of(sv)) n.stones[sk.as_string()] = *p;
    }
    out[key.as_string()] = std::move(n);
  }
  return out;
}

// Gives null when the stone's network is unknown, so callers must test it. The pointer leads into
// the shared map: changes made through it are what the next save writes, and it holds until that
// entry is erased or the map is cleared.
Network* network_of(Server& s, const NodeMeta& meta) {
  auto& nets = braxblocks(s).palantiri;
  auto it = nets.find(meta.get_string("network"));
  return it == nets.end() ? nullptr : &it->second;
}

// --- forms ---

std::string setup_form() {
  return std::string("size[8,4]background[0,0;8,4;") + kBackground +
         ";true]field[0.5,0.8;7,1;network;Network Name;]field[0.5,2.1;7,1;palantir;Palantir Name;]"
         "button_exit[3,3;2,1;exit;Proceed]";
}

// A stone at (3, -2, 10) gets the form name "nodemeta:3,-2,10", which ties the form shown by
// `on_rightclick` to that node.
std::string node_form_name(Vec3s p) {
  return "nodemeta:" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

// A race without an entry counts as not allowed; only the exact text "true" allows it.
bool allowed(const Network& n, const char* key) {
  auto it = n.options.find(key);
  return it != n.options.end() && it->second == "true";
}

}  // namespace

// The boxes sit 0.6 apart from 0.8 to 3.2, leaving room for the button at 4.1. They show the
// network's present settings, so a stone joining an existing network starts from what its owner
// chose. For an unknown network all boxes are unticked.
std::string options_form(Server& s, const std::string& network) {
  const auto& nets = braxblocks(s).palantiri;
  auto it = nets.find(network);
  std::string f = std::string("size[8,5]background[0,0;8,5;") + kBackground + ";true]label[0.5,0.2;Allowed races:]";
  float y = 0.8f;
  for (const Race& r : kRaces) {
    const bool on = it != nets.end() && allowed(it->second, r.key);
    f += "checkbox[0.5," + qv::format_number(y) + ";" + r.key + ";" + r.label + ";" + (on ? "true" : "false") + "]";
    y += 0.6f;
  }
  return f + "button_exit[3,4.1;2,1;exit;Proceed]";
}

// Lists the other stones of the network behind the heading entry, which is preselected. If the
// network is gone, the list holds the heading alone and all races appear in red. Names typed by
// players are escaped, since a comma or bracket in one would otherwise be read as form syntax.
std::string formspec_update(Server& s, const NodeMeta& meta) {
  const std::string network = meta.get_string("network"), own = meta.get_string("name");
  std::string list = kTeleportTo;
  const Network* n = network_of(s, meta);
  if (n)
    for (const auto& [stone, _] : n->stones)
      if (stone != own) list += "," + qv::escape_form_text(stone);
  std::string f = std::string("size[8,5]background[0,0;8,5;") + kBackground + ";true]label[0.5,0.2;Network Name: " +
                  qv::escape_form_text(network) + "]label[0.5,0.7;Palantir Name: " + qv::escape_form_text(own) +
                  "]dropdown[0.5,1.4;7;teleports;" + list + ";1]";
  int i = 0;
  for (const Race& r : kRaces) {
    const bool on = n && allowed(*n, r.key);
    // Three labels fit in a row: indices 0 to 2 stand at x 0.5, 3 and 5.5 on the upper line, and
    // indices 3 and 4 at 0.5 and 3 on the lower one.
    const float x = 0.5f + 2.5f * static_cast<float>(i % 3), y = i < 3 ? 2.8f : 3.5f;
    f += "label[" + qv::format_number(x) + "," + qv::format_number(y) + ";" +
         qv::colorize(on ? "#00ff00" : kRed, r.key) + "]";
    ++i;
  }
  return f;
}

// Counts blocks in the 5 by 5 by 5 cube centred on `pos`, 125 cells in all. At least 6 tilkal and
// 16 mithril blocks must be there, in any arrangement; extra ones do no harm. The same test runs
// before placing and again whenever a working stone's form is answered.
bool check_blocks(Server& s, Vec3s pos) {
  int tilkal = 0, mithril = 0;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dz = -2; dz <= 2; ++dz) {
        const std::string n = s.node_info(pos + Vec3s(dx, dy, dz)).name;
        tilkal += n == "braxores:tilkal";
        mithril += n == "braxores:mithril_block";
      }
  return tilkal >= 6 && mithril >= 16;
}

// Writes all networks at once, not just the changed one. True means the write succeeded; a folder
// that cannot be made, a damaged file still in place or a failed write gives false.
bool save_palantiri(Server& s) {
  const std::filesystem::path file = networks_file(s);
  if (!qv::make_dirs(file.parent_path())) return false;
  if (braxblocks(s).palantiri_damaged) return false;  // the damaged file is kept as found
  return qv::atomic_write_file(file, qv::serialize(networks_value(braxblocks(s).palantiri))).ok;
}

// Starts from an empty state, so nothing from an earlier load survives. A file that cannot be read
// as text leaves the networks empty and saving enabled, which is how a new world begins.
void load_palantiri(Server& s) {
  State& st = braxblocks(s);
  st.palantiri.clear();
  st.palantiri_damaged = false;
  const std::filesystem::path file = networks_file(s);
  const std::optional<std::string> text = qv::read_file(file);
  if (!text) return;
  // Two things can fail here: the text may not deserialize, or it may hold a value of the wrong
  // shape. In both cases `nets` stays empty, and the log message below tells them apart through
  // `r.ok()`.
  const qv::DeserializeResult r = qv::deserialize(*text);
  std::optional<std::map<std::string, Network>> nets;
  if (r.ok()) nets = networks_from(*r.value);
  if (nets) {
    st.palantiri = std::move(*nets);
    return;
  }
  // A damaged file is set aside and reported; the networks start empty.
  const auto aside = qv::move_aside(file);
  s.log().error("braxblocks: the networks file " + file.string() + " cannot be read (" +
                (r.ok() ? std::string("not a list of networks") : r.error) + "); " +
                (aside ? "kept as " + aside->string() : std::string("left in place")));
  // Once the damaged file has been moved away, saving may create a fresh one. If it could not be
  // moved, the flag makes `save_palantiri` refuse, because a save would overwrite the only copy.
  st.palantiri_damaged = !aside;
}

namespace {

// A stone off its anchor or out of a network breaks off: message, dropped, gone.
void break_off(Server& s, Vec3s pos, const std::string& player, const std::string& why) {
  say(s, player, kPurple, why);
  s.set_node(pos, {"air"});
  qv::builtin::spawn_item_entity(s, qv::Vec3f(pos), ItemStack(kStone));
}

// The stone's placer and holders of the privilege pass at once. Anybody else needs one race that
// is both allowed by the network and among their own privileges; the network's owner gets no
// exception unless they placed this stone.
bool may_travel(Server& s, const NodeMeta& meta, const Network& n, const std::string& player) {
  if (meta.get_string("owner") == player || holds(s, player, kPrivilege)) return true;
  for (const Race& r : kRaces)
    if (allowed(n, r.key) && holds(s, player, r.privilege)) return true;
  return false;
}

// A traveller who may not travel is flung to the drawn place, whatever stands there, and gets the
// drawn health, even where that is more than before.
void punish(Server& s, Vec3s pos, qv::PlayerObject& p) {
  // The offset is taken from the stone, not from the traveller: up to 50 nodes to either side and
  // 20 to 50 up. A stone at height 10 therefore throws them to a height between 30 and 60.
  const int dx = static_cast<int>(s.random().random(-50, 50)), dy = static_cast<int>(s.random().random(20, 50)),
            dz = static_cast<int>(s.random().random(-50, 50));
  const int hp = static_cast<int>(s.random().random(1, 10));
  p.set_pos(qv::Vec3f(pos + Vec3s(dx, dy, dz)));
  s.objects().set_hp(s, p.ref(), hp);
}

// The order of checks matters. Anchor and network come first, so a stone that has lost either
// breaks off for whoever answers its form, even without a choice. Permission comes next, and only
// then is the destination looked up.
void travel(Server& s, Vec3s pos, NodeMeta& meta, const qv::FormFields& fields, qv::PlayerObject& p) {
  const std::string player = p.name();
  if (!check_blocks(s, pos)) return break_off(s, pos, player, "The palantiri is no longer anchored to the world!");
  Network* n = network_of(s, meta);
  if (!n) return break_off(s, pos, player, "The network of this palantir is lost!");
  auto sel = fields.find("teleports");
  if (!may_travel(s, meta, *n, player)) {
    // Only picking an actual destination is punished; closing the form or leaving the heading
    // selected costs nothing.
    if (sel != fields.end() && sel->second != kTeleportTo) punish(s, pos, p);
    return;
  }
  if (sel == fields.end()) return;
  // Leaving the heading selected puts the traveller on top of this same stone: for a stone at (10,
  // 5, -3) that is (10, 6, -3).
  if (sel->second == kTeleportTo) return p.set_pos(qv::Vec3f(pos + Vec3s(0, 1, 0)));
  auto dest = n->stones.find(sel->second);
  // The form may be older than the network: a stone removed since it was shown is no longer found,
  // and the traveller stays put.
  if (dest == n->stones.end()) return;
  p.set_pos(qv::Vec3f(dest->second + Vec3s(0, 1, 0)));
}

// Takes a new stone from state 0 to state 1. All refusals come before the first change, so after
// one the stone keeps its setup form and the placer can try again.
void set_up(Server& s, Vec3s pos, NodeMeta& meta, const qv::FormFields& fields, const std::string& player) {
  auto field = [&](const char* k) {
    auto it = fields.find(k);
    return it == fields.end() ? std::string() : it->second;
  };
  const std::string network = field("network"), name = field("palantir");
  if (network.empty() || name.empty()) return say(s, player, kRed, "Both the network and the palantir must have a name!!");
  if (name == "owner" || name == "options") return say(s, player, kRed, "Palantir cannot use reserved name!");
  auto& nets = braxblocks(s).palantiri;
  auto it = nets.find(network);
  if (it != nets.end() && it->second.owner != player && !holds(s, player, kPrivilege))
    return say(s, player, kRed, "Someone else has a network with this name!");
  if (it != nets.end() && it->second.stones.contains(name))
    return say(s, player, kRed, "A palantir already exists on this network with the same name!");
  // The first stone with an unused network name founds the network and makes its placer the owner.
  // A later stone joins the existing record and leaves its owner as it is, even when a privilege
  // holder adds it.
  Network& n = it != nets.end() ? it->second : (nets[network] = Network{.owner = player});
  n.stones[name] = pos;
  // A new network starts open to all races. Options already chosen are not reset when another
  // stone joins.
  if (n.options.empty())
    for (const Race& r : kRaces) n.options[r.key] = "true";
  meta.set_string("network", network);
  meta.set_string("name", name);
  meta.set_string("formspec", options_form(s, network));
  save_palantiri(s);
  meta.set_int("configured", 1);
}

void choose_races(Server& s, NodeMeta& meta, const qv::FormFields& fields, const std::string& player) {
  Network* n = network_of(s, meta);
  // Only the network's owner or a holder of the privilege changes its options.
  if (!n || (n->owner != player && !holds(s, player, kPrivilege))) return;
  // Only races present in the submission change, so an answer carrying a single checkbox leaves
  // the other four as they were. Anything but "true" is stored as "false". The options belong to
  // the network, so the change applies to all of its stones.
  for (const Race& r : kRaces)
    if (auto it = fields.find(r.key); it != fields.end()) n->options[r.key] = it->second == "true" ? "true" : "false";
  // Until the exit button is used the stone stays in state 1 and further boxes can be changed.
  // Afterwards the stored form is emptied, and `on_rightclick` shows a freshly built one instead.
  if (fields.contains("exit")) {
    meta.set_string("formspec", "");
    meta.set_int("configured", 2);
  }
  save_palantiri(s);
}

// Leads each answer by the stone's "configured" value: 0 waits for names, 1 for the races, 2 is a
// working stone. Below 2 only the placer is heard; from 2 on anyone may answer, and `travel`
// decides what they may do.
void on_fields(Server& s, Vec3s pos, const qv::FormFields& fields, ObjectHandle sender) {
  qv::PlayerObject* p = s.player(sender);
  NodeMeta* meta = s.map().meta(pos);
  if (!p || !meta) return;
  const long long state = meta->get_int("configured");
  if (state < 2 && meta->get_string("owner") != p->name()) return;
  if (state == 0) set_up(s, pos, *meta, fields, p->name());
  else if (state == 1) choose_races(s, *meta, fields, p->name());
  else travel(s, pos, *meta, fields, *p);
  s.map().mark_modified(pos);
}

std::optional<ItemStack> place_stone(Server& s, ItemStack stack, ObjectHandle placer, const qv::PointedThing& pointed) {
  if (pointed.type != qv::PointedThing::Type::Node) return std::nullopt;
  // Tests the cell the stone would occupy, not the node clicked on. A refusal returns before the
  // placing helper is called, so nothing is put into the world.
  if (!check_blocks(s, pointed.above)) {
    say(s, player_name(s, placer), kPurple, "The stone will not rest where no tilkal and mithril hold it...");
    return std::nullopt;
  }
  return qv::builtin::item_place_node(s, std::move(stack), placer, pointed);
}

}  // namespace

void palantiri(qv::ModContext& ctx) {
  Server& s = ctx.server();
  // Loading here, during init, fills the networks before any callback of a stone can look one up.
  load_palantiri(s);
  ctx.registry().register_privilege(kPrivilege, {.description = "Allows editing palantiri"});
  qv::NodeDef def{.description = "Palantir",
                  .groups = {{"forbidden", 1}, {"very_hard", 1}},
                  .node_placement_prediction = "",
                  .on_place = qv::builtin::passing_click(place_stone),
                  .drawtype = "mesh",
                  .tiles = {"default_obsidian.png"},
                  .paramtype = "light",
                  .mesh = "braxblocks_palantir.obj"};
  def.after_place_node = [](Server& srv, Vec3s pos, ObjectHandle placer, const ItemStack&, const qv::PointedThing&) {
    if (NodeMeta* meta = srv.map().meta(pos)) {
      // Sets the starting state that `on_fields` relies on. The owner recorded here is the owner
      // of this stone, which can differ from the owner of the network it later joins.
      meta->set_int("configured", 0);
      meta->set_string("owner", player_name(srv, placer));
      meta->set_string("formspec", setup_form());
      srv.map().mark_modified(pos);
    }
    return false;
  };
  // A working stone builds its list at every right-click, so it never shows a stone that left.
  def.on_rightclick = [](Server& srv, Vec3s pos, const qv::NodeInfo&, ObjectHandle clicker, ItemStack stack,
                         const qv::PointedThing&) -> std::optional<ItemStack> {
    const NodeMeta* meta = srv.map().find_meta(pos);
    if (meta && meta->get_int("configured") >= 2)
      srv.show_formspec(player_name(srv, clicker), node_form_name(pos), formspec_update(srv, *meta));
    return stack;
  };
  def.on_receive_fields = [](Server& srv, Vec3s pos, const std::string&, const qv::FormFields& fields,
                             ObjectHandle sender) { on_fields(srv, pos, fields, sender); };
  def.on_destruct = [](Server& srv, Vec3s pos) {
    const NodeMeta* meta = srv.map().find_meta(pos);
    // A stone still in state 0 was never entered in a network, so there is nothing to remove.
    if (!meta || meta->get_int("configured") < 1) return;
    auto& nets = braxblocks(srv).palantiri;
    if (auto it = nets.find(meta->get_string("network")); it != nets.end()) {
      // Only the stone's entry goes. The network record remains even without stones, so its name
      // stays reserved for its owner and its options are kept.
      it->second.stones.erase(meta->get_string("name"));
      save_palantiri(srv);
    }
  };
  ctx.registry().register_node(kStone, std::move(def));
  const std::string ob = "default:obsidian", t = "braxores:tilkal";
  shaped(ctx, kStone, {{ob, t, ob}, {t, ob, t}, {ob, t, ob}});
  ctx.on(s.events().on_shutdown, [](Server& srv) { save_palantiri(srv); });
}

}  // namespace fernholt::braxblocks
