// Accounts: the account store "auth.txt" of the world folder and the auth handler interface.
//
// File format, one account a line: `name:password_hash:privilege,privilege:last_login`
// (last_login in Unix seconds, -1 when none recorded; all four fields, printable ASCII). A line that cannot be read is
// reported to the log with its line number, kept verbatim in memory and written back unchanged,
// so a damaged account is never lost silently; the other lines load normally. Every change is
// written at once with an atomic replace.
//
// AuthHandler is what the server asks; the server layer may replace the file-backed default.
// Privileges a player holds are computed by the server from the stored set (see
// Server::get_player_privs), never written back here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace qv {

using PrivSet = std::set<std::string, std::less<>>;

struct AuthEntry {
  std::string name;
  std::string password;  // the stored hash; "" = empty password
  PrivSet privileges;
  std::optional<int64_t> last_login;
  bool operator==(const AuthEntry&) const = default;
};

// "interact, shout" → {"interact", "shout"} (spaces trimmed, empties skipped).
PrivSet parse_privs(std::string_view text, char sep = ',');
std::string privs_to_string(const PrivSet& privs, std::string_view sep = ",");

class AuthHandler {
 public:
  virtual ~AuthHandler() = default;
  virtual std::optional<AuthEntry> get_auth(std::string_view name) const = 0;
  // False when the account exists or the name is not a valid player name.
  virtual bool create_auth(std::string_view name, std::string_view password_hash, const PrivSet& privs) = 0;
  virtual bool delete_auth(std::string_view name) = 0;
  virtual bool set_password(std::string_view name, std::string_view password_hash) = 0;
  virtual bool set_privileges(std::string_view name, const PrivSet& privs) = 0;
  virtual bool record_login(std::string_view name, int64_t when) = 0;
  virtual std::vector<std::string> names() const = 0;
};

// The file-backed account store.
class AuthFile final : public AuthHandler {
 public:
  // Reads the file when present (a missing file is an empty store); problems go to the log.
  AuthFile(std::filesystem::path path, Log& log);

  std::optional<AuthEntry> get_auth(std::string_view name) const override;
  bool create_auth(std::string_view name, std::string_view password_hash, const PrivSet& privs) override;
  bool delete_auth(std::string_view name) override;
  bool set_password(std::string_view name, std::string_view password_hash) override;
  bool set_privileges(std::string_view name, const PrivSet& privs) override;
  bool record_login(std::string_view name, int64_t when) override;
  std::vector<std::string> names() const override;

  // The file text as written.
  std::string to_text() const;
  bool save() const;
  // 1-based line numbers of the lines that could not be read at load.
  const std::vector<int>& bad_lines() const { return bad_lines_; }

  // One line of the format; nullopt when malformed.
  static std::optional<AuthEntry> parse_line(std::string_view line);
  static std::string format_line(const AuthEntry& e);

 private:
  AuthEntry* find(std::string_view name);
  const AuthEntry* find(std::string_view name) const;

  std::filesystem::path path_;
  Log& log_;
  // In file order: an account, or a line kept verbatim.
  std::vector<std::variant<AuthEntry, std::string>> lines_;
  std::vector<int> bad_lines_;
};

}  // namespace qv
