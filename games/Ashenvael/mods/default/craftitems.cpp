// Craft items: sticks, paper, lumps, ingots, crystals and shards, and the writable book, whose
// owner writes a title and contents while everyone else reads them page by page. The text
// lives in the item as a serialized record; crafting a written book with a blank one copies it.
#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {

namespace {

constexpr const char* kBook = "default:book";
constexpr const char* kWritten = "default:book_written";
constexpr const char* kBookForm = "default:book";
// The book's record is the item's single metadata text.
constexpr const char* kRecordKey = "";

struct CraftItemRow {
  const char* name;
  const char* description;
  qv::Groups groups;
};

const CraftItemRow kCraftItems[] = {
    {"default:stick", "Stick", {{"stick", 1}, {"flammable", 2}}},
    {"default:paper", "Paper", {{"flammable", 3}}},
    {"default:coal_lump", "Coal Lump", {{"coal", 1}, {"flammable", 1}}},
    {"default:iron_lump", "Iron Lump", {}},
    {"default:copper_lump", "Copper Lump", {}},
    {"default:mese_crystal", "Mese Crystal", {}},
    {"default:gold_lump", "Gold Lump", {}},
    {"default:diamond", "Diamond", {}},
    {"default:clay_lump", "Clay Lump", {}},
    {"default:steel_ingot", "Steel Ingot", {}},
    {"default:copper_ingot", "Copper Ingot", {}},
    {"default:bronze_ingot", "Bronze Ingot", {}},
    {"default:gold_ingot", "Gold Ingot", {}},
    {"default:mese_crystal_fragment", "Mese Crystal Fragment", {}},
    {"default:clay_brick", "Clay Brick", {}},
    {"default:obsidian_shard", "Obsidian Shard", {}},
    {"default:flint", "Flint", {}},
};

std::string image_of(const std::string& name) { return "default_" + name.substr(name.find(':') + 1) + ".png"; }

bool is_book(const ItemStack& s) { return s.name == kBook || s.name == kWritten; }

std::string esc(std::string_view text) { return qv::escape_form_text(text); }
std::string num(double n) { return qv::format_number(n); }

std::string writing_form(const std::string& title, const std::string& text) {
  return "size[8,8]dialog[0,0;0,0;bg_no_title2.png;]"
         "field[0.5,1;7.5,0;title;Title:;" + esc(title) + "]"
         "textarea[0.5,1.5;7.5,7;text;Contents:;" + esc(text) + "]"
         "ma_button_exit[2.5,7.5;3,1;;save;Save;]";
}

std::string reading_form(const std::string& owner, const std::string& title, const std::string& shown, int page,
                         int page_max) {
  return std::string("size[8,8]") + kGuiBg + kGuiBgImg + "label[0.5,0.5;by " + esc(owner) + "]" +
         "tablecolumns[color;text]tableoptions[background=#00000000;highlight=#00000000;border=false]"
         "table[0.4,0;7,0.5;title;#FFFF00," + esc(title) + "]" +
         "textarea[0.5,1.5;7.5,7;;;" + esc(shown) + "]" +
         "button[2.4,7.6;0.8,0.8;book_prev;<]"
         "label[3.2,7.7;Page " + num(page) + " of " + num(page_max) + "]"
         "button[4.9,7.6;0.8,0.8;book_next;>]";
}

bool has_text(const qv::FormFields& fields, const char* key) {
  auto it = fields.find(key);
  return it != fields.end() && !it->second.empty();
}

// Saves title and text into the wielded book W (see the form handler for the cases).
void save_book(Server& server, qv::PlayerObject& p, ItemStack w, const qv::FormFields& fields) {
  const std::string& who = p.name();
  std::optional<qv::Value> rec;
  if (w.name == kWritten) {
    rec = read_book_record(w);
    if (rec && rec->get("owner").as_string() != who) return;
  }
  ItemStack apart;
  ItemStack* target = &w;
  if (w.name == kBook) {
    if (w.count == 1) {
      w = ItemStack(kWritten, 1);
    } else {
      w.take_item(1);
      apart = ItemStack(kWritten, 1);
      target = &apart;
    }
  }
  qv::Value r = rec ? *rec : qv::Value::table();
  const std::string& title = fields.at("title");
  const std::string& text = fields.at("text");
  r.set("title", title);
  r.set("text", text);
  r.set("text_len", static_cast<double>(text.size()));
  r.set("page", 1);
  r.set("page_max", book_page_count(text));
  r.set("owner", who);
  write_book_record(*target, r);
  p.set_wielded_item(w);
  if (apart.empty()) return;
  qv::Registry& reg = server.registry();
  if (p.inventory().room_for_item(reg, "main", apart))
    p.inventory().add_item(reg, "main", apart);
  else
    qv::builtin::add_item(server, p.get_pos(), apart);
}

// A record's page and page_max as the form can show them, clamped before any arithmetic:
// page_max 1 to the pages the text has, page 1 to page_max (huge, negative and non-numbers too).
struct BookPages {
  int page = 1, page_max = 1;
};

BookPages book_pages(const qv::Value& rec) {
  const double most = book_page_count(rec.get("text").as_string());
  auto whole = [](double v, double hi) { return v >= 1 ? static_cast<int>(std::min(std::floor(v), hi)) : 1; };
  BookPages b;
  b.page_max = whole(rec.get("page_max").as_number(1), most);
  b.page = whole(rec.get("page").as_number(1), b.page_max);
  return b;
}

void turn_page(Server& server, qv::PlayerObject& p, ItemStack w, bool next) {
  auto rec = read_book_record(w);
  if (!rec || !rec->get("page").is_number()) return;
  const BookPages shown = book_pages(*rec);
  const int page_max = shown.page_max;
  int page = shown.page + (next ? 1 : -1);
  if (page > page_max) page = 1;
  if (page < 1) page = page_max;
  rec->set("page", page);
  write_book_record(w, *rec);
  p.set_wielded_item(w);
  open_book(server, w, p.ref());
}

bool book_fields(Server& server, ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  if (formname != kBookForm) return false;
  qv::PlayerObject* p = server.objects().get_player(player);
  if (!p) return true;
  ItemStack w = p->get_wielded_item();
  if (!is_book(w)) return true;
  if (fields.count("save") && has_text(fields, "title") && has_text(fields, "text"))
    save_book(server, *p, w, fields);
  else if (fields.count("book_next") || fields.count("book_prev"))
    turn_page(server, *p, w, fields.count("book_next") != 0);
  return true;
}

// A crafted copy takes the record of the written book in the grid, which stays there.
std::optional<ItemStack> copy_book(Server& server, const ItemStack& result, ObjectHandle player,
                                   const std::vector<ItemStack>& old_grid, const qv::InventoryLocation&) {
  if (result.name != kWritten) return std::nullopt;
  qv::PlayerObject* p = server.objects().get_player(player);
  if (!p) return std::nullopt;
  const int size = std::min<int>(static_cast<int>(old_grid.size()), p->inventory().get_size("craft"));
  int source = -1;
  for (int i = 0; i < size; ++i)
    if (old_grid[static_cast<size_t>(i)].name == kWritten) source = i;
  if (source < 0) return std::nullopt;
  const ItemStack& src = old_grid[static_cast<size_t>(source)];
  ItemStack copy = result;
  copy.meta = src.meta;
  p->inventory().set_stack("craft", source, src);
  return copy;
}

}  // namespace

