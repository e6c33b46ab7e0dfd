// The weather through the server loop: presence of the setting, the command, ground and depth
// tests, snow freezing water, night skies, and particles for every player in range.
#include <gtest/gtest.h>

#include "games/Ashenvael/mods/default/tests/fixture.h"
#include "games/Ashenvael/mods/lightning/lightning.h"
#include "games/Ashenvael/mods/quivratools/quivratools.h"
#include "games/Ashenvael/mods/quivra_weather/quivra_weather.h"
#include "games/Ashenvael/mods/twilight/twilight.h"

namespace ashenvael::quivra_weather {
namespace {

using qv::Vec3s;

// Runs the mod inside a test server and checks the record, the placed nodes and the sky and
// particle events sent to each player. WeatherWorld loads the mod with a chosen setting, and its
// `at` moves a player and empties that player's events. Most tests then call set_weather and
// apply_to_players directly, so they need not wait for the one step in four that does the work.
// The path built here climbs from this source file to the folder that holds the mods.
std::filesystem::path mods_dir() { return qv::testing::source_path(__FILE__).parent_path().parent_path().parent_path(); }

struct WeatherWorld : default_::test::World {
  // No value leaves the setting out altogether, while "" stores it with empty text. The two must
  // stay apart, as presence alone switches the mod on.
  explicit WeatherWorld(std::optional<std::string> enable = "true", std::vector<qv::ModSpec> extra = {})
      : World(mods(std::move(extra)), options(enable)) {}
  // Static, like `options`, because both run to build the base class, before any member of this
  // struct exists.
  static std::vector<qv::ModSpec> mods(std::vector<qv::ModSpec> extra) {
    std::vector<qv::ModSpec> out = {{"quivra_weather", mods_dir() / "quivra_weather", init}};
    for (auto& m : extra) out.push_back(std::move(m));
    return out;
  }
  static qv::testing::TestServerOptions options(const std::optional<std::string>& enable) {
    qv::testing::TestServerOptions o;
    if (enable) o.settings.push_back({"enable_weather", *enable});
    return o;
  }
  State& weather() { return server().state<State>(); }
  // Returns a copy, so a result kept in a variable does not change with later runs. A name without
  // an event record gives an empty list.
  std::vector<qv::SkyEvent> skies(const std::string& name) {
    auto* ev = server().objects().events_for(name);
    return ev ? ev->sky : std::vector<qv::SkyEvent>{};
  }
  std::vector<qv::ParticleEvent> particles(const std::string& name) {
    auto* ev = server().objects().events_for(name);
    return ev ? ev->particles : std::vector<qv::ParticleEvent>{};
  }
  // Clears after the teleport, so events caused by the move itself are not counted.
  void at(const std::string& name, qv::Vec3f pos) {
    ts.teleport(name, pos);
    ts.clear_events(name);
  }
};

TEST(Weather, ThePresenceOfTheSettingDecidesWhateverItsValue) {
  for (std::optional<std::string> enable : {std::optional<std::string>(), std::optional<std::string>("false"),
                                            std::optional<std::string>("")}) {
    // A new world for each value, since the setting is read once, in init.
    WeatherWorld w(enable);
    const bool present = enable.has_value();
    EXPECT_EQ(w.reg().item("quivra_weather:ice") != nullptr, present);
    EXPECT_EQ(w.reg().chatcommand("change_weather") != nullptr, present);
    EXPECT_EQ(w.reg().privilege("weather") != nullptr, present);
  }
}

TEST(Weather, TheCommandStoresAnyTextWithoutAReply) {
  WeatherWorld w;
  w.join_near_origin();
  w.ts->set_player_privs("alice", {"interact", "shout", "weather"});
  // The order matters, as each row starts from the record the last one left: "storm" sets 3, the
  // two unlisted names keep that 3, and "none" sets 7.
  const struct {
    const char* text;
    const char* weather;
    std::optional<int> current;
  } cases[] = {{"storm", "storm", 3}, {"snwo", "snwo", 3}, {"twilight", "twilight", 3}, {"none", "none", 7}};
  for (const auto& c : cases) {
    w.ts.clear_events("alice");
    w.ts.chat("alice", std::string("/change_weather ") + c.text);
    EXPECT_EQ(w.weather().weather, c.weather);
    EXPECT_EQ(w.weather().current, c.current) << c.text;
    EXPECT_TRUE(w.ts.chat_lines("alice").empty()) << c.text;
  }
  // Without the privilege nothing changes.
  w.ts->set_player_privs("alice", {"interact", "shout"});
  w.ts.chat("alice", "/change_weather rain");
  // The last row left "none", so a refused command shows as no change.
  EXPECT_EQ(w.weather().weather, "none");
}

TEST(Weather, KindsShowByGroundAndDepth) {
  // The two depths lie on either side of the limit: -20 is already too deep, -19.5 is not. The
  // plain skies also need a world time between 6000 and 19000.
  const struct {
    const char* kind;
    const char* ground;  // under the player's feet; "" for none
    float y;
    bool plain_sky;
  } cases[] = {
      {"rain", "", 0.0f, true},           {"pollen", "default:dirt", 0.0f, true},
      {"pollen", "default:stone", 0.0f, false}, {"dust", "default:desert_sand", 0.0f, true},
      {"rain", "", -20.0f, false},        {"rain", "", -19.5f, true},
      {"insects", "", 0.0f, false},
  };
  WeatherWorld w;
  w.join_near_origin();
  int x = 0;
  for (const auto& c : cases) {
    // Steps of 40 keep the ground of one case far outside the search reach of 5 in the next.
    x += 40;
    // Floor, not a cast alone, which would round towards zero: -19.5 must give node -20, not -19.
    const Vec3s feet{x, static_cast<int>(std::floor(c.y)), 0};
    w.ts.load_area(feet - Vec3s{6, 6, 6}, feet + Vec3s{6, 6, 6});
    if (*c.ground) w.ts.set_layers(feet - Vec3s{0, 1, 0}, {"g"}, {{'g', c.ground}});
    set_weather(w.server(), c.kind);
    w.at("alice", {static_cast<float>(x), c.y, 0});
    apply_to_players(w.server());
    const auto skies = w.skies("alice");
    // Holds for the unsuitable cases too, because "none" and "insects" also send a sky, the
    // regular one.
    ASSERT_FALSE(skies.empty()) << c.kind << " at " << c.y;
    EXPECT_EQ(skies.back().text.find("type=plain") != std::string::npos, c.plain_sky) << c.kind << " on " << c.ground << " at " << c.y;
  }
}

TEST(Weather, HellPlayersGetTheRegularSkyAndNightLeavesTheSky) {
  WeatherWorld w;
  w.join_near_origin();
  w.ts.load_area({0, -25005, 0}, {8, -24995, 8});
  w.at("alice", {0, -25000, 0});
  // The first round leaves the record empty and shows that depth alone is enough for a reset:
  // apply_to_players passes "none" without looking at the stored kind.
  for (const char* kind : {"", "rain"}) {
    if (*kind) set_weather(w.server(), kind);
    w.ts.clear_events("alice");
    apply_to_players(w.server());
    const auto skies = w.skies("alice");
    ASSERT_EQ(skies.size(), 1u) << kind;
    EXPECT_NE(skies.back().text.find("type=regular"), std::string::npos) << skies.back().text;
  }
  w.at("alice", {0.5f, 1, -2});
  // One past the last hour that gets a colour. The rain must still fall, so the test expects
  // particles but no sky event.
  w.ts->set_time_of_day(19001.0f / 24000);
  apply_to_players(w.server());
  EXPECT_TRUE(w.skies("alice").empty());
  EXPECT_FALSE(w.particles("alice").empty());
  w.ts->set_time_of_day(19000.0f / 24000);
  apply_to_players(w.server());
  EXPECT_FALSE(w.skies("alice").empty());
}

TEST(Weather, SnowFreezesOnlyWaterBesideThePlayerOneSheetThickWithFlakesForEveryPlayerInRange) {
  WeatherWorld w;
  w.join_near_origin();
  // Bob stands in range of Alice's flakes on ground without snow, Carol out of range.
  w.ts.join("bob");
  // Without snow ground within 5 nodes Bob's own runs emit nothing, so any flake he gets was made
  // for Alice. This is what lets the counts be compared for equality.
  w.ts.teleport("bob", {60.5f, 1, 0.5f});
  w.ts.join("carol");
  w.ts.teleport("carol", {400.5f, 1, 0.5f});
  // A snow field with a 5 by 5 pond beside the player.
  std::string snow, pond;
  for (int z = 0; z < 9; ++z) {
    snow += (z ? "\n" : "") + std::string(9, 's');
    // Rows 2 to 6 hold water in columns 2 to 6. With the corner at -4 the pond covers -2 to 2 both
    // ways, inside a border of snow two nodes wide.
    pond += (z ? "\n" : "") + (z >= 2 && z < 7 ? std::string("ss") + std::string(5, 'w') + "ss" : std::string(9, 's'));
  }
  // The full snow layer lies at y -1 and the pond at y 0, so ice belongs at y 1 and a second sheet
  // would show at y 2.
  w.ts.set_layers({-4, -1, -4}, {snow, pond}, {{'s', "default:snowblock"}, {'w', "default:water_source"}});
  set_weather(w.server(), "snow");
  w.at("alice", {0.5f, 1, 0.5f});
  w.ts.clear_events("bob");
  w.ts.clear_events("carol");
  // The pond is within 10 nodes of any probe Alice's position allows, so each run emits eight
  // flakes. The later runs meet water that is already covered and test that sheets do not stack.
  for (int i = 0; i < 20; ++i) apply_to_players(w.server());
  int ice = 0, stacked = 0;
  for (int z = -4; z <= 4; ++z)
    for (int x = -4; x <= 4; ++x) {
      ice += w.ts.node({x, 1, z}) == "quivra_weather:ice";
      stacked += w.ts.node({x, 2, z}) == "quivra_weather:ice";
    }
  EXPECT_GT(ice, 0);
  EXPECT_EQ(stacked, 0);
  auto flakes = [&](const std::string& name) {
    int n = 0;
    // rfind with position 0 matches only at the start of the name, so both snow textures count.
    for (const auto& p : w.particles(name)) n += p.particle.texture.rfind("quivra_weather_snow_", 0) == 0;
    return n;
  };
  EXPECT_GT(flakes("alice"), 0);
  EXPECT_EQ(flakes("bob"), flakes("alice"));
  EXPECT_EQ(flakes("carol"), 0);
}

TEST(Weather, SnowFarFromWaterOnlyPalesTheSky) {
  WeatherWorld w;
  w.join_near_origin();
  std::string snow;
  for (int z = 0; z < 9; ++z) snow += (z ? "\n" : "") + std::string(9, 's');
  w.ts.set_layers({-4, 0, -6}, {snow}, {{'s', "default:snowblock"}});
  set_weather(w.server(), "snow");
  w.at("alice", {0.5f, 1, -2});
  apply_to_players(w.server());
  ASSERT_FALSE(w.skies("alice").empty());
  // 208 is part of the snow recipe's sky colour.
  EXPECT_NE(w.skies("alice").back().text.find("208"), std::string::npos);
  // No probe finds water here, and flakes are sent only by probes that do.
  EXPECT_TRUE(w.particles("alice").empty());
}

TEST(Weather, DrawsCoverTheSevenKindsEvenly) {
  WeatherWorld w;
  std::map<std::string, int> seen;
  // 7000 draws over seven kinds give 1000 each on average, with a standard deviation near 29, so
  // the margin of 150 is about five deviations and chance failures are very rare.
  for (int i = 0; i < 7000; ++i) {
    draw_weather(w.server());
    ++seen[*w.weather().weather];
    // Checks that both fields were written as a pair; the stored index counts from one.
    EXPECT_EQ(kWeathers[static_cast<size_t>(*w.weather().current - 1)], *w.weather().weather);
  }
  EXPECT_EQ(seen.size(), 7u);
  for (const auto& [kind, n] : seen) EXPECT_NEAR(n, 1000, 150) << kind;
}

}  // namespace
}  // namespace ashenvael::quivra_weather
