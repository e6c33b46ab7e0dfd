// The fire mod's content and handlers: the two flames, flint and steel with its recipe, the
// coal block's hooks, the flame timer and the periodic handlers that spread, burn and put out.
#include <optional>
#include <string>
#include <vector>

#include "builtin/game/falling.h"
#include "builtin/game/item.h"
#include "engine/world/search.h"
#include "games/Ashenvael/mods/default/blast.h"
#include "games/Ashenvael/mods/fire/fire.h"

namespace ashenvael::fire {

using qv::ItemStack;
using qv::NodeDef;
using qv::ObjectHandle;
using qv::PointedThing;
using qv::Server;
using qv::Vec3s;

namespace {

// The nearest of the 26 neighbours whose node is in the set, in the engine's search order.
std::optional<Vec3s> neighbour_in(Server& server, Vec3s pos, const qv::ContentFilter& set) {
  return qv::find_node_near(server.map(), pos, 1, set);
}

bool has_neighbour_in(Server& server, Vec3s pos, const qv::ContentFilter& set) {
  return neighbour_in(server, pos, set).has_value();
}

// Queued with zero delay instead of run at once, so the flames are counted after the change that
// asked for it and after the others of the same step. Nine flames removed together therefore go
// straight to silence without starting the small sound on the way.
void schedule_sound_refresh(Server& server, Vec3s pos) {
  server.after(0, [pos](Server& s) { update_sounds_around(s, pos); });
}

// Each flame draws its own time, so flames lit together need not go out together.
void start_flame_timer(Server& server, Vec3s pos) {
  server.map().start_timer(pos, static_cast<float>(server.random().random(kFlameMinTime, kFlameMaxTime)));
}

// The flame goes out once no flammable node is next to it; otherwise its timer runs again.
bool flame_timer(Server& server, Vec3s pos, float) {
  // Fuel is looked for only when the timer fires, so a flame whose last fuel has gone keeps
  // burning until then.
  if (has_neighbour_in(server, pos, server.state<FireState>().flammable)) return true;
  // Removing the node also runs on_destruct, which brings the area sound up to date.
  server.map().remove_node(pos);
  return false;
}

// What both flames share: the look, light, damage and placement.
NodeDef flame_node(std::string description, qv::Groups groups) {
  // Players walk through a flame and take damage, can build over it, and get nothing for digging
  // it.
  NodeDef def{
      .description = std::move(description),
      .inventory_image = "fire_basic_flame.png",
      .wield_image = "fire_basic_flame.png",
      .groups = std::move(groups),
      .light_source = 14,
      .drawtype = "firelike",
      .tiles = {qv::Tile("fire_basic_flame_animated.png")},
      .paramtype = "light",
      .walkable = false,
      .buildable_to = true,
      .sunlight_propagates = true,
      .damage_per_second = 4,
      .drop = "",
  };
  def.tiles[0].animation = qv::TileAnimation::vertical_frames(1);
  def.ext.set(default_::blast_proof());
  return def;
}

// Adds to the shared flame what makes it temporary and audible. The timer starts in on_construct,
// so a flame written to the map without that callback has no timer and burns on.
NodeDef basic_flame() {
  NodeDef def = flame_node("", {{"igniter", 2}, {"dig_immediate", 3}, {"not_in_creative_inventory", 1}});
  def.on_construct = [](Server& s, Vec3s pos) {
    start_flame_timer(s, pos);
    schedule_sound_refresh(s, pos);
  };
  def.on_destruct = [](Server& s, Vec3s pos) { schedule_sound_refresh(s, pos); };
  def.on_timer = flame_timer;
  return def;
}

bool creative_mode(Server& server) { return server.settings().get_bool("creative_mode").value_or(false); }

// Flint and steel: lights the pointed node (or calls its on_ignite) and wears by 1000.
std::optional<ItemStack> flint_and_steel_use(Server& server, ItemStack stack, ObjectHandle user,
                                             const PointedThing& pointed) {
  const bool on_node = pointed.type == PointedThing::Type::Node;
  qv::SoundParams where{.gain = 0.5f, .max_hear_distance = 8};
  if (on_node) where.pos = qv::Vec3f(pointed.above);
  // Played before any check, so the strike is heard even when nothing is lit or the place is
  // protected.
  server.objects().sound_play({"fire_flint_and_steel", 0.5f}, where);
  const std::string who = qv::builtin::player_name_of(server, user);
  if (on_node) {
    auto node = server.map().get_node_or_none(pointed.under);
    // Nothing can be looked up in the registry for such a node. Returning nullopt ends the use
    // without wear, here and in the protection checks below.
    if (!node || node->content == qv::kContentUnknown || node->content == qv::kContentIgnore) return std::nullopt;
    const NodeDef& def = server.registry().node(node->content);
    // The pointed node is checked before its hook is called. A hook that changes another place has
    // to check that place itself, as the coal block does for its top.
    if (server.is_protected(pointed.under, who)) {
      server.chat_send_player(who, kProtectedMessage);
      return std::nullopt;
    }
    // A set hook takes precedence over the flammable group, so a node with on_ignite gets no basic
    // flame from here.
    if (const auto* hook = def.ext.get<IgniteHook>(); hook && hook->on_ignite) {
      hook->on_ignite(server, pointed.under, user);
    } else if (qv::group_rating(def.groups, "flammable") >= 1 &&
               server.map().get_node(pointed.above).content == qv::kContentAir) {
      // The flame's own place may lie in another owner's area.
      if (server.is_protected(pointed.above, who)) {
        server.chat_send_player(who, kProtectedMessage);
        return std::nullopt;
      }
      // Goes through set_node so that on_construct starts the flame's timer and sound refresh.
      server.set_node(pointed.above, {kBasicFlame});
    }
  }
  // Also reached when nothing was lit: striking the air or plain stone costs the same wear as
  // lighting a plank.
  if (creative_mode(server)) return stack;
  // A true result means this use broke the tool, and the break sound is played on top of the
  // strike.
  if (server.wear_tool(user, stack, kFlintAndSteelWear)) {
    qv::SoundParams at{.gain = 0.5f};
    if (on_node) at.pos = qv::Vec3f(pointed.above);
    server.objects().sound_play({"default_tool_breaks", 0.5f}, at);
  }
  return stack;
}

// A coal block lit from any face carries a permanent flame on top, which goes with the block.
void change_coal_block(qv::Registry& reg) {
  reg.override_node("default:coalblock", [](NodeDef& def) {
    def.ext.set<IgniteHook>({.on_ignite = [](Server& s, Vec3s pos, ObjectHandle igniter) {
      const Vec3s top = pos + Vec3s{0, 1, 0};
      // Only air gives way to the flame, so a second strike or a covered block changes nothing.
      // The hook reports no result, so the tool wears all the same.
      if (s.map().get_node(top).content != qv::kContentAir) return;
      const std::string who = qv::builtin::player_name_of(s, igniter);
      if (s.is_protected(top, who)) {
        s.chat_send_player(who, kProtectedMessage);
        return;
      }
      s.set_node(top, {kPermanentFlame});
    }});
    // The earlier callback is kept and called first, so the override adds to the block's behaviour
    // instead of replacing it.
    auto before = def.after_destruct;
    def.after_destruct = [before](Server& s, Vec3s pos, const qv::NodeInfo& oldnode) {
      if (before) before(s, pos, oldnode);
      const Vec3s top = pos + Vec3s{0, 1, 0};
      // Only a permanent flame goes with the block; anything else standing on top is left alone.
      if (s.map().get_node(top).content == s.state<FireState>().permanent_flame) s.map().remove_node(top);
    };
  });
}

void register_content(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_node(kBasicFlame, basic_flame());
  // Used just as flame_node builds it, with no timer, so it never goes out by itself.
  reg.register_node(kPermanentFlame, flame_node("Permanent Flame", {{"igniter", 2}, {"dig_immediate", 3}}));
  reg.register_tool(kFlintAndSteel, {.description = "Flint and Steel", .inventory_image = "fire_flint_steel.png",
                                     .sounds = {{"breaks", {"default_tool_breaks"}}}, .on_use = flint_and_steel_use});
  change_coal_block(reg);
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = kFlintAndSteel, .recipe = {{"default:flint", "default:steel_ingot"}}},
      ctx.mod_name());
}

