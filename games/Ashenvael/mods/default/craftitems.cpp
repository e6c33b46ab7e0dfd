// Craft items: sticks, paper, lumps, ingots, crystals and shards, the empty glass bottle, and the
// writable book, whose owner writes a title and contents while everyone else reads them page by
// page. The text lives in the item as a serialized record; crafting a written book with a blank
// one copies it.

#include "builtin/game/book.h"
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

// The empty glass bottle, registered here under the bottle mod's name.
constexpr const char* kGlassBottle = "vessels:glass_bottle";
constexpr const char* kBook = "default:book";
constexpr const char* kWritten = "default:book_written";
// Equal in text to kBook but used as a form name, not as an item name.
constexpr const char* kBookForm = "default:book";

// There is no image column: init_craftitems derives the file from the name through image_of, so
// renaming an item also changes the texture it asks for.
struct CraftItemRow {
  const char* name;
  const char* description;
  qv::Groups groups;
};

const CraftItemRow kCraftItems[] = {
    {"default:stick", "Stick", {{"stick", 1}, {"flammable", 2}}},
    {"default:paper", "Paper", {{"flammable", 3}}},
    {"default:coal_lump", "Coal Lump", {{"coal", 1}, {"flammable", 1}}},
    {"default:iron_lump", "Iron Lump", {}},
    {"default:copper_lump", "Copper Lump", {}},
    {"default:mese_crystal", "Mese Crystal", {}},
    {"default:gold_lump", "Gold Lump", {}},
    {"default:diamond", "Diamond", {}},
    {"default:clay_lump", "Clay Lump", {}},
    {"default:steel_ingot", "Steel Ingot", {}},
    {"default:copper_ingot", "Copper Ingot", {}},
    {"default:bronze_ingot", "Bronze Ingot", {}},
    {"default:gold_ingot", "Gold Ingot", {}},
    {"default:mese_crystal_fragment", "Mese Crystal Fragment", {}},
    {"default:clay_brick", "Clay Brick", {}},
    {"default:obsidian_shard", "Obsidian Shard", {}},
    {"default:flint", "Flint", {}},
};

// Swaps the mod prefix for "default_": "default:stick" gives "default_stick.png". A name without a
// colon is kept whole, because npos + 1 wraps round to 0. The glass bottle's image has another
// prefix and is therefore written out at its registration.
std::string image_of(const std::string& name) { return "default_" + name.substr(name.find(':') + 1) + ".png"; }

std::string esc(std::string_view text) { return qv::escape_form_text(text); }
std::string num(double n) { return qv::format_number(n); }

// Title and text come from players, so both are escaped; a raw "]" or ";" would otherwise end the
// element early and be read as form syntax.
std::string writing_form(const std::string& title, const std::string& text) {
  return "size[8,8]dialog[0,0;0,0;bg_no_title2.png;]"
         "field[0.5,1;7.5,0;title;Title:;" + esc(title) + "]"
         "textarea[0.5,1.5;7.5,7;text;Contents:;" + esc(text) + "]"
         "ma_button_exit[2.5,7.5;3,1;;save;Save;]";
}

// shown is the text to display for the current page, not necessarily the whole book. Owner and
// title are escaped like the text, since they too land inside form elements.
std::string reading_form(const std::string& owner, const std::string& title, const std::string& shown, int page,
                         int page_max) {
  // The explicit std::string is required: the next operand is a plain character pointer, and C++
  // cannot add a string literal to one.
  return std::string("size[8,8]") + kGuiBg + kGuiBgImg + "label[0.5,0.5;by " + esc(owner) + "]" +
         "tablecolumns[color;text]tableoptions[background=#00000000;highlight=#00000000;border=false]"
         "table[0.4,0;7,0.5;title;#FFFF00," + esc(title) + "]" +
         "textarea[0.5,1.5;7.5,7;;;" + esc(shown) + "]" +
         "button[2.4,7.6;0.8,0.8;book_prev;<]"
         "label[3.2,7.7;Page " + num(page) + " of " + num(page_max) + "]"
         "button[4.9,7.6;0.8,0.8;book_next;>]";
}

}  // namespace

std::optional<qv::Value> read_book_record(const ItemStack& book) { return qv::builtin::book::read_book_record(book); }

void write_book_record(ItemStack& book, const qv::Value& record) { qv::builtin::book::write_book_record(book, record); }

// Counts lines, not characters: 13 line breaks make 14 lines and one page, a fourteenth break
// starts page two, and an empty text still has one page.
int book_page_count(std::string_view text) { return qv::builtin::book::book_page_count(text, kBookLinesPerPage); }

// Passes no form builders or page length; those are given to the shared book code by
// register_books in init_craftitems.
void open_book(Server& server, const ItemStack& book, ObjectHandle player) {
  qv::builtin::book::open_book(server, book, player);
}

void init_craftitems(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const CraftItemRow& row : kCraftItems) {
    const std::string image = image_of(row.name);
    reg.register_craftitem(row.name, {.description = row.description, .inventory_image = image, .groups = row.groups});
  }
  // The empty glass bottle under the bottle mod's name, which the realm's recipes and fuels use.
  reg.register_craftitem(
      std::string(":") + kGlassBottle,
      {.description = "Empty Glass Bottle", .inventory_image = "vessels_glass_bottle.png", .groups = {{"vessel", 1}}});
  // The two form builders are handed over as callbacks, so their parameter lists must keep the
  // shape the shared book code expects. Written books stack to 1, as each item carries its own
  // text.
  qv::builtin::book::register_books(
      ctx,
      {.blank = kBook, .written = kWritten, .formname = kBookForm, .lines_per_page = kBookLinesPerPage,
       .forms = {.writing = writing_form, .reading = reading_form}},
      {.description = "Book", .inventory_image = image_of(kBook), .groups = {{"book", 1}, {"flammable", 3}}},
      {.description = "Book With Text", .inventory_image = image_of(kWritten),
       .groups = {{"book", 1}, {"not_in_creative_inventory", 1}, {"flammable", 3}}, .stack_max = 1});
}

}  // namespace ashenvael::default_
