// The potions book.
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_potions(qv::ModContext&) {}

}  // namespace fernholt::braxinventory
