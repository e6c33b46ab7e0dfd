/*
 * Turns recipe definitions into trimmed, alias-resolved cells and finds the one that fits a grid.
 * register_craft checks a definition and stores it; finalize then resolves names and files each
 * recipe under a key, and a recipe registered after that goes through both steps at once.
 * get_craft_result builds the same kind of key from the grid, so storage and lookup must agree on
 * trimming, sorting and separators. The index refers to recipes by their position in one vector,
 * so a removed recipe is flagged, not erased. The registry given to finalize is kept by pointer
 * and must outlive later calls.
 */
#include "engine/craft/craft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/text.h"

namespace qv {

namespace {

// One recipe cell or ingredient: an item name, a group list, or empty.
struct Cell {
  std::string name;                 // item name, or the "group:..." text
  std::vector<std::string> groups;  // set for group cells
  bool empty() const { return name.empty(); }
  bool is_group() const { return !groups.empty(); }
};

// Trims first, so a cell of blanks counts as empty. "group:wood,flammable" yields the groups wood
// and flammable but keeps its whole text as the name, which clear_craft_by_recipe compares.
Cell make_cell(std::string text) {
  Cell c;
  c.name = std::string(trim(text));
  if (starts_with(c.name, "group:")) c.groups = split(std::string_view(c.name).substr(6), ',', true);
  return c;
}

// The item must have every listed group with a rating other than 0. A null definition, from a name
// no item has, matches nothing.
bool groups_match(const ItemDef* d, const std::vector<std::string>& groups) {
  if (!d) return false;
  for (const std::string& g : groups) {
    auto it = d->groups.find(g);
    if (it == d->groups.end() || it->second == 0) return false;
  }
  return true;
}

// The grid's item names with their definitions looked up once, on first need.
struct GridView {
  const std::unordered_map<std::string_view, const ItemDef*>& defs;
  // One per slot, empty for an empty slot; the views point into the caller's stacks or the alias
  // map, so a grid must not outlive the lookup that built it.
  std::vector<std::string_view> names;
  mutable std::vector<const ItemDef*> cache;
  // Tells a slot not looked up yet from one whose lookup found nothing: both have nullptr in the
  // cache.
  mutable std::vector<bool> looked;

  const ItemDef* def(size_t i) const {
    if (!looked[i]) {
      auto it = defs.find(names[i]);
      cache[i] = it == defs.end() ? nullptr : it->second;
      looked[i] = true;
    }
    return cache[i];
  }
  // Name cells compare only names; group cells need the definition.
  bool matches(const Cell& c, size_t i) const {
    // A bounding box can reach past a short last row: with 5 slots at width 3 and slots 2 and 4
    // occupied, it covers slot 5, which reads as empty.
    std::string_view n = i < names.size() ? names[i] : std::string_view();
    if (c.empty()) return n.empty();
    if (n.empty()) return false;
    return c.is_group() ? groups_match(def(i), c.groups) : c.name == n;
  }
};

// The signature of a shape of item names: size, then every cell of the bounding box row by row.
std::string shape_key(int w, int h, const std::vector<std::string_view>& cells) {
  std::string k;
  k.reserve(2 + cells.size() * 16);
  k += static_cast<char>('0' + w);
  k += static_cast<char>('0' + h);
  // The newline after each name keeps neighbours apart: "ab", "c" and "a", "bc" give different
  // keys, and an empty cell still leaves its mark.
  for (std::string_view c : cells) (k += c) += '\n';
  return k;
}

// These words appear both in refusal messages and as the type in CraftRecipeInfo, so changing one
// changes what callers see.
const char* type_word(CraftType t) {
  switch (t) {
    case CraftType::Shaped: return "shaped";
    case CraftType::Shapeless: return "shapeless";
    case CraftType::Cooking: return "cooking";
    case CraftType::Fuel: return "fuel";
    case CraftType::ToolRepair: return "toolrepair";
  }
  return "";
}

}  // namespace

struct CraftRegistry::Impl {
  struct Recipe {
    // Equals the position in `recipes`; the higher of two was registered later and wins.
    int seq = 0;
    // Set instead of erasing the recipe, which would shift the positions held by the index.
    bool removed = false;
    CraftDef def;
    int w = 0, h = 0;
    std::vector<Cell> cells;  // shaped: trimmed, row-major; shapeless: sorted by name; cooking/fuel: one
    // Filled by resolve, so it is empty until finalize, and stays empty for fuel and tool repair.
    ItemStack output;
    bool any_group = false;
  };

