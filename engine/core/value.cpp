/*
 * Implements Value as a type tag with a number, a bool, or an owned string or table. A table keeps
 * keys 1..n in a vector and the others in an insertion-ordered vector with a map from key to
 * position. Writes go through set, which decides the part with array_slot and moves entries across
 * when a gap opens or closes; push and at build on it. The map relies on compare for its order, so
 * lookups by key, operator== and operator< must agree on which values are equal.
 */
#include "engine/core/value.h"

#include <cassert>
#include <cmath>
#include <optional>

namespace qv {

// Each hash key has one index entry holding its position. Key n+1 must not stay in the hash part
// when the array part has n entries; set and migrate keep it so.
struct Value::TableData {
  std::vector<Value> array;
  std::vector<Entry> hash;        // insertion order; erased entries are removed
  std::map<Value, size_t> index;  // key -> position in hash

  void reindex_from(size_t from) {
    for (size_t i = from; i < hash.size(); ++i) index[hash[i].first] = i;
  }
  void erase_hash(const Value& key) {
    auto it = index.find(key);
    if (it == index.end()) return;
    // The position is copied first because erasing from the map invalidates the iterator. Entries
    // behind the gap move down by one, so their index positions are rewritten, at a cost linear in
    // their number.
    size_t pos = it->second;
    index.erase(it);
    hash.erase(hash.begin() + static_cast<std::ptrdiff_t>(pos));
    reindex_from(pos);
  }
  // Moves keys n+1, n+2... from the hash part into the array part after an append.
  void migrate() {
    for (;;) {
      Value next(static_cast<double>(array.size() + 1));
      auto it = index.find(next);
      if (it == index.end()) return;
      // The value is taken out before erase_hash destroys its entry.
      Value v = std::move(hash[it->second].second);
      erase_hash(next);
      array.push_back(std::move(v));
    }
  }
};

namespace {
// Returned by reference when a read finds nothing or the type does not fit.
const Value kNil;
const std::string kEmpty;
const std::vector<Value> kNoArray;
const std::vector<Value::Entry> kNoHash;

// Index into the array part when the key is a whole number 1..n+1 (n+1 appends).
std::optional<size_t> array_slot(const Value& key, size_t n) {
  if (!key.is_number()) return std::nullopt;
  double d = key.as_number();
  // The range test comes before the cast, so infinities and huge numbers are not converted. NaN
  // passes both range comparisons but fails the floor test. With n = 2, key 1 gives slot 0, key 3
  // gives slot 2, the append slot, and key 4 gives none.
  if (d < 1 || d > static_cast<double>(n) + 1 || std::floor(d) != d) return std::nullopt;
  return static_cast<size_t>(d) - 1;
}
}  // namespace

Value::Value(std::string s) : type_(Type::String), str_(new std::string(std::move(s))) {}

Value Value::table() {
  Value v;
  v.ensure_table();
  return v;
}

Value Value::array(std::vector<Value> items) {
  Value v = table();
  v.tab_->array = std::move(items);
  // Nils cannot live in the array part: cut at the first one.
  for (size_t i = 0; i < v.tab_->array.size(); ++i) {
    if (v.tab_->array[i].is_nil()) {
      v.tab_->array.resize(i);
      break;
    }
  }
  return v;
}

// Copies the owned string or table in depth. The index is copied with the hash part, and its
// positions stay right because the order is the same.
Value::Value(const Value& o) : type_(o.type_), bool_(o.bool_), num_(o.num_) {
  if (o.str_) str_ = new std::string(*o.str_);
  if (o.tab_) tab_ = new TableData(*o.tab_);
}

Value::Value(Value&& o) noexcept : type_(o.type_), bool_(o.bool_), num_(o.num_), str_(o.str_), tab_(o.tab_) {
  // The source gives up its pointers, otherwise both destructors would delete the same objects.
  o.type_ = Type::Nil;
  o.str_ = nullptr;
  o.tab_ = nullptr;
}

Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // The copy is complete before the old contents are freed, so o may be a value nested inside
    // this table.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}

Value& Value::operator=(Value&& o) noexcept {
  // Without this test a self-move would free the very string or table it is about to take.
  if (this != &o) {
    destroy();
    type_ = o.type_;
    bool_ = o.bool_;
    num_ = o.num_;
    str_ = o.str_;
    tab_ = o.tab_;
    o.type_ = Type::Nil;
    o.str_ = nullptr;
    o.tab_ = nullptr;
  }
  return *this;
}

Value::~Value() { destroy(); }

void Value::destroy() {
  delete str_;
  delete tab_;
  str_ = nullptr;
  tab_ = nullptr;
  type_ = Type::Nil;
}

void Value::ensure_table() {
  if (type_ == Type::Table) return;
  assert(type_ == Type::Nil && "Value::set on a value that is not a table");
  type_ = Type::Table;
  tab_ = new TableData();
}

const std::string& Value::as_string() const { return is_string() ? *str_ : kEmpty; }

std::string Value::as_string_or(std::string_view fallback) const { return is_string() ? *str_ : std::string(fallback); }

const Value& Value::get(const Value& key) const {
  if (!is_table()) return kNil;
  // Slot n passes array_slot but holds nothing yet, so the size is checked again and such a key
  // falls through to the index.
  if (auto slot = array_slot(key, tab_->array.size()); slot && *slot < tab_->array.size()) {
    return tab_->array[*slot];
  }
  auto it = tab_->index.find(key);
  return it == tab_->index.end() ? kNil : tab_->hash[it->second].second;
}

// Stores, replaces or, when v is nil, removes an entry, and returns this table so calls can be
// chained. A replaced hash entry keeps its place in the insertion order. References into the table
// may be invalidated by the change.
Value& Value::set(const Value& key, Value v) {
  ensure_table();
  assert(!key.is_nil() && "nil table key");
  if (key.is_nil() || (key.is_number() && std::isnan(key.num_))) return *this;
  auto& t = *tab_;
  if (auto slot = array_slot(key, t.array.size())) {
    if (*slot < t.array.size()) {
      if (v.is_nil()) {
        // Removing from the middle moves the tail to the hash part.
        for (size_t i = *slot + 2; i <= t.array.size(); ++i) {
          Value k(static_cast<double>(i));
          t.index[k] = t.hash.size();
          t.hash.emplace_back(k, std::move(t.array[i - 1]));
        }
        t.array.resize(*slot);
        return *this;
      }
      t.array[*slot] = std::move(v);
      return *this;
    }
    if (v.is_nil()) return *this;
    // A key may live in one part only, so a hash entry under it must go before the append.
    t.erase_hash(key);
    t.array.push_back(std::move(v));
    t.migrate();
    return *this;
  }
  auto it = t.index.find(key);
  if (v.is_nil()) {
    t.erase_hash(key);
  } else if (it != t.index.end()) {
    t.hash[it->second].second = std::move(v);
  } else {
    t.index[key] = t.hash.size();
    t.hash.emplace_back(key, std::move(v));
  }
  return *this;
}

Value& Value::at(const Value& key) {
  ensure_table();
  // An absent key gets an empty table, while an existing value is returned as it is, whatever its
  // type.
  if (get(key).is_nil()) set(key, Value::table());
  auto& t = *tab_;
  // Looked up again because set may have put the entry in either part. The reference holds only
  // until the table changes.
  if (auto slot = array_slot(key, t.array.size()); slot && *slot < t.array.size()) return t.array[*slot];
  return t.hash[t.index.at(key)].second;
}

// Key n+1 always takes the append branch of set. The length can grow by more than one when
// following keys wait in the hash part, and pushing nil adds nothing.
void Value::push(Value v) {
  ensure_table();
  set(Value(static_cast<double>(tab_->array.size() + 1)), std::move(v));
}

size_t Value::length() const { return is_table() ? tab_->array.size() : 0; }
size_t Value::size() const { return is_table() ? tab_->array.size() + tab_->hash.size() : 0; }

std::vector<Value::Entry> Value::entries() const {
  std::vector<Entry> out;
  if (!is_table()) return out;
  out.reserve(size());
  for (size_t i = 0; i < tab_->array.size(); ++i) out.emplace_back(Value(static_cast<double>(i + 1)), tab_->array[i]);
  for (const auto& e : tab_->hash) out.push_back(e);
  return out;
}

const std::vector<Value>& Value::array_part() const { return is_table() ? tab_->array : kNoArray; }
const std::vector<Value::Entry>& Value::hash_part() const { return is_table() ? tab_->hash : kNoHash; }

bool Value::operator==(const Value& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Nil: return true;
    case Type::Bool: return bool_ == o.bool_;
    case Type::Number: return num_ == o.num_ || (std::isnan(num_) && std::isnan(o.num_));
    case Type::String: return *str_ == *o.str_;
    case Type::Table: {
      if (tab_->array != o.tab_->array || tab_->hash.size() != o.tab_->hash.size()) return false;
      // Key order does not matter for equality.
      for (const auto& [k, v] : tab_->hash) {
        // An absent key reads as nil and so differs from a stored non-nil value. Keys are unique
        // and the sizes match, so checking one direction is enough.
        if (o.get(k) != v) return false;
      }
      return true;
    }
  }
  return false;
}

