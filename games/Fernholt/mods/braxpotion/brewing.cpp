// The brewer and the potion brewer: two ingredient stacks brewed into one product while fuel
// burns, each machine with its own recipe registry, run once a second by a periodic handler.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/craft/craft.h"
#include "games/Fernholt/mods/braxpotion/braxpotion.h"
#include "games/Fernholt/mods/braxpotion/brewing.h"
#include "games/Fernholt/mods/braxpotion/potions.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxpotion {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;
using qv::Vec3s;

// What tells the two machines apart.
struct Machine {
  // Node name of the machine at rest. It is also what both nodes drop, so a dug active machine
  // comes back as the idle one.
  const char* idle;
  const char* active;
  const char* title;      // N
  const char* middle;     // the middle image of the idle form
  bool potions;           // the potion brewer's registry and its stop on a full result
};
const Machine kBrewer{"braxpotion:brewer", "braxpotion:brewer_active", "Brewer", "default_brewer_inv.png", false};
const Machine kPotionBrewer{"braxpotion:potion_brewer", "braxpotion:potion_brewer_active", "Potion Brewer",
                            "braxpotion_bubble_off.png", true};

// `middle` is the image between the two arrows and the only part that changes while brewing.
// `ring` adds the list rings, which only the idle form asks for.
std::string form(const Machine& m, const std::string& middle, bool ring) {
  std::string f = "size[8,8.5]\n"
                  "dialog[0,0;0,0;bg_no_title2.png;]\n"
                  "text[0,0;8,0.5;" + std::string(m.title) + ";center;center]\n"
                  "label[0.5,0.5;Ingredients:]\n"
                  "list[current_name;src;0.5,1;2,1;]\n"
                  "image[2.6,1;1,1;braxpotion_arrow.png]\n"
                  "image[3.5,1;1,1;" + middle + "]\n"
                  "image[4.4,1;1,1;braxpotion_arrow.png]\n"
                  "label[5.75,0.5;Result:]\n"
                  "list[current_name;dst;5.75,1;1,1;]\n"
                  "label[2.4,2.4;Fuel:]\n"
                  "list[current_name;fuel;3.5,2.3;1,1;]\n"
                  "list[current_player;main;0,4.25;8,4;]";
  if (ring) f += "\nlistring[current_name;src]\nlistring[current_player;main]";
  return f;
}

std::string idle_form(const Machine& m) { return form(m, m.middle, true); }
// Lays the bubble image over the lower `percent` of the middle image. The figure comes from
// brew_tick and is the share of the current fuel burnt, not the progress of the product.
std::string active_form(const Machine& m, int percent) {
  return form(m, std::string(m.middle) + "^[lowpart:" + std::to_string(percent) + ":braxpotion_bubble.png", false);
}

BrewRegistry& registry_of(Server& s, const Machine& m) {
  return m.potions ? s.state<PotionRecipes>().registry : s.state<BrewRecipes>().registry;
}

// Does not mark the map block as modified; that is left to the callers, on_construct directly and
// brew_tick through its `write`.
void set_up(Server& s, qv::NodeMeta& meta, const Machine& m) {
  meta.set_string("formspec", idle_form(m));
  meta.set_string("infotext", m.title);
  meta.inventory().set_size("fuel", 1);
  meta.inventory().set_size("src", 2);
  meta.inventory().set_size("dst", 1);
  (void)s;
}

// The older layout kept the second ingredient in "src2".
void migrate(qv::NodeMeta& meta) {
  // A "src" list of any size but 1 is left alone, so this can run on every tick and converts a
  // machine once.
  if (meta.inventory().get_size("src") != 1) return;
  meta.inventory().set_size("src", 2);
  // "src" has been grown first so that slot 1 exists, and "src2" is emptied only after its stack
  // has been copied over.
  if (meta.inventory().get_list("src2")) meta.inventory().set_stack("src", 1, meta.inventory().get_stack("src2", 0));
  meta.inventory().set_size("src2", 0);
}