  std::vector<Recipe> recipes;
  // Null until finalize; methods that can run earlier test it before resolving a name.
  const Registry* reg = nullptr;
  std::unordered_map<std::string, std::string> aliases;
  // The keys are views of the definitions' own names, so the registry must keep those definitions
  // alive.
  std::unordered_map<std::string_view, const ItemDef*> defs;  // every item, for group tests

  // The index, filled at finalize and on later registrations.
  std::unordered_map<std::string, std::vector<int>> shaped_by_key;       // shape_key of name-only recipes
  // The height is at most 3, so no two sizes share a key: 2 wide and 3 high gives 2 * 8 + 3 = 19.
  std::unordered_map<int, std::vector<int>> shaped_group_by_size;        // w * 8 + h, recipes with groups
  std::unordered_map<std::string, std::vector<int>> shapeless_by_names;  // sorted names joined by '\n'
  std::unordered_map<size_t, std::vector<int>> shapeless_group_by_count;
  // Ten flags for counts 0 to 9, the range malformed lets through; a wider limit there needs a
  // longer vector here.
  std::vector<bool> shapeless_counts = std::vector<bool>(10, false);  // ingredient counts that have recipes
  std::unordered_map<std::string, std::vector<int>> cooking_by_name, fuel_by_name;
  std::vector<int> cooking_groups, fuel_groups;
  int toolrepair_seq = -1;
  int toolrepair_index = -1;
  std::vector<std::string> refused;  // recipes refused while mods load, reported at finalize

  // Needs a single lookup because finalize stores each alias with its final name. The view
  // returned points at the argument or into the alias map.
  std::string_view canonical(std::string_view name) const {
    if (aliases.empty() || name.empty()) return name;
    auto it = aliases.find(std::string(name));
    return it == aliases.end() ? name : std::string_view(it->second);
  }

  // Fills the cells from the definition without needing a registry, so it also works while mods
  // load. Names are still as written here; resolve replaces the aliases later.
  void build_cells(Recipe& r) {
    const CraftDef& d = r.def;
    r.cells.clear();
    r.any_group = false;
    if (d.type == CraftType::Shaped) {
      int rows = static_cast<int>(d.recipe.size());
      int width = 0;
      for (const auto& row : d.recipe) width = std::max(width, static_cast<int>(row.size()));
      // The bounds start inside out, so the first occupied cell sets all four.
      int x0 = width, x1 = -1, y0 = rows, y1 = -1;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < static_cast<int>(d.recipe[y].size()); ++x)
          if (!trim(d.recipe[y][x]).empty()) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
      // For the rows {"", "a"} and {"", "b"} the bounds are x 1..1 and y 0..1, giving a shape 1
      // wide and 2 high.
      r.w = x1 - x0 + 1;
      r.h = y1 - y0 + 1;
      // Rows may differ in length; a missing cell inside the box becomes an empty one, so there
      // are always w * h cells.
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          r.cells.push_back(make_cell(x < static_cast<int>(d.recipe[y].size()) ? d.recipe[y][x] : ""));
    } else if (d.type == CraftType::Shapeless) {
      for (const auto& it : d.items)
        if (!trim(it).empty()) r.cells.push_back(make_cell(it));
      std::sort(r.cells.begin(), r.cells.end(), [](const Cell& a, const Cell& b) { return a.name < b.name; });
    } else if (d.type == CraftType::Cooking || d.type == CraftType::Fuel) {
      r.cells.push_back(make_cell(d.input));
    }
    for (const Cell& c : r.cells) r.any_group |= c.is_group();
  }