// The content-id tables the handlers test neighbours against.
void build_tables(Server& server) {
  FireState& st = server.state<FireState>();
  qv::Registry& reg = server.registry();
  // Emptied first, so a rebuild keeps no ids from an earlier run.
  st.flammable = {};
  st.puts_out_fire = {};
  st.air = {};
  st.air.add(qv::kContentAir);
  for (const NodeDef* def : reg.all_nodes()) {
    auto id = reg.content_id(def->name);
    if (!id) continue;
    if (qv::group_rating(def->groups, "flammable") >= 1) st.flammable.add(*id);
    // Membership in puts_out_fire counts whatever its rating, while flammable needs a rating of at
    // least 1.
    if (def->groups.count("puts_out_fire") != 0) st.puts_out_fire.add(*id);
  }
  st.basic_flame = reg.content_id(kBasicFlame).value_or(qv::kContentIgnore);
  st.permanent_flame = reg.content_id(kPermanentFlame).value_or(qv::kContentIgnore);
}

// "Ignite flame": a flammable node next to an igniter lights its first free neighbour, unless
// something that puts out fire is next to it or the place is protected.
void ignite(Server& server, Vec3s pos) {
  // pos is the fuel, not the flame, so a plank touching water lights no flame even when the
  // igniter itself is dry.
  if (has_neighbour_in(server, pos, server.state<FireState>().puts_out_fire)) return;
  // All 26 neighbours qualify, so the new flame may appear diagonally or on the far side of the
  // fuel from the igniter.
  auto air = neighbour_in(server, pos, server.state<FireState>().air);
  if (!air || server.is_protected(*air, "")) return;
  server.set_node(*air, {kBasicFlame});
}

