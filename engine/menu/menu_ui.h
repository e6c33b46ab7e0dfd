// MenuUi: the main menu's registry of views, with one visible at a time, redraw, input and
// event dispatch, and the menu's flags (clouds, menu sound, textures, closing).
//
// The visible view is the first view, in the order they were added, that is not hidden.
// Input and events go to the visible view; an event it does not handle goes to the default
// view. After each input or event the views closed meanwhile are removed and the menu is
// redrawn. Redraw builds the visible view's form (when none is visible the default view is
// shown first); each drawing is recorded and passed to the draw sink. A redraw asked for while
// an input or event runs waits for the drawing at its end, so one input draws the menu once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/menu/view.h"

namespace qv {

struct MenuFlags {
  bool clouds = true;
  std::string sound;  // the sound playing, "" for none
  bool sound_looped = false;
  std::map<std::string, std::string> textures;  // slot ("header", "footer", "background", "overlay") -> picture
  bool closed = false;
};

class MenuUi {
 public:
  using DrawSink = std::function<void(const std::string& form)>;

  // settings may be null; tab views then do not save their page.
  explicit MenuUi(Settings* settings = nullptr) : settings_(settings) {}

  Settings* settings() const { return settings_; }

  template <class T, class... Args>
  T& emplace(Args&&... args) {
    return static_cast<T&>(add(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  View& add(std::unique_ptr<View> view);
  // The first view of that name that is not removed, or null.
  View* find(const std::string& name) const;
  View* get(View::Id id) const;
  // Removed at the end of the current input or event (at once when none runs).
  void remove(View& view);
  size_t view_count() const;

  void set_default(const std::string& name) { default_ = name; }
  View* default_view() const { return find(default_); }
  View* visible_view() const;

  // Opens a page of a tab view as a dialog above parent: the dialog's form is the page's
  // builder, its input the page's handler; the parent is hidden, the dialog shown. Null when
  // the tab view has no such page.
  View* open_page_dialog(const TabView& tabs, const std::string& page, View& parent,
                         std::map<std::string, std::string> data = {});

  const std::string& redraw();
  bool handle_input(const FormFields& fields);
  bool handle_event(const std::string& event);

  const std::string& last_form() const { return last_form_; }
  int redraw_count() const { return redraws_; }
  void set_draw_sink(DrawSink sink) { sink_ = std::move(sink); }

  const MenuFlags& flags() const { return flags_; }
  void set_clouds(bool on) { flags_.clouds = on; }
  void play_sound(const std::string& name, bool looped) { flags_.sound = name, flags_.sound_looped = looped; }
  void stop_sound() { flags_.sound.clear(), flags_.sound_looped = false; }
  void set_texture(const std::string& slot, const std::string& picture) { flags_.textures[slot] = picture; }
  void clear_texture(const std::string& slot) { flags_.textures.erase(slot); }
  void close() { flags_.closed = true; }
  bool closed() const { return flags_.closed; }

 private:
  void purge();

  Settings* settings_;
  std::vector<std::unique_ptr<View>> views_;
  std::vector<View::Id> doomed_;
  View::Id next_id_ = 1;
  int depth_ = 0;  // inputs and events running
  std::string default_;
  std::string last_form_;
  int redraws_ = 0;
  DrawSink sink_;
  MenuFlags flags_;
};

}  // namespace qv
