// The recipe-browser guide books (books.cpp) and the recipes of the seven books.
#include "games/Fernholt/mods/braxinventory/books.h"
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_guides(qv::ModContext& ctx) { register_recipe_books(ctx); }

void register_book_recipes(qv::ModContext& ctx) {
  register_recipe_book_crafts(ctx);
  register_fixed_book_crafts(ctx);
}

}  // namespace fernholt::braxinventory
