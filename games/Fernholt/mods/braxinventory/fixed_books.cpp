// The fixed brewing and potion books: their pages as data, the page forms, the handlers that
// answer the page fields from any form, the book items and their recipes.
#include <cstdio>
#include <string>
#include <vector>

#include "builtin/common/app_forms.h"
#include "builtin/game/item.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxinventory/books.h"

namespace fernholt::braxinventory {

namespace {

using qv::builtin::FormRect;
using qv::builtin::ma_button;

// Holds the brewing and potion books as fixed page data and draws any page as a form.
// `brewing_book` and `potion_book` build their data once, `register_fixed_book` ties a book to its
// item and its input handler, and `page_form` draws a page by index. A page's name doubles as the
// field of the buttons leading to it, so a click comes back through `answer_pages`, which finds
// the page by that name. No reader state is kept: the form and its fields carry all that is needed
// to turn a page.
struct PageRow {
  std::string label;
  std::string base;
  std::string ingredient;
  int count;  // 0: no count shown
  std::string result;
};

// The position in `pages` sets the reading order, since `page_form` links each page to its direct
// neighbours. Names must be unique within a book, because the lookup stops at the first match.
struct Page {
  std::string name;     // also the field of the buttons leading to it
  std::string heading;  // potion pages only
  std::vector<PageRow> rows;
};

struct FixedBook {
  const char* form;
  const char* title;
  std::vector<Page> pages;
};

constexpr const char* kGlassWater = "braxpotion:drinking_glass_water";
constexpr const char* kBottleWater = "braxpotion:glass_bottle_water";

// One potion in short form; `potion_page` unfolds it into three rows. The ingredient and count are
// the same at every level, and `stem` is the item name without its "_power" ending.
struct PotionPage {
  const char* name;
  const char* heading;
  const char* base;
  const char* ingredient;
  int count;
  const char* stem;
};

// clang-format off
const PotionPage kPotionPages[] = {
    {"potions2", "Orc Draught (Hurting Potion)", "braxpotion:glass_bottle_seregon", "braxmobs:meat_raw", 5, "braxpotion:orcdraught"},
    {"potions3", "Spider Poison (Speed Weakening Potion)", "braxpotion:glass_bottle_seregon", "braxmobs:spiderpoison", 2, "braxpotion:spiderpoison"},
    {"potions4", "Limpe (Breathing Underwater Potion)", "braxpotion:glass_bottle_mese", "braxplants:yavannamireleaf", 10, "braxpotion:limpe"},
    {"potions5", "Miruvor (Jump Boost Potion)", "braxpotion:glass_bottle_mese", "braxplants:yavannamirefruit", 2, "braxpotion:miruvor"},
    {"potions6", "Athelas Brew (Healing Potion)", "braxpotion:glass_bottle_geodes", "braxfarming:athelas", 3, "braxpotion:athelasbrew"},
    {"potions7", "Ent Draught (Healing & Jump Weakening Potion)", "braxpotion:glass_bottle_geodes", "default:leaves", 10, "braxpotion:entdraught"},
};
// clang-format on

// Three power levels, each row brewing on the one above.
Page potion_page(const PotionPage& p) {
  Page page{.name = p.name, .heading = p.heading};
  std::string base = p.base;
  for (int level = 1; level <= 3; ++level) {
    const std::string result = std::string(p.stem) + "_power" + std::to_string(level);
    page.rows.push_back({" Power Level: " + std::to_string(level), base, p.ingredient, p.count, result});
    // Passes this result on as the next base. For "potions2", level 1 turns
    // "braxpotion:glass_bottle_seregon" into "braxpotion:orcdraught_power1", and level 2 starts
    // from that to give "braxpotion:orcdraught_power2". Without this line all three rows would
    // start from the base potion.
    base = result;
  }
  return page;
}

const FixedBook& brewing_book() {
  // Static because the registered handlers hold a reference to the book long after this call
  // returns. The brew pages set no heading, so `page_form` skips the text box for them.
  static const FixedBook book{
      "brews", "Book of Brewing",
      {{.name = "brews",
        .rows = {{" Wine", kGlassWater, "braxfarming:berries", 5, "braxpotion:wine"},
                 {" Beer", kGlassWater, "farming:wheat", 3, "braxpotion:beer"},
                 {" Mead", kGlassWater, "braxplants:honey", 6, "braxpotion:mead"}}},
       {.name = "brews2",
        .rows = {{" Cider", kGlassWater, "default:apple", 5, "braxpotion:cider"},
                 {" Ale", kGlassWater, "braxfarming:barley", 6, "braxpotion:ale"}}}}};
  return book;
}

const FixedBook& potion_book() {
  // The lambda lets the generated pages be appended while the book itself stays const; it runs on
  // the first call only.
  static const FixedBook book = [] {
    FixedBook b{"potions", "Book of Potions",
                {{.name = "potions",
                  .heading = "Base Potions",
                  .rows = {{" Mese Base Potion", kBottleWater, "default:mese_crystal_fragment", 0,
                            "braxpotion:glass_bottle_mese"},
                           {" Geodes Base Potion", kBottleWater, "braxores:geodes_crystal_1", 0,
                            "braxpotion:glass_bottle_geodes"},
                           {" Seregon Base Potion", kBottleWater, "braxplants:seregon", 0,
                            "braxpotion:glass_bottle_seregon"}}}}};
    // Appended behind the base potions, so page 0, which opens first, shows how to get the bases
    // the later pages start from.
    for (const PotionPage& p : kPotionPages) b.pages.push_back(potion_page(p));
    return b;
  }();
  return book;
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string item_button(double x, double y, const std::string& item, const std::string& field,
                        const std::string& label = "") {
  return "item_image_button[" + num(x) + "," + num(y) + ";1,1;" + item + ";" + field + ";" + label + "]";
}

std::string page_form(const FixedBook& book, size_t index) {
  const Page& page = book.pages[index];
  std::string f = "size[8,7]background[0,0;8,7;craft_formbg.png;true]label[0.5,0.2;" +
                  qv::escape_form_text(book.title) + "]";
  // The first page has no previous button and the last no next button, so the neighbour's index
  // stays within `pages`.
  if (index + 1 < book.pages.size())
    f += ma_button(FormRect{7, 0, 0.8, 0.8}, qv::builtin::button_images("qbt_next.png", "qbt_next_press.png"),
                   book.pages[index + 1].name, "");
  if (index > 0)
    f += ma_button(FormRect{6, 0, 0.8, 0.8}, qv::builtin::button_images("qbt_previous.png", "qbt_previous_press.png"),
                   book.pages[index - 1].name, "");
  if (!page.heading.empty())
    f += qv::builtin::text_box(FormRect{0.5, 0.8, 7, 0.6}, page.heading, {.color = "white"});
  for (size_t i = 0; i < page.rows.size(); ++i) {
    const PageRow& r = page.rows[i];
    // Rows sit 1.6 apart: y is 1.6, 3.2 and 4.8, with labels at 1.1, 2.7 and 4.3. The third row
    // ends at 5.8 in a form 7 high; a fourth would start at 6.4 and run over the edge.
    const double y = 1.6 + 1.6 * static_cast<double>(i);
    const std::string n = std::to_string(i + 1);
    f += "label[0.5," + num(y - 0.5) + ";" + qv::escape_form_text(r.label) + "]";
    // The row number keeps the field names apart within a form. No page bears such a name, so
    // clicking these item buttons turns no page.
    f += item_button(1, y, r.base, "qbt:base" + n);
    // A count of 1 is left blank as well as 0.
    f += item_button(2.5, y, r.ingredient, "qbt:ingredient" + n, r.count > 1 ? std::to_string(r.count) : "");
    f += "image[4," + num(y) + ";1,1;qbt_craft_arrow.png]";
    f += item_button(5.5, y, r.result, "qbt:result" + n);
  }
  return f;
}

std::string book_page(const FixedBook& book, const std::string& page) {
  for (size_t i = 0; i < book.pages.size(); ++i)
    if (book.pages[i].name == page) return page_form(book, i);
  // An unknown name falls back to the first page, so callers get a form for any text.
  return page_form(book, 0);
}

// Shows the first page field of the input that names one of the book's pages.
void answer_pages(qv::Server& s, qv::ObjectHandle player, const FixedBook& book, const qv::FormFields& fields) {
  const qv::PlayerObject* p = s.player(player);
  if (!p) return;
  // Names are matched whole, so "potions2" does not trigger "potions". If the input names several
  // pages, the earliest in the book wins, and the return keeps it to one form.
  for (const Page& page : book.pages)
    if (fields.count(page.name)) return s.show_formspec(p->name(), book.form, book_page(book, page.name));
}

void register_fixed_book(qv::ModContext& ctx, const FixedBook& book, const char* item, const char* description,
                         const char* image) {
  // Captures the book by reference, so it must outlive the registered item; both callers pass a
  // function-local static.
  auto open = [&book](qv::Server& s, qv::ItemStack stack, qv::ObjectHandle user, const qv::PointedThing&) {
    // Using the item starts at the first page each time. If the user is not a player nothing is
    // shown, and the stack is returned unchanged in either case.
    if (const qv::PlayerObject* p = s.player(user)) s.show_formspec(p->name(), book.form, page_form(book, 0));
    return std::optional<qv::ItemStack>(std::move(stack));
  };
  // With `cook_crafts` in its groups, a fixed book fits the cooking row of `guides` and is refused
  // by the craft row.
  ctx.registry().register_tool(item, {.description = description,
                                      .inventory_image = image,
                                      .groups = {{"cook_crafts", 1}, {"book", 1}},
                                      .on_place = qv::builtin::passing_click(open),
                                      .on_use = open});
  // The form name is left unnamed and unchecked, which is what lets the buttons "potions" and
  // "brews" on the master book open these pages. Returning false passes the input on to the other
  // handlers.
  ctx.on(ctx.server().events().on_player_receive_fields,
         [&book](qv::Server& s, qv::ObjectHandle player, const std::string&, const qv::FormFields& fields) {
           answer_pages(s, player, book, fields);
           return false;
         });
}

}  // namespace

// Both getters look the page up by its exact name and do not use the server.
std::string get_brewing_formspec(qv::Server&, const std::string& page) { return book_page(brewing_book(), page); }
std::string get_potion_formspec(qv::Server&, const std::string& page) { return book_page(potion_book(), page); }

void register_brewing_book(qv::ModContext& ctx) {
  register_fixed_book(ctx, brewing_book(), "braxinventory:brewing_book", "Book of Brewing",
                      "braxinventory_brewing_book.png");
}

void register_potion_book(qv::ModContext& ctx) {
  register_fixed_book(ctx, potion_book(), "braxinventory:potions_book", "Book of Potions",
                      "braxinventory_potion_book.png");
}

// Both recipes are a single row of two and start from the cooking book. Their results are in turn
// ingredients of the master book.
void register_fixed_book_crafts(qv::ModContext& ctx) {
  qv::CraftRegistry& crafts = ctx.server().crafts();
  crafts.register_craft({.output = "braxinventory:brewing_book",
                         .recipe = {{"braxpotion:brewer", "braxinventory:cooking_book"}}},
                        ctx.mod_name());
  crafts.register_craft({.output = "braxinventory:potions_book",
                         .recipe = {{"braxpotion:potion_brewer", "braxinventory:cooking_book"}}},
                        ctx.mod_name());
}

}  // namespace fernholt::braxinventory
