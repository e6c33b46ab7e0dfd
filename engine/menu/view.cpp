/*
 * Closes views back to their parents and runs the page switching of tab views. In a tab view,
 * form() draws the tab header and the current page, handle_input() turns a pressed tab into
 * set_current(), and other input goes to the current page. With autosave on, set_current() writes
 * the page name to the settings and form() reads it back.
 */
#include "engine/menu/view.h"

#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "engine/menu/menu_ui.h"

namespace qv {

// Id 0 stands for no parent; a view not yet in a MenuUi also gets null.
View* View::parent() const { return ui_ && parent_ ? ui_->get(parent_) : nullptr; }

void View::close() {
  hide();
  if (View* p = parent()) p->show();
  if (removed_on_close() && ui_) ui_->remove(*this);
}

TabView::TabView(std::string name, FormVec size, FormVec pos) : View(std::move(name)), size_(size), pos_(pos) {}

void TabView::add(TabPage page) {
  if (current_.empty()) current_ = page.name;
  pages_.push_back(std::move(page));
}

const TabPage* TabView::page(const std::string& name) const {
  for (const auto& p : pages_)
    if (p.name == name) return &p;
  return nullptr;
}

bool TabView::set_current(const std::string& name) {
  const TabPage* next = page(name);
  if (!next) return false;
  if (name == current_) return true;
  // Leave runs while current_ still names the old page, Enter once current_ and the setting name
  // the new one.
  if (const TabPage* old = page(current_); old && old->on_change) old->on_change(*this, PageChange::Leave);
  current_ = name;
  if (autosave_ && ui() && ui()->settings()) ui()->settings()->set(this->name() + "_LAST", name);
  if (next->on_change) next->on_change(*this, PageChange::Enter);
  return true;
}

void TabView::close() {
  if (parent() || pages_.empty()) {
    View::close();
    return;
  }
  set_current(pages_.front().name);
  show();
}

std::string TabView::form() {
  if (autosave_ && ui() && ui()->settings()) {
    // Restoring calls no on_change, and a saved name that no page has is ignored.
    if (auto saved = ui()->settings()->get(name() + "_LAST"); saved && page(*saved)) current_ = *saved;
  }
  std::string out;
  if (fixed_size_) out += "size[" + format_number(size_.x) + "," + format_number(size_.y) + "]";
  std::vector<std::string> captions;
  int index = 1;
  for (size_t i = 0; i < pages_.size(); ++i) {
    captions.push_back(escape_form_text(pages_[i].caption));
    if (pages_[i].name == current_) index = static_cast<int>(i + 1);
  }
  out += "tabheader[" + format_number(pos_.x) + "," + format_number(pos_.y) + ";" + header_name() + ";" +
         join(captions, ",") + ";" + std::to_string(index) + ";true;false]";
  if (const TabPage* p = page(current_); p && p->build) out += p->build(*this);
  return out;
}

bool TabView::handle_input(const FormFields& fields) {
  if (auto it = fields.find(header_name()); it != fields.end()) {
    // Tabs count from 1: with three pages "2" picks pages_[1], while "4" switches nothing but
    // still counts as handled.
    auto n = parse_int(it->second);
    if (n && *n >= 1 && *n <= static_cast<long long>(pages_.size()))
      set_current(pages_[static_cast<size_t>(*n - 1)].name);
    return true;
  }
  const TabPage* p = page(current_);
  return p && p->on_input && p->on_input(*this, fields);
}

}  // namespace qv
