// What single kinds do beyond their records: the armos statue, the scrubs' carrots and barter,
// the goron's and Subrosian's barter, Tingle's greeting, Bongo Bongo's reveal, Ganon's recovery,
// zora scales, mimics going back to sleep, the redead's paralysis, Midna's sparks and the
// burrowing of the leever and the stalchild.
#include "builtin/orvendel/server.h"
#include "engine/world/map.h"
#include "games/Ashenvael/mods/mobs_kez/internal.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace ashenvael::mobs_kez {

namespace {

using mobs::Mob;

constexpr const char* kCarrot = "farming:carrot";
// How long ganon_step trusts the result of one sphere search.
constexpr float kSphereMemoSeconds = 1;

bool creative(qv::Server& s) { return s.state<mobs::MobsState>().creative; }

// Works on a copy of the object's properties and writes it back, so everything but the texture
// list stays as it was. The list is replaced by this one texture, and the mob's own fields are not
// touched.
void show_texture(Mob& m, const std::string& texture) {
  qv::ObjectProperties p = m.object.properties();
  p.textures = {texture};
  m.object.set_properties(p);
}

void play_frames(Mob& m, float first, float last, float speed) {
  m.object.set_animation({.range = {first, last}, .speed = speed, .blend = 0});
}

// Takes one item from the wielded stack.
void take_one(qv::PlayerObject& p) {
  // The stack is a copy, so the smaller one has to be put back in the hand.
  qv::ItemStack w = p.get_wielded_item();
  w.take_item(1);
  p.set_wielded_item(w);
}

// Three hearts rising from the scrub; `high` ones start higher and are bigger.
void heart_burst(Mob& m, bool high) {
  // Hearts leave upwards at 2 to 4 nodes a second against a pull of 7, so they rise between about
  // 0.3 and 1.1 nodes above their start before falling.
  const qv::Vec3f p = m.pos();
  qv::ParticleSpawnerDef d;
  d.amount = 3;
  d.time = 1.5f;
  d.minpos = p + qv::Vec3f{-0.2f, high ? 0.6f : 0.1f, -0.2f};
  d.maxpos = p + qv::Vec3f{0.2f, high ? 0.9f : 0.5f, 0.2f};
  d.minvel = {-1, 2, -1};
  d.maxvel = {1, 4, 1};
  d.minacc = d.maxacc = {0, -7, 0};
  d.minexptime = 1;
  d.maxexptime = 2;
  d.minsize = high ? 2.0f : 1.0f;
  d.maxsize = high ? 3.0f : 2.0f;
  d.texture = "quivratools_heart.png";
  m.server.objects().add_particlespawner(d);
}

// Dirt thrown up where a creature burrows.
void burrow_burst(qv::Server& s, qv::Vec3f p) {
  qv::ParticleSpawnerDef d;
  d.amount = 10;
  d.time = 0.5f;
  d.minpos = p + qv::Vec3f{-0.2f, -0.3f, -0.2f};
  d.maxpos = p + qv::Vec3f{0.2f, 0.5f, 0.2f};
  d.minvel = {-0.5f, 2, -0.5f};
  d.maxvel = {0.5f, 4, 0.5f};
  d.minacc = d.maxacc = {0, -7, 0};
  d.minexptime = 2;
  d.maxexptime = 3;
  d.minsize = 1;
  d.maxsize = 2;
  // Unlike the hearts, the dirt collides with nodes, so it comes to rest on the ground and does
  // not drop through it.
  d.collisiondetection = true;
  d.texture = "default_dirt.png";
  s.objects().add_particlespawner(d);
}

// The burst, no more collisions, and removal after `delay` seconds.
void burrow(qv::Server& s, qv::ObjectHandle ref, float delay) {
  qv::ServerObject* o = s.objects().get(ref);
  // Callers may arrive from a timer long after the creature was killed or unloaded; then there is
  // neither burst nor removal.
  if (!o) return;
  burrow_burst(s, o->get_pos());
  qv::ObjectProperties p = o->properties();
  p.physical = false;
  o->set_properties(p);
  // Keeps only the handle, never the object pointer, since the creature may be gone before the
  // delay is over.
  s.after(delay, [ref](qv::Server& srv) { srv.objects().remove(ref); });
}

struct Trade {
  const char* pay;
  const char* good;
};

// Drops the good the wielded currency buys, taking the currency unless in creative mode.
void barter(Mob& m, qv::ObjectHandle clicker, std::initializer_list<Trade> table) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return;
  // The name is copied before payment, because taking the last item empties the stack. The first
  // matching row ends the search, so a click buys one good at most, and a wielded item not in the
  // table does nothing.
  const std::string wielded = p->get_wielded_item().name;
  for (const Trade& t : table) {
    if (wielded != t.pay) continue;
    if (!creative(m.server)) take_one(*p);
    qv::builtin::drop_item(m.server, m.pos() + qv::Vec3f{0, 0.5f, 0}, qv::ItemStack(t.good));
    return;
  }
}

