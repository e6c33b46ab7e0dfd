// The recipe-browser guide books of `braxinventory`: five books ("craft", "cooking",
// "protection", "forbidden", "master"), each listing, 24 a page, every item with a recipe its
// row of `guides` lets through, showing the chosen item's recipes one at a time and keeping a
// history log of what its reader looked at. A book is filled from the craft registry at its
// first use in a server run; nothing is saved.
//
// The fixed brewing and potion books: pages of brews and potions, "Base Potions" first; their
// handler answers the fields "brews", "potions", "brewing<n>" and "potions<n>" from any form.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/craft/craft.h"
#include "engine/server/server.h"

namespace fernholt::braxinventory {

inline constexpr int kBookPageItems = 24;  // 8 columns, 3 rows

// One book's filter; the key is its form name and the stem of its item name.
struct GuideRow {
  const char* key;
  std::vector<std::string> needed_groups;
  std::vector<std::string> forbidden_groups;
  std::string type;      // required kind ("" none)
  std::string not_type;  // refused kind ("" none)
  bool master = false;
};
extern const std::vector<GuideRow> guides;

// One recipe as a book shows it: ingredients by slot from 1, groups already replaced.
struct RecipeRecord {
  int width = 3;
  std::string type;  // the registry's kind word: "normal", "cooking", ...
  std::map<int, std::string> items;
  std::string output;
};

struct BookReader {
  std::string current_item;
  int alt = 1;   // from 1
  int page = 0;  // from 0
  int index = 0;
  std::vector<std::string> list;  // every selection, in order
};

struct BookState {
  std::map<std::string, BookReader, std::less<>> users;
  std::map<std::string, std::vector<RecipeRecord>, std::less<>> crafts;
  std::vector<std::string> itemlist;
  bool need_load_all = true;
};

struct BooksState {
  std::map<std::string, BookState, std::less<>> books;  // by key
};

// The names of the registered items having every group of `groups` (names joined by ","), in the
// registry's order.
std::vector<std::string> items_in_group(const qv::Registry& reg, std::string_view groups);
// Filters one recipe of `output` by the book's row and appends its records (one per choice of
// group members) to the book.
void add_craft(const qv::Registry& reg, const qv::CraftRecipeInfo& input, const std::string& output,
               const GuideRow& row, BookState& book);
// Fills the whole book from the registries.
void load_all(qv::Server& server, BookState& book, const GuideRow& row);
// The book's form for the reader.
std::string formspec(const BookState& book, const BookReader& reader, const GuideRow& row);
// Opens the book: fills it at first use, makes the reader's record, shows the form.
void on_use(qv::Server& server, qv::ObjectHandle player, const GuideRow& row);
// The form input of one book; other form names are ignored. Never ends the handler chain.
void book_fields(qv::Server& server, qv::ObjectHandle player, const GuideRow& row, const qv::FormFields& fields);

// ---- the fixed books ----
// The page "brews" or "brews2" (the first for any other name).
std::string get_brewing_formspec(qv::Server& server, const std::string& page);
// The page "potions" to "potions7" (the first for any other name).
std::string get_potion_formspec(qv::Server& server, const std::string& page);
// The book item and the page handler; the handler answers its page fields from any form.
void register_brewing_book(qv::ModContext& ctx);
void register_potion_book(qv::ModContext& ctx);
void register_fixed_book_crafts(qv::ModContext& ctx);

// The book items, aliases, handlers and states.
void register_recipe_books(qv::ModContext& ctx);
// The books' recipes.
void register_recipe_book_crafts(qv::ModContext& ctx);

}  // namespace fernholt::braxinventory
