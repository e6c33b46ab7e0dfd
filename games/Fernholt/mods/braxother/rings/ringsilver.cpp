// Ringsilver: purified gold and silver, goldsilver from the dual furnace, the ringsilver furnace
// that throws out hot ringsilver, and its quench in a water source.
#include <charconv>

#include "builtin/game/item.h"
#include "builtin/game/item_entity.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxachievements/braxachievements.h"
#include "games/Fernholt/mods/braxblocks/crafting.h"
#include "games/Fernholt/mods/braxother/braxother.h"
#include "games/Fernholt/mods/braxother/rings/rings.h"

namespace fernholt::braxother {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3f;
using qv::Vec3s;

constexpr const char* kIdle = "braxother:ringsilver_furnace_inactive";
constexpr const char* kActive = "braxother:ringsilver_furnace_active";
constexpr const char* kHot = "braxother:hot_ringsilver";
// Metadata key that ties the two halves together: tick stamps the time on the hot piece, drop_hot
// reads it back.
constexpr const char* kCreationTime = "creation_time";
// Given to machine_tick as the length of one batch.
constexpr int kFurnaceTicks = 20;
// Time for the thrown piece to fly and settle before its place is looked at.
constexpr double kQuenchDelay = 3;
// Measured at the check, not at the drop, so the 3 s delay is part of it and the piece must be
// dropped within about 10 s. Made at 100, it is still quenched at 113 and lost at 114.
constexpr int64_t kQuenchWithin = 13;  // seconds after making

// Ties an inventory list to the item it takes. As in the ring furnace, the lists must also stand
// in the machine's definition, since tick uses get_list's result directly.
struct Material {
  const char* list;
  const char* item;
  const char* label;
};
constexpr Material kMaterials[] = {
    {"goldsilver", "braxother:goldsilver", "Goldsilver"},
    {"mithril", "braxores:mithril_ingot", "Mithril"},
    {"roughrock", "braxores:rough_rock_lump", "Rough Rock"},
};

// The name follows "braxother:" and the image follows "braxother_". They are separate because
// ringsilver uses the texture braxother_ringsilver_ingot.png.
struct ItemRow {
  const char* name;
  const char* description;
  const char* image;
};
constexpr ItemRow kItems[] = {
    {"pure_silver", "Pure Silver", "pure_silver"},
    {"pure_gold", "Pure Gold", "pure_gold"},
    {"goldsilver", "Goldsilver", "goldsilver"},
    {"ringsilver", "Ringsilver", "ringsilver_ingot"},
};

// One layout for both states, with the arrow and flame textures spliced in. The list names must
// match those in ringsilver_furnace().
std::string form(const std::string& flame, const std::string& arrow) {
  return "size[8.1,8.5]\n"
         "dialog[0,0;0,0;bg_no_title2.png;]\n"
         "text[0.2,0.9;1.6,0.5;Goldsilver;right;center]\n"
         "list[current_name;goldsilver;2,0.7;1,1;]\n"
         "text[0.2,2.4;1.6,0.5;Rough Rock;right;center]\n"
         "list[current_name;roughrock;2,2.2;1,1;]\n"
         "ma_button[3.5,0.9;1,1;" +
         arrow +
         ";;]\n"
         "ma_button[3.5,2;1,1;" +
         flame +
         ";;]\n"
         "list[current_name;mithril;5,0.7;1,1;]\n"
         "text[6.2,0.9;1.6,0.5;Mithril;left;center]\n"
         "list[current_name;fuel;5,2.2;1,1;]\n"
         "text[6.2,2.4;1.6,0.5;Fuel;left;center]\n"
         "list[current_player;main;0.1,4.15;8,1;]\n"
         "list[current_player;main;0.1,5.4;8,3;8]";
}

// Kept for the whole run after the first call; tick and the node definition both use it.
const braxblocks::MachineForms& forms() {
  static const braxblocks::MachineForms f{.idle_node = kIdle,
                                          .active_node = kActive,
                                          .idle_form = form("default_furnace_fire_bg.png", "gui_furnace_arrow_bg.png"),
                                          .active_form = [](int fuel, int progress) {
                                            return form(braxblocks::flame_image(fuel),
                                                        braxblocks::arrow_image(progress, false));
                                          }};
  return f;
}

// Thrown straight up from one node above the furnace, with a burst of flames.
void throw_up(Server& s, Vec3s pos, const ItemStack& stack) {
  throw_up_from(s, pos, stack);
  const Vec3f at = Vec3f(pos) + Vec3f{0, 1, 0};
  // All 30 flames start from the same point, because minpos equals maxpos; the spread comes from
  // the range of velocities alone.
  s.objects().add_particlespawner({.amount = 30,
                                   .time = 1,
                                   .minpos = at,
                                   .maxpos = at,
                                   .minvel = {-2, 3, -2},
                                   .maxvel = {2, 6, 2},
                                   .minacc = {-1, 2, -1},
                                   .maxacc = {1, 4, 1},
                                   .minexptime = 1,
                                   .maxexptime = 2,
                                   .minsize = 1,
                                   .maxsize = 2,
                                   .texture = "fire_basic_flame.png"});
}

// Works only while all three materials are present. The result never enters a list: it is thrown
// into the world, so a full inventory cannot hold it up.
bool tick(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return false;
  bool all = true;
  for (const Material& m : kMaterials) all = all && meta->inventory().get_list(m.list)->count_item(m.item) > 0;
  braxblocks::MachineWork work{.can_cook = all, .time = kFurnaceTicks, .kept_progress_shows = true};
  // Run by machine_tick when the batch is done. One of each material is spent per hot piece, so
  // fuller stacks go on to the next batch.
  work.complete = [&s, pos](float) {
    ItemStack hot(kHot, 1);
    // The quench window starts here, as the piece leaves the furnace, not when somebody picks it
    // up.
    hot.meta.set(kCreationTime, std::to_string(s.clock().seconds()));
    throw_up(s, pos, hot);
    if (qv::NodeMeta* m = s.map().meta(pos))
      for (const Material& mat : kMaterials) m->inventory().get_list(mat.list)->take_item(0, 1);
    // Must be a float, since the lambda's return type is deduced from it; zero starts the next
    // batch from the beginning.
    return 0.0f;
  };
  return braxblocks::machine_tick(s, pos, forms(), work);
}

// Answers the number of items accepted. Whole stacks of a material may go in, unlike in the ring
// furnace, so several batches can be loaded at once.
int allow_put(Server& s, const std::string& list, const ItemStack& st) {
  if (list == "fuel") return braxblocks::burn_time(s, st) > 0 ? st.count : 0;
  for (const Material& m : kMaterials)
    if (list == m.list) return st.name == m.item ? st.count : 0;
  return 0;
}

// Leaves records_player off: the achievement here goes to the player who drops the hot piece, not
// to the one who fills the furnace.
const RingMachineDef& ringsilver_furnace() {
  static const RingMachineDef def{.description = "Ringsilver Furnace",
                                  .image = "braxother_ringsilver_furnace",
                                  .groups = {{"forbidden", 1}, {"cracky", 2}},
                                  .lists = {"goldsilver", "mithril", "roughrock", "fuel"},
                                  .idle_node = kIdle,
                                  .idle_form = forms().idle_form,
                                  .tick = tick,
                                  .allow_put = allow_put};
  return def;
}

// Three seconds after the drop, the same dropped item (found by its handle), unless somebody took
// it, is removed and quenched when it lies in a water source in time; the dropping player gets
// the achievement from every such check, a failed one too.
void quench_later(Server& s, ObjectHandle dropped, std::optional<int64_t> made, std::string player) {
  // Holds the handle and the player's name rather than pointers, as the item may be gone and the
  // player may have left when this runs.
  s.after(kQuenchDelay, [dropped, made, player](Server& s2) {
    qv::ServerObject* o = s2.objects().get(dropped);
    // A piece picked up in the meantime ends the matter here, with no quench and no achievement.
    if (!o || !qv::builtin::item_entity(s2, dropped)) return;
    // The position is read before the removal, because o must not be used afterwards.
    const Vec3f pos = o->get_pos();
    s2.objects().remove(dropped);
    // The position is rounded to the node that contains it, and only a source counts; flowing
    // water does not quench.
    const bool in_water = s2.node_info(qv::round_to_node(pos)).name == "default:water_source";
    // A piece without a readable time has no value in made and is therefore lost even in water.
    if (made && in_water && s2.clock().seconds() <= *made + kQuenchWithin)
      qv::builtin::add_item(s2, pos, ItemStack("braxother:ringsilver", 1));
    braxachievements::unlock(s2, player, "ringsilver_crafter");
  });
}

// The on_drop of hot ringsilver. It throws the piece, schedules the quench check and answers what
// remains in the hand.
std::optional<ItemStack> drop_hot(Server& s, ItemStack stack, ObjectHandle dropper, Vec3f pos) {
  qv::PlayerObject* p = s.player(dropper);
  // Without a player there is no look direction and nobody to reward, so the stack is dropped as
  // it is, with no check scheduled.
  if (!p) {
    qv::builtin::add_item(s, pos, stack);
    return ItemStack();
  }
  std::optional<int64_t> made;
  // An unreadable time counts as cooled.
  if (const std::string& t = stack.meta.get(kCreationTime); !t.empty()) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be a number: "120" is taken, while "120x" and "12.5" leave made unset.
    if (ec == std::errc() && end == t.data() + t.size()) made = v;
  }
  ItemStack thrown = stack;
  // Sneaking drops one piece, otherwise the whole stack goes.
  if (p->get_player_control().sneak) thrown.count = 1;
  const ObjectHandle ref = qv::builtin::add_item(s, pos + Vec3f{0, 1.2f, 0}, thrown);
  // Nothing has been taken from the stack yet, so a failed drop does not cost the player the
  // piece.
  if (!ref) return std::nullopt;
  const Vec3f dir = p->get_look_dir();
  // Twice the look direction plus a lift of 2. Looking level along x gives {2, 2, 0}; looking
  // straight down gives no speed at all, so the piece simply falls.
  if (qv::ServerObject* o = s.objects().get(ref)) o->set_velocity({2 * dir.x, 2 * dir.y + 2, 2 * dir.z});
  quench_later(s, ref, made, p->name());
  // Takes off exactly what was thrown, which leaves an empty stack unless the player sneaked with
  // several.
  stack.take_item(thrown.count);
  return stack;
}