  // Resolves aliases and checks names; false (with warnings, or the names handed to `unknown`)
  // when the recipe names an unknown item.
  bool resolve(Recipe& r, Log* log, UnknownNames* unknown) {
    // A failure does not end the checks, so one pass reports all the unknown names of a recipe.
    bool ok = true;
    const std::string& mod = r.def.mod_origin.empty() ? std::string("??") : r.def.mod_origin;
    auto missing = [&](const std::string& name, const std::string& what) {
      if (log) report_unknown(*log, unknown, name, NameUse::Recipe, mod + ": unknown item '" + name + "' " + what);
      ok = false;
    };
    // Rewrites the name in place with what its alias stands for. Empty cells and group texts pass
    // untouched.
    auto check = [&](std::string& name) {
      if (name.empty() || starts_with(name, "group:")) return;
      name = reg->resolve_alias(name);
      if (!reg->is_known(name)) missing(name, "in a recipe for '" + r.def.output + "'");
    };
    for (Cell& c : r.cells) check(c.name);
    // Aliases can change the order: "m:ladder", "m:oldcoal" becomes "m:ladder", "m:coal". The
    // index key is built from the cells as they stand, so they must be sorted again.
    if (r.def.type == CraftType::Shapeless)
      std::sort(r.cells.begin(), r.cells.end(), [](const Cell& a, const Cell& b) { return a.name < b.name; });
    for (auto& [from, to] : r.def.replacements) {
      check(from);
      // The replacement may carry a count, so only the text before the first space is checked as a
      // name; "m:bucket 2" checks m:bucket. The full text stays in the definition for crafting to
      // parse. An empty one is accepted and leaves nothing behind.
      std::string to_name(trim(to).substr(0, trim(to).find(' ')));
      std::string resolved = reg->resolve_alias(to_name);
      if (!to_name.empty() && !reg->is_known(resolved))
        missing(to_name, "as replacement in a recipe for '" + r.def.output + "'");
    }
    // Fuel gives a burn time and tool repair builds its output from the stacks, so neither has an
    // output to parse.
    if (r.def.type != CraftType::Fuel && r.def.type != CraftType::ToolRepair) {
      auto out = ItemStack::parse(r.def.output);
      if (!out || out->empty()) {
        if (log) log->warning(mod + ": bad recipe output '" + r.def.output + "'");
        ok = false;
      } else {
        out->normalize(*reg);
        if (!reg->is_known(out->name)) missing(out->name, "as recipe output");
        r.output = *out;
      }
    }
    return ok;
  }

  // Files one recipe under its lookup key. Call it after resolve and once per recipe: the keys use
  // resolved names, and positions are appended in registration order, which pick relies on.
  void index(int i) {
    Recipe& r = recipes[i];
    switch (r.def.type) {
      case CraftType::Shaped: {
        if (r.any_group) {
          shaped_group_by_size[r.w * 8 + r.h].push_back(i);
        } else {
          std::vector<std::string_view> names;
          for (const Cell& c : r.cells) names.push_back(c.name);
          shaped_by_key[shape_key(r.w, r.h, names)].push_back(i);
        }
        break;
      }
      case CraftType::Shapeless: {
        shapeless_counts[r.cells.size()] = true;
        if (r.any_group) {
          shapeless_group_by_count[r.cells.size()].push_back(i);
        } else {
          std::string key;
          // Must produce the same text as the sorted key get_craft_result builds, newline after
          // the last name included.
          for (const Cell& c : r.cells) key += c.name + "\n";
          shapeless_by_names[key].push_back(i);
        }
        break;
      }
      case CraftType::Cooking:
      case CraftType::Fuel: {
        bool cooking = r.def.type == CraftType::Cooking;
        // The one cell exists because malformed refuses a blank input.
        if (r.cells[0].is_group())
          (cooking ? cooking_groups : fuel_groups).push_back(i);
        else
          (cooking ? cooking_by_name : fuel_by_name)[r.cells[0].name].push_back(i);
        break;
      }
      case CraftType::ToolRepair:
        if (r.seq > toolrepair_seq) toolrepair_seq = r.seq, toolrepair_index = i;
        break;
    }
  }

  // The latest matching recipe of a candidate list that beats `best`.
  template <typename Match>
  void pick(const std::vector<int>* list, const Match& match, int& best) const {
    // Callers pass null when the index has no entry for their key.
    if (!list) return;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      const Recipe& r = recipes[*it];
      // `best` carries over from the previous list, so a group recipe and a name-only recipe
      // compete by age although they sit in different lists.
      if (r.removed || (best >= 0 && recipes[best].seq >= r.seq)) continue;
      if (match(r)) {
        best = *it;
        return;  // lists are in registration order: the first match from the back is the latest
      }
    }
  }

  bool shapeless_match(const Recipe& r, const GridView& grid, const std::vector<size_t>& present) const {
    if (r.cells.size() != present.size()) return false;
    // Taking the first fit is not enough. With the cells group:wood and m:oak and a grid of oak
    // and pine, the group first takes the oak, m:oak then fits nothing, and the search steps back
    // to give the pine to the group.
    std::vector<bool> used(present.size(), false);
    // Backtracking over at most nine ingredients.
    std::function<bool(size_t)> go = [&](size_t ci) {
      if (ci == r.cells.size()) return true;
      for (size_t k = 0; k < present.size(); ++k) {
        if (used[k] || !grid.matches(r.cells[ci], present[k])) continue;
        used[k] = true;
        if (go(ci + 1)) return true;
        used[k] = false;
      }
      return false;
    };
    return go(0);
  }
};

