// The nine bows, the thirteen arrow kinds, the target block and the mod's extra recipes.
#include "games/Ashenvael/mods/bows/bows.h"

namespace ashenvael::bows {

namespace {

// One bow as register_bow needs it. The name has no prefix: "bow_wood" becomes `bows:bow_wood`
// and, loaded, `bows:bow_wood_loaded`.
struct BowRow {
  const char* name;
  const char* description;
  const char* texture;
  const char* texture_loaded;
  // Stored less one by register_bow, and shoot divides 65535 by the stored value. The wooden bow's
  // 50 becomes 49, or 1337 wear a shot. The Admin bow's 0 becomes -1, which wears nothing.
  int uses;
  // Added to a base speed of 19, so the wooden bow shoots at 20 and the Admin bow at 58.
  int level;
  const char* material;  // nullptr: not craftable
};

const BowRow kBows[] = {
    {"bow_wood", "Wooden bow", "bows_bow.png", "bows_bow_loaded.png", 50, 1, "group:stick"},
    {"bow_stone", "Stone bow", "bows_bow_stone.png", "bows_bow_loaded_stone.png", 70, 4, "group:stone"},
    {"bow_steel", "Steel bow", "bows_bow_steel.png", "bows_bow_loaded_steel.png", 140, 8, "default:steel_ingot"},
    {"bow_bronze", "Bronze bow", "bows_bow_bronze.png", "bows_bow_loaded_bronze.png", 280, 10, "default:bronze_ingot"},
    {"bow_obsidian", "Obsidian bow", "bows_bow_ob.png", "bows_bow_loaded_ob.png", 400, 11, "default:obsidian"},
    {"bow_mese", "Mese bow", "bows_bow_mese.png", "bows_bow_loaded_mese.png", 500, 13, "default:mese_crystal"},
    {"bow_diamond", "Diamond bow", "bows_bow_diamond.png", "bows_bow_loaded_diamond.png", 800, 19, "default:diamond"},
    {"bow_rainbow", "Rainbow bow", "bows_bow_rain.png", "bows_bow_loaded_rain.png", 1100, 19, "default:nyancat_rainbow"},
    {"bow_admin", "Admin bow", "bows_bow_admin.png", "bows_bow_loaded_admin.png", 0, 39, nullptr},
};

// One arrow kind. The handlers and flags at the end have defaults, so a plain arrow's row stops at
// its recipe head.
struct ArrowRow {
  const char* name;
  const char* description;
  // A string of its own, since the tinted textures are put together at run time.
  std::string texture;
  int damage;
  int per_craft;     // 0: not craftable
  const char* head;  // the recipe's first cell
  // A std::function made from nullptr is empty, and arrow_step tests for that. An empty node
  // handler means the common on_hit_node, an empty object or step handler means nothing extra.
  NodeHitFn node = nullptr;
  ObjectHitFn object = nullptr;
  ArrowStepFn step = nullptr;
  bool hidden = false;
  // Such a kind is left out altogether when `tnt:tnt` is not registered.
  bool needs_tnt = false;
};

// The rows are built anew at each call and returned by value, so nothing in them refers to the
// local `wood` or `tint`.
std::vector<ArrowRow> arrow_rows() {
  // For a kind that must not stay in the node. Leaving the handler empty would make the arrow
  // stick there, to be collected by players.
  const auto remove_on_node = [](qv::Server& s, qv::ObjectHandle arrow, qv::Vec3f, qv::ObjectHandle, qv::Vec3f) {
    arrow_remove(s, arrow);
  };
  const std::string wood = "bows_arrow_wood.png";
  auto tint = [&](const char* colour) { return wood + "^[colorize:" + colour; };
  // The values go by position, so a row that sets a late flag has to fill the handlers before it
  // with nullptr. The Toxic arrow's damage of 0 leaves the health as it was at the common hit; its
  // harm comes from punches.
  return {
      {"arrow", "Arrow", "bows_arrow_wood.png", 5, 8, "default:stone"},
      {"arrow_admin", "Admin arrow", tint("#ea00cccc"), 9000, 0, nullptr, remove_on_node, arrow_admin_object, nullptr,
       true},
      {"arrow_steel", "Steel arrow", tint("#FFFFFFcc"), 8, 8, "default:steel_ingot"},
      {"arrow_gold", "Gold arrow", tint("#d7c633cc"), 10, 8, "default:gold_ingot"},
      {"arrow_mese", "Mese arrow", tint("#e3ff00cc"), 12, 8, "default:mese_crystal"},
      {"arrow_diamond", "Diamond arrow", tint("#15d7c2cc"), 15, 8, "default:diamond"},
      {"arrow_fire", "Fire arrow", tint("#ffb400cc"), 10, 1, "default:torch", arrow_fire, arrow_fire_object},
      {"arrow_build", "Build arrow", tint("#33336677"), 8, 8, "default:obsidian", arrow_build},
      {"arrow_dig", "Dig arrow", tint("#333333aa"), 8, 16, "default:pick_steel", arrow_dig},
      {"arrow_toxic", "Toxic arrow", tint("#66aa11aa"), 0, 1, "wildgrowth:eye", nullptr, arrow_toxic},
      {"arrow_Tetanus", "Tetanus arrow", tint("#aa5500aa"), 2, 4, "bucket:bucket_water", nullptr, arrow_tetanus},
      {"arrow_tnt", "TNT arrow", "bows_arrow_tnt.png", 25, 1, "tnt:tnt", arrow_tnt_node, arrow_tnt_object, nullptr, false,
       true},
      {"arrow_rainbow", "Rainbow arrow", wood + "^bows_rainbow.png", 11, 8, "default:nyancat_rainbow", nullptr,
       arrow_rainbow_object, arrow_rainbow_step},
  };
}

void register_target(qv::ModContext& ctx) {
  // Five overlapping boxes approximate a round disc, 0.125 thick, against the +z side of the cell.
  // They run from 1 wide and 0.375 high to 0.25 wide and 1 high.
  const std::vector<qv::Box> disc = {
      {-0.5f, -0.1875f, 0.375f, 0.5f, 0.1875f, 0.5f},   {-0.4375f, -0.25f, 0.375f, 0.4375f, 0.25f, 0.5f},
      {-0.375f, -0.375f, 0.375f, 0.375f, 0.375f, 0.5f}, {-0.25f, -0.4375f, 0.375f, 0.25f, 0.4375f, 0.5f},
      {-0.125f, -0.5f, 0.375f, 0.125f, 0.5f, 0.5f},
  };
  const qv::Tile w("default_wood.png");
  // No signal-circuit package is part of the game: the target is a plain block.
  ctx.registry().register_node("bows:target",
                               {.description = "Target",
                                .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}},
                                .drawtype = "nodebox",
                                .tiles = {w, w, w, w, w, qv::Tile("default_wood.png^bows_target.png")},
                                .paramtype = "light",
                                .paramtype2 = "facedir",
                                .sunlight_propagates = true,
                                .node_box = {.type = "fixed", .fixed = disc}});
  // Five pieces of any wood in the shape of a plus make one target.
  const std::string g = "group:wood";
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped, .output = "bows:target", .recipe = {{"", g, ""}, {g, g, g}, {"", g, ""}}},
      ctx.mod_name());
}

}  // namespace

