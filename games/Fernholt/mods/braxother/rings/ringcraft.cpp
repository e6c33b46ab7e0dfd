// Ring forging: the three ringsilver stages and the gem rings in the dual furnace (each may
// break), pins, the prepared ring, the coated rings, and the ring furnace that imbues them.
#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxblocks/crafting.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxother/rings/rings.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxother {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

constexpr const char* kIdle = "braxother:ring_furnace_inactive";
constexpr const char* kActive = "braxother:ring_furnace_active";
// Given to machine_tick as the length of one imbuing, counted in the same units as the progress
// that on_progress receives.
constexpr int kImbueTicks = 1800;
// Compared with the whole part of the progress, so over 1800 units the lava is looked at at 50,
// 100, 150 and so on, not at each tick.
constexpr int kLavaCheckEvery = 50;

// The colour is the key from which the item names and textures are built; the other fields are
// finished strings.
struct GemRingRow {
  const char* colour;
  const char* gem_ring_desc;
  const char* coated_desc;
  // A full item name that imbue hands out as it stands, so it must match a ring registered in
  // init_rings.
  const char* ring_of_power;
};
// In the order the ring furnace tries the coated rings.
constexpr GemRingRow kGemRings[] = {
    {"blue", "Sapphire Ring.", "Coated Sapphire Ring", "braxother:vilya"},
    {"red", "Ruby Ring", "Coated Ruby Ring", "braxother:narya"},
    {"white", "Adamant Ring", "Coated Adamant Ring", "braxother:nenya"},
    {"purple", "Amethyst Ring", "Coated Amethyst Ring", "braxother:dwarf_ring"},
};

// One forging step: two of the input become one of the output unless the piece breaks.
struct StageRow {
  const char* output;
  const char* input;
  int time;
  int n;  // breaks n times in 8
};
// Each stage feeds the next. With no breaks a plain ring costs 2 half rings, so 4 quarter rings,
// so 8 ringsilver. The odds worsen on the way: 1, 2, then 3 in 8.
constexpr StageRow kStages[] = {
    {"braxother:quarter_ring", "braxother:ringsilver", 7, 1},
    {"braxother:half_ring", "braxother:quarter_ring", 14, 2},
    {"braxother:ring", "braxother:half_ring", 28, 3},
};

// Ties an inventory list of the ring furnace to the one item it accepts. The readiness check, the
// put check and the consumption all walk this table, so they stay in step.
struct ImbueMaterial {
  const char* list;
  const char* item;
};
// Each list named here must also stand in ring_furnace().lists, because furnace_tick and imbue use
// the result of get_list without a null check.
constexpr ImbueMaterial kImbue[] = {
    {"mithril", "braxores:mithril_block"}, {"tilkal", "braxores:tilkal"}, {"galvorn", "braxores:galvorn_block"}};

// For "red" this gives braxother:red_gem_ring, and coated below gives braxother:red_rr_ring.
// Registration, recipes and the furnace's search all go through these two, so a name is changed in
// one place.
std::string gem_ring(const GemRingRow& g) { return std::string("braxother:") + g.colour + "_gem_ring"; }
std::string coated(const GemRingRow& g) { return std::string("braxother:") + g.colour + "_rr_ring"; }

// Binds a row's n into the hook signature of the dual furnace, which has no room for it; the roll
// itself is made in random_break when the hook is called.
braxblocks::DualFurnaceHook breaks(int n) {
  return [n](Server& s, Vec3s pos, const std::string& output, float progress) {
    return random_break(s, pos, n, output, progress);
  };
}

