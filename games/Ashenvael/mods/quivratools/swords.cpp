// Swords that throw beams, the beams themselves, the pendants, the crest and the spirit stones.
#include <cmath>
#include <numbers>

#include "games/Ashenvael/mods/mana/mana.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;

// Provides swords that fire a projectile when used, the projectile entities, pendants that give
// off sparkles, and the crest and stones used in crafting. A shot starts in sword_use, which
// charges mana, adds the beam and sets its velocity; from then on beam_step handles hits, trail
// and the end of its life. kSwords names its beams by string and kBeams registers them, so the two
// tables must agree. Each beam carries a BeamLife, attached on activation, that keeps its removal
// from being scheduled more than once.
constexpr const char* kTrail = "quivratools_swdbeam_trail.png";
constexpr const char* kLightBeam = "quivratools_swdbeam_light.png";
// Seconds, counted from the beam's first step. It bounds the range as well: at speed 7 a beam
// covers about 7 × 2 = 14 nodes.
constexpr double kBeamLife = 2;

// One adds a single particle at once on each step, Five schedules five copies over the next half
// second, and None leaves no trail.
enum class Trail { One, Five, None };

struct BeamKind {
  const char* name;
  int damage;
  Trail trail;
  bool stops_in_nodes;  // the classic blade halts inside any node but air
};

const BeamKind kBeams[] = {
    {kSwordBeam, 4, Trail::One, false},
    {"quivratools:swdspark_light", 6, Trail::Five, false},
    {"quivratools:swdspark_classic", 2, Trail::None, true},
};

struct Sword {
  const char* name;
  const char* description;
  const char* image;
  // Damage of a blow with the blade; the beam's own damage is in BeamKind. The light sword strikes
  // for 5 while its beam hits for 6.
  int damage;
  int mana;  // 0: fires for free
  const char* beam;
  float speed;
  float height;
  qv::Groups groups;
  bool turn_blade = false;  // the classic blade lies along its flight
};

// Where a sword costs mana the figure stands twice, in the mana field, which sword_use charges,
// and in the mana group, so a change of cost touches both.
const Sword kSwords[] = {
    {kTrueSword, "True Master Sword(click \"use\" with boss spawner can summon Ganon)", "mastersword_sword.png", 4, 0,
     kSwordBeam, 7, 1.5f, {{"ranged", 1}}},
    {"quivratools:sword_incomplete", "Master Sword", "quivratools_mastersword_incomplete.png", 5, 5, kSwordBeam, 6, 1.5f, {{"mana", 5}}},
    {"quivratools:sword_light", "Master Sword", "mastersword_sword_light.png", 5, 10, "quivratools:swdspark_light", 6,
     1.5f, {{"ranged", 1}, {"mana", 10}, {"not_in_creative_inventory", 1}}},
    {"quivratools:classic_sword", "Classic Sword", "quivratools_classicsword.png", 4, 10,
     "quivratools:swdspark_classic", 6, 1.2f, {{"ranged", 1}, {"mana", 10}}, true},
};

// Whether the beam has arranged its own end.
struct BeamLife {
  bool armed = false;
};

// The particle drifts backwards at half the beam's speed: a beam moving at 6 along z gives -3, or
// 0.3 nodes in the 0.1 seconds it lasts.
qv::ParticleDef trail_particle(Vec3f pos, Vec3f vel, const char* texture) {
  return {.pos = pos, .velocity = vel * -0.5f, .expirationtime = 0.1f, .size = 8, .texture = texture, .glow = 9};
}