std::optional<qv::Value> read_book_record(const ItemStack& book) {
  auto v = book.meta.get_value(kRecordKey);
  if (!v || !v->is_table()) return std::nullopt;
  return v;
}

void write_book_record(ItemStack& book, const qv::Value& record) { book.meta.set_value(kRecordKey, record); }

int book_page_count(std::string_view text) {
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return (lines + kBookLinesPerPage - 1) / kBookLinesPerPage;
}

void open_book(Server& server, const ItemStack& book, ObjectHandle player) {
  qv::PlayerObject* p = server.objects().get_player(player);
  if (!p) return;
  std::string title, text, owner = p->name(), shown;
  int page = 1, page_max = 1;
  if (auto rec = read_book_record(book)) {
    title = rec->get("title").as_string();
    text = rec->get("text").as_string();
    owner = rec->get("owner").as_string();
    if (rec->get("page").is_number()) {
      const BookPages b = book_pages(*rec);
      page = b.page;
      page_max = b.page_max;
      const auto lines = qv::split(text, '\n');
      const size_t first = static_cast<size_t>(std::max(0, (page - 1) * kBookLinesPerPage));
      for (size_t i = first; i < first + kBookLinesPerPage && i < lines.size(); ++i) shown += lines[i] + "\n";
    }
  }
  const std::string form =
      owner == p->name() ? writing_form(title, text) : reading_form(owner, title, shown.empty() ? text : shown, page, page_max);
  server.show_formspec(p->name(), kBookForm, form);
}

void init_craftitems(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  for (const CraftItemRow& row : kCraftItems) {
    const std::string image = image_of(row.name);
    reg.register_craftitem(row.name, {.description = row.description, .inventory_image = image, .groups = row.groups});
  }
  auto use = [](Server& s, ItemStack st, ObjectHandle user, const PointedThing&) -> std::optional<ItemStack> {
    open_book(s, st, user);
    return std::nullopt;
  };
  reg.register_craftitem(kBook, {.description = "Book", .inventory_image = image_of(kBook),
                                 .groups = {{"book", 1}, {"flammable", 3}}, .on_use = use});
  reg.register_craftitem(kWritten, {.description = "Book With Text", .inventory_image = image_of(kWritten),
                                    .groups = {{"book", 1}, {"not_in_creative_inventory", 1}, {"flammable", 3}},
                                    .stack_max = 1, .on_use = use});
  ctx.server().crafts().register_craft(
      {.type = qv::CraftType::Shapeless, .output = kWritten, .items = {kBook, kWritten}}, ctx.mod_name());
  ctx.on(ctx.server().events().on_player_receive_fields, book_fields);
  ctx.on(ctx.server().events().on_craft, copy_book);
}

}  // namespace ashenvael::default_
