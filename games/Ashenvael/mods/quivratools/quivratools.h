// The Ashenvael mod `quivratools`: the adventure tools.
//
// The mod reads the setting `kez_mode` once at load. The ice fragment, the ice tools, the Dark
// Sword, the two letters, the Wispador and the block carrier `quivratools:block_dummy` exist in
// every mode; everything else (currency, hearts and the item HUD, the gloves and the lantern,
// keys, relics, ocarinas, mirror and medallions, swords and beams, pendants and spirit stones,
// beacons, pots, shields, the pickaxe of doom and the dungeon spawners, seed bags, the Flame
// Rod, boomerangs and bomb flowers, sword stands, tunics and the Eye of Truth, their entities,
// effect types and callbacks) only with `kez_mode` on. Leaving records a thrower's place for
// the boomerang deliveries under way; shut-down makes them all at once.
//
// Order of events: one per-step callback runs the glove and lantern effects of every joined
// player, then the item HUD refresh. Joins run in this order: the roll of joined players, the
// item HUD (only for "singleplayer"), then camera, hotbar, vignette and fade-in. The hotbar and
// fade-in calls carry the join's session, so a quick rejoin keeps the new join's HUD.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/mapgen/schematic.h"
#include "engine/server/server.h"

namespace ashenvael::quivratools {

// Rupee value of each currency item on the HUD (the nyan rupee counts nothing).
inline constexpr const char* kGreenRupee = "quivratools:green_rupee";
inline constexpr const char* kBlueRupee = "quivratools:blue_rupee";
inline constexpr const char* kRedRupee = "quivratools:red_rupee";
inline constexpr const char* kNyanRupee = "quivratools:nyan_rupee";
inline constexpr const char* kKey = "quivratools:key";
inline constexpr const char* kBlockDummy = "quivratools:block_dummy";
inline constexpr const char* kHeartEntity = "quivratools:heart_entity";
inline constexpr const char* kLetterForm = "quivratools:letter";
inline constexpr const char* kTrueSword = "quivratools:sword";
inline constexpr const char* kSwordBeam = "quivratools:swdspark";
inline constexpr const char* kBeaconLight = "quivratools:beacon_light";
inline constexpr const char* kMagicalFire = "quivratools:fire";

// The item HUD of the single player: counter handles and the totals of the last refresh.
struct ItemHud {
  std::optional<uint32_t> rupees, bombs, keys;
  int rupee_total = 0, bomb_total = 0, key_total = 0;
};

// The block carrier's state: the trail of particles, and what it carries.
struct Carrier {
  bool particles = false;
  std::string particletex;
};

// A thrown boomerang's way home: what is dropped at the thrower's feet when it falls due.
struct Delivery {
  std::string thrower;
  qv::Vec3f last_pos;  // where the thrower was last seen
  std::vector<qv::ItemStack> items;
};

struct State {
  bool kez_mode = false;
  std::set<std::string, std::less<>> joined;  // the roll of joined players
  ItemHud hud;
  // Per player, the session of its latest join (delayed join calls of an older one do nothing).
  std::map<std::string, uint64_t, std::less<>> session;
  uint64_t next_session = 1;
  // Set by the weather mod when it runs: sets the weather kind and its index in the list.
  std::function<void(qv::Server&, const std::string& kind, int current)> set_weather;
  // Draws of pots and seeds (lo..hi inclusive); unset: the server's generator. Tests script it.
  std::function<int(int lo, int hi)> random;
  std::filesystem::path mod_path;
  qv::SchematicCache schematics;
  std::map<uint64_t, Delivery> deliveries;
  uint64_t next_delivery = 1;
};

// The tool capabilities the swords, the Flame Rod and the boomerangs share, with their damage.
qv::ToolCapabilities sword_capabilities(float fleshy);

// A whole number from lo to hi through State::random.
int draw(qv::Server& server, int lo, int hi);
// The lair the dungeon spawners build, read once from the mod's "schematics" folder.
std::shared_ptr<const qv::Schematic> lair_schematic(qv::Server& server);
// With `enable_weather` on and the weather running, sets its kind and index; else tells
// `player` "weather not enabled!".
void set_weather_or_refuse(qv::Server& server, const std::string& player, const std::string& kind, int current);

// The totals the item HUD shows for a "main" list: rupee value, bombs, dungeon keys.
struct HudTotals {
  int rupees = 0, bombs = 0, keys = 0;
};
HudTotals count_hud_totals(const qv::InventoryList& main);

// The projectile hit test: every entity within radius 2 of `self` (never a player, a dropped
// item or an entity of `own_kind`) is punched by `self` with `damage` fleshy (a full punch,
// interval 1 s, no direction); if any was, `self` is removed. Answers whether any was hit.
bool projectile_hit_test(qv::Server& server, qv::ObjectHandle self, int damage, const std::string& own_kind);

// Where a carried block may be set down, replacing whatever stands there: a loaded cell that is
// not protected against `user` ("" : anybody).
bool writable_cell_for(qv::Server& server, qv::Vec3s pos, const std::string& user);

// The module registrations (init calls them in this order).
void register_ice_and_letters(qv::ModContext& ctx);    // every mode
void register_block_carrier(qv::ModContext& ctx);      // every mode
void register_currency(qv::ModContext& ctx);           // kez_mode
void register_hand_tools(qv::ModContext& ctx);         // kez_mode
void register_relics(qv::ModContext& ctx);             // kez_mode
void register_swords(qv::ModContext& ctx);             // kez_mode
void register_world_items(qv::ModContext& ctx);        // kez_mode
void register_seeds(qv::ModContext& ctx);              // kez_mode
void register_throwables(qv::ModContext& ctx);         // kez_mode
void register_sword_stands(qv::ModContext& ctx);       // kez_mode
// Drops every pending delivery now (the server is shutting down).
void deliver_all(qv::Server& server);
// Records where a leaving thrower was, for the deliveries still under way.
void keep_last_position(qv::Server& server, const qv::PlayerObject& player);
void hand_tool_step(qv::Server& server);              // the tool half of the step
void item_hud_step(qv::Server& server);                // the HUD half of the step
void join_item_hud(qv::Server& server, qv::ObjectHandle player);
void join_screen(qv::Server& server, qv::ObjectHandle player);

void init(qv::ModContext& ctx);

}  // namespace ashenvael::quivratools
