// Keys, relics, powder, ocarinas, the mirror and the three medallions with their spark and stone.
#include "games/Ashenvael/mods/lightning/lightning.h"
#include "games/Ashenvael/mods/mana/mana.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"
#include "games/Ashenvael/mods/tnt/tnt.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;

// Registers keys, relics, ocarinas, the mirror and the medallions, most of which act through
// on_use callbacks. A medallion takes mana, then plays a timed show around the spot where it was
// used; the delayed calls carry copies of that position, so the show stays there when the player
// walks off. Ether and Quake also throw sparks and stones, entities that share one definition and
// strike through projectile_hit_test. That test and set_weather_or_refuse are open to the rest of
// the mod.
constexpr int kMedallionMana = 100;
constexpr int kHitDamage = 12;
constexpr double kLifetime = 5;
constexpr const char* kSpark = "quivratools:spark";
constexpr const char* kStone = "quivratools:stone";

// Draws straight from the server's generator and not through draw, so State::random has no
// influence here. Inside braces the draws run from left to right, which keeps their order fixed.
float whole(Server& s, int lo, int hi) { return static_cast<float>(s.random().random(lo, hi)); }

// A spark or stone: when it came into the world, and who threw it (stones set blocks for them).
struct Thrown {
  // In game time, compared with kLifetime on each step.
  double born = 0;
  // Empty on activation; quake fills it in for its stones, and sparks leave it empty because they
  // never set a node.
  std::string user;
};

// A short puff: the spawner lives 0.1 s, while its particles last from 0.5 to 1 s.
void burst(Server& s, Vec3f min, Vec3f max, Vec3f minacc, Vec3f maxacc, int amount, float minsize, float maxsize,
           const char* texture) {
  s.objects().add_particlespawner({.amount = amount,
                                   .time = 0.1f,
                                   .minpos = min,
                                   .maxpos = max,
                                   .minacc = minacc,
                                   .maxacc = maxacc,
                                   .minexptime = 0.5f,
                                   .maxexptime = 1,
                                   .minsize = minsize,
                                   .maxsize = maxsize,
                                   .texture = texture});
}

std::optional<qv::ItemStack> triforce_use(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) {
  const qv::PlayerObject* p = s.player(user);
  if (!p) return std::nullopt;
  const Vec3f x = p->get_pos();
  burst(s, x + Vec3f{-1, 0.5f, -1}, x + Vec3f{1, 1, 1}, {-0.5f, 2, -0.5f}, {0.5f, 2, 0.5f}, 6, 1, 2,
        "quivratools_nyan_rupee.png");
  // The orbs all start at the player's own position. No stack is handed back, so the code here
  // doesn't use the item up.
  for (int i = 0; i < 5; ++i) s.objects().add_entity(s, x, "experience:orb");
  return std::nullopt;
}

std::optional<qv::ItemStack> powder_use(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) {
  if (const qv::PlayerObject* p = s.player(user)) {
    const Vec3f x = p->get_pos();
    burst(s, x + Vec3f{-1, 0, -1}, x + Vec3f{1, 0, 1}, {-0.5f, 2, -0.5f}, {0.5f, 2, 0.5f}, 5, 8, 10,
          "quivratools_powder4.png");
  }
  return std::nullopt;
}

struct Ocarina {
  const char* name;
  const char* description;
  const char* image;
  const char* tune;
  const char* adds;  // a creature added before the player, or nullptr
  // False unless a row says otherwise; only the red ocarina does.
  bool storm = false;
};

const Ocarina kOcarinas[] = {
    {"quivratools:ocarina", "Ocarina", "quivratools_ocarina.png", "quivratools_tune", nullptr},
    {"quivratools:ocarina2", "Red Ocarina", "quivratools_ocarina_red.png", "quivratools_trumpet", nullptr, true},
    {"quivratools:ocarina3", "Yellow Ocarina", "quivratools_ocarina_yellow.png", "quivratools_epona", "vehicles:horse"},
    {"quivratools:ocarina4", "Green Ocarina", "quivratools_ocarina_green.png", "quivratools_forest",
     "mobs_kez:business_scrub_passive"},
};

