// The ent, the monsters and bosses (spider, Nazgul, Witch King, Balrog, dead men) and the
// darkball that the Nazgul and the Witch King shoot.
#include <algorithm>

#include "engine/world/map.h"
#include "games/Fernholt/mods/braxmobs/creatures.h"
#include "games/Fernholt/mods/mobs/projectiles.h"

namespace fernholt::braxmobs {

namespace {

// Supplies the records of six creatures and the projectile that two of them shoot. The small
// builders frames, mesh and sounds fill in the parts the records share, and monsters() hands the
// finished list to its caller without registering anything itself. The Nazgul and the Witch King
// name kDarkball as their arrow, and register_darkball registers the projectile under that same
// name. Whether a ball meets a player or a node, its callback leads to darkball_fire, which sets
// flames around the ball's position.
constexpr const char* kGlassBottle = "vessels:glass_bottle";
constexpr const char* kSpiderPoison = "braxmobs:spiderpoison";
constexpr const char* kFlame = "fire:basic_flame";

// Builds an animation from pairs of kind and first and last frame, with the base speed fixed at
// 15. The third member of a range stays unset. A kind that is left out gets no entry here, so
// {"walk", {168, 187}} alone yields one range, and a kind given twice keeps the later one.
mobs::MobAnimation frames(std::vector<std::pair<const char*, std::pair<float, float>>> ranges) {
  mobs::MobAnimation a{.speed_normal = 15};
  for (auto& [kind, r] : ranges) a.ranges[kind] = {r.first, r.second, std::nullopt};
  return a;
}

// Works on its own copy of the record and returns it. The three fields are overwritten whatever
// the record says, so a creature that needs another visual or silent steps can't get them by
// setting the fields in its braces; it has to bypass or change this helper.
mobs::MobDefinition mesh(mobs::MobDefinition d, const char* model) {
  d.visual = "mesh";
  d.mesh = model;
  d.makes_footstep_sound = true;
  return d;
}

// The arguments come in the order war cry, death, attack, which differs from the order of the
// fields, because the attack sound is the one that may be omitted. Two swapped strings would still
// compile.
mobs::MobSounds sounds(const char* war_cry, const char* death, const char* attack = "") {
  return {.war_cry = war_cry, .attack = attack, .death = death};
}

// Shared by the ent, the spider, the Witch King and the Balrog. The Nazgul and the dead men set no
// guard role and keep the record's default.
const GuardRole kReportsKills{.guard_die = true};

// A glass bottle in hand draws one spider poison into "main" when it has an empty slot.
void spider_rightclick(mobs::Mob& m, qv::ObjectHandle clicker) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return;
  // This is a copy: taking a bottle from it changes nothing for the player until set_wielded_item
  // writes it back.
  qv::ItemStack wielded = p->get_wielded_item();
  if (wielded.name != kGlassBottle) return;
  const qv::InventoryList* main = p->inventory().get_list("main");
  // Only a wholly empty slot counts as room, and it is looked for before the bottle is taken. With
  // "main" full and a single bottle in hand the answer is no, although using up that bottle would
  // free its slot; a partly filled stack of poison does not count either. The empty slot is what
  // lets the result of add_item below go unchecked.
  const bool room = main && std::any_of(main->stacks().begin(), main->stacks().end(),
                                        [](const qv::ItemStack& s) { return s.empty(); });
  if (room) {
    wielded.take_item(1);
    p->set_wielded_item(wielded);
    p->inventory().add_item(m.server.registry(), "main", qv::ItemStack(kSpiderPoison));
    return;
  }
  // Without room the stack goes back with its count unchanged, so no bottle is used up.
  p->set_wielded_item(wielded);
}

void darkball_hit_player(qv::Server& s, qv::ObjectHandle ball, qv::ObjectHandle player) {
  const qv::ServerObject* b = s.objects().get(ball);
  const qv::ServerObject* p = s.objects().get(player);
  if (!b || !p) return;
  // Taken before the punch, since the punch may run other code that removes the ball or the
  // player. After it only this copied position is used, not the two pointers.
  const qv::Vec3f at = b->get_pos();
  const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", 4}}};
  s.objects().punch(s, player, ball, 1.0f, &caps, at - p->get_pos());
  darkball_fire(s, at);
}

}  // namespace

