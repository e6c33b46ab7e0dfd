// ObjectHandle: a handle to an active object (entity or player), resolved through the server.
// A removed or departed object's handle resolves to null; ids are never reused while a handle
// could still hold them because the generation count changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

struct ObjectHandle {
  uint32_t id = 0;   // 0 = no object
  uint32_t gen = 0;  // generation of the slot when the handle was made

  constexpr bool valid_id() const { return id != 0; }
  constexpr explicit operator bool() const { return id != 0; }
  constexpr bool operator==(const ObjectHandle&) const = default;
  constexpr auto operator<=>(const ObjectHandle&) const = default;
  // Stable printable id, "obj#12.3".
  std::string str() const { return "obj#" + std::to_string(id) + "." + std::to_string(gen); }
};

}  // namespace qv

template <>
struct std::hash<qv::ObjectHandle> {
  size_t operator()(const qv::ObjectHandle& r) const noexcept {
    return std::hash<uint64_t>{}((static_cast<uint64_t>(r.id) << 32) | r.gen);
  }
};