void register_parts(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  const qv::Groups forbidden{{"forbidden", 1}};
  // Captures by reference, which is fine because it is used only within this function.
  const auto item = [&](const std::string& name, const std::string& desc, const std::string& image) {
    reg.register_craftitem(name, {.description = desc, .inventory_image = image, .groups = forbidden});
  };
  item("braxother:quarter_ring", "Quarter Ring", "braxother_quarter_ring.png");
  item("braxother:half_ring", "Half Ring", "braxother_half_ring.png");
  item("braxother:ring", "Plain Ring", "braxother_ring.png");
  item("braxother:pin", "Pin", "braxother_pin.png");
  item("braxother:prepared_ring", "Prepared Ring", "braxother_prepared_ring.png");
  for (const GemRingRow& g : kGemRings) {
    const std::string c = g.colour;
    // The texture has no underscore between colour and "gem", unlike the item name: blue gives
    // braxother_bluegem_ring.png.
    item(gem_ring(g), g.gem_ring_desc, "braxother_" + c + "gem_ring.png");
    // The "ring" group is what the furnace's allow_put asks for in the ring slot. A coated ring
    // without it could not be put in.
    reg.register_craftitem(coated(g), {.description = g.coated_desc,
                                       .inventory_image = "braxother_" + c + "gem_rr_ring.png",
                                       .groups = {{"forbidden", 1}, {"ring", 1}},
                                       .stack_max = 1});
    // Keeps a second name working for each coated ring, for instance braxother:blue_am_ring for
    // braxother:blue_rr_ring.
    reg.register_alias("braxother:" + c + "_am_ring", coated(g));
  }
  reg.register_alias("braxother:purple_gem_mithril_ring", "braxother:purple_rr_ring");
}

// Forging steps that can break go through braxblocks::add_craft with a hook; pins, the prepared
// ring and the coating are plain grid recipes and carry no risk.
void register_recipes(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  for (const StageRow& st : kStages)
    braxblocks::add_craft(ctx.server(), st.output,
                          {.recipe = {st.input, st.input}, .time = st.time, .func = breaks(st.n)});
  crafts.register_craft(
      {.type = qv::CraftType::Shapeless, .output = "braxother:pin 2", .items = {"braxother:ringsilver"}}, mod);
  const std::string P = "braxother:pin";
  // Two pins in the top corners with the plain ring below and between them; one ringsilver yields
  // exactly these two pins.
  crafts.register_craft({.type = qv::CraftType::Shaped,
                         .output = "braxother:prepared_ring",
                         .recipe = {{P, "", P}, {"", "braxother:ring", ""}}},
                        mod);
  const std::string R = "braxores:rough_rock_lump";
  for (const GemRingRow& g : kGemRings) {
    // A roll of 1 or 2 out of 8 loses the prepared ring and the gem together.
    braxblocks::add_craft(ctx.server(), gem_ring(g),
                          {.recipe = {"braxother:prepared_ring", std::string("braxother:") + g.colour + "_gem"},
                           .time = 60,
                           .func = breaks(2)});
    // Eight rough rock lumps around the gem ring.
    crafts.register_craft(
        {.type = qv::CraftType::Shaped, .output = coated(g), .recipe = {{R, R, R}, {R, gem_ring(g), R}, {R, R, R}}},
        mod);
  }
}

// ---- the ring furnace ----

std::string furnace_form(const std::string& flame, const std::string& arrow) {
  // The list names must match ring_furnace().lists. Flame and arrow are texture strings spliced
  // into the two buttons, so one layout serves the idle and the burning form. The player's
  // inventory is drawn in two pieces, the first 8 slots and then 24 more starting at index 8.
  return "size[8.1,8.5]\n"
         "dialog[0,0;0,0;bg_no_title2.png;]\n"
         "text[2,0.3;1.5,0.5;Galvorn;center;center]\n"
         "list[current_name;galvorn;3.5,0.2;1,1;]\n"
         "text[0.5,1.5;1.5,0.5;Mithril;center;center]\n"
         "list[current_name;mithril;2.3,1.4;1,1;]\n"
         "list[current_name;ring;3.5,1.4;1,1;]\n"
         "list[current_name;tilkal;4.7,1.4;1,1;]\n"
         "text[5.9,1.5;1.5,0.5;Tilkal;center;center]\n"
         "text[2,2.7;1.5,0.5;Fuel;center;center]\n"
         "list[current_name;fuel;3.5,2.6;1,1;]\n"
         "ma_button[4.7,2.6;1,1;" +
         flame +
         ";;]\n"
         "ma_button[5.9,2.6;1,1;" +
         arrow +
         ";;]\n"
         "list[current_player;main;0.1,4.15;8,1;]\n"
         "list[current_player;main;0.1,5.4;8,3;8]";
}

