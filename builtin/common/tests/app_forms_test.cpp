/*
 * Checks the form builders against the code that reads their output: the exact element text, the
 * parser, the console renderer and the input rules. The first test compares built strings with
 * literal ones; the others send such strings through parse_form or render_form and look at the
 * fields, the printed text or the values a button press submits. A change of the element syntax
 * therefore shows in the literal table first and then in what is read back. The tests share no
 * state and can run in any order.
 */
#include "builtin/common/app_forms.h"

#include <gtest/gtest.h>

#include "engine/forms/input.h"
#include "engine/forms/parser.h"
#include "engine/forms/render.h"

namespace qv::builtin {
namespace {

// An empty field keeps its separator, so a button without a picture reads ";;" and the fields
// after it stay in place. The options field is written just when an option is given: the Revive
// button ends in "Revive;color=#fce9ae]", the Go button in "Go]".
TEST(AppForms, ElementsAreWrittenInTheirSyntax) {
  struct Case {
    std::string built, expected;
  };
  // Picture names go out as given: the "[" in "fire.png^[transformR270" is expected as it stands,
  // and button_images joins its two pictures with a comma inside the one picture field.
  const Case kCases[] = {
      {ma_button({0.5, 1, 3, 0.8}, "", "go", "Go"), "ma_button[0.5,1;3,0.8;;go;Go]"},
      {ma_button({0, 0, 1, 1}, button_images("a.png", "b.png"), "x", "Revive", "#fce9ae"),
       "ma_button[0,0;1,1;a.png,b.png;x;Revive;color=#fce9ae]"},
      {ma_button({0, 0, 1, 1}, "fire.png^[transformR270", "", ""), "ma_button[0,0;1,1;fire.png^[transformR270;;]"},
      {ma_button_exit({1, 2, 3, 4}, "", "ok", "OK"), "ma_button_exit[1,2;3,4;;ok;OK]"},
      {dialog_full("You died."), "dialog[0,0;0,0;;You died.]"},
      {dialog({0.5, 0.5, 6, 5}, "bg_no_title2.png", ""), "dialog[0.5,0.5;6,5;bg_no_title2.png;]"},
      {text_box({0, 0, 4, 1}, "plain"), "text[0,0;4,1;;plain]"},
      {text_box({0, 0, 4, 1}, "a\nb", {.align = "center", .valign = "left", .font_size = 24, .color = "yellow"}),
       "text[0,0;4,1;;a\nb;align=center,valign=left,font-size=24,color=yellow]"},
      {status_bar("More Maps"), "status_bar[More Maps]"},
      {invboxoptions("inv_cell_bg80.png"), "invboxoptions[itembg=inv_cell_bg80.png]"},
      {tab_dialog({0, 0, 12, 8}, 1.5, "Achievement", 1), "tab_dialog[0,0;12,8;1.5;Achievement;1]"},
      {tab_button("tab_1", "Done"), "tab_button[tab_1;Done]"},
      {tableoptions_background("transparent.png"), "tableoptions[background=transparent.png]"},
      {form_size(10, 6), "size[10,6]"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.built, c.expected);
}

// The label holds the separators of the syntax itself. One element and no problems show that the
// builder writes them so that the parser does not end the field at ";" or the element at "]".
TEST(AppForms, OutsideTextStaysOneField) {
  const std::string b = ma_button({0, 0, 1, 1}, "", "n", "a;b,c[d]");
  Form f = parse_form(b);
  ASSERT_EQ(f.elements.size(), 1u);
  EXPECT_TRUE(f.problems.empty());
  EXPECT_EQ(f.elements[0].get("label"), "a;b,c[d]");
  EXPECT_EQ(f.elements[0].get("name"), "n");

  // If the semicolon split the text, "y" would land in the options field and the colour would no
  // longer be found under its key.
  Form t = parse_form(text_box({0, 0, 1, 1}, "x;y", {.color = "#e31c12"}));
  EXPECT_EQ(t.elements[0].get("text"), "x;y");
  EXPECT_EQ(t.elements[0].options("options").at("color"), "#e31c12");
}

TEST(AppForms, ParserKnowsEveryElementItsFields) {
  const std::string form = form_size(12, 8) + status_bar("LAN Server") + dialog_full("Note") +
                           tab_dialog({0, 0, 12, 8}, 1.5, "Achievement", 0) + tab_button("t0", "All") +
                           invboxoptions("inv_cell_bg.png") + text_box({1, 1, 2, 2}, "hi") +
                           ma_button({1, 3, 2, 1}, "", "b", "B") + ma_button_exit({3, 3, 2, 1}, "", "e", "E") +
                           tableoptions_background("transparent.png");
  Form f = parse_form(form);
  EXPECT_TRUE(f.problems.empty());
  // The raw text is printed on failure, which names the element the parser did not recognise.
  for (const auto& el : f.elements) EXPECT_TRUE(el.known) << el.raw;
  const FormElement* d = f.first("dialog");
  ASSERT_TRUE(d);
  // dialog_full takes just a title; it writes position and size as 0,0, and the size must still
  // parse as a pair of numbers.
  EXPECT_EQ(d->vec("size"), (FormVec{0, 0}));
  EXPECT_EQ(d->get("title"), "Note");
  EXPECT_EQ(f.first("tab_dialog")->number("selected"), 0);
}

// The form includes a button with a picture but neither name nor label, so rendering has to cope
// with it beside the ordinary controls.
TEST(AppForms, ConsoleRendererShowsTheElements) {
  const std::string form = form_size(10, 6) + status_bar("Wifi multiplayer") + dialog_full("You died.") +
                           text_box({0, 0, 5, 2}, "one\ntwo\nthree") + ma_button({0, 3, 2, 1}, "", "go", "Go") +
                           ma_button({0, 4, 2, 1}, "pic.png", "", "") + ma_button_exit({3, 3, 2, 1}, "", "ok", "OK");
  const std::string out = render_form(form);
  EXPECT_NE(out.find("== Wifi multiplayer =="), std::string::npos);
  EXPECT_NE(out.find("# You died."), std::string::npos);
  // Two line breaks show three lines.
  EXPECT_NE(out.find("one\ntwo\nthree\n"), std::string::npos);
  EXPECT_NE(out.find("[go] Go"), std::string::npos);
  EXPECT_NE(out.find("[ok] OK"), std::string::npos);
}

TEST(AppForms, InputRules) {
  // The last field of the drop-down counts from one: 2 picks "elf" out of "dwarf,elf".
  const std::string form = form_size(6, 4) + "dropdown[0,0;3;race;dwarf,elf;2]" +
                           ma_button({0, 1, 2, 1}, "", "plain", "Plain") + ma_button({0, 2, 2, 1}, "pic.png", "", "") +
                           ma_button_exit({3, 1, 2, 1}, "", "choose", "Choose");
  Form f = parse_form(form);

  // A press submits the button's label under its name together with the drop-down's current
  // choice. An exit button does the same, adds "quit" and marks the form as closing.
  FormInput plain = input_for_button(f, "plain");
  ASSERT_TRUE(plain.ok);
  EXPECT_FALSE(plain.closes);
  EXPECT_EQ(plain.fields, (FormFields{{"plain", "Plain"}, {"race", "elf"}}));

  FormInput exit = input_for_button(f, "choose");
  ASSERT_TRUE(exit.ok);
  EXPECT_TRUE(exit.closes);
  EXPECT_EQ(exit.fields, (FormFields{{"choose", "Choose"}, {"quit", "true"}, {"race", "elf"}}));

  // The back key sends "quit" alone, without the drop-down's choice.
  EXPECT_EQ(input_for_close().fields, (FormFields{{"quit", "true"}}));
  // A picture without a name is no control.
  EXPECT_FALSE(input_for_button(f, "").ok);
}

// The handwritten element ends in ";" and so has a sixth, empty field, where the builder writes
// five. Both must give the same label and submit the same fields.
TEST(AppForms, EmptyColourFieldActsAsNone) {
  Form with_empty = parse_form("ma_button[0,0;1,1;;n;L;]");
  Form without = parse_form(ma_button({0, 0, 1, 1}, "", "n", "L"));
  EXPECT_EQ(with_empty.elements[0].get("label"), without.elements[0].get("label"));
  EXPECT_TRUE(with_empty.elements[0].options("options").empty());
  EXPECT_EQ(input_for_button(with_empty, "n").fields, input_for_button(without, "n").fields);
}

}  // namespace
}  // namespace qv::builtin