qv::ItemUseFn ocarina_use(const Ocarina& o) {
  // The closure keeps its own copy of the row, so it doesn't depend on how long the caller's
  // reference lives.
  return [o](Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(user);
    if (!p) return std::nullopt;
    const Vec3f x = p->get_pos();
    s.objects().sound_play({o.tune, 0.5f}, {.gain = 0.5f, .max_hear_distance = 15});
    burst(s, x + Vec3f{-1, 1, -1}, x + Vec3f{1, 1, 1}, {-0.5f, 4, -0.5f}, {0.5f, 4, 0.5f}, 5, 1, 2,
          "quivratools_note.png");
    if (o.storm) set_weather_or_refuse(s, p->name(), "storm", 3);
    // One node up and diagonally off, plus one in the look direction: from (0,0,0) looking along
    // +x, the creature appears at (2,1,1).
    if (o.adds) s.objects().add_entity(s, x + Vec3f{1, 1, 1} + p->get_look_dir(), o.adds);
    return std::nullopt;
  };
}

// Carries the player between the surface and the deep, the current height deciding which way.
std::optional<qv::ItemStack> mirror_use(Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&) {
  qv::PlayerObject* p = s.player(user);
  if (!p || !mana::subtract(s, p->name(), kMedallionMana)) return std::nullopt;
  // Drawn once and used for both x and z, so arrivals lie on a diagonal; r = 7 leads to
  // (7,-21000,7).
  const float r = whole(s, 1, 50);
  // The arrival depth of -21000 lies below the -20001 limit, so a second use from there leads back
  // up to y = 5.
  p->set_pos(p->get_pos().y <= -20001 ? Vec3f{r, 5, r} : Vec3f{r, -21000, r});
  return std::nullopt;
}

// ---- medallions ----

void ether(Server& s, Vec3f x) {
  // Five flashes from 0.1 to 0.5 s lead up to the sparks at 1 s and the lightning at 1.5 s, all
  // timed from the moment of use.
  for (int i = 1; i <= 5; ++i)
    s.after(0.1 * i, [x](Server& srv) {
      srv.objects().add_particle({.pos = x + Vec3f{0, 1, 0},
                                  .velocity = {0, 4, 0},
                                  .acceleration = {0, 1, 0},
                                  .expirationtime = 0.5f,
                                  .size = 30,
                                  .vertical = true,
                                  .texture = "quivratools_lightning.png",
                                  .glow = 9});
    });
  s.after(1, [x](Server& srv) {
    srv.objects().sound_play({"thunder", 0.4f}, {.pos = x, .gain = 0.4f, .max_hear_distance = 128});
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        // The middle is left out, since a spark there would have no velocity; eight remain.
        if (!dx && !dz) continue;
        const ObjectHandle spark = srv.objects().add_entity(srv, x + Vec3f{float(dx), 1, float(dz)}, kSpark);
        // The offset doubles as the direction. Straight sparks fly at 6 and diagonal ones at
        // (6,0,6), about 8.5, so the ring spreads as a square.
        if (qv::ServerObject* o = srv.objects().get(spark)) o->set_velocity({6.0f * dx, 0, 6.0f * dz});
      }
  });
  s.after(1.5, [x](Server& srv) {
    // Each strike draws its own place, up to 6 nodes away in x and z and level with the point of
    // use.
    for (int i = 0; i < 5; ++i) lightning::strike(srv, x + Vec3f{whole(srv, -6, 6), 0, whole(srv, -6, 6)});
  });
}

void quake(Server& s, Vec3f x, const std::string& user) {
  s.objects().sound_play({"earthquake", 0.5f}, {.pos = x, .gain = 0.5f, .max_hear_distance = 32});
  // One particle every 0.1 s for 2.4 s, while the stones go on falling until 10 s.
  for (int step = 1; step <= 24; ++step)
    s.after(0.1 * step, [x](Server& srv) {
      qv::Value anim = qv::Value::table();
      anim.set("type", "vertical_frames");
      anim.set("aspect_w", 16);
      anim.set("aspect_h", 16);
      anim.set("length", 0.2);
      // The height is drawn in tenths: whole returns a float, so 8 to 10 divided by 10 gives 0.8,
      // 0.9 or 1.0 and not an integer quotient.
      srv.objects().add_particle(
          {.pos = x + Vec3f{whole(srv, -4, 4), whole(srv, 8, 10) / 10, whole(srv, -4, 4)},
           .velocity = {whole(srv, -1, 1), whole(srv, 1, 4), whole(srv, -1, 1)},
           .acceleration = {0, 1, 0},
           .expirationtime = 0.5f,
           .size = 10,
           .texture = "quivratools_lightning2.png",
           .glow = 9,
           .animation = anim});
    });
  // Twenty waves of three stones, from 0.5 s to 10 s, make up to 60 stones. The user's name is
  // captured by value because the timers outlive this call.
  for (int wave = 1; wave <= 20; ++wave)
    s.after(0.5 * wave, [x, user](Server& srv) {
      // A different height for each stone keeps the three of a wave apart even when they draw the
      // same x and z.
      for (float h : {5.0f, 6.0f, 7.0f}) {
        const ObjectHandle stone =
            srv.objects().add_entity(srv, x + Vec3f{whole(srv, -5, 5), h, whole(srv, -5, 5)}, kStone);
        if (auto* e = srv.objects().get_entity(stone)) {
          e->set_velocity({0, -13, 0});
          // on_activate has already made the Thrown, with an empty user. Without the name here,
          // the later protection test would not be made for the player who used the medallion.
          if (Thrown* t = e->data<Thrown>()) t->user = user;
        }
      }
    });
}

