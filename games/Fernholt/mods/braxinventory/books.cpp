// The recipe-browser guide books: filling a book from the registries, its form and its input.
#include "games/Fernholt/mods/braxinventory/books.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "builtin/common/app_forms.h"
#include "builtin/game/item.h"
#include "engine/forms/escape.h"

namespace fernholt::braxinventory {

namespace {

using GroupMembers = std::map<std::string, std::vector<std::string>, std::less<>>;

// Turns the craft registry's recipes into one index per book and draws it as a form. The first
// opening or form input of a book runs `load_all`, which sends each recipe through the row's
// filter and `expand`, then builds the sorted item list. That index is shared by the book's
// readers, while each reader's item, page, recipe number and history sit under their name in
// `users`. Buttons carry their target in the field name; `book_fields` decodes it, updates the
// reader and shows the form again.
constexpr std::string_view kItemField = "craftguide:";
// None of the three prefixes begins another, and "craftguide_previous" and "craftguide_next" begin
// with none of them, so the order of the tests in `book_fields` does not matter.
constexpr std::string_view kPageField = "craftguide_page:";
constexpr std::string_view kAltField = "craftguide_alt:";

// Scans the registry once per distinct group text. The returned reference stays valid while
// `expand` adds further groups during its recursion, because inserting into a std::map does not
// move existing entries; a container that relocates its elements would break that loop.
const std::vector<std::string>& members(const qv::Registry& reg, std::string_view groups, GroupMembers& cache) {
  auto it = cache.find(groups);
  if (it == cache.end()) it = cache.emplace(std::string(groups), items_in_group(reg, groups)).first;
  return it->second;
}

// Replaces the group ingredients from slot `from` on; every combination of one member per
// distinct group text becomes a record.
void expand(const qv::Registry& reg, std::vector<std::string> slots, size_t from,
            std::map<std::string, std::string, std::less<>> choices, const RecipeRecord& base,
            std::vector<RecipeRecord>& out, GroupMembers& cache) {
  for (size_t i = from; i < slots.size(); ++i) {
    if (!slots[i].starts_with("group:")) continue;
    const std::string text = slots[i].substr(6);
    // A group text already chosen in this branch gets the same member again. With two members A
    // and B, the slots "group:wood", "", "group:wood" give two records, A with A and B with B, not
    // four.
    if (auto c = choices.find(text); c != choices.end()) {
      slots[i] = c->second;
      continue;
    }
    // A group without members makes this loop run zero times, so the branch yields no record and
    // the recipe drops out of the book.
    for (const std::string& member : members(reg, text, cache)) {
      std::vector<std::string> branch = slots;
      branch[i] = member;
      auto chosen = choices;
      chosen[text] = member;
      expand(reg, std::move(branch), i + 1, std::move(chosen), base, out, cache);
    }
    // The recursive calls have already handled the later slots. Falling through would add a record
    // that still holds the group text.
    return;
  }
  RecipeRecord r = base;
  // Empty slots are left out of the map, but the key keeps the position: index 4 becomes slot 5.
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].empty()) r.items[static_cast<int>(i) + 1] = slots[i];
  out.push_back(std::move(r));
}

// One needed group is enough, and a matching recipe kind can stand in for it: the cooking row
// takes an item outside `cook_crafts` if the recipe's method is "cooking". `type` counts only when
// `needed_groups` is filled. The refusals come afterwards and apply either way, and a recipe with
// nothing but empty slots is turned down last.
bool passes(const qv::Registry& reg, const qv::CraftRecipeInfo& input, const std::string& item, const GuideRow& row) {
  if (!row.needed_groups.empty()) {
    const bool in_group = std::any_of(row.needed_groups.begin(), row.needed_groups.end(),
                                      [&](const std::string& g) { return reg.get_item_group(item, g) > 0; });
    if (!in_group && !(!row.type.empty() && input.method == row.type)) return false;
  }
  // Any rating other than zero refuses the item, negative ones included, while a needed group must
  // be above zero.
  for (const std::string& g : row.forbidden_groups)
    if (reg.get_item_group(item, g) != 0) return false;
  if (!row.not_type.empty() && input.method == row.not_type) return false;
  return std::any_of(input.items.begin(), input.items.end(), [](const std::string& s) { return !s.empty(); });
}

