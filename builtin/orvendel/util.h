// The server's utility module `orvendel/util`: the two operations the server code relies on,
// string_starts (a text begins with a prefix) and array_merge (append a source list to a
// target list, in order).
#pragma once

#include <string_view>
#include <vector>

namespace qv::builtin {

// True exactly when text begins with prefix (an empty prefix always matches).
bool string_starts(std::string_view text, std::string_view prefix);

// Appends the elements of source, in order, to the end of target; answers target. Merging a
// list into itself doubles it.
template <class T>
std::vector<T>& array_merge(std::vector<T>& target, const std::vector<T>& source) {
  const size_t n = source.size();  // source may be target
  target.reserve(target.size() + n);
  for (size_t i = 0; i < n; ++i) target.push_back(source[i]);
  return target;
}

}  // namespace qv::builtin
