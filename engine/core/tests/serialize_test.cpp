/*
 * Checks the text form of values, a "return ..." expression, in both directions. Some tests pin
 * the exact output, and others send values through serialize and deserialize and compare, among
 * them 500 generated nested tables. TestRng drives random_scalar and random_value from a fixed
 * state, so a failing case comes back on the next run. The remaining tests cover what the reader
 * accepts, where it reports an error, and its limits on depth, size and element count.
 */
#include "engine/core/serialize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {
namespace {

// A small PCG32 so the generated values do not depend on the engine's random folder.
struct TestRng {
  // A fixed start, so each new TestRng yields the same sequence.
  uint64_t state = 0x853c49e6748fea9bULL;
  uint32_t next() {
    // The output is made from the state before the step. The unsigned 64-bit multiplication may
    // wrap, which C++ defines.
    uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto x = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    // The top five bits choose a rotation from 0 to 31.
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot. The mask matters when rot is 0: a left shift by 32 would be undefined,
    // while -0 & 31 gives 0 and x comes back unchanged.
    return (x >> rot) | (x << ((-rot) & 31));
  }
  // Gives 0 to n - 1; n is a divisor and must not be 0.
  uint32_t below(uint32_t n) { return next() % n; }
};

// Returns a boolean, a number from the edge cases, a whole number or a byte string. NaN is left
// out of the numbers because it is written as nil and could not come back equal.
Value random_scalar(TestRng& rng) {
  static const double kNumbers[] = {0,
                                    -0.0,
                                    0.1,
                                    1e300,
                                    -1e-300,
                                    9007199254740992.0,
                                    -9007199254740991.0,
                                    1.0 / 3,
                                    5e-324,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    42,
                                    -7};
  switch (rng.below(4)) {
    case 0: return Value(rng.below(2) == 0);
    case 1: return Value(kNumbers[rng.below(std::size(kNumbers))]);
    // Shifts 0..4294967295 down to -2147483648..2147483647, so both signs occur.
    case 2: return Value(static_cast<double>(rng.next()) - 2147483648.0);
    default: {
      std::string s;
      // The length, 0 to 11, is drawn once when the loop starts. The bytes may be anything,
      // including zero, quotes and backslashes.
      for (uint32_t i = rng.below(12); i > 0; --i) s += static_cast<char>(rng.below(256));
      return Value(s);
    }
  }
}

// Makes a table about one time in three while depth remains, otherwise a scalar. Each level passes
// on depth - 1, so the recursion ends at 0 at the latest.
Value random_value(TestRng& rng, int depth) {
  if (depth == 0 || rng.below(3) != 0) return random_scalar(rng);
  Value t = Value::table();
  for (uint32_t i = rng.below(6); i > 0; --i) t.push(random_value(rng, depth - 1));
  for (uint32_t i = rng.below(6); i > 0; --i) {
    // Half of the keys are 0 to 9, which can hit positions pushed above or extend them. The key is
    // drawn in its own statement because C++ does not fix the order of argument evaluation, and
    // the sequence would then differ between compilers.
    Value key = rng.below(2) ? Value(static_cast<double>(rng.below(10))) : random_scalar(rng);
    t.set(key, random_value(rng, depth - 1));
  }
  if (rng.below(4) == 0 && t.length() > 1) t.set(1, nullptr);  // holes move the tail to the hash part
  return t;
}

TEST(SerializeTest, WritesTheExactFormat) {
  Value t = Value::array({1, "two", true});
  t.set("name", "x\"y");
  // Key 10 does not follow on from position 3, so it is written with its key in brackets, whereas
  // the false at key 1 of "sub" is written by position alone.
  t.set(10, Value::table());
  t.at("sub").set(1, false);
  EXPECT_EQ(serialize(t), R"(return {1, "two", true, ["name"] = "x\"y", [10] = {}, ["sub"] = {false}})");
  EXPECT_EQ(serialize(Value(0.1)), "return 0.1");
  EXPECT_EQ(serialize(Value()), "return nil");
  // Control bytes without a short escape become three decimal digits, so tab is \009 and 0x7f is
  // \127. The byte 0xff passes through as it is.
  EXPECT_EQ(serialize(Value("a\nb\\\t\x7f\xff")), "return \"a\\nb\\\\\\009\\127\xff\"");
  // There is no literal for infinity, but 1e999 is too large for a double and reads back as
  // infinity.
  EXPECT_EQ(serialize(Value(std::numeric_limits<double>::infinity())), "return 1e999");
}

TEST(SerializeTest, NanIsWrittenAsNil) {
  // Inside the array part a nil must hold the place of the NaN, or 3 would move to position 2. The
  // named entry "k" has no position to hold and is left out.
  Value t = Value::array({1, std::nan(""), 3});
  t.set("k", std::nan(""));
  EXPECT_EQ(serialize(t), "return {1, nil, 3}");
  auto back = deserialize(serialize(t));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value->length(), 1u);
  EXPECT_EQ((*back.value)[3], Value(3));  // later positions keep their keys
}

TEST(SerializeTest, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  Value t = Value::table();
  // Uses the 256 bytes as key and as value, since both pass through string quoting.
  t.set(all, all);
  auto back = deserialize(serialize(t));
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(*back.value, t);
}

TEST(SerializeTest, NumbersRoundTripExactly) {
  const double numbers[] = {0.1,
                            1e300,
                            -0.0,
                            9007199254740992.0,
                            5e-324,
                            1.7976931348623157e308,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double d : numbers) {
    auto back = deserialize(serialize(Value(d)));
    ASSERT_TRUE(back.ok()) << d << ": " << back.error;
    double r = back.value->as_number();
    EXPECT_EQ(r, d);
    // -0.0 equals 0.0, so the comparison above would not notice a lost sign.
    EXPECT_EQ(std::signbit(r), std::signbit(d)) << d;
  }
}