// One second of a machine's work: burn a second of fuel and advance the product, then either show
// the burning state, or, with the fuel used up, light the next item or go idle. The times live in
// the node's metadata as counters running upward, so a machine carries on where it stopped.
void brew_tick(Server& s, Vec3s pos, const Machine& m) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  // An empty infotext marks a machine whose metadata was never set up, for example one placed
  // without on_construct.
  if (meta->get_string("infotext").empty()) set_up(s, *meta, m);
  migrate(*meta);
  qv::Inventory& inv = meta->inventory();
  const std::string type = m.potions ? "potionbrew" : "brew";
  auto recipe = get_recipe(registry_of(s, m), s, type, inv.get_stacks("src"));
  double fuel_time = meta->get_float("fuel_time"), total = meta->get_float("fuel_totaltime");
  double src_time = meta->get_float("src_time");
  // Remembers that fuel burnt in this tick, so that the end of a burn without ingredients can be
  // told from a machine that was already resting.
  bool burnt = false;
  // Fuel burns on whether or not there is anything to brew. New metadata reads 0 and 0, so nothing
  // burns before the first fuel item is lit.
  if (fuel_time < total) {
    burnt = true;
    fuel_time += 1;
    if (recipe) {
      src_time += 1;
      // A recipe with time 60 is done on its 60th burning tick. The counter goes back to 0 even if
      // "dst" has no room; the ingredients then stay and the brewing time starts again.
      if (src_time >= recipe->time) {
        src_time = 0;
        if (inv.room_for_item(s.registry(), "dst", recipe->output)) {
          // new_input was worked out from the "src" stacks read at the top of this tick, so it can
          // replace the whole list as long as nothing changes "src" in between.
          inv.set_list("src", recipe->new_input);
          inv.add_item(s.registry(), "dst", recipe->output);
        }
      }
    } else {
      // Progress is lost as soon as the ingredients stop matching while fuel burns. It is kept
      // when only the fuel runs out, so the next item continues the same product.
      src_time = 0;
    }
  }
  // Captures by reference, so it stores the values as they stand when it is called. Every way out
  // of the tick below this point goes through it, directly or by way of go_idle.
  const auto write = [&] {
    meta->set_float("fuel_time", fuel_time);
    meta->set_float("fuel_totaltime", total);
    meta->set_float("src_time", src_time);
    s.map().mark_modified(pos);
  };
  const auto go_idle = [&](const std::string& text) {
    if (!text.empty()) meta->set_string("infotext", text);
    swap_node(s, pos, m.idle);
    meta->set_string("formspec", idle_form(m));
    write();
  };
  // With a fuel of 30 s, the 15th tick shows 50%. The 30th makes fuel_time equal to total and
  // falls through, so the next item is lit in that same tick and no second is lost between two
  // items.
  if (fuel_time < total) {
    const int percent = static_cast<int>(std::floor(fuel_time / total * 100));
    meta->set_string("infotext", std::string(m.title) + " Brewing (" + std::to_string(percent) + "%)");
    swap_node(s, pos, m.active);
    meta->set_string("formspec", active_form(m, percent));
    write();
    return;
  }
  // Looked up again because a finished product may have used up the ingredients; the earlier
  // result would then light fuel for nothing.
  recipe = get_recipe(registry_of(s, m), s, type, inv.get_stacks("src"));
  // Only a machine that has just burnt out is switched to idle and told it is empty. One already
  // at rest keeps its text and form.
  if (!recipe) {
    if (burnt) go_idle(std::string(m.title) + " is empty");
    else write();
    return;
  }
  // Keeps the potion brewer from lighting fuel for a product that cannot be stored. The plain
  // brewer has no such stop and goes on taking fuel.
  if (m.potions && !inv.room_for_item(s.registry(), "dst", recipe->output)) {
    go_idle("Potion Brewer Result Full");
    return;
  }
  const qv::CraftResult fuel = s.crafts().get_craft_result(s.registry(), qv::CraftMethod::Fuel, 1, inv.get_stacks("fuel"));
  // A fuel time of 0 must be refused too: total would be 0, and an item would be used up on each
  // tick without any burning.
  if (!fuel.ok || fuel.time <= 0) {
    go_idle(std::string(m.title) + " Out Of Heat");
    return;
  }
  total = fuel.time;
  fuel_time = 0;
  ItemStack left = fuel.decremented.empty() ? ItemStack() : fuel.decremented[0];
  // The single fuel slot can hold what the fuel leaves behind, such as an emptied container, only
  // once the fuel stack itself is used up.
  if (left.empty() && !fuel.replacements.empty()) left = fuel.replacements[0];
  inv.set_stack("fuel", 0, left);
  // The node is not switched here. An idle machine turns active on the next tick, when fuel_time
  // goes from 0 to 1.
  write();
}

