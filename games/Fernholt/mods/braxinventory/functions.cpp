// The recipe books' shared functions: what the book modules build on.
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void register_functions(qv::ModContext&) {}

}  // namespace fernholt::braxinventory
