// The writable book shared by both games: record, paging, the form handler and copying.
#include "builtin/game/book.h"

#include <algorithm>
#include <cmath>

#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "engine/craft/craft.h"

namespace qv::builtin::book {

namespace {

// The book's record is the item's single metadata text.
constexpr const char* kRecordKey = "";

// Where a player's book form was opened: the slot and the item's name there.
struct OpenedBook {
  int slot = 0;
  std::string item;
};

// The server's kinds of book (by form name) and, per form and player, where a form was opened.
struct BookState {
  std::map<std::string, BookRules, std::less<>> kinds;
  std::map<std::string, std::map<std::string, OpenedBook, std::less<>>, std::less<>> opened;
};

const BookRules* rules_of_item(BookState& st, std::string_view item) {
  for (const auto& [form, rules] : st.kinds)
    if (rules.blank == item || rules.written == item) return &rules;
  return nullptr;
}

bool is_book(const BookRules& r, const ItemStack& s) { return s.name == r.blank || s.name == r.written; }

bool has_text(const FormFields& fields, const char* key) {
  auto it = fields.find(key);
  return it != fields.end() && !it->second.empty();
}

std::string field(const FormFields& fields, const char* key, size_t max) {
  auto it = fields.find(key);
  if (it == fields.end()) return "";
  return max ? truncate_utf8(it->second, max) : it->second;
}

// A record's page and page_max as the form can show them, clamped before any arithmetic:
// page_max 1 to the pages the text has, page 1 to page_max (huge, negative and non-numbers too).
struct BookPages {
  int page = 1, page_max = 1;
};

BookPages book_pages(const Value& rec, int lines_per_page) {
  const double most = book_page_count(rec.get("text").as_string(), lines_per_page);
  auto whole = [](double v, double hi) { return v >= 1 ? static_cast<int>(std::min(std::floor(v), hi)) : 1; };
  BookPages b;
  b.page_max = whole(rec.get("page_max").as_number(1), most);
  b.page = whole(rec.get("page").as_number(1), b.page_max);
  return b;
}

// Saves title and text into the book W (see the form handler for the cases); answers W as it
// is to be put back.
ItemStack save_book(Server& server, const BookRules& rules, PlayerObject& p, ItemStack w, const FormFields& fields) {
  const std::string& who = p.name();
  std::optional<Value> rec;
  if (w.name == rules.written) {
    rec = read_book_record(w);
    if (rec && rec->get("owner").as_string() != who) return w;
  }
  ItemStack apart;
  ItemStack* target = &w;
  if (w.name == rules.blank) {
    if (w.count == 1) {
      w = ItemStack(rules.written, 1);
    } else {
      w.take_item(1);
      apart = ItemStack(rules.written, 1);
      target = &apart;
    }
  }
  Value r = rec ? *rec : Value::table();
  const std::string title = field(fields, "title", rules.title_max);
  const std::string text = field(fields, "text", rules.text_max);
  r.set("title", title);
  r.set("text", text);
  r.set("text_len", static_cast<double>(text.size()));
  r.set("page", 1);
  r.set("page_max", book_page_count(text, rules.lines_per_page));
  r.set("owner", who);
  write_book_record(*target, r);
  if (!apart.empty()) {
    Registry& reg = server.registry();
    if (p.inventory().room_for_item(reg, "main", apart))
      p.inventory().add_item(reg, "main", apart);
    else
      add_item(server, p.get_pos(), apart);
  }
  return w;
}

std::optional<ItemStack> turn_page(const BookRules& rules, ItemStack w, bool next) {
  auto rec = read_book_record(w);
  if (!rec || !rec->get("page").is_number()) return std::nullopt;
  const BookPages shown = book_pages(*rec, rules.lines_per_page);
  int page = shown.page + (next ? 1 : -1);
  if (page > shown.page_max) page = 1;
  if (page < 1) page = shown.page_max;
  rec->set("page", page);
  write_book_record(w, *rec);
  return w;
}

// The stack the form acts on: when the rules bind it, the one in the slot the form was opened
// for, and only while that slot still holds the item it held then; else the wielded one.
std::optional<int> acted_slot(BookState& st, const BookRules& rules, PlayerObject& p, const InventoryList& list) {
  if (!rules.bound_to_opened_book) return p.get_wield_index();
  const auto& opened = st.opened[rules.formname];
  auto it = opened.find(p.name());
  if (it == opened.end() || it->second.slot < 0 || it->second.slot >= list.size()) return std::nullopt;
  if (list.get_stack(it->second.slot).name != it->second.item) return std::nullopt;
  return it->second.slot;
}

bool book_fields(Server& server, ObjectHandle player, const std::string& formname, const FormFields& fields) {
  BookState& st = server.state<BookState>();
  auto kind = st.kinds.find(formname);
  if (kind == st.kinds.end()) return false;
  const BookRules& rules = kind->second;
  PlayerObject* p = server.objects().get_player(player);
  if (!p) return true;
  InventoryList* list = p->inventory().get_list(p->get_wield_list());
  const auto slot = list ? acted_slot(st, rules, *p, *list) : std::nullopt;
  if (!slot || *slot < 0 || *slot >= list->size()) return true;
  ItemStack w = list->get_stack(*slot);
  if (!is_book(rules, w)) return true;
  if (fields.count("save")) {
    // A save with an empty title or text changes nothing (the form has closed).
    if (has_text(fields, "title") && has_text(fields, "text"))
      list->set_stack(*slot, save_book(server, rules, *p, w, fields));
  } else if (fields.count("book_next") || fields.count("book_prev")) {
    if (auto turned = turn_page(rules, w, fields.count("book_next") != 0)) {
      list->set_stack(*slot, *turned);
      open_book(server, *turned, player);
    }
  }
  return true;
}

// A crafted copy takes the record of the written book in the grid, which stays there.
std::optional<ItemStack> copy_book(Server& server, const ItemStack& result, ObjectHandle player,
                                   const std::vector<ItemStack>& old_grid, const InventoryLocation&) {
  const BookRules* found = rules_of_item(server.state<BookState>(), result.name);
  if (!found || result.name != found->written || !found->copy_recipe) return std::nullopt;
  const BookRules& rules = *found;
  PlayerObject* p = server.objects().get_player(player);
  if (!p) return std::nullopt;
  const int size = std::min<int>(static_cast<int>(old_grid.size()), p->inventory().get_size("craft"));
  int source = -1;
  for (int i = 0; i < size; ++i)
    if (old_grid[static_cast<size_t>(i)].name == rules.written) source = i;
  if (source < 0) return std::nullopt;
  const ItemStack& src = old_grid[static_cast<size_t>(source)];
  ItemStack copy = result;
  copy.meta = src.meta;
  p->inventory().set_stack("craft", source, src);
  return copy;
}

}  // namespace

std::optional<Value> read_book_record(const ItemStack& book) {
  auto v = book.meta.get_value(kRecordKey);
  if (!v || !v->is_table()) return std::nullopt;
  return v;
}

void write_book_record(ItemStack& book, const Value& record) { book.meta.set_value(kRecordKey, record); }

int book_page_count(std::string_view text, int lines_per_page) {
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return (lines + lines_per_page - 1) / lines_per_page;
}

void open_book(Server& server, const ItemStack& book, ObjectHandle player) {
  BookState& st = server.state<BookState>();
  const BookRules* found = rules_of_item(st, book.name);
  PlayerObject* p = server.objects().get_player(player);
  if (!p || !found) return;
  const BookRules& rules = *found;
  std::string title, text, owner = p->name(), shown;
  int page = 1, page_max = 1;
  if (auto rec = read_book_record(book)) {
    title = rec->get("title").as_string();
    text = rec->get("text").as_string();
    owner = rec->get("owner").as_string();
    if (rec->get("page").is_number()) {
      const BookPages b = book_pages(*rec, rules.lines_per_page);
      page = b.page;
      page_max = b.page_max;
      const auto lines = split(text, '\n');
      const size_t per = static_cast<size_t>(rules.lines_per_page);
      const size_t first = static_cast<size_t>(page - 1) * per;
      for (size_t i = first; i < first + per && i < lines.size(); ++i) shown += lines[i] + "\n";
    }
  }
  st.opened[rules.formname][p->name()] = {p->get_wield_index(), book.name};
  const std::string form = owner == p->name() ? rules.forms.writing(title, text)
                                              : rules.forms.reading(owner, title, shown.empty() ? text : shown, page,
                                                                    page_max);
  server.show_formspec(p->name(), rules.formname, form);
}

void register_books(ModContext& ctx, BookRules rules, ItemDef blank, ItemDef written) {
  Server& server = ctx.server();
  auto use = [](Server& s, ItemStack st, ObjectHandle user, const PointedThing&) -> std::optional<ItemStack> {
    open_book(s, st, user);
    return std::nullopt;
  };
  blank.on_use = use;
  written.on_use = use;
  Registry& reg = ctx.registry();
  reg.register_craftitem(rules.blank, std::move(blank));
  reg.register_craftitem(rules.written, std::move(written));
  if (rules.copy_recipe) {
    server.crafts().register_craft(
        {.type = CraftType::Shapeless, .output = rules.written, .items = {rules.blank, rules.written}}, ctx.mod_name());
    ctx.on(server.events().on_craft, copy_book);
  }
  const std::string formname = rules.formname;
  server.state<BookState>().kinds[formname] = std::move(rules);
  ctx.on(server.events().on_player_receive_fields,
         [formname](Server& s, ObjectHandle player, const std::string& form, const FormFields& fields) {
           return form == formname && book_fields(s, player, form, fields);
         });
}

}  // namespace qv::builtin::book
