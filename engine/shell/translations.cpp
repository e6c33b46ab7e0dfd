/*
 * Parses catalogue text line by line into a map that translate looks up. The separator is searched
 * in the raw line and both halves are unescaped only afterwards, because unescaping first would
 * make an escaped '=' look like the separator.
 */
#include "engine/shell/translations.h"

#include "engine/core/fs.h"
#include "engine/core/text.h"

namespace qv {
namespace {

constexpr size_t kMaxCatalogueBytes = size_t{8} << 20;

std::string unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A '@' that ends the text has nothing to escape and is kept.
    if (s[i] == '@' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The first '=' not written as "@=".
size_t find_separator(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '@') {
      // Steps over the escaped character: for "a@=b=c" the result is 4, not 2.
      ++i;
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

void Translations::load_text(std::string_view text) {
  entries_.clear();
  problems_.clear();
  int number = 0;
  for (const auto& raw : split(text, '\n')) {
    ++number;
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trim(line).empty() || line[0] == '#') continue;
    size_t eq = find_separator(line);
    if (eq == std::string_view::npos) {
      problems_.push_back("line " + std::to_string(number) + ": no '='");
      continue;
    }
    std::string translation = unescape(line.substr(eq + 1));
    // An empty translation is dropped, so the source text shows instead of a blank. The last of
    // duplicate sources wins.
    if (!translation.empty()) entries_[unescape(line.substr(0, eq))] = translation;
  }
}

bool Translations::load_file(const std::filesystem::path& path) {
  auto text = read_file(path, kMaxCatalogueBytes);
  // Returning before load_text keeps the earlier entries.
  if (!text) return false;
  load_text(*text);
  return true;
}

std::string Translations::translate(std::string_view text) const {
  auto it = entries_.find(text);
  return it == entries_.end() ? std::string(text) : it->second;
}

}  // namespace qv