// Works on the cube of 27 nodes around the node nearest to pos: a centre of (10, 5, 10) covers x 9
// to 11, y 4 to 6 and z 9 to 11. The centre is part of the cube and may itself become flame.
void darkball_fire(qv::Server& server, qv::Vec3f pos) {
  const qv::Vec3s c = qv::round_to_node(pos);
  const qv::NodeDef* here = server.registry().node_def(server.node_info(c).name);
  // Decided once, from the centre node and before anything is replaced, because the loop may turn
  // the centre into flame halfway through. A centre node without a definition counts as not
  // flammable.
  const bool flammable = here && qv::group_rating(here->groups, "flammable") > 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        // Adding an int16_t and an int gives an int, which braces refuse to narrow silently, hence
        // the casts.
        const qv::Vec3s p{static_cast<int16_t>(c.x + dx), static_cast<int16_t>(c.y + dy), static_cast<int16_t>(c.z + dz)};
        // A flammable centre lets the fire replace whatever its neighbours hold; otherwise only
        // air turns to flame. A ball that ends in air beside a stone wall therefore fills the air
        // around it and leaves the stone standing.
        if (!flammable && server.node_info(p).name != "air") continue;
        // Checked for each node on its own, so at the border of a protected area the fire covers
        // just the part outside it.
        if (server.is_protected(p, "")) continue;
        server.set_node(p, {.name = kFlame});
      }
}

// The name registered here must stay the one the records give as their arrow. A hit on a player
// deals damage and then sets the fire, a hit on a node only sets the fire.
void register_darkball(qv::ModContext& ctx) {
  mobs::register_arrow(ctx, kDarkball,
                       {.visual = "sprite",
                        .visual_size = {1, 1},
                        .textures = {"braxmobs_darkball.png"},
                        .velocity = 5,
                        .hit_player = darkball_hit_player,
                        .hit_node = [](qv::Server& s, qv::ObjectHandle ball, qv::Vec3s, const std::string&) {
                          // The fire spreads from the ball's own position, not from the struck
                          // node, which is passed in but unused. A ball that is already gone sets
                          // nothing.
                          if (const qv::ServerObject* b = s.objects().get(ball)) darkball_fire(s, b->get_pos());
                        }});
}

