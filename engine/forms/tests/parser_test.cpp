/*
 * Checks the parser from form text to elements: a table of cases runs each listed element kind
 * through parse_form and reads one field by its schema name, and the later tests look at typed
 * accessors, omitted fields, unknown kinds, malformed text and lookup. Errors are never thrown at
 * the caller: a bad form still yields elements, and the tests read its faults from Form::problems.
 */
#include "engine/forms/parser.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// One element of every kind, with one named field each and the text it must read as.
struct ElementCase {
  const char* text;
  const char* type;
  // Left "" for kinds whose fields are options or have no single name to read; the test then skips
  // the lookup.
  const char* field;
  // The unescaped text that get returns, so "Hello\; world" in the form is expected as "Hello;
  // world".
  const char* expected;
};

// Some kinds stand here twice because their fields shift with the way they are written: field with
// or without position and size, tooltip by element name or by area, tabheader with or without a
// size. The type alone therefore does not settle the schema, and the same name must be found at a
// different index.
const ElementCase kElements[] = {
    {"formspec_version[4]", "formspec_version", "version", "4"},
    {"size[8,9;true]", "size", "fixed_size", "true"},
    {"position[0.5,0.5]", "position", "pos", "0.5,0.5"},
    {"anchor[0,1]", "anchor", "pos", "0,1"},
    {"padding[.05,.05]", "padding", "pos", ".05,.05"},
    {"real_coordinates[true]", "real_coordinates", "value", "true"},
    {"container[1,2]", "container", "pos", "1,2"},
    {"bgcolor[#080808BB;true;#00000080]", "bgcolor", "fullscreen", "true"},
    {"background[5,5;1,1;gui_formbg.png;true]", "background", "texture", "gui_formbg.png"},
    {"background9[0,0;8,9;bg.png;false;10]", "background9", "middle", "10"},
    {"listcolors[#00000069;#5A5A5A;#141318;#30434C;#FFF]", "listcolors", "slot_border", "#141318"},
    {"list[current_player;main;0,4.85;8,1;]", "list", "location", "current_player"},
    {"list[nodemeta:1,-2,3;main;0,0;8,4;8]", "list", "location", "nodemeta:1,-2,3"},
    {"list[detached:creative_bob;main;0,0;4,4;12]", "list", "start", "12"},
    {"list[context;src;2,1;1,1;]", "list", "list", "src"},
    {"listring[current_name;main]", "listring", "location", "current_name"},
    {"image[0,0;1,1;heart.png]", "image", "texture", "heart.png"},
    {"item_image[0,0;1,1;default:dirt]", "item_image", "item", "default:dirt"},
    {"animated_image[0,0;1,1;anim;water.png;8;100;2]", "animated_image", "frame_count", "8"},
    {"label[0,0;Hello\\; world]", "label", "label", "Hello; world"},
    {"vertlabel[0,0;Up]", "vertlabel", "label", "Up"},
    {"textarea[0,0;4,3;text;Text;line one]", "textarea", "default", "line one"},
    {"field[1,1;3,1;channel;Channel;${channel}]", "field", "default", "${channel}"},
    {"field[text;;${text}]", "field", "name", "text"},
    {"pwdfield[1,1;3,1;pw;Password]", "pwdfield", "name", "pw"},
    {"field_close_on_enter[channel;false]", "field_close_on_enter", "value", "false"},
    {"button[0,0;2,1;ok;OK]", "button", "label", "OK"},
    {"button_exit[0,0;2,1;close;Close]", "button_exit", "name", "close"},
    {"image_button[0,0;1,1;up.png;up;Up;true;false;down.png]", "image_button", "pressed_texture", "down.png"},
    {"image_button_exit[0,0;1,1;x.png;x;]", "image_button_exit", "name", "x"},
    {"item_image_button[0,0;1,1;default:stone;give;5]", "item_image_button", "item", "default:stone"},
    {"checkbox[0,0;fly;Fly;true]", "checkbox", "selected", "true"},
    {"dropdown[0,0;3;race;elf,dwarf,human;2]", "dropdown", "selected", "2"},
    {"textlist[0,0;4,4;worlds;a,b;1;false]", "textlist", "transparent", "false"},
    {"table[0,0;4,4;online_maps;A \\[Free\\],B;1]", "table", "cells", "A [Free],B"},
    {"tableoptions[background=transparent.png;highlight=#0000]", "tableoptions", "", ""},
    {"tablecolumns[color;text,align=left]", "tablecolumns", "", ""},
    {"tooltip[ok;Press me]", "tooltip", "text", "Press me"},
    {"tooltip[0,0;1,1;Area tip]", "tooltip", "text", "Area tip"},
    {"box[0,0;1,1;#ff0000]", "box", "color", "#ff0000"},
    {"scrollbar[0,0;0.2,4;vertical;scroll;10]", "scrollbar", "orientation", "vertical"},
    {"tabheader[0,0;tabs;One,Two;2;true;false]", "tabheader", "current", "2"},
    {"tabheader[0,0;6,1;tabs;One,Two;1]", "tabheader", "name", "tabs"},
    {"ma_button[1,1;3,1;button_default_gray.png,button_default_pressed.png;btn_respawn;Respawn]", "ma_button",
     "name", "btn_respawn"},
    {"ma_button_exit[1,1;3,1;;done;Done;]", "ma_button_exit", "options", ""},
    {"dialog[0,0;0,0;;You died.]", "dialog", "title", "You died."},
    {"text[0,0;10,1;;Fear\\, not;align=center,font-size=24]", "text", "text", "Fear, not"},
    {"status_bar[More Maps]", "status_bar", "title", "More Maps"},
    {"invboxoptions[itembg=inv_cell_bg80.png]", "invboxoptions", "", ""},
    {"tab_dialog[0,0;12,8;1.5;Achievement;1]", "tab_dialog", "selected", "1"},
    {"tab_button[tab_all;All]", "tab_button", "caption", "All"},
};

