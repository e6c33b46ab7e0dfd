// Forms: any form text parses, draws as text and answers every kind of input.
#include "engine/forms/input.h"
#include "engine/forms/render.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  // There is no property check in this harness: the results below are thrown away, and a run fails
  // on a crash, hang or sanitizer report.
  const Form form = parse_form(fuzz::as_text(data, size));
  (void)render_form_lines(form);
  RenderOptions with_items;
  with_items.list_contents = [](const FormListRef&) {
    return std::vector<std::string>{"default:dirt 5", "", "default:stone"};
  };
  (void)render_form_lines(form, with_items);
  (void)current_values(form);
  (void)input_for_close();
  // Each name goes to all four input kinds whatever type its element has, so mismatched pairs are
  // tried too.
  for (const FormElement& el : form.elements) {
    const std::string name = el.get("name");
    (void)input_for_button(form, name);
    (void)input_for_enter(form, name);
    (void)input_for_selection(form, name, 2, 1, true);
    (void)input_for_tab(form, name, 3);
  }
  return 0;
}
