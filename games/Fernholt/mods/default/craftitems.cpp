// Craft items: sticks, paper, lumps, ingots, crystals, shards; and the two books.
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

struct CraftRow {
  const char* name;
  const char* description;
  qv::Groups groups;
};

const CraftRow kItems[] = {
    {"default:stick", "Stick", {{"stick", 1}}},
    {"default:paper", "Paper", {}},
    {"default:coal_lump", "Coal Lump", {}},
    {"default:iron_lump", "Iron Lump", {}},
    {"default:copper_lump", "Copper Lump", {}},
    {"default:mese_crystal", "Mese Crystal", {}},
    {"default:gold_lump", "Gold Lump", {}},
    {"default:clay_lump", "Clay Lump", {}},
    {"default:steel_ingot", "Steel Ingot", {}},
    {"default:copper_ingot", "Copper Ingot", {}},
    {"default:bronze_ingot", "Bronze Ingot", {}},
    {"default:gold_ingot", "Gold Ingot", {}},
    {"default:mese_crystal_fragment", "Mese Crystal Fragment", {}},
    {"default:clay_brick", "Clay Brick", {}},
    {"default:scorched_stuff", "Scorched Stuff", {}},
    {"default:obsidian_shard", "Obsidian Shard", {}},
};

}  // namespace

void init_craftitems(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const CraftRow& row : kItems) {
    const std::string name = row.name;
    qv::ItemDef def{.description = row.description,
                    .inventory_image = "default_" + name.substr(name.find(':') + 1) + ".png",
                    .groups = row.groups};
    if (auto r = reg.register_craftitem(name, std::move(def)); !r) ctx.server().log().error("default: " + r.error);
  }
  reg.register_craftitem("default:book", {.description = "Book", .inventory_image = "default_book.png",
                                         .groups = {{"book", 1}}});
  reg.register_craftitem("default:book_written",
                         {.description = "Book With Text", .inventory_image = "default_book_written.png",
                          .groups = {{"book", 1}, {"not_in_creative_inventory", 1}}, .stack_max = 1});
}

}  // namespace fernholt::default_
