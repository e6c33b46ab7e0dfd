/*
 * Checks the string helpers: splitting and joining, cleaning player text, and turning numbers into
 * text and back. The number tests work as pairs: what format_number writes, parse_number must read
 * as the same double. parse_number and parse_decimal differ on overflow, where the first refuses
 * and the second answers infinity.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

TEST(TextTest, SplitKeepsOrSkipsEmptyPieces) {
  EXPECT_EQ(split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(split("a,,b,", ',', true), (std::vector<std::string>{"a", "b"}));
  // Empty input still counts as one empty piece, unless empty pieces are skipped, in which case
  // nothing is left.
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
  // Only ASCII letters change; the two bytes of the UTF-8 letter stay as they are.
  EXPECT_EQ(to_lower("MiXeD\xC3\x84"), "mixed\xC3\x84");
  // Matches are taken from the left without overlap: the first two letters become "b" and the
  // third is left over.
  EXPECT_EQ(replace_all("aaa", "aa", "b"), "ba");
  // An empty search text matches everywhere, so it is treated as nothing to replace.
  EXPECT_EQ(replace_all("abc", "", "x"), "abc");
}

// Each invalid UTF-8 piece (a byte that starts nothing, or the start of a sequence that breaks
// off) becomes one U+FFFD; control bytes are escaped in the log form and dropped in the shown
// form, which keeps the colour escapes only.
TEST(TextTest, PlayerTextForTheLogAndForOtherPlayers) {
  const std::string fffd = "\xEF\xBF\xBD";
  // A surrogate such as ED A0 80 gives three replacements because A0 may not follow ED, so each
  // byte fails alone. E2 82 is a valid start that breaks off and gives just one. A colour escape
  // that is empty, unclosed or interrupted loses its escape byte in the shown form, but its
  // visible characters remain.
  struct Case {
    std::string text;
    std::string logged;
    std::string shown;
  } cases[] = {
      {"plain \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80 \\x1b", "plain \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80 \\x1b",
       "plain \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80 \\x1b"},
      {std::string("a\0b\tc\x7f", 6), "a\\x00b\\x09c\\x7f", "abc"},
      {"\xC2\x85\xC2\xA0", "\\xc2\\x85\xC2\xA0", "\xC2\xA0"},  // NEL is a control, NBSP is not
      {"\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80", fffd + fffd + "|" + fffd + fffd + fffd + "|" + fffd + fffd + fffd + fffd,
       fffd + fffd + "|" + fffd + fffd + fffd + "|" + fffd + fffd + fffd + fffd},  // overlong, surrogate, beyond U+10FFFF
      {"\xE2\x82|\xF0\x9F\x98", fffd + "|" + fffd, fffd + "|" + fffd},                   // cut sequences
      {"\x1b(c@#ff0000)r\x1b(b@blue)b", "\\x1b(c@#ff0000)r\\x1b(b@blue)b", "\x1b(c@#ff0000)r\x1b(b@blue)b"},
      {"\x1b(T@x)\x1b(c@red\x1b[2J)\x1b(c@)\x1b(c@red", "\\x1b(T@x)\\x1b(c@red\\x1b[2J)\\x1b(c@)\\x1b(c@red",
       "(T@x)(c@red[2J)(c@)(c@red"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escape_for_log(c.text), c.logged) << c.text;
    EXPECT_EQ(drop_control_bytes(c.text), c.shown) << c.text;
  }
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
    // Needed for -0.0, which compares equal to 0.0 even when the sign is lost.
    EXPECT_EQ(std::signbit(*back), std::signbit(c.d));
    EXPECT_EQ(*back, c.d);
  }
  // Formatted as a double, 0.1f would show the digits of its rounding error, 0.10000000149011612.
  EXPECT_EQ(format_float(0.1f), "0.1");
}

TEST(TextTest, ParseNumberAcceptsOnlyFiniteDecimals) {
  EXPECT_EQ(parse_number("+1.5e3"), 1500.0);
  EXPECT_EQ(parse_number(".5"), 0.5);
  EXPECT_EQ(parse_number("5."), 5.0);
  EXPECT_EQ(parse_number("1e-400"), 0.0);  // underflow is zero, not an error
  // The whole text has to be the number, so outer blanks are refused too, and so is a value too
  // large for a double.
  const char* bad[] = {"", " 1", "1 ", "inf", "nan", "0x10", "1e", "e5", ".", "-", "+-1", "1,5", "1e999", "--1"};
  for (const char* t : bad) EXPECT_FALSE(parse_number(t)) << t;
}

TEST(TextTest, ParseDecimalOverflowsToInfinity) {
  EXPECT_EQ(parse_decimal("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_decimal("-1e999"), -std::numeric_limits<double>::infinity());
  // The digits count along with the exponent: this is 1e-334, below the smallest double, while
  // 1000e306 is 1e309 and above the largest, although 306 alone would fit.
  EXPECT_EQ(parse_decimal("0.0001e-330"), 0.0);
  EXPECT_EQ(parse_decimal("1000e306"), std::numeric_limits<double>::infinity());
  auto neg_zero = parse_decimal("-1e-999");
  ASSERT_TRUE(neg_zero);
  // Underflow keeps the sign, so the result is -0.0.
  EXPECT_TRUE(std::signbit(*neg_zero));
}

TEST(TextTest, ParseInt) {
  // The lowest value has no positive counterpart in long long, so reading the digits first and
  // negating afterwards would overflow.
  EXPECT_EQ(parse_int("-9223372036854775808"), std::numeric_limits<long long>::min());
  EXPECT_EQ(parse_int("+42"), 42);
  const char* bad[] = {"", "+", "-", "1.0", "9223372036854775808", "+-1", " 1", "1e3"};
  for (const char* t : bad) EXPECT_FALSE(parse_int(t)) << t;
}

TEST(TextTest, TruncateUtf8KeepsWholeSequences) {
  // The literals are split before "b" because \xa9b would be read as one hex escape. A limit of 2
  // falls inside the two-byte letter, so all of it is dropped, while a limit of 3 keeps it.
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
