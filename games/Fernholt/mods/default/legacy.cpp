// Names of older versions of the game and of mods it no longer has, kept so old worlds and
// inventories load: aliases to current names (or air), a legacy dirt that clears itself, and
// retired creature kinds that vanish at their first step.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

// Bare names of the first worlds, now in the base namespace.
constexpr const char* kBareNames[] = {
    "stone", "stone_with_coal", "stone_with_iron", "dirt_with_grass", "dirt_with_grass_footsteps", "dirt", "sand",
    "gravel", "sandstone", "clay", "brick", "tree", "jungletree", "junglegrass", "leaves", "cactus", "papyrus",
    "bookshelf", "glass", "rail", "ladder", "wood", "mese", "cloud", "water_flowing", "water_source", "lava_flowing",
    "lava_source", "torch", "sign_wall", "furnace", "chest", "cobble", "mossycobble", "steelblock", "nyancat",
    "nyancat_rainbow", "sapling", "apple", "paper", "book", "steel_ingot", "clay_brick",
};

struct Alias {
  const char* old_name;
  const char* current;
};

constexpr Alias kAliases[] = {
    // Bare names with another target.
    {"wooden_fence", "default:fence_wood"},
    {"locked_chest", "default:chest_locked"},
    {"Stick", "default:stick"},
    {"lump_of_coal", "default:coal_lump"},
    {"lump_of_iron", "default:iron_lump"},
    {"lump_of_clay", "default:clay_lump"},
    {"scorched_stuff", "default:dirt"},
    {"rat", "default:dirt"},
    {"cooked_rat", "default:dirt"},
    {"firefly", "braxplants:firefly"},
    // A former ore mod.
    {"moreores:mineral_gold", "default:stone_with_gold"},
    {"moreores:gold_block", "default:goldblock"},
    {"moreores:gold_lump", "default:gold_lump"},
    {"moreores:gold_ingot", "default:gold_ingot"},
    {"moreores:mineral_copper", "default:stone_with_copper"},
    {"moreores:copper_lump", "default:copper_lump"},
    {"moreores:copper_ingot", "default:copper_ingot"},
    {"moreores:copper_block", "default:copperblock"},
    {"moreores:bronze_ingot", "default:bronze_ingot"},
    {"moreores:bronze_block", "default:bronzeblock"},
    // A former diamond mod.
    {"diamonds:diamond_in_ground", "default:stone_with_diamond"},
    {"diamonds:block", "default:diamondblock"},
    {"diamonds:sword", "default:sword_diamond"},
    {"diamonds:pick", "default:pick_diamond"},
    {"diamonds:shovel", "default:shovel_diamond"},
    {"diamonds:axe", "default:axe_diamond"},
    {"diamonds:diamond", "default:diamond"},
    {"diamonds:ingot", "default:diamond"},
    // The former seasonal mod.
    {"braxspecial:helmet_birthday", "braxarmor:helmet_bronze"},
    {"braxspecial:chestplate_birthday", "braxarmor:chestplate_bronze"},
    {"braxspecial:leggings_birthday", "braxarmor:leggings_bronze"},
    {"braxspecial:boots_birthday", "braxarmor:boots_bronze"},
    {"braxspecial:shield_birthday", "braxarmor:shield_bronze"},
    {"braxspecial:birthday_paxel", "braxores:mithrilpick"},
    {"braxspecial:chest", "default:chest"},
    {"braxspecial:cake_knife", "default:sword_steel"},
    {"braxspecial:cake_slice", "default:apple"},
    {"braxspecial:cake", "default:bread"},
    {"braxspecial:jackomelon", "braxfarming:melon"},
    {"braxspecial:jackomelon_lighted", "braxfarming:melon"},
    {"braxspecial:scarecrow", "braxfarming:melon"},
    {"braxspecial:scarecrow_bottom", "braxfarming:melon"},
    {"braxspecial:scarecrow_light", "braxfarming:melon"},
    // Placeholders of the world generator.
    {"braxmapgen:beechgen", "air"},
    {"braxmapgen:mallorngen", "air"},
    {"braxmapgen:mirkgen", "air"},
    // Retired names of the base namespace.
    {"default:diamond", "default:mese_crystal"},
    {"default:stone_with_diamond", "default:stone_with_mese"},
    {"default:diamondblock", "default:mese"},
    {"default:fence_wood", "braxblocks:fence_wood"},
    {"default:ladder", "braxblocks:ladder_wood"},
    {"default:nyancat", "braxores:mithril_block"},
    {"default:nyancat_rainbow", "braxores:galvorn_block"},
};

