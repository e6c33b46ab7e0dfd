// The roster's projectiles, craft items, mimic chests, the poe-soul recipe and the two timed
// effects.
#include "engine/world/map.h"
#include "games/Ashenvael/mods/mobs_kez/internal.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace ashenvael::mobs_kez {

namespace {

constexpr const char* kFlame = "fire:basic_flame";
// Matched by exact item name, so a shield absent from this list does not stop a projectile.
constexpr const char* kShields[] = {"shields:shield_steel",          "shields:shield_admin",
                                    "shields:shield_bronze",         "shields:shield_wood",
                                    "shields:shield_cactus",         "shields:shield_wood_enhanced",
                                    "shields:shield_cactus_enhanced"};

// A projectile's punch: fleshy damage, full punch interval 1, one second since the last punch.
void punch_from(qv::Server& s, qv::ObjectHandle arrow, qv::ObjectHandle target, int damage) {
  // The full interval and the one second passed to punch are equal, so the hit counts as a full
  // swing and not a rapid, weaker one. The direction is the projectile's velocity as it stands,
  // not a unit vector; if the projectile is already gone, dir keeps its default and the punch is
  // still sent.
  qv::ToolCapabilities caps;
  caps.full_punch_interval = 1.0f;
  caps.damage_groups = {{"fleshy", damage}};
  qv::Vec3f dir;
  if (const qv::ServerObject* a = s.objects().get(arrow); a) dir = a->get_velocity();
  s.objects().punch(s, target, arrow, 1.0f, &caps, dir);
}

// Looks only at the item in hand, so a shield elsewhere in the inventory does not count. A handle
// that is not a player's gives false.
bool wields_shield(qv::Server& s, qv::ObjectHandle player) {
  const qv::PlayerObject* p = s.objects().get_player(player);
  if (!p) return false;
  const std::string w = p->get_wielded_item().name;
  for (const char* shield : kShields)
    if (w == shield) return true;
  return false;
}

// A fire projectile turns the node it entered into a flame.
void flame_in(qv::Server& s, qv::ObjectHandle, qv::Vec3s pos, const std::string&) {
  // The flame goes through the shared check, so a protected or unloaded node, or any node while
  // the flame is not registered, keeps what it has.
  replace_unless_protected(s, pos, {kFlame});
}

struct Projectile {
  const char* name;
  qv::v2f size;
  const char* texture;
  float speed;
  const char* tail;  // null: none
  int damage;
  bool flames = false;
  bool shields_stop = false;
};

// The damage here is what a hit deals, whichever creature fired: the damage in a creature's own
// row does not reach punch_from. Only the octorock rock can be stopped by a shield.
constexpr Projectile kProjectiles[] = {
    {.name = "mobs_kez:fire", .size = {0.5f, 0.5f}, .texture = "mobs_kez_fire.png", .speed = 4,
     .tail = "fire_basic_flame.png", .damage = 1, .flames = true},
    {.name = "mobs_kez:beam", .size = {0.5f, 0.5f}, .texture = "mobs_kez_beam.png", .speed = 4,
     .tail = "mobs_kez_beam.png", .damage = 1, .flames = true},
    {.name = "mobs_kez:swdbm", .size = {2, 1}, .texture = "mobs_kez_swdbeam.png", .speed = 4,
     .tail = "mobs_kez_swdbeam.png", .damage = 1},
    {.name = "mobs_kez:deku_nut", .size = {0.5f, 0.5f}, .texture = "mobs_nut.png", .speed = 6, .tail = nullptr,
     .damage = 1},
    {.name = "mobs_kez:octorock_rock", .size = {0.5f, 0.5f}, .texture = "mobs_octorock_shot.png", .speed = 8,
     .tail = nullptr, .damage = 2, .shields_stop = true},
};

struct CraftItem {
  const char* name;
  const char* description;
  const char* image;
  bool hidden = false;
};

constexpr CraftItem kItems[] = {
    {kNut, "Deku Nut", "mobs_nut.png"},
    {kWeirdBeard, "Weird Beard", "mobs_weird_beard.png", true},
    {kSoul, "Poe soul", "mobs_poe_soul.png"},
    {kWolfosTear, "Wolfos Tear", "mobs_wolfostear.png"},
};

// The scale adds breath and, standing in a water source, fast swimming; it is never used up.
std::optional<qv::ItemStack> use_scale(qv::Server& s, qv::ItemStack, qv::ObjectHandle user, const qv::PointedThing&) {
  qv::PlayerObject* p = s.objects().get_player(user);
  if (!p) return std::nullopt;
  // Adds to the breath the player has now, so 3 becomes 8; no upper limit is applied here.
  s.objects().set_breath(user, p->get_breath() + 5);
  // The test is on the node at the player's own position, and only the two source nodes count. In
  // flowing water the scale gives breath but no speed.
  const std::string here = s.node_info(qv::round_to_node(p->get_pos())).name;
  if (here == "default:water_source" || here == "default:river_water_source")
    timed_effects::apply_effect_type(s, kFastSwim, 4, user);
  return std::nullopt;
}

struct Chest {
  const char* name;
  const char* top;
  const char* side;
  const char* front;
  const char* wakes_as;
};

// The last column must name a creature the roster registers, because a right-click on the chest
// adds it by that name.
constexpr Chest kChests[] = {
    {kMimicChest, "quivra_mapgen_chest_top.png", "quivra_mapgen_chest_side.png", "quivra_mapgen_chest.png",
     "mobs_kez:mimic"},
    {kMimicChest2, "default_chest_top.png", "default_chest_side.png", "default_chest_front.png", "mobs_kez:mimic2"},
};

qv::NodeDef chest_node(const Chest& c) {
  qv::NodeDef d;
  d.description = "Mimic Chest";
  d.drawtype = "nodebox";
  d.tiles = {c.top, c.top, c.side, c.side, c.side, c.front};
  d.paramtype = "light";
  d.paramtype2 = "facedir";
  d.groups = {{"cracky", 1}, {"level", 4}};
  d.node_box.type = "fixed";
  // A full-width body up to 0.25, then three thinner slabs that narrow in z only, from 0.4375 to
  // 0.375 to 0.3125 either side of the centre, which makes a stepped lid ending at 0.5.
  d.node_box.fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, 0.25f, 0.5f},
                      {-0.5f, 0.375f, -0.375f, 0.5f, 0.4375f, 0.375f},
                      {-0.5f, 0.25f, -0.4375f, 0.5f, 0.375f, 0.4375f},
                      {-0.5f, 0.4375f, -0.3125f, 0.5f, 0.5f, 0.3125f}};
  d.drop = "";
  const std::string kind = c.wakes_as;
  d.on_rightclick = [kind](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo&, qv::ObjectHandle, qv::ItemStack,
                           const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    // The chest is cleared first, so the creature appears in an empty cell and not inside the
    // chest.
    s.set_node(pos, {"air"});
    s.objects().add_entity(s, qv::Vec3f(pos), kind);
    return std::nullopt;
  };
  return d;
}