// Built on the first call and kept for the whole run, so the node definition and each tick share
// one object and the reference stays valid.
const braxblocks::MachineForms& furnace_forms() {
  static const braxblocks::MachineForms f{
      .idle_node = kIdle,
      .active_node = kActive,
      .idle_form = furnace_form("default_furnace_fire_bg.png", "gui_furnace_arrow_bg.png^[transformR270"),
      .active_form = [](int fuel, int progress) {
        // The true goes with the idle arrow turned by transformR270; the ringsilver furnace, whose
        // idle arrow is not turned, passes false.
        return furnace_form(braxblocks::flame_image(fuel), braxblocks::arrow_image(progress, true));
      }};
  return f;
}

// The coated ring in "ring" and what it becomes; nothing without one.
const GemRingRow* ring_in(const qv::NodeMeta& meta) {
  const qv::InventoryList* ring = meta.inventory().get_list("ring");
  // The returned pointer leads into the constant table, so it outlives the inventory it was found
  // from.
  for (const GemRingRow& g : kGemRings)
    if (ring && ring->count_item(coated(g)) > 0) return &g;
  return nullptr;
}

void blast(Server& s, Vec3s pos, int radius, int damage) {
  default_::explode(s, pos, {.delay = 0, .radius = radius, .damage = static_cast<float>(damage)});
}

// Completion of the ring furnace. The coated ring and one of each material are spent before the
// roll, so a failure costs as much as a success.
float imbue(Server& s, Vec3s pos, const GemRingRow& g) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return 0;
  for (const ImbueMaterial& m : kImbue) meta->inventory().get_list(m.list)->take_item(0, 1);
  meta->inventory().set_stack("ring", 0, ItemStack());
  // Copied out before the explosion. It is the name written by the last put, and may be empty.
  const std::string player = meta->get_string("player_name");
  // Draws 1 to 3, so one try in three yields the ring of power. Success also explodes, and harder:
  // radius 14 and damage 100 against 5 and 20.
  if (ring_draw(s, 3) == 1) {
    throw_up_from(s, pos, ItemStack(g.ring_of_power, 1));
    if (!player.empty()) braxachievements::unlock(s, player, "ring_smith");
    blast(s, pos, 14, 100);
  } else {
    blast(s, pos, 5, 20);
  }
  // Zero sets the progress back to the start.
  return 0;
}

// Gathers what the furnace holds into a MachineWork and leaves the running to machine_tick. The
// answer is passed on as the result of the node timer.
bool furnace_tick(Server& s, Vec3s pos) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return false;
  const GemRingRow* g = ring_in(*meta);
  // Stays true only with a coated ring and all three materials present; one missing item turns
  // can_cook off.
  bool all = g != nullptr;
  for (const ImbueMaterial& m : kImbue) all = all && meta->inventory().get_list(m.list)->count_item(m.item) > 0;
  braxblocks::MachineWork work{.can_cook = all, .time = kImbueTicks, .kept_progress_shows = true};
  // The place was checked when the furnace was set down, but the lava can be removed later.
  // Progress 100 triggers a look, 101 does not, and a missing source sets off a small blast.
  work.on_progress = [&s, pos](float progress) {
    if (static_cast<int>(progress) % kLavaCheckEvery == 0 && !lava_below(s, pos)) blast(s, pos, 4, 20);
  };
  // Set only when a ring was found, since the hook dereferences g. Capturing the pointer is fine
  // because it leads into kGemRings.
  if (g) work.complete = [&s, pos, g](float) { return imbue(s, pos, *g); };
  return braxblocks::machine_tick(s, pos, furnace_forms(), work);
}

// Answers how many items may go in, 0 meaning refusal. Fuel enters as a whole stack, while a ring
// or a material enters one at a time, matching the one that imbue takes.
int allow_put(Server& s, const std::string& list, const ItemStack& st) {
  if (list == "fuel") return braxblocks::burn_time(s, st) > 0 ? st.count : 0;
  if (list == "ring") return s.registry().get_item_group(st.name, "ring") == 1 ? 1 : 0;
  for (const ImbueMaterial& m : kImbue)
    if (list == m.list) return st.name == m.item ? 1 : 0;
  return 0;
}

