// The fishing mod's start-up: the state record, the modules, the three world files, the bite
// chance re-draw, the join and shut-down handlers, and a contest resumed after a restart.
#include "builtin/game/item.h"
#include "games/Ashenvael/mods/fishing/fishing.h"

namespace ashenvael::fishing {

// Returns a pointer to the entry in baits itself, so the caller sees the live row rather than a
// copy. A name that is not in the list gives null, and this is how cast tells a bait from any
// other item.
Bait* FishingSetting::bait(std::string_view name) {
  for (Bait& b : baits)
    if (b.bait == name) return &b;
  return nullptr;
}

void init(qv::ModContext& ctx) {
  FishingSetting& fs = ctx.state<FishingSetting>();
  Server& server = ctx.server();
  // A world without this setting counts as not creative, so bait is used up and poles wear.
  fs.is_creative_mode = server.settings().get_bool("creative_mode").value_or(false);
  fs.file_settings = ctx.world_path() / "fishing_settings.txt";
  fs.file_trophies = ctx.world_path() / "fishing_trophies.txt";
  fs.file_contest = ctx.world_path() / "fishing_contest.txt";

  init_baitball(ctx);
  init_baits(ctx);
  init_poles(ctx);
  init_bobbers(ctx);
  init_bobber_shark(ctx);
  init_fishes(ctx);
  init_worms(ctx);
  init_crafting(ctx);
  init_trophies(ctx);
  init_prizes(ctx);
  init_forms(ctx);

  load(server);
  load_trophies(server);
  load_contest(server);

  // Waits until every mod has loaded. The contest flag is read from the state at that moment, so a
  // contest restored by load_contest gets its countdown back.
  ctx.on(server.events().on_mods_loaded, [](Server& s) {
    hungry_random(s);
    if (s.state<FishingSetting>().contest.contest) start_countdown(s);
  });
  ctx.on(server.events().on_joinplayer, [](Server& s, ObjectHandle player) {
    const Contest& c = s.state<FishingSetting>().contest;
    // Outside a contest the joining player gets no message.
    if (!c.contest) return;
    s.chat_send_player(qv::builtin::player_name_of(s, player),
                       S("A fishing contest is in progress. (remaining time " + timetostr(c.duration) + ")"));
  });
  ctx.on(server.events().on_shutdown, [](Server& s) {
    s.log().action("[fishing] Server shuts down. saving trophies table");
    save_trophies(s);
    save_contest(s);
  });
}

}  // namespace ashenvael::fishing
