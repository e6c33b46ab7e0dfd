// The potions book: its item and the handler of its pages (fixed_books.cpp).
#include "games/Fernholt/mods/braxinventory/books.h"
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_potions(qv::ModContext& ctx) { register_potion_book(ctx); }

}  // namespace fernholt::braxinventory