void beam_step(Server& s, ObjectHandle self, const BeamKind& kind) {
  auto* e = s.objects().get_entity(self);
  if (!e) return;
  // The first step starts the removal timer and sets the flag; without the flag each step would
  // queue another timer.
  if (BeamLife* life = e->data<BeamLife>(); life && !life->armed) {
    life->armed = true;
    // The callback keeps the handle and not the pointer, since it runs two seconds later and the
    // entity may no longer exist.
    s.after(kBeamLife, [self](Server& srv) { srv.objects().remove(self); });
  }
  projectile_hit_test(s, self, kind.damage, kind.name);
  const Vec3f pos = e->get_pos(), vel = e->get_velocity();
  if (kind.trail == Trail::One) s.objects().add_particle(trail_particle(pos, vel, kTrail));
  // Position and velocity are captured now, so the five particles appear where the beam was on
  // this step, 0.1 to 0.5 seconds after it passed, and draw a lingering tail.
  if (kind.trail == Trail::Five)
    for (int i = 1; i <= 5; ++i)
      s.after(0.1 * i, [p = trail_particle(pos, vel, kLightBeam)](Server& srv) { srv.objects().add_particle(p); });
  // The beam is only halted here, so it stays stuck in the node until its timer removes it.
  if (kind.stops_in_nodes && s.node_info(qv::round_to_node(pos)).name != "air") e->set_velocity({});
}

qv::EntityDef beam_def(const BeamKind& kind) {
  qv::EntityDef def;
  // Only the kind that stops in nodes is physical; the others fly on through them. With
  // static_save off, beams aren't stored with the map.
  def.initial_properties = {.physical = kind.stops_in_nodes,
                            .collisionbox = {0, 0, 0, 0, 0, 0},
                            .visual = "sprite",
                            .textures = {kind.trail == Trail::One ? "quivra_mapgen_trans.png" : kLightBeam},
                            .static_save = false};
  if (kind.stops_in_nodes) {
    def.initial_properties.visual = "mesh";
    def.initial_properties.mesh = "flatplane.b3d";
    def.initial_properties.textures = {"quivratools_classicsword.png"};
    def.initial_properties.visual_size = {2.5f, 2.5f};
  }
  // The data has to be attached before the first step, because beam_step starts no timer when it
  // finds none.
  def.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    if (auto* e = s.objects().get_entity(self)) e->emplace_data<BeamLife>();
  };
  def.on_step = [kind](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) { beam_step(s, self, kind); };
  return def;
}

qv::ItemUseFn sword_use(const Sword& sw) {
  return [sw](Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(user);
    if (!p) return std::nullopt;
    // A free sword skips the mana call altogether. Otherwise the cost is taken before the beam is
    // added, and a user who can't pay fires nothing.
    if (sw.mana > 0 && !mana::subtract(s, p->name(), sw.mana)) return std::nullopt;
    const Vec3f d = p->get_look_dir();
    // The beam starts one step ahead along the look direction and is raised by the sword's height:
    // from (0, 0, 0) looking along +z with height 1.5 it starts at (0, 1.5, 1).
    const ObjectHandle beam = s.objects().add_entity(s, p->get_pos() + d + Vec3f{0, sw.height, 0}, sw.beam);
    // Adding an entity can fail to give an object, so velocity and yaw are set only when the
    // handle resolves.
    if (qv::ServerObject* o = s.objects().get(beam)) {
      o->set_velocity(d * sw.speed);
      if (sw.turn_blade) o->set_yaw(p->get_look_yaw() - std::numbers::pi_v<float> / 2);
    }
    return std::nullopt;
  };
}

struct Pendant {
  const char* name;
  const char* description;
  const char* image;
  const char* sparkle;
};

const Pendant kPendants[] = {
    {"quivratools:pendant1", "Pendand of Power", "quivratools_pendant1.png", "quivratools_powder2.png"},
    {"quivratools:pendant2", "Pendant of Courage", "quivratools_pendant2.png", "quivratools_powder3.png"},
    {"quivratools:pendant3", "Pendant of Wisdom", "quivratools_pendant3.png", "quivratools_powder4.png"},
};

// Draws a whole number and scales it, so 5 to 10 gives 0.5 to 1.0 in steps of 0.1. The cast comes
// before the division, which would otherwise drop the fraction.
float tenths(Server& s, int lo, int hi) { return static_cast<float>(s.random().random(lo, hi)) / 10; }

