// The small baits and the bait records with their bite chances, re-drawn every half hour to
// six hours.
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

namespace {

const Bait kBaits[] = {
    {"fishing:bait_corn", "fishing:bobber_fish_entity", "fishing_bait_corn.png", 50},
    {"fishing:bee_larvae", "fishing:bobber_fish_entity", "fishing_larvae.png", 60},
    {"fishing:bait_bread", "fishing:bobber_fish_entity", "fishing_bait_bread.png", 50},
    {"fishing:bait_worm", "fishing:bobber_fish_entity", "fishing_bait_worm.png", 50},
    {"fishing:fish_raw", "fishing:bobber_shark_entity", "fishing_fish_raw.png", 50},
    {"fishing:clownfish_raw", "fishing:bobber_shark_entity", "fishing_clownfish_raw.png", 50},
    {"fishing:bluewhite_raw", "fishing:bobber_shark_entity", "fishing_bluewhite_raw.png", 50},
    {"fishing:exoticfish_raw", "fishing:bobber_shark_entity", "fishing_exoticfish_raw.png", 50},
};

struct BaitItem {
  const char* name;
  const char* description;
  const char* image;
};
constexpr BaitItem kBaitItems[] = {
    {"fishing:bait_corn", "Bait Corn", "fishing_bait_corn.png"},
    {"fishing:bee_larvae", "bee larvae", "fishing_larvae.png"},
    {"fishing:bait_bread", "Bait Bread", "fishing_bait_bread.png"},
};

}  // namespace

void hungry_random(Server& server) {
  FishingSetting& fs = server.state<FishingSetting>();
  for (Bait& b : fs.baits)
    if (b.bait.find("fishing:") != std::string::npos) b.hungry = server.pcg().range(15, 80);
  // The creature baits follow the raw fish they stand for.
  const std::pair<const char*, const char*> follow[] = {{"mobs_fish:clownfish", "fishing:clownfish_raw"},
                                                        {"mobs_fish:tropical", "fishing:exoticfish_raw"}};
  for (const auto& [creature, fish] : follow)
    if (Bait* c = fs.bait(creature); c && fs.bait(fish)) c->hungry = fs.bait(fish)->hungry;
  server.after(server.pcg().range(1, 12) * 1800.0, hungry_random);
}

void init_baits(qv::ModContext& ctx) {
  FishingSetting& fs = ctx.state<FishingSetting>();
  fs.baits.assign(std::begin(kBaits), std::end(kBaits));
  if (ctx.server().has_mod("mobs_fish")) {
    fs.baits.push_back({"mobs_fish:clownfish", "fishing:bobber_shark_entity", "", 50});
    fs.baits.push_back({"mobs_fish:tropical", "fishing:bobber_shark_entity", "", 50});
  }
  for (const BaitItem& b : kBaitItems)
    ctx.registry().register_craftitem(b.name, {.description = S(b.description), .inventory_image = b.image});
}

}  // namespace ashenvael::fishing