TEST(FormParser, ReadsEveryElementKindWithItsNamedFields) {
  for (const auto& c : kElements) {
    Form form = parse_form(c.text);
    // ASSERT rather than EXPECT, since elements[0] is read next and must exist.
    ASSERT_EQ(form.elements.size(), 1u) << c.text;
    const FormElement& el = form.elements[0];
    EXPECT_EQ(el.type, c.type) << c.text;
    EXPECT_TRUE(el.known) << c.text;
    EXPECT_TRUE(form.problems.empty()) << c.text << ": " << (form.problems.empty() ? "" : form.problems[0]);
    // The raw text must equal the input exactly, with its escapes and closing bracket.
    EXPECT_EQ(el.raw, c.text);
    // True when the field name is not the empty string.
    if (*c.field) {
      EXPECT_EQ(el.get(c.field), c.expected) << c.text;
    }
  }
}

TEST(FormParser, PairsListsAndOptions) {
  Form form = parse_form(
      "list[nodemeta:1,-2,3;main;0,.5;8,4;]"
      "dropdown[0,0;3;race;elf,dwarf\\,s,human;2]"
      "text[0,0;10,1;;x;align=center,font-size=24,color=#e31c12]"
      "tableoptions[background=transparent.png;highlight=#0000]"
      "no_prepend[]");
  ASSERT_EQ(form.elements.size(), 5u);
  // A number may start with its decimal point: ".5" reads as 0.5.
  EXPECT_EQ(form.elements[0].vec("pos"), (FormVec{0, 0.5}));
  EXPECT_EQ(form.elements[0].vec("size"), (FormVec{8, 4}));
  // An empty field is no number rather than 0, which leaves the choice of a default to the caller.
  EXPECT_EQ(form.elements[0].number("start"), std::nullopt);  // left empty
  // The split happens before unescaping; the other way round "dwarf\,s" would fall apart into two
  // items.
  EXPECT_EQ(form.elements[1].list("items"), (std::vector<std::string>{"elf", "dwarf,s", "human"}));
  EXPECT_EQ(form.elements[2].options("options"),
            (FormOptions{{"align", "center"}, {"font-size", "24"}, {"color", "#e31c12"}}));
  // Here each whole field is one option, whereas options() above splits a single field at its
  // commas.
  EXPECT_EQ(form.elements[3].field_options().at("background"), "transparent.png");
  // Empty brackets mean no fields at all, although split_escaped gives one empty piece for an
  // empty text.
  EXPECT_EQ(form.elements[4].field_count(), 0u);
  EXPECT_TRUE(form.elements[4].known);
}

