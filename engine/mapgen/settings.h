// MapgenSettings: the world's generator settings as kept in mapgen.conf (mg_name, seed,
// water_level, chunksize, mg_flags, mgv7_spflags and any other generator key).
//
// get_mapgen_setting / set_mapgen_setting semantics: set() with override_existing false keeps
// a value that is already set (in the file or by an earlier call); every set is refused once
// generation has started (lock()), so the settings a world was made with never change under it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/settings.h"

namespace qv {

struct MapgenConf;

class MapgenSettings {
 public:
  MapgenSettings();

  std::optional<std::string> get(std::string_view name) const;
  // False when locked, when the name is not a valid key, or when it is set and not overridden.
  bool set(std::string_view name, std::string_view value, bool override_existing = true);
  void lock() { locked_ = true; }
  bool locked() const { return locked_; }

  // Typed views with the engine's defaults.
  std::string mg_name() const;  // unknown names count as "v7"
  uint64_t seed() const;        // digits are the number; other text is hashed
  bool has_seed() const { return values_.exists("seed"); }
  int water_level() const;
  int chunksize() const;  // in blocks; the engine's chunks are always 5
  FlagSet mg_flags() const;
  FlagSet spflags(std::string_view generator) const;  // "mgv7_spflags" etc.
  std::optional<double> number(std::string_view name) const { return values_.get_number(name); }

  // The mapgen.conf form (the storage layer's MapgenConf) both ways.
  void load_from(const MapgenConf& meta);
  void store_to(MapgenConf& meta) const;
  const Settings& values() const { return values_; }

 private:
  Settings values_;
  bool locked_ = false;
};

// "v7", "v6", "flat" and "singlenode".
bool is_known_generator(std::string_view mg_name);

// "123" → 123; any other text → a stable hash of it (so a seed typed as words works).
uint64_t parse_seed(std::string_view text);

}  // namespace qv