bool wields(Mob& m, qv::ObjectHandle clicker, const char* item) {
  const qv::PlayerObject* p = m.server.objects().get_player(clicker);
  return p && p->get_wielded_item().name == item;
}

// Looks through a cube reaching 10 nodes each way, 21 * 21 * 21 = 9261 cells when no sphere is
// found. That cost is why ganon_step remembers the answer. If the sphere node is not registered,
// the answer is no without a search.
bool any_sphere_near(qv::Server& s, qv::Vec3f pos) {
  const auto id = s.registry().content_id(kGanonSphere);
  if (!id) return false;
  const qv::Vec3s c = qv::round_to_node(pos);
  constexpr int r = 10;
  for (int z = -r; z <= r; ++z)
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        const qv::Vec3s p = c + qv::Vec3s{x, y, z};
        if (s.map().get_node(p).content == *id) return true;
      }
  return false;
}

}  // namespace

// A click only changes the type. The waking look follows in armos_step once the statue is in its
// attack state.
void armos_rightclick(Mob& m, qv::ObjectHandle) { m.self.type = "monster"; }

bool armos_step(Mob& m, float) {
  const bool awake = m.self.get_state() == "attack";
  // Remembers which look was last shown, so properties are set on a change and not at every step.
  // On the first step there is no bool yet, so the look is always set once.
  const qv::Value& was = m.self.extra["textured"];
  if (was.is_bool() && was.as_bool() == awake) return true;
  m.self.extra.set("textured", awake);
  show_texture(m, awake ? "mobs_armos.png" : "mobs_armos_frozen.png");
  return true;
}

void hostile_scrub_rightclick(Mob& m, qv::ObjectHandle clicker) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p || p->get_wielded_item().name != kCarrot) return;
  // The carrot is taken even in creative mode, unlike the currency in barter.
  take_one(*p);
  heart_burst(m, false);
  // The passive scrub is added before the hostile one is removed, since its place is read from the
  // old one.
  m.server.objects().add_entity(m.server, m.pos(), kBusinessScrubPassive);
  m.server.objects().remove(m.ref);
}

void passive_scrub_rightclick(Mob& m, qv::ObjectHandle clicker) {
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  // A carrot is a gift, answered by hearts alone, and ends the click. Every other item goes on to
  // the barter.
  if (p && p->get_wielded_item().name == kCarrot) {
    take_one(*p);
    heart_burst(m, true);
    return;
  }
  scrub_barter(m, clicker);
}

void scrub_barter(Mob& m, qv::ObjectHandle clicker) {
  barter(m, clicker, {{"quivratools:green_rupee", "default:leaves"},
                      {"quivratools:blue_rupee", "default:stick"},
                      {"quivratools:red_rupee", "default:dirt"}});
}

void goron_barter(Mob& m, qv::ObjectHandle clicker) {
  barter(m, clicker, {{"quivratools:green_rupee", "default:obsidian"},
                      {"quivratools:blue_rupee", "default:iron_lump"},
                      {"quivratools:red_rupee", "mobs:pork_raw"}});
}

void subrosian_barter(Mob& m, qv::ObjectHandle clicker) {
  barter(m, clicker, {{"quivratools:red_ore", "default:obsidian"}, {"quivratools:blue_ore", "default:iron_lump"}});
}

void tingle_rightclick(Mob& m, qv::ObjectHandle clicker) {
  // Only a player gets the greeting, but the pose and the stars follow whoever clicked.
  if (const qv::PlayerObject* p = m.server.objects().get_player(clicker))
    m.server.chat_send_player(p->name(), kTingleGreeting);
  m.self.state = "stand";
  play_frames(m, 1, 20, 12);
  const qv::Vec3f p = m.pos();
  qv::ParticleSpawnerDef d;
  d.amount = 3;
  d.time = 1.5f;
  d.minpos = p + qv::Vec3f{-0.2f, 0.5f, -0.2f};
  d.maxpos = p + qv::Vec3f{0.2f, 0.1f, 0.2f};
  d.minvel = {-1, 2, -1};
  d.maxvel = {1, 4, 1};
  d.minacc = d.maxacc = {0, -7, 0};
  d.minexptime = 1;
  d.maxexptime = 2;
  d.minsize = 1;
  d.maxsize = 2;
  d.texture = "quivratools_yellowstar.png";
  m.server.objects().add_particlespawner(d);
}

// The eye is merely shown and not used up. The change concerns the object's texture only.
void bongo_rightclick(Mob& m, qv::ObjectHandle clicker) {
  if (wields(m, clicker, kEye)) show_texture(m, "mobs_bongobongo.png");
}

