// The app form elements as string builders: ma_button, ma_button_exit, dialog, text,
// status_bar, invboxoptions, tab_dialog with tab_button, and tableoptions with a background
// picture. Every form of the app writes its app elements through these, so the syntax lives in
// one place and the console client's parser reads them back.
//
// Text fields (labels, captions, headings, texts) are escaped with the form escaping; line
// breaks stay line breaks. Picture fields are written as given: they may carry texture
// modifiers ("^[transformR270"), and two pictures are joined by ",". Names are written as given
// (they are the caller's field names). Numbers are written in their shortest decimal form.
#pragma once

#include <string>
#include <string_view>

namespace qv::builtin {

// Position and size of an element, in form units.
struct FormRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// Options of a `text` box; an empty member is left out.
struct TextOptions {
  std::string align;   // "left", "center", "right"
  std::string valign;  // "left" (top) or "center"
  int font_size = 0;   // 16, 20, 24 or 28; 0 = the default
  std::string color;   // "#rrggbb" or a colour name
};

// "size[W,H]", the engine's element the app forms start with.
std::string form_size(double w, double h);

// ma_button[X,Y;W,H;IMAGES;NAME;LABEL] with ";color=C" when label_color is not empty. An empty
// name makes a picture or panel that sends nothing.
std::string ma_button(const FormRect& r, std::string_view images, std::string_view name, std::string_view label,
                      std::string_view label_color = "");
// The same fields; the press also sends "quit" and closes the form.
std::string ma_button_exit(const FormRect& r, std::string_view images, std::string_view name, std::string_view label,
                           std::string_view label_color = "");
// Two pictures for the normal and the pressed state.
std::string button_images(std::string_view normal, std::string_view pressed);

// dialog[X,Y;W,H;BGIMAGE;TITLE]: an empty background is the default frame with the heading.
std::string dialog(const FormRect& r, std::string_view background, std::string_view title);
// A panel of size 0,0, covering the whole form, with the default frame and a heading.
std::string dialog_full(std::string_view title);

// text[X,Y;W,H;;TEXT(;OPTIONS)]: the name field stays empty (a text box sends nothing).
std::string text_box(const FormRect& r, std::string_view text, const TextOptions& options = {});
std::string text_options(const TextOptions& options);  // "align=center,font-size=24"

std::string status_bar(std::string_view title);
// Slot background of the inventory lists that follow.
std::string invboxoptions(std::string_view itembg);

// tab_dialog[X,Y;W,H;TABW;TITLE;INDEX] (INDEX from 0), then one tab_button per tab.
std::string tab_dialog(const FormRect& r, double tab_strip, std::string_view title, int selected);
std::string tab_button(std::string_view name, std::string_view caption);

// tableoptions[background=IMAGE]: a picture behind the table rows ("transparent.png": none).
std::string tableoptions_background(std::string_view image);

}  // namespace qv::builtin