// Five rings stand on each other without gaps from -0.5 to 0.5, widest in the middle at factor
// 0.9. The two discs close the barrel a little inside its ends, at 0.37 to 0.42 above and below
// the centre.
std::vector<qv::Box> barrel() {
  return make_pipe({{0.9f, -0.2f, 0.2f, false}, {0.75f, -0.5f, -0.35f, false}, {0.75f, 0.35f, 0.5f, false},
                    {0.82f, -0.35f, -0.2f, false}, {0.82f, 0.2f, 0.35f, false}, {0.75f, 0.37f, 0.42f, true},
                    {0.75f, -0.42f, -0.37f, true}},
                   false);
}

// The callbacks keep a reference to `m`, so it has to outlive the node definition. kBrewer and
// kPotionBrewer do, being constants of this namespace; a temporary Machine would not.
qv::NodeDef machine_node(const Machine& m, bool active) {
  qv::NodeDef d{.description = m.title, .sounds = default_::node_sound_stone_defaults(), .paramtype = "light",
                .sunlight_propagates = true,
                .selection_box = {.type = "fixed", .fixed = {{-0.3f, -0.5f, -0.3f, 0.3f, 0.35f, 0.3f}}},
                .drop = m.idle};
  if (active) {
    d.groups = {{"cracky", 2}, {"not_in_creative_inventory", 1}};
  } else {
    d.groups = m.potions ? qv::Groups{{"cracky", 2}} : qv::Groups{{"choppy", 2}, {"oddly_breakable_by_hand", 2}};
  }
  if (m.potions) {
    const std::string tile = active ? "braxpotion_potion_brewer_active.png" : "braxpotion_potion_brewer.png";
    d.drawtype = "plantlike";
    d.tiles = {tile};
    d.inventory_image = d.wield_image = "braxpotion_potion_brewer.png";
    if (active) d.light_source = 8;
  } else {
    d.drawtype = "nodebox";
    d.tiles = {"default_wood.png"};
    d.node_box = {.type = "fixed", .fixed = barrel()};
  }
  d.on_construct = [&m](Server& s, Vec3s pos) {
    if (qv::NodeMeta* meta = s.map().meta(pos)) {
      set_up(s, *meta, m);
      s.map().mark_modified(pos);
    }
  };
  d.can_dig = [](Server& s, Vec3s pos, ObjectHandle digger) { return can_dig(s, pos, digger); };
  // Punching the idle plain brewer rebuilds its text and form. The lists and stored times are not
  // touched, so this is harmless at any moment.
  if (!m.potions && !active)
    d.on_punch = [&m](Server& s, Vec3s pos, const qv::NodeInfo&, ObjectHandle, const qv::PointedThing&) {
      if (qv::NodeMeta* meta = s.map().meta(pos)) {
        meta->set_string("infotext", m.title);
        meta->set_string("formspec", idle_form(m));
        s.map().mark_modified(pos);
      }
    };
  return d;
}

// A row is read twice: register_brewing makes the drink item from it and register_recipes its
// brewing recipe, so a new beverage needs only a new row.
struct BeverageRow {
  const char* name;
  const char* description;
  int food;
  const char* ingredient;  // with its count
};
constexpr BeverageRow kBeverages[] = {
    {"wine", "Wine", 6, "braxfarming:berries 5"},   {"beer", "Beer", 6, "farming:wheat 3"},
    {"ale", "Ale", 5, "braxfarming:barley 6"},      {"mead", "Mead", 5, "braxplants:honey 6"},
    {"cider", "Cider", 4, "default:apple 5"},
};

struct BaseRow {
  const char* name;
  const char* description;
  const char* overlay;
  const char* ingredient;
};
constexpr BaseRow kBases[] = {
    {"glass_bottle_seregon", "Glass Bottle (Seregon Water)", "braxpotion_water_seregon.png", "braxplants:seregon"},
    {"glass_bottle_mese", "Glass Bottle (Mese Water)", "braxpotion_water_mese.png", "default:mese_crystal_fragment"},
    {"glass_bottle_geodes", "Glass Bottle (Geodes Crystal Water)", "braxpotion_water_geodes.png",
     "braxores:geodes_crystal_1"},
};