// The sphere search runs at most once a second per Ganon; the health test on every step.
bool ganon_step(Mob& m, float) {
  State& st = m.server.state<State>();
  State::SphereMemo& memo = st.ganon_spheres[m.ref];
  const double now = m.server.game_time();
  // A negative checked_at counts as never searched, so a new Ganon searches on its first step. The
  // answer may be up to a second old: a sphere just destroyed can still help him once more.
  if (memo.checked_at < 0 || now - memo.checked_at >= kSphereMemoSeconds) {
    memo.near = any_sphere_near(m.server, m.pos());
    memo.checked_at = now;
    // Memos of Ganons that are gone (killed, unloaded) go with the next search.
    std::erase_if(st.ganon_spheres, [&](const auto& e) { return !m.server.objects().get(e.first); });
  }
  // Near a sphere, health of 100 or less goes back to 200 on the next step. From 120, a hit of 30
  // leaves 90 and then 200, so only a blow that kills outright, or the loss of the sphere, ends
  // the fight.
  if (!memo.near || m.self.get_health() > 100) return true;
  m.self.health = 200;
  light_show(m.server, m.pos(), true);
  play_frames(m, 85, 105, 12);
  return true;
}

bool zora_step(Mob& m, float) {
  // Children drop no scales and use up no draw. The chance is per step, so at ten steps a second a
  // grown zora would drop one about every 83 minutes.
  if (m.self.is_child() || m.server.random().random(1, 50000) != 1) return true;
  qv::builtin::drop_item(m.server, m.pos(), qv::ItemStack(kScale));
  return true;
}

// Every calm step asks for the sleep 3 s later, so a calm mimic has a stream of pending calls;
// the first that finds it calm turns it back into its chest wherever it stands, unless that
// cell is protected.
bool mimic_step(Mob& m, float) {
  if (m.self.get_state() == "attack") return true;
  const qv::ObjectHandle ref = m.ref;
  // Name and chest are settled now and copied into the call, because the mob reference does not
  // last until it runs.
  const std::string chest = m.self.name == "mobs_kez:mimic2" ? kMimicChest2 : kMimicChest;
  m.server.after(3, [ref, chest](qv::Server& s) {
    // The mimic is looked up afresh. Once an earlier call has turned it into a chest, the
    // remaining ones find nothing and end here.
    auto mimic = mobs::get_mob(s, ref);
    if (!mimic || mimic->self.get_state() == "attack") return;
    const qv::Vec3s at = qv::round_to_node(mimic->pos());
    // The mimic is removed only when the chest was really placed. In a protected cell it stays as
    // it is, and later calls try again wherever it then stands.
    if (replace_unless_protected(s, at, {chest, 0, 1})) s.objects().remove(ref);
  });
  return true;
}

bool redead_step(Mob& m, float) {
  for (qv::ObjectHandle r : m.server.objects().get_objects_inside_radius(m.pos(), 2)) {
    if (!m.server.objects().get_player(r)) continue;
    // Each player within 2 nodes gets a separate draw at every step. Staying for ten steps means
    // being paralysed with a chance of about 65 percent.
    if (m.server.random().random(1, 10) == 10) timed_effects::apply_effect_type(m.server, kParalysed, 5, r);
  }
  return true;
}

bool midna_step(Mob& m, float) {
  qv::Server& s = m.server;
  // Three steps in four show nothing, which thins out the sparks.
  if (s.random().random(1, 4) != 1) return true;
  // Draws whole numbers and divides by ten, so sparks start up to 1 node to each side and up to 1
  // node above her position, with sizes from 0.5 to 2.
  auto tenth = [&s](int lo, int hi) { return static_cast<float>(s.random().random(lo, hi)) / 10.0f; };
  const qv::Vec3f pos = m.pos() + qv::Vec3f{tenth(-10, 10), tenth(0, 10), tenth(-10, 10)};
  const qv::Vec3f vel{tenth(-1, 1), 0.4f, tenth(-1, 1)};
  const qv::Vec3f acc{tenth(-1, 1), 0.5f, tenth(-1, 1)};
  const float size = tenth(5, 20);
  const std::string texture = "twilight_twilight" + std::to_string(s.random().random(1, 2)) + ".png";
  s.objects().add_particle({.pos = pos,
                            .velocity = vel,
                            .acceleration = acc,
                            .expirationtime = 0.8f,
                            .size = size,
                            .collisiondetection = true,
                            .collision_removal = true,
                            .vertical = true,
                            .texture = texture,
                            .glow = 5});
  return true;
}

bool leever_step(Mob& m, float) {
  // The flag makes sure that the timer is started once, on the first step; without it every step
  // would add another. The leever burrows 10 s later and is removed 1 s after that.
  const qv::Value& active = m.self.extra["active"];
  if (active.is_bool() && active.as_bool()) return true;
  m.self.extra.set("active", true);
  const qv::ObjectHandle ref = m.ref;
  m.server.after(10, [ref](qv::Server& s) { burrow(s, ref, 1); });
  return true;
}

bool stalchild_step(Mob& m, float) {
  // The light is taken for the current time of day, so a cell that is harmless at night can drive
  // the stalchild underground by day. Without a light value for the cell nothing happens.
  const auto light = m.server.map().get_node_light(qv::round_to_node(m.pos()), m.server.time_of_day());
  if (light && *light >= 14) burrow(m.server, m.ref, 2);
  return true;
}

}  // namespace ashenvael::mobs_kez
