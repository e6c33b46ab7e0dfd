#include "engine/forms/render.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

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
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].start, 4);
  EXPECT_EQ(asked[2].count, 4);
}

TEST(FormRender, ListsWithoutContentsShowUnknownSlotsAndShortListsStop) {
  EXPECT_EQ(render_form("list[context;fuel;0,0;2,1;]"), "inventory node fuel (2x1):\n  1: ? | 2: ?\n");
  RenderOptions options;
  options.list_contents = [](const FormListRef&) { return std::vector<std::string>{"default:coal_lump"}; };
  EXPECT_EQ(render_form("list[context;fuel;0,0;2,2;]", options), "inventory node fuel (2x2):\n  1: default:coal_lump\n");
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

TEST(FormRender, ControlsOfEveryKind) {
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
  options.values = {{"pw", "secret"}};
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