// Old tools: a material prefix and a tool word, now "default:<word>_<material>".
struct Prefix {
  const char* prefix;
  const char* material;
};
constexpr Prefix kToolPrefixes[] = {{"W", "wood"}, {"ST", "stone"}, {"Steel", "steel"}, {"Mese", "mese"}};
constexpr const char* kToolWords[] = {"Pick", "Shovel", "Axe", "Sword"};
// Only the pick has an old mese name.
constexpr bool old_tool_existed(const Prefix& p, std::string_view word) {
  return std::string_view(p.material) != "mese" || word == "Pick";
}

constexpr const char* kHatchWoods[] = {"alder", "birch", "lebethron", "mallorn"};
constexpr const char* kGuardKinds[] = {"dwarven", "elven", "gondor", "orc", "rohan", "uruk_hai"};

// Targets of old names that name no item of the game: items under those old names take the new
// name and stay items without a definition, so their aliases are no fault to warn about.
constexpr const char* kAbsentTargets[] = {"default:pick_mese",     "default:sword_diamond", "default:pick_diamond",
                                          "default:shovel_diamond", "default:axe_diamond",   "braxplants:firefly",
                                          "default:bread"};

void register_aliases(qv::ModContext& ctx) {
  for (const char* name : kAbsentTargets) ctx.knows_absent(name);
  const auto alias = [&ctx](const std::string& old_name, const std::string& current) {
    if (auto r = ctx.registry().register_alias(old_name, current); !r) ctx.server().log().warning("default: " + r.error);
  };
  for (const char* name : kBareNames) alias(name, std::string("default:") + name);
  for (const Alias& a : kAliases) alias(a.old_name, a.current);
  for (const Prefix& p : kToolPrefixes)
    for (const char* word : kToolWords)
      if (old_tool_existed(p, word)) alias(std::string(p.prefix) + word, "default:" + qv::to_lower(word) + "_" + p.material);
  for (const char* wood : kHatchWoods) {
    const std::string old_name = std::string("hatches:hatch_") + wood + "wood";
    const std::string current = std::string("braxblocks:hatch_") + wood;
    alias(old_name, current);
    alias(old_name + "_open", current + "_open");
  }
  for (const char* kind : kGuardKinds) alias(std::string("braxnpc:") + kind + "_guard_spawner", "default:rdirt");
}

void register_legacy_dirt(qv::ModContext& ctx) {
  qv::NodeDef dirt;
  dirt.description = "Legacy Dirt";
  dirt.tiles = {"default_dirt.png"};
  dirt.drop = "default:dirt";
  dirt.groups = {{"not_in_creative_inventory", 1}, {"oddly_breakable_by_hand", 1}};
  ctx.registry().register_node("default:rdirt", std::move(dirt));
  ctx.server().register_periodic_handler({
      .label = "Legacy dirt clears",
      .nodenames = {"default:rdirt"},
      .interval = 10,
      .chance = 1,
      .action = [](Server& s, Vec3s pos, const qv::NodeInfo&, int, int) { s.set_node(pos, {"air"}); },
  });
}

// Stored creatures of retired kinds disappear as soon as their block is active.
void register_retired_entities(Server& server) {
  std::vector<std::string> kinds{"npcf:nametag"};
  for (const char* kind : kGuardKinds) kinds.push_back(std::string("braxnpc:") + kind + "_guard");
  for (const std::string& kind : kinds) {
    qv::EntityDef def;
    def.initial_properties.physical = false;
    def.on_step = [](Server& s, qv::ObjectHandle self, float, const qv::CollisionMoveResult*) {
      s.objects().remove(self);
    };
    server.objects().register_entity(kind, std::move(def));
  }
}

}  // namespace

void init_legacy(qv::ModContext& ctx) {
  register_aliases(ctx);
  register_legacy_dirt(ctx);
  register_retired_entities(ctx.server());
}

}  // namespace fernholt::default_
