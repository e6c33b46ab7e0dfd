// The brewing book: its item and the handler of its pages (fixed_books.cpp).
#include "games/Fernholt/mods/braxinventory/books.h"
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_brewing(qv::ModContext& ctx) { register_brewing_book(ctx); }

}  // namespace fernholt::braxinventory
