// The weather: its record, draws, the per-step work, the ice sheet and the command.
#include "games/Ashenvael/mods/quivra_weather/quivra_weather.h"

#include <algorithm>
#include <cstdlib>

#include "engine/world/search.h"
#include "games/Ashenvael/mods/default/default.h"
#include "games/Ashenvael/mods/lightning/lightning.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"
#include "games/Ashenvael/mods/twilight/twilight.h"

namespace ashenvael::quivra_weather {

namespace {

using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

// Keeps one weather record for the whole server and turns it into sky colours, particles, ice and
// lightning. The command, the random draws and the hooks given to two other mods write their kind
// through set_weather. A working step may draw a new kind, then sends each player through
// shows_here, which decides between the stored kind and "none", and on to apply_weather, which
// looks up the particle recipe and emits it. In the record `weather` picks the effect and
// `current` picks the ground list, so a known kind must set both.
State& state(Server& s) { return s.state<State>(); }

// Counts from one, so "snow" gives 1 and "none" gives 7. Text outside the list gives nullopt,
// which set_weather takes as the sign to leave `current` alone.
std::optional<int> index_of(const std::string& kind) {
  for (size_t i = 0; i < kWeathers.size(); ++i)
    if (kind == kWeathers[i]) return static_cast<int>(i) + 1;
  return std::nullopt;
}

// The ground near the player that lets a kind show; empty: any ground.
const std::vector<std::string>& ground_of(int current) {
  // The rows follow the order of kWeathers, so a change there needs the same change here: pollen
  // is index 4 and reads grounds[3], dirt. Being static, the rows outlive the call and can be
  // returned by reference.
  static const std::array<std::vector<std::string>, 7> grounds = {{{"default:snow", "default:snowblock"},
                                                                   {},
                                                                   {},
                                                                   {"default:dirt"},
                                                                   {"default:desert_sand"},
                                                                   {"group:flower", "wildgrowth:tallgrass"},
                                                                   {}}};
  static const std::vector<std::string> none;
  // shows_here passes 0 while no index is stored. That gets the empty list, so any ground will do.
  return current >= 1 && current <= 7 ? grounds[static_cast<size_t>(current - 1)] : none;
}

float whole(Server& s, int a, int b) { return static_cast<float>(s.random().random(a, b)); }
// The draws are whole numbers with both ends included, so the result moves in steps: tenths(s, -5,
// 5) gives one of eleven values from -0.5 to 0.5.
float tenths(Server& s, int a, int b) { return whole(s, a, b) / 10; }

// One kind's particle: offset, velocity and acceleration ranges and the rest.
struct Fall {
  qv::Color sky;
  int count;  // per call; snow: one per probe that found water
  // Functions rather than values, because emit calls them again for each particle. The braces in
  // the recipes evaluate left to right, so the draws are used up in x, y, z order.
  std::function<Vec3f(Server&)> offset, velocity, acceleration;
  float life;
  std::function<float(Server&)> size;
  bool vertical;
  std::vector<const char*> textures;
  int glow = 0;
};

// Null for any kind without a recipe: "insects", "none", "twilight" or free text. The table is
// static and never changed, so the pointer stays valid.
const Fall* fall_of(const std::string& kind) {
  static const std::map<std::string, Fall, std::less<>> falls = {
      {"snow",
       {{255, 208, 223, 238}, 0, [](Server& s) { return Vec3f{whole(s, -10, 10), whole(s, 12, 17), whole(s, -10, 10)}; },
        [](Server& s) { return Vec3f{tenths(s, -5, 5), whole(s, -6, -4), tenths(s, -5, 5)}; },
        [](Server& s) { return Vec3f{tenths(s, -1, 1), tenths(s, -10, -5), tenths(s, -1, 1)}; }, 3,
        [](Server& s) { return whole(s, 3, 5); }, false, {"quivra_weather_snow_1.png", "quivra_weather_snow_2.png"}}},
      {"rain",
       {{255, 177, 177, 177}, 12, [](Server& s) { return Vec3f{whole(s, -10, 10), whole(s, 12, 17), whole(s, -10, 10)}; },
        [](Server& s) { return Vec3f{0, whole(s, -20, -15), 0}; }, [](Server&) { return Vec3f{0, -1, 0}; }, 2,
        [](Server& s) { return whole(s, 3, 5); }, true, {"quivra_weather_rain_1.png", "quivra_weather_rain_2.png"}}},
      {"storm",
       {{255, 101, 101, 101}, 25, [](Server& s) { return Vec3f{whole(s, -10, 10), whole(s, 12, 17), whole(s, -10, 10)}; },
        [](Server& s) { return Vec3f{0, whole(s, -30, -25), 0}; }, [](Server&) { return Vec3f{0, -1, 0}; }, 2,
        [](Server& s) { return whole(s, 3, 5); }, true, {"quivra_weather_rain_3.png"}}},
      {"pollen",
       {{255, 158, 220, 119}, 12, [](Server& s) { return Vec3f{whole(s, -5, 5), whole(s, 0, 5), whole(s, -5, 5)}; },
        [](Server& s) { return Vec3f{tenths(s, -2, 2), tenths(s, 2, 3), tenths(s, -2, 2)}; },
        [](Server& s) { return Vec3f{tenths(s, -2, 2), 0.2f, tenths(s, -2, 2)}; }, 0.6f,
        [](Server& s) { return tenths(s, 12, 15); }, false, {"quivra_weather_pollen_1.png", "quivra_weather_pollen_2.png"},
        5}},
      {"dust",
       {{255, 215, 156, 91}, 12, [](Server& s) { return Vec3f{whole(s, -10, 10), tenths(s, 1, 3), whole(s, -10, 10)}; },
        [](Server& s) { return Vec3f{1, whole(s, 1, 2), 1}; }, [](Server& s) { return Vec3f{4, tenths(s, 2, 3), 4}; },
        0.5f, [](Server& s) { return whole(s, 3, 5); }, false, {"quivra_weather_dust_1.png"}}},
  };
  auto it = falls.find(kind);
  return it == falls.end() ? nullptr : &it->second;
}

void emit(Server& s, const Fall& f, Vec3f pos) {
  qv::ParticleDef p;
  p.pos = pos + f.offset(s);
  p.velocity = f.velocity(s);
  p.acceleration = f.acceleration(s);
  p.expirationtime = f.life;
  p.size = f.size(s);
  // Rain starts 12 to 17 above the player and falls 32 to 42 nodes in its 2 seconds (15 or 20 a
  // second, plus 2 from the acceleration), so it would sink far past the player's feet if a hit
  // did not remove it.
  p.collisiondetection = true;
  p.collision_removal = true;
  p.vertical = f.vertical;
  // Needs at least one texture, and picks between the first two when there are more, so a third
  // would never be drawn without a wider range here.
  p.texture = f.textures.size() == 1 ? f.textures[0] : f.textures[static_cast<size_t>(s.random().random(0, 1))];
  p.glow = f.glow;
  s.objects().add_particle(p);
}

// The empty definition brings back the regular sky after a plain colour set by an earlier run.
void regular_sky(qv::PlayerObject& p) { p.set_sky({}); }

// Eight probes near the player: water with air above takes an ice sheet, and each probe that
// found water sends a flake. One area search covers every probe's reach; each probe then takes
// the nearest water of that list (the cube distance, as the nearest-node search measures it).
void snow_freeze(Server& s, const Fall& snow, Vec3f pos) {
  const Vec3s at = qv::round_to_node(pos);
  static const std::vector<std::string> waters = {"default:water_source", "default:river_water_source"};
  constexpr int kProbeX = 7, kProbeY = 4, kReach = 10;
  // A probe lies up to 7 sideways and 4 up or down, and looks 10 further, so the box reaches 17
  // and 14. With a smaller box a probe at the edge could miss water within its reach.
  const Vec3s reach{kProbeX + kReach, kProbeY + kReach, kProbeX + kReach};
  const std::vector<Vec3s> found = qv::find_nodes_in_area(s.map(), at - reach, at + reach, waters).positions;
  for (int i = 0; i < 8; ++i) {
    const Vec3s probe = at + Vec3s{static_cast<int>(s.random().random(-kProbeX, kProbeX)),
                                   static_cast<int>(s.random().random(-kProbeY, kProbeY)),
                                   static_cast<int>(s.random().random(-kProbeX, kProbeX))};
    const Vec3s* water = nullptr;
    // One more than the reach, so the strict comparison accepts distances 0 to 10. On a tie the
    // water found first stays.
    int best = kReach + 1;
    for (const Vec3s& w : found) {
      const int d = std::max({std::abs(w.x - probe.x), std::abs(w.y - probe.y), std::abs(w.z - probe.z)});
      if (d < best) best = d, water = &w;
    }
    if (!water) continue;
    const Vec3s above = *water + Vec3s{0, 1, 0};
    // Only air gives way, so a second probe that picks the same water finds the ice and changes
    // nothing. The list stays true during the loop, as the water itself is not touched.
    if (s.node_info(above).name == "air") s.set_node(above, {.name = "quivra_weather:ice"});
    // The flake falls round the player, not over the water, and comes even when no ice was placed.
    emit(s, snow, pos);
  }
}

bool shows_here(Server& s, Vec3f pos) {
  // Comes before the ground search, which deep players are thus spared. Exactly -20 counts as too
  // deep, -19.5 does not.
  if (pos.y <= kSurfaceDepth) return false;
  // The ground follows `current`, not the text, so after an unlisted name the list of the last
  // known kind is still the one used.
  const State& st = state(s);
  const auto& ground = ground_of(st.current.value_or(0));
  return ground.empty() || qv::find_node_near(s.map(), qv::round_to_node(pos), kGroundReach, ground).has_value();
}

void weather_step(Server& s, float) {
  if (s.random().random(1, 4) != 4) return;
  // Stands before the draw, so no step can replace "twilight". It lasts until something else
  // writes the record, be it the command, a hook or the draw on a join.
  if (state(s).weather == "twilight") return;
  // Reached on a quarter of the steps, so a new kind comes about once in 20000 steps.
  if (s.random().random(1, 5000) == 1) draw_weather(s);
  apply_to_players(s);
}

// Stores any text, and sends no reply.
std::pair<bool, std::string> change_weather(Server& s, const std::string&, const std::string& param) {
  // Writes the record alone; players see the change at the next working step.
  set_weather(s, param);
  return {true, ""};
}

// snow_freeze places this node by name. Its box runs from -0.5 to -0.4375, a sheet one sixteenth
// of a node thick at the bottom of its node, so it lies directly on the water below.
void register_ice(qv::Registry& reg) {
  reg.register_node("quivra_weather:ice", {.description = "ice sheet",
                                           .groups = {{"cracky", 1}, {"oddly_breakable_by_hand", 1}},
                                           .sounds = default_::node_sound_glass_defaults(),
                                           .drawtype = "nodebox",
                                           .tiles = {"quivra_weather_ice.png"},
                                           .paramtype = "light",
                                           .sunlight_propagates = true,
                                           .node_box = {.type = "fixed", .fixed = {{-0.5f, -0.5f, -0.5f, 0.5f, -0.4375f, 0.5f}}},
                                           .use_texture_alpha = "blend",
                                           .drop = "quivratools:ice_fragment"});
}

}  // namespace

void set_weather(Server& server, const std::string& kind) {
  State& st = state(server);
  st.weather = kind;
  // After "storm" has set 3, "twilight" changes the text and leaves the 3.
  if (auto i = index_of(kind)) st.current = *i;
}

// The range 0 to 6 must match the seven entries of kWeathers; a longer list needs a higher upper
// end.
void draw_weather(Server& server) { set_weather(server, kWeathers[static_cast<size_t>(server.random().random(0, 6))]); }

void apply_to_players(Server& server) {
  for (ObjectHandle h : server.objects().get_connected_players()) {
    qv::PlayerObject* p = server.objects().get_player(h);
    if (!p) continue;
    const Vec3f pos = p->get_pos();
    // An absent record and "none" differ: on suitable ground the absent value goes through and
    // apply_weather leaves the sky alone, while unsuitable ground gives "none", which resets it.
    apply_weather(server, h, pos, shows_here(server, pos) ? state(server).weather : std::optional<std::string>("none"));
  }
}

void apply_weather(Server& server, ObjectHandle player, Vec3f pos, const std::optional<std::string>& kind) {
  qv::PlayerObject* p = server.objects().get_player(player);
  if (!p || !kind) return;
  // Must come before the lookup: neither kind has a recipe, so the null return below would leave
  // the old sky in place.
  if (*kind == "insects" || *kind == "none") {
    regular_sky(*p);
    return;
  }
  const Fall* fall = fall_of(*kind);
  if (!fall) return;
  const float hour = server.time_of_day() * 24000;
  // The time is a fraction of a day, so 0.25 gives 6000, the first hour that gets the colour.
  // Outside the two limits the sky stays as it was, but particles and ice still come.
  if (hour >= 6000 && hour <= 19000) p->set_sky({.bgcolor = fall->sky, .type = "plain", .clouds = true});
  // The count in the snow recipe is 0, so the loop below would emit nothing; the flakes come from
  // the probes instead.
  if (*kind == "snow") {
    snow_freeze(server, *fall, pos);
    return;
  }
  const bool storm = *kind == "storm";
  for (int i = 0; i < fall->count; ++i) {
    emit(server, *fall, pos);
    // Drawn once per particle: 25 draws at 1 in 2000 make about one strike in 80 runs for each
    // player in the storm. Other kinds skip the draw, as `storm` is tested first.
    if (storm && server.random().random(1, 2000) == 1 && server.has_mod("lightning")) lightning::strike(server);
  }
}

void init(qv::ModContext& ctx) {
  Server& server = ctx.server();
  if (!server.settings().get("enable_weather")) return;
  // Starts with both fields empty, so nothing shows until the first draw or write.
  state(server) = State{};
  register_ice(ctx.registry());
  ctx.registry().register_privilege("weather", {.description = "Allows control of weather", .give_to_singleplayer = false});
  ctx.registry().register_chatcommand("change_weather", {.params = "<weather_type>",
                                                         .description = "Sets weather to the given type",
                                                         .privs = {"weather"},
                                                         .func = change_weather});
  ctx.on(server.events().on_step, weather_step);
  ctx.on(server.events().on_joinplayer, [](Server& s, ObjectHandle) {
    // Does not look at the current kind, so a join can end "twilight".
    if (s.random().random(1, 500) == 1) draw_weather(s);
  });
  // The items and the twilight write the same record.
  server.state<quivratools::State>().set_weather = [](Server& s, const std::string& kind, int) { set_weather(s, kind); };
  // Both hooks end in set_weather, so they follow the same rule for `current` as the command does.
  server.state<twilight::State>().set_weather = [](Server& s, const std::string& kind) { set_weather(s, kind); };
}

}  // namespace ashenvael::quivra_weather