void add_craft_cached(const qv::Registry& reg, const qv::CraftRecipeInfo& input, const std::string& output,
                      const GuideRow& row, BookState& book, GroupMembers& cache) {
  if (!passes(reg, input, output, row)) return;
  // Width 0 becomes 3 because `recipe_area` divides by the width to place the slots.
  const RecipeRecord base{.width = input.width == 0 ? 3 : input.width, .type = input.method, .output = input.output};
  std::vector<RecipeRecord> records;
  expand(reg, input.items, 0, {}, base, records, cache);
  // Leaving before `book.crafts[output]` creates an entry keeps a rule others rely on: an item
  // found in `crafts` has at least one record. `load_all` lists items by that test, and
  // `recipe_area` needs a count of 1 or more for its clamp.
  if (records.empty()) return;
  auto& list = book.crafts[output];
  for (RecipeRecord& r : records) list.push_back(std::move(r));
}

// A whole number of the field's tail, or none.
std::optional<int> whole_number(std::string_view text) {
  // The whole text must be used up, so "12x", an empty tail and a number too large for int give
  // none. "-1" does parse, which is why the callers clamp the result.
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

int page_count(const BookState& book) {
  const int n = static_cast<int>(book.itemlist.size());
  // Rounds up: 24 items give 47 / 24 = 1 page and 25 give 48 / 24 = 2. An empty book still has one
  // page, so the clamp to `page_count - 1` never gets an upper bound below 0.
  return std::max(1, (n + kBookPageItems - 1) / kBookPageItems);
}

std::string num(double v) {
  char buf[32];
  // "%g" drops trailing zeros, so 4.6 is written "4.6" and 1.0 is written "1".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string item_button(double x, double y, const std::string& item, const std::string& field) {
  return "item_image_button[" + num(x) + "," + num(y) + ";1,1;" + item + ";" + field + ";]";
}

std::string title(const char* key) {
  std::string t = key;
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t + " Book";
}

void recipe_area(std::string& f, const std::vector<RecipeRecord>& recipes, int alt) {
  using qv::builtin::FormRect;
  using qv::builtin::ma_button;
  const int count = static_cast<int>(recipes.size());
  // `alt` may stem from an item with more recipes, since `select` leaves it alone. An `alt` of 5
  // with two recipes shows the second. The reader's stored value is not changed here.
  const int shown = std::clamp(alt, 1, count);
  if (shown > 1) f += ma_button(FormRect{6.5, 0, 1, 0.8}, "", std::string(kAltField) + std::to_string(shown - 1), "^");
  if (shown < count)
    f += ma_button(FormRect{6.5, 2.2, 1, 0.8}, "", std::string(kAltField) + std::to_string(shown + 1), "v");
  const RecipeRecord& r = recipes[static_cast<size_t>(shown - 1)];
  for (const auto& [slot, item] : r.items) {
    // Slots count from 1, so 1 is taken off first: slot 6 at width 3 lands in column 2, row 1.
    const int col = (slot - 1) % r.width, row = (slot - 1) / r.width;
    // Clicking an ingredient sends it back as a selection, which `select` ignores if this book has
    // no recipe for it.
    f += item_button(1 + col, row, item, std::string(kItemField) + item);
  }
  // Only these two kinds get a picture; other method names are drawn as escaped text.
  if (r.type == "normal" || r.type == "cooking")
    f += "image[4.2,1;1,1;qbt_method_" + r.type + ".png]";
  else
    f += "label[4.2,0.5;" + qv::escape_form_text("Method: " + r.type) + "]";
  f += "image[4.2,1.6;1,1;qbt_craft_arrow.png]";
  f += item_button(5.2, 1, r.output, "");
}

}  // namespace

// A field left out of a row is empty and switches its check off, so "master" takes every recipe
// with at least one ingredient. The click and input handlers keep pointers to these rows, so the
// vector must keep its elements in place while the server runs.
const std::vector<GuideRow> guides = {
    {.key = "craft",
     .forbidden_groups = {"cook_crafts", "armor_use", "armor_crafts", "forbidden"},
     .not_type = "cooking"},
    {.key = "cooking",
     .needed_groups = {"cook_crafts"},
     .forbidden_groups = {"forbidden", "armor_use", "armor_crafts"},
     .type = "cooking"},
    {.key = "protection", .needed_groups = {"armor_use", "armor_crafts"}, .forbidden_groups = {"forbidden"}},
    {.key = "forbidden", .needed_groups = {"forbidden"}},
    {.key = "master", .master = true},
};

