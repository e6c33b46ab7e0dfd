/*
 * Implements slot lists, named groups of lists, moves between two slots, and the reading and
 * writing of their text form. Inventory methods find a list by a linear search on its name and
 * pass the work to InventoryList, with a fallback answer when the list is absent. Lists sit by
 * value in one vector, so a pointer from get_list must not be kept once a list is added or
 * deleted. Adding hands back what did not fit, and the caller has to keep that leftover.
 */
#include "engine/inventory/inventory.h"

#include <algorithm>

#include "engine/core/text.h"

namespace qv {

namespace {
// Both get_stack methods return a reference, so a miss needs an object that outlives the call.
const ItemStack kEmptyStack;
}

// Negative sizes and widths become 0; a negative size passed on to the vector would turn into a
// huge unsigned length.
InventoryList::InventoryList(std::string name, int size, int width)
    : name_(std::move(name)), width_(width < 0 ? 0 : width), stacks_(size < 0 ? 0 : size) {}

void InventoryList::set_size(int size) { stacks_.resize(size < 0 ? 0 : size); }

const ItemStack& InventoryList::get_stack(int index) const {
  return index >= 0 && index < size() ? stacks_[index] : kEmptyStack;
}

bool InventoryList::set_stack(int index, ItemStack stack) {
  if (index < 0 || index >= size()) return false;
  // An empty stack is stored as a default one, so no stray fields of a used-up stack remain in the
  // slot.
  stacks_[index] = stack.empty() ? ItemStack() : std::move(stack);
  return true;
}

bool InventoryList::is_empty() const {
  return std::all_of(stacks_.begin(), stacks_.end(), [](const ItemStack& s) { return s.empty(); });
}

void InventoryList::clear() {
  for (auto& s : stacks_) s.clear();
}

// Two passes, so that an empty slot early in the list is not used while a later matching stack
// still has room. With a maximum of 99 and slots [empty, 95], adding 10 first puts 4 in the second
// slot, then 6 in the first.
ItemStack InventoryList::add_item(const Registry& reg, ItemStack stack) {
  for (auto& slot : stacks_) {
    if (stack.empty()) return stack;
    if (!slot.empty() && slot.stacks_with(stack)) stack = slot.add_item(reg, std::move(stack));
  }
  for (auto& slot : stacks_) {
    if (stack.empty()) return stack;
    if (slot.empty()) stack = slot.add_item(reg, std::move(stack));
  }
  return stack;
}

ItemStack InventoryList::add_item_at(const Registry& reg, int index, ItemStack stack) {
  if (index < 0 || index >= size()) return stack;
  return stacks_[index].add_item(reg, std::move(stack));
}

bool InventoryList::room_for_item(const Registry& reg, const ItemStack& stack) const {
  // A trial run on a copy gives the same answer as a real add_item without touching this list, at
  // the cost of copying every slot.
  InventoryList copy = *this;
  return copy.add_item(reg, stack).empty();
}

bool InventoryList::contains_item(const ItemStack& stack, bool match_meta) const {
  if (stack.empty()) return true;
  int found = 0;
  for (const auto& s : stacks_) {
    // Stacks of the item add up across slots: for 30 wanted and slots of 20, 5 and 10, the sum
    // goes 20, 25, 35 and the third slot settles it.
    if (s.name != stack.name || (match_meta && s.meta != stack.meta)) continue;
    found += s.count;
    if (found >= stack.count) return true;
  }
  return false;
}

int InventoryList::count_item(std::string_view name) const {
  int n = 0;
  for (const auto& s : stacks_)
    if (s.name == name) n += s.count;
  return n;
}

ItemStack InventoryList::remove_item(const ItemStack& stack, bool match_meta) {
  ItemStack removed;
  int wanted = stack.count;
  // Walks backwards and stops once enough is taken: removing 12 from slots [10, 5] takes 5 from
  // the last, then 7 from the first, which keeps 3.
  for (int i = size() - 1; i >= 0 && wanted > 0; --i) {
    ItemStack& s = stacks_[i];
    if (s.empty() || s.name != stack.name || (match_meta && s.meta != stack.meta)) continue;
    ItemStack got = s.take_item(wanted);
    wanted -= got.count;
    if (removed.empty()) {
      // The first stack taken supplies the name and metadata of the result; later ones add only
      // their count. Without match_meta, stacks with differing metadata are therefore counted into
      // one, and the total is not held to stack_max.
      removed = got;
    } else {
      removed.count += got.count;
    }
  }
  return removed;
}

ItemStack InventoryList::take_item(int index, int count) {
  if (index < 0 || index >= size()) return ItemStack();
  return stacks_[index].take_item(count);
}

MoveResult move_stack(const Registry& reg, InventoryList& from, int from_index, InventoryList& to, int to_index,
                      int count) {
  MoveResult r;
  if (from_index < 0 || from_index >= from.size() || to_index < 0 || to_index >= to.size()) {
    r.reason = "slot out of range";
    return r;
  }
  // Without this check, the source and target copies below would both stand for one slot, and the
  // second write would overwrite the first.
  if (&from == &to && from_index == to_index) {
    r.reason = "same slot";
    return r;
  }
  // Works on copies of both slots and writes them back only on success, so each early return
  // leaves both lists as they were.
  ItemStack src = from.get_stack(from_index);
  if (src.empty()) {
    r.reason = "nothing to move";
    return r;
  }
  if (count <= 0 || count > src.count) count = src.count;
  ItemStack dst = to.get_stack(to_index);
  if (!dst.empty() && !dst.stacks_with(src)) {
    // A swap needs the source slot free for the other item, so part of a stack cannot be
    // exchanged: moving 4 of 10 onto another item is refused.
    if (count != src.count) {
      r.reason = "the target slot holds another item";
      return r;
    }
    to.set_stack(to_index, src);
    from.set_stack(from_index, dst);
    r.moved = count;
    r.swapped = true;
    return r;
  }
  ItemStack moving = src.take_item(count);
  ItemStack leftover = dst.add_item(reg, moving);
  // With a maximum of 99, moving 60 onto 50 of the same item leaves 11 over, so moved is 49 and
  // the source slot ends with 11.
  r.moved = moving.count - leftover.count;
  if (r.moved == 0) {
    r.reason = "the target slot is full";
    return r;
  }
  src.add_item(reg, leftover);
  from.set_stack(from_index, src);
  to.set_stack(to_index, dst);
  return r;
}

InventoryList* Inventory::get_list(std::string_view name) {
  for (auto& l : lists_)
    if (l.name() == name) return &l;
  return nullptr;
}

const InventoryList* Inventory::get_list(std::string_view name) const {
  for (const auto& l : lists_)
    if (l.name() == name) return &l;
  return nullptr;
}

InventoryList* Inventory::set_size(std::string_view name, int size) {
  // Size 0 deletes the list here, so a list with no slots can be created only through set_list.
  if (size <= 0) {
    delete_list(name);
    return nullptr;
  }
  InventoryList* l = get_list(name);
  // emplace_back may reallocate the vector, which ends earlier pointers to any list of this
  // inventory.
  if (!l) return &lists_.emplace_back(std::string(name), size);
  l->set_size(size);
  return l;
}

int Inventory::get_size(std::string_view name) const {
  const InventoryList* l = get_list(name);
  return l ? l->size() : 0;
}

bool Inventory::set_width(std::string_view name, int width) {
  InventoryList* l = get_list(name);
  if (!l) return false;
  l->set_width(width);
  return true;
}

int Inventory::get_width(std::string_view name) const {
  const InventoryList* l = get_list(name);
  return l ? l->width() : 0;
}

void Inventory::set_list(std::string_view name, std::vector<ItemStack> stacks) {
  InventoryList* l = get_list(name);
  if (!l) l = &lists_.emplace_back(std::string(name), 0);
  l->set_stacks(std::move(stacks));
}

std::vector<ItemStack> Inventory::get_stacks(std::string_view name) const {
  const InventoryList* l = get_list(name);
  return l ? l->stacks() : std::vector<ItemStack>{};
}

bool Inventory::delete_list(std::string_view name) {
  auto it = std::find_if(lists_.begin(), lists_.end(), [&](const InventoryList& l) { return l.name() == name; });
  if (it == lists_.end()) return false;
  // Later lists shift down by one, so pointers to them no longer point at the same list.
  lists_.erase(it);
  return true;
}

const ItemStack& Inventory::get_stack(std::string_view list, int index) const {
  const InventoryList* l = get_list(list);
  return l ? l->get_stack(index) : kEmptyStack;
}

bool Inventory::set_stack(std::string_view list, int index, ItemStack stack) {
  InventoryList* l = get_list(list);
  return l && l->set_stack(index, std::move(stack));
}

bool Inventory::is_empty(std::string_view list) const {
  const InventoryList* l = get_list(list);
  return !l || l->is_empty();
}

ItemStack Inventory::add_item(const Registry& reg, std::string_view list, ItemStack stack) {
  InventoryList* l = get_list(list);
  // The leftover is the whole stack when the list is absent, so a caller that keeps leftovers
  // loses nothing.
  return l ? l->add_item(reg, std::move(stack)) : stack;
}

bool Inventory::room_for_item(const Registry& reg, std::string_view list, const ItemStack& stack) const {
  const InventoryList* l = get_list(list);
  // With no list, only an empty stack fits, which agrees with add_item returning everything.
  return l ? l->room_for_item(reg, stack) : stack.empty();
}

bool Inventory::contains_item(std::string_view list, const ItemStack& stack, bool match_meta) const {
  const InventoryList* l = get_list(list);
  return l ? l->contains_item(stack, match_meta) : stack.empty();
}

ItemStack Inventory::remove_item(std::string_view list, const ItemStack& stack, bool match_meta) {
  InventoryList* l = get_list(list);
  return l ? l->remove_item(stack, match_meta) : ItemStack();
}

std::string serialize_list(const InventoryList& list) {
  std::string out = "List " + list.name() + " " + std::to_string(list.size()) + "\n";
  out += "Width " + std::to_string(list.width()) + "\n";
  // One line per slot, empty ones included, because a slot's position is given only by the order
  // of the lines.
  for (const ItemStack& s : list.stacks()) out += s.empty() ? "Empty\n" : "Item " + s.to_string() + "\n";
  return out + "EndInventoryList\n";
}

std::string Inventory::serialize() const {
  std::string out;
  for (const auto& l : lists_) out += serialize_list(l);
  return out + "EndInventory\n";
}

namespace {
// The item string of an "Item ..." line (`word` is the view of "Item" inside `raw`): after the
// word and its blank, up to a CR line end, trailing blanks kept.
std::string_view item_text_of(std::string_view raw, std::string_view word) {
  // The pointer difference is valid only because word is a view into raw. For "  Item foo 3\r" the
  // word starts at 2 and ends at 6, leaving " foo 3\r"; dropping the CR and the first blank gives
  // "foo 3".
  std::string_view rest = raw.substr(static_cast<size_t>(word.data() - raw.data()) + word.size());
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  return rest.empty() ? rest : rest.substr(1);
}
}  // namespace

void Inventory::rename_items(const std::function<std::optional<std::string>(std::string_view)>& rename) {
  for (InventoryList& list : lists_) {
    // Names are changed in a copy, since a list exposes its slots read-only, and the copy is
    // stored back only if some stack was renamed.
    std::vector<ItemStack> stacks = list.stacks();
    bool changed = false;
    for (ItemStack& st : stacks) {
      if (st.empty()) continue;
      if (auto name = rename(st.name)) {
        st.name = std::move(*name);
        changed = true;
      }
    }
    if (changed) list.set_stacks(std::move(stacks));
  }
}

// Reads line by line with cur as the state: null between lists, set between "List" and
// "EndInventoryList". Slots gather in stacks and reach the list only at its end line. On failure
// the partly built inventory is dropped and only the error is returned.
InventoryParse deserialize_inventory(std::string_view text) {
  Inventory inv;
  InventoryList* cur = nullptr;
  std::vector<ItemStack> stacks;
  int declared = 0;
  int line_no = 0;
  // Captures line_no by reference, so a message names the line being read when it fails.
  auto fail = [&](const std::string& why) {
    return InventoryParse{std::nullopt, "line " + std::to_string(line_no) + ": " + why};
  };
  for (const std::string& raw : split(text, '\n')) {
    ++line_no;
    std::string_view line = trim(raw);
    if (line.empty()) continue;
    // A line without a blank, such as "Empty", gives npos: the whole line is then the word and
    // rest is empty.
    size_t sp = line.find(' ');
    std::string_view word = line.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : trim(line.substr(sp + 1));
    // An item string keeps its trailing blanks (a name may end in a tab); only a CR line end goes.
    if (word == "Item") rest = item_text_of(raw, word);
    if (word == "EndInventory") {
      if (cur) return fail("EndInventory inside a list");
      // Reading stops here, so text after this line is ignored.
      return {std::move(inv), ""};
    }
    if (word == "List") {
      if (cur) return fail("List inside a list");
      auto parts = split(rest, ' ', true);
      auto size = parts.size() == 2 ? parse_int(parts[1]) : std::nullopt;
      // The upper limit bounds how many slots the resize at the list's end can create from a
      // declared size alone. A size of 0 is accepted.
      if (!size || *size < 0 || *size > 65535) return fail("bad List line");
      if (inv.get_list(parts[0])) return fail("list '" + parts[0] + "' twice");
      // set_list rather than set_size, because set_size would refuse to create a list of size 0.
      // The pointer fetched next stays valid while the list is read, as no other list can be added
      // until cur is null again.
      inv.set_list(parts[0], {});
      cur = inv.get_list(parts[0]);
      declared = static_cast<int>(*size);
      stacks.clear();
      continue;
    }
    if (!cur) return fail("'" + std::string(word) + "' outside a list");
    if (word == "Width") {
      auto w = parse_int(rest);
      if (!w || *w < 0) return fail("bad Width line");
      cur->set_width(static_cast<int>(*w));
    } else if (word == "Empty") {
      stacks.emplace_back();
    } else if (word == "Item") {
      auto st = ItemStack::parse(rest);
      if (!st) return fail("bad item string '" + std::string(rest) + "'");
      stacks.push_back(std::move(*st));
    } else if (word == "EndInventoryList") {
      // The larger of the declared size and the lines read wins: size 4 with 2 lines is padded to
      // 4 slots, and size 4 with 6 lines gives 6, so no item read is dropped.
      stacks.resize(std::max<size_t>(declared, stacks.size()));
      cur->set_stacks(std::move(stacks));
      stacks = {};
      cur = nullptr;
    } else {
      return fail("unknown line '" + std::string(word) + "'");
    }
  }
  // Text that is empty or cut off before its end line lands here, so a partial inventory is never
  // returned as complete.
  return fail("missing EndInventory");
}

}  // namespace qv
