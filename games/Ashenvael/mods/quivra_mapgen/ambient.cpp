// Ambient life of the realm: butterflies over flowers and dragonflies over tall grass (drawn for
// every matching node at every block load; each removes itself a minute after it comes alive),
// windmill sails, waterfalls that mist, splash and sound at their foot, freeze near ice and thaw
// near heat, and healing-water sparkles.
#include <cmath>
#include <numbers>

#include "engine/world/search.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/quivra_mapgen/quivra_mapgen.h"

namespace ashenvael::quivra_mapgen {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Registers the ambient entities, nodes and handlers through register_ambient, after which
// everything runs from callbacks. A block load leads to spawn_ambient, which rolls a chance and
// adds an entity; its activation picks a look and starts its removal timer, and its step callback
// steers it. Water nodes are visited by periodic handlers that freeze, thaw or decorate them. The
// delayed callbacks capture handles or positions by value and look everything else up again when
// they run. The one piece of shared state is the flag that spaces out the waterfall sound.
constexpr float kFlutterLife = 60.0f;
// Search distance in nodes for near(), so it applies to ice as well as to heat.
constexpr int kHeatReach = 6;
// Either of these nodes both prevents freezing and causes thawing, so the two rules cannot
// disagree about what heat is.
const std::vector<std::string> kHeat = {"quivra_mapgen:lamp_lit", "fire:basic_flame"};


// Activation of a butterfly or dragonfly: one of four looks, its wing beat, its heading, and
// removal a minute later.
void activate_flutterer(Server& s, ObjectHandle self, const std::string& image, float fps) {
  auto* e = s.objects().get_entity(self);
  if (!e) return;
  // The one roll sets both image and heading: 3 gives a butterfly the image
  // quivra_mapgen_butterfly3.png and a yaw of pi + 3 radians.
  const int k = s.random().random(1, 4);
  qv::ObjectProperties props = e->properties();
  props.textures = {image + std::to_string(k) + ".png"};
  e->set_properties(props);
  e->set_animation({.range = {1, 10}, .speed = fps, .blend = 0});
  e->set_yaw(std::numbers::pi_v<float> + static_cast<float>(k));
  // The timer keeps the handle and not the pointer e, which need not stay valid for a minute.
  s.after(kFlutterLife, [self](Server& sv) { sv.objects().remove(self); });
}

// Velocity is computed from the position, not from the yaw, so the random heading only turns the
// model. The x and z parts are equal, which keeps horizontal flight on a diagonal, and no
// component exceeds 1. At position (0, 0, 0) the velocity is (0, 1, 0).
void butterfly_step(Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
  auto* e = s.objects().get_entity(self);
  if (!e) return;
  e->set_yaw(static_cast<float>(s.random().random(0, 359)) * std::numbers::pi_v<float> / 180);
  const Vec3f p = e->get_pos();
  const Vec3f v{-std::sin(12 * p.y), std::cos(12 * p.x), -std::sin(12 * p.y)};
  e->set_velocity(v);
  e->set_acceleration({-std::sin(6 * v.y), std::cos(6 * v.x), -std::sin(6 * v.y)});
}

void dragonfly_step(Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
  auto* e = s.objects().get_entity(self);
  if (!e) return;
  // Whole numbers from -1 to 1, so each step picks one of nine horizontal choices, including no
  // horizontal speed at all when both are 0.
  const float a = static_cast<float>(s.random().random(-1, 1)), b = static_cast<float>(s.random().random(-1, 1));
  const Vec3f v{2 * a, std::cos(12 * e->get_pos().x), 2 * b};
  e->set_velocity(v);
  e->set_acceleration({-a, std::cos(6 * v.x), -1});
}

// The box has no width and is 0.1 high, which leaves the flyer physical but very small.
qv::ObjectProperties flutterer_look(const char* first_image) {
  qv::ObjectProperties p;
  p.physical = true;
  p.collisionbox = {0, 0, 0, 0, 0.1f, 0};
  p.visual = "mesh";
  p.mesh = "butterfly.b3d";
  // Shown only until activate_flutterer replaces it with one of the numbered images.
  p.textures = {first_image};
  p.visual_size = {0.3f, 0.3f};
  return p;
}

void register_flutterers(Server& server) {
  qv::EntityDef butterfly{.initial_properties = flutterer_look("quivra_mapgen_butterfly1.png")};
  butterfly.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    activate_flutterer(s, self, "quivra_mapgen_butterfly", 20);
  };
  butterfly.on_step = butterfly_step;
  server.objects().register_entity("quivra_mapgen:butterfly", std::move(butterfly));

