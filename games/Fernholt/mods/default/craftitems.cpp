// Craft items: sticks, paper, lumps, ingots, crystals, shards; and the writable book, whose
// owner writes a title and contents while everyone else reads them page by page.
#include "builtin/game/book.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::default_ {

namespace {

struct CraftRow {
  const char* name;
  const char* description;
  qv::Groups groups;
};

// The part of each name after the colon also picks the inventory picture, so renaming an item
// means renaming its image file.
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

std::string esc(std::string_view text) { return qv::escape_form_text(text); }

// Title and text are spliced into the form string, so both go through esc; otherwise a bracket or
// semicolon in them would be read as form syntax.
std::string writing_form(const std::string& title, const std::string& text) {
  return "size[8,8]dialog[0,0;0,0;gui_chestbg.png;]"
         "field[0.25,1;7.5,0;title;Title:;" + esc(title) + "]"
         "textarea[0.23,1.5;7.5,5.8;text;Contents:;" + esc(text) + "]"
         "ma_button_exit[3.1,7;1.8,0.8;;save;Save]";
}

// The owner's name is escaped too: a name cannot end the element early.
std::string reading_form(const std::string& owner, const std::string& title, const std::string& shown, int page,
                         int page_max) {
  // The page numbers are formatted from ints and need no escaping. The page label starts at 2.4
  // and is 3.3 wide, so it ends at 5.7, the right edge of the next button (4.9 + 0.8); that
  // centres it between the two buttons.
  return "size[8,8]dialog[0,0;0,0;gui_chestbg.png;]"
         "text[0.9,0.8;8,1;;by " + esc(owner) + "]"
         "text[0.7,0.3;8,1;;" + esc(title) + ";color=#ffff00]"
         "text[0.5,2;7,5;;" + esc(shown) + ";]"
         "ma_button[2.4,7;0.8,0.8;;book_prev;<]"
         "text[2.4,7;3.3,0.8;;Page " + qv::format_number(page) + " of " + qv::format_number(page_max) +
         ";align=center,valign=center]"
         "ma_button[4.9,7;0.8,0.8;;book_next;>]";
}

}  // namespace

void init_craftitems(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const CraftRow& row : kItems) {
    const std::string name = row.name;
    // "default:stick" becomes "default_stick.png". A name without a colon would be kept whole,
    // since npos + 1 wraps to 0.
    qv::ItemDef def{.description = row.description,
                    .inventory_image = "default_" + name.substr(name.find(':') + 1) + ".png",
                    .groups = row.groups};
    // A failed registration is logged and the loop goes on, so one bad row does not stop the
    // others.
    if (auto r = reg.register_craftitem(name, std::move(def)); !r) ctx.server().log().error("default: " + r.error);
  }
  // Both books are in the group book, but only the written one is limited to one per stack and
  // kept out of the creative inventory by its group.
  qv::builtin::book::register_books(
      ctx,
      {.lines_per_page = kBookLinesPerPage,
       .title_max = kBookTitleMax,
       .text_max = kBookTextMax,
       .bound_to_opened_book = true,
       .forms = {.writing = writing_form, .reading = reading_form}},
      {.description = "Book", .inventory_image = "default_book.png", .groups = {{"book", 1}}},
      {.description = "Book With Text", .inventory_image = "default_book_written.png",
       .groups = {{"book", 1}, {"not_in_creative_inventory", 1}}, .stack_max = 1});
}

}  // namespace fernholt::default_