CraftRegistry::CraftRegistry() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
CraftRegistry::~CraftRegistry() = default;

namespace {

// Why a recipe cannot be registered as given; nothing when it can.
std::optional<std::string> malformed(const CraftDef& def) {
  switch (def.type) {
    case CraftType::Shaped: {
      if (def.recipe.empty()) return "has no rows";
      // With the row limit below this keeps w and h in 1..3, which the one-digit sizes in
      // shape_key and the size key w * 8 + h depend on.
      if (def.recipe.size() > 3) return "has more than 3 rows";
      bool any = false;
      for (const auto& row : def.recipe) {
        if (row.size() > 3) return "has a row of more than 3 cells";
        for (const auto& c : row) any |= !trim(c).empty();
      }
      if (!any) return "has no ingredients";
      break;
    }
    case CraftType::Shapeless: {
      // Rows are a shaped recipe's; a shapeless one given rows would never match.
      if (!def.recipe.empty()) return "has rows (its ingredients go in items)";
      // Blank entries do not count, since build_cells drops them; a list of "" and " " has no
      // ingredients.
      const auto n =
          std::count_if(def.items.begin(), def.items.end(), [](const std::string& i) { return !trim(i).empty(); });
      if (n == 0) return "has no ingredients";
      if (def.items.size() > 9) return "has more than 9 ingredients";
      break;
    }
    case CraftType::Cooking:
    case CraftType::Fuel:
      if (trim(def.input).empty()) return "has no input";
      break;
    case CraftType::ToolRepair: break;
  }
  if (def.type != CraftType::Fuel && def.type != CraftType::ToolRepair && trim(def.output).empty())
    return "has no output";
  return std::nullopt;
}

}  // namespace

// Before finalize a recipe is stored with its names unchecked, so success does not mean the recipe
// will survive. After finalize names are checked at once and the recipe is craftable on return.
RegResult CraftRegistry::register_craft(CraftDef def, std::string_view mod) {
  if (auto why = malformed(def)) {
    std::string text = std::string(type_word(def.type)) + " recipe";
    if (!trim(def.output).empty()) text += " for '" + def.output + "'";
    text += " " + *why;
    // An explicit mod takes precedence over the definition's own; with neither, the message has no
    // prefix.
    const std::string_view from = mod.empty() ? std::string_view(def.mod_origin) : mod;
    if (!from.empty()) text = std::string(from) + ": " + text;
    // The caller may drop the result, so refusals made while mods load are also kept for finalize
    // to log.
    if (!finalized_) impl_->refused.push_back(text);
    return RegResult::fail(std::move(text));
  }
  if (!mod.empty()) def.mod_origin = std::string(mod);
  Impl::Recipe r;
  r.seq = static_cast<int>(impl_->recipes.size());
  r.def = std::move(def);
  impl_->build_cells(r);
  impl_->recipes.push_back(std::move(r));
  if (finalized_) {
    Impl::Recipe& added = impl_->recipes.back();
    // No log is passed, so the returned error is the only report. The recipe is still the last
    // element and not yet indexed, so popping it leaves every stored position valid.
    if (!impl_->resolve(added, nullptr, nullptr)) {
      impl_->recipes.pop_back();
      return RegResult::fail("recipe names an unknown item");
    }
    impl_->index(static_cast<int>(impl_->recipes.size()) - 1);
  }
  return RegResult::success();
}

// Works before and after finalize, and an alias is followed once the registry is known. Recipes
// already removed are neither matched nor counted.
int CraftRegistry::clear_craft_by_output(std::string_view output) {
  int n = 0;
  for (auto& r : impl_->recipes) {
    if (r.removed) continue;
    auto out = ItemStack::parse(r.def.output);
    // Before finalize there is no resolved output yet, so the name is parsed from the text:
    // "m:torch 4" gives m:torch.
    std::string name = r.output.empty() ? (out ? out->name : "") : r.output.name;
    if (name == output || (impl_->reg && name == impl_->reg->resolve_alias(output))) {
      r.removed = true;
      ++n;
    }
  }
  return n;
}