// Reads the `tnt` flag from the state, so init must have set it before this runs.
void register_catalogue(qv::ModContext& ctx) {
  qv::Server& s = ctx.server();
  const State& st = s.state<State>();
  for (const BowRow& b : kBows) {
    BowDefinition def{.description = b.description,
                      .texture = b.texture,
                      .texture_loaded = b.texture_loaded,
                      .uses = b.uses,
                      .level = b.level};
    if (b.material) {
      const std::string m = b.material, c = "farming:cotton";
      // Three of the material in a curve with three cotton as the string down the right side.
      def.craft = {{"", m, c}, {m, "", c}, {"", m, c}};
    }
    register_bow(s, b.name, std::move(def));
  }
  for (const ArrowRow& a : arrow_rows()) {
    // Skipped before anything is registered, so neither the item, its recipe nor its record exists
    // without TNT.
    if (a.needs_tnt && !st.tnt) continue;
    ArrowDefinition def{.description = a.description,
                        .texture = a.texture,
                        .damage = a.damage,
                        .craft_count = a.per_craft,
                        .hidden = a.hidden,
                        .on_hit_node = a.node,
                        .on_hit_object = a.object,
                        .on_step = a.step};
    // One row of the head and two sticks. For the steel arrow this gives 8 arrows for one ingot; a
    // count of 0 leaves `craft` empty, and register_arrow then adds no recipe.
    if (a.per_craft > 0) def.craft = {{a.head, "group:stick", "group:stick"}};
    register_arrow(s, a.name, std::move(def));
  }
  register_target(ctx);
  auto& crafts = s.crafts();
  crafts.register_craft({.type = qv::CraftType::Shapeless, .output = "default:flint", .items = {"default:gravel"}},
                        ctx.mod_name());
  crafts.register_craft({.type = qv::CraftType::Shapeless, .output = "farming:cotton 4", .items = {"group:wool"}},
                        ctx.mod_name());
  // register_bow puts both forms of a bow in the group, so a loaded one burns as well.
  crafts.register_craft({.type = qv::CraftType::Fuel, .input = "group:bow", .burntime = 3}, ctx.mod_name());
}

// The flags are read once, here, and the handlers use these copies, so a setting changed later
// does not reach them. They must be set before register_catalogue decides on the TNT arrow.
void init(qv::ModContext& ctx) {
  qv::Server& s = ctx.server();
  State& st = s.state<State>();
  st.pvp = s.settings().get_bool("enable_pvp").value_or(false);
  st.creative = s.settings().get_bool("creative_mode").value_or(false);
  // This sees what is registered at this moment, so the TNT node has to be registered before this
  // mod starts.
  st.tnt = s.registry().is_known("tnt:tnt");
  register_arrow_entity(ctx);
  register_catalogue(ctx);
}

}  // namespace ashenvael::bows