void bombos(Server& s, Vec3f x) {
  s.objects().sound_play({"flamearrow", 0.7f}, {.pos = x, .gain = 0.7f, .max_hear_distance = 15});
  // Square frames, so one width serves for both sides. It captures nothing, so the delayed calls
  // can each hold a copy.
  auto frames = [](int w, double length) {
    qv::Value anim = qv::Value::table();
    anim.set("type", "vertical_frames");
    anim.set("aspect_w", w);
    anim.set("aspect_h", w);
    anim.set("length", length);
    return anim;
  };
  // Four columns of fire, 3 nodes away on each side, renewed every 0.1 s until 1.2 s.
  for (int step = 1; step <= 12; ++step)
    s.after(0.1 * step, [x, frames](Server& srv) {
      for (Vec3f at : {Vec3f{0, 1, -3}, Vec3f{0, 1, 3}, Vec3f{-3, 1, 0}, Vec3f{3, 1, 0}})
        srv.objects().add_particle({.pos = x + at,
                                    .velocity = {0, 4, 0},
                                    .acceleration = {0, 1, 0},
                                    .expirationtime = 1,
                                    .size = 10,
                                    .vertical = true,
                                    .texture = "quivratools_firestack.png",
                                    .glow = 9,
                                    .animation = frames(16, 1.0)});
    });
  // The timers inside count from this moment, not from the use: the particles run from 1.1 to 4 s
  // and the blasts go off at 1, 1.2, 1.4 and 1.6 s.
  s.after(1, [x, frames](Server& srv) {
    for (int step = 1; step <= 30; ++step)
      srv.after(0.1 * step, [x, frames](Server& s2) {
        s2.objects().add_particle({.pos = x + Vec3f{whole(s2, -4, 4), 1, whole(s2, -4, 4)},
                                   .velocity = {0, 4, 0},
                                   .acceleration = {0, whole(s2, 1, 8), 0},
                                   .expirationtime = 0.3f,
                                   .size = whole(s2, 5, 9),
                                   .vertical = true,
                                   .texture = "quivratools_bombeffect.png",
                                   .glow = 9,
                                   .animation = frames(20, 0.5)});
      });
    // Delay and offset of each blast, which go one after another around the point of use at 4
    // nodes' distance.
    const std::pair<double, Vec3f> blasts[] = {
        {0, {0, 1, 4}}, {0.2, {0, 1, -4}}, {0.4, {4, 1, 0}}, {0.6, {-4, 1, 0}}};
    for (const auto& [delay, at] : blasts)
      srv.after(delay, [pos = x + at](Server& s2) {
        // Player damage is off, so the blasts spare the user standing in their middle.
        tnt::boom(s2, pos, {.radius = 1, .damage_radius = 3, .disable_playerdamage = true});
      });
  });
}

struct Medallion {
  const char* name;
  const char* description;
  const char* image;
  // A plain function pointer, so every effect has the same parameters, though only quake needs the
  // user.
  void (*effect)(Server&, Vec3f, const std::string& user);
};

