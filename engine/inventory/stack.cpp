/*
 * Reads and writes item strings and moves items between stacks. Parsing takes name, count and wear
 * as tokens, then unquotes the metadata and hands its content to the JSON reader, which unquotes
 * each key and value again; writing nests the same two layers of quoting. A stack without items
 * must have no name, wear or metadata either, and normalize_empty restores that wherever a count
 * can fall to zero.
 */
#include "engine/inventory/stack.h"

#include <algorithm>

#include "engine/core/serialize.h"
#include "engine/core/text.h"

namespace qv {

namespace {

// ItemMeta::get answers a reference, so an absent field needs a string that outlives the call.
const std::string kEmpty;

// Writes one to three bytes; hex4 keeps cp at 0xFFFF or less. For 0xE9 the two bytes are 0xC3 and
// 0xA9.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<unsigned> hex4(std::string_view s) {
  if (s.size() < 4) return std::nullopt;
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = s[i];
    v <<= 4;
    if (c >= '0' && c <= '9')
      v |= c - '0';
    else if (c >= 'a' && c <= 'f')
      v |= c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v |= c - 'A' + 10;
    else
      return std::nullopt;
  }
  return v;
}

void skip_spaces(std::string_view s, size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
}

// Next space-separated token of an item string.
std::string_view next_token(std::string_view s, size_t& pos) {
  // Tabs and line breaks are skipped before a token, but only a space ends one, so a tab after a
  // name stays part of it.
  skip_spaces(s, pos);
  size_t start = pos;
  while (pos < s.size() && s[pos] != ' ') ++pos;
  return s.substr(start, pos - start);
}

}  // namespace

