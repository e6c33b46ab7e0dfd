// Views of the main-menu toolkit: a View has a form builder, an input handler and an event
// handler; a Dialog is a view built from functions that returns to its parent when closed; a
// TabView shows one of its pages at a time under a tab header.
//
// Views live in a MenuUi (menu_ui.h), which owns them, knows the visible one and draws it.
// A parent is kept as the parent's id, resolved through the MenuUi, so a removed parent is
// simply gone, never a dangling pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/forms/input.h"
#include "engine/forms/parser.h"

namespace qv {

class MenuUi;

class View {
 public:
  using Id = uint32_t;

  explicit View(std::string name) : name_(std::move(name)) {}
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const std::string& name() const { return name_; }
  Id id() const { return id_; }
  MenuUi* ui() const { return ui_; }

  bool hidden() const { return hidden_; }
  void show() { hidden_ = false; }
  void hide() { hidden_ = true; }

  void set_parent(const View* parent) { parent_ = parent ? parent->id() : 0; }
  // The parent, or null when there is none or it was removed.
  View* parent() const;
  // Hides the view and shows its parent again. A dialog is also removed from the menu (after
  // the current input, so its handler may still run to its end).
  virtual void close();

  // Free data of the view (a message view's name, a world index...).
  std::map<std::string, std::string>& data() { return data_; }

  virtual std::string form() = 0;
  // True when the view handled the input or event.
  virtual bool handle_input(const FormFields& fields) = 0;
  virtual bool handle_event(const std::string& event) = 0;

 protected:
  virtual bool removed_on_close() const { return false; }

 private:
  friend class MenuUi;
  std::string name_;
  MenuUi* ui_ = nullptr;
  Id id_ = 0;
  Id parent_ = 0;
  bool hidden_ = true;
  std::map<std::string, std::string> data_;
};

class Dialog : public View {
 public:
  using Builder = std::function<std::string(View&)>;
  using InputHandler = std::function<bool(View&, const FormFields&)>;
  using EventHandler = std::function<bool(View&, const std::string&)>;

  Dialog(std::string name, Builder build, InputHandler on_input, EventHandler on_event = {})
      : View(std::move(name)),
        build_(std::move(build)),
        on_input_(std::move(on_input)),
        on_event_(std::move(on_event)) {}

  std::string form() override { return build_ ? build_(*this) : ""; }
  bool handle_input(const FormFields& fields) override { return on_input_ && on_input_(*this, fields); }
  bool handle_event(const std::string& event) override { return on_event_ && on_event_(*this, event); }

 protected:
  bool removed_on_close() const override { return true; }

 private:
  Builder build_;
  InputHandler on_input_;
  EventHandler on_event_;
};

enum class PageChange { Enter, Leave };

// A page of a tab view. Its functions get the view that shows it: the tab view, or a dialog
// when the page is opened on its own (MenuUi::open_page_dialog).
struct TabPage {
  std::string name;
  std::string caption;
  std::function<std::string(View&)> build;
  std::function<bool(View&, const FormFields&)> on_input;
  std::function<void(View&, PageChange)> on_change;  // optional
};

// Draws size[] (unless fixed size is off), a tab header named "<view name>_tabs" with the
// captions, then the current page's form. Pressing a tab switches the page: the old page's
// on_change gets Leave, the new one's Enter. With autosave on, the current page's name is
// kept in the setting "<view name>_LAST" and restored when the view is made.
class TabView : public View {
 public:
  using EventHandler = std::function<bool(TabView&, const std::string&)>;

  TabView(std::string name, FormVec size, FormVec pos = {});

  void add(TabPage page);
  const TabPage* page(const std::string& name) const;
  const std::vector<TabPage>& pages() const { return pages_; }
  const std::string& current() const { return current_; }
  bool set_current(const std::string& name);

  void set_global_event_handler(EventHandler fn) { on_event_ = std::move(fn); }
  void set_autosave(bool on) { autosave_ = on; }
  void set_fixed_size(bool on) { fixed_size_ = on; }
  bool autosave() const { return autosave_; }
  bool fixed_size() const { return fixed_size_; }
  std::string header_name() const { return name() + "_tabs"; }

  std::string form() override;
  bool handle_input(const FormFields& fields) override;
  bool handle_event(const std::string& event) override { return on_event_ && on_event_(*this, event); }
  // A page shown as a tab closes back to the first page (the home page) when the tab view has
  // no parent to return to, so no page reached by its tab leaves the menu without a way back.
  void close() override;

 private:
  FormVec size_;
  FormVec pos_;
  std::vector<TabPage> pages_;
  std::string current_;
  EventHandler on_event_;
  bool autosave_ = true;
  bool fixed_size_ = true;
};

}  // namespace qv