void register_items(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  const qv::Groups forbidden{{"forbidden", 1}};
  for (const ItemRow& r : kItems)
    reg.register_craftitem(std::string("braxother:") + r.name,
                           {.description = r.description,
                            .inventory_image = std::string("braxother_") + r.image + ".png",
                            .groups = forbidden});
  // A stack carries one set of metadata, so a limit of 1 lets each piece keep its own time of
  // making. Dropping goes through drop_hot, which is where the quench begins.
  reg.register_craftitem(kHot, {.description = "Hot Ringsilver",
                                .inventory_image = "braxother_hot_ringsilver.png",
                                .groups = forbidden,
                                .stack_max = 1,
                                .on_drop = drop_hot});
  // Two further names that lead to the same ringsilver item.
  reg.register_alias("braxother:ringsilver_lump", "braxother:ringsilver");
  reg.register_alias("braxother:ringsilver_ingot", "braxother:ringsilver");
}

}  // namespace

void init_ringsilver(qv::ModContext& ctx) {
  register_items(ctx);
  qv::CraftRegistry& crafts = ctx.server().crafts();
  const std::string& mod = ctx.mod_name();
  // Purifying is ordinary cooking, one ingot for one, 15 for silver and for gold alike.
  crafts.register_craft({.type = qv::CraftType::Cooking,
                         .output = "braxother:pure_silver",
                         .input = "braxores:silver_ingot",
                         .cooktime = 15},
                        mod);
  crafts.register_craft(
      {.type = qv::CraftType::Cooking, .output = "braxother:pure_gold", .input = "default:gold_ingot", .cooktime = 15},
      mod);
  // No hook is given, so unlike the ring stages this craft has no roll for breaking.
  braxblocks::add_craft(ctx.server(), "braxother:goldsilver",
                        {.recipe = {"braxother:pure_silver", "braxother:pure_gold"}, .time = 30});
  // Idle and burning nodes come from one definition and differ in the front texture and the
  // creative inventory group.
  ctx.registry().register_node(kIdle, ring_machine_node(ringsilver_furnace(), false));
  ctx.registry().register_node(kActive, ring_machine_node(ringsilver_furnace(), true));
  const std::string O = "default:obsidian";
  // Eight obsidian around an ordinary furnace. The result is in turn the centre of the ring
  // furnace's recipe.
  crafts.register_craft(
      {.type = qv::CraftType::Shaped, .output = kIdle, .recipe = {{O, O, O}, {O, "default:furnace", O}, {O, O, O}}},
      mod);
}

}  // namespace fernholt::braxother
