// Feature flags: what this server layer offers, so mods can test for a behaviour instead of a
// version number.
#pragma once

#include <span>
#include <string_view>

namespace qv::builtin {

// The features, in a fixed order.
std::span<const std::string_view> server_features();
bool has_feature(std::string_view name);

}  // namespace qv::builtin
