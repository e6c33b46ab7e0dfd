// The framework's items (name tag, leather, meats, lasso, net, shears, protection rune, saddle)
// and their recipes, as tables.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/mobs_ondrel/internal.h"

namespace ashenvael::mobs {

namespace {

// One row per item. An eat of 0 means the item cannot be eaten, and translated set to false keeps
// the description out of intllib.
struct ItemRow {
  const char* name;
  qv::ItemDef::Type type;
  const char* description;
  const char* image;
  int eat = 0;  // hit points a food item gives
  bool translated = true;
};

constexpr ItemRow kItems[] = {
    {.name = kNametag, .type = qv::ItemDef::Type::Craft, .description = "Nametag", .image = "mobs_nametag.png"},
    {.name = kLeather, .type = qv::ItemDef::Type::Craft, .description = "Leather", .image = "mobs_leather.png"},
    {.name = kMeatRaw, .type = qv::ItemDef::Type::Craft, .description = "Raw Meat", .image = "mobs_meat_raw.png", .eat = 3},
    {.name = kMeat, .type = qv::ItemDef::Type::Craft, .description = "Meat", .image = "mobs_meat.png", .eat = 8},
    {.name = kMagicLasso, .type = qv::ItemDef::Type::Tool,
     .description = "Magic Lasso(click use button to put animal into inventory)", .image = "mobs_magic_lasso.png"},
    {.name = kNet, .type = qv::ItemDef::Type::Tool, .description = "Net(click use button to put animal into inventory)",
     .image = "mobs_net.png"},
    {.name = kShears, .type = qv::ItemDef::Type::Tool, .description = "Steel Shears(click use button to shear)",
     .image = "mobs_shears.png"},
    {.name = kProtector, .type = qv::ItemDef::Type::Craft, .description = "Mob Protection Rune", .image = "mobs_protector.png"},
    {.name = kSaddle, .type = qv::ItemDef::Type::Craft, .description = "Saddle", .image = "mobs_saddle.png",
     .translated = false},
};

using Grid = std::vector<std::vector<std::string>>;

// Grid rows run from top to bottom, and an empty string marks a cell that stays empty.
struct ShapedRow {
  const char* output;
  Grid grid;
};

const ShapedRow kShaped[] = {
    {kMagicLasso,
     {{"farming:string", "default:gold_lump", "farming:string"},
      {"default:gold_lump", "default:diamondblock", "default:gold_lump"},
      {"farming:string", "default:gold_lump", "farming:string"}}},
    {kNet,
     {{"default:stick", "", "default:stick"},
      {"default:stick", "", "default:stick"},
      {"farming:string", "default:stick", "farming:string"}}},
    {kShears, {{"", "default:steel_ingot", ""}, {"", "group:stick", "default:steel_ingot"}}},
    {kProtector,
     {{"default:stone", "default:stone", "default:stone"},
      {"default:stone", "default:goldblock", "default:stone"},
      {"default:stone", "default:stone", "default:stone"}}},
    {kSaddle,
     {{kLeather, kLeather, kLeather},
      {kLeather, "default:steel_ingot", kLeather},
      {kLeather, "default:steel_ingot", kLeather}}},
};

}  // namespace

// Registers the items first, then the recipes that name them. Each recipe is passed along with the
// mod's name.
void register_crafts(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const ItemRow& row : kItems) {
    // The definition is built anew for each row because registration moves it away.
    qv::ItemDef def{.type = row.type,
                    .description = row.translated ? intllib(row.description) : row.description,
                    .inventory_image = row.image};
    // Tools do not stack, so each one in the inventory is a stack of its own.
    if (row.type == qv::ItemDef::Type::Tool) def.stack_max = 1;
    if (row.eat) def.on_use = qv::builtin::item_eat(row.eat);
    if (row.type == qv::ItemDef::Type::Tool) {
      // Even default capabilities matter: wear_weapon in combat.cpp skips items that have none, so
      // with these the lasso, net and shears wear down when used to hit a creature.
      def.tool_capabilities = qv::ToolCapabilities{};
      reg.register_tool(row.name, std::move(def));
    } else {
      reg.register_craftitem(row.name, std::move(def));
    }
  }
  auto& crafts = ctx.server().crafts();
  const std::string mod = ctx.mod_name();
  // Shapeless, so the three ingredients may lie anywhere in the grid.
  crafts.register_craft({.type = qv::CraftType::Shapeless, .output = kNametag,
                         .items = {"default:paper", "dye:black", "farming:string"}},
                        mod);
  // Besides the furnace, this recipe serves item_drop: a creature killed by lava that would drop
  // raw meat, worth 3 when eaten, drops the cooked kind worth 8.
  crafts.register_craft({.type = qv::CraftType::Cooking, .output = kMeat, .input = kMeatRaw, .cooktime = 5}, mod);
  // Patterned recipes differ only in output and grid, so a new one needs just a row in kShaped.
  for (const ShapedRow& row : kShaped)
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = row.output, .recipe = row.grid}, mod);
}

}  // namespace ashenvael::mobs
