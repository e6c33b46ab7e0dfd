// A translation catalogue: the shell's gettext.
//
// File format, one entry a line: "source=translation". Lines starting with '#' and blank lines
// are comments. In both texts "@=" stands for '=', "@n" for a line break and "@@" for '@'.
// A text without an entry translates to itself.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Translations {
 public:
  // Replaces the entries; lines without '=' are listed in problems().
  void load_text(std::string_view text);
  bool load_file(const std::filesystem::path& path);
  std::string translate(std::string_view text) const;
  size_t size() const { return entries_.size(); }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
  std::vector<std::string> problems_;
};

}  // namespace qv
