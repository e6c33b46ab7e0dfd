/*
 * Holds a settings file as a list of lines, with a map from each key to the position of its last
 * line. Loading splits the text into comments, entries and unreadable lines; lookups go through
 * the map and then fall back to the defaults. Changing a value marks its line dirty, and writing
 * back formats dirty lines anew while the others go out from their stored text. Because the map
 * holds positions, reindex() has to follow each insertion into or removal from the list. The flag
 * lists are a separate small format kept inside ordinary values.
 */
#include "engine/core/settings.h"

#include <algorithm>

#include "engine/core/fs.h"
#include "engine/core/text.h"

namespace qv {

namespace {
constexpr std::string_view kMultiline = "\"\"\"";

// Leaves out '=', '#' and blanks, so a written key cannot be cut short or taken for a comment.
bool is_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':';
}

// A value reads back from a one-line entry only when trimming leaves it as it is.
bool needs_multiline(std::string_view value) {
  return value.find_first_of("\r\n") != std::string_view::npos || trim(value).size() != value.size();
}

// Each line of a multi-line value as written: one more CR for a line that ends in CR, since the
// reader takes one CR off every line (the line end of a CRLF file).
std::string multiline_body(std::string_view value) {
  std::string out;
  for (size_t start = 0;;) {
    size_t nl = value.find('\n', start);
    std::string_view line = value.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    out += line;
    // "a\r\nb" is written as "a\r\r\nb"; the reader takes one CR off and gets the original back.
    if (!line.empty() && line.back() == '\r') out += '\r';
    if (nl == std::string_view::npos) return out;
    out += '\n';
    start = nl + 1;
  }
}

std::string format_entry(std::string_view key, std::string_view value) {
  std::string out(key);
  // The closing quotes need a line of their own, since the reader looks for them only as a whole
  // trimmed line.
  if (needs_multiline(value)) {
    out += " = \"\"\"\n";
    out += multiline_body(value);
    out += "\n\"\"\"";
  } else {
    out += " = ";
    out += value;
  }
  return out;
}

std::string_view strip_cr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}
}  // namespace

// ---- flags ----

std::optional<bool> FlagSet::get(std::string_view name) const {
  for (const auto& f : flags) {
    if (f.name == name) return f.on;
  }
  return std::nullopt;
}

void FlagSet::set(std::string_view name, bool on) {
  // A known flag is changed in place, keeping its first position and a single entry: "a, nob, noa"
  // becomes "noa, nob".
  for (auto& f : flags) {
    if (f.name == name) {
      f.on = on;
      return;
    }
  }
  flags.push_back({std::string(name), on});
}

void FlagSet::erase(std::string_view name) {
  // Forgets the flag, so get() gives nullopt afterwards, unlike a cleared flag, which gives false.
  flags.erase(std::remove_if(flags.begin(), flags.end(), [&](const Flag& f) { return f.name == name; }), flags.end());
}

std::string FlagSet::str() const {
  std::string out;
  for (const auto& f : flags) {
    if (!out.empty()) out += ", ";
    if (!f.on) out += "no";
    out += f.name;
  }
  return out;
}

FlagSet parse_flags(std::string_view text) {
  FlagSet set;
  for (const auto& piece : split(text, ',')) {
    std::string_view name = trim(piece);
    if (name.empty()) continue;
    // Purely a prefix test: "nodes" clears a flag named "des". A bare "no" leaves an empty name
    // and is skipped below.
    bool on = !starts_with(name, "no");
    if (!on) name.remove_prefix(2);
    if (!name.empty()) set.set(name, on);
  }
  return set;
}

// ---- settings ----

bool Settings::is_valid_key(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), is_key_char);
}

bool Settings::load_file(const std::filesystem::path& path) {
  path_ = path;
  auto text = read_file(path);
  if (!text) {
    // Loading empty text drops the entries of an earlier file, so they cannot be saved to the new
    // path. Defaults stay.
    load_text("");
    return false;
  }
  load_text(*text);
  return true;
}

