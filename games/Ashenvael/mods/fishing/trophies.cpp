// Trophies: every hundredth fish of one kind a player lands earns a trophy of that fish; while
// a contest runs every fish also counts for the rankings and is announced.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

namespace {

constexpr const char* kTrophyFish[] = {"fish_raw",      "carp_raw",      "pike_raw",       "perch_raw", "catfish_raw",
                                       "clownfish_raw", "bluewhite_raw", "exoticfish_raw", "shark_raw"};

}  // namespace

void add_to_trophies(Server& server, ObjectHandle player, const std::string& fish, const std::string& message) {
  FishingSetting& fs = server.state<FishingSetting>();
  const bool raw = fish.find("_raw") != std::string::npos;
  if (!raw && !fs.prizes.true_fish_little.contains(fish) && !fs.prizes.true_fish_big.contains(fish)) return;
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  const std::string name = p->name();
  if (raw) {
    const int count = ++fs.trophies[fish][name];
    if (count % 100 == 0) {
      server.chat_send_player(name, S("You win a new trophy, you have caught " + std::to_string(count) + " " + fish + "."));
      ItemStack left = server.give_item(player, ItemStack("fishing:trophy_" + fish));
      qv::builtin::drop_leftover(server, p->get_pos(), left);
    }
    // Counts only grow: the file follows every change.
    save_trophies(server);
  }
  if (fs.contest.contest) {
    if (!fs.contest.nb_fish) fs.contest.nb_fish = std::map<std::string, int>{};
    ++(*fs.contest.nb_fish)[name];
    server.chat_send_all(S("Yeah, " + name + " caught " + message));
  }
}

void init_trophies(qv::ModContext& ctx) {
  for (const char* fish : kTrophyFish)
    ctx.registry().register_craftitem(std::string("fishing:trophy_") + fish,
                                      {.description = S(std::string("Trophy: ") + fish),
                                       .inventory_image = std::string("fishing_trophy_") + fish + ".png",
                                       .stack_max = 1});
}

}  // namespace ashenvael::fishing
