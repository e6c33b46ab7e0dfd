// MapgenRegistry: the biomes, ores, decorations and schematics mods register, in
// registration order, and their resolved form (content ids) used by the generators.
//
// Phases: mods register and clear while they load; resolve() runs once after the last mod
// (node names → content ids, biome names → biome ids); an entry naming an unknown node is
// dropped with a warning naming the entry, so a misspelt decoration never stops generation.
// A biome field left empty stays unset and replaces nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/defs.h"
#include "engine/content/unknown_names.h"
#include "engine/core/log.h"
#include "engine/mapgen/defs.h"
#include "engine/mapgen/schematic.h"
#include "engine/world/node_table.h"

namespace qv {

class Registry;

constexpr ContentId kNoContent = kContentIgnore;  // an unset node field
constexpr uint8_t kNoBiome = 255;                 // biome map value where no biome applies

struct ResolvedBiome {
  std::string name;
  ContentId top = kNoContent, filler = kNoContent, stone = kNoContent, water_top = kNoContent, water = kNoContent,
            river_water = kNoContent, riverbed = kNoContent, dust = kNoContent, dungeon = kNoContent,
            dungeon_alt = kNoContent, dungeon_stair = kNoContent;
  int depth_top = 0, depth_filler = 0, depth_water_top = 0, depth_riverbed = 0;
  int y_min = 0, y_max = 0, vertical_blend = 0;
  Vec3s min_pos, max_pos;
  float heat = 50, humidity = 50;
};

struct ResolvedOre {
  OreDef def;
  ContentId ore = kNoContent;
  ContentFilter wherein;
  std::vector<uint8_t> biomes;  // empty = everywhere
  uint32_t index = 0;           // registration index: the ore's own seed
};

struct ResolvedDecoration {
  DecorationDef def;
  ContentFilter place_on;
  ContentFilter spawn_by;
  std::vector<ContentId> nodes;  // simple
  std::shared_ptr<const Schematic> schematic;
  std::vector<uint8_t> biomes;
  // liquid_surface: the flag, or a ground list that holds only liquids.
  bool liquid_surface = false, force_placement = false, all_floors = false, all_ceilings = false;
  PlaceOptions place;  // rotation (when not random), flags, replacements
  bool random_rotation = false;
  uint32_t index = 0;
};

// Everything a generator needs, fixed once resolved; shared read-only by worker threads.
struct ResolvedMapgen {
  std::vector<ResolvedBiome> biomes;
  std::vector<ResolvedOre> ores;
  std::vector<ResolvedDecoration> decorations;
  // By content id, one byte each (read per node in the generator's loops).
  std::vector<uint8_t> ground_content;
  std::vector<uint8_t> liquid;
  std::vector<uint8_t> walkable;
  bool is_ground(ContentId c) const { return c < ground_content.size() && ground_content[c]; }
  bool is_liquid(ContentId c) const { return c < liquid.size() && liquid[c]; }
  bool is_walkable(ContentId c) const { return c < walkable.size() && walkable[c]; }
};

class MapgenRegistry {
 public:
  // Each answers the entry's index in its list.
  size_t register_biome(BiomeDef def);
  size_t register_ore(OreDef def);
  size_t register_decoration(DecorationDef def);
  // A later schematic of the same name replaces the earlier one.
  void register_schematic(const std::string& name, Schematic s);
  void clear_registered_biomes() { biomes_.clear(); }
  void clear_registered_ores() { ores_.clear(); }
  void clear_registered_decorations() { decorations_.clear(); }

  const std::vector<BiomeDef>& biomes() const { return biomes_; }
  const std::vector<OreDef>& ores() const { return ores_; }
  const std::vector<DecorationDef>& decorations() const { return decorations_; }
  std::shared_ptr<const Schematic> find_schematic(const std::string& name) const;
  // A registered schematic by name, else a ".vrs" file read from disk (a search folder is
  // tried for relative paths); nothing with a log line when neither works.
  std::shared_ptr<const Schematic> load_schematic(const std::string& spec, Log& log) const;
  void set_schematic_folder(std::filesystem::path p) { schematic_folder_ = std::move(p); }

  // Resolves everything against a finalized registry and keeps the result; node names no mod
  // registers go to `collect` when given, else to the log as warnings.
  const ResolvedMapgen& resolve(const Registry& reg, Log& log, UnknownNames* collect = nullptr);
  const ResolvedMapgen& resolved() const { return resolved_; }
  std::optional<uint8_t> biome_id(std::string_view name) const;

 private:
  std::vector<BiomeDef> biomes_;
  std::vector<OreDef> ores_;
  std::vector<DecorationDef> decorations_;
  std::map<std::string, std::shared_ptr<const Schematic>> schematics_;
  std::filesystem::path schematic_folder_;
  ResolvedMapgen resolved_;
};

}  // namespace qv
