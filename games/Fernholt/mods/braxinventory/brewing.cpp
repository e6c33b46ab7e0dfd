// The brewing book.
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_brewing(qv::ModContext&) {}

}  // namespace fernholt::braxinventory
