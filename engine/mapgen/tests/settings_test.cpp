/*
 * Checks the mapgen settings store through its public calls: defaults, the override and lock
 * rules, name and flag parsing, seeds, and the round trip through a MapgenConf. Each test builds
 * its own settings object, so no value leaks from one into the next.
 */
#include "engine/mapgen/settings.h"

#include <gtest/gtest.h>

#include "engine/storage/world_files.h"

namespace qv {
namespace {

TEST(MapgenSettings, DefaultsAndOverrideRules) {
  MapgenSettings s;
  EXPECT_EQ(s.mg_name(), "v7");
  EXPECT_EQ(s.water_level(), 1);
  EXPECT_EQ(s.chunksize(), 5);
  // A default is not "set": a non-overriding set still writes it.
  EXPECT_TRUE(s.set("water_level", "4", false));
  // The call before made 4 an explicit value, so a set without override is refused and 4 stays.
  EXPECT_FALSE(s.set("water_level", "9", false));
  EXPECT_EQ(s.water_level(), 4);
  EXPECT_TRUE(s.set("water_level", "9", true));
  EXPECT_EQ(s.water_level(), 9);
  s.lock();
  // After lock() even an overriding set is refused, and 9 survives.
  EXPECT_FALSE(s.set("water_level", "2", true));
  EXPECT_EQ(s.water_level(), 9);
}

TEST(MapgenSettings, GeneratorNamesAndFlagLists) {
  struct Case {
    const char* name;
    const char* want;
  } names[] = {{"v6", "v6"}, {"flat", "flat"}, {"singlenode", "singlenode"}, {"valleys", "v7"}, {"", "v7"}};
  // The last two rows, an unlisted name and an empty one, both fall back to v7.
  for (const auto& c : names) {
    MapgenSettings s;
    s.set("mg_name", c.name);
    EXPECT_EQ(s.mg_name(), c.want) << c.name;
  }
  MapgenSettings s;
  // Empty entries and stray spaces are skipped, and a "no" prefix clears the flag it precedes.
  s.set("mg_flags", ",nocaves,, dungeons ,nolight,");
  FlagSet f = s.mg_flags();
  EXPECT_FALSE(f.is_set("caves"));
  EXPECT_TRUE(f.is_set("dungeons"));
  EXPECT_FALSE(f.is_set("light"));
  EXPECT_TRUE(f.is_set("ores"));  // not mentioned: the default stays
  s.set("mgv7_spflags", "nomountains");
  EXPECT_FALSE(s.spflags("v7").is_set("mountains"));
  EXPECT_TRUE(s.spflags("v7").is_set("ridges"));
}

TEST(MapgenSettings, SeedsFromNumbersAndText) {
  EXPECT_EQ(parse_seed("12345"), 12345u);
  // A negative number wraps to unsigned 64 bits, so -1 becomes the largest seed.
  EXPECT_EQ(parse_seed("-1"), ~uint64_t{0});
  EXPECT_EQ(parse_seed("hello"), parse_seed("hello"));
  EXPECT_NE(parse_seed("hello"), parse_seed("hellp"));
}

TEST(MapgenSettings, MapgenConfBothWays) {
  MapgenConf meta;
  meta.seed = 77;
  meta.mg_name = "flat";
  meta.settings.set("water_level", "3");
  MapgenSettings s;
  s.load_from(meta);
  EXPECT_EQ(s.seed(), 77u);
  EXPECT_EQ(s.mg_name(), "flat");
  EXPECT_EQ(s.water_level(), 3);
  s.set("mg_flags", "nocaves");
  MapgenConf out;
  s.store_to(out);
  EXPECT_EQ(out.seed, 77u);
  EXPECT_EQ(out.mg_name, "flat");
  EXPECT_EQ(out.settings.get("mg_flags"), "nocaves");
}

}  // namespace
}  // namespace qv