// One row makes three recipes, each brewing the next power from the one before. `times` is indexed
// by power minus 1, and `potion` must be a short name whose "_power1" to "_power3" items are
// registered.
struct PotionChain {
  const char* ingredient;  // with its count
  const char* base;
  const char* potion;      // short name
  int times[3];
};
constexpr PotionChain kChains[] = {
    {"braxmobs:meat_raw 5", "braxpotion:glass_bottle_seregon", "orcdraught", {120, 180, 240}},
    {"braxmobs:spiderpoison 2", "braxpotion:glass_bottle_seregon", "spiderpoison", {120, 180, 240}},
    {"braxplants:yavannamireleaf 10", "braxpotion:glass_bottle_mese", "limpe", {120, 180, 240}},
    {"braxplants:yavannamirefruit 2", "braxpotion:glass_bottle_mese", "miruvor", {120, 180, 240}},
    {"braxfarming:athelas 3", "braxpotion:glass_bottle_geodes", "athelasbrew", {120, 180, 240}},
    {"default:leaves 10", "braxpotion:glass_bottle_geodes", "entdraught", {120, 120, 240}},
};

// Only queues the recipes. They reach the registries in the on_mods_loaded callback, so the items
// named here need not be registered yet.
void register_recipes(Server& s) {
  for (const BeverageRow& b : kBeverages)
    register_brew_recipe(s, {.input = {b.ingredient, "braxpotion:drinking_glass_water"},
                             .output = std::string("braxpotion:") + b.name, .time = 60});
  for (const BaseRow& b : kBases)
    register_potionbrew_recipe(s, {.input = {b.ingredient, "braxpotion:glass_bottle_water"},
                                   .output = std::string("braxpotion:") + b.name, .time = 120});
  for (const PotionChain& c : kChains)
    for (int n = 1; n <= 3; ++n) {
      // For orcdraught, power 1 comes from the seregon bottle in 120 ticks, power 2 from power 1
      // in 180 and power 3 from power 2 in 240. A bottle of power 3 thus costs 15 meat and 540
      // burning ticks.
      const std::string from = n == 1 ? c.base : "braxpotion:" + std::string(c.potion) + "_power" + std::to_string(n - 1);
      register_potionbrew_recipe(s, {.input = {c.ingredient, from},
                                     .output = "braxpotion:" + std::string(c.potion) + "_power" + std::to_string(n),
                                     .time = static_cast<double>(c.times[n - 1])});
    }
}

}  // namespace

// Sorting makes the slot order irrelevant: wheat and a glass of water give
// "braxpotion:drinking_glass_water/farming:wheat" either way round. The list is taken by value, so
// the caller's order is kept.
std::string recipe_key(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string key;
  for (size_t i = 0; i < names.size(); ++i) key += (i ? "/" : "") + names[i];
  return key;
}

void register_recipe(BrewRegistry& reg, Server& s, const std::string& type, const RecipeData& data) {
  auto t = reg.types.find(type);
  // A type missing from the registry drops the recipe without a message, so register_brewing has
  // to fill `types` before the queued recipes are stored.
  if (t == reg.types.end()) return;
  MachineRecipe r{.time = data.time};
  std::vector<std::string> names;
  for (const std::string& in : data.input) {
    // Only the part before the first space is an item name and goes through the alias table; the
    // rest is put back unchanged. "farming:wheat 3" is split into "farming:wheat" and " 3".
    const ItemStack st = ItemStack::from_string(s.registry(), s.registry().resolve_alias(in.substr(0, in.find(' '))) +
                                                                  (in.find(' ') == std::string::npos ? "" : in.substr(in.find(' '))));
    names.push_back(st.name);
    // Counts are held by name, so two inputs with the same name share one count, that of the later
    // one.
    r.input[st.name] = st.count;
  }
  ItemStack out = ItemStack::from_string(s.registry(), data.output);
  out.name = s.registry().resolve_alias(out.name);
  r.output = out;
  t->second.recipes[recipe_key(names)] = std::move(r);
}

void register_brew_recipe(Server& s, RecipeData data) {
  s.state<BrewRecipes>().pending.push_back(std::move(data));
}
void register_potionbrew_recipe(Server& s, RecipeData data) {
  s.state<PotionRecipes>().pending.push_back(std::move(data));
}