// Lambdas without captures convert to the function pointer; here they drop the user that ether and
// bombos don't take.
const Medallion kMedallions[] = {
    {"quivratools:medallion", "Ether Medallion", "quivratools_medallion.png",
     [](Server& s, Vec3f x, const std::string&) { ether(s, x); }},
    {"quivratools:medallion2", "Quake Medallion", "quivratools_medallion2.png", quake},
    {"quivratools:medallion3", "Bombos Medallion", "quivratools_medallion3.png",
     [](Server& s, Vec3f x, const std::string&) { bombos(s, x); }},
};

qv::ItemUseFn medallion_use(const Medallion& m) {
  return [effect = m.effect](Server& s, qv::ItemStack, ObjectHandle user, const qv::PointedThing&)
             -> std::optional<qv::ItemStack> {
    const qv::PlayerObject* p = s.player(user);
    // A player short of mana gets no effect at all, as the charge decides before the effect
    // starts.
    if (!p || !mana::subtract(s, p->name(), kMedallionMana)) return std::nullopt;
    effect(s, p->get_pos(), p->name());
    return std::nullopt;
  };
}

// The spark and the stone: both hit like a projectile; the stone that hit nothing becomes a
// block where it lies after 5 s, when that cell is air and open to its thrower.
qv::EntityDef thrown_def(const char* kind, bool stone) {
  qv::EntityDef def;
  // The stone is physical and comes to rest on the ground; the spark is not, and flies on through
  // nodes.
  if (stone) {
    const std::string t = "default_stone.png";
    def.initial_properties = {.physical = true,
                              .visual = "cube",
                              .textures = {t, t + "^[colorize:black:50", t + "^[colorize:black:10",
                                           t + "^[colorize:black:10", t + "^[colorize:black:20", t + "^[colorize:black:20"}};
  } else {
    def.initial_properties = {.physical = false, .visual = "sprite", .textures = {"quivratools_swdbeam_trail.png"}};
  }
  // Neither is kept with the world, so none returns later with a fresh birth time.
  def.initial_properties.static_save = false;
  // The birth time is taken here, so the lifetime counts from activation without help from whoever
  // adds the entity.
  def.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    if (auto* e = s.objects().get_entity(self)) e->emplace_data<Thrown>(Thrown{s.game_time(), ""});
  };
  def.on_step = [kind = std::string(kind), stone](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
    // A hit has already removed this entity, so the step must end before it is used again. Passing
    // its own kind keeps stones from striking the other stones of their wave, and sparks from
    // striking sparks.
    if (projectile_hit_test(s, self, kHitDamage, kind)) return;
    auto* e = s.objects().get_entity(self);
    const Thrown* t = e ? e->data<Thrown>() : nullptr;
    // Born at 100, it flies and strikes until game time reaches 105.
    if (!t || s.game_time() - t->born < kLifetime) return;
    const qv::Vec3s at = qv::round_to_node(e->get_pos());
    // Only a stone leaves a node, and only in air, so it never replaces anything.
    if (stone && s.node_info(at).name == "air" && !s.is_protected(at, t->user)) s.set_node(at, {.name = "default:stone"});
    // Reached whether or not a node was set, so nothing outlives its time.
    s.objects().remove(self);
  };
  return def;
}

}  // namespace

void set_weather_or_refuse(Server& s, const std::string& player, const std::string& kind, int current) {
  // The hook is empty until the weather mod fills it, so it is tested along with the setting;
  // calling an empty std::function would throw.
  const auto& hook = s.state<State>().set_weather;
  if (s.settings().get_bool("enable_weather").value_or(false) && hook)
    hook(s, kind, current);
  else
    s.chat_send_player(player, "weather not enabled!");
}

// One call can strike several entities, since the loop goes on after a hit; the result tells the
// caller that `self` is gone.
bool projectile_hit_test(Server& server, ObjectHandle self, int damage, const std::string& own_kind) {
  const qv::ServerObject* o = server.objects().get(self);
  if (!o) return false;
  const qv::ToolCapabilities caps{.full_punch_interval = 1.0f, .damage_groups = {{"fleshy", damage}}};
  bool hit = false;
  for (ObjectHandle ref : server.objects().get_objects_inside_radius(o->get_pos(), 2)) {
    // Null for players, and also for an entity that an earlier punch in this loop removed, so each
    // handle is looked up just before its use.
    const qv::EntityObject* e = ref == self ? nullptr : server.objects().get_entity(ref);
    if (!e || e->name() == "__builtin:item" || e->name() == own_kind) continue;
    server.objects().punch(server, ref, self, 1.0f, &caps, {});
    hit = true;
  }
  // Removed only after the loop, because each punch names `self` as the puncher.
  if (hit) server.objects().remove(self);
  return hit;
}