// A player effect overrides the speed (and, with `jump`, the jump) while it lasts; its end sets
// them back to 1, whatever the player had before, so the last effect to end decides.
timed_effects::EffectType physics_effect(const char* description, const char* group, float speed,
                                         std::optional<float> jump) {
  // Both callbacks read the whole override, change one or two fields and write it back, so the
  // other fields survive. Without a jump value the jump is left alone at both ends.
  return {.description = description,
          .groups = {group},
          .apply = [speed, jump](qv::Server& s, qv::ObjectHandle player) -> std::optional<qv::Value> {
            if (qv::PlayerObject* p = s.objects().get_player(player)) {
              qv::PhysicsOverride o = p->get_physics_override();
              o.speed = speed;
              if (jump) o.jump = *jump;
              p->set_physics_override(o);
              // The hold taken here is matched by release_physics in cancel, under the same player
              // name; change the two together.
              timed_effects::hold_physics(s, p->name());
            }
            return qv::Value();
          },
          .cancel = [jump](qv::Server& s, const timed_effects::Effect&, qv::ObjectHandle player) {
            if (qv::PlayerObject* p = s.objects().get_player(player)) {
              qv::PhysicsOverride o = p->get_physics_override();
              o.speed = 1;
              if (jump) o.jump = 1;
              p->set_physics_override(o);
              timed_effects::release_physics(s, p->name());
            }
          }};
}

}  // namespace

void register_projectiles(qv::ModContext& ctx) {
  for (const Projectile& pr : kProjectiles) {
    // Copied out of the row so that the callbacks capture plain values; they run long after this
    // loop step is over.
    const int damage = pr.damage;
    const bool shields = pr.shields_stop;
    mobs::ArrowDefinition d{
        .visual = "sprite",
        .visual_size = pr.size,
        .textures = {pr.texture},
        .velocity = pr.speed,
        .hit_player =
            [damage, shields](qv::Server& s, qv::ObjectHandle arrow, qv::ObjectHandle player) {
              // The item in hand is looked up only for projectiles a shield can stop; the others
              // punch at once. Mobs get no such check.
              if (!shields || !wields_shield(s, player)) punch_from(s, arrow, player, damage);
            },
        .hit_mob = [damage](qv::Server& s, qv::ObjectHandle arrow,
                            qv::ObjectHandle target) { punch_from(s, arrow, target, damage); },
        .tail = pr.tail ? 1 : 0,
        .tail_texture = pr.tail ? pr.tail : ""};
    // Every projectile ends on a walkable node; the fiery ones set it alight.
    if (pr.flames)
      d.hit_node = flame_in;
    else
      d.hit_node = [](qv::Server&, qv::ObjectHandle, qv::Vec3s, const std::string&) {};
    mobs::register_arrow(ctx, pr.name, std::move(d));
  }
}

void register_items(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const CraftItem& it : kItems) {
    qv::ItemDef d{.description = it.description, .inventory_image = it.image};
    if (it.hidden) d.groups = {{"not_in_creative_inventory", 1}};
    reg.register_craftitem(it.name, d);
  }
  reg.register_craftitem(kScale, {.description = "Zora scale", .inventory_image = "mobs_scale.png", .on_use = use_scale});
  for (const Chest& c : kChests) reg.register_node(c.name, chest_node(c));
  // Three souls, two with a gap between them and one below, make an empty bucket.
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped,
       .output = "bucket:bucket_empty",
       .recipe = {{"", "", ""}, {kSoul, "", kSoul}, {"", kSoul, ""}}},
      ctx.mod_name());
}

void register_effects(qv::ModContext& ctx) {
  // Paralysis sets the speed to 0.001 and the jump to 0, while fast swimming passes no jump and so
  // changes the speed alone. The scale starts the second effect by this same name.
  timed_effects::register_effect_type(ctx.server(), kParalysed,
                                      physics_effect("Paralysed", "speed", 0.001f, 0.0f));
  timed_effects::register_effect_type(ctx.server(), kFastSwim,
                                      physics_effect("Fast Swim", "swim", 4, std::nullopt));
}

}  // namespace ashenvael::mobs_kez