std::string quote_string(std::string_view s) {
  std::string out = "\"";
  // Bytes are taken as unsigned so that those from 0x80 up fail the control-byte test below and go
  // out unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          static const char* kHex = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// On success pos moves past the closing quote; on failure it keeps its old value.
std::optional<std::string> unquote_string(std::string_view text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  std::string out;
  for (size_t i = pos + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      pos = i + 1;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) return std::nullopt;
    switch (text[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        auto v = hex4(text.substr(i + 1));
        if (!v) return std::nullopt;
        // \u00XX below 0x80 is the byte itself; larger code points are written as UTF-8.
        append_utf8(out, *v);
        // i stands on the u. Four steps reach the last digit, and the loop's own increment passes
        // it.
        i += 4;
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

const std::string& ItemMeta::get(std::string_view key) const {
  auto it = fields_.find(key);
  return it == fields_.end() ? kEmpty : it->second;
}

// Because an empty value erases, no stored field is ever empty, and a stack that loses its last
// field can merge with plain ones again.
void ItemMeta::set(std::string_view key, std::string value) {
  if (value.empty()) {
    if (auto it = fields_.find(key); it != fields_.end()) fields_.erase(it);
    return;
  }
  fields_.insert_or_assign(std::string(key), std::move(value));
}

bool ItemMeta::contains(std::string_view key) const { return fields_.find(key) != fields_.end(); }

std::optional<int> ItemMeta::get_int(std::string_view key) const {
  auto v = parse_int(get(key));
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

void ItemMeta::set_value(std::string_view key, const Value& value) { set(key, serialize(value)); }

std::optional<Value> ItemMeta::get_value(std::string_view key) const {
  // get answers "" for an absent field, so absence is settled before that text could reach
  // deserialize.
  if (!contains(key)) return std::nullopt;
  return deserialize(get(key)).value;
}

std::string ItemMeta::to_json() const {
  std::string out = "{";
  bool first = true;
  for (const auto& [k, v] : fields_) {
    if (!first) out += ",";
    first = false;
    out += quote_string(k);
    out += ":";
    out += quote_string(v);
  }
  return out + "}";
}

// Accepts one flat object of strings; a number or a nested object fails in unquote_string. Fields
// go through set, so a repeated key keeps its last value and a field given as "" is left out.
std::optional<ItemMeta> ItemMeta::from_json(std::string_view text) {
  ItemMeta meta;
  size_t pos = 0;
  skip_spaces(text, pos);
  if (pos >= text.size() || text[pos] != '{') return std::nullopt;
  ++pos;
  skip_spaces(text, pos);
  // The empty object is handled apart because the loop demands a key first, which also refuses a
  // comma before the closing brace.
  if (pos < text.size() && text[pos] == '}') {
    ++pos;
  } else {
    while (true) {
      skip_spaces(text, pos);
      auto key = unquote_string(text, pos);
      if (!key) return std::nullopt;
      skip_spaces(text, pos);
      if (pos >= text.size() || text[pos] != ':') return std::nullopt;
      ++pos;
      skip_spaces(text, pos);
      auto value = unquote_string(text, pos);
      if (!value) return std::nullopt;
      meta.set(*key, std::move(*value));
      skip_spaces(text, pos);
      if (pos < text.size() && text[pos] == ',') {
        ++pos;
        continue;
      }
      if (pos < text.size() && text[pos] == '}') {
        ++pos;
        break;
      }
      return std::nullopt;
    }
  }
  skip_spaces(text, pos);
  if (pos != text.size()) return std::nullopt;
  return meta;
}

// Fields are known by position, so each is looked for only after the one before it. Blank text
// gives the empty stack, not nullopt.
std::optional<ItemStack> ItemStack::parse(std::string_view text) {
  size_t pos = 0;
  ItemStack st;
  std::string_view name = next_token(text, pos);
  if (name.empty()) return ItemStack();
  // A name never holds a line break, so every stack fits on one line of the inventory text.
  if (name[0] == '"' || name.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  st.name = std::string(name);
  st.count = 1;
  std::string_view tok = next_token(text, pos);
  if (!tok.empty()) {
    auto c = parse_int(tok);
    if (!c || *c < 0 || *c > kMaxItemCount) return std::nullopt;
    st.count = static_cast<int>(*c);
    tok = next_token(text, pos);
    if (!tok.empty()) {
      auto w = parse_int(tok);
      if (!w || *w < 0 || *w > kMaxWear) return std::nullopt;
      st.wear = static_cast<uint16_t>(*w);
      // Metadata can hold spaces, so it is read from pos as a quoted string and not as a token.
      skip_spaces(text, pos);
      if (pos < text.size()) {
        auto json = unquote_string(text, pos);
        if (!json) return std::nullopt;
        auto meta = ItemMeta::from_json(*json);
        if (!meta) return std::nullopt;
        st.meta = std::move(*meta);
        skip_spaces(text, pos);
        if (pos != text.size()) return std::nullopt;
      }
    }
  }
  // A count of 0 passes the range check, so "m:coal 0" has its name cleared here and ends as the
  // empty stack.
  st.normalize_empty();
  return st;
}

ItemStack ItemStack::from_string(const Registry& reg, std::string_view text) {
  auto st = parse(text);
  if (!st) return ItemStack();
  st->normalize(reg);
  return *st;
}

std::string ItemStack::to_string() const {
  if (empty()) return "";
  std::string out = name;
  // Metadata comes fourth, so count and wear must be written before it even when they are 1 and 0.
  if (!meta.empty()) {
    return out + " " + std::to_string(count) + " " + std::to_string(wear) + " " + quote_string(meta.to_json());
  }
  if (wear != 0) return out + " " + std::to_string(count) + " " + std::to_string(wear);
  if (count != 1) return out + " " + std::to_string(count);
  return out;
}

const ToolCapabilities& ItemStack::get_tool_capabilities(const Registry& reg) const {
  // Static because the method answers a reference, which must stay valid after the call.
  static const ToolCapabilities kNone{};
  const ItemDef* d = get_definition(reg);
  if (d && d->tool_capabilities) return *d->tool_capabilities;
  const ItemDef* hand = reg.item("");
  if (hand && hand->tool_capabilities) return *hand->tool_capabilities;
  return kNone;
}

int ItemStack::get_stack_max(const Registry& reg) const {
  const ItemDef* d = get_definition(reg);
  return std::max(1, d ? d->stack_max : 99);
}

int ItemStack::get_free_space(const Registry& reg) const {
  // An empty stack has no name to look a limit up by, so add_item and item_fits treat an empty
  // target apart and do not rely on this 0.
  if (empty()) return 0;
  return std::max(0, get_stack_max(reg) - count);
}

std::string ItemStack::get_description(const Registry& reg) const {
  if (meta.contains(ItemMeta::kDescription)) return meta.get(ItemMeta::kDescription);
  const ItemDef* d = get_definition(reg);
  return d ? d->description : name;
}

void ItemStack::normalize(const Registry& reg) {
  if (!empty()) name = reg.resolve_alias(name);
}

bool ItemStack::stacks_with(const ItemStack& o) const { return name == o.name && wear == o.wear && meta == o.meta; }

bool ItemStack::add_wear(int amount) {
  if (empty() || amount <= 0) return false;
  // The sum is compared as int because 16 bits would wrap round. Reaching 65535 exactly does not
  // break the tool: 65000 + 535 stays, and 1 more clears it.
  if (static_cast<int>(wear) + amount > kMaxWear) {
    clear();
    return true;
  }
  wear = static_cast<uint16_t>(wear + amount);
  return false;
}

ItemStack ItemStack::add_item(const Registry& reg, ItemStack other) {
  if (other.empty()) return ItemStack();
  if (empty()) {
    // An empty target takes over the name, wear and metadata of other, so the limit comes from
    // there. With a limit of 10, 25 items leave 10 here and 15 in the answer.
    int max = other.get_stack_max(reg);
    *this = other;
    count = std::min(other.count, max);
    other.count -= count;
    other.normalize_empty();
    return other;
  }
  if (!stacks_with(other)) return other;
  int room = get_free_space(reg);
  int moved = std::min(room, other.count);
  count += moved;
  other.count -= moved;
  other.normalize_empty();
  return other;
}

// Must agree with add_item: the answer is true just when add_item would leave nothing over.
bool ItemStack::item_fits(const Registry& reg, const ItemStack& other) const {
  if (other.empty()) return true;
  if (empty()) return other.count <= other.get_stack_max(reg);
  return stacks_with(other) && other.count <= get_free_space(reg);
}

ItemStack ItemStack::take_item(int n) {
  // The copy is made before the count drops, so it keeps its name and metadata even when this
  // stack is emptied. peek_item caps n at the count, so the subtraction cannot go below zero.
  ItemStack taken = peek_item(n);
  count -= taken.count;
  normalize_empty();
  return taken;
}

ItemStack ItemStack::peek_item(int n) const {
  if (n <= 0 || empty()) return ItemStack();
  ItemStack out = *this;
  out.count = std::min(n, count);
  return out;
}

ItemStack drop_to_stack(const Registry& reg, const DroppedItem& drop) {
  ItemStack st = ItemStack::from_string(reg, drop.item);
  // An empty stack must carry no metadata, so it gets no palette index.
  if (drop.palette_index && !st.empty()) st.meta.set_int(ItemMeta::kPaletteIndex, *drop.palette_index);
  return st;
}

// Empty and malformed drops are left out, so the result can be shorter than drops and its indexes
// need not match.
std::vector<ItemStack> drops_to_stacks(const Registry& reg, const std::vector<DroppedItem>& drops) {
  std::vector<ItemStack> out;
  for (const DroppedItem& d : drops) {
    ItemStack st = drop_to_stack(reg, d);
    if (!st.empty()) out.push_back(std::move(st));
  }
  return out;
}

}  // namespace qv
