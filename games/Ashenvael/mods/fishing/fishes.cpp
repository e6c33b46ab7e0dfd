// The nine raw fish, eaten raw or cooked into a cooked fish.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

namespace {

struct Fish {
  const char* item;
  const char* description;
  int eat;
};
constexpr Fish kFish[] = {
    {"fish_raw", "Fish", 2},           {"carp_raw", "Carp", 2},           {"pike_raw", "Northern Pike", 2},
    {"perch_raw", "Perch", 2},         {"catfish_raw", "Catfish", 2},     {"clownfish_raw", "Clownfish", 2},
    {"bluewhite_raw", "Bluewhite", 2}, {"exoticfish_raw", "Exoticfish", 2}, {"shark_raw", "Shark", 4},
};

}  // namespace

void init_fishes(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const Fish& f : kFish) {
    const std::string name = std::string("fishing:") + f.item;
    reg.register_craftitem(name, {.description = S(f.description),
                                  .inventory_image = std::string("fishing_") + f.item + ".png",
                                  .groups = {{"fish", 1}},
                                  .on_use = qv::builtin::item_eat(f.eat)});
  }
  reg.register_craftitem("fishing:fish_cooked", {.description = S("Cooked Fish"),
                                                 .inventory_image = "fishing_fish_cooked.png",
                                                 .on_use = qv::builtin::item_eat(6)});
}

}  // namespace ashenvael::fishing
