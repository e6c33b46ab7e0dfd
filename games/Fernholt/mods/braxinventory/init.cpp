// Start-up of `braxinventory`, in the order its header gives.
#include "games/Fernholt/mods/braxinventory/braxinventory.h"

namespace fernholt::braxinventory {

void init(qv::ModContext& ctx) {
  register_functions(ctx);
  register_potions(ctx);
  register_brewing(ctx);
  register_guides(ctx);
  register_main_return(ctx);
  register_bags(ctx);
  register_book_recipes(ctx);
}

}  // namespace fernholt::braxinventory