// Builds the given definition the same way as a stored recipe and compares cells. Shaped recipes
// therefore match wherever blank rows or columns pad them, and shapeless ones in any order.
// Output, times and replacements play no part.
int CraftRegistry::clear_craft_by_recipe(const CraftDef& def) {
  Impl::Recipe probe;
  probe.def = def;
  impl_->build_cells(probe);
  // The result is ignored on purpose of the comparison: a definition without an output fails here,
  // but its cells have been resolved by then.
  if (impl_->reg) impl_->resolve(probe, nullptr, nullptr);
  int n = 0;
  for (auto& r : impl_->recipes) {
    if (r.removed || r.def.type != def.type || r.w != probe.w || r.h != probe.h || r.cells.size() != probe.cells.size())
      continue;
    bool same = true;
    // Group cells compare by their text, so "group:a,b" and "group:b,a" are different ingredients
    // here.
    for (size_t i = 0; i < r.cells.size() && same; ++i) same = r.cells[i].name == probe.cells[i].name;
    if (same) {
      r.removed = true;
      ++n;
    }
  }
  return n;
}

// The order matters: aliases and definitions are in place before any recipe is indexed, and
// lookups open only when the flag is set at the end.
void CraftRegistry::finalize(const Registry& reg, Log& log, UnknownNames* unknown) {
  for (const std::string& why : impl_->refused) log.error("refused a recipe: " + why);
  impl_->refused.clear();
  impl_->reg = &reg;
  impl_->aliases.clear();
  // Stores the end of each alias, so a chain is not walked again during crafting.
  for (const auto& [from, _] : reg.aliases()) impl_->aliases[from] = reg.resolve_alias(from);
  impl_->defs.clear();
  for (const ItemDef* d : reg.all_items()) impl_->defs[d->name] = d;
  for (size_t i = 0; i < impl_->recipes.size(); ++i) {
    auto& r = impl_->recipes[i];
    if (r.removed) continue;
    if (!impl_->resolve(r, &log, unknown)) {
      // Kept in the vector as removed, so the positions of the recipes after it still equal their
      // seq.
      r.removed = true;
      continue;
    }
    impl_->index(static_cast<int>(i));
  }
  finalized_ = true;
}

// Scans all recipes instead of the index, which is empty before finalize. Both sides are resolved
// here because the cells may still hold aliases.
float CraftRegistry::fuel_burn_time_so_far(const Registry& reg, std::string_view item) const {
  const std::string name = reg.resolve_alias(item);
  const Impl::Recipe* own = nullptr;
  const Impl::Recipe* by_group = nullptr;
  for (const Impl::Recipe& r : impl_->recipes) {
    if (r.removed || r.def.type != CraftType::Fuel) continue;
    const Cell& c = r.cells[0];
    if (c.is_group()) {
      // Each later fit overwrites the earlier one, so the scan ends with the latest of each kind.
      if (groups_match(reg.item(name), c.groups)) by_group = &r;
    } else if (reg.resolve_alias(c.name) == name) {
      own = &r;
    }
  }
  const Impl::Recipe* best = own ? own : by_group;
  return best ? best->def.burntime : 0.0f;
}

