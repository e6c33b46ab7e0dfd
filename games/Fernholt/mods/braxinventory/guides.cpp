// The recipe-browser guide books and the recipes of the seven books.
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_guides(qv::ModContext&) {}

void register_book_recipes(qv::ModContext&) {}

}  // namespace fernholt::braxinventory
