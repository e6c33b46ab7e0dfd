// The biome nodes, the dark waters, the regional grasses with their adoption and smothering,
// the dwarf tombs and the ruins.
#include <map>

#include "engine/mapgen/generation_queue.h"
#include "engine/world/search.h"
#include "engine/world/voxel.h"
#include "games/Fernholt/mods/braxmapgen/braxmapgen.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/bucket/bucket.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxmapgen {

namespace {

using qv::NodeDef;
using qv::Server;
using qv::Vec3s;
using namespace fernholt::default_;

// Only the footstep and dug sounds are replaced; the others remain those of dirt.
qv::NodeSounds snow_sounds() {
  return node_sound_dirt_defaults({{"footstep", {"default_snow_footstep", 0.25f}}, {"dug", {"default_snow_footstep", 0.75f}}});
}

std::vector<NodeDef> biome_nodes() {
  // Fog does not get in the way: players walk through it, cannot point at it, and building into it
  // replaces it. The post effect colour tints the view from inside.
  NodeDef fog{.name = "braxmapgen:fog", .description = "Fog", .groups = {{"not_in_creative_inventory", 1}},
              .drawtype = "glasslike", .tiles = {"braxmapgen_fog.png"}, .paramtype = "light", .walkable = false,
              .pointable = false, .diggable = false, .buildable_to = true, .is_ground_content = false,
              .sunlight_propagates = true, .post_effect_color = {128, 241, 248, 255}};
  return {
      fog,
      {.name = "braxmapgen:angsnowblock", .description = "Snow Block", .groups = {{"crumbly", 3}, {"melts", 1}},
       .sounds = snow_sounds(), .tiles = {"default_snow.png"}, .drop = "default:snowblock"},
      {.name = "braxmapgen:frozen_stone", .description = "Frozen Stone", .groups = {{"cracky", 3}, {"stone", 1}},
       .sounds = node_sound_stone_defaults(), .tiles = {"default_stone.png^braxmapgen_frozen.png"},
       .drop = [] {
         // One entry holding two items, so both drop together; two separate entries would be two
         // separate drops.
         qv::Drop d;
         d.items = {{.items = {"default:cobble", "default:snow"}}};
         return d;
       }()},
      {.name = "braxmapgen:mordor_stone", .description = "Mordor Stone", .groups = {{"cracky", 3}, {"stone", 1}},
       .sounds = node_sound_stone_defaults(), .tiles = {"braxmapgen_mordor_stone.png"}},
  };
}

// The definition carries neither name nor type. init_nodes puts both back when it lays this over
// the existing ice, so it cannot be registered as it stands.
NodeDef ice_def() {
  NodeDef ice{.description = "Ice", .groups = {{"cracky", 3}, {"melts", 1}}, .sounds = node_sound_glass_defaults(),
              .drawtype = "glasslike", .tiles = {"braxmapgen_ice.png"}, .paramtype = "light", .alpha = 200};
  ice.ext.set<default_::FreezeMelt>({"default:water_source"});
  return ice;
}

// One row yields two nodes, a source and its flowing form, each of which names the pair.
struct DarkWater {
  const char* source;
  const char* source_desc;
  const char* flowing;
  bool renewable;
  int range;
};

// The flowing form needs this tile twice, without and with backface culling, in the order its
// special tiles are given.
qv::Tile flow_tile(bool culling) {
  qv::Tile t("braxmapgen_black_water_flow.png");
  t.backface_culling = culling;
  t.animation = qv::TileAnimation::vertical_frames(1);
  return t;
}

std::vector<NodeDef> dark_waters() {
  const DarkWater rows[] = {
      {"braxmapgen:blacksource", "Black Water Source", "braxmapgen:blackflowing", true, 8},
      {"braxmapgen:black_river_source", "Black River Source", "braxmapgen:black_river_flowing", false, 2},
  };
  std::vector<NodeDef> out;
  for (const DarkWater& r : rows) {
    // Everything both forms share, the two alternative names included, so source and flowing
    // cannot disagree about their partner, range or damage. The black river is not renewable: a
    // source taken from it is not made again by its neighbours.
    NodeDef common{.groups = {{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}}, .tiles = {"braxmapgen_black_water.png"},
                   .paramtype = "light", .walkable = false, .pointable = false, .diggable = false,
                   .buildable_to = true, .damage_per_second = 2, .liquid_alternative_flowing = r.flowing,
                   .liquid_alternative_source = r.source, .liquid_viscosity = 1, .liquid_renewable = r.renewable,
                   .liquid_range = r.range, .post_effect_color = {192, 140, 140, 140}};
    NodeDef source = common;
    source.name = r.source;
    source.description = r.source_desc;
    source.drawtype = "liquid";
    source.liquidtype = "source";
    source.alpha = 240;
    // Set on the source alone, after the copy; the flowing form still hurts through the shared
    // damage but does not drown.
    source.drowning = 1;
    NodeDef flowing = common;
    flowing.name = r.flowing;
    flowing.drawtype = "flowingliquid";
    flowing.liquidtype = "flowing";
    flowing.paramtype2 = "flowingliquid";
    flowing.alpha = 245;
    flowing.groups["not_in_creative_inventory"] = 1;
    flowing.special_tiles = {flow_tile(false), flow_tile(true)};
    out.push_back(std::move(source));
    out.push_back(std::move(flowing));
  }
  return out;
}

struct GrassRow {
  const char* name;
  const char* description;
  const char* tint;  // "#rrggbb:ratio", or nothing
};

// The names must match those in the header. The last must be kPlainRegionalGrass, because
// leading_grass returns that name when it finds nothing, and adopt_grass places it.
constexpr GrassRow kGrasses[] = {
    {"braxmapgen:dunland_grass", "Dunland Grass", "#35ba3c:50"},
    {"braxmapgen:ironhill_grass", "Iron Hills Grass", "#1cbca7:60"},
    {"braxmapgen:gondor_grass", "Gondor Grass", nullptr},
    {"braxmapgen:lorien_grass", "Lorien Grass", "#5bf7ea:75"},
    {"braxmapgen:fangorn_grass", "? Grass", "#720e6f:30"},
    {"braxmapgen:mirkwood_grass", "Mirkwood Grass", "#331507:120"},
    {"braxmapgen:rohan_grass", "? Grass", "#af5301:95"},
    {"braxmapgen:shire_grass", "Shire Grass", "#86ad06:105"},
    {"braxmapgen:ithilien_grass", "Ithilien Grass", "#ba6f35:50"},
    {"braxmapgen:default_grass", "", nullptr},
};

NodeDef grass_def(const GrassRow& row) {
  // For Dunland this gives "^[colorize:#35ba3c:50", appended to the texture name; without a tint
  // the texture is used as it is.
  const std::string tint = row.tint ? std::string("^[colorize:") + row.tint : "";
  const std::string top = "default_grass.png" + tint;
  // The brackets limit the tint to the grass overlay. Without them the colour would cover the dirt
  // below it too.
  const std::string side =
      row.tint ? "default_dirt.png^(default_grass_side.png" + tint + ")" : "default_dirt.png^default_grass_side.png";
  qv::Tile side_tile(side);
  // The grass fringe belongs at the top edge of the side, so the texture must not be treated as
  // repeating vertically.
  side_tile.tileable_vertical = false;
  // Only the plain grass keeps the footstep of dirt; the others sound like grass. The view makes
  // this a comparison of text, not of pointers.
  const bool plain = std::string_view(row.name) == kPlainRegionalGrass;
  return {.description = row.description,
          .groups = {{"crumbly", 3}, {"soil", 1}, {"braxmapgen_grass", 1}, {"not_in_creative_inventory", 1}},
          .sounds = plain ? node_sound_dirt_defaults()
                          : node_sound_dirt_defaults({{"footstep", {"default_grass_footstep", 0.25f}}}),
          .tiles = {top, "default_dirt.png", side_tile},
          .drop = "default:dirt"};
}

// Searches a cube of 5 by 5 by 5 nodes centred on the grass. With no regional grass in it the node
// still becomes the plain one, so each node is handled once. A converted node counts in later
// searches, which lets a region's grass spread.
void adopt_grass(Server& server, Vec3s pos) {
  const auto found = qv::find_nodes_in_area(server.map(), pos - Vec3s{2, 2, 2}, pos + Vec3s{2, 2, 2},
                                            {"group:braxmapgen_grass"});
  std::vector<std::string> names;
  names.reserve(found.positions.size());
  // The order of the search is kept, because leading_grass settles ties by it.
  for (Vec3s p : found.positions) names.push_back(server.node_info(p).name);
  server.set_node(pos, {leading_grass(names), 0, 0});
}

// Grass under a solid block or any liquid turns to dirt.
void smother_grass(Server& server, Vec3s pos) {
  const qv::ContentId above = server.map().get_node(pos + Vec3s{0, 1, 0}).content;
  // The block above is not loaded, so nothing is known about the cover yet; the grass waits for a
  // later run.
  if (server.map().nodes().name(above) == "ignore") return;
  const NodeDef* def = node_def_of(server, above);
  if (!def) return;
  const bool passes_light = def->sunlight_propagates || def->paramtype == "light";
  // Liquids need their own test because they can let light through: the dark waters have paramtype
  // "light" and would otherwise leave the grass alive, as fog does.
  if (passes_light && !def->is_liquid()) return;
  server.set_node(pos, {"default:dirt", 0, 0});
}

// ---- dwarf tombs ----
constexpr int kTombChance = 50;
// The walk tests offsets 0 to 24, which is up to 25 nodes.
constexpr int kTombWalk = 24;

// The cheap tests come first: a chunk at the wrong depth or without dungeon rooms is left before
// the voxel buffer is touched.
void register_tomb_pass(qv::ModContext& ctx) {
  ctx.server().register_on_generated([](Server& server, Vec3s minp, Vec3s, uint32_t) {
    qv::GenerationQueue& gq = server.generation_queue();
    if (!tomb_depth(minp.y, gq.settings().water_level())) return;
    const auto rooms = gq.gennotify("dungeon");
    if (rooms.empty()) return;
    lay_dwarf_tombs(server, rooms);
  });
}

void register_ruins(qv::ModContext& ctx) {
  // The ratio is per node of ground: over a 16 by 16 square, 256 times 0.004 is about 1.02 tries
  // and 256 times 0.0045 about 1.15. A try counts only on snow, so the ruins depend on the snowy
  // biome registered below.
  const struct {
    const char* file;
    float fill_ratio;
  } ruins[] = {{"abandoned_fort.vrs", 0.004f}, {"abandoned_tower.vrs", 0.0045f}};
  for (const auto& r : ruins)
    ctx.server().mapgen().register_decoration({.name = std::string("braxmapgen:") + r.file,
                                               .deco_type = "schematic",
                                               .place_on = {"default:snowblock"},
                                               .sidelen = 16,
                                               .fill_ratio = r.fill_ratio,
                                               .flags = "place_center_x, place_center_z",
                                               .schematic = (ctx.mod_path() / "data" / "schems" / r.file).string()});
  // The engine's biomes give Angmar's cold and dry land the snow the ruins stand on. Both lay the
  // terrain's grass and dirt layers (the placeholder stone the painter turns into each region's
  // ground): a biome without them would leave bare stone for the painter to find.
  ctx.server().mapgen().register_biome({.name = "braxmapgen:angmar_snow", .node_top = "default:snowblock",
                                        .depth_top = 1, .node_filler = "mapgen_dirt", .depth_filler = 3,
                                        .heat_point = 0, .humidity_point = 0});
  // The engine takes the biome whose heat and humidity point is nearest. At heat 20 and humidity
  // 20 the squared distance is 800 to the snow and 2825 to this one, so snow wins.
  ctx.server().mapgen().register_biome({.name = "braxmapgen:plain", .node_top = "mapgen_dirt_with_grass",
                                        .depth_top = 1, .node_filler = "mapgen_dirt", .depth_filler = 3,
                                        .heat_point = 60, .humidity_point = 55});
}

}  // namespace

