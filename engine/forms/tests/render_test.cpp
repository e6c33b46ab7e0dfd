/*
 * Checks the exact text drawn for whole forms: inventories with and without contents, clamped
 * sizes and selections, a death screen, drop-downs with a chosen entry and a mix of controls. The
 * tests feed form strings to render_form or render_form_lines and supply typed values and a
 * list_contents callback through RenderOptions. Where the callback matters, it records each
 * FormListRef, so that the test can also see what was asked for.
 */
#include "engine/forms/render.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The last two lists are views of the same player inventory, the second starting at slot 4, as a
// hotbar row and a row below it would.
const char* kChestForm =
    "size[8,9]bgcolor[#080808BB;true]background[5,5;1,1;gui_formbg.png;true]"
    "listcolors[#00000069;#5A5A5A;#141318;#30434C;#FFF]"
    "label[0,0;Chest]"
    "list[nodemeta:1,2,3;main;0,0.3;4,2;]"
    "list[current_player;main;0,4.85;4,1;]"
    "list[current_player;main;0,6.08;4,1;4]"
    "listring[nodemeta:1,2,3;main]listring[current_player;main]";

TEST(FormRender, ChestFormShowsListsWithSlotContents) {
  std::vector<FormListRef> asked;
  RenderOptions options;
  // The callback answers with the whole list whatever part is shown; the renderer picks the slots.
  // Both player views get the same eight items, and the second finds default:dirt 5 at index 4.
  options.list_contents = [&](const FormListRef& ref) -> std::vector<std::string> {
    asked.push_back(ref);
    if (ref.location == "current_player") return {"default:pick_wood", "", "", "", "default:dirt 5", "", "", ""};
    return {"default:cobble 99", "", "default:apple 3", "", "", "", "", ""};
  };
  EXPECT_EQ(render_form(kChestForm, options),
            "Chest\n"
            "inventory nodemeta:1,2,3 main (4x2):\n"
            "  1: default:cobble 99 | 2: - | 3: default:apple 3 | 4: -\n"
            "  5: - | 6: - | 7: - | 8: -\n"
            "inventory player main (4x1):\n"
            "  1: default:pick_wood | 2: - | 3: - | 4: -\n"
            "inventory player main (4x1):\n"
            "  5: default:dirt 5 | 6: - | 7: - | 8: -\n");
  // One call per list element, with no sharing between the two views of one inventory.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].start, 4);
  EXPECT_EQ(asked[2].count, 4);
}

TEST(FormRender, ListsWithoutContentsShowUnknownSlotsAndShortListsStop) {
  EXPECT_EQ(render_form("list[context;fuel;0,0;2,1;]"), "inventory node fuel (2x1):\n  1: ? | 2: ?\n");
  RenderOptions options;
  options.list_contents = [](const FormListRef&) { return std::vector<std::string>{"default:coal_lump"}; };
  // Of the 2x2 grid only the single known slot is drawn: the first row stops after it and the
  // second row vanishes.
  EXPECT_EQ(render_form("list[context;fuel;0,0;2,2;]", options), "inventory node fuel (2x2):\n  1: default:coal_lump\n");
}

TEST(FormRender, ListSizesAndStartsAreClampedToWhatAFormShows) {
  struct Case {
    const char* form;
    const char* head;  // the list's heading line
    int start, count;  // what the contents are asked for
  };
  // The start is cut to a whole number, 2.9 to 2, while sizes are rounded, 3.6 to 4. A width goes
  // no lower than 1 but a height may be 0, so -5,-1e300 becomes 1x0. The count is the product
  // after clamping, for example 64 * 64 = 4096.
  const Case cases[] = {
      {"list[context;main;0,0;8,4;8e21]", "inventory node main (8x4):", 65535, 32},
      {"list[context;main;0,0;8e21,8e21;]", "inventory node main (64x64):", 0, 64 * 64},
      {"list[context;main;0,0;-5,-1e300;-7]", "inventory node main (1x0):", 0, 0},
      {"list[context;main;0,0;2147483648,1;1e30]", "inventory node main (64x1):", 65535, 64},
      {"list[context;main;0,0;3.6,1.4;2.9]", "inventory node main (4x1):", 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::vector<FormListRef> asked;
    RenderOptions options;
    options.list_contents = [&](const FormListRef& ref) {
      asked.push_back(ref);
      // One item is enough, as only the heading and the request are compared; a list started
      // beyond it draws no rows.
      return std::vector<std::string>{"default:dirt"};
    };
    const auto lines = render_form_lines(parse_form(c.form), options);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.head);
    // The contents are asked for once even when the height is 0.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].start, c.start);
    EXPECT_EQ(asked[0].count, c.count);
  }
  // Without contents every slot shows, so the clamp bounds the lines drawn.
  EXPECT_EQ(render_form_lines(parse_form("list[context;main;0,0;1e9,1e9;]")).size(), 65u);
}

TEST(FormRender, SelectionNumbersOutOfRangeSelectNothing) {
  // A huge selection is clamped to a number that matches no row, so both rows keep the plain
  // two-space margin.
  EXPECT_EQ(render_form("textlist[0,0;1,1;tl;a,b;1e300]"), "table [tl]:\n  1. a\n  2. b\n");
  EXPECT_EQ(render_form("tabheader[0,0;t;One,Two;-1e300]"), "tabs [t]: One | Two\n");
  EXPECT_EQ(render_form("dropdown[0,0;3;dd;a,b;8e21]"), "[dd]: a | b\n");
}