std::optional<ItemStack> place_on_lava(Server& s, ItemStack stack, ObjectHandle placer, const qv::PointedThing& pt) {
  if (pt.type != qv::PointedThing::Type::Node) return std::nullopt;
  // The lava must lie under the node where the furnace will stand, not under the node that was
  // clicked.
  const Vec3s at = qv::builtin::place_target(s, pt);
  if (!lava_below(s, at)) {
    // A placer that is not a player is refused without a message.
    if (const qv::PlayerObject* p = s.player(placer))
      s.chat_send_player(p->name(), "This area is not hot enough for a ringsilver furnace.");
    return std::nullopt;
  }
  return qv::builtin::item_place(s, std::move(stack), placer, pt);
}

// One definition serves the idle and the burning node, so lists, form and checks cannot drift
// apart.
const RingMachineDef& ring_furnace() {
  static const RingMachineDef def{.description = "Ring Furnace",
                                  .image = "braxother_ring_furnace",
                                  .groups = {{"forbidden", 1}, {"very_hard", 1}, {"creative", 1}},
                                  .lists = {"galvorn", "mithril", "tilkal", "ring", "fuel"},
                                  .idle_node = kIdle,
                                  .idle_form = furnace_forms().idle_form,
                                  .tick = furnace_tick,
                                  .allow_put = allow_put,
                                  .records_player = true,
                                  .on_place = qv::builtin::passing_click(place_on_lava)};
  return def;
}

void register_ring_furnace(qv::ModContext& ctx) {
  ctx.registry().register_node(kIdle, ring_machine_node(ring_furnace(), false));
  ctx.registry().register_node(kActive, ring_machine_node(ring_furnace(), true));
  const std::string G = "braxores:galvorn_block", M = "braxores:mithril_block", S = "default:steelblock",
                    T = "braxores:tilkal";
  // Built around a finished ringsilver furnace, which is used up, with two each of galvorn blocks,
  // mithril blocks, steel blocks and tilkal.
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shaped,
       .output = kIdle,
       .recipe = {{G, M, G}, {S, "braxother:ringsilver_furnace_inactive", S}, {T, M, T}}},
      ctx.mod_name());
}

}  // namespace

// With n = 3 a draw of 1, 2 or 3 breaks the piece and 4 to 8 keeps it. While the output is full
// the progress comes back unchanged, so waiting means rolling again and the piece can still break.
// Without metadata nothing is rolled.
float random_break(Server& s, Vec3s pos, int n, const std::string& output, float progress) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return progress;
  // The roll comes first: a breaking piece is lost even when the output is full.
  if (ring_draw(s, 8) <= n) {
    braxblocks::take_inputs(s, pos);
    return 0;
  }
  // A whole piece with no room waits for the next tick's roll.
  if (!meta->inventory().room_for_item(s.registry(), "output", ItemStack(output, 1))) return progress;
  braxblocks::complete_product(s, pos, output);
  return 0;
}

qv::ObjectHandle throw_up_from(Server& s, Vec3s pos, const ItemStack& stack) {
  const qv::ObjectHandle ref = qv::builtin::add_item(s, Vec3f(pos) + Vec3f{0, 1, 0}, stack);
  // If no item was made the lookup gives null and the push is skipped; the caller still receives
  // the handle.
  if (qv::ServerObject* o = s.objects().get(ref)) o->set_velocity({0, 10, 0});
  return ref;
}

bool lava_below(Server& s, Vec3s pos) {
  // Covers the full three by three square one level down, corners included. One node of anything
  // else, even flowing lava, makes the answer false.
  for (int16_t dx = -1; dx <= 1; ++dx)
    for (int16_t dz = -1; dz <= 1; ++dz)
      if (s.node_info(pos + Vec3s{dx, -1, dz}).name != "default:lava_source") return false;
  return true;
}

void init_ringcraft(qv::ModContext& ctx) {
  register_parts(ctx);
  register_recipes(ctx);
  register_ring_furnace(ctx);
}

}  // namespace fernholt::braxother
