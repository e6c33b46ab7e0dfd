/*
 * Checks what a client sends back for each kind of action on a form: a button press, closing,
 * Enter in a field, a row or tab selection and a changed drop-down. Most tests parse one shared
 * form, call one input_for_ function and compare the resulting fields, the ok flag and whether the
 * form closes. An action the form does not offer must come back with ok false.
 */
#include "engine/forms/input.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Covers the cases the tests tell apart: an input with a default and ones without, normal and exit
// buttons, a picture button with no name, and a field, chan, that does not close the form on
// Enter.
const char* kRaceForm =
    "size[8,4]"
    "field[1,1;3,1;nick;Name;Bob]"
    "dropdown[1,2;3;race;elf,dwarf,human;2]"
    "textarea[4,1;3,2;notes;;]"
    "ma_button[1,3;2,1;;btn_look;Look]"
    "ma_button_exit[4,3;2,1;;btn_ok;OK]"
    "button_exit[6,3;2,1;btn_x;X]"
    "ma_button[0,0;1,1;pic.png;;]"
    "tab_button[tab_all;All]"
    "table[0,0;4,4;maps;A,B,C,D;1]"
    "textlist[0,0;4,4;worlds;w1,w2;1]"
    "tabheader[0,0;tabs;One,Two;1]"
    "field[5,1;3,1;chan;Channel;]"
    "field_close_on_enter[chan;false]";

TEST(FormInput, ButtonPressesSendNameAndInputValues) {
  Form form = parse_form(kRaceForm);
  struct Case {
    const char* button;
    bool closes;
    const char* label;  // what the press sends, as a real client does
  };
  const Case kCases[] = {{"btn_look", false, "Look"}, {"btn_ok", true, "OK"}, {"btn_x", true, "X"}};
  for (const auto& c : kCases) {
    FormInput in = input_for_button(form, c.button, {{"nick", "Ann"}});
    ASSERT_TRUE(in.ok) << c.button << in.error;
    EXPECT_EQ(in.closes, c.closes) << c.button;
    // The other inputs go along with the button: the typed Ann replaces the default Bob, race
    // sends its second entry, and empty inputs are sent as "". The table, text list, tab header
    // and unpressed buttons send nothing.
    FormFields expected = {{c.button, c.label}, {"nick", "Ann"}, {"race", "dwarf"}, {"notes", ""}, {"chan", ""}};
    if (c.closes) expected["quit"] = "true";
    EXPECT_EQ(in.fields, expected) << c.button;
  }
}

TEST(FormInput, TabButtonsSendTheirNameAloneAndUnnamedPicturesNothing) {
  Form form = parse_form(kRaceForm);
  EXPECT_EQ(input_for_button(form, "tab_all").fields, (FormFields{{"tab_all", "All"}}));
  EXPECT_FALSE(input_for_button(form, "").ok);
  EXPECT_FALSE(input_for_button(form, "nick").ok);  // a field is no button
  EXPECT_FALSE(input_for_button(form, "missing").ok);
}

TEST(FormInput, ALabelPicksAmongButtonsOfOneName) {
  Form form = parse_form("size[4,1]button[0,0;1,1;step;-1]button[1,0;1,1;step;5]button[2,0;1,1;step;+1]");
  // With no label given, the first button of that name is the one pressed.
  EXPECT_EQ(input_for_button(form, "step").fields.at("step"), "-1");
  EXPECT_EQ(input_for_button(form, "step", {}, "+1").fields.at("step"), "+1");
  // The label must match whole: "+10" does not fall back to the button "+1".
  EXPECT_FALSE(input_for_button(form, "step", {}, "+10").ok);
}

TEST(FormInput, CloseSendsQuitAlone) {
  FormInput in = input_for_close();
  EXPECT_TRUE(in.closes);
  EXPECT_EQ(in.fields, (FormFields{{"quit", "true"}}));
}

TEST(FormInput, EnterInAFieldSendsKeyEnterAndClosesUnlessTold) {
  Form form = parse_form(kRaceForm);
  FormInput nick = input_for_enter(form, "nick");
  ASSERT_TRUE(nick.ok);
  EXPECT_EQ(nick.fields.at("key_enter"), "true");
  // The name of the field goes along so that the receiver can tell where Enter was pressed.
  EXPECT_EQ(nick.fields.at("key_enter_field"), "nick");
  EXPECT_EQ(nick.fields.at("quit"), "true");
  FormInput chan = input_for_enter(form, "chan");
  ASSERT_TRUE(chan.ok);
  EXPECT_FALSE(chan.closes);
  // field_close_on_enter with false removes both the closing and the quit value.
  EXPECT_EQ(chan.fields.count("quit"), 0u);
  // Enter is refused for a drop-down, which takes no typed text.
  EXPECT_FALSE(input_for_enter(form, "race").ok);
}