TEST(FormParser, TrailingOptionalFieldsMayBeLeftOut) {
  // The two buttons differ only in the last ';', which adds an empty fifth field to the second.
  Form form = parse_form("ma_button[0,0;1,1;;b;B]ma_button[0,0;1,1;;b;B;]");
  ASSERT_EQ(form.elements.size(), 2u);
  EXPECT_FALSE(form.elements[0].has("options"));
  // get returns "" both for a field left out and for an empty one; has is the way to tell them
  // apart.
  EXPECT_EQ(form.elements[0].get("options"), form.elements[1].get("options"));
  EXPECT_TRUE(form.problems.empty());
}

TEST(FormParser, UnknownElementsAreKeptRaw) {
  // The escaped bracket inside the unknown element must not end it, or the label after it would be
  // misread.
  Form form = parse_form("size[4,4]hypertext[0,0;4,1;ht;<b>hi\\]</b>]label[0,0;after]");
  ASSERT_EQ(form.elements.size(), 3u);
  EXPECT_EQ(form.elements[1].type, "hypertext");
  EXPECT_FALSE(form.elements[1].known);
  EXPECT_EQ(form.elements[1].raw, "hypertext[0,0;4,1;ht;<b>hi\\]</b>]");
  EXPECT_EQ(form.elements[1].get("name"), "");  // no schema, no names
  // Fields are split for unknown kinds as well, so they can be reached by index: 0,0 is field 0
  // and the markup is field 3.
  EXPECT_EQ(form.elements[1].text_at(3), "<b>hi]</b>");
  EXPECT_EQ(form.elements[2].get("label"), "after");
  EXPECT_TRUE(form.problems.empty());
}

TEST(FormParser, MalformedTextIsReportedAndParsingGoesOn) {
  struct Case {
    const char* text;
    // Counts the stray text too, since it is kept as an element of its own with an empty type.
    size_t elements;
    const char* problem;
    const char* last_type;
  };
  // In the first case "garbage" stands between two labels, which makes three elements. An element
  // cut off by the end of the text is still kept under its type, as is a button with too few
  // fields. Brackets with no name before them count as stray text, and in the last case the
  // escaped bracket does not close the label.
  const Case kCases[] = {
      {"label[0,0;a]garbage label[0,0;b]", 3, "text outside an element", "label"},
      {"label[0,0;unterminated", 1, "no closing ']'", "label"},
      {"label[0,0;ok]button[0,0;1,1", 2, "no closing ']'", "button"},
      {"button[0,0;1,1]", 1, "has 2 fields, needs 4", "button"},
      {"[0,0;x]label[0,0;b]", 2, "text outside an element", "label"},
      {"label[0,0;x\\]", 1, "no closing ']'", "label"},
  };
  for (const auto& c : kCases) {
    Form form = parse_form(c.text);
    // The expected counts are all at least 1, so passing this also makes the back() call below
    // valid.
    ASSERT_EQ(form.elements.size(), c.elements) << c.text;
    // Stops the test before problems[0] is read from an empty list.
    ASSERT_FALSE(form.problems.empty()) << c.text;
    // Only a part of the message is compared, so the rest of its wording may change freely.
    EXPECT_NE(form.problems[0].find(c.problem), std::string::npos) << c.text << ": " << form.problems[0];
    EXPECT_EQ(form.elements.back().type, c.last_type) << c.text;
  }
}

TEST(FormParser, WhitespaceBetweenElementsAndEmptyFormAreFine) {
  EXPECT_TRUE(parse_form("").elements.empty());
  // Spaces and line breaks around elements make neither an element nor a problem, unlike other
  // stray text.
  Form form = parse_form("  size[8,9]\n  label[0,0;a]\n");
  EXPECT_EQ(form.elements.size(), 2u);
  EXPECT_TRUE(form.problems.empty());
}

TEST(FormParser, FindsElementsByTypeAndName) {
  Form form = parse_form("button[0,0;1,1;a;A]field[b;B;]button[0,1;1,1;c;C]");
  EXPECT_EQ(form.all("button").size(), 2u);
  // Must stop the test on null, because the next line dereferences the result.
  ASSERT_NE(form.named("b"), nullptr);
  EXPECT_EQ(form.named("b")->type, "field");
  // A name that no element carries gives null.
  EXPECT_EQ(form.named("zzz"), nullptr);
  // Of the two buttons the one written first is returned.
  EXPECT_EQ(form.first("button")->get("name"), "a");
}

}  // namespace
}  // namespace qv