TEST(FormRender, DeathFormShowsHeadingTextsAndButtons) {
  const char* kDeath =
      "size[10,6]"
      "dialog[0,0;0,0;;You died.]"
      "text[0,0.8;10,1;;Fear not the end.;align=center,font-size=24]"
      "text[0.8,2;4,2;;× Inventory empty\n× Armor empty;align=left,valign=left,font-size=20]"
      "ma_button[0.8,4.2;3.5,1;button_default_gray.png,button_default_pressed.png;btn_respawn;Respawn]"
      "text[5.5,2;4,2;;√ Inventory Keep\n√ Armor Keep\n√ Immune damage;align=left,valign=left,font-size=20,"
      "color=#e31c12]"
      "ma_button[5.5,4.2;3.5,1;button_default_red.png,button_default_pressed.png;btn_revive;Revive;color=#fce9ae]";
  // Line breaks inside a text element give separate lines, while its alignment, font size and
  // colour leave no trace. The size element draws nothing, and neither button is an exit kind, so
  // none says "(closes)".
  EXPECT_EQ(render_form(kDeath),
            "# You died.\n"
            "Fear not the end.\n"
            "× Inventory empty\n"
            "× Armor empty\n"
            "[btn_respawn] Respawn\n"
            "√ Inventory Keep\n"
            "√ Armor Keep\n"
            "√ Immune damage\n"
            "[btn_revive] Revive\n");
}

// A drop-down shows the entry the player chose (the value it would send), else its own selection.
TEST(FormRender, ADropdownShowsTheChosenEntry) {
  // The second case has index_event on, so its value "2" is an entry number and not an item. In
  // the third, "troll" is no entry and the form's own selection stays marked.
  struct Case {
    const char* form;
    FormFields values;
    const char* shown;
  } cases[] = {
      {"dropdown[0,0;3;race;elf,dwarf,orc;1]", {{"race", "orc"}}, "[race]: elf | dwarf | *orc*\n"},
      {"dropdown[0,0;3;race;elf,dwarf,orc;1;true]", {{"race", "2"}}, "[race]: elf | *dwarf* | orc\n"},
      {"dropdown[0,0;3;race;elf,dwarf,orc;1]", {{"race", "troll"}}, "[race]: *elf* | dwarf | orc\n"},
      {"dropdown[0,0;3;race;elf,dwarf,orc;3]", {}, "[race]: elf | dwarf | *orc*\n"},
  };
  for (const Case& c : cases) {
    RenderOptions options;
    options.values = c.values;
    EXPECT_EQ(render_form(c.form, options), c.shown) << c.form;
  }
}

TEST(FormRender, ControlsOfEveryKind) {
  // Two ways of counting meet here: the tab_dialog's 1 counts from 0 and marks the second tab
  // button, and the tabheader's 2 counts from 1 and marks the second caption. The four table cells
  // fall into two rows because tablecolumns names two columns.
  const char* kForm =
      "status_bar[LAN Server]"
      "tab_dialog[0,0;12,8;1.5;Achievement;1]tab_button[t1;All]tab_button[t2;Mine]"
      "tabheader[0,0;tabs;One,Two;2]"
      "field[1,1;3,1;wifi_name;Nickname;Bob]"
      "pwdfield[1,2;3,1;pw;Password]"
      "textarea[1,3;3,2;notes;;two\nlines]"
      "checkbox[0,0;fly;Fly;true]"
      "dropdown[0,0;3;race;elf,dwarf;1]"
      "button_exit[0,0;2,1;btn_quit;OK]"
      "item_image_button[0,0;1,1;default:stone;give;]"
      "ma_button[0,0;1,1;pic.png;;Decor]"
      "image[0,0;1,1;x.png]box[0,0;1,1;#000]unknown_thing[1;2]"
      "tablecolumns[text;text]"
      "table[0,0;4,4;maps;A,\\[Free\\],B,\\[Downloaded\\];2]"
      "label[0,0;\x1b(c@#ff0000)Red]";
  RenderOptions options;
  // The six bytes of this value appear as six '*' in the output.
  options.values = {{"pw", "secret"}};
  // The box and the unknown element leave no line, the button without a name shows only its label,
  // and the item button with an empty label shows its item. The colour escape before Red is
  // removed.
  EXPECT_EQ(render_form(kForm, options),
            "== LAN Server ==\n"
            "# Achievement\n"
            "tab [t1] All\n"
            "tab [t2] Mine *\n"
            "tabs [tabs]: One | *Two*\n"
            "Nickname [wifi_name]: Bob\n"
            "Password [pw]: ******\n"
            "[notes]: two\n  lines\n"
            "[x] Fly (fly)\n"
            "[race]: *elf* | dwarf\n"
            "[btn_quit] OK (closes)\n"
            "[give] default:stone\n"
            "Decor\n"
            "image x.png\n"
            "table [maps]:\n"
            "  1. A | [Free]\n"
            "> 2. B | [Downloaded]\n"
            "Red\n");
}

}  // namespace
}  // namespace qv
