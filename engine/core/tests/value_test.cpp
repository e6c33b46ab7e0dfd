/*
 * Checks how a table splits its entries between the array part and the hash part, and how values
 * compare, copy, move and read back. The tests build tables with set, push, at and array, then
 * read length, size and hash_part to see where entries ended up. Tests share no state, so they can
 * run in any order.
 */
#include "engine/core/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace qv {
namespace {

// Keys of the array part and of the hash part, as numbers, to check where entries live.
std::vector<double> hash_number_keys(const Value& t) {
  // A key that is not a number shows up as 0, the fallback of as_number.
  std::vector<double> out;
  for (const auto& [k, v] : t.hash_part()) out.push_back(k.as_number());
  return out;
}

TEST(ValueTest, SettingNextKeyAppendsAndPullsFollowingKeysIn) {
  Value t = Value::array({1, 2});
  // With two array entries only key 3 can append, so 5 and then 4 wait in the hash part. Their
  // order there does not matter, because the later move looks up 4 first and then 5.
  t.set(5, "e");
  t.set(4, "d");
  EXPECT_EQ(t.length(), 2u);
  t.set(3, "c");  // appends, then 4 and 5 move over from the hash part
  EXPECT_EQ(t.length(), 5u);
  EXPECT_TRUE(t.hash_part().empty());
  EXPECT_EQ(t[5], Value("e"));
}

TEST(ValueTest, RemovingFromTheMiddleMovesTheTailToTheHashPart) {
  Value t = Value::array({"a", "b", "c", "d"});
  // Key 1 stays, key 2 goes, and 3 and 4 become hash entries: one array entry plus two hash
  // entries give a size of 3.
  t.set(2, nullptr);
  EXPECT_EQ(t.length(), 1u);
  EXPECT_EQ(hash_number_keys(t), (std::vector<double>{3, 4}));
  EXPECT_EQ(t[3], Value("c"));
  EXPECT_TRUE(t[2].is_nil());
  EXPECT_EQ(t.size(), 3u);
  t.set(2, "B");  // filling the gap joins everything again
  EXPECT_EQ(t.length(), 4u);
  EXPECT_EQ(t, Value::array({"a", "B", "c", "d"}));
}

TEST(ValueTest, ArrayStopsAtFirstNil) {
  // The 3 is dropped, not moved to the hash part, so size is 1 as well as length.
  Value t = Value::array({1, Value(), 3});
  EXPECT_EQ(t.length(), 1u);
  EXPECT_EQ(t.size(), 1u);
}

TEST(ValueTest, KeysThatAreNotArraySlots) {
  Value t = Value::table();
  t.set(1.5, "half");
  t.set(0, "zero");
  t.set(-1, "neg");
  t.set("1", "text one");
  EXPECT_EQ(t.length(), 0u);
  EXPECT_EQ(t.size(), 4u);
  EXPECT_TRUE(t[1].is_nil());
  EXPECT_EQ(t["1"], Value("text one"));
  // NaN cannot be a key; -0 is the same key as 0.
  t.set(std::nan(""), "x");
  EXPECT_EQ(t.size(), 4u);
  EXPECT_EQ(t[-0.0], Value("zero"));
}

TEST(ValueTest, EntriesListArrayThenHashInInsertionOrder) {
  Value t = Value::table();
  t.set("z", 1);
  // push takes key 1, so this entry is listed first although "z" was set before it.
  t.push("first");
  t.set("a", 2);
  auto e = t.entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].first, Value(1));
  EXPECT_EQ(e[1].first, Value("z"));
  EXPECT_EQ(e[2].first, Value("a"));
  // Erasing "z" shifts "a" down one position in the hash part.
  t.set("z", nullptr);
  EXPECT_EQ(t.entries().back().first, Value("a"));
  EXPECT_EQ(t.size(), 2u);
}

TEST(ValueTest, Equality) {
  Value a = Value::table(), b = Value::table();
  a.set("x", 1);
  a.set("y", 2);
  b.set("y", 2);
  b.set("x", 1);
  EXPECT_EQ(a, b);  // insertion order does not matter
  b.set("y", 3);
  EXPECT_NE(a, b);
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_NE(Value(false), Value());
  EXPECT_EQ(Value(0.0), Value(-0.0));
  EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
  EXPECT_NE(Value::table(), Value());
  EXPECT_NE(Value::array({1, 2}), Value::array({1, 2, 3}));
}

TEST(ValueTest, CopiesAreIndependentAndMovedFromIsNil) {
  Value a = Value::table();
  a.at("inner").set("k", 1);
  Value b = a;
  b.at("inner").set("k", 2);
  EXPECT_EQ(a["inner"]["k"], Value(1));
  Value c = std::move(b);
  EXPECT_TRUE(b.is_nil());  // NOLINT(bugprone-use-after-move): moved-from state is specified
  EXPECT_EQ(c["inner"]["k"], Value(2));
}

TEST(ValueTest, TablesAsKeysCompareByContent) {
  Value key = Value::array({1, 2});
  Value t = Value::table();
  t.set(key, "pair");
  Value copy_of_t = t;  // the copy's index must still find a key equal by content
  EXPECT_EQ(copy_of_t[Value::array({1, 2})], Value("pair"));
  EXPECT_TRUE(t[Value::array({2, 1})].is_nil());

  // The two keys holding {1} are equivalent in the map's order, so the second write replaces the
  // first value.
  std::map<Value, int> m;
  m[Value::array({1})] = 1;
  m[Value::array({1})] = 2;
  m[Value::table()] = 3;
  EXPECT_EQ(m.size(), 2u);
}

TEST(ValueTest, TypedReadsFallBack) {
  EXPECT_EQ(Value("x").as_number(7), 7);
  EXPECT_EQ(Value(3).as_string(), "");
  EXPECT_EQ(Value().as_string_or("d"), "d");
  EXPECT_TRUE(Value(0).truthy());
  EXPECT_FALSE(Value(false).truthy());
  EXPECT_FALSE(Value().truthy());
  EXPECT_TRUE(Value(3)[1].is_nil());
  EXPECT_EQ(Value(size_t{5}), Value(5.0));
  EXPECT_EQ(Value(int64_t{-5}), Value(-5.0));
}

}  // namespace
}  // namespace qv
