// The two poles: the cast onto open water with the bait of the next slot, their wear, and the
// standing decoration that keeps a pole's wear.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "games/Ashenvael/mods/default/default.h"
#include "engine/core/serialize.h"
#include "games/Ashenvael/mods/fishing/bobber.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

// Spreads the full wear of 65535 over max_use - 1 casts, rounded down. For 30 uses that is 65535 /
// 29 = 2259: 29 casts add 65511, and the thirtieth goes over the top. Raising max_use to at least
// 2 avoids a division by zero, and the cap of 65534 keeps a single cast from using up a new pole.
int pole_wear_per_cast(int max_use) { return std::min(65534, 65535 / (std::max(max_use, 2) - 1)); }

namespace {

// The name is the key of the kind: the item, the decoration node and the images are all named from
// it. The wooden pole has 30 uses and 2 bobbers, the perfect one 1500 and 5.
const Pole kPoles[] = {{"wood", 30, "Fishing Pole", 2}, {"perfect", 1500, "Perfect Fishing Pole", 5}};

// Matches part of the name, so "default:river_water_source" counts as well, while flowing water
// does not.
bool is_water_source(Server& server, Vec3s pos) {
  return server.node_info(pos).name.find("water_source") != std::string::npos;
}

// Bobbers near a point: all of them, or those of one owner.
int count_bobbers(Server& server, qv::Vec3f at, float radius, const std::string& owner) {
  int n = 0;
  for (ObjectHandle h : server.objects().get_objects_inside_radius(at, radius)) {
    qv::EntityObject* e = server.objects().get_entity(h);
    // Objects that are no entities, such as players, come back as null and are skipped.
    if (!e || e->name().find("fishing:bobber") == std::string::npos) continue;
    if (owner.empty() || bobber_owner(*e) == owner) ++n;
  }
  return n;
}

// With messages switched off the player is told nothing, but the cast is refused all the same.
void refuse(Server& server, const std::string& player, const std::string& message) {
  if (server.state<FishingSetting>().settings.message) server.chat_send_player(player, S(message));
}

// All the checks come before the first change to the world, so a refused cast costs neither bait
// nor wear. Nullopt means that no cast took place; otherwise the result is the pole stack after
// the cast.
std::optional<ItemStack> cast(Server& server, ItemStack pole, ObjectHandle user, const PointedThing& pointed,
                              const Pole& kind) {
  if (pointed.type != PointedThing::Type::Node || !is_water_source(server, pointed.under)) return std::nullopt;
  qv::PlayerObject* p = server.player(user);
  if (!p) return std::nullopt;
  FishingSetting& fs = server.state<FishingSetting>();
  qv::InventoryList* main = p->inventory().get_list("main");
  // The bait lies in the slot right after the wielded pole: with the pole at index 0 it is taken
  // from index 1. A pole in the last slot of "main" has no next slot and cannot cast.
  const int bait_index = p->get_wield_index() + 1;
  if (!main || bait_index >= main->size()) return std::nullopt;
  const Bait* bait = fs.bait(main->get_stack(bait_index).name);
  if (!bait) return std::nullopt;
  const std::string name = p->name();
  const qv::Vec3f centre(pointed.under);
  // The empty owner makes this count bobbers of every player, so two cannot share a spot.
  if (count_bobbers(server, centre, 1, "") > 0) {
    refuse(server, name, "Sorry, there is another bobber!");
    return std::nullopt;
  }
  // During a contest its own bobber number replaces that of the pole, whichever is larger.
  const int limit = fs.contest.contest ? fs.contest.bobber_nb : kind.bobber_max;
  // Only the player's own bobbers within 20 nodes of the new spot count. With a limit of 2, one
  // standing bobber still allows a cast and two refuse it.
  if (count_bobbers(server, centre, 20, name) >= limit) {
    refuse(server, name, "You don't have mores " + std::to_string(limit) + " bobbers!");
    return std::nullopt;
  }
  // Counts the four side neighbours that are water sources with air above them. One is enough; a
  // single enclosed water node has none and is refused.
  int open = 0;
  for (Vec3s d : {Vec3s{1, 0, 0}, Vec3s{-1, 0, 0}, Vec3s{0, 0, 1}, Vec3s{0, 0, -1}}) {
    const Vec3s n = pointed.under + d;
    open += is_water_source(server, n) && server.node_info(n + Vec3s{0, 1, 0}).name == "air";
  }
  if (open == 0) {
    refuse(server, name, "You don't fishing in a bottle!");
    return std::nullopt;
  }
  const qv::Vec3f at = centre + qv::Vec3f{0, 45.0f / 64.0f, 0};
  // The bobber receives its owner, bait and water type as one serialized string when it is
  // created.
  qv::Value fields = qv::Value::table();
  fields.set("owner", name);
  fields.set("bait", bait->bait);
  // The two words are the keys of the water table that build_tables fills, so they must stay the
  // same in both places. Any source other than the river one counts as sea.
  fields.set("water_type",
             server.node_info(pointed.under).name == "default:river_water_source" ? "rivers" : "sea");
  fields.set("old_pos", qv::Value::array({at.x, at.y, at.z}));
  fields.set("old_pos2", true);
  ObjectHandle bobber = server.objects().add_entity(server, at, bait->bobber, qv::serialize(fields));
  // The bait is taken only after this test, so a bobber that could not be created costs nothing.
  if (!server.objects().get(bobber)) return std::nullopt;
  if (!fs.is_creative_mode) main->take_item(bait_index, 1);
  server.objects().sound_play({"fishing_bobber2", 0.5f}, {.pos = at, .gain = 0.5f});
  if (!fs.is_creative_mode && fs.settings.wear_out) {
    server.wear_tool(user, pole, pole_wear_per_cast(kind.max_use));
    return pole;
  }
  // Built from the name alone, so the wear of the old stack is not carried over.
  return ItemStack(pole.name);
}

// The facing of the player's look, one of the four horizontal directions.
uint8_t facedir_of(const qv::PlayerObject& p) {
  const qv::Vec3f d = p.get_look_dir();
  // The larger horizontal part of the look decides, and a tie goes to z. A look of x -0.8 and z
  // 0.3 gives 3. The numbers must match the order of kAhead, where 3 is the node towards negative
  // x.
  if (std::abs(d.x) > std::abs(d.z)) return d.x < 0 ? 3 : 1;
  return d.z < 0 ? 2 : 0;
}

std::optional<ItemStack> set_up_decoration(Server& server, ItemStack pole, ObjectHandle user,
                                           const PointedThing& pointed, const std::string& kind) {
  FishingSetting& fs = server.state<FishingSetting>();
  if (!fs.settings.simple_deco_fishing_pole || pointed.type != PointedThing::Type::Node) return std::nullopt;
  // Pointing at water places nothing and hands the pole back unchanged.
  if (server.node_info(pointed.under).name.find("water_") != std::string::npos) return pole;
  const qv::PlayerObject* p = server.player(user);
  if (!p) return std::nullopt;
  const uint8_t facing = facedir_of(*p);
  static constexpr Vec3s kAhead[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  // The leaning pole reaches half a node into the node ahead, which must be free.
  const qv::NodeDef* ahead = server.registry().node_def(server.node_info(pointed.above + kAhead[facing]).name);
  // A node name without a definition is treated as blocked.
  if (!ahead || !ahead->buildable_to) return std::nullopt;
  if (server.is_protected(pointed.above, p->name())) return std::nullopt;
  if (!server.set_node(pointed.above, {"fishing:pole_" + kind + "_deco", 0, facing})) return std::nullopt;
  // The node keeps the wear in its metadata, from where dig_decoration puts it back on the pole.
  if (qv::NodeMeta* meta = server.map().meta(pointed.above)) {
    meta->set_int("wear", pole.wear);
    server.map().mark_modified(pointed.above);
  }
  // In creative mode the player keeps the pole as well as the decoration.
  if (!fs.is_creative_mode) pole.take_item(1);
  return pole;
}

// The pole goes back with its wear into "main"; what does not fit there is lost.
bool dig_decoration(Server& server, Vec3s pos, const std::string& kind, ObjectHandle digger) {
  // The engine's own dig would test protection; this one replaces it, so it tests too.
  const std::string who = qv::builtin::player_name_of(server, digger);
  if (server.is_protected(pos, who)) {
    server.record_protection_violation(pos, who);
    return false;
  }
  // The wear has to be read before remove_node below. A decoration without metadata gives a pole
  // with no wear.
  const qv::NodeMeta* meta = server.map().find_meta(pos);
  const int wear = meta ? meta->get_int("wear") : 0;
  // Wear is a 16-bit number, so the stored value is clamped first; without that, 70000 would wrap
  // round to 4464.
  ItemStack pole("fishing:pole_" + kind, 1, static_cast<uint16_t>(std::clamp(wear, 0, 65535)));
  // A digger who is not a player gets no pole, yet the node is still removed.
  if (server.player(digger)) server.give_item(digger, pole);
  server.map().remove_node(pos);
  return true;
}

}  // namespace

void init_poles(qv::ModContext& ctx) {
  FishingSetting& fs = ctx.state<FishingSetting>();
  qv::Registry& reg = ctx.registry();
  for (const Pole& kind : kPoles) {
    fs.poles[kind.name] = kind;
    const std::string name = "fishing:pole_" + kind.name, image = "fishing_pole_" + kind.name + ".png";
    // Liquids must be pointable, since cast accepts nothing but a water source. The handlers
    // capture their data by value, so they do not depend on the loop variable.
    reg.register_tool(name, {.description = S(kind.desc),
                             .inventory_image = image,
                             .wield_image = image,
                             .stack_max = 1,
                             .liquids_pointable = true,
                             .on_place = [k = kind.name](Server& s, ItemStack st, ObjectHandle u, const PointedThing& pt) {
                               return set_up_decoration(s, std::move(st), u, pt, k);
                             },
                             .on_use = [kind](Server& s, ItemStack st, ObjectHandle u, const PointedThing& pt) {
                               return cast(s, std::move(st), u, pt, kind);
                             }});
    const std::string simple = "fishing_pole_" + kind.name + "_simple.png";
    // The name must equal the one set_up_decoration builds, and facedir makes the node turn with
    // the facing stored there.
    reg.register_node(name + "_deco",
                      {.description = S(kind.desc),
                       .inventory_image = image,
                       .wield_image = "fishing_pole.png^[transformFXR270",
                       .groups = {{"snappy", 3}, {"flammable", 2}, {"not_in_creative_inventory", 1}},
                       .sounds = default_::node_sound_wood_defaults(),
                       .drawtype = "nodebox",
                       .tiles = {simple, simple, simple, simple + "^[transformFX"},
                       .paramtype = "light",
                       .paramtype2 = "facedir",
                       .node_box = {.type = "fixed", .fixed = {{0, -0.5f, 0, 0, 0.5f, 1}}},
                       .selection_box = {.type = "fixed", .fixed = {{-1.0f / 16, -0.5f, 0, 1.0f / 16, 0.5f, 1}}},
                       .on_dig = [k = kind.name](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle digger) {
                         return dig_decoration(s, pos, k, digger);
                       }});
  }
}

}  // namespace ashenvael::fishing