// Builds a fresh list on each call. The fields in the braces are designated initializers, so a new
// one has to be put in the order in which its struct declares it, or the record won't compile. The
// two shooters set an arrow and a shoot interval where the others set a damage value. The four
// creatures of the dark share max_light 2 and differ in depth: max_height is -50 for the Nazgul,
// -100 for the dead men, -1000 for the Witch King and -10000 for the Balrog.
std::vector<CreatureRecord> monsters() {
  // For the two creatures that wear the character model, the Witch King and the dead men: turns
  // one skin into the texture set that model takes. The others name their textures directly.
  auto character = [&](const char* skin) { return character_set(skin); };
  // Has no "run" range. The dead men use the same frame numbers but write them out again, because
  // they add "run" with the frames of "walk"; a change to the character model's frames has to be
  // made in both places.
  const auto character_frames = frames({{"stand", {0, 79}}, {"walk", {168, 187}}, {"punch", {189, 198}}});
  return {
      {.name = "braxmobs:ent",
       .def = mesh({.type = "npc", .race = "ents", .attack_type = "dogfight", .attacks_monsters = true,
                    .group_attack = true, .hp_min = 50, .hp_max = 70, .armor = 100, .damage = 5,
                    .drops = {{"default:sapling", 5, 1, 3}, {"braxplants:aldersapling", 5, 1, 3},
                              {"braxplants:applesapling", 5, 1, 3}, {"braxplants:birchsapling", 5, 1, 3},
                              {"braxplants:beechsapling", 5, 1, 3}, {"braxplants:culumaldasapling", 5, 1, 3},
                              {"braxplants:elmsapling", 5, 1, 3}, {"braxplants:lebethronsapling", 5, 1, 3},
                              {"braxplants:plumsapling", 5, 1, 3}, {"braxplants:rowansapling", 5, 1, 3},
                              {"braxplants:yavannamiresapling", 250}},
                    .water_damage = 0, .lava_damage = 60, .view_range = 20, .walk_velocity = 1, .run_velocity = 1.5f,
                    .textures = {{"braxmobs_ent.png"}}, .visual_size = {3.5f, 3.5f},
                    .collisionbox = {-0.5f, 0, -0.5f, 0.5f, 5, 0.5f},
                    .animation = frames({{"stand", {17, 17}}, {"walk", {10, 80}}, {"run", {10, 80}}, {"punch", {1, 1}}}),
                    .sounds = sounds("mobs_die_yell", "mobs_yeti_death", "default_punch2")},
                   "ent_model.x"),
       .spawns = {{.ground = "braxmapgen:fangorn_grass"}},
       .guard = kReportsKills},
      {.name = "braxmobs:spider",
       .def = mesh({.type = "monster", .attack_type = "dogfight", .hp_min = 20, .hp_max = 40, .armor = 200,
                    .damage = 3,
                    .drops = {{"farming:string", 3, 1, 6}, {"wool:white", 10, 1, 3}, {"braxmobs:meat_raw", 5, 1, 2}},
                    .water_damage = 5, .lava_damage = 5, .view_range = 15, .walk_velocity = 1, .run_velocity = 3,
                    .textures = {{"braxmobs_spider.png"}, {"braxmobs_spider_1.png"}, {"braxmobs_spider_2.png"}},
                    .visual_size = {7, 7}, .collisionbox = {-0.9f, -0.01f, -0.7f, 0.7f, 0.6f, 0.7f},
                    .animation = frames({{"stand", {1, 1}}, {"walk", {20, 40}}, {"run", {20, 40}}, {"punch", {50, 90}}}),
                    .sounds = sounds("mobs_spider", "mobs_howl", "mobs_oerkki_attack"),
                    .on_rightclick = spider_rightclick},
                   "spider_model.x"),
       .spawns = {{.ground = "braxmapgen:mirkwood_grass", .min_light = -10}},
       .guard = kReportsKills},
      {.name = "braxmobs:nazgul",
       .def = mesh({.type = "monster", .attack_type = "shoot", .hp_min = 90, .hp_max = 110, .armor = 100,
                    .drops = {{"braxores:mithril_ingot", 5, 1, 5}, {"braxarmor:chestplate_gold", 3, 1, 11},
                              {"braxarmor:leggings_gold", 3}, {"braxarmor:helmet_gold", 3}, {"braxarmor:boots_gold", 3},
                              {"braxweapons:gold_spear", 3}, {"braxores:goldsword", 3}},
                    .water_damage = 10, .lava_damage = 0, .view_range = 15, .walk_velocity = 1, .run_velocity = 3,
                    .arrow = kDarkball, .shoot_interval = 4, .textures = {{"braxmobs_nazgul.png"}},
                    .visual_size = {2, 2}, .collisionbox = {-0.3f, -1.0f, -0.3f, 0.3f, 0.8f, 0.3f},
                    .animation = frames({{"stand", {1, 1}}, {"walk", {20, 60}}, {"punch", {70, 110}}}),
                    .sounds = sounds("mobs_die_yell", "default_death")},
                   "ringwraith_model.x"),
       .spawns = {{.ground = "default:stone", .max_light = 2, .chance = 20000, .max_height = -50}}},
      {.name = "braxmobs:witch_king",
       .def = mesh({.type = "monster", .attack_type = "shoot", .hp_min = 250, .hp_max = 350, .armor = 100,
                    .drops = {{"braxores:mithril_ingot", 7, 1, 10}, {"braxarmor:chestplate_mithril", 6},
                              {"braxarmor:leggings_mithril", 6}, {"braxarmor:helmet_mithril", 6},
                              {"braxarmor:boots_mithril", 6}, {"braxweapons:mithril_spear", 6}, {"braxores:mithrilsword", 6}},
                    .water_damage = 1, .lava_damage = 0, .view_range = 15, .walk_velocity = 1, .run_velocity = 3,
                    .arrow = kDarkball, .shoot_interval = 2, .textures = {character("braxmobs_witch_king.png")},
                    .collisionbox = {-0.3f, -1.0f, -0.3f, 0.3f, 0.8f, 0.3f}, .animation = character_frames,
                    .sounds = sounds("mobs_die_yell", "default_death")},
                   kCharacterModel),
       .spawns = {{.ground = "default:stone", .max_light = 2, .chance = 40000, .active_limit = 10, .max_height = -1000}},
       .guard = kReportsKills},
      {.name = "braxmobs:balrog",
       .def = mesh({.type = "monster", .attack_type = "dogfight", .hp_min = 1000, .hp_max = 1250, .armor = 100,
                    .damage = 30,
                    .drops = {{"braxweapons:balrog_whip", 10}, {"braxores:mithril_ingot", 10, 1, 25},
                              {"braxores:mithrilsword", 10}, {"braxores:mithrilpick", 10},
                              {"braxweapons:mithril_battleaxe", 10}, {"braxweapons:mithril_spear", 10},
                              {"braxweapons:mithril_battleaxe", 10}, {"braxweapons:mithril_warhammer", 10},
                              {"braxweapons:mithril_dagger", 10}, {"braxthrowing:crossbow_mithril", 10},
                              {"braxthrowing:bolt_mithril", 10, 10, 50}, {"braxarmor:helmet_mithril", 10},
                              {"braxarmor:chestplate_mithril", 10}, {"braxarmor:leggings_mithril", 10},
                              {"braxarmor:boots_mithril", 10}, {"braxarmor:shield_mithril", 10}},
                    .water_damage = 0, .lava_damage = 0, .view_range = 15, .walk_velocity = 1, .run_velocity = 3,
                    .rotate = 180, .textures = {{"braxmobs_balrog.png"}}, .visual_size = {2, 2},
                    .collisionbox = {-0.8f, -2.1f, -0.8f, 0.8f, 2.6f, 0.8f},
                    .animation = frames({{"stand", {0, 240}}, {"walk", {240, 300}}, {"punch", {300, 380}}}),
                    .sounds = sounds("mobs_howl", "mobs_howl", "mobs_stone_death")},
                   "balrog_model.b3d"),
       .spawns = {{.ground = "default:stone", .max_light = 2, .chance = 100000, .active_limit = 10, .max_height = -10000}},
       .guard = kReportsKills},
      {.name = "braxmobs:dead_men",
       .def = mesh({.type = "monster", .attack_type = "dogfight", .hp_min = 1, .hp_max = 1, .armor = 1, .damage = 2,
                    .light_damage = 1, .water_damage = 0, .lava_damage = 0, .view_range = 10, .walk_velocity = 1,
                    .run_velocity = 1, .textures = {character("braxmobs_dead_men.png")},
                    .collisionbox = {-0.3f, -1.0f, -0.3f, 0.3f, 0.8f, 0.3f},
                    .animation = frames({{"stand", {0, 79}}, {"walk", {168, 187}}, {"run", {168, 187}}, {"punch", {189, 198}}}),
                    .sounds = sounds("mobs_die_yell", "default_death", "default_punch2")},
                   kCharacterModel),
       .spawns = {{.ground = "default:mossycobble", .max_light = 2, .active_limit = 10, .max_height = -100}}},
  };
}

}  // namespace fernholt::braxmobs