CraftResult CraftRegistry::get_craft_result(const Registry& reg, CraftMethod method, int width,
                                            const std::vector<ItemStack>& items) const {
  CraftResult res;
  // Set before any return, so a grid that crafts nothing comes back unchanged.
  res.decremented = items;
  if (!finalized_ || items.empty()) return res;
  const Impl& im = *impl_;
  GridView grid{im.defs, std::vector<std::string_view>(items.size()), std::vector<const ItemDef*>(items.size()),
                std::vector<bool>(items.size(), false)};
  std::vector<std::string_view>& names = grid.names;
  for (size_t i = 0; i < items.size(); ++i)
    names[i] = items[i].empty() ? std::string_view() : im.canonical(items[i].name);

  int best = -1;
  // The first occupied slot goes to repair_a and every later one overwrites repair_b. They are a
  // true pair only when exactly two slots are occupied, which is tested before use.
  const ItemStack* repair_a = nullptr;
  const ItemStack* repair_b = nullptr;
  if (method == CraftMethod::Normal) {
    if (width <= 0) return res;
    // Rounds up, so a partly filled last row counts: 5 slots at width 3 make (5 + 2) / 3 = 2 rows.
    int rows = static_cast<int>((items.size() + width - 1) / width);
    int x0 = width, x1 = -1, y0 = rows, y1 = -1;
    std::vector<size_t> present;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].empty()) continue;
      int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      present.push_back(i);
      (repair_a ? repair_b : repair_a) = &items[i];
    }
    if (present.empty()) return res;
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    auto shaped = [&](const Impl::Recipe& r) {
      // Needed for the group list, where only the size has been matched; for recipes found by
      // shape_key it confirms the key.
      if (r.w != w || r.h != h) return false;
      // Names first: they are cheap and rule out most candidates before any group test.
      for (int pass = 0; pass < (r.any_group ? 2 : 1); ++pass)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const Cell& c = r.cells[y * w + x];
            if (c.is_group() != (pass == 1)) continue;
            if (!grid.matches(c, static_cast<size_t>((y0 + y) * width + x0 + x))) return false;
          }
      return true;
    };
    // No recipe is larger than 3 by 3, so a wider box skips the key building.
    if (w <= 3 && h <= 3) {
      std::vector<std::string_view> box;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          size_t gi = static_cast<size_t>(y * width + x);
          box.push_back(gi < names.size() ? names[gi] : std::string_view());
        }
      auto k = im.shaped_by_key.find(shape_key(w, h, box));
      im.pick(k == im.shaped_by_key.end() ? nullptr : &k->second, shaped, best);
      auto g = im.shaped_group_by_size.find(w * 8 + h);
      im.pick(g == im.shaped_group_by_size.end() ? nullptr : &g->second, shaped, best);
    }
    auto shapeless = [&](const Impl::Recipe& r) { return im.shapeless_match(r, grid, present); };
    // Avoids sorting the names when no shapeless recipe has this many ingredients, and guards the
    // vector's range on large grids.
    if (present.size() < im.shapeless_counts.size() && im.shapeless_counts[present.size()]) {
      std::vector<std::string_view> sorted;
      for (size_t i : present) sorted.push_back(names[i]);
      std::sort(sorted.begin(), sorted.end());
      std::string key;
      for (auto n : sorted) (key += n) += '\n';
      auto s = im.shapeless_by_names.find(key);
      im.pick(s == im.shapeless_by_names.end() ? nullptr : &s->second, shapeless, best);
      auto sg = im.shapeless_group_by_count.find(present.size());
      im.pick(sg == im.shapeless_group_by_count.end() ? nullptr : &sg->second, shapeless, best);
    }

    // Tool repair competes by age too: it is tried when nothing else fits or when the recipe found
    // was registered before it.
    bool repairable = present.size() == 2 && repair_b && repair_a->name == repair_b->name && im.toolrepair_index >= 0 &&
                      (best < 0 || im.recipes[best].seq < im.toolrepair_seq);
    if (repairable) {
      const ItemDef* d = reg.item(repair_a->name);
      if (d && d->type == ItemDef::Type::Tool && reg.get_item_group(repair_a->name, "disable_repair") == 0) {
        float bonus = im.recipes[im.toolrepair_index].def.additional_wear;
        // A tool's life is 65536 less its wear. Wears 40000 and 50000 leave 25536 + 15536 = 41072,
        // so the joined wear is 24464; a bonus of -0.02 rounds to -1311 and gives 23153.
        long long lives = (65536LL - repair_a->wear) + (65536LL - repair_b->wear);
        long long wear = 65536LL - lives + static_cast<long long>(std::floor(bonus * 65536 + 0.5));
        // At 65536 or more no life is left; control then falls through to the recipe found
        // earlier, if there is one.
        if (wear < 65536) {
          res.ok = true;
          // A sum beyond one whole life gives a negative wear, held at 0 so it fits the unsigned
          // field.
          res.output = ItemStack(repair_a->name, 1, static_cast<uint16_t>(std::max(0LL, wear)));
          for (auto& st : res.decremented) st.take_item(1);
          return res;
        }
      }
    }
  } else {
    size_t slot = 0;
    while (slot < names.size() && names[slot].empty()) ++slot;
    if (slot == names.size()) return res;
    std::string_view n = names[slot];
    bool cooking = method == CraftMethod::Cooking;
    auto one = [&](const Impl::Recipe& r) { return grid.matches(r.cells[0], slot); };
    const auto& by_name = cooking ? im.cooking_by_name : im.fuel_by_name;
    auto it = by_name.find(std::string(n));
    im.pick(it == by_name.end() ? nullptr : &it->second, one, best);
    // The group list is consulted only when the name list found nothing, so age does not decide
    // between the two as it does for normal recipes.
    if (best < 0) im.pick(cooking ? &im.cooking_groups : &im.fuel_groups, one, best);  // the item itself beats a group
  }
  if (best < 0) return res;

  const Impl::Recipe& r = im.recipes[best];
  res.ok = true;
  res.output = r.output;
  res.time = r.def.type == CraftType::Cooking ? r.def.cooktime : r.def.type == CraftType::Fuel ? r.def.burntime : 0;
  for (size_t i = 0; i < res.decremented.size(); ++i) {
    ItemStack& st = res.decremented[i];
    if (st.empty()) continue;
    const std::pair<std::string, std::string>* repl = nullptr;
    // The first pair that fits the slot's item is used. Both sides are already free of aliases:
    // names[i] through canonical, the pair through resolve.
    for (const auto& p : r.def.replacements)
      if (reg.matches(names[i], p.first)) {
        repl = &p;
        break;
      }
    st.take_item(1);
    if (!repl) continue;
    ItemStack back = ItemStack::from_string(reg, repl->second);
    // Tested after the item was taken: a stack of 1 leaves room for the replacement, while a stack
    // of 2 keeps its slot and the replacement is handed back apart.
    if (st.empty())
      st = back;
    else if (!back.empty())
      res.replacements.push_back(back);
    if (method != CraftMethod::Normal) break;
  }
  return res;
}

