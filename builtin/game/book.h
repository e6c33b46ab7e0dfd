// The writable book both games share: a blank book is written in a form and becomes a written
// book whose record (title, text, text_len, page, page_max, owner and any further fields) is a
// serialized table in the item's single metadata text; others read it page by page, and a
// blank book crafted with a written one copies it. Each game gives its item names, lines per
// page and form strings, and whether the text limits and the form bound to its slot apply.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"
#include "engine/inventory/stack.h"
#include "engine/server/server.h"

namespace qv::builtin::book {

struct BookForms {
  // The owner's form: the title and the whole text.
  std::function<std::string(const std::string& title, const std::string& text)> writing;
  // Everyone else's: the owner, title, the text shown and the page numbers.
  std::function<std::string(const std::string& owner, const std::string& title, const std::string& shown, int page,
                            int page_max)>
      reading;
};

struct BookRules {
  std::string blank = "default:book";
  std::string written = "default:book_written";
  std::string formname = "default:book";
  int lines_per_page = 14;
  size_t title_max = 0;  // bytes kept of a saved title and text; 0 = no limit
  size_t text_max = 0;
  // A save or page turn acts on the book the form was opened for (its slot, while that slot
  // still holds an item of the same name), never on what is wielded later.
  bool bound_to_opened_book = false;
  // A blank book crafted with a written one copies it.
  bool copy_recipe = true;
  BookForms forms;
};

// The record in a book's metadata; nothing for a blank book or unreadable metadata.
std::optional<Value> read_book_record(const ItemStack& book);
void write_book_record(ItemStack& book, const Value& record);
// ceil((line breaks + 1) / lines_per_page).
int book_page_count(std::string_view text, int lines_per_page);
// Shows the book form to the player (the writing form for a blank book or its owner), by the
// rules register_books was given for the book's kind; nothing for an item of no kind.
void open_book(Server& server, const ItemStack& book, ObjectHandle player);

// The two book items' use action, the copy recipe and its handler, and the form handler. A server
// may hold several kinds of book, each with its own form name and items.
void register_books(ModContext& ctx, BookRules rules, ItemDef blank, ItemDef written);

}  // namespace qv::builtin::book
