// The form prefixes, hotbar marks and survival form of the base mod's start-up.
#include <gtest/gtest.h>

#include "engine/forms/parser.h"
#include "games/Ashenvael/mods/default/default.h"

namespace ashenvael::default_ {
namespace {

// Checks the form text that the base mod builds for the hotbar and the survival inventory. The
// hotbar test compares whole strings, since x grows by 1 per image and has to print without
// trailing zeros, as in 0.75, 1.75 up to 7.75. The survival test parses the form and counts slots,
// so it does not depend on where the lists stand.
TEST(HotbarBg, WritesEightImagesInShortestDecimals) {
  struct Case {
    double x, y;
    std::vector<std::string> xs;
    std::string y_text;
  } cases[] = {
      {0, 4.25, {"0", "1", "2", "3", "4", "5", "6", "7"}, "4.25"},
      {0.75, 5.25, {"0.75", "1.75", "2.75", "3.75", "4.75", "5.75", "6.75", "7.75"}, "5.25"},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (const auto& x : c.xs) expected += "image[" + x + "," + c.y_text + ";1,1;gui_hb_bg.png]";
    EXPECT_EQ(get_hotbar_bg(c.x, c.y), expected);
  }
}

TEST(SurvivalForm, HasMainCraftGridAndResult) {
  const std::string form = build_survival_form();
  // Searching backwards from position 0 can only match at the very start, so this fixes the prefix
  // and its order.
  EXPECT_EQ(form.rfind(std::string("size[8,8.5]") + kGuiBg + kGuiBgImg + kGuiSlots, 0), 0u);
  qv::Form parsed = qv::parse_form(form);
  int main_slots = 0, craft_slots = 0, result_slots = 0, marks = 0;
  for (const qv::FormElement& el : parsed.elements) {
    if (el.type == "list") {
      auto size = el.vec_at(3);
      ASSERT_TRUE(size);
      // Slots are width times height and are summed per list name, so main may be split over
      // several elements, such as 8×1 and 8×3 for 32.
      const int n = static_cast<int>(size->x * size->y);
      const std::string list = el.text_at(1);
      if (list == "main") main_slots += n;
      if (list == "craft") craft_slots += n;
      if (list == "craftpreview") result_slots += n;
    }
    if (el.type == "image" && el.text_at(2) == "gui_hb_bg.png") ++marks;
  }
  EXPECT_EQ(main_slots, 32);
  EXPECT_EQ(craft_slots, 4);
  EXPECT_EQ(result_slots, 1);
  EXPECT_EQ(marks, 8);
  // The two rings must follow each other directly, main before craft.
  EXPECT_NE(form.find("listring[current_player;main]listring[current_player;craft]"), std::string::npos);
}

}  // namespace
}  // namespace ashenvael::default_
