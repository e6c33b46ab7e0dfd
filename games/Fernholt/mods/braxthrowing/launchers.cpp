// The bows and crossbows: a use fires the ammunition right of the launcher, if the list of its
// kind holds it and the player's reload of that kind is over; one shared tick a second counts
// every reload down and keeps the indicators on the HUD.
#include <algorithm>
#include <numbers>

#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxthrowing/projectile.h"

namespace fernholt::braxthrowing {

namespace {

// Turns one table into tools, recipes and use actions, and runs the reloads those uses start. A
// use goes through `shoot`, which checks reload and ammunition, spawns the projectile, and only
// then takes the item, sets the counter and puts up the indicator. From there the step callback
// owns the counter: it lowers it to 0 and removes the indicator, which makes the next shot
// possible. Counters and HUD ids live in `ThrowingState` by player name, apart for bows and
// crossbows, so reloading one kind does not block the other.
struct LauncherRow {
  const char* name;
  const char* description;
  LauncherKind kind;
  int reload;  // seconds
  int uses;
  const char* material;
  bool forbidden = false;
};

// clang-format off
constexpr LauncherRow kLaunchers[] = {
    {"braxthrowing:bow_wood",           "Normal Wood Bow",    LauncherKind::Bow,      5,  50,  "default:wood"},
    {"braxthrowing:bow_wood_alder",     "Alder Wood Bow",     LauncherKind::Bow,      4,  70,  "braxplants:alderwood"},
    {"braxthrowing:bow_wood_birch",     "Birch Wood Bow",     LauncherKind::Bow,      3,  100, "braxplants:birchwood"},
    {"braxthrowing:bow_wood_lebethron", "Lebethron Wood Bow", LauncherKind::Bow,      2,  150, "braxplants:lebethronwood"},
    {"braxthrowing:bow_wood_mallorn",   "Mallorn Bow",        LauncherKind::Bow,      1,  300, "braxplants:mallornwood"},
    {"braxthrowing:crossbow_wood",      "Wooden Crossbow",    LauncherKind::Crossbow, 10, 50,  "default:wood"},
    {"braxthrowing:crossbow_steel",     "Steel Crossbow",     LauncherKind::Crossbow, 9,  70,  "default:steel_ingot"},
    {"braxthrowing:crossbow_tin",       "Tin Crossbow",       LauncherKind::Crossbow, 8,  100, "braxores:tin_ingot"},
    {"braxthrowing:crossbow_silver",    "Silver Crossbow",    LauncherKind::Crossbow, 7,  150, "braxores:silver_ingot"},
    {"braxthrowing:crossbow_gold",      "Gold Crossbow",      LauncherKind::Crossbow, 6,  200, "default:gold_ingot"},
    {"braxthrowing:crossbow_galvorn",   "Galvorn Crossbow",   LauncherKind::Crossbow, 5,  300, "braxores:galvorn_ingot", true},
    {"braxthrowing:crossbow_mithril",   "Mithril Crossbow",   LauncherKind::Crossbow, 4,  500, "braxores:mithril_ingot"},
};
// clang-format on

// Everything that differs between the two kinds' shots and indicators.
struct KindRules {
  // Multiplies the look direction to give the launch velocity.
  float speed;
  qv::Vec3f drag;  // the acceleration against the flight, times D.x and D.z
  float fall;      // the downward pull
  const char* image;
  // Both indicators can be up at once, so the two kinds use different heights: 0.5 and 0.55 for
  // bows, 0.4 and 0.45 for crossbows.
  qv::v2f image_at, text_at;
  const char* text;
};
// The drag is fixed at launch and does not follow the speed: a level bow shot along x starts at 19
// and loses 3 a second, so its forward motion would be used up after about 6.3 s; a crossbow's 25
// at 1 a second would last 25 s.
const KindRules kBowRules{
    19, {3, 0, 3}, 10, "braxthrowing_bow_wood.png", {0.9f, 0.5f}, {0.9f, 0.55f}, "Reloading bow... ("};
const KindRules kCrossbowRules{
    25, {1, 0, 1}, 5, "braxthrowing_crossbow_steel.png", {0.9f, 0.4f}, {0.875f, 0.45f}, "Reloading crossbow... ("};
// Everything that is not a bow counts as a crossbow, here and in the three selectors below, so a
// third kind would need its own case in each.
const KindRules& rules_of(LauncherKind k) { return k == LauncherKind::Bow ? kBowRules : kCrossbowRules; }

constexpr float kSpawnHeight = 1.5f;

std::map<std::string, int>& reloads(ThrowingState& st, LauncherKind k) {
  return k == LauncherKind::Bow ? st.time_bow : st.time_crossbow;
}
std::map<std::string, ReloadHud>& huds(ThrowingState& st, LauncherKind k) {
  return k == LauncherKind::Bow ? st.hud_bow : st.hud_crossbow;
}
const std::vector<AmmoRow>& list_of(ThrowingState& st, LauncherKind k) {
  return k == LauncherKind::Bow ? st.arrows : st.bolts;
}

// Closes the parenthesis that `KindRules::text` leaves open: a bow with 5 seconds left reads
// "Reloading bow... (5 s)".
std::string reload_text(const KindRules& r, int seconds) { return r.text + std::to_string(seconds) + " s)"; }

bool creative(qv::Server& s) { return s.settings().get_bool("creative_mode").value_or(false); }

// Overwrites the stored element ids, so the earlier pair must be gone already. `shoot` calls this
// only from a counter of 0, and `tick_kind` removes the pair when it brings the counter there.
void show_indicator(qv::Server& s, qv::PlayerObject& p, LauncherKind k, int seconds) {
  const KindRules& r = rules_of(k);
  ReloadHud& h = huds(s.state<ThrowingState>(), k)[p.name()];
  h.image = s.objects().hud_add(p.ref(), {.type = "image", .position = r.image_at, .scale = {2, 2}, .text = r.image});
  h.text = s.objects().hud_add(p.ref(), {.type = "text", .position = r.text_at, .text = reload_text(r, seconds)});
}

// The name in the slot after the wielded one; a slot past the end of "main" is empty.
std::string ammunition_name(const qv::PlayerObject& p) {
  const qv::InventoryList* main = p.inventory().get_list("main");
  const int slot = p.get_wield_index() + 1;
  if (!main || slot >= main->size()) return "";
  return main->get_stack(slot).name;
}

void tick_kind(qv::Server& s, LauncherKind k) {
  ThrowingState& st = s.state<ThrowingState>();
  for (auto& [name, count] : reloads(st, k)) {
    if (count <= 0) continue;
    // The text gets the count from before the decrement. A reload of 5 starts at "5 s", the five
    // ticks then write 5, 4, 3 and 2, and the last one removes the indicator.
    const int shown = count--;
    qv::PlayerObject* p = s.player(name);
    if (!p) continue;
    auto h = huds(st, k).find(name);
    if (h == huds(st, k).end()) continue;
    if (count == 0) {
      // Both elements go before the entry is erased, since it holds their only ids. Erasing is
      // allowed inside the loop because the loop walks the reload map, not this one.
      s.objects().hud_remove(p->ref(), h->second.image);
      s.objects().hud_remove(p->ref(), h->second.text);
      huds(st, k).erase(h);
    } else {
      s.objects().hud_change(p->ref(), h->second.text, "text", qv::Value(reload_text(rules_of(k), shown)));
    }
  }
}

void reload_tick(qv::Server& s, float dtime) {
  ThrowingState& st = s.state<ThrowingState>();
  st.tick += dtime;
  // The time past one second is dropped, not carried over: steps of 0.3 s tick at 1.2 s, and one
  // very long step still counts as a single second. As the tick is shared, a shot may fall just
  // before it, so a reload of 5 can end little more than 4 s later.
  if (st.tick <= 1) return;
  tick_kind(s, LauncherKind::Bow);
  tick_kind(s, LauncherKind::Crossbow);
  st.tick = 0;
}

// Works by name, which it can get only while the player object still resolves. Dropping the HUD
// entries keeps `tick_kind` from using old element ids if the same name joins again.
void forget_player(qv::Server& s, qv::ObjectHandle player, bool) {
  const qv::PlayerObject* p = s.player(player);
  if (!p) return;
  ThrowingState& st = s.state<ThrowingState>();
  for (LauncherKind k : {LauncherKind::Bow, LauncherKind::Crossbow}) {
    reloads(st, k).erase(p->name());
    huds(st, k).erase(p->name());
  }
}

// A bow takes three strings and three of its material. A crossbow takes two strings, three of its
// material and two default wood, so the wooden one needs five wood in all.
qv::CraftDef launcher_recipe(const LauncherRow& r) {
  const std::string s = "farming:string", m = r.material, w = "default:wood";
  if (r.kind == LauncherKind::Bow)
    return {.type = qv::CraftType::Shaped, .output = r.name, .recipe = {{s, m, ""}, {s, "", m}, {s, m, ""}}};
  return {.type = qv::CraftType::Shaped, .output = r.name, .recipe = {{"", s, m}, {w, w, m}, {"", s, m}}};
}

// One shot of the kind. The projectile is added first: a shot that cannot fly takes nothing.
bool shoot(qv::Server& s, qv::ObjectHandle player, LauncherKind k, int reload_seconds) {
  qv::PlayerObject* p = s.player(player);
  if (!p) return false;
  ThrowingState& st = s.state<ThrowingState>();
  // The lookup creates a missing counter as 0, which means ready. The reference stays valid until
  // the write below, because inserting into a std::map does not move its entries.
  int& reload = reloads(st, k)[p->name()];
  const std::string ammo = ammunition_name(*p);
  const auto& list = list_of(st, k);
  // The first matching row wins, so a second row appended for the same item has no effect here.
  auto row = std::find_if(list.begin(), list.end(), [&](const AmmoRow& r) { return r.item == ammo; });
  if (ammo.empty() || row == list.end() || reload != 0) return false;
  const KindRules& r = rules_of(k);
  const qv::Vec3f d = p->get_look_dir();
  const qv::ObjectHandle shot =
      spawn_projectile(s, p->get_pos() + qv::Vec3f{0, kSpawnHeight, 0}, row->entity, player, d * r.speed,
                       {-r.drag.x * d.x, -r.fall, -r.drag.z * d.z}, p->get_look_yaw() + std::numbers::pi_v<float>);
  if (!shot) return false;
  if (!creative(s)) p->inventory().remove_item("main", qv::ItemStack(row->item));
  // Creative mode spares the ammunition and the launcher's wear, but not the reload.
  reload = reload_seconds;
  show_indicator(s, *p, k, reload_seconds);
  s.objects().sound_play({kSound}, {.pos = p->get_pos()});
  return true;
}

}  // namespace

void append_arrow(qv::Server& server, AmmoRow row) { server.state<ThrowingState>().arrows.push_back(std::move(row)); }
void append_bolt(qv::Server& server, AmmoRow row) { server.state<ThrowingState>().bolts.push_back(std::move(row)); }
// This is the live list, not a copy: a later append may reallocate it, so don't keep references or
// iterators to rows across one.
const std::vector<AmmoRow>& arrows(qv::Server& server) { return server.state<ThrowingState>().arrows; }
const std::vector<AmmoRow>& bolts(qv::Server& server) { return server.state<ThrowingState>().bolts; }

bool shoot_arrow(qv::Server& s, qv::ObjectHandle player, int reload_seconds) {
  return shoot(s, player, LauncherKind::Bow, reload_seconds);
}
bool shoot_bolt(qv::Server& s, qv::ObjectHandle player, int reload_seconds) {
  return shoot(s, player, LauncherKind::Crossbow, reload_seconds);
}

void register_launchers(qv::ModContext& ctx) {
  for (const LauncherRow& r : kLaunchers) {
    // Index 12 is the colon after "braxthrowing", so "braxthrowing:bow_wood" gives
    // "braxthrowing_bow_wood.png"; a name with a prefix of another length would break this.
    qv::ItemDef def{.description = r.description,
                    .inventory_image = std::string(r.name).replace(12, 1, "_") + ".png",
                    .stack_max = 1};
    if (r.forbidden) def.groups = {{"forbidden", 1}};
    def.on_use = [kind = r.kind, reload = r.reload, uses = r.uses](
                     qv::Server& s, qv::ItemStack launcher, qv::ObjectHandle user,
                     const qv::PointedThing&) -> std::optional<qv::ItemStack> {
      // A refused use, for lack of ammunition or during a reload, returns false and costs no wear.
      const bool shot = kind == LauncherKind::Bow ? shoot_arrow(s, user, reload) : shoot_bolt(s, user, reload);
      if (shot && !creative(s)) s.wear_tool_by_uses(user, launcher, uses);
      return launcher;
    };
    ctx.registry().register_tool(r.name, std::move(def));
    ctx.server().crafts().register_craft(launcher_recipe(r), ctx.mod_name());
  }
  qv::Server& server = ctx.server();
  // Hooked up once, outside the loop: one registration for each of the twelve launchers would add
  // every step's time twelve times to the shared tick.
  server.add_callback(server.events().on_step, reload_tick);
  server.add_callback(server.events().on_leaveplayer, forget_player);
}

}  // namespace fernholt::braxthrowing
