// Ext: an extension slot on a definition, holding typed data that mods attach and read
// (door data, blast and rotate hooks) without the engine knowing their types.
#pragma once

#include <any>
#include <typeindex>
#include <unordered_map>

namespace qv {

class Ext {
 public:
  template <typename T>
  void set(T value) {
    items_[std::type_index(typeid(T))] = std::move(value);
  }
  // The attached value of type T, or null when none is attached.
  template <typename T>
  const T* get() const {
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  template <typename T>
  T* get_mut() {
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  template <typename T>
  bool has() const {
    return items_.count(std::type_index(typeid(T))) != 0;
  }
  template <typename T>
  void erase() {
    items_.erase(std::type_index(typeid(T)));
  }
  bool empty() const { return items_.empty(); }

 private:
  std::unordered_map<std::type_index, std::any> items_;
};

}  // namespace qv
