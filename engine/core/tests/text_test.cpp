#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

TEST(TextTest, SplitKeepsOrSkipsEmptyPieces) {
  EXPECT_EQ(split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(split("a,,b,", ',', true), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split("", ','), (std::vector<std::string>{""}));
  EXPECT_TRUE(split("", ',', true).empty());
  EXPECT_EQ(join({"a", "", "b"}, ", "), "a, , b");
}

TEST(TextTest, SmallHelpers) {
  EXPECT_EQ(trim(" \t\r\nab c\f\v "), "ab c");
  EXPECT_EQ(trim("   "), "");
  EXPECT_TRUE(starts_with("default:stone", "default:"));
  EXPECT_FALSE(starts_with("def", "default:"));
  EXPECT_TRUE(ends_with("a.txt", ".txt"));
  EXPECT_FALSE(ends_with("t", ".txt"));
  EXPECT_EQ(to_lower("MiXeD\xC3\x84"), "mixed\xC3\x84");
  EXPECT_EQ(replace_all("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replace_all("abc", "", "x"), "abc");
}

TEST(TextTest, FormatNumberIsShortestAndReadsBack) {
  struct Case {
    double d;
    const char* text;
  };
  const Case cases[] = {{0.1, "0.1"},
                        {1e300, "1e+300"},
                        {-0.0, "-0"},
                        {3, "3"},
                        {9007199254740992.0, "9007199254740992"},
                        {-2.5e-8, "-2.5e-08"},
                        {123456789012, "123456789012"}};
  for (const auto& c : cases) {
    EXPECT_EQ(format_number(c.d), c.text);
    auto back = parse_number(format_number(c.d));
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(std::signbit(*back), std::signbit(c.d));
    EXPECT_EQ(*back, c.d);
  }
  EXPECT_EQ(format_float(0.1f), "0.1");
}

TEST(TextTest, ParseNumberAcceptsOnlyFiniteDecimals) {
  EXPECT_EQ(parse_number("+1.5e3"), 1500.0);
  EXPECT_EQ(parse_number(".5"), 0.5);
  EXPECT_EQ(parse_number("5."), 5.0);
  EXPECT_EQ(parse_number("1e-400"), 0.0);  // underflow is zero, not an error
  const char* bad[] = {"", " 1", "1 ", "inf", "nan", "0x10", "1e", "e5", ".", "-", "+-1", "1,5", "1e999", "--1"};
  for (const char* t : bad) EXPECT_FALSE(parse_number(t)) << t;
}

TEST(TextTest, ParseDecimalOverflowsToInfinity) {
  EXPECT_EQ(parse_decimal("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_decimal("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_decimal("0.0001e-330"), 0.0);
  EXPECT_EQ(parse_decimal("1000e306"), std::numeric_limits<double>::infinity());
  auto neg_zero = parse_decimal("-1e-999");
  ASSERT_TRUE(neg_zero);
  EXPECT_TRUE(std::signbit(*neg_zero));
}

TEST(TextTest, ParseInt) {
  EXPECT_EQ(parse_int("-9223372036854775808"), std::numeric_limits<long long>::min());
  EXPECT_EQ(parse_int("+42"), 42);
  const char* bad[] = {"", "+", "-", "1.0", "9223372036854775808", "+-1", " 1", "1e3"};
  for (const char* t : bad) EXPECT_FALSE(parse_int(t)) << t;
}

TEST(TextTest, TruncateUtf8KeepsWholeSequences) {
  const struct {
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"abc", 5, "abc"}, {"abcdef", 3, "abc"}, {"a\xc3\xa9" "b", 2, "a"}, {"a\xc3\xa9" "b", 3, "a\xc3\xa9"}, {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(truncate_utf8(c.in, c.max), c.out) << c.in << " " << c.max;
}

}  // namespace
}  // namespace qv
