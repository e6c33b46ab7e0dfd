// Currency, hearts, the two physics effect types, the item HUD and what every join gets.
#include "games/Ashenvael/mods/quivratools/quivratools.h"
#include "games/Ashenvael/mods/timed_effects/timed_effects.h"

namespace ashenvael::quivratools {

namespace {

using qv::ObjectHandle;
using qv::Server;

// Registers the rupees, the heart as item and as entity, and two timed physics effects, and builds
// the HUD a join brings. join_item_hud creates the counters and keeps their element ids in the
// shared ItemHud, beside the totals last shown; item_hud_step counts the inventory again and sends
// only what differs from those totals. join_screen lays dark images over the view and removes them
// through delayed calls, each of which first checks that the join it belongs to is still the
// current one.
struct Currency {
  const char* name;
  const char* description;
  const char* image;
};

const Currency kCurrency[] = {
    {kGreenRupee, "Green Rupee", "quivratools_green_rupee.png"},
    {kBlueRupee, "Blue Rupee", "quivratools_blue_rupee.png"},
    {kRedRupee, "Red Rupee", "quivratools_red_rupee.png"},
    {kNyanRupee, "Nyan Rupee", "quivratools_nyan_rupee.png"},
};

// What each counted stack adds to which total.
struct Counted {
  const char* item;
  // A pointer to member, so several items can feed one total and a new item needs only a new row.
  int HudTotals::* total;
  int per_item;
};
// Two blue and one red rupee make 2 * 2 + 1 * 3 = 7.
const Counted kCounted[] = {{kGreenRupee, &HudTotals::rupees, 1},
                            {kBlueRupee, &HudTotals::rupees, 2},
                            {kRedRupee, &HudTotals::rupees, 3},
                            {"tnt:tnt", &HudTotals::bombs, 1},
                            {kKey, &HudTotals::keys, 1}};

// Does nothing for a handle that is not a player. The health is read at each call, so heals that
// follow one another add up.
void heal(Server& s, ObjectHandle ref, int amount) {
  if (const qv::PlayerObject* p = s.player(ref)) s.objects().set_hp(s, ref, p->get_hp() + amount);
}

void register_heart(qv::ModContext& ctx) {
  ctx.registry().register_craftitem(
      "quivratools:heart",
      {.description = "Heart",
       .inventory_image = "quivratools_heart.png",
       .on_use = [](Server& s, qv::ItemStack stack, ObjectHandle user, const qv::PointedThing&) -> std::optional<qv::ItemStack> {
         heal(s, user, 2);
         // `stack` is this function's own copy, so the caller learns of the used heart only
         // through the returned stack.
         stack.take_item(1);
         return stack;
       }});
  qv::EntityDef heart{.initial_properties = {.physical = true,
                                             .collisionbox = {-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f},
                                             .visual = "mesh",
                                             .mesh = "heart.b3d",
                                             .textures = {"quivratools_heart.png"},
                                             .visual_size = {1.5f, 1.5f}}};
  heart.initial_properties.hp_max = 1;
  heart.on_activate = [](Server& s, ObjectHandle self, const std::string&, float) {
    if (qv::ServerObject* o = s.objects().get(self)) {
      // Set on activation rather than in the definition, as both calls need the live object. The
      // acceleration pulls the heart down.
      o->set_animation({.range = {2, 18}, .speed = 5, .blend = 0, .loop = true});
      o->set_acceleration({0, -4, 0});
    }
  };
  heart.on_step = [](Server& s, ObjectHandle self, float, const qv::CollisionMoveResult*) {
    const qv::ServerObject* o = s.objects().get(self);
    if (!o) return;
    // Removal waits until the loop is over, so each player within one node gets the 5 points and
    // the heart is removed once.
    bool healed = false;
    // The search returns objects of any sort, the heart's own among them, hence the player test on
    // each.
    for (ObjectHandle ref : s.objects().get_objects_inside_radius(o->get_pos(), 1))
      if (s.player(ref)) {
        heal(s, ref, 5);
        healed = true;
      }
    if (healed) s.objects().remove(self);
  };
  ctx.server().objects().register_entity(kHeartEntity, std::move(heart));
}

// Sets one physics field for the effect's time while the player's armour waits; the end sets
// the field back to 1, and the armour's own factors return at its next recompute.
void register_physics_effect(Server& s, const std::string& id, const char* description, const char* group,
                             float qv::PhysicsOverride::* field, float value) {
  // Captures the field pointer by value, because the callbacks that hold this lambda run long
  // after the registration has returned. It reads the whole override and writes it back, so the
  // other physics fields keep their values.
  auto set_field = [field](qv::PlayerObject& p, float v) {
    qv::PhysicsOverride o = p.get_physics_override();
    o.*field = v;
    p.set_physics_override(o);
  };
  timed_effects::register_effect_type(
      s, id,
      {.description = description,
       .groups = {group},
       .apply = [set_field, value](Server& srv, ObjectHandle player) -> std::optional<qv::Value> {
         qv::PlayerObject* p = srv.player(player);
         // The player may be gone; an empty value is then returned and no hold is taken.
         if (!p) return qv::Value();
         set_field(*p, value);
         timed_effects::hold_physics(srv, p->name());
         return qv::Value();
       },
       .cancel = [set_field](Server& srv, const timed_effects::Effect&, ObjectHandle player) {
         qv::PlayerObject* p = srv.player(player);
         if (!p) return;
         // The hold ends before the field is written, the reverse of `apply`, so 1 is the last
         // value written here.
         timed_effects::release_physics(srv, p->name());
         set_field(*p, 1);
       }});
}

qv::HudElement screen_image(const char* image) {
  return {.type = "image", .position = {0.5f, 0.5f}, .scale = {-100, -100}, .text = image};
}

// The dark overlays go one by one at these seconds after the join (none at 1.6).
constexpr double kDarkSteps[] = {1.2, 1.4, 1.8, 2.0, 2.2, 2.4, 2.6, 2.8};

}  // namespace

HudTotals count_hud_totals(const qv::InventoryList& main) {
  HudTotals t;
  // Stops at slot 32 or at the end of the list, whichever comes first.
  for (int i = 0; i < main.size() && i < 32; ++i) {
    const qv::ItemStack& s = main.get_stack(i);
    // Adds count times worth to the total the row points at, so a stack of 10 blue rupees adds 20.
    // Stacks without a row add nothing.
    for (const Counted& c : kCounted)
      if (s.name == c.item) t.*c.total += s.count * c.per_item;
  }
  return t;
}

void register_currency(qv::ModContext& ctx) {
  // The four differ in name, text and image only; the shared group lets other code ask for any
  // rupee.
  for (const Currency& c : kCurrency)
    ctx.registry().register_craftitem(
        c.name, {.description = c.description, .inventory_image = c.image, .groups = {{"rupee", 1}}, .stack_max = 1000});
  register_heart(ctx);
  register_physics_effect(ctx.server(), "potion_speed_lv1", "High speed", "speed", &qv::PhysicsOverride::speed, 3);
  register_physics_effect(ctx.server(), "potion_antigrav_lvx", "Light weight", "gravity", &qv::PhysicsOverride::gravity,
                          0.1f);
}

void join_item_hud(Server& server, ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  // The counters exist for this one name, which is why a single ItemHud in the shared state is
  // enough.
  if (!p || p->name() != "singleplayer") return;
  ItemHud& hud = server.state<State>().hud;
  auto image = [](float y, const char* img) {
    return qv::HudElement{.type = "image", .position = {0.05f, y}, .scale = {3, 3}, .text = img};
  };
  auto text = [](float x, float y, std::string t) {
    return qv::HudElement{.type = "text", .position = {x, y}, .scale = {3, 3}, .text = std::move(t), .number = 0xFFFFFF};
  };
  p->hud_add(image(0.9f, "quivratools_green_rupee.png"));
  p->hud_add(image(0.825f, "quivratools_bombico.png"));
  p->hud_add(image(0.75f, "quivratools_key.png"));
  p->hud_add(text(0.075f, 0.825f, "x "));
  p->hud_add(text(0.075f, 0.9f, "x "));
  p->hud_add(text(0.075f, 0.75f, "x "));
  // The first text is the stored total, the same number item_hud_step compares with, so text and
  // record agree from the start and the next step writes only a real difference.
  hud.rupees = p->hud_add(text(0.09f, 0.9f, std::to_string(hud.rupee_total)));
  hud.bombs = p->hud_add(text(0.09f, 0.825f, std::to_string(hud.bomb_total)));
  hud.keys = p->hud_add(text(0.09f, 0.75f, std::to_string(hud.key_total)));
}

void join_screen(Server& server, ObjectHandle player) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  State& st = server.state<State>();
  // Each join takes a new number and overwrites the one under the player's name, which makes the
  // delayed calls of an earlier join void.
  const uint64_t session = st.next_session++;
  st.session[p->name()] = session;
  // Keeps the name and number, not the pointer, since the player object may be gone when the call
  // runs. If a player joins as session 4, leaves and returns as 5, the calls from 4 get null and
  // cannot remove elements of the new join.
  auto current = [name = p->name(), session](Server& s) {
    auto it = s.state<State>().session.find(name);
    return it != s.state<State>().session.end() && it->second == session ? s.player(name) : nullptr;
  };
  p->set_eye_offset({0, 0, 0}, {3, 3, -1});
  server.after(0, [current](Server& s) {
    if (qv::PlayerObject* q = current(s)) q->hud_set_hotbar_itemcount(8);
  });
  p->hud_add(screen_image("quivratools_vignette.png"));
  // All the dark images are added at once, and one goes at each listed time. Their number is the
  // length of the list, so after the last, at 2.8 seconds, only the vignette remains.
  for (double at : kDarkSteps) {
    const uint32_t id = p->hud_add(screen_image("quivratools_dark.png"));
    server.after(at, [current, id](Server& s) {
      if (qv::PlayerObject* q = current(s)) q->hud_remove(id);
    });
  }
}

void item_hud_step(Server& server) {
  const auto players = server.objects().get_connected_players();
  // Needed before front(), which must not be called on an empty list.
  if (players.empty()) return;
  qv::PlayerObject* p = server.player(players.front());
  if (!p || p->name() != "singleplayer") return;
  const qv::InventoryList* main = p->inventory().get_list("main");
  // A player without a main list counts as having nothing, so the counters drop to 0.
  const HudTotals t = main ? count_hud_totals(*main) : HudTotals{};
  ItemHud& hud = server.state<State>().hud;
  // `shown` refers to the total in the shared state, so the new number is remembered as it is
  // sent. Going from 7 to 9 sends one change, and the next step with 9 sends none. Without an
  // element id, before join_item_hud has run, neither the total nor the HUD is touched.
  auto write = [p](std::optional<uint32_t> id, int& shown, int value) {
    if (!id || shown == value) return;
    shown = value;
    p->hud_change(*id, "text", std::to_string(value));
  };
  write(hud.rupees, hud.rupee_total, t.rupees);
  write(hud.bombs, hud.bomb_total, t.bombs);
  write(hud.keys, hud.key_total, t.keys);
}

}  // namespace ashenvael::quivratools
