/*
 * Keeps player accounts in a text file with one line per account, held in memory as a list of
 * parsed entries mixed with the raw text of lines that could not be used. Loading fills the list,
 * and each successful lookup or change works on the parsed entries only. Every change then writes
 * the whole list back, so unusable lines keep their place and text. A changing method returns
 * false both when it refuses and when the write fails; in the second case the change remains in
 * memory.
 */
#include "engine/server/auth.h"

#include <algorithm>

#include "engine/core/fs.h"
#include "engine/core/text.h"

namespace qv {

PrivSet parse_privs(std::string_view text, char sep) {
  PrivSet out;
  // Blank pieces are skipped and repeats merge in the set: "a, ,b,a" split at commas gives a and
  // b.
  for (const auto& piece : split(text, sep)) {
    auto p = trim(piece);
    if (!p.empty()) out.emplace(p);
  }
  return out;
}

std::string privs_to_string(const PrivSet& privs, std::string_view sep) {
  return join(std::vector<std::string>(privs.begin(), privs.end()), sep);
}

AuthFile::AuthFile(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {
  auto text = read_file(path_);
  if (!text) return;
  auto lines = split(*text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // Accepts files with Windows line ends; the line is written back without the carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trim(line).empty()) continue;
    if (auto e = parse_line(line)) {
      // The first account of a name wins. The later line is stored as plain text, so find cannot
      // return it but saving still writes it.
      if (find(e->name)) {
        log_.error("auth.txt line " + std::to_string(i + 1) + ": duplicate account '" + e->name + "' kept as is");
        bad_lines_.push_back(static_cast<int>(i + 1));
        lines_.emplace_back(line);
        continue;
      }
      lines_.emplace_back(std::move(*e));
    } else {
      // The line's text may hold a password hash: it is not logged.
      log_.error("auth.txt line " + std::to_string(i + 1) + ": cannot read the account; the line is kept unchanged");
      bad_lines_.push_back(static_cast<int>(i + 1));
      lines_.emplace_back(line);
    }
  }
}

namespace {

// Printable ASCII only: a control byte (a NUL included) in a privilege name is damage.
bool valid_privilege_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

// Every line is written with its four fields: one with fewer was cut short (its privileges
// may be missing) and is not read.
std::optional<AuthEntry> AuthFile::parse_line(std::string_view line) {
  auto parts = split(line, ':');
  // A colon inside a field would make a fifth part, and such a line is refused as well.
  if (parts.size() != 4) return std::nullopt;
  AuthEntry e;
  e.name = parts[0];
  if (!is_valid_player_name(e.name)) return std::nullopt;
  e.password = parts[1];
  if (!valid_privilege_text(parts[1]) || !valid_privilege_text(parts[2])) return std::nullopt;
  e.privileges = parse_privs(parts[2]);
  auto t = parse_int(trim(parts[3]));
  if (!t) return std::nullopt;
  // A negative time, written as -1 by format_line, means that the account has never logged in, and
  // last_login stays unset.
  if (*t >= 0) e.last_login = *t;
  return e;
}

std::string AuthFile::format_line(const AuthEntry& e) {
  return e.name + ":" + e.password + ":" + privs_to_string(e.privileges) + ":" +
         std::to_string(e.last_login.value_or(-1));
}

AuthEntry* AuthFile::find(std::string_view name) {
  // The returned pointer leads into lines_, so it must not be kept once entries are added or
  // erased.
  for (auto& l : lines_)
    if (auto* e = std::get_if<AuthEntry>(&l); e && e->name == name) return e;
  return nullptr;
}
// The cast is sound because the other overload changes nothing, and the result is const again.
const AuthEntry* AuthFile::find(std::string_view name) const { return const_cast<AuthFile*>(this)->find(name); }

std::optional<AuthEntry> AuthFile::get_auth(std::string_view name) const {
  if (const auto* e = find(name)) return *e;
  return std::nullopt;
}

bool AuthFile::create_auth(std::string_view name, std::string_view password_hash, const PrivSet& privs) {
  if (!is_valid_player_name(name) || find(name)) return false;
  lines_.emplace_back(AuthEntry{std::string(name), std::string(password_hash), privs, std::nullopt});
  return save();
}

bool AuthFile::delete_auth(std::string_view name) {
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (auto* e = std::get_if<AuthEntry>(&*it); e && e->name == name) {
      // Erasing invalidates the iterator, so the method returns from here without stepping the
      // loop again.
      lines_.erase(it);
      return save();
    }
  }
  return false;
}

bool AuthFile::set_password(std::string_view name, std::string_view password_hash) {
  auto* e = find(name);
  if (!e) return false;
  e->password = password_hash;
  return save();
}

bool AuthFile::set_privileges(std::string_view name, const PrivSet& privs) {
  auto* e = find(name);
  if (!e) return false;
  e->privileges = privs;
  return save();
}

bool AuthFile::record_login(std::string_view name, int64_t when) {
  auto* e = find(name);
  if (!e) return false;
  e->last_login = when;
  return save();
}

std::vector<std::string> AuthFile::names() const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (const auto* e = std::get_if<AuthEntry>(&l)) out.push_back(e->name);
  return out;
}

std::string AuthFile::to_text() const {
  std::string out;
  for (const auto& l : lines_) {
    if (const auto* e = std::get_if<AuthEntry>(&l))
      out += format_line(*e);
    else
      out += std::get<std::string>(l);
    // The last line ends with a newline too; the empty piece this leaves at the end is skipped on
    // loading.
    out += '\n';
  }
  return out;
}

bool AuthFile::save() const {
  if (atomic_write_file(path_, to_text())) return true;
  log_.error("cannot write " + path_.string());
  return false;
}

}  // namespace qv
