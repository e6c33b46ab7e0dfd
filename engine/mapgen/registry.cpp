/*
 * Keeps definitions as they are registered and turns them into id-based tables in one pass.
 * resolve() builds the per-id node tables first, then biomes, then ores and decorations, because
 * decorations read the liquid table and both look up biome names. An entry that cannot be used is
 * logged or reported and left out while the rest go on. The new biome list is put in place early
 * for biome_id(); everything else replaces the former result at the end.
 */
#include "engine/mapgen/registry.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/settings.h"

namespace qv {

namespace {

// A node field: empty stays unset; an unknown name is reported and makes the entry fail.
bool resolve_node(const Registry& reg, const std::string& name, ContentId& out, std::string& unknown) {
  if (name.empty()) return true;
  auto id = reg.content_id(name);
  if (!id) {
    // Set only on failure, so after a chain of calls joined by && it holds the first unknown name.
    unknown = name;
    return false;
  }
  out = *id;
  return true;
}

// Names and "group:x" entries; unknown plain names are skipped (a list still works without them).
ContentFilter resolve_filter(const Registry& reg, const std::vector<std::string>& names) {
  ContentFilter f;
  for (const auto& n : names) {
    if (n.starts_with("group:")) {
      // Drops the 6 characters of the prefix: "group:stone" looks for "stone". A node listed in
      // the group with value 0 does not count as a member.
      std::string group = n.substr(6);
      for (const NodeDef* d : reg.all_nodes())
        if (d->groups.count(group) && d->groups.at(group) != 0)
          if (auto id = reg.content_id(d->name)) f.add(*id);
    } else if (auto id = reg.content_id(n)) {
      f.add(*id);
    }
  }
  return f;
}

// Looks names up through biome_id(), so the new biome list has to be in resolved_ before this is
// called. Unknown names are skipped without a log line.
std::vector<uint8_t> resolve_biomes(const MapgenRegistry& mr, const std::vector<std::string>& names) {
  std::vector<uint8_t> out;
  for (const auto& n : names)
    if (auto id = mr.biome_id(n)) out.push_back(*id);
  return out;
}

// A ground list of liquids alone: such a decoration stands on the liquid's top surface, as if
// it carried the liquid-surface flag.
bool only_liquids(const ContentFilter& place_on, const ResolvedMapgen& m) {
  // A filter that holds nothing would pass this loop and answer true, so callers rule out an empty
  // one first. Water alone gives true, water and sand give false.
  for (size_t id = 0; id < m.liquid.size(); ++id)
    if (place_on.contains(static_cast<ContentId>(id)) && !m.liquid[id]) return false;
  return true;
}

}  // namespace

// The index answered is the place in the registered list. It can differ from the biome id: when
// the first of three biomes is dropped, the third has index 2 but id 1.
size_t MapgenRegistry::register_biome(BiomeDef def) {
  biomes_.push_back(std::move(def));
  return biomes_.size() - 1;
}

size_t MapgenRegistry::register_ore(OreDef def) {
  ores_.push_back(std::move(def));
  return ores_.size() - 1;
}

size_t MapgenRegistry::register_decoration(DecorationDef def) {
  decorations_.push_back(std::move(def));
  return decorations_.size() - 1;
}

void MapgenRegistry::register_schematic(const std::string& name, Schematic s) {
  // Assigning a new pointer leaves the earlier schematic alive for whoever still holds it.
  schematics_[name] = std::make_shared<const Schematic>(std::move(s));
}

std::shared_ptr<const Schematic> MapgenRegistry::find_schematic(const std::string& name) const {
  auto it = schematics_.find(name);
  return it == schematics_.end() ? nullptr : it->second;
}

std::shared_ptr<const Schematic> MapgenRegistry::load_schematic(const std::string& spec, Log& log) const {
  // A registered name wins over a file of the same name.
  if (auto s = find_schematic(spec)) return s;
  std::filesystem::path p(spec);
  // A relative path that exists from the working directory is used as it is; only otherwise is the
  // folder put in front.
  if (p.is_relative() && !schematic_folder_.empty() && !std::filesystem::exists(p)) p = schematic_folder_ / p;
  SchematicRead r = read_schematic(p);
  if (!r.schematic) {
    log.warning("schematic '" + spec + "' cannot be loaded: " + r.error);
    return nullptr;
  }
  // The result is not added to schematics_, so asking for the same file again reads it again.
  return std::make_shared<const Schematic>(std::move(*r.schematic));
}

std::optional<uint8_t> MapgenRegistry::biome_id(std::string_view name) const {
  // With equal names the first biome wins. The cast fits because resolve() keeps at most 255
  // biomes, ids 0 to 254.
  for (size_t i = 0; i < resolved_.biomes.size(); ++i)
    if (resolved_.biomes[i].name == name) return static_cast<uint8_t>(i);
  return std::nullopt;
}

const ResolvedMapgen& MapgenRegistry::resolve(const Registry& reg, Log& log, UnknownNames* collect) {
  ResolvedMapgen out;
  // The tables are indexed by id and ids may lie beyond the node count, so the size follows the
  // highest one: id 300 needs 301 entries. The reserved ids are covered even when no definition
  // uses them.
  size_t ids = std::max<size_t>(reg.node_count(), kContentIgnore + 1u);
  for (const NodeDef* d : reg.all_nodes())
    if (auto id = reg.content_id(d->name)) ids = std::max<size_t>(ids, *id + 1u);
  out.ground_content.assign(ids, false);
  out.liquid.assign(ids, false);
  out.walkable.assign(ids, false);
  for (const NodeDef* d : reg.all_nodes()) {
    auto id = reg.content_id(d->name);
    if (!id) continue;
    out.ground_content[*id] = d->is_ground_content && *id != kContentAir && *id != kContentIgnore;
    out.liquid[*id] = d->liquidtype != "none";
    out.walkable[*id] = d->walkable;
  }
  // Set after the loop so that these win over whatever a definition says: unknown nodes count as
  // solid ground, air as neither ground nor walkable.
  out.ground_content[kContentUnknown] = true;
  out.walkable[kContentUnknown] = true;
  out.ground_content[kContentAir] = out.walkable[kContentAir] = false;

  for (const BiomeDef& b : biomes_) {
    // The value kNoBiome marks "no biome" and may not become an id. Only accepted biomes count
    // towards the limit.
    if (out.biomes.size() >= kNoBiome) {
      log.warning("biome '" + b.name + "': too many biomes, dropped");
      continue;
    }
    ResolvedBiome r;
    r.name = b.name;
    std::string unknown;
    // Evaluation stops at the first unknown name, so one name is reported per biome even if
    // several are wrong. Empty fields pass and keep kNoContent.
    bool ok = resolve_node(reg, b.node_top, r.top, unknown) && resolve_node(reg, b.node_filler, r.filler, unknown) &&
              resolve_node(reg, b.node_stone, r.stone, unknown) &&
              resolve_node(reg, b.node_water_top, r.water_top, unknown) &&
              resolve_node(reg, b.node_water, r.water, unknown) &&
              resolve_node(reg, b.node_river_water, r.river_water, unknown) &&
              resolve_node(reg, b.node_riverbed, r.riverbed, unknown) &&
              resolve_node(reg, b.node_dust, r.dust, unknown) &&
              resolve_node(reg, b.node_dungeon, r.dungeon, unknown) &&
              resolve_node(reg, b.node_dungeon_alt, r.dungeon_alt, unknown) &&
              resolve_node(reg, b.node_dungeon_stair, r.dungeon_stair, unknown);
    if (!ok) {
      report_unknown(log, collect, unknown, NameUse::Biome,
                     "biome '" + b.name + "': unknown node '" + unknown + "', biome dropped");
      continue;
    }
    r.depth_top = b.depth_top;
    r.depth_filler = b.depth_filler;
    r.depth_water_top = b.depth_water_top;
    r.depth_riverbed = b.depth_riverbed;
    r.y_min = b.y_min;
    r.y_max = b.y_max;
    r.vertical_blend = std::max(0, b.vertical_blend);
    r.min_pos = b.min_pos;
    r.max_pos = b.max_pos;
    r.heat = b.heat_point;
    r.humidity = b.humidity_point;
    out.biomes.push_back(std::move(r));
  }
  // Copied and not moved, because out replaces the whole of resolved_ at the end and must still
  // hold the biomes.
  resolved_.biomes = out.biomes;  // biome_id() answers from here while ores and decorations resolve

  for (size_t i = 0; i < ores_.size(); ++i) {
    const OreDef& o = ores_[i];
    ResolvedOre r;
    r.def = o;
    // The registered position, not the one in the result, so a dropped ore does not shift the
    // seeds of those after it: with the second of three dropped, the third keeps index 2.
    r.index = static_cast<uint32_t>(i);
    std::string unknown;
    static const char* kTypes[] = {"scatter", "sheet", "puff", "blob", "vein", "stratum"};
    if (std::find(std::begin(kTypes), std::end(kTypes), o.ore_type) == std::end(kTypes)) {
      log.warning("ore '" + o.ore + "': unknown ore_type '" + o.ore_type + "', ore dropped");
      continue;
    }
    // resolve_node() accepts an empty name as an unset field, which an ore cannot have, hence the
    // separate test.
    if (o.ore.empty() || !resolve_node(reg, o.ore, r.ore, unknown)) {
      report_unknown(log, collect, o.ore, NameUse::Ore,
                     "ore '" + (o.name.empty() ? o.ore : o.name) + "': unknown node '" + o.ore + "', ore dropped");
      continue;
    }
    r.wherein = resolve_filter(reg, o.wherein);
    if (r.wherein.empty()) {
      log.warning("ore '" + o.ore + "': no known wherein node, ore dropped");
      continue;
    }
    r.biomes = resolve_biomes(*this, o.biomes);
    out.ores.push_back(std::move(r));
  }

  for (size_t i = 0; i < decorations_.size(); ++i) {
    const DecorationDef& d = decorations_[i];
    // An unnamed decoration is called by its position, counted from 0: the fourth is "#3".
    std::string label = d.name.empty() ? "#" + std::to_string(i) : d.name;
    ResolvedDecoration r;
    r.def = d;
    r.index = static_cast<uint32_t>(i);
    r.place_on = resolve_filter(reg, d.place_on);
    r.spawn_by = resolve_filter(reg, d.spawn_by);
    r.biomes = resolve_biomes(*this, d.biomes);
    // Tells a list whose names are all unknown from a list that was empty to begin with; both
    // leave r.biomes empty.
    if (!d.biomes.empty() && r.biomes.empty()) {
      log.warning("decoration " + label + ": none of its biomes exists, skipped");
      continue;
    }
    if (r.place_on.empty()) {
      log.warning("decoration " + label + ": no known place_on node, skipped");
      continue;
    }
    FlagSet flags = parse_flags(d.flags);
    // Needs the finished liquid table and a ground list that is not empty, so it stays below both.
    r.liquid_surface = flags.is_set("liquid_surface") || only_liquids(r.place_on, out);
    r.force_placement = flags.is_set("force_placement");
    r.all_floors = flags.is_set("all_floors");
    r.all_ceilings = flags.is_set("all_ceilings");
    if (d.deco_type == "simple") {
      for (const auto& n : d.decoration)
        if (auto id = reg.content_id(n)) r.nodes.push_back(*id);
      // One known node is enough to keep the decoration; unknown names beside it are then passed
      // over without a report.
      if (r.nodes.empty()) {
        if (d.decoration.empty()) log.warning("decoration " + label + ": decoration node missing, skipped");
        for (const auto& n : d.decoration)
          report_unknown(log, collect, n, NameUse::Decoration,
                         "decoration " + label + ": decoration node '" + n + "' missing, skipped");
        continue;
      }
    } else if (d.deco_type == "schematic") {
      // Schematic data given directly takes precedence over the name or path.
      r.schematic = d.schematic_data ? d.schematic_data : load_schematic(d.schematic, log);
      if (!r.schematic || !r.schematic->valid()) {
        log.warning("decoration " + label + ": schematic missing, skipped");
        continue;
      }
      apply_place_flags(r.place, d.flags);
      r.place.replacements = d.replacements;
      if (d.rotation == "random") {
        // The rotation in place keeps its default here; the flag marks it as not fixed. Text that
        // is neither "random" nor a known angle also leaves the default.
        r.random_rotation = true;
      } else if (auto rot = parse_rotation(d.rotation)) {
        r.place.rotation = *rot;
      }
    } else {
      log.warning("decoration " + label + ": unknown deco_type '" + d.deco_type + "', skipped");
      continue;
    }
    out.decorations.push_back(std::move(r));
  }
  // Assigned in place: references from an earlier call now see the new result, while pointers into
  // the old vectors end. No generator may be reading while this runs.
  resolved_ = std::move(out);
  return resolved_;
}

}  // namespace qv
