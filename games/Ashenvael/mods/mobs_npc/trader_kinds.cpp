// The two trader kinds as data: the trader and the shopkeeper, whose Eye of Truth reveal opens
// no shop.
#include "games/Ashenvael/mods/mobs_npc/internal.h"

namespace ashenvael::mobs_npc {

namespace {

using mobs::Mob;

void trader_rightclick(Mob& m, qv::ObjectHandle clicker) { mobs_trader(m, clicker, human_goods()); }

// A clicker who is not a player gives a null p and falls through to mobs_trader, which turns it
// away.
void shopkeeper_rightclick(Mob& m, qv::ObjectHandle clicker) {
  const qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (p && p->get_wielded_item().name == "quivratools:eye") {
    // Set on the object itself, so current_animation keeps its old name and set_animation leaves
    // the reveal alone until a different name is asked for.
    m.object.set_animation({.range = {20, 40}, .speed = 12, .blend = 0});
    // The callback runs later, when the shopkeeper may be gone, so it keeps the handle and looks
    // the object up again.
    const qv::ObjectHandle ref = m.ref;
    m.server.after(1, [ref](qv::Server& s) {
      // A range of one frame holds the pose at the end of the reveal.
      if (qv::ServerObject* o = s.objects().get(ref)) o->set_animation({.range = {30, 30}, .speed = 12, .blend = 0});
    });
    return;
  }
  mobs_trader(m, clicker, shopkeeper_goods());
}

mobs::MobDefinition trader() {
  // Health and damage are base values: register_mob multiplies them by the difficulty, so at
  // difficulty 2 the damage of 3 becomes 6.
  return {.type = "npc",
          .visual = "mesh",
          .mesh = "character.b3d",
          .textures = {{"mobs_trader.png"}},
          .collisionbox = {-0.35f, -1.0f, -0.35f, 0.35f, 0.8f, 0.35f},
          .animation = mobs::MobAnimation{.ranges = {{"stand", {0, 79}}, {"walk", {168, 187}}, {"run", {168, 187}},
                                                     {"punch", {200, 219}}},
                                          .speed_normal = 30},
          .makes_footstep_sound = true,
          .walk_velocity = 2,
          .run_velocity = 3,
          .jump = false,
          .fear_height = 3,
          .hp_min = 10,
          .hp_max = 20,
          .armor = 100,
          .light_damage = 0,
          .water_damage = 0,
          .lava_damage = 4,
          .drops = {},
          .view_range = 15,
          .passive = false,
          .follow = {"default:diamond"},
          .owner = "",
          .order = "stand",
          .attacks_monsters = true,
          .pathfinding = 0,
          .attack_type = "dogfight",
          .damage = 3,
          .on_rightclick = trader_rightclick};
}

mobs::MobDefinition shopkeeper() {
  // Fields not set below, such as health, armor, order and attack_type, follow the trader, so a
  // change there changes both kinds.
  mobs::MobDefinition d = trader();
  d.mesh = "shopkeeper.b3d";
  d.textures = {{"mobs_shopkeeper.png"}};
  d.collisionbox = {-0.4f, -0.01f, -0.4f, 0.4f, 1.8f, 0.4f};
  // There is no punch range here, so a request for that animation leaves the running one in place.
  d.animation = mobs::MobAnimation{
      .ranges = {{"stand", {1, 20}}, {"walk", {50, 70}}, {"run", {50, 70}}}, .speed_normal = 12};
  // A range's own speed wins over speed_normal: run plays at 15, stand and walk at 12.
  d.animation->ranges["run"].speed = 15;
  d.makes_footstep_sound = false;
  d.walk_velocity = 0.001f;
  d.reach = 2;
  d.attacks_monsters = false;
  d.follow = {};
  d.on_rightclick = shopkeeper_rightclick;
  return d;
}

}  // namespace

void register_traders(qv::ModContext& ctx) {
  mobs::register_mob(ctx, kTrader, trader());
  mobs::register_mob(ctx, kShopkeeper, shopkeeper());
  mobs::register_egg(ctx, kTrader, "Trader", "default_sandstone.png", 1);
  mobs::alias_mob(ctx, "mobs:trader", kTrader);
}

}  // namespace ashenvael::mobs_npc