  qv::EntityDef dragonfly{.initial_properties = flutterer_look("quivra_mapgen_dragonfly.png")};
  dragonfly.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    activate_flutterer(s, self, "quivra_mapgen_dragonfly", 40);
    // One dragonfly in a hundred goes at once. This must come after activate_flutterer, which
    // needs the entity to be there.
    if (s.random().random(1, 100) == 1) s.objects().remove(self);
  };
  dragonfly.on_step = dragonfly_step;
  server.objects().register_entity("quivra_mapgen:dragonfly", std::move(dragonfly));

  // The chance is one in N for each matching node at each load: thirty roses loaded together give
  // about ten butterflies, while fifty tall grass nodes give about one dragonfly.
  const struct {
    const char* handler;
    std::vector<std::string> nodes;
    const char* kind;
    int chance;
  } spawns[] = {
      {"quivra_mapgen:spawn_butterflies",
       {"flowers:flower_rose", "flowers:flower_tulip", "flowers:flower_dandelion_yellow", "flowers:flower_viola",
        "flowers:flower_dandelion_white", "flowers:flower_geranium"},
       "quivra_mapgen:butterfly",
       3},
      {"quivra_mapgen:spawn_dragonflies", {"wildgrowth:tallgrass", "wildgrowth:bulrush"}, "quivra_mapgen:dragonfly", 50},
  };
  // The handler captures its own copies of kind and chance, because this table is local and gone
  // by the time a block loads.
  for (const auto& sp : spawns)
    server.register_block_load_handler(
        {.name = sp.handler,
         .nodenames = sp.nodes,
         .run_at_every_load = true,
         .action = [kind = std::string(sp.kind), chance = sp.chance](Server& s, Vec3s pos, const qv::NodeInfo&,
                                                                     float) { spawn_ambient(s, pos, kind, chance); }});
}

// ---- the windmill ----

void register_windmill(Server& server) {
  // The windmill has two parts: an unseen node that can be placed and dug, and the sails entity
  // that on_construct adds one node above it.
  qv::ObjectProperties look;
  look.physical = true;
  look.collisionbox = {0, 0, 0, 0, 0, 0};
  look.visual = "mesh";
  look.mesh = "windmill.b3d";
  look.textures = {"quivra_mapgen_windmill.png"};
  qv::EntityDef sails{.initial_properties = look};
  sails.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    if (auto* e = s.objects().get_entity(self)) e->set_animation({.range = {1, 40}, .speed = 5, .blend = 0});
  };
  // The sails look for their node on each step and remove themselves once it is gone, so digging
  // the node needs no cleanup callback. They stand exactly one node above it, which the search
  // radius of 1 just reaches; raising the sails would make them vanish.
  sails.on_step = [](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
    auto* e = s.objects().get_entity(self);
    if (!e) return;
    const Vec3s at = qv::round_to_node(e->get_pos());
    if (!qv::find_node_near(s.map(), at, 1, {"quivra_mapgen:windmill_node"}, true)) s.objects().remove(self);
  };
  server.objects().register_entity("quivra_mapgen:windmill", std::move(sails));
  server.registry().register_node(
      "quivra_mapgen:windmill_node",
      {.description = "Windmill",
       .inventory_image = "quivra_mapgen_windmill_inv.png",
       .wield_image = "quivra_mapgen_windmill_inv.png",
       .groups = {{"choppy", 1}, {"oddly_breakable_by_hand", 1}},
       .sounds = default_::node_sound_wood_defaults(),
       .drawtype = "airlike",
       .tiles = {"quivra_mapgen_trans.png"},
       .on_construct = [](Server& s, Vec3s pos) { s.objects().add_entity(s, Vec3f(pos + Vec3s{0, 1, 0}), "quivra_mapgen:windmill"); }});
}

// ---- waterfalls and healing water ----

bool near(Server& s, Vec3s pos, const std::vector<std::string>& names) {
  return qv::find_node_near(s.map(), pos, kHeatReach, names).has_value();
}

// Handles only the lowest node of a fall: flowing water in the two nodes above and none flowing
// directly below. In a column flowing from y = 0 to y = 5 over stone, only y = 0 passes.
void waterfall_foot(Server& s, Vec3s pos) {
  auto name_at = [&s, pos](int dy) { return s.node_info(pos + Vec3s{0, dy, 0}).name; };
  if (name_at(1) != "default:water_flowing" || name_at(2) != "default:water_flowing" ||
      name_at(-1) == "default:water_flowing")
    return;
  // A source must also lie within two nodes sideways and at most three up, so a fall fed from
  // higher gets no effects.
  if (qv::find_nodes_in_area(s.map(), pos - Vec3s{2, 0, 2}, pos + Vec3s{2, 3, 2}, {"default:water_source"})
          .positions.empty())
    return;
  const Vec3f p(pos);
  // The first row is a large, slower mist and the second a short splash pulled upwards harder. A
  // row holds only what differs; amount, duration and starting speed are the same for both.
  const struct {
    Vec3f min, max, minacc, maxacc;
    float minexp, maxexp, minsize, maxsize;
    const char* image;
  } clouds[] = {
      {{-0.9f, 0.3f, -0.9f}, {0.9f, 0.9f, 0.9f}, {0, 0.1f, 0}, {0.2f, 0.2f, 0.2f}, 0.5f, 1, 8, 12,
       "quivra_mapgen_mist.png"},
      {{-0.8f, 0.7f, -0.8f}, {0.8f, 0.8f, 0.8f}, {0, 0.5f, 0}, {0.1f, 0.9f, 0.1f}, 0.2f, 0.3f, 7, 9,
       "quivra_mapgen_splash.png"},
  };
  for (const auto& c : clouds) {
    qv::ParticleSpawnerDef d;
    d.amount = 9;
    d.time = 2;
    d.minpos = p + c.min;
    d.maxpos = p + c.max;
    d.minvel = {0, 0.1f, 0};
    d.maxvel = {0.1f, 0.3f, 0.1f};
    d.minacc = c.minacc;
    d.maxacc = c.maxacc;
    d.minexptime = c.minexp;
    d.maxexptime = c.maxexp;
    d.minsize = c.minsize;
    d.maxsize = c.maxsize;
    d.texture = c.image;
    s.objects().add_particlespawner(d);
  }
  // The flag is checked after the particles, so a blocked sound does not suppress them. It is one
  // flag for the server, not one per waterfall: a fall that sounds silences the others for 12
  // seconds.
  State& st = s.state<State>();
  if (st.waterfall_sound_blocked) return;
  s.objects().sound_play({.name = "waterfall"}, {.pos = p, .gain = 1.0f, .max_hear_distance = 3});
  st.waterfall_sound_blocked = true;
  // Fetches the state again from the server it is given, as the reference st belongs to this call.
  s.after(12, [](Server& sv) { sv.state<State>().waterfall_sound_blocked = false; });
}

