// The tnt mod's start: whether explosions are on, the mod's own content, its recipes and
// periodic handlers, and the node table the blast decides by.
#include <algorithm>
#include <cmath>

#include "games/Ashenvael/mods/doors/doors.h"
#include "games/Ashenvael/mods/fire/fire.h"
#include "games/Ashenvael/mods/tnt/tnt.h"
#include "games/Ashenvael/mods/tnt/tnt_content.h"

namespace ashenvael::tnt {

using qv::Server;
using qv::Vec3s;

namespace {

// Leaves damage_radius, on_construct and on_rightclick unset. register_tnt then fills the damage
// radius in as twice the radius, so a radius of 3 hurts out to 6. One box serves for both pointing
// and collision.
TntDefinition bomb_definition(float radius) {
  const qv::NodeBox box{.type = "fixed", .fixed = {{-0.3f, -0.5f, -0.3f, 0.3f, 0.2f, 0.3f}}};
  return {.name = kTnt,
          .description = "Bomb",
          .drawtype = "mesh",
          .mesh = "quivratools_bomb.b3d",
          .tiles = {"quivratools_bomb.png"},
          .selection_box = box,
          .collision_box = box,
          .radius = radius};
}

const qv::CraftDef kRecipes[] = {
    {.type = qv::CraftType::Shapeless, .output = kGunpowder, .items = {"default:coal_lump", "default:gravel"}},
    {.type = qv::CraftType::Shaped,
     .output = kTnt,
     .recipe = {{"", "group:wood", ""}, {"group:wood", kGunpowder, "group:wood"}, {"", "group:wood", ""}}},
};

// Both handlers run with chance 1, so no matching node is left to luck. Lit bombs are not in the
// "tnt" group, which keeps the ignition handler from picking them up again.
void register_handlers(Server& s) {
  s.register_periodic_handler(
      {.label = "Explosive ignition", .nodenames = {"group:tnt", kGunpowder},
       .neighbors = {fire::kBasicFlame, "default:lava_source", "default:lava_flowing"}, .interval = 4, .chance = 1,
       .action = [](Server& srv, Vec3s pos, const qv::NodeInfo&, int, int) { burn(srv, pos); }});
  // Matches kTntBurning alone, so the lit variants of other explosives give no sparks. Each call
  // spreads its 25 sparks over 1 s, the length of the interval, which makes the stream look
  // unbroken.
  s.register_periodic_handler({.label = "Bomb sparks", .nodenames = {kTntBurning}, .interval = 1, .chance = 1,
                               .action = [](Server& srv, Vec3s pos, const qv::NodeInfo&, int, int) {
                                 emit_sparks(srv, qv::Vec3f(pos), 25, 1);
                               }});
}

// Runs once all mods are loaded, when their nodes have content ids. The entries keep raw pointers
// to the registry's definitions, so they hold only as long as those definitions stay where they
// are.
void build_node_table(Server& s) {
  TntState& st = s.state<TntState>();
  qv::Registry& reg = s.registry();
  st.nodes.clear();
  st.may_fall = {};
  for (const qv::NodeDef* def : reg.all_nodes()) {
    const auto id = reg.content_id(def->name);
    // The engine's own "unknown" and "ignore" are no registered nodes.
    if (!id || *id == qv::kContentUnknown || *id == qv::kContentIgnore) continue;
    // The vector is indexed by content id and grows on demand: id 7 with five entries present
    // makes it eight long. Ids skipped on the way keep default entries.
    if (st.nodes.size() <= *id) st.nodes.resize(*id + 1);
    st.nodes[*id] = {.def = def,
                     .flammable = qv::group_rating(def->groups, "flammable"),
                     .hook = default_::blast_hook_of(def),
                     .door = def->ext.get<doors::DoorInfo>() != nullptr};
    if (qv::group_rating(def->groups, "falling_node") > 0 || qv::group_rating(def->groups, "attached_node") > 0)
      st.may_fall.add(*id);
  }
  // A name that is not registered becomes kContentIgnore instead of failing. That happens to the
  // mod's own nodes when explosions are off, since init then returns before registering them.
  auto id_of = [&reg](const char* name) { return reg.content_id(name).value_or(qv::kContentIgnore); };
  st.boom = id_of(kBoom);
  st.tnt = id_of(kTnt);
  st.tnt_burning = id_of(kTntBurning);
  st.flame = id_of(fire::kBasicFlame);
  st.door_hidden = id_of(doors::kHidden);
}

}  // namespace

// An explicit enable_tnt wins in both modes. Left unset, it means on in singleplayer and off on a
// multiplayer server.
bool explosions_enabled(bool singleplayer, const qv::Settings& settings) {
  const auto wanted = settings.get_bool("enable_tnt");
  return singleplayer ? wanted.value_or(true) : wanted.value_or(false);
}

// The first call settles the answer and stores it in TntState, so a later change of the setting
// has no effect while that state lives. Nodes registered early and burns at run time therefore
// agree.
bool explosions_on(Server& s) {
  TntState& st = s.state<TntState>();
  if (!st.enabled) st.enabled = explosions_enabled(s.is_singleplayer(), s.settings());
  return *st.enabled;
}

void init(qv::ModContext& ctx) {
  Server& s = ctx.server();
  // Subscribed before the check below, so the node table is built even when explosions are off.
  ctx.on(s.events().on_mods_loaded, build_node_table);
  if (!explosions_on(s)) {
    s.log().info("tnt: explosions are off (enable_tnt): explosives stay inert, blasts do nothing");
    return;
  }
  TntState& st = ctx.state<TntState>();
  const double radius = ctx.settings().get_number("tnt_radius").value_or(kDefaultRadius);
  // A NaN would pass through std::clamp unchanged, so non-finite values are caught first and give
  // the default; infinity does too, not the maximum. Finite values are clamped: -2 becomes 0.
  st.radius = std::isfinite(radius) ? static_cast<float>(std::clamp(radius, 0.0, double{kMaxRadiusSetting})) : kDefaultRadius;
  register_nodes(s);
  register_tnt(s, bomb_definition(st.radius));
  register_bomb(s);
  for (const qv::CraftDef& recipe : kRecipes) s.crafts().register_craft(recipe, ctx.mod_name());
  register_handlers(s);
}

}  // namespace ashenvael::tnt
