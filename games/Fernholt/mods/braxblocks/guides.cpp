// Guide books: two read-only books of lore whose records are stored with the mod in guide_text/
// and kept in their items' definitions; the reader shows 13 lines a page and each copy keeps its
// own page in its metadata.
#include <algorithm>
#include <cmath>

#include "builtin/game/book.h"
#include "engine/core/fs.h"
#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "games/Fernholt/mods/braxblocks/braxblocks.h"
#include "games/Fernholt/mods/braxblocks/modules.h"

namespace fernholt::braxblocks {

namespace {

using qv::ItemStack;
using qv::ObjectHandle;
using qv::Server;

// show_reader sends the form under this name and on_guide_form answers to it, so both must use the
// same constant.
constexpr const char* kForm = "braxother:guide";
constexpr int kLinesPerPage = 13;

struct GuideRow {
  const char* item;
  const char* description;
  const char* image;
  // File name inside guide_text/, without an extension.
  const char* file;
};

constexpr GuideRow kGuides[] = {
    {"braxblocks:palantir_guide", "Palantir Guidebook", "default_book.png^[colorize:darkblue:100", "palantir_guide"},
    {"braxblocks:ring_guide", "Ring Guidebook", "default_book.png^[colorize:pink:100", "ring_guide"},
};

// Null for an unregistered item and for one without a record, which includes a guide whose text
// could not be read; callers must test for it. The record belongs to the definition, so all copies
// of a guide share it.
const GuideRecord* record_of(Server& s, const std::string& item) {
  const qv::ItemDef* def = s.registry().item(item);
  return def ? def->ext.get<GuideRecord>() : nullptr;
}

// The copy's page, read by the data-only reader and kept within 1 … page_max.
int page_of(const ItemStack& book, const GuideRecord& rec) {
  const std::optional<qv::Value> v = qv::builtin::book::read_book_record(book);
  const double page = v ? v->get("page").as_number(1) : 1;
  // NaN would pass through the clamp, and casting it to int is undefined.
  if (!std::isfinite(page)) return 1;
  // A stored 2.7 becomes page 2, and 40 in a book of 12 pages becomes 12. Raising page_max to at
  // least 1 keeps the upper bound from falling below the lower one.
  return static_cast<int>(std::clamp(std::floor(page), 1.0, static_cast<double>(std::max(rec.page_max, 1))));
}

std::string page_text(const GuideRecord& rec, int page) {
  const std::vector<std::string> lines = qv::split(rec.text, '\n');
  std::string shown;
  // Pages count from 1: page 3 starts at index 26 and runs to index 38, or to the end of the text.
  const size_t first = static_cast<size_t>(page - 1) * kLinesPerPage;
  for (size_t i = first; i < first + kLinesPerPage && i < lines.size(); ++i) shown += lines[i] + "\n";
  // A page beyond the last line shows the whole text instead of an empty reader.
  return shown.empty() ? rec.text : shown;
}

void show_reader(Server& s, const std::string& player, const GuideRecord& rec, int page) {
  const std::string bg = rec.background.empty() ? "gui_elfbg.png" : rec.background;
  // Title, owner and text are escaped so that brackets or semicolons in them cannot end a form
  // element early. The colour is put around the escaped text, which keeps its own codes intact.
  const std::string form =
      "size[10,8]background[0,0;10,8;" + bg + ";true]" + "text[0.5,0.3;9,0.6;title;" +
      qv::colorize("yellow", qv::escape_form_text(rec.title)) + "]text[0.5,0.8;9,0.5;author;" +
      qv::colorize("white", "by " + qv::escape_form_text(rec.owner)) + "]text[0.5,1.4;9,5.4;page_text;" +
      qv::colorize("white", qv::escape_form_text(page_text(rec, page))) +
      "]ma_button[3.5,7;1,0.8;;book_prev;<]ma_button[5.5,7;1,0.8;;book_next;>]text[4,6.4;3,0.5;page_number;" +
      qv::colorize("white", "Page " + std::to_string(page) + " of " + std::to_string(rec.page_max)) + "]";
  s.show_formspec(player, kForm, form);
}

// Hands the stack back unchanged; opening a book does not alter its stored page.
std::optional<ItemStack> open_guide(Server& s, ItemStack stack, ObjectHandle user) {
  const GuideRecord* rec = record_of(s, stack.name);
  if (rec) show_reader(s, player_name(s, user), *rec, page_of(stack, *rec));
  return stack;
}

bool on_guide_form(Server& s, ObjectHandle player, const std::string& formname, const qv::FormFields& fields) {
  if (formname != kForm) return false;
  qv::PlayerObject* p = s.player(player);
  if (!p) return true;
  // Takes the book held now, not the one that opened the form. With anything but a guide in hand
  // the record is null and no page is turned.
  ItemStack book = p->get_wielded_item();
  const GuideRecord* rec = record_of(s, book.name);
  const bool next = fields.contains("book_next"), prev = fields.contains("book_prev");
  if (rec && (next || prev)) {
    int page = page_of(book, *rec) + (next ? 1 : -1);
    // Paging wraps round: in a book of 5 pages, next on page 5 gives 6 and so 1, while prev on
    // page 1 gives 0 and so 5.
    if (page > rec->page_max) page = 1;
    if (page < 1) page = rec->page_max;
    // The copy stores the page number alone; the text stays in the item definition.
    qv::Value v = qv::Value::table();
    v.set("page", page);
    qv::builtin::book::write_book_record(book, v);
    show_reader(s, p->name(), *rec, page);
  }
  // book is a local copy, so the new page reaches the player's inventory only through this call.
  p->set_wielded_item(book);
  return true;
}

}  // namespace

// Answers nothing when the text does not deserialize or is not a table. A missing page_max counts
// as 1, and an empty background is replaced later by show_reader.
std::optional<GuideRecord> read_guide(const std::string& text) {
  const qv::DeserializeResult r = qv::deserialize(text);
  if (!r.ok() || !r.value->is_table()) return std::nullopt;
  const qv::Value& v = *r.value;
  GuideRecord g{.title = v.get("title").as_string(),
                .owner = v.get("owner").as_string(),
                .text = v.get("text").as_string(),
                .page_max = static_cast<int>(v.get("page_max").as_number(1)),
                .text_len = static_cast<int>(v.get("text_len").as_number(0)),
                .background = v.get("background").as_string()};
  return g;
}

void guides(qv::ModContext& ctx) {
  Server& s = ctx.server();
  for (const GuideRow& r : kGuides) {
    const std::filesystem::path file = ctx.mod_path() / "guide_text" / r.file;
    std::optional<GuideRecord> rec;
    if (auto text = qv::read_file(file)) rec = read_guide(*text);
    // The item is registered all the same, without a record, so its name stays known and using it
    // opens nothing.
    if (!rec) s.log().error("braxblocks: the guide text " + file.string() + " cannot be read");
    qv::ItemDef def{.description = r.description,
                    .inventory_image = r.image,
                    .groups = {{"book", 1}, {"forbidden", 1}},
                    .stack_max = 1,
                    .on_use = [](Server& srv, ItemStack st, ObjectHandle user,
                                 const qv::PointedThing&) { return open_guide(srv, std::move(st), user); }};
    if (rec) def.ext.set<GuideRecord>(std::move(*rec));
    ctx.registry().register_craftitem(r.item, std::move(def));
  }
  // The palantir is listed as its own replacement, so the craft uses up the book alone.
  shapeless(ctx, "braxblocks:palantir_guide", {"default:book", "braxblocks:palantir"},
            {{"braxblocks:palantir", "braxblocks:palantir"}});
  ctx.on(s.events().on_player_receive_fields, on_guide_form);
}

}  // namespace fernholt::braxblocks
