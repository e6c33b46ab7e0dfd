/*
 * Turns a parsed form into text lines for the console. render_form parses the string,
 * render_form_lines walks the elements once in order, and render_element picks a helper by element
 * type and lets it append to the shared list of lines. RenderState is carried along that walk
 * because some elements act on later ones: a tab_dialog decides which following tab_button is
 * marked, and tablecolumns sets the row length of the next table. Typed values and list contents
 * come from RenderOptions, so the form itself is only read.
 */
#include "engine/forms/render.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numeric.h"
#include "engine/core/text.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// The blank test runs after the escapes are gone, so a label made only of a colour escape adds no
// line.
void add_text(Lines& out, std::string_view text, std::string_view indent = "") {
  std::string clean = strip_escapes(text);
  if (trim(clean).empty()) return;
  for (const auto& line : split(clean, '\n')) out.push_back(std::string(indent) + line);
}

std::string labelled(const std::string& label, const std::string& name) {
  std::string clean = strip_escapes(label);
  return clean.empty() ? "[" + name + "]" : clean + " [" + name + "]";
}

// A list shows at most this many slots across and down, from a start within the largest list;
// larger values are clamped, so a form's numbers never overflow or draw without end.
constexpr int kMaxListSide = 64;
// With both limits the highest slot number printed is 65535 + 64 * 64 = 69631, so the int sums in
// render_list stay far from overflow.
constexpr int kMaxListStart = 65535;
// Row and tab numbers of a form lie within this.
constexpr int kMaxIndex = 1 << 20;

// A field that is absent or not a number gives the fallback. Any other number is clamped, so 1e300
// becomes 1048576, which simply matches no row in a list of ordinary length.
int index_field(const FormElement& el, std::string_view name, int fallback) {
  auto n = el.number(name);
  return n ? clamp_to_int(*n, -kMaxIndex, kMaxIndex) : fallback;
}

int selected_index(const FormElement& el) { return index_field(el, "selected", 0); }

std::string short_location(const std::string& location) {
  if (location == "current_player") return "player";
  if (location == "context" || location == "current_name") return "node";
  return location;
}

void render_list(Lines& out, const FormElement& el, const RenderOptions& options) {
  // A missing or malformed size counts as 0,0, which the clamps below turn into 1x0: the heading
  // is still drawn, with no rows under it.
  FormVec size = el.vec("size").value_or(FormVec{});
  // Sizes are rounded before the clamp, so 3.6,1.4 shows as 4x1.
  int width = clamp_to_int(std::round(size.x), 1, kMaxListSide);
  int height = clamp_to_int(std::round(size.y), 0, kMaxListSide);
  FormListRef ref{el.get("location"), el.get("list"), 0, width * height};
  if (auto start = el.number("start")) ref.start = clamp_to_int(*start, 0, kMaxListStart);
  out.push_back("inventory " + short_location(ref.location) + " " + ref.list + " (" + std::to_string(width) + "x" +
                std::to_string(height) + "):");
  std::vector<std::string> items = options.list_contents ? options.list_contents(ref) : std::vector<std::string>{};
  for (int row = 0; row < height; ++row) {
    std::vector<std::string> cells;
    for (int col = 0; col < width; ++col) {
      // Slots run along the rows from the start: with start 4 and width 4 the first row covers
      // slots 4 to 7, printed as 5 to 8.
      int slot = ref.start + row * width + col;
      std::string item = "?";
      if (!items.empty()) {
        // A list shorter than the grid ends the row here. Later rows then collect no cells and are
        // left out by the check after the loop.
        if (slot >= static_cast<int>(items.size())) break;
        item = items[static_cast<size_t>(slot)].empty() ? "-" : items[static_cast<size_t>(slot)];
      }
      cells.push_back(std::to_string(slot + 1) + ": " + item);
    }
    if (!cells.empty()) out.push_back("  " + join(cells, " | "));
  }
}

// Rows are numbered from 1, so a selection of 0, the default when the form names none, marks
// nothing. The last row may be short: five cells in two columns give rows of 2, 2 and 1.
void render_rows(Lines& out, const std::string& head, const std::vector<std::string>& cells, size_t columns,
                 int selected) {
  out.push_back(head);
  // Zero columns would make the loop step zero and the loop endless.
  columns = std::max<size_t>(1, columns);
  for (size_t i = 0, row = 1; i < cells.size(); i += columns, ++row) {
    std::vector<std::string> parts;
    for (size_t c = i; c < std::min(cells.size(), i + columns); ++c) parts.push_back(strip_escapes(cells[c]));
    std::string mark = static_cast<int>(row) == selected ? "> " : "  ";
    out.push_back(mark + std::to_string(row) + ". " + join(parts, " | "));
  }
}

// Entries count from 1 as in render_rows; a number outside the list leaves all of them unmarked.
std::string choice_line(const std::vector<std::string>& items, int selected) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < items.size(); ++i) {
    std::string item = strip_escapes(items[i]);
    parts.push_back(static_cast<int>(i + 1) == selected ? "*" + item + "*" : item);
  }
  return join(parts, " | ");
}

// A typed value wins over the default even when it is empty, because the test is for the key and
// not for its text.
std::string field_value(const FormElement& el, const RenderOptions& options) {
  std::string name = el.get("name");
  auto it = options.values.find(name);
  std::string value = it != options.values.end() ? it->second : el.get("default");
  // One '*' per byte, so a character outside ASCII shows as several.
  if (el.type == "pwdfield") return std::string(value.size(), '*');
  // Further lines of a value are indented by two spaces, which sets them apart from the next
  // element's line.
  return replace_all(value, "\n", "\n  ");
}