void register_relics(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // For items that need no more than a name and a picture; `use` stays null for keys and shards,
  // which do nothing when used.
  struct Plain {
    const char* name;
    const char* description;
    const char* image;
    qv::ItemUseFn use = nullptr;
  };
  const Plain plain[] = {
      {kKey, "Dungeon Key", "quivratools_key.png"},
      {"quivratools:retro_key", "Retro Dungeon Key", "quivratools_key_retro.png"},
      {"quivratools:key_boss", "Boss Key", "quivratools_boss_key.png"},
      {"quivratools:triforce_shard", "Triforce Shard", "quivratools_triforce_shard.png"},
      {"quivratools:triforce", "Triforce", "quivratools_triforce.png", triforce_use},
      {"quivratools:magic_powder", "Magic Powder", "quivratools_powder.png", powder_use},
  };
  for (const Plain& p : plain)
    reg.register_craftitem(p.name, {.description = p.description, .inventory_image = p.image, .on_use = p.use});
  for (const Ocarina& o : kOcarinas)
    reg.register_craftitem(o.name, {.description = o.description, .inventory_image = o.image, .on_use = ocarina_use(o)});
  // Shares the medallions' mana cost, and mirror_use takes the same constant.
  reg.register_tool("quivratools:mirror", {.description = "Magic Mirror (use at your own risk!)",
                                           .inventory_image = "quivratools_mirror.png",
                                           .groups = {{"mana", kMedallionMana}},
                                           .on_use = mirror_use});
  for (const Medallion& m : kMedallions)
    reg.register_tool(m.name, {.description = m.description,
                               .inventory_image = m.image,
                               .groups = {{"mana", kMedallionMana}},
                               .on_use = medallion_use(m)});
  // The kind handed to thrown_def must equal the registered name, because the hit test compares it
  // with the entity's name.
  ctx.server().objects().register_entity(kSpark, thrown_def(kSpark, false));
  ctx.server().objects().register_entity(kStone, thrown_def(kStone, true));

  const std::string mese = "default:mese", shard = "quivratools:triforce_shard", f = "quivratools:ice_fragment",
                    dia = "default:diamond", powder = "quivratools:magic_powder", clay = "default:clay_lump",
                    stick = "default:stick", ocarina = "quivratools:ocarina";
  // The item on four sides with magic powder in the middle and empty corners, so each medallion
  // takes four of its item and one powder.
  auto ring = [&](const std::string& item) {
    return std::vector<std::vector<std::string>>{{"", item, ""}, {item, powder, item}, {"", item, ""}};
  };
  // The shard and the Triforce share a triangle pattern of three, so one Triforce takes 3 shards
  // and thus 9 mese blocks. The coloured ocarinas each use up a plain one.
  const std::pair<const char*, std::vector<std::vector<std::string>>> recipes[] = {
      {"quivratools:triforce_shard", {{"", mese, ""}, {"", "", ""}, {mese, "", mese}}},
      {"quivratools:triforce", {{"", shard, ""}, {"", "", ""}, {shard, "", shard}}},
      {"quivratools:magic_powder", {{f, dia, f}, {dia, "default:mese_crystal", dia}, {f, dia, f}}},
      {"quivratools:ocarina", {{"", "", ""}, {"", clay, ""}, {clay, clay, clay}}},
      {"quivratools:ocarina2", {{"", "", ""}, {"", "dye:red", ""}, {"", ocarina, ""}}},
      {"quivratools:ocarina3", {{"", "", ""}, {"", "dye:yellow", ""}, {"", ocarina, ""}}},
      {"quivratools:ocarina4", {{"", "", ""}, {"", "dye:green", ""}, {"", ocarina, ""}}},
      {"quivratools:mirror", {{stick, stick, stick}, {stick, "default:glass", stick}, {"", stick, ""}}},
      {"quivratools:medallion", ring("default:copper_ingot")},
      {"quivratools:medallion2", ring("quivra_mapgen:lavabiome_dirt")},
      {"quivratools:medallion3", ring("tnt:gunpowder")},
  };
  for (const auto& [out, rows] : recipes)
    ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = out, .recipe = rows}, ctx.mod_name());
}

}  // namespace ashenvael::quivratools