qv::ItemUseFn pendant_use(const Pendant& pd) {
  return [texture = std::string(pd.sparkle)](Server& s, qv::ItemStack, ObjectHandle user,
                                             const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(user);
    if (!p) return std::nullopt;
    // The position is read once, so all five sparkles, spread over 0.02 to 0.1 seconds, appear
    // round the place of use even if the user moves on or leaves.
    const Vec3f at = p->get_pos();
    for (int i = 1; i <= 5; ++i)
      s.after(0.02 * i, [at, texture](Server& srv) {
        // Gives -1, 0 or 1, so a sparkle starts at one of nine points in a 3 by 3 square about the
        // user's position.
        const auto side = [&srv] { return static_cast<float>(srv.random().random(-1, 1)); };
        const Vec3f pos = at + Vec3f{side(), 0, side()};
        srv.objects().add_particle({.pos = pos,
                                    .acceleration = {tenths(srv, -5, 5), 4, tenths(srv, -5, 5)},
                                    .expirationtime = tenths(srv, 5, 10),
                                    .size = static_cast<float>(srv.random().random(8, 10)),
                                    .texture = texture,
                                    .glow = 9});
      });
    return std::nullopt;
  };
}

}  // namespace

// Digging is the same for each sword and only the fleshy damage varies. The times are seconds per
// snappy rating, so a node rated 3 takes 0.35 and one rated 1 takes 2.
qv::ToolCapabilities sword_capabilities(float fleshy) {
  return {.full_punch_interval = 0.7f,
          .max_drop_level = 1,
          .groupcaps = {{"snappy", {.times = {{1, 2.0f}, {2, 1.0f}, {3, 0.35f}}, .uses = 30, .maxlevel = 3}}},
          .damage_groups = {{"fleshy", fleshy}}};
}

void register_swords(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const Sword& sw : kSwords) {
    reg.register_tool(sw.name, {.description = sw.description,
                                .inventory_image = sw.image,
                                .wield_scale = {1.5f, 1.5f, 1},
                                .groups = sw.groups,
                                .tool_capabilities = sword_capabilities(static_cast<float>(sw.damage)),
                                .on_use = sword_use(sw)});
  }
  // Registering beams after the swords does no harm, since a sword looks its beam up by name only
  // when used.
  for (const BeamKind& b : kBeams) ctx.server().objects().register_entity(b.name, beam_def(b));
  for (const Pendant& pd : kPendants)
    reg.register_tool(pd.name, {.description = pd.description,
                                .inventory_image = pd.image,
                                .light_source = 12,
                                .on_use = pendant_use(pd)});
  struct Trophy {
    const char* name;
    const char* description;
    const char* image;
    // The default lets the stones leave the scale out; only the crest is held larger.
    qv::Vec3f scale{1, 1, 1};
  };
  const Trophy trophies[] = {
      {"quivratools:crest", "Hylian Crest(awarded when level 13)", "quivratools_crest.png", {1.5f, 1.5f, 1}},
      {"quivratools:waterstone", "Zora's Sapphire", "quivratools_waterstone.png"},
      {"quivratools:foreststone", "Kokiri's Emerald", "quivratools_foreststone.png"},
      {"quivratools:firestone", "Goron's Ruby", "quivratools_firestone.png"},
  };
  for (const Trophy& t : trophies)
    reg.register_craftitem(t.name, {.description = t.description, .inventory_image = t.image, .wield_scale = t.scale});
  // The recipes form a chain: three stones in a column make the incomplete sword, and the crest
  // placed above that makes the true one.
  const std::pair<const char*, std::vector<std::vector<std::string>>> recipes[] = {
      {"quivratools:sword_incomplete",
       {{"quivratools:foreststone"}, {"quivratools:waterstone"}, {"quivratools:firestone"}}},
      {kTrueSword, {{"quivratools:crest"}, {"quivratools:sword_incomplete"}}},
  };
  for (const auto& [out, rows] : recipes)
    ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = out, .recipe = rows}, ctx.mod_name());
}

}  // namespace ashenvael::quivratools