namespace {

// Shows the recipe as it was registered: blank rows and columns are kept and aliases in the
// ingredients are not replaced.
CraftRecipeInfo info_of(const CraftDef& d) {
  CraftRecipeInfo info;
  info.type = type_word(d.type);
  info.output = d.output;
  switch (d.type) {
    case CraftType::Shaped: {
      info.method = "normal";
      for (const auto& row : d.recipe) info.width = std::max(info.width, static_cast<int>(row.size()));
      // Short rows are padded to the longest, so items.size() is the width times the number of
      // rows.
      for (const auto& row : d.recipe)
        for (int x = 0; x < info.width; ++x) info.items.push_back(x < static_cast<int>(row.size()) ? row[x] : "");
      break;
    }
    case CraftType::Shapeless: info.method = "normal", info.items = d.items; break;
    case CraftType::ToolRepair: info.method = "normal"; break;
    case CraftType::Cooking: info.method = "cooking", info.items = {d.input}; break;
    case CraftType::Fuel: info.method = "fuel", info.items = {d.input}; break;
  }
  return info;
}

}  // namespace

// Answers in registration order, which get_craft_recipe relies on. Before finalize neither side is
// resolved, so an alias finds only recipes written with that alias.
std::vector<CraftRecipeInfo> CraftRegistry::get_all_craft_recipes(std::string_view output) const {
  std::vector<CraftRecipeInfo> out;
  std::string wanted = impl_->reg ? impl_->reg->resolve_alias(output) : std::string(output);
  for (const auto& r : impl_->recipes) {
    if (r.removed) continue;
    // Compared as views: recipe books ask this for every item, so no copy per recipe.
    const std::string_view name = !r.output.empty() ? std::string_view(r.output.name)
                                                    : trim(r.def.output).substr(0, trim(r.def.output).find(' '));
    if (name.empty() || name != wanted) continue;
    CraftRecipeInfo info = info_of(r.def);
    // The resolved output replaces the written one, so an aliased output shows its real name.
    if (!r.output.empty()) info.output = r.output.to_string();
    out.push_back(std::move(info));
  }
  return out;
}

std::optional<CraftRecipeInfo> CraftRegistry::get_craft_recipe(std::string_view output) const {
  auto all = get_all_craft_recipes(output);
  if (all.empty()) return std::nullopt;
  return all.back();
}

// Counts the recipes still in force; the vector itself also holds the removed ones.
size_t CraftRegistry::size() const {
  return std::count_if(impl_->recipes.begin(), impl_->recipes.end(), [](const auto& r) { return !r.removed; });
}

}  // namespace qv
