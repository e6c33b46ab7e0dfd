// The settings store: a file of "key = value" lines.
//
// Lines starting with '#' and blank lines are comments and are kept. A key is letters, digits
// and "_-.:" (so "mobs_animal:cow" and "subgame.set.fly.priv" are keys); the value is the rest
// of the line, trimmed. A value written as `"""` continues on the following lines up to a line
// that is `"""` alone; its lines are kept as they are (less one CR line end each). Values with
// leading or trailing blanks, a CR or a line break are written in that form, so they read back
// as they were set. Lines that cannot be read are reported
// in problems() and kept as they are when the file is written back. A later line for the same
// key wins. Writing back keeps comments and the order of lines; changed entries are rewritten
// in place, new ones appended (before a `"""` block that is never closed, so they are not read
// back as part of it), removed ones dropped, and the file is replaced atomically.
//
// Defaults (set_default) answer get() for keys that are not set and are never written.
// Not thread-safe: one owner (the server or the menu) uses it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A comma list of flags: "caves, dungeons,,nolight" sets caves and dungeons and clears light.
// A name with the prefix "no" always means the flag without the prefix is cleared; empty
// pieces (stray commas) are skipped; a later mention of a flag wins.
struct FlagSet {
  struct Flag {
    std::string name;
    bool on = true;
  };
  std::vector<Flag> flags;  // in order of first mention

  // true/false when the flag is mentioned, nullopt otherwise.
  std::optional<bool> get(std::string_view name) const;
  bool is_set(std::string_view name) const { return get(name).value_or(false); }
  void set(std::string_view name, bool on);
  void erase(std::string_view name);
  // "caves, dungeons, nolight".
  std::string str() const;
};

FlagSet parse_flags(std::string_view text);

struct SettingsProblem {
  int line = 0;  // 1-based line in the file
  std::string message;
};

class Settings {
 public:
  // Reads the file, replacing what the store held. False when it cannot be read (a missing
  // file included); the path is still remembered so save() creates it. Lines that cannot be
  // parsed do not make it fail: they are listed in problems().
  bool load_file(const std::filesystem::path& path);
  // Parses settings text, replacing what the store held; true when there were no problems.
  bool load_text(std::string_view text);
  const std::vector<SettingsProblem>& problems() const { return problems_; }

  std::optional<std::string> get(std::string_view key) const;
  // "true"/"yes"/"1" and "false"/"no"/"0" (any case); nullopt when unset or anything else.
  std::optional<bool> get_bool(std::string_view key) const;
  std::optional<double> get_number(std::string_view key) const;
  // Empty when unset.
  FlagSet get_flags(std::string_view key) const;
  bool exists(std::string_view key) const { return get(key).has_value(); }

  // False (and nothing changes) for an invalid key, or a value holding a line `"""`.
  bool set(std::string_view key, std::string_view value);
  bool set_bool(std::string_view key, bool value) { return set(key, value ? "true" : "false"); }
  bool set_flags(std::string_view key, const FlagSet& flags) { return set(key, flags.str()); }
  // Removes every line for the key; true when it was set.
  bool remove(std::string_view key);
  void set_default(std::string_view key, std::string_view value);

  // Keys that are set (not defaults), in file order.
  std::vector<std::string> keys() const;

  // The file text as it would be written.
  std::string to_text() const;
  // Writes to the loaded path (false when there is none) and clears modified().
  bool save();
  bool save_to(const std::filesystem::path& path) const;
  bool modified() const { return modified_; }
  // Moves on with every change of what the store answers, so a reader may keep a value it read
  // until then.
  uint64_t version() const { return version_; }
  const std::filesystem::path& path() const { return path_; }

  static bool is_valid_key(std::string_view key);

 private:
  struct Line {
    std::string raw;  // original text, possibly several lines joined by '\n'
    std::string key;  // empty for comments and unreadable lines
    std::string value;
    bool dirty = false;
    bool unclosed_block = false;  // the first line of a `"""` value that is never closed
  };

  void reindex();
  const Line* find(std::string_view key) const;

  std::vector<Line> lines_;
  std::map<std::string, size_t, std::less<>> index_;  // key -> its last line
  std::map<std::string, std::string, std::less<>> defaults_;
  std::vector<SettingsProblem> problems_;
  std::filesystem::path path_;
  bool modified_ = false;
  uint64_t version_ = 0;
};

}  // namespace qv
