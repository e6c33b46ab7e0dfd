// The fabrics and the garments. Order matters where two recipes take the same grid (the later
// wins): fabrics, then Midgewater, Chetwood, Hobbit, Brandybuck, Ettenmoor, the creatures'
// cloaks, Elven and Wizard, so six grey flax make the Elven Cloak, never the grey Hobbit cloak.
#include "games/Fernholt/mods/braxclothes/braxclothes.h"

namespace fernholt::braxclothes {

namespace {

using Rows = std::vector<std::vector<std::string>>;

const char* const kColours[] = {"black", "blue", "brown", "green", "grey", "pink", "red", "white", "yellow"};
// Black is absent here, so there are no black Hobbit garments, though black flax still makes the
// soles of the shoes.
const char* const kHobbitColours[] = {"blue", "brown", "green", "grey", "pink", "red", "white", "yellow"};

// Shifts the first letter by plain character arithmetic, so 'g' becomes 'G'. It is right only for
// words beginning with a to z, which holds for the colours above; an empty word comes back
// unchanged.
std::string capitalised(std::string word) {
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

// These two must build the same names as register_fabrics does, for instance
// "braxclothes:flax_grey", or the garment recipes would ask for items that do not exist.
std::string flax(const std::string& colour) { return "braxclothes:flax_" + colour; }
std::string felt(const std::string& colour) { return "braxclothes:felt_" + colour; }
const std::string kTin = "braxores:tin_ingot";

// The five shapes that recur: M the main fabric, S a sole.
Rows hood(const std::string& m) { return {{m, m, m}, {m, "", m}}; }
// An empty string keeps its cell in the grid, so this takes eight pieces with a gap for the neck,
// and legs() seven.
Rows top(const std::string& m) { return {{m, "", m}, {m, m, m}, {m, m, m}}; }
Rows legs(const std::string& m) { return {{m, m, m}, {m, "", m}, {m, "", m}}; }
Rows feet(const std::string& m, const std::string& s) { return {{m, "", m}, {s, "", s}}; }
// Two columns by three rows. The grey wizard cloak uses six pieces as three columns by two rows,
// which is a different shape.
Rows cloak(const std::string& m) { return {{m, m}, {m, m}, {m, m}}; }

// The order must follow kClothingSlotGroups, because the value is stored in Garment::slot and used
// as the index into that array.
enum Slot { kHead, kTorso, kLegs, kFeet, kCloak };

// Registers two threads, then each fabric kind in each colour of kColours together with its
// recipe. It runs before the garments, whose recipes are made of these fabrics.
void register_fabrics(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  reg.register_craftitem("braxclothes:flaxthread",
                         {.description = "Flax Thread", .inventory_image = "braxclothes_flaxthread.png"});
  reg.register_craftitem("braxclothes:feltthread",
                         {.description = "Felt Thread", .inventory_image = "braxclothes_feltthread.png"});
  qv::CraftRegistry& crafts = ctx.server().crafts();
  // Registers each recipe under this mod's name, so the calls below need give only the recipe.
  auto craft = [&](qv::CraftDef def) { crafts.register_craft(std::move(def), ctx.mod_name()); };
  craft({.type = qv::CraftType::Shapeless, .output = "braxclothes:flaxthread 2",
         .items = {"default:dry_shrub", "default:dry_shrub", "default:dry_shrub", "default:dry_shrub"}});
  // The group prefix accepts any item in the leaves group, so four different kinds of leaves also
  // make two threads.
  craft({.type = qv::CraftType::Shapeless, .output = "braxclothes:feltthread 2",
         .items = {"group:leaves", "group:leaves", "group:leaves", "group:leaves"}});
  struct Fabric {
    const char* kind;    // "flax" or "felt"
    const char* word;    // " Flax"
    const char* thread;
    const char* plain;   // the colour made from threads alone
  };
  // Brown flax and green felt are the undyed colours; the other colours of each kind need a dye.
  const Fabric kFabrics[] = {{"flax", " Flax", "braxclothes:flaxthread", "brown"},
                             {"felt", " Felt", "braxclothes:feltthread", "green"}};
  for (const Fabric& f : kFabrics) {
    for (const char* colour : kColours) {
      const std::string name = std::string("braxclothes:") + f.kind + "_" + colour;
      reg.register_craftitem(name, {.description = capitalised(colour) + f.word,
                                    .inventory_image = std::string("braxclothes_") + f.kind + "_" + colour + ".png"});
      const std::string t = f.thread;
      // Compares the text; == on the two plain pointers would compare addresses instead.
      if (std::string_view(colour) == f.plain) {
        // The undyed fabric fills the whole grid: nine threads for three pieces.
        craft({.type = qv::CraftType::Shaped, .output = name + " 3", .recipe = {{t, t, t}, {t, t, t}, {t, t, t}}});
      } else {
        const std::string d = std::string("dye:") + colour;
        // Thread and dye alternate like a chessboard, so three pieces cost five threads and four
        // dyes. Blue flax, for example, takes five flax threads and four "dye:blue".
        craft({.type = qv::CraftType::Shaped, .output = name + " 3", .recipe = {{t, d, t}, {d, t, d}, {t, d, t}}});
      }
    }
  }
}

}  // namespace

// Builds a new list on each call, so a caller may change or move out of what it receives. The
// position in the list is the order in which register_catalogue registers items and recipes, so
// reordering entries can change which of two equal grids wins.
std::vector<Garment> garment_catalogue() {
  std::vector<Garment> g = {
      {"cap_midgewater", "Midgewater Cap", kHead, "armor_head", hood(felt("green"))},
      {"jacket_midgewater", "Midgewater Jacket", kTorso, "armor_torso", top(felt("green"))},
      {"pants_midgewater", "Midgewater Pants", kLegs, "armor_legs", legs(felt("green"))},
      {"boots_midgewater", "Midgewater Boots", kFeet, "armor_feet", feet(flax("brown"), "group:wood")},
      {"cap_chetwood", "Chetwood Cap", kHead, "armor_head",
       {{felt("green"), felt("green"), felt("green")}, {kTin, "", kTin}}},
      {"jacket_chetwood", "Chetwood Jacket", kTorso, "armor_torso",
       {{felt("green"), "", felt("green")}, {kTin, felt("green"), kTin}, {kTin, felt("green"), kTin}}},
      {"pants_chetwood", "Chetwood Pants", kLegs, "armor_legs",
       {{felt("green"), felt("green"), felt("green")}, {kTin, "", kTin}, {kTin, "", kTin}}},
      {"boots_chetwood", "Chetwood Boots", kFeet, "armor_feet", feet(felt("brown"), kTin)},
  };
  const std::string white = flax("white");
  // Adds a shirt, shorts, shoes and a cloak for each colour. For white, `c` and `white` are the
  // same flax, so the shirt becomes the plain top() shape and the shorts the plain legs() shape.
  for (const char* colour : kHobbitColours) {
    const std::string c = flax(colour), word = capitalised(colour);
    g.push_back({std::string("shirt_hobbit_") + colour, word + " Hobbit Shirt", kTorso, "armor_torso",
                 {{white, "", white}, {c, white, c}, {c, c, c}}});
    g.push_back({std::string("shorts_hobbit_") + colour, word + " Hobbit Shorts", kLegs, "armor_legs",
                 {{c, c, c}, {c, "", c}, {white, "", white}}});
    g.push_back({std::string("shoes_hobbit_") + colour, word + " Hobbit Shoes", kFeet, "armor_feet",
                 feet(c, flax("black"))});
    // The empty armour field means that no armour element group is added to the cloak.
    g.push_back({std::string("cloak_hobbit_") + colour, word + " Hobbit Cloak", kCloak, "", cloak(c)});
  }
  const std::string blue = flax("blue"), yellow = flax("yellow"), grey_felt = felt("grey");
  // Entries with an empty recipe, such as the ranger's cloak, are still registered as items but
  // get no crafting recipe.
  const std::vector<Garment> rest = {
      {"shirt_brandybuck", "Brandybuck Shirt", kTorso, "armor_torso",
       {{blue, "", blue}, {yellow, blue, yellow}, {yellow, blue, yellow}}},
      {"trousers_brandybuck", "Brandybuck Trousers", kLegs, "armor_legs", legs(flax("brown"))},
      {"shoes_brandybuck", "Brandybuck Shoes", kFeet, "armor_feet", feet(blue, "default:copper_ingot")},
      {"hood_ettenmoor", "Ettenmoor Hood", kHead, "armor_head", hood(grey_felt)},
      {"robe_ettenmoor", "Ettenmoor Robe", kTorso, "armor_torso",
       {{grey_felt, "", grey_felt}, {grey_felt, grey_felt, grey_felt},
        {felt("brown"), "default:gold_ingot", felt("brown")}}},
      {"trousers_ettenmoor", "Ettenmoor Trousers", kLegs, "armor_legs", legs(grey_felt)},
      {"cloak_ranger", "Ranger's Cloak", kCloak, "", {}},
      {"cloak_mordor", "Mordor Cloak", kCloak, "", {}},
      {"hood_elven", "Elven Hood", kHead, "armor_feet", hood(flax("grey"))},
      {"shirt_elven", "Elven Shirt", kTorso, "armor_feet", top(flax("grey"))},
      {"trousers_elven", "Elven Trousers", kLegs, "armor_feet", legs(flax("grey"))},
      {"shoes_elven", "Elven Shoes", kFeet, "armor_feet", feet(flax("grey"), felt("black"))},
      {"cloak_elven", "Elven Cloak", kCloak, "armor_feet", cloak(flax("grey"))},
      {"boots_dwarf", "Dwarven Boots", kFeet, "armor_feet", feet(felt("black"), "default:steel_ingot")},
      {"cloak_wizard_grey", "Grey Wizard Cloak", kCloak, "",
       {{grey_felt, grey_felt, grey_felt}, {grey_felt, grey_felt, grey_felt}}},
      {"hood_wizard_blue", "Blue Wizard Hood", kHead, "", hood(felt("blue"))},
      {"robe_wizard_grey", "Grey Wizard Robe", kTorso, "", top(grey_felt)},
      {"hood_wizard_white", "White Wizard Hood", kHead, "", hood(felt("white"))},
      {"robe_wizard_white", "White Wizard Robe", kTorso, "", top(felt("white"))},
      {"trousers_wizard_white", "White Wizard Trousers", kLegs, "", legs(felt("white"))},
      {"cloak_wizard_white", "White Wizard Cloak", kCloak, "", cloak(felt("white"))},
  };
  // Appending keeps these after the Hobbit garments, as the recipe order requires.
  g.insert(g.end(), rest.begin(), rest.end());
  return g;
}

void register_catalogue(qv::ModContext& ctx) {
  register_fabrics(ctx);
  // The temporary list lives until the loop ends, and the reference is not const so that the
  // recipe can be moved out of it below.
  for (Garment& g : garment_catalogue()) {
    const std::string name = "braxclothes:" + g.name;
    // The Midgewater Cap gets clothes = 1, clothes_head = 1 and armor_heal = 0, and the image
    // "braxclothes_inv_cap_midgewater.png". The slot check looks for the clothes_head key, and
    // drawing the layer requires "clothes" to be exactly 1, so a garment lacking either could not
    // be worn or would stay invisible.
    qv::ItemDef def{.description = g.description,
                    .inventory_image = "braxclothes_inv_" + g.name + ".png",
                    .groups = {{"clothes", 1}, {kClothingSlotGroups[g.slot], 1}, {"armor_heal", 0}}};
    // The value is 0, but the key is now present, which matters to code that tests for the group
    // and not for its value.
    if (!g.armor.empty()) def.groups[g.armor] = 0;
    // A refused registration is logged and the loop goes on with the remaining garments.
    if (auto r = ctx.registry().register_tool(name, std::move(def)); !r)
      ctx.server().log().error("braxclothes: " + r.error);
    if (!g.recipe.empty())
      ctx.server().crafts().register_craft({.type = qv::CraftType::Shaped, .output = name, .recipe = std::move(g.recipe)},
                                           ctx.mod_name());
  }
}

}  // namespace fernholt::braxclothes
