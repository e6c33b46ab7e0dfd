// Every recipe of the mod: alloys, storage blocks both ways, smelting, the metal tools and the
// moon-letter items. Shaped recipes may be shifted in the grid but are never mirrored.
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxores/braxores.h"

namespace fernholt::braxores {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The output string may carry a count after a space, as in "braxores:orc_steel_ingot 2"; without
// one it names a single item. Each inner vector of `rows` is one row of the grid.
struct ShapedRow {
  std::string output;
  Rows rows;
};

constexpr const char* kStick = "group:stick";
constexpr const char* kStone = "group:stone";

// Two rows feed on others of the list: ithildin_1 goes into ithildin_stone_1, and ithildin_lamp_1
// into ithildin_stonelamp_1. Moon-letter items appear here in their lit "_1" form alone. The list
// is returned by value, so the caller may move the grids out of it.
std::vector<ShapedRow> alloy_and_moon_rows() {
  return {
      {"braxores:galvorn_ingot", {{"braxores:lead_ingot", "default:mese_crystal"}}},
      {"braxores:orc_steel_ingot 2", {{"default:steel_ingot", "braxores:lead_ingot", "default:steel_ingot"}}},
      {"braxores:ithildin_1", {{"braxores:mithril_ingot", "braxores:geodes_crystal_1"}}},
      {"braxores:ithildin_stone_1", {{"braxores:ithildin_1", kStone}}},
      {"braxores:ithildin_lamp_1", {{"braxores:mithril_ingot", "braxblocks:elf_torch"}}},
      {"braxores:ithildin_stonelamp_1", {{"braxores:ithildin_lamp_1", kStone}}},
  };
}

// One row yields two recipes in register_recipes: nine items to the block, and the block back to
// nine items.
struct StorageRow {
  const char* block;
  const char* item;
};
constexpr StorageRow kStorage[] = {
    {"braxores:silver_block", "braxores:silver_ingot"},   {"braxores:tin_block", "braxores:tin_ingot"},
    {"braxores:lead_block", "braxores:lead_ingot"},       {"braxores:mithril_block", "braxores:mithril_ingot"},
    {"braxores:galvorn_block", "braxores:galvorn_ingot"}, {"braxores:tilkal", "braxores:tilkal_ingot"},
    {"braxores:pearl_block", "braxores:pearl"},           {"braxores:salt_block", "braxores:salt"},
};

// Only input and output are given, so whatever else a cooking recipe holds keeps the default of
// the craft definition.
struct CookRow {
  const char* input;
  const char* output;
};
constexpr CookRow kCooking[] = {
    {"braxores:silver_lump", "braxores:silver_ingot"}, {"braxores:tin_lump", "braxores:tin_ingot"},
    {"braxores:lead_lump", "braxores:lead_ingot"},     {"braxores:mithril_lump", "braxores:mithril_ingot"},
    {"braxores:limestone", "braxores:marble"},         {"braxores:rough_rock_lump", "braxores:geodes_crystal_1"},
};

// The tools' materials and the grid of each kind, "I" the ingot, "S" a stick, "" empty.
struct ToolMaterial {
  const char* material;
  const char* ingot;
};
constexpr ToolMaterial kToolMaterials[] = {
    {"copper", "default:copper_ingot"}, {"tin", "braxores:tin_ingot"},         {"silver", "braxores:silver_ingot"},
    {"gold", "default:gold_ingot"},     {"galvorn", "braxores:galvorn_ingot"}, {"mithril", "braxores:mithril_ingot"},
};
// `kind` is the tail of the tool's name: "copper" and "pick" make "braxores:copperpick". A new
// kind or material needs a tool registered under the joined name.
struct ToolShape {
  const char* kind;
  Rows rows;
};
const ToolShape kToolShapes[] = {
    {"pick", {{"I", "I", "I"}, {"", "S", ""}, {"", "S", ""}}},
    {"axe", {{"I", "I"}, {"I", "S"}, {"", "S"}}},
    {"sword", {{"I"}, {"I"}, {"S"}}},
    {"shovel", {{"I"}, {"S"}, {"S"}}},
};

// Takes the grid by value, so the placeholders in kToolShapes stay intact for the next material.
// With tin, the axe row {"I", "S"} becomes {"braxores:tin_ingot", "group:stick"}, and "" stays an
// empty cell.
Rows with_ingot(Rows rows, const std::string& ingot) {
  for (auto& row : rows)
    for (auto& cell : row) cell = cell == "I" ? ingot : cell == "S" ? kStick : cell;
  return rows;
}

}  // namespace

void register_recipes(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  auto shaped = [&](std::string output, Rows rows) {
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = std::move(output), .recipe = std::move(rows)}, mod);
  };
  // The temporary list lives until the loop ends, so moving each grid out of it is sound.
  for (ShapedRow& r : alloy_and_moon_rows()) shaped(r.output, std::move(r.rows));
  crafts.register_craft({.type = qv::CraftType::Shapeless,
                         .output = "braxores:tilkal_ingot",
                         .items = {"default:copper_ingot", "braxores:silver_ingot", "braxores:tin_ingot",
                                   "braxores:lead_ingot", "default:steel_ingot", "default:gold_ingot"}},
                        mod);
  for (const StorageRow& r : kStorage) {
    // A full 3 by 3 grid of the item. The way back gives 9, so packing and unpacking neither gains
    // nor loses any.
    shaped(r.block, Rows(3, std::vector<std::string>(3, r.item)));
    shaped(std::string(r.item) + " 9", {{r.block}});
  }
  for (const CookRow& r : kCooking)
    crafts.register_craft({.type = qv::CraftType::Cooking, .output = r.output, .input = r.input}, mod);
  // Six materials by four shapes make 24 recipes.
  for (const ToolMaterial& m : kToolMaterials)
    for (const ToolShape& k : kToolShapes)
      shaped(std::string("braxores:") + m.material + k.kind, with_ingot(k.rows, m.ingot));
}

}  // namespace fernholt::braxores