void waterfall(Server& s, Vec3s pos) {
  // Heat wins over ice when both are near. The thaw handler uses the same test, so a node between
  // the two does not flip back and forth. A frozen waterfall is not default:ice, so freezing does
  // not spread from one to the next.
  if (near(s, pos, {"default:ice"}) && !near(s, pos, kHeat)) {
    s.set_node(pos, {.name = "quivra_mapgen:ice_waterfall"});
    return;
  }
  waterfall_foot(s, pos);
}

void sparkles(Server& s, Vec3s pos) {
  // Ten single sparks, 0.4 seconds apart, the last one after 4 seconds.
  for (int i = 1; i <= 10; ++i)
    s.after(0.4 * i, [pos](Server& sv) {
      // Whole random numbers as floats; dividing by 10 gives steps of 0.1, so offsets run from
      // -0.5 to 0.5 and lifetimes from 0.5 to 2 seconds.
      auto r = [&sv](int a, int b) { return static_cast<float>(sv.random().random(a, b)); };
      qv::ParticleDef p;
      p.pos = Vec3f(pos) + Vec3f{r(-5, 5) / 10, 0.3f, r(-5, 5) / 10};
      p.velocity = {0, 0.5f, 0};
      p.acceleration = {0, 0.5f, 0};
      p.expirationtime = r(5, 20) / 10;
      p.size = r(1, 2);
      p.texture = "mobs_fairy_spark.png";
      p.glow = 9;
      sv.objects().add_particle(p);
    });
}

void register_waters(Server& server) {
  server.registry().register_node("quivra_mapgen:ice_waterfall",
                                  {.description = "Frozen Waterfall",
                                   .groups = {{"cracky", 3}, {"cools_lava", 1}},
                                   .sounds = default_::node_sound_glass_defaults(),
                                   .drawtype = "glasslike",
                                   .tiles = {"quivra_mapgen_ice_waterfall.png"},
                                   .use_texture_alpha = "blend"});
  // Fits a function of server and position to the handler signature and drops the other arguments.
  // It takes a plain function pointer, so a lambda passed in must capture nothing.
  auto on = [](void (*f)(Server&, Vec3s)) {
    return [f](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { f(s, pos); };
  };
  server.register_periodic_handler(
      {.label = "waterfall", .nodenames = {"default:water_flowing"}, .interval = 3, .chance = 3, .action = on(waterfall)});
  server.register_periodic_handler({.label = "waterfall thaw",
                                    .nodenames = {"quivra_mapgen:ice_waterfall"},
                                    .interval = 2,
                                    .chance = 2,
                                    .action = on([](Server& s, Vec3s pos) {
                                      // Only heat matters here: ice nearby does not keep the node
                                      // frozen.
                                      if (near(s, pos, kHeat)) s.set_node(pos, {.name = "default:water_flowing"});
                                    })});
  server.register_periodic_handler({.label = "healing water sparkles",
                                    .nodenames = {"quivra_mapgen:healwater_src"},
                                    .interval = 5,
                                    .chance = 5,
                                    .action = on(sparkles)});
}

}  // namespace

// A chance of 1 spawns every time; chance must be at least 1 to form a range. The entity starts
// half a node above the centre of the node.
void spawn_ambient(Server& s, Vec3s pos, const std::string& kind, int chance) {
  if (s.random().random(1, chance) != 1) return;
  s.objects().add_entity(s, Vec3f(pos) + Vec3f{0, 0.5f, 0}, kind);
}

void register_ambient(Server& server, const std::string&) {
  register_flutterers(server);
  register_windmill(server);
  register_waters(server);
}

}  // namespace ashenvael::quivra_mapgen
