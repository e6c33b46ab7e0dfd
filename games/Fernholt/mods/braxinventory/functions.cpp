// The recipe books' shared functions (books.h: items_in_group, add_craft, load_all, formspec,
// on_use, the input handler) register nothing of their own; the book modules after this one use them.
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_functions(qv::ModContext&) {}

}  // namespace fernholt::braxinventory