void render_button(Lines& out, const FormElement& el) {
  std::string name = el.get("name");
  std::string label = strip_escapes(el.get("label"));
  if (name.empty()) {  // a picture or panel that is no control
    add_text(out, label);
    return;
  }
  if (label.empty() && el.type == "item_image_button") label = el.get("item");
  std::string line = "[" + name + "]";
  // Line breaks in the label become spaces so that a button stays on one line.
  if (!label.empty()) line += " " + replace_all(label, "\n", " ");
  if (is_exit_button_type(el.type)) line += " (closes)";
  out.push_back(line);
}

// What earlier elements of one form leave for later ones. The -1 matches no tab, as tab_seen
// counts from 0, so tab buttons ahead of any tab_dialog stay unmarked.
struct RenderState {
  size_t table_columns = 1;
  int tab_selected = -1;
  int tab_seen = 0;
};

void render_element(Lines& out, const FormElement& el, const RenderOptions& options, RenderState& st) {
  const std::string& t = el.type;
  if (t == "status_bar") {
    std::string title = strip_escapes(el.get("title"));
    if (!title.empty()) out.push_back("== " + title + " ==");
  } else if (t == "dialog" || t == "tab_dialog") {
    std::string title = strip_escapes(el.get("title"));
    if (!title.empty()) out.push_back("# " + title);
    if (t == "tab_dialog") {
      st.tab_selected = index_field(el, "selected", 0);
      // Counting restarts here, so a second tab_dialog marks among its own buttons.
      st.tab_seen = 0;
    }
  } else if (t == "tab_button") {
    std::string line = "tab [" + el.get("name") + "] " + strip_escapes(el.get("caption"));
    // The count goes up for each tab button, marked or not; with selected = 1 the second button
    // after the dialog gets the mark.
    if (st.tab_seen++ == st.tab_selected) line += " *";
    out.push_back(line);
  } else if (t == "tabheader") {
    // Unlike the tab_dialog's index, which counts from 0, this one counts from 1.
    int current = index_field(el, "current", 1);
    out.push_back("tabs [" + el.get("name") + "]: " + choice_line(el.list("captions"), current));
  } else if (t == "label" || t == "vertlabel") {
    add_text(out, el.get("label"));
  } else if (t == "text") {
    add_text(out, el.get("text"));
  } else if (is_button_type(t) && t != "tab_button") {
    render_button(out, el);
  } else if (t == "field" || t == "pwdfield" || t == "textarea") {
    out.push_back(labelled(el.get("label"), el.get("name")) + ": " + field_value(el, options));
  } else if (t == "dropdown") {
    // The entry the player chose since the form was shown, else the form's own selection.
    int selected = selected_index(el);
    // The stored value is what the drop-down would send, so it is mapped back to an entry number:
    // "orc" among elf,dwarf,orc gives 3. A value that no entry sends keeps the form's own
    // selection.
    if (auto chosen = options.values.find(el.get("name")); chosen != options.values.end())
      selected = dropdown_entry_sending(el, chosen->second).value_or(selected);
    out.push_back("[" + el.get("name") + "]: " + choice_line(el.list("items"), selected));
  } else if (t == "checkbox") {
    bool on = to_lower(el.get("selected")) == "true";
    out.push_back(std::string(on ? "[x] " : "[ ] ") + strip_escapes(el.get("label")) + " (" + el.get("name") + ")");
  } else if (t == "list") {
    render_list(out, el, options);
  } else if (t == "image" || t == "animated_image") {
    // Pictures by name: a furnace's fire and arrow show their progress in the texture string.
    out.push_back("image " + el.get("texture"));
  } else if (t == "item_image") {
    out.push_back("item image " + el.get("item"));
  } else if (t == "tablecolumns") {
    st.table_columns = std::max<size_t>(1, el.field_count());
  } else if (t == "table") {
    render_rows(out, "table [" + el.get("name") + "]:", el.list("cells"), st.table_columns, selected_index(el));
    // The column count serves one table only; without the reset a later table with no tablecolumns
    // would inherit it.
    st.table_columns = 1;
  } else if (t == "textlist") {
    render_rows(out, "table [" + el.get("name") + "]:", el.list("items"), 1, selected_index(el));
  }
}

}  // namespace

// Drops ESC "(...)" whole and otherwise ESC with the one character after it. An ESC "(" that is
// never closed swallows the rest of the text.
std::string strip_escapes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '(') {
      size_t close = text.find(')', i + 2);
      // Leaves i on the ')' so that the loop's own increment steps past it.
      i = close == std::string_view::npos ? text.size() : close;
    } else {
      ++i;  // a one-character escape such as ESC 'E'
    }
  }
  return out;
}

std::vector<std::string> render_form_lines(const Form& form, const RenderOptions& options) {
  Lines out;
  // The state is new for each call, so nothing carries over from one form to the next.
  RenderState state;
  for (const auto& el : form.elements) render_element(out, el, options, state);
  return out;
}

std::string render_form(std::string_view form_text, const RenderOptions& options) {
  std::string out;
  for (const auto& line : render_form_lines(parse_form(form_text), options)) out += line + "\n";
  return out;
}

}  // namespace qv