int Value::compare(const Value& a, const Value& b) {
  // Types rank in the order of the enum, so nil comes first and tables last.
  if (a.type_ != b.type_) return a.type_ < b.type_ ? -1 : 1;
  switch (a.type_) {
    case Type::Nil: return 0;
    case Type::Bool: return a.bool_ == b.bool_ ? 0 : (a.bool_ ? 1 : -1);
    case Type::Number: {
      bool an = std::isnan(a.num_), bn = std::isnan(b.num_);
      // NaN is neither less nor greater than any number, which would make it equivalent to all of
      // them and break the map's ordering. It gets a fixed place below the other numbers instead.
      if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
      return a.num_ < b.num_ ? -1 : (b.num_ < a.num_ ? 1 : 0);
    }
    case Type::String: {
      int c = a.str_->compare(*b.str_);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Type::Table: {
      // By content: the array part, then the hash part walked in key order, so the order
      // agrees with == (which ignores insertion order).
      const auto& x = *a.tab_;
      const auto& y = *b.tab_;
      // Size decides before content, so {9} sorts before {1, 1}.
      if (x.array.size() != y.array.size()) return x.array.size() < y.array.size() ? -1 : 1;
      for (size_t i = 0; i < x.array.size(); ++i) {
        if (int c = compare(x.array[i], y.array[i])) return c;
      }
      if (x.hash.size() != y.hash.size()) return x.hash.size() < y.hash.size() ? -1 : 1;
      // Both maps iterate in key order and have equal sizes, so j cannot run past its end.
      for (auto i = x.index.begin(), j = y.index.begin(); i != x.index.end(); ++i, ++j) {
        if (int c = compare(i->first, j->first)) return c;
        if (int c = compare(x.hash[i->second].second, y.hash[j->second].second)) return c;
      }
      return 0;
    }
  }
  return 0;
}

bool Value::operator<(const Value& o) const { return compare(*this, o) < 0; }

const char* type_name(Value::Type t) {
  switch (t) {
    case Value::Type::Nil: return "nil";
    case Value::Type::Bool: return "boolean";
    case Value::Type::Number: return "number";
    case Value::Type::String: return "string";
    case Value::Type::Table: return "table";
  }
  // Reached only when t holds none of the listed enumerators.
  return "?";
}

}  // namespace qv