std::vector<std::string> items_in_group(const qv::Registry& reg, std::string_view groups) {
  std::vector<std::string> names;
  size_t start = 0;
  // Splits at the commas, so "wood,flammable" asks for both groups. A trailing comma adds an empty
  // name, which an item would then also need among its groups.
  while (start <= groups.size()) {
    const size_t comma = groups.find(',', start);
    names.emplace_back(groups.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::vector<std::string> out;
  for (const qv::ItemDef* def : reg.all_items()) {
    if (def->name.empty()) continue;
    // Having the group counts here whatever its rating, unlike the rating tests in `passes`.
    if (std::all_of(names.begin(), names.end(), [&](const std::string& g) { return def->groups.count(g) != 0; }))
      out.push_back(def->name);
  }
  return out;
}

// Uses a cache for this one call, so group lists are gathered afresh each time. It leaves
// `itemlist` alone; `load_all` fills that itself.
void add_craft(const qv::Registry& reg, const qv::CraftRecipeInfo& input, const std::string& output,
               const GuideRow& row, BookState& book) {
  GroupMembers cache;
  add_craft_cached(reg, input, output, row, book, cache);
}

void load_all(qv::Server& server, BookState& book, const GuideRow& row) {
  std::puts("Loading all crafts, this may take some time...");
  const qv::Registry& reg = server.registry();
  // One cache serves the whole fill, so a group used by many recipes is looked up in the registry
  // once.
  GroupMembers cache;
  for (const qv::ItemDef* def : reg.all_items()) {
    if (def->name.empty()) continue;
    for (const qv::CraftRecipeInfo& r : server.crafts().get_all_craft_recipes(def->name))
      if (!r.items.empty() && !r.method.empty()) add_craft_cached(reg, r, def->name, row, book, cache);
    // Only items that ended up with a record are listed, so a button in the item grid leads to a
    // recipe.
    if (book.crafts.count(def->name)) book.itemlist.push_back(def->name);
  }
  // `unique` removes only neighbouring duplicates, so the sort has to come first.
  std::sort(book.itemlist.begin(), book.itemlist.end());
  book.itemlist.erase(std::unique(book.itemlist.begin(), book.itemlist.end()), book.itemlist.end());
  // Must be cleared once filled: `add_craft_cached` appends, so a second run would double the
  // recipes.
  book.need_load_all = false;
  std::puts("All crafts loaded !");
  std::fflush(stdout);
}

std::string formspec(const BookState& book, const BookReader& reader, const GuideRow& row) {
  using qv::builtin::button_images;
  using qv::builtin::FormRect;
  using qv::builtin::ma_button;
  std::string f = "size[8,8]";
  // `index` counts from 1 and is 0 while the history is empty, so neither history button shows
  // before the first selection.
  if (reader.index > 1)
    f += ma_button(FormRect{0, 0, 0.8, 0.8}, button_images("qbt_previous.png", "qbt_previous_press.png"),
                   "craftguide_previous", "");
  if (reader.index < static_cast<int>(reader.list.size()))
    f += ma_button(FormRect{0, 0.9, 0.8, 0.8}, "qbt_next.png", "craftguide_next", "");
  if (auto it = book.crafts.find(reader.current_item); !reader.current_item.empty() && it != book.crafts.end())
    recipe_area(f, it->second, reader.alt);
  // Page 2 starts at entry 48. The max keeps a negative page from wrapping to a huge index in the
  // cast.
  const size_t first = static_cast<size_t>(kBookPageItems) * static_cast<size_t>(std::max(reader.page, 0));
  for (size_t i = first; i < book.itemlist.size() && i < first + kBookPageItems; ++i) {
    const int n = static_cast<int>(i - first);
    // `n / 8` is integer division and gives the row: n = 10 lands at x 2, y 4.6.
    f += item_button(n % 8, 3.6 + n / 8, book.itemlist[i], std::string(kItemField) + book.itemlist[i]);
  }
  if (reader.page > 0)
    f += ma_button(FormRect{0, 6.8, 1, 0.8}, "", std::string(kPageField) + std::to_string(reader.page - 1), "<<");
  // Strictly less, so a book of exactly 48 items offers no further page from page 1.
  if (first + kBookPageItems < book.itemlist.size())
    f += ma_button(FormRect{7, 6.8, 1, 0.8}, "", std::string(kPageField) + std::to_string(reader.page + 1), ">>");
  f += "label[3.3,7;Page " + std::to_string(reader.page + 1) + "/" + std::to_string(page_count(book)) + "]";
  f += "label[3,3;" + qv::escape_form_text(title(row.key)) + "]";
  f += "background[0,0;8,8;craft_formbg.png;true]";
  // These two field names are page names of the fixed books, whose handlers answer them from this
  // form too.
  if (row.master) {
    f += ma_button(FormRect{0, 7.5, 2, 0.6}, "", "potions", "Potions");
    f += ma_button(FormRect{6, 7.5, 2, 0.6}, "", "brews", "Brewing");
  }
  return f;
}

namespace {

BookState& book_of(qv::Server& server, const GuideRow& row) { return server.state<BooksState>().books[row.key]; }

void show(qv::Server& server, qv::PlayerObject& p, const BookState& book, const BookReader& reader,
          const GuideRow& row) {
  server.show_formspec(p.name(), row.key, formspec(book, reader, row));
}

// A selection: shown and appended to the log when the book lists the item.
bool select(const BookState& book, BookReader& reader, std::string_view item) {
  // Refusing unlisted items keeps the history limited to items the book has recipes for.
  if (!book.crafts.count(item)) return false;
  reader.current_item = std::string(item);
  reader.list.push_back(reader.current_item);
  // Jumps to the end of the log even after stepping back, and nothing is cut off: with A, B, C at
  // index 1, choosing D gives A, B, C, D at index 4, and the previous button then leads to C.
  reader.index = static_cast<int>(reader.list.size());
  return true;
}

}  // namespace

void on_use(qv::Server& server, qv::ObjectHandle player, const GuideRow& row) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  BookState& book = book_of(server, row);
  if (book.need_load_all) load_all(server, book, row);
  // The reader's record is made at first use and kept, so a reopened book shows the same item,
  // recipe and page.
  show(server, *p, book, book.users[p->name()], row);
}

void book_fields(qv::Server& server, qv::ObjectHandle player, const GuideRow& row, const qv::FormFields& fields) {
  qv::PlayerObject* p = server.player(player);
  if (!p) return;
  BookState& book = book_of(server, row);
  if (book.need_load_all) load_all(server, book, row);
  BookReader& reader = book.users[p->name()];
  const int logged = static_cast<int>(reader.list.size());
  bool again = false;
  // The guards keep `index` between 1 and the log's length, so `index - 1` is a valid position.
  // Stepping moves through the log without adding to it.
  if (fields.count("craftguide_previous") && reader.index > 1) {
    --reader.index;
    reader.current_item = reader.list[static_cast<size_t>(reader.index - 1)];
    again = true;
  } else if (fields.count("craftguide_next") && reader.index < logged) {
    ++reader.index;
    reader.current_item = reader.list[static_cast<size_t>(reader.index - 1)];
    again = true;
  }
  for (const auto& [name, value] : fields) {
    const std::string_view field = name;
    if (field.starts_with(kItemField)) {
      // `select` stands left of `||` so that it runs even when `again` is already true.
      again = select(book, reader, field.substr(kItemField.size())) || again;
    } else if (field.starts_with(kPageField)) {
      // Only pages the book has; anything else is ignored.
      if (auto n = whole_number(field.substr(kPageField.size()))) {
        // With two pages, a request for 99 gives page 1 and -5 gives page 0.
        reader.page = std::clamp(*n, 0, page_count(book) - 1);
        again = true;
      }
    } else if (field.starts_with(kAltField)) {
      auto recipes = book.crafts.find(reader.current_item);
      // With no listed item chosen the count is 1, which keeps the clamp's bounds in order.
      const int count = recipes == book.crafts.end() ? 1 : static_cast<int>(recipes->second.size());
      if (auto n = whole_number(field.substr(kAltField.size()))) {
        reader.alt = std::clamp(*n, 1, count);
        again = true;
      }
    }
  }
  // The form is sent once, after all fields are applied. Input that changed nothing leaves the
  // open form as it is.
  if (again) show(server, *p, book, reader, row);
}

void register_recipe_books(qv::ModContext& ctx) {
  struct BookItem {
    const char* key;
    const char* name;
    const char* description;
    qv::Groups groups;
  };
  const BookItem items[] = {
      {"craft", "braxinventory:craft_book", "Craft Book", {{"book", 1}}},
      {"cooking", "braxinventory:cooking_book", "Cooking Book", {{"book", 1}}},
      {"protection", "braxinventory:protection_book", "Protection Book", {{"book", 1}}},
      {"forbidden", "braxinventory:forbidden_book", "Forbidden Book", {{"book", 1}, {"armor_use", 1}}},
      {"master", "braxinventory:master_book", "Master Book", {{"book", 1}, {"forbidden", 1}}},
  };
  qv::Server& server = ctx.server();
  for (const GuideRow& row : guides) server.state<BooksState>().books[row.key] = BookState{};
  for (const BookItem& it : items) {
    const GuideRow* row = nullptr;
    // Compared as text, since comparing the two `const char*` keys directly would compare
    // addresses. Each key in `items` has a row, so `row` is set before the handlers use it.
    for (const GuideRow& g : guides)
      if (std::string_view(g.key) == it.key) row = &g;
    auto open = [row](qv::Server& s, qv::ItemStack stack, qv::ObjectHandle user, const qv::PointedThing&) {
      on_use(s, user, *row);
      return std::optional<qv::ItemStack>(std::move(stack));
    };
    // "braxinventory:craft_book" becomes "craft_book", giving the image
    // "braxinventory_craft_book.png".
    const std::string stem = std::string(it.name).substr(std::string_view("braxinventory:").size());
    ctx.registry().register_tool(it.name, {.description = it.description,
                                           .inventory_image = "braxinventory_" + stem + ".png",
                                           .groups = it.groups,
                                           .on_place = qv::builtin::passing_click(open),
                                           .on_use = open});
    // Each book adds its own handler, so one input passes all five and only the one whose key
    // equals the form name acts.
    ctx.on(server.events().on_player_receive_fields,
           [row](qv::Server& s, qv::ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
             if (formname == row->key) book_fields(s, player, *row, fields);
             return false;
           });
  }
  // The recipes in `register_recipe_book_crafts` use these alias names.
  ctx.registry().register_alias("braxinventory:crafts_book", "braxinventory:craft_book");
  ctx.registry().register_alias("braxinventory:forbidden_crafts_book", "braxinventory:forbidden_book");
}

void register_recipe_book_crafts(qv::ModContext& ctx) {
  auto ring = [](const std::string& around, const std::string& middle) {
    return std::vector<std::vector<std::string>>{{around, around, around}, {around, middle, around},
                                                 {around, around, around}};
  };
  struct BookCraft {
    const char* output;
    const char* around;
    const char* middle;
  };
  // The rows build on each other: the protection book needs the crafts book, and the forbidden
  // book needs the protection book.
  const BookCraft ringed[] = {
      {"braxinventory:crafts_book", "group:stick", "default:book"},
      {"braxinventory:cooking_book", "default:coal_lump", "default:book"},
      {"braxinventory:protection_book", "default:steel_ingot", "braxinventory:crafts_book"},
      {"braxinventory:forbidden_crafts_book", "default:gold_ingot", "braxinventory:protection_book"},
  };
  qv::CraftRegistry& crafts = ctx.server().crafts();
  for (const BookCraft& c : ringed)
    crafts.register_craft({.output = c.output, .recipe = ring(c.around, c.middle)}, ctx.mod_name());
  crafts.register_craft(
      {.output = "braxinventory:master_book",
       .recipe = {{"braxinventory:cooking_book", "braxinventory:potions_book", "braxores:tilkal_ingot"},
                  {"braxinventory:protection_book", "braxinventory:forbidden_crafts_book", "braxores:mithril_ingot"},
                  {"braxinventory:crafts_book", "braxinventory:brewing_book", "braxores:tilkal_ingot"}}},
      ctx.mod_name());
}

}  // namespace fernholt::braxinventory