bool Settings::load_text(std::string_view text) {
  ++version_;
  lines_.clear();
  problems_.clear();
  modified_ = false;
  // Each physical line as read (kept for writing back) and without its CR line end.
  std::vector<std::string_view> as_read, phys;
  // A final line break does not produce an extra empty line. The views point into text, so it must
  // stay alive until the lines are copied.
  for (size_t start = 0; start < text.size();) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    as_read.push_back(text.substr(start, nl - start));
    phys.push_back(strip_cr(as_read.back()));
    start = nl + 1;
  }
  for (size_t i = 0; i < phys.size(); ++i) {
    std::string_view line = phys[i];
    std::string_view t = trim(line);
    int line_no = static_cast<int>(i) + 1;
    if (t.empty() || t[0] == '#') {
      lines_.push_back({std::string(line), "", "", false});
      continue;
    }
    // Only the first '=' separates, so "a = b=c" gives a the value "b=c".
    size_t eq = t.find('=');
    std::string_view key = eq == std::string_view::npos ? t : trim(t.substr(0, eq));
    if (eq == std::string_view::npos || !is_valid_key(key)) {
      problems_.push_back({line_no, eq == std::string_view::npos ? "no '=' in line" : "invalid key"});
      lines_.push_back({std::string(line), "", "", false});
      continue;
    }
    std::string_view value = trim(t.substr(eq + 1));
    if (value != kMultiline) {
      lines_.push_back({std::string(line), std::string(key), std::string(value), false});
      continue;
    }
    // Multi-line value: everything up to a line that is `"""` alone.
    size_t end = i + 1;
    while (end < phys.size() && trim(phys[end]) != kMultiline) ++end;
    if (end == phys.size()) {
      problems_.push_back({line_no, "multi-line value without closing \"\"\""});
      // All remaining lines are kept as unreadable, since where the value should end is unknown.
      // The first is marked so that set() can insert new entries ahead of the block.
      for (size_t first = i; i < phys.size(); ++i) lines_.push_back({std::string(phys[i]), "", "", false, i == first});
      break;
    }
    Line entry{std::string(line), std::string(key), "", false};
    for (size_t j = i + 1; j < end; ++j) {
      // Breaks go between lines only, so a one-line body gets no trailing break and an empty body
      // gives an empty value.
      if (j > i + 1) entry.value += '\n';
      entry.value += phys[j];
    }
    // raw takes the body and closing line with their CRs. Built from the stripped lines, an
    // untouched value whose lines end in CR would lose one at each load and save.
    for (size_t j = i + 1; j <= end; ++j) {
      entry.raw += '\n';
      entry.raw += as_read[j];
    }
    lines_.push_back(std::move(entry));
    // Stops on the closing line; the loop's own increment then moves past it.
    i = end;
  }
  reindex();
  return problems_.empty();
}

void Settings::reindex() {
  index_.clear();
  // Going forward lets a later line overwrite an earlier one, which is how the last line for a key
  // wins.
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].key.empty()) index_[lines_[i].key] = i;
  }
}

// The pointer is good only until lines_ next changes.
const Settings::Line* Settings::find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &lines_[it->second];
}

std::optional<std::string> Settings::get(std::string_view key) const {
  // A key set to an empty value still counts as set and hides its default.
  if (const Line* l = find(key)) return l->value;
  auto it = defaults_.find(key);
  if (it != defaults_.end()) return it->second;
  return std::nullopt;
}

std::optional<bool> Settings::get_bool(std::string_view key) const {
  auto v = get(key);
  if (!v) return std::nullopt;
  std::string t = to_lower(trim(*v));
  if (t == "true" || t == "yes" || t == "1") return true;
  if (t == "false" || t == "no" || t == "0") return false;
  // A set but unrecognized value gives nullopt and does not fall back to the default.
  return std::nullopt;
}

std::optional<double> Settings::get_number(std::string_view key) const {
  auto v = get(key);
  if (!v) return std::nullopt;
  return parse_number(trim(*v));
}

FlagSet Settings::get_flags(std::string_view key) const {
  auto v = get(key);
  return v ? parse_flags(*v) : FlagSet{};
}

bool Settings::set(std::string_view key, std::string_view value) {
  if (!is_valid_key(key)) return false;
  // Such a line would close the written block early and turn the rest of the value into separate
  // lines. Trimmed as in load_text, so a padded one is caught too. All checks come before any
  // change.
  for (const auto& l : split(value, '\n')) {
    if (trim(l) == kMultiline) return false;
  }
  modified_ = true;
  ++version_;
  auto it = index_.find(key);
  if (it != index_.end()) {
    // Only the last line for the key changes; earlier duplicates keep their text and stay
    // overridden.
    Line& l = lines_[it->second];
    l.value = std::string(value);
    l.dirty = true;
    return true;
  }
  // Gives end() when no block is left open, so the new entry is then simply appended.
  auto unclosed = std::find_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.unclosed_block; });
  lines_.insert(unclosed, {"", std::string(key), std::string(value), true});
  reindex();
  return true;
}

bool Settings::remove(std::string_view key) {
  auto before = lines_.size();
  // Every line for the key has to go, or an earlier duplicate would come back into force.
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.key == key; }), lines_.end());
  if (lines_.size() == before) return false;
  modified_ = true;
  ++version_;
  reindex();
  return true;
}

void Settings::set_default(std::string_view key, std::string_view value) {
  defaults_[std::string(key)] = std::string(value);
  // Defaults change what get() answers, so the version moves, but they are not written, so
  // modified_ stays as it is.
  ++version_;
}

std::vector<std::string> Settings::keys() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Listed once, at the line that holds its value.
    if (!lines_[i].key.empty() && index_.find(lines_[i].key)->second == i) out.push_back(lines_[i].key);
  }
  return out;
}

std::string Settings::to_text() const {
  std::string out;
  for (const auto& l : lines_) {
    // Every line gets a '\n', the last one included, even if the loaded text ended without it.
    out += l.dirty ? format_entry(l.key, l.value) : l.raw;
    out += '\n';
  }
  return out;
}

bool Settings::save() {
  // A failed write leaves modified_ set, so the changes still count as unsaved.
  if (path_.empty() || !save_to(path_)) return false;
  modified_ = false;
  return true;
}

bool Settings::save_to(const std::filesystem::path& path) const { return atomic_write_file(path, to_text()).ok; }

}  // namespace qv