// Matches the stacks against one recipe type and works out what would be left after one product.
// It changes no inventory; the caller stores new_input itself once it knows the output fits.
std::optional<BrewResult> get_recipe(BrewRegistry& reg, Server& s, const std::string& type,
                                     const std::vector<ItemStack>& stacks) {
  if (type == "cooking") {
    const qv::CraftResult c = s.crafts().get_craft_result(s.registry(), qv::CraftMethod::Cooking, 1, stacks);
    if (!c.ok || c.time <= 0) return std::nullopt;
    return BrewResult{.time = c.time, .new_input = c.decremented, .output = c.output};
  }
  const auto t = reg.types.find(type);
  if (t == reg.types.end()) return std::nullopt;
  std::vector<std::string> names;
  // Empty slots take part in the key. With one of two slots empty the key is "/name", which does
  // not match a recipe registered with a single input, whose key is just "name".
  for (const ItemStack& st : stacks) names.push_back(st.empty() ? "" : st.name);
  const auto r = t->second.recipes.find(recipe_key(names));
  if (r == t->second.recipes.end()) return std::nullopt;
  BrewResult out{.time = r->second.time, .new_input = stacks, .output = r->second.output};
  for (ItemStack& st : out.new_input) {
    const auto need = r->second.input.find(st.name);
    const int n = need == r->second.input.end() ? 0 : need->second;
    // The key holds names only, so amounts are checked here. For a need of 5 berries, 4 give no
    // recipe at all and 7 leave 2.
    if (st.count < n) return std::nullopt;
    st.take_item(n);
  }
  return out;
}

// A node without metadata can hold nothing and may be dug. A digger that is not a player is
// refused in the same way but gets no chat line.
bool can_dig(Server& s, Vec3s pos, ObjectHandle digger) {
  const qv::NodeMeta* meta = s.map().find_meta(pos);
  if (!meta) return true;
  for (const char* l : {"src", "dst", "fuel"})
    if (!meta->inventory().is_empty(l)) {
      if (const qv::PlayerObject* p = s.player(digger))
        s.chat_send_player(p->name(), "Brewer cannot be removed because it is not empty");
      return false;
    }
  return true;
}

std::string swap_node(Server& s, Vec3s pos, const std::string& name) {
  qv::Node n = s.map().get_node(pos);
  const auto id = s.map().nodes().id(name);
  // brew_tick asks for the same node on every tick of a burn, so an unchanged node is not written
  // to the map again. An unknown name changes nothing either, and the name is returned in every
  // case.
  if (id && n.content != *id) {
    n.content = *id;
    s.map().swap_node(pos, n);
  }
  return name;
}

// `f` scales the width only, while h1 and h2 are used as given. Each ring gives 28 boxes, 7 pieces
// in 4 quadrants, and each disc 6, so barrel() comes to 152.
std::vector<qv::Box> make_pipe(const std::vector<PipeSegment>& segments, bool horizontal) {
  std::vector<qv::Box> out;
  const auto add = [&](float x1, float y1, float z1, float x2, float y2, float z2) {
    // Swapping x and y turns the stacking direction from upward to along x.
    if (horizontal) {
      std::swap(x1, y1);
      std::swap(x2, y2);
    }
    out.push_back({x1, y1, z1, x2, y2, z2});
  };
  // A ring's pieces in one quadrant: |x| range and |z| range.
  const float ring[][4] = {{0.28f, 0.37f, 0.28f, 0.37f}, {0.20f, 0.30f, 0.34f, 0.42f}, {0.10f, 0.25f, 0.40f, 0.45f},
                           {0.00f, 0.15f, 0.45f, 0.50f}, {0.34f, 0.42f, 0.20f, 0.30f}, {0.40f, 0.45f, 0.10f, 0.25f},
                           {0.45f, 0.50f, 0.00f, 0.15f}};
  // Half widths in x and z of centred rectangles; laid over each other, the six come close to a
  // circle.
  const float disc[][2] = {{0.35f, 0.40f}, {0.40f, 0.35f}, {0.25f, 0.45f}, {0.45f, 0.25f}, {0.15f, 0.50f}, {0.50f, 0.15f}};
  for (const PipeSegment& seg : segments) {
    const float f = seg.f;
    if (seg.disc) {
      for (const auto& d : disc) add(-d[0] * f, seg.h1, -d[1] * f, d[0] * f, seg.h2, d[1] * f);
      continue;
    }
    for (const auto& r : ring)
      for (const float sx : {1.0f, -1.0f})
        for (const float sz : {1.0f, -1.0f}) {
          const float xa = sx * r[0] * f, xb = sx * r[1] * f, za = sz * r[2] * f, zb = sz * r[3] * f;
          // Mirroring reverses a range: 0.28 to 0.37 becomes -0.28 to -0.37. The min and max put
          // the smaller corner first again.
          add(std::min(xa, xb), seg.h1, std::min(za, zb), std::max(xa, xb), seg.h2, std::max(za, zb));
        }
  }
  return out;
}

