// The crafting module: the base recipes of recipes.h handed to the craft registry, crafting
// recipes first, then tool repair, cooking and fuels.
#include "games/Fernholt/mods/default/default.h"
#include "games/Fernholt/mods/default/recipes.h"

#include <sstream>

namespace fernholt::default_ {

namespace recipes {

namespace {
// Resolves one cell of a shape, in this order: a dot is an empty slot, M is the material, a single
// character is looked up in kLetters, and the rest, including a letter the table lacks, stands for
// itself. A shape with M needs a non-null material, because a null pointer cannot become a string.
std::string cell_ingredient(const std::string& cell, const char* material) {
  if (cell == ".") return "";
  if (cell == "M") return material;
  if (cell.size() == 1)
    for (const Letter& l : kLetters)
      if (cell[0] == l.letter) return l.ingredient;
  return cell;
}
}  // namespace

// Cells and slashes must be separated by blanks, since the stream splits only there. With material
// "default:x", the shape "M M / . M" gives a row of two default:x and a row of an empty slot and
// default:x. Rows are not padded to equal width.
std::vector<std::vector<std::string>> grid_of(const char* shape, const char* material) {
  std::vector<std::vector<std::string>> rows(1);
  std::istringstream in(shape);
  for (std::string cell; in >> cell;) {
    if (cell == "/") {
      rows.emplace_back();
      continue;
    }
    rows.back().push_back(cell_ingredient(cell, material));
  }
  return rows;
}

// A count of 1 adds no number; "default:stick" with count 4 gives "default:stick 4".
std::string output_of(const char* item, int count) {
  return count == 1 ? std::string(item) : std::string(item) + " " + std::to_string(count);
}

}  // namespace recipes

void init_crafting(qv::ModContext& ctx) {
  using namespace recipes;
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  auto shaped = [&](std::string output, std::vector<std::vector<std::string>> grid) {
    crafts.register_craft({.type = qv::CraftType::Shaped, .output = std::move(output), .recipe = std::move(grid)}, mod);
  };
  auto square = [](const char* item, int side) {
    return std::vector<std::vector<std::string>>(static_cast<size_t>(side),
                                                 std::vector<std::string>(static_cast<size_t>(side), item));
  };
  for (const Shaped& r : kShaped) shaped(output_of(r.output, r.count), grid_of(r.shape));
  for (const ToolKind& k : kToolKinds)
    for (const ToolMaterial& m : kToolMaterials)
      shaped(std::string("default:") + k.name + "_" + m.suffix, grid_of(k.shape, m.ingredient));
  // Nine items make a block and the block gives nine back, so converting to and fro loses nothing.
  for (const StorageBlock& b : kStorageBlocks) {
    shaped(b.block, square(b.item, 3));
    shaped(output_of(b.item, 9), square(b.block, 1));
  }
  for (const Square& s : kSquares) shaped(output_of(s.output, s.count), square(s.input, s.side));
  crafts.register_craft({.type = qv::CraftType::ToolRepair, .additional_wear = kToolRepairWear}, mod);
  for (const Cooking& c : kCooking)
    crafts.register_craft({.type = qv::CraftType::Cooking, .output = c.output, .input = c.input}, mod);
  for (const Fuel& f : kFuels)
    crafts.register_craft({.type = qv::CraftType::Fuel, .input = f.input, .burntime = f.burntime}, mod);
}

}  // namespace fernholt::default_
