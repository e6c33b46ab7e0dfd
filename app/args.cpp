#include "app/args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/text.h"

namespace qv::app {

std::string ParsedArgs::get(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

ParsedArgs parse_args(const std::vector<std::string>& args, const ArgSpec& spec) {
  ParsedArgs out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (out.positional.size() >= spec.max_positional) {
        out.error = "unexpected argument '" + a + "'";
        return out;
      }
      out.positional.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::optional<std::string> value;
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (spec.flags.count(name)) {
      if (value) {
        out.error = "option --" + name + " takes no value";
        return out;
      }
      out.flags.insert(name);
      continue;
    }
    if (!spec.options.count(name)) {
      out.error = "unknown option --" + name;
      return out;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        out.error = "option --" + name + " needs a value";
        return out;
      }
      value = args[++i];
    }
    out.options[name] = *value;
  }
  return out;
}

std::optional<long long> parse_int(const std::string& text, long long min, long long max) {
  std::string t(trim(text));
  if (t.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return std::nullopt;
  return v;
}

std::optional<uint64_t> parse_u64(const std::string& text) {
  std::string t(trim(text));
  if (t.empty() || t[0] == '-') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return static_cast<uint64_t>(v);
}

std::optional<double> parse_real(const std::string& text) {
  std::string t(trim(text));
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {

std::optional<std::vector<int>> parse_coords(std::string text, size_t n) {
  std::string t(trim(text));
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  std::vector<int> out;
  for (const auto& part : split(t, ',')) {
    auto v = parse_int(std::string(part), kWorldMin, kWorldMax);
    if (!v) return std::nullopt;
    out.push_back(static_cast<int>(*v));
  }
  if (out.size() != n) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::pair<int, int>> parse_xz(const std::string& text) {
  auto c = parse_coords(text, 2);
  if (!c) return std::nullopt;
  return std::pair{(*c)[0], (*c)[1]};
}

std::optional<Vec3s> parse_xyz(const std::string& text) {
  auto c = parse_coords(text, 3);
  if (!c) return std::nullopt;
  return Vec3s{(*c)[0], (*c)[1], (*c)[2]};
}

}  // namespace qv::app