void register_brewing(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const BeverageRow& b : kBeverages) {
    const std::string img = std::string("braxpotion_") + b.name + ".png";
    reg.register_craftitem(std::string("braxpotion:") + b.name, {.description = b.description, .inventory_image = img,
                                                                 .wield_image = img,
                                                                 .on_use = qv::builtin::item_eat(b.food)});
  }
  for (const BaseRow& b : kBases)
    reg.register_node(std::string("braxpotion:") + b.name,
                      {.description = b.description,
                       .inventory_image = std::string("vessels_glass_bottle_inv.png^") + b.overlay,
                       .wield_image = std::string("vessels_glass_bottle_inv.png^") + b.overlay,
                       .groups = {{"vessel", 1}, {"dig_immediate", 3}, {"attached_node", 1}},
                       .sounds = default_::node_sound_glass_defaults(), .drawtype = "plantlike",
                       .tiles = {std::string("vessels_glass_bottle.png^") + b.overlay}, .paramtype = "light",
                       .walkable = false, .sunlight_propagates = true,
                       .selection_box = {.type = "fixed", .fixed = {{-0.25f, -0.5f, -0.25f, 0.25f, 0.4f, 0.25f}}}});
  for (const Machine* m : {&kPotionBrewer, &kBrewer}) {
    reg.register_node(m->idle, machine_node(*m, false));
    reg.register_node(m->active, machine_node(*m, true));
  }
  Server& s = ctx.server();
  // Assigning `types` replaces the whole map, so recipes stored earlier would be lost. Queued ones
  // are not affected, since they wait in `pending`.
  s.state<BrewRecipes>().registry.types = {{"cooking", {}}, {"brew", {.description = "Brewing", .input_size = 2}}};
  s.state<PotionRecipes>().registry.types = {{"cooking", {}},
                                             {"potionbrew", {.description = "Potion Brewing", .input_size = 2}}};
  register_recipes(s);
  // Recipes go into the registries once every mod has loaded, so all aliases are known.
  s.add_callback(s.events().on_mods_loaded, [](Server& srv) {
    for (const RecipeData& d : srv.state<BrewRecipes>().pending) register_recipe(srv.state<BrewRecipes>().registry, srv, "brew", d);
    for (const RecipeData& d : srv.state<PotionRecipes>().pending)
      register_recipe(srv.state<PotionRecipes>().registry, srv, "potionbrew", d);
  });
  // The idle node has to be listed as well, because it is this tick that notices new fuel and
  // ingredients. brew_tick counts one second per call, so another interval or chance would change
  // all burning and brewing times.
  for (const Machine* m : {&kBrewer, &kPotionBrewer})
    s.register_periodic_handler({.label = std::string(m->title) + " tick", .nodenames = {m->idle, m->active},
                                 .interval = 1, .chance = 1,
                                 .action = [m](Server& srv, Vec3s pos, const qv::NodeInfo&, int, int) {
                                   brew_tick(srv, pos, *m);
                                 }});
  const std::string W = "group:wood", S = "default:steel_ingot", St = "group:stone";
  s.crafts().register_craft({.type = qv::CraftType::Shaped, .output = kBrewer.idle,
                             .recipe = {{W, W, W}, {W, "", W}, {W, S, W}}},
                            ctx.mod_name());
  s.crafts().register_craft({.type = qv::CraftType::Shaped, .output = kPotionBrewer.idle,
                             .recipe = {{S, S, S}, {"", S, ""}, {St, St, St}}},
                            ctx.mod_name());
}

}  // namespace fernholt::braxpotion