TEST(FormInput, SelectionEvents) {
  Form form = parse_form(kRaceForm);
  // The event holds row and column, both given here; the extra true in the next case turns CHG
  // into DCL. When the column is left out, as for the text list, the event ends after the row.
  EXPECT_EQ(input_for_selection(form, "maps", 2, 1).fields.at("maps"), "CHG:2:1");
  EXPECT_EQ(input_for_selection(form, "maps", 3, 1, true).fields.at("maps"), "DCL:3:1");
  EXPECT_EQ(input_for_selection(form, "worlds", 2).fields.at("worlds"), "CHG:2");
  // A row selection carries the form's input values too, while a tab selection below sends the tab
  // alone.
  EXPECT_EQ(input_for_selection(form, "maps", 1).fields.at("race"), "dwarf");
  // Rows count from 1, so 0 is refused.
  EXPECT_FALSE(input_for_selection(form, "maps", 0).ok);
  EXPECT_FALSE(input_for_selection(form, "nick", 1).ok);
  EXPECT_EQ(input_for_tab(form, "tabs", 2).fields, (FormFields{{"tabs", "2"}}));
  // The header has two captions, so there is no tab 3.
  EXPECT_FALSE(input_for_tab(form, "tabs", 3).ok);
}

TEST(FormInput, DropdownValueIsTheItemOrTheIndex) {
  EXPECT_EQ(current_values(parse_form("dropdown[0,0;3;d;a,b;2]")).at("d"), "b");
  EXPECT_EQ(current_values(parse_form("dropdown[0,0;3;d;a,b;2;true]")).at("d"), "2");
  // The drop-down is still sent when its selection lies past the two entries, with an empty value.
  EXPECT_EQ(current_values(parse_form("dropdown[0,0;3;d;a,b;9]")).at("d"), "");
  // Numbers past any index select nothing, and an index event sends the nearest whole number.
  EXPECT_EQ(current_values(parse_form("dropdown[0,0;3;d;a,b;1e300]")).at("d"), "");
  // Under index_event the number itself is sent, clamped to the range of int, so -8e21 arrives as
  // the lowest 32-bit value.
  EXPECT_EQ(current_values(parse_form("dropdown[0,0;3;d;a,b;-8e21;true]")).at("d"), "-2147483648");
  // Values typed for elements the form does not have are not sent.
  EXPECT_EQ(current_values(parse_form("field[f;F;x]"), {{"g", "1"}}), (FormFields{{"f", "x"}}));
}

// A changed drop-down sends the form's values with its new entry (its number under index_event)
// and leaves the form open; an entry the drop-down does not have sends nothing.
TEST(FormInput, AChangedDropdownSendsItsNewEntryWithTheValues) {
  const Form form = parse_form(kRaceForm);
  FormInput in = input_for_dropdown(form, "race", 3, {{"nick", "Ann"}});
  ASSERT_TRUE(in.ok) << in.error;
  EXPECT_FALSE(in.closes);
  EXPECT_EQ(in.fields, (FormFields{{"nick", "Ann"}, {"race", "human"}, {"notes", ""}, {"chan", ""}}));
  // The escaped comma keeps "b,c" as one entry, so this drop-down has two entries and not three.
  const Form indexed = parse_form("dropdown[0,0;3;d;a,b\\,c;1;true]");
  EXPECT_EQ(input_for_dropdown(indexed, "d", 2).fields, (FormFields{{"d", "2"}}));
  EXPECT_EQ(input_for_dropdown(parse_form("dropdown[0,0;3;d;a,b\\,c;1]"), "d", 2).fields.at("d"), "b,c");
  // The valid entries are 1 to 3; these two lie just outside either end.
  for (int entry : {0, 4}) EXPECT_FALSE(input_for_dropdown(form, "race", entry).ok) << entry;
  EXPECT_FALSE(input_for_dropdown(form, "nick", 1).ok) << "a text field is no drop-down";
  // dropdown_entry_sending goes the other way, from a sent value to its entry number, and gives
  // nullopt when no entry sends that value.
  EXPECT_EQ(dropdown_entry_sending(*form.named("race"), "human"), 3);
  EXPECT_EQ(dropdown_entry_sending(*indexed.named("d"), "2"), 2);
  EXPECT_EQ(dropdown_entry_sending(*form.named("race"), "orc"), std::nullopt);
}

}  // namespace
}  // namespace qv
