/*
 * Checks that form escaping and unescaping are inverses on the structure characters, and that
 * substitute_fields puts looked-up values into a form string in escaped form, so a value cannot
 * break the element around it.
 */
#include "engine/forms/escape.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

TEST(FormEscape, EscapesEveryStructureCharacterAndRoundTrips) {
  struct Case {
    const char* plain;
    const char* escaped;
  };
  // Each backslash is doubled again by the C++ literal: the fifth case turns the two characters \;
  // into the four characters \\\;.
  const Case kCases[] = {
      {"plain text", "plain text"},
      {"a;b,c", "a\\;b\\,c"},
      {"[x]", "\\[x\\]"},
      {"back\\slash", "back\\\\slash"},
      {"\\;", "\\\\\\;"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(escape_form_text(c.plain), c.escaped) << c.plain;
    EXPECT_EQ(unescape_form_text(c.escaped), c.plain) << c.escaped;
  }
}

TEST(FormEscape, SubstitutesKeysWithEscapedValues) {
  // std::less<> lets find take the string_view key without building a string.
  std::map<std::string, std::string, std::less<>> meta = {{"text", "hi; there"}, {"loop", "${text}"}};
  FieldLookup lookup = [&](std::string_view key) -> std::optional<std::string> {
    auto it = meta.find(key);
    if (it == meta.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(substitute_fields("field[t;;${text}]", lookup), "field[t;;hi\\; there]");
  EXPECT_EQ(substitute_fields("a${missing}b", lookup), "ab");
  // A value is not scanned again.
  EXPECT_EQ(substitute_fields("${loop}", lookup), "${text}");
  // A "${" that is never closed stays as written.
  EXPECT_EQ(substitute_fields("${text", lookup), "${text");
  EXPECT_EQ(substitute_fields("${text}${text}", lookup), "hi\\; therehi\\; there");
}

}  // namespace
}  // namespace qv