TEST(SerializeTest, GeneratedNestedValuesRoundTrip) {
  TestRng rng;
  for (int i = 0; i < 500; ++i) {
    Value v = random_value(rng, 5);
    std::string text = serialize(v);
    auto back = deserialize(text);
    ASSERT_TRUE(back.ok()) << text << "\n" << back.error;
    ASSERT_EQ(*back.value, v) << text;
    ASSERT_EQ(serialize(*back.value), text);  // stable: array part first, hash part in order
  }
}

TEST(SerializeTest, ReaderAcceptsTheLenientForms) {
  struct Case {
    const char* text;
    Value expect;
  };
  Value named = Value::table();
  named.set("a", 1);
  named.set("_b2", "x");
  Value mixed = Value::array({"p", "q"});
  mixed.set("k", true);
  // Fields may end in a comma or a semicolon, also after the last one, and line breaks may stand
  // between tokens. A decimal escape may have fewer than three digits: \65 is A and \066 is B.
  const Case cases[] = {
      {"return{a=1;_b2=\"x\",}", named},
      {"\n  return\n{\n [1] = \"p\" ;\n \"q\" , k = true ; }\n",
       [] {
         Value t = Value::array({"q"});  // the positional entry replaces [1]
         t.set("k", true);
         return t;
       }()},
      {"return {[1]=\"p\", [2]=\"q\", [\"k\"]=true}", mixed},
      {"return {1, nil, 3}",
       [] {
         // The nil stores nothing but uses up position 2, so the last entry gets key 3.
         Value t = Value::array({1});
         t.set(3, 3);
         return t;
       }()},
      {"return {[\"gone\"] = nil}", Value::table()},
      {"return \"\\65\\066\\t\\\"\\'\"", Value("AB\t\"'")},
      {"return -1.5e+2", Value(-150)},
      {"return .5", Value(0.5)},
      {"return false", Value(false)},
  };
  for (const auto& c : cases) {
    auto r = deserialize(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error;
    EXPECT_EQ(*r.value, c.expect) << c.text;
  }
}

TEST(SerializeTest, MalformedTextReportsFirstErrorPosition) {
  struct Case {
    const char* text;
    size_t offset;
    int line;
  };
  // Offsets count bytes from 0 and lines from 1. In "return {1 2}" the brace is byte 7 and the
  // unexpected 2 is byte 10. An unclosed string is reported at its opening quote, byte 7, while
  // the escape \300, above 255, is reported at its last digit, byte 11.
  const Case cases[] = {
      {"", 0, 1},
      {"return", 6, 1},
      {"retur {}", 0, 1},
      {"returnx {}", 0, 1},
      {"return {1 2}", 10, 1},
      {"return {\n1,\n2", 13, 3},
      {"return {a}", 8, 1},
      {"return {[nil] = 1}", 9, 1},
      {"return {[1] 2}", 12, 1},
      {"return {} {}", 10, 1},
      {"return \"abc", 7, 1},
      {"return \"a\nb\"", 7, 1},
      {"return \"\\q\"", 9, 1},
      {"return \"\\300\"", 11, 1},
      {"return 0x10", 7, 1},
      {"return 1e", 7, 1},
      {"return +1", 7, 1},
      {"return - 1", 7, 1},
      {"return os.exit()", 7, 1},
      {"return {f = function() end}", 12, 1},
      {"return {end = 1}", 8, 1},
      {"return 1 -- comment", 9, 1},
      {"return 'single'", 7, 1},
      {"return {,}", 8, 1},
  };
  for (const auto& c : cases) {
    auto r = deserialize(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error_offset, c.offset) << c.text << ": " << r.error;
    EXPECT_EQ(r.error_line, c.line) << c.text;
    EXPECT_FALSE(r.error.empty());
  }
  // The second and third lines start at bytes 9 and 14, so the 3 is byte 18 but column 5, as
  // columns count from 1.
  auto r = deserialize("return {\n  1,\n  2 3}");
  EXPECT_EQ(r.error, "line 3, column 5 (byte 18): expected ',' or '}'");
}

TEST(SerializeTest, DepthLimit) {
  auto nested = [](int depth) {
    return "return " + std::string(static_cast<size_t>(depth), '{') + std::string(static_cast<size_t>(depth), '}');
  };
  EXPECT_TRUE(deserialize(nested(kMaxSerializedDepth)).ok());
  auto r = deserialize(nested(kMaxSerializedDepth + 1));
  EXPECT_FALSE(r.ok());
  // Makes sure the depth limit caused the failure and not some other syntax error.
  EXPECT_NE(r.error.find("deep"), std::string::npos);
  // Far beyond the limit must fail cleanly, not exhaust the stack.
  EXPECT_FALSE(deserialize(nested(100000)).ok());
}

TEST(SerializeTest, SizeAndElementLimits) {
  // The content alone fills the limit; "return " and the two quotes take the text 9 bytes over it.
  std::string big = "return \"" + std::string(kMaxSerializedBytes, 'a') + "\"";
  EXPECT_FALSE(deserialize(big).ok());

  // nil entries store nothing but still count.
  std::string many = "return {";
  for (size_t i = 0; i < kMaxSerializedElements; ++i) many += "nil,";
  many += "}";
  auto r = deserialize(many);
  EXPECT_FALSE(r.ok());
  // The message separates this from the byte limit, which would also make ok() false.
  EXPECT_NE(r.error.find("too many"), std::string::npos);
}

}  // namespace
}  // namespace qv
