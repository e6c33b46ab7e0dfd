// Value: the data of the engine's serialized tables (nil, bool, number, string, table).
//
// A table has an array part (keys 1..n, contiguous) and a hash part kept in insertion order,
// so iteration and serialization are stable. Values have value semantics: copying a table
// copies its contents. Setting a key to nil removes it; a NaN key is ignored (as no table can
// hold one). Tables compare by content, also when used as keys.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class Value {
 public:
  enum class Type : uint8_t { Nil, Bool, Number, String, Table };
  using Entry = std::pair<Value, Value>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : type_(Type::Bool), bool_(b) {}
  Value(double n) : type_(Type::Number), num_(n) {}
  // Any integer type (int, size_t, int64_t, long long...) becomes a number.
  template <std::integral T>
  requires(!std::same_as<T, bool>) Value(T n) : Value(static_cast<double>(n)) {}
  Value(std::string s);
  Value(std::string_view s) : Value(std::string(s)) {}
  Value(const char* s) : Value(std::string(s)) {}

  static Value table();
  // A table whose array part holds the given values in order.
  static Value array(std::vector<Value> items);

  Value(const Value& o);
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value();

  Type type() const { return type_; }
  bool is_nil() const { return type_ == Type::Nil; }
  bool is_bool() const { return type_ == Type::Bool; }
  bool is_number() const { return type_ == Type::Number; }
  bool is_string() const { return type_ == Type::String; }
  bool is_table() const { return type_ == Type::Table; }
  // Lua truth: everything but nil and false.
  bool truthy() const { return !(is_nil() || (is_bool() && !bool_)); }

  // Typed reads with a fallback when the value has another type.
  bool as_bool(bool fallback = false) const { return is_bool() ? bool_ : fallback; }
  double as_number(double fallback = 0) const { return is_number() ? num_ : fallback; }
  const std::string& as_string() const;  // "" unless a string
  std::string as_string_or(std::string_view fallback) const;

  // Table access. get() answers nil for absent keys and for non-tables.
  const Value& get(const Value& key) const;
  const Value& operator[](const Value& key) const { return get(key); }
  // Turns a nil value into an empty table first; a non-table, non-nil value is a programming error.
  Value& set(const Value& key, Value v);
  // Reference to the slot for key, created as nil-then-table for nested writes: v.at("a").set("b", 1).
  Value& at(const Value& key);
  void push(Value v);     // append to the array part
  size_t length() const;  // size of the array part
  size_t size() const;    // number of entries in the table
  bool empty() const { return size() == 0; }
  // All entries: array part 1..n first, then the hash part in insertion order.
  std::vector<Entry> entries() const;
  const std::vector<Value>& array_part() const;
  // The hash part in insertion order (keys outside 1..length()).
  const std::vector<Entry>& hash_part() const;

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }
  // A strict order over all values (type first, NaN below other numbers, tables by content),
  // consistent with ==, for use as a map key.
  bool operator<(const Value& o) const;

 private:
  struct TableData;
  void ensure_table();
  void destroy();
  static int compare(const Value& a, const Value& b);

  Type type_ = Type::Nil;
  bool bool_ = false;
  double num_ = 0;
  std::string* str_ = nullptr;
  TableData* tab_ = nullptr;
};

const char* type_name(Value::Type t);

}  // namespace qv