// "Remove flammable nodes": a flame burns one flammable neighbour away (or hands it to on_burn).
void burn_neighbour(Server& server, Vec3s pos) {
  // Here pos is the flame. It stays after burning its fuel and goes out later through its own
  // timer.
  auto fuel = neighbour_in(server, pos, server.state<FireState>().flammable);
  if (!fuel || server.is_protected(*fuel, "")) return;
  const NodeDef& def = server.registry().node(server.map().get_node(*fuel).content);
  // The hook replaces both the removal and the falling check below. If it leaves a flammable node
  // in place, that node can be burned again.
  if (const auto* hook = def.ext.get<BurnHook>(); hook && hook->on_burn) {
    hook->on_burn(server, *fuel);
    return;
  }
  server.map().remove_node(*fuel);
  // Has to follow the removal, since nodes above may only now have lost their support.
  qv::builtin::check_for_falling(server, *fuel);
}

void extinguish(Server& server, Vec3s pos) {
  server.map().remove_node(pos);
  server.objects().sound_play({"fire_extinguish_flame", 0.25f},
                              {.pos = qv::Vec3f(pos), .gain = 0.25f, .max_hear_distance = 16});
}

void register_handlers(Server& server, bool enabled) {
  using Action = decltype(qv::PeriodicHandlerDef::action);
  // Fits a plain function of server and position to the handler signature and drops the other
  // arguments. The lambda passed further down works too, because it captures nothing and so
  // converts to a function pointer.
  auto act = [](void (*fn)(Server&, Vec3s)) -> Action {
    return [fn](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { fn(s, pos); };
  };
  // Registered before the enabled check, so water, snow and ice put out both kinds of flame even
  // with fire switched off.
  server.register_periodic_handler({.label = "Extinguish flame", .nodenames = {kBasicFlame, kPermanentFlame},
                                    .neighbors = {"group:puts_out_fire"}, .interval = 3, .chance = 1,
                                    .catch_up = false, .action = act(extinguish)});
  // With fire off, basic flames are cleared away and the early return leaves out spreading and
  // burning. Permanent flames are not listed, so they stay.
  if (!enabled) {
    server.register_periodic_handler({.label = "Remove disabled fire", .nodenames = {kBasicFlame}, .interval = 7,
                                      .chance = 1, .catch_up = false,
                                      .action = act([](Server& s, Vec3s pos) { s.map().remove_node(pos); })});
    return;
  }
  server.register_periodic_handler({.label = "Ignite flame", .nodenames = {"group:flammable"},
                                    .neighbors = {"group:igniter"}, .interval = 7, .chance = 12, .catch_up = false,
                                    .action = act(ignite)});
  // The roles are swapped compared with "Ignite flame": there the handler runs on the fuel with an
  // igniter beside it, here on the flame with fuel beside it.
  server.register_periodic_handler({.label = "Remove flammable nodes", .nodenames = {kBasicFlame},
                                    .neighbors = {"group:flammable"}, .interval = 5, .chance = 18,
                                    .catch_up = false, .action = act(burn_neighbour)});
}

}  // namespace

AreaCorners get_area_p0p1(Vec3s pos) { return qv::builtin::fire_sounds::get_area_p0p1(pos); }

void update_sounds_around(Server& server, Vec3s pos) {
  FireState& st = server.state<FireState>();
  // Only the basic flame's id is passed, so permanent flames do not count towards the area's
  // sound.
  qv::builtin::fire_sounds::update_area_sound(server, st.sounds, pos, st.basic_flame,
                                              {.small_gain = 0.9f, .large_gain = 0.7f, .max_hear_distance = 16});
}

// enable_fire decides whenever it is set, even against the other setting: with both set to true,
// fire is on.
bool fire_enabled(const qv::Settings& settings) {
  if (auto on = settings.get_bool("enable_fire")) return *on;
  return !settings.get_bool("disable_fire").value_or(false);
}

// The setting is read before the handlers are registered because it decides which of them exist.
// The id tables wait for on_mods_loaded, since mods loaded later may still add flammable nodes;
// until then the sets are empty and both flame ids are kContentIgnore.
void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  FireState& st = ctx.state<FireState>();
  st.enabled = fire_enabled(ctx.settings());
  register_content(ctx);
  register_handlers(server, st.enabled);
  ctx.on(server.events().on_mods_loaded, [](Server& s) { build_tables(s); });
}

}  // namespace ashenvael::fire