// A name takes the lead only by passing the present count, not by equalling it. For shire, rohan,
// rohan, shire the result is rohan: it reaches 2 first, and the later 2 of shire does not displace
// it.
std::string leading_grass(const std::vector<std::string>& found) {
  std::string leader = kPlainRegionalGrass;
  int lead = 0;
  std::map<std::string, int, std::less<>> counts;
  for (const std::string& n : found)
    if (int c = ++counts[n]; c > lead) leader = n, lead = c;
  return leader;
}

// Both ends are included. With the water level at 1, chunks whose lowest y lies from -1249 to -249
// are searched.
bool tomb_depth(int chunk_min_y, int water_level) {
  return chunk_min_y >= water_level - 1250 && chunk_min_y <= water_level - 250;
}

void lay_dwarf_tombs(Server& server, const std::vector<Vec3s>& rooms) {
  qv::VoxelBuffer* vm = server.generation_queue().current_voxel_buffer();
  // The buffer exists only while a chunk is being generated; at any other time there is nothing to
  // write to.
  if (!vm) return;
  const qv::NodeTable& nodes = server.map().nodes();
  // The lookups may come back empty, for instance when the tomb nodes are not registered. put()
  // then skips that part and still lays the others.
  const auto bottom = nodes.id("braxblocks:dwarf_tomb_bottom");
  const auto top = nodes.id("braxblocks:dwarf_tomb_top");
  const auto gold = nodes.id("default:goldblock");
  // The content alone: param2 stays as the buffer holds it.
  auto put = [&](Vec3s p, std::optional<qv::ContentId> id) {
    // Parts that would fall outside the buffer are left out one by one, so a tomb at its edge can
    // be partial.
    if (!id || !vm->area().contains(p)) return;
    qv::Node n = vm->get_node(p).value_or(qv::Node(*id, 0, 0));
    n.content = *id;
    vm->set_node(p, n);
  };
  for (Vec3s centre : rooms) {
    // Each room has its own draw, with a chance of 1 in 50.
    if (server.pcg().range(1, kTombChance) != 1) continue;
    Vec3s spot = centre;
    // Walks from the centre towards higher z until something other than air, or the end of the
    // buffer. The tomb's lower half replaces the node that stopped it: from z 100 with a wall at
    // 104, the halves lie at 104 and 105, with gold one node beneath each.
    for (int i = 0; i <= kTombWalk; ++i, spot.z = static_cast<int16_t>(spot.z + 1)) {
      const auto n = vm->area().contains(spot) ? vm->get_node(spot) : std::nullopt;
      if (!n || n->content != qv::kContentAir) break;
    }
    put(spot, bottom);
    put(spot + Vec3s{0, 0, 1}, top);
    put(spot - Vec3s{0, 1, 0}, gold);
    put(spot + Vec3s{0, -1, 1}, gold);
  }
  // Written once after all rooms, since put() changes only the buffer.
  vm->write_to_map(server.map());
}

