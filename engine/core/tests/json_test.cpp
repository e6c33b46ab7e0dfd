/*
 * Checks reading JSON into Value tables and writing them back. parse_json and write_json report
 * failure through ok() and an error text, so a test looks at ok() before it opens the value or
 * text. Arrays become tables with keys from 1, and null becomes nil, which a table does not store;
 * several expectations follow from these two rules.
 */
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

TEST(JsonTest, ParsesObjectsArraysAndScalars) {
  auto r =
      parse_json(R"({"secret": "abc", "n": [1, 2.5, -3e2, true, null, "x"], "o": {}, "big": 18446744073709551615})");
  ASSERT_TRUE(r.ok()) << r.error;
  const Value& v = *r.value;
  EXPECT_EQ(v["secret"], Value("abc"));
  const Value& n = v["n"];
  // Keys 1 to 4 hold 1, 2.5, -300 and true; key 5 is the null, so the length stops at 4.
  EXPECT_EQ(n.length(), 4u);  // null leaves a hole: "x" keeps key 6
  EXPECT_EQ(n[3], Value(-300));
  EXPECT_EQ(n[6], Value("x"));
  EXPECT_TRUE(n[5].is_nil());
  EXPECT_TRUE(v["o"].is_table());
  // A double cannot hold 2^64 - 1 exactly. Both the parsed number and this literal round to 2^64,
  // so they compare equal.
  EXPECT_EQ(v["big"], Value(18446744073709551615.0));
  EXPECT_EQ(parse_json("  \"\\u00e9\\n\" ").value, Value("\xC3\xA9\n"));
  EXPECT_EQ(parse_json("null").value, Value());
}

TEST(JsonTest, ObjectMembersThatAreNullAreAbsentAndLastDuplicateWins) {
  auto r = parse_json(R"({"a": null, "b": 1, "b": 2, "1": "text key"})");
  ASSERT_TRUE(r.ok());
  // Only "b" and the text key "1" are stored, since the null member adds nothing.
  EXPECT_EQ(r.value->size(), 2u);
  EXPECT_EQ((*r.value)["b"], Value(2));
  EXPECT_TRUE((*r.value)[1].is_nil());  // "1" stays a text key
  EXPECT_EQ((*r.value)["1"], Value("text key"));
}

TEST(JsonTest, MalformedTextIsAnErrorValue) {
  // Among these are forms that looser readers accept: trailing commas, single quotes, a leading
  // zero, NaN and comments. The last two put a raw control byte and an invalid UTF-8 byte inside a
  // string.
  const char* bad[] = {"",    "{",     "[1,]",    "{\"a\" 1}",  "{'a': 1}",
                       "tru", "01",    "[1] x",   "{\"a\":1,}", "\"unterminated",
                       "NaN", "[1 2]", "// c\n1", "\"\x01\"",   "{\"k\":\"\xff\"}"};
  for (const char* text : bad) {
    auto r = parse_json(text);
    EXPECT_FALSE(r.ok()) << text;
    EXPECT_FALSE(r.error.empty()) << text;
  }
  // The message says where.
  EXPECT_NE(parse_json("{\"a\":\n  x}").error.find("line 2"), std::string::npos) << parse_json("{\"a\":\n  x}").error;
}

TEST(JsonTest, DepthLimit) {
  // Builds d opening brackets followed by d closing ones, so nested(2) is "[[]]".
  auto nested = [](int d) {
    return std::string(static_cast<size_t>(d), '[') + std::string(static_cast<size_t>(d), ']');
  };
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)).ok());
  EXPECT_FALSE(parse_json(nested(kMaxJsonDepth + 1)).ok());
  // Far deeper than the limit: the parser has to stop with an error instead of recursing until the
  // stack runs out.
  EXPECT_FALSE(parse_json(nested(200000)).ok());
}

TEST(JsonTest, WritesArraysObjectsAndWholeNumbers) {
  Value t = Value::table();
  t.set("list", Value::array({1, 2.5, "x", false}));
  t.set("empty", Value::table());
  t.set("n", -0.0);
  t.set("inf", std::numeric_limits<double>::infinity());
  // Keys 1, 3 and true do not form an unbroken list, so this table is written as an object with
  // its keys turned into text.
  Value mixed = Value::array({"a"});
  mixed.set(3, "c");
  mixed.set(true, 1);
  t.set("mixed", mixed);
  auto w = write_json(t);
  ASSERT_TRUE(w.ok()) << w.error;
  // Names come out sorted, not in the order they were set, which keeps the text stable. Infinity
  // has no JSON form and becomes null, and -0.0 loses its sign.
  EXPECT_EQ(*w.text, R"({"empty":{},"inf":null,"list":[1,2.5,"x",false],"mixed":{"1":"a","3":"c","true":1},"n":0})");
  EXPECT_EQ(write_json(Value(9007199254740992.0)).text, "9007199254740992");
  EXPECT_EQ(write_json(Value(1e20)).text, "1e+20");  // beyond int64: exponent form
  EXPECT_EQ(write_json(Value(1e300)).text, "1e+300");
  EXPECT_EQ(write_json(Value(0.1)).text, "0.1");
}

TEST(JsonTest, WriteRefusesTableKeysAndReplacesBadUtf8) {
  Value t = Value::table();
  // A table as key has no text form to use as an object name, so the whole write fails instead of
  // dropping the entry.
  t.set(Value::array({1}), "v");
  auto w = write_json(t);
  EXPECT_FALSE(w.ok());
  EXPECT_NE(w.error.find("table"), std::string::npos);
  EXPECT_EQ(write_json(Value("a\xff")).text, "\"a\xEF\xBF\xBD\"");
}

TEST(JsonTest, WrittenJsonReadsBackEqual) {
  Value t = Value::table();
  // Quote, backslash and line break each need an escape, so a missed one would break the read
  // below.
  t.set("secret", "k\"ey\\\n");
  t.at("deep").at("er").set("x", Value::array({1, 2, 3}));
  auto w = write_json(t, true);
  ASSERT_TRUE(w.ok());
  auto r = parse_json(*w.text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(*r.value, t);
}

}  // namespace
}  // namespace qv
