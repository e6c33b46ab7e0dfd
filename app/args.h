// Readers of the numbers and coordinates typed on the command line, in menus and at the console.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/pos.h"

namespace qv::app {

// Whole numbers within the given range; nullopt for anything else.
std::optional<long long> parse_int(const std::string& text, long long min, long long max);
std::optional<uint64_t> parse_u64(const std::string& text);
std::optional<double> parse_real(const std::string& text);
// "X,Z" and "X,Y,Z" (spaces allowed, parentheses optional) into node coordinates.
std::optional<std::pair<int, int>> parse_xz(const std::string& text);
std::optional<Vec3s> parse_xyz(const std::string& text);
// N comma-separated whole numbers of any size (spaces allowed, parentheses optional).
std::optional<std::vector<long long>> parse_whole_numbers(const std::string& text, size_t n);

}  // namespace qv::app