void init_nodes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  // A refused registration is logged and the remaining nodes are still registered.
  auto report = [&](const qv::RegResult& r) {
    if (!r) ctx.server().log().error("braxmapgen: " + r.error);
  };
  for (NodeDef& def : biome_nodes()) {
    // The name is copied first, because the definition that holds it is moved away in the same
    // call.
    const std::string name = def.name;
    report(reg.register_node(name, std::move(def)));
  }
  report(reg.override_node("default:ice", [](NodeDef& d) {
    // Assigning the new definition wipes every field of the old one, so the name is saved
    // beforehand and the type set again afterwards.
    const std::string name = d.name;
    d = ice_def();
    d.name = name;
    d.type = qv::ItemDef::Type::Node;
  }));
  for (NodeDef& def : dark_waters()) {
    const std::string name = def.name;
    report(reg.register_node(name, std::move(def)));
  }
  // Comes after the dark waters so that both names are already registered. Only the black water
  // gets a bucket here, not the river.
  bucket::register_liquid(ctx, "braxmapgen:blacksource", "braxmapgen:blackflowing", "braxmapgen:bucket_mordor",
                          "braxmapgen_bucket_mordor_water.png", "Mordor Water Bucket");
  for (const GrassRow& row : kGrasses) report(reg.register_node(row.name, grass_def(row)));

  Server& server = ctx.server();
  // With a chance of 1 every matching node is handled at each run, so grass is converted at the
  // first run that reaches it.
  server.register_periodic_handler({.label = "Grass adoption", .nodenames = {"default:dirt_with_grass"},
                                    .interval = 2, .chance = 1,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { adopt_grass(s, pos); }});
  // At 1 in 20 every 2 seconds, covered grass lasts about 40 seconds on average.
  server.register_periodic_handler({.label = "Grass smothering", .nodenames = {"group:braxmapgen_grass"},
                                    .interval = 2, .chance = 20, .draw_gaps = true,
                                    .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { smother_grass(s, pos); }});
  register_tomb_pass(ctx);
  register_ruins(ctx);
}

}  // namespace fernholt::braxmapgen
