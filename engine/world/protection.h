// Protection: who may change a position. Mods chain checks; the first check that answers
// (not nullopt) decides, and with no answer a position is not protected. The name "" stands
// for an anonymous actor. Violation callbacks run in registration order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"

namespace qv {

class Protection {
 public:
  using Check = std::function<std::optional<bool>(Vec3s pos, const std::string& name)>;
  using ViolationFn = std::function<void(Vec3s pos, const std::string& name)>;

  // A later check is asked first, so a mod can wrap the decisions of those loaded before it.
  void add_check(Check check) { checks_.push_back(std::move(check)); }
  void add_violation_callback(ViolationFn fn) { violations_.push_back(std::move(fn)); }

  bool is_protected(Vec3s pos, const std::string& name) const {
    for (auto it = checks_.rbegin(); it != checks_.rend(); ++it)
      if (auto answer = (*it)(pos, name)) return *answer;
    return false;
  }
  void record_protection_violation(Vec3s pos, const std::string& name) const {
    for (const auto& fn : violations_) fn(pos, name);
  }

 private:
  std::vector<Check> checks_;
  std::vector<ViolationFn> violations_;
};

}  // namespace qv
