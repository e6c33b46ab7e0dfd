/*
 * Keeps the generator settings as text over built-in defaults and turns them into typed values
 * each time they are read. Out-of-range numbers are clamped and unknown generator names fall back
 * at that point, so get() still returns the text as stored. load_from() and store_to() copy the
 * settings to and from a MapgenConf, which carries the seed and generator name a second time as
 * plain fields.
 */
#include "engine/mapgen/settings.h"

#include <algorithm>
#include <charconv>

#include "engine/core/numeric.h"
#include "engine/random/pcg.h"
#include "engine/storage/world_files.h"

namespace qv {

namespace {

constexpr const char* kDefaultFlags = "caves, dungeons, light, decorations, biomes, ores";
constexpr const char* kDefaultV7Flags = "mountains, ridges, nofloatlands, caverns";
constexpr const char* kDefaultV6Flags = "jungles, biomeblend, mudflow, snowbiomes, noflat, trees";

}  // namespace

uint64_t parse_seed(std::string_view text) {
  uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must span the whole text: "123" gives 123, while "12ab" or digits too large for 64
  // bits go on to the hash.
  if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) return v;
  // A negative seed keeps its two's complement bits, so "-1" becomes 18446744073709551615.
  if (!text.empty() && text[0] == '-') {
    int64_t s = 0;
    auto [p2, e2] = std::from_chars(text.data(), text.data() + text.size(), s);
    if (e2 == std::errc() && p2 == text.data() + text.size()) return static_cast<uint64_t>(s);
  }
  uint64_t h = 0x9e3779b97f4a7c15ULL;
  // Each step feeds on the previous hash, so the order of characters counts. Reading them as
  // unsigned char gives bytes above 127 the same value whether or not char is signed.
  for (unsigned char c : text) h = hash_seed(h, c);
  return h;
}

MapgenSettings::MapgenSettings() {
  values_.set_default("mg_name", "v7");
  values_.set_default("water_level", "1");
  values_.set_default("chunksize", "5");
  values_.set_default("mg_flags", kDefaultFlags);
  values_.set_default("mgv7_spflags", kDefaultV7Flags);
  values_.set_default("mgv6_spflags", kDefaultV6Flags);
}

std::optional<std::string> MapgenSettings::get(std::string_view name) const { return values_.get(name); }

bool MapgenSettings::set(std::string_view name, std::string_view value, bool override_existing) {
  if (locked_) return false;
  if (!override_existing) {
    // Defaults do not count as set: only the world's own values are kept.
    const auto keys = values_.keys();
    if (std::find(keys.begin(), keys.end(), name) != keys.end()) return false;
  }
  return values_.set(name, value);
}

bool is_known_generator(std::string_view n) { return n == "v7" || n == "v6" || n == "flat" || n == "singlenode"; }

std::string MapgenSettings::mg_name() const {
  std::string n = values_.get("mg_name").value_or("v7");
  return is_known_generator(n) ? n : "v7";
}

uint64_t MapgenSettings::seed() const { return parse_seed(values_.get("seed").value_or("0")); }

int MapgenSettings::water_level() const {
  return clamp_to_int(values_.get_number("water_level").value_or(1), kWorldMin, kWorldMax);
}

int MapgenSettings::chunksize() const { return clamp_to_int(values_.get_number("chunksize").value_or(5), 1, 10); }

FlagSet MapgenSettings::mg_flags() const {
  // Defaults first, then what the world says: a list naming only some flags keeps the others.
  FlagSet f = parse_flags(kDefaultFlags);
  for (const auto& fl : values_.get_flags("mg_flags").flags) f.set(fl.name, fl.on);
  return f;
}

FlagSet MapgenSettings::spflags(std::string_view generator) const {
  std::string key = "mg" + std::string(generator) + "_spflags";
  // A generator other than v6 or v7 starts with no flags, so only those listed under its own key
  // appear.
  FlagSet f = parse_flags(generator == "v6" ? kDefaultV6Flags : generator == "v7" ? kDefaultV7Flags : "");
  for (const auto& fl : values_.get_flags(key).flags) f.set(fl.name, fl.on);
  return f;
}

void MapgenSettings::load_from(const MapgenConf& meta) {
  for (const auto& key : meta.settings.keys())
    if (auto v = meta.settings.get(key)) values_.set(key, *v);
  // A seed among the settings wins; the separate field only fills in when there is none.
  if (!values_.exists("seed")) values_.set("seed", std::to_string(meta.seed));
  // This asks meta.settings rather than values_, so the field replaces a name held here unless the
  // loaded settings bring their own.
  if (!meta.mg_name.empty() && !meta.settings.exists("mg_name")) values_.set("mg_name", meta.mg_name);
}

void MapgenSettings::store_to(MapgenConf& meta) const {
  for (const auto& key : values_.keys())
    if (auto v = values_.get(key)) meta.settings.set(key, *v);
  // The fields get the resolved forms: a seed typed as words stays words in meta.settings but is a
  // number here.
  meta.seed = seed();
  meta.mg_name = mg_name();
}

}  // namespace qv
