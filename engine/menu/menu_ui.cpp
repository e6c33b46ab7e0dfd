/*
 * Owns the menu's views and decides which one is drawn and which receives input. Input, events and
 * form building run under a shared depth counter; while it is above zero, removed views are only
 * marked in doomed_ and redraw requests return the last form. Once it is back at zero, purge()
 * destroys the marked views, and redraw() then draws what is left visible.
 */
#include "engine/menu/menu_ui.h"

#include <algorithm>

namespace qv {
namespace {

const char* kNoViewForm = "size[6,2]label[0.5,0.5;No view to show.]";

// Counts a running input or event, so removals wait for its end.
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

View& MenuUi::add(std::unique_ptr<View> view) {
  view->ui_ = this;
  view->id_ = next_id_++;
  views_.push_back(std::move(view));
  return *views_.back();
}

// A removed view may still sit in views_ until the purge, so its id is checked against doomed_
// first; find() and visible_view() rely on this check.
View* MenuUi::get(View::Id id) const {
  if (std::find(doomed_.begin(), doomed_.end(), id) != doomed_.end()) return nullptr;
  for (const auto& v : views_)
    if (v->id() == id) return v.get();
  return nullptr;
}

View* MenuUi::find(const std::string& name) const {
  for (const auto& v : views_)
    if (v->name() == name && get(v->id())) return v.get();
  return nullptr;
}

// During a handler the view may be the one whose code is running, so it is hidden and marked now
// and destroyed later.
void MenuUi::remove(View& view) {
  view.hide();
  doomed_.push_back(view.id());
  if (depth_ == 0) purge();
}

size_t MenuUi::view_count() const { return views_.size() - doomed_.size(); }

void MenuUi::purge() {
  if (doomed_.empty()) return;
  std::erase_if(views_, [&](const std::unique_ptr<View>& v) {
    return std::find(doomed_.begin(), doomed_.end(), v->id()) != doomed_.end();
  });
  doomed_.clear();
}

View* MenuUi::visible_view() const {
  for (const auto& v : views_)
    if (!v->hidden() && get(v->id())) return v.get();
  return nullptr;
}

View* MenuUi::open_page_dialog(const TabView& tabs, const std::string& page, View& parent,
                               std::map<std::string, std::string> data) {
  const TabPage* p = tabs.page(page);
  if (!p) return nullptr;
  auto& dialog = emplace<Dialog>(p->name, p->build, p->on_input);
  dialog.data() = std::move(data);
  dialog.set_parent(&parent);
  // The parent stands earlier in views_, so left unhidden it would stay the visible view instead
  // of the dialog.
  parent.hide();
  dialog.show();
  return &dialog;
}

const std::string& MenuUi::redraw() {
  // Asked for while an input, an event or a drawing runs: the menu is drawn once when that ends.
  if (depth_ > 0) return last_form_;
  View* view = visible_view();
  if (!view) {
    if (View* fallback = default_view()) {
      fallback->show();
      view = fallback;
    }
  }
  {
    // A builder that asks for a redraw gets the last form back instead of recursing, and a view it
    // removes outlives the call.
    DepthGuard guard(depth_);
    last_form_ = view ? view->form() : kNoViewForm;
  }
  if (depth_ == 0) purge();
  ++redraws_;
  if (sink_) sink_(last_form_);
  return last_form_;
}

bool MenuUi::handle_input(const FormFields& fields) {
  bool handled = false;
  {
    DepthGuard guard(depth_);
    if (View* view = visible_view()) handled = view->handle_input(fields);
  }
  if (depth_ == 0) purge();
  // The guard's block has ended by now; inside it redraw() would return early and draw nothing.
  if (!flags_.closed) redraw();
  return handled;
}

bool MenuUi::handle_event(const std::string& event) {
  bool handled = false;
  {
    DepthGuard guard(depth_);
    View* view = visible_view();
    if (view) handled = view->handle_event(event);
    View* fallback = default_view();
    // When the default view is itself visible it has already declined the event, so it is not
    // asked twice.
    if (!handled && fallback && fallback != view) handled = fallback->handle_event(event);
  }
  if (depth_ == 0) purge();
  if (!flags_.closed) redraw();
  return handled;
}

}  // namespace qv
