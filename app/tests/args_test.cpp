/*
 * Checks how coordinates and typed menu lines are read, including the form fields that a menu line
 * turns into.
 */
#include "app/args.h"

#include <gtest/gtest.h>

#include "app/menu.h"
#include "engine/forms/parser.h"

namespace {

TEST(ParseCoords, AcceptsWholeNumbersInTheWorldOnly) {
  EXPECT_EQ(qv::app::parse_xyz("1, -2,3"), (qv::Vec3s{1, -2, 3}));
  EXPECT_EQ(qv::app::parse_xyz("(4,5,6)"), (qv::Vec3s{4, 5, 6}));
  EXPECT_EQ(qv::app::parse_xz("-7,8"), (std::pair{-7, 8}));
  // One case for each kind of refusal: too few or too many numbers, a fraction, letters, a
  // coordinate outside the world, an empty text.
  for (const char* bad : {"1,2", "1,2,3,4", "1.5,2,3", "a,b,c", "40000,0,0", ""})
    EXPECT_FALSE(qv::app::parse_xyz(bad)) << bad;
}

TEST(MenuLine, TurnsTypedLinesIntoFormInput) {
  const qv::Form form = qv::parse_form(
      "field[1,1;3,1;name;Name;]button[1,2;3,1;create;Create]textlist[1,3;3,3;worlds;a,b;1;false]"
      "tabheader[0,0;game;A,B;1;false;false]");
  // Carried from call to call: "name=Alpha" is only stored here, and the press of "create" sends
  // it along and empties the store.
  qv::FormFields edited;
  auto typed = qv::app::read_menu_line(form, "name=Alpha", edited);
  EXPECT_TRUE(typed.ok);
  EXPECT_FALSE(typed.is_input);
  auto pressed = qv::app::read_menu_line(form, "create", edited);
  ASSERT_TRUE(pressed.is_input);
  EXPECT_EQ(pressed.fields.at("create"), "Create");  // a button sends its label
  EXPECT_EQ(pressed.fields.at("name"), "Alpha");
  EXPECT_TRUE(edited.empty());  // sent with the press
  // Rows count from 1, and a list sends "CHG:" before the row where a tab sends the bare number.
  EXPECT_EQ(qv::app::read_menu_line(form, "select worlds 2", edited).fields.at("worlds"), "CHG:2");
  EXPECT_EQ(qv::app::read_menu_line(form, "tab game 2", edited).fields.at("game"), "2");
  EXPECT_EQ(qv::app::read_menu_line(form, "back", edited).fields.at("quit"), "true");
  EXPECT_FALSE(qv::app::read_menu_line(form, "nosuch=1", edited).ok);
  EXPECT_FALSE(qv::app::read_menu_line(form, "nosuchbutton", edited).ok);
}

}  // namespace
