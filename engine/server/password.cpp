/*
 * Makes and checks stored password strings, choosing the scheme from the stored string itself:
 * empty first, then the first format's prefix, and anything else goes to libsodium. New non-empty
 * passwords get libsodium's own format only, so a first-format entry changes only when a caller
 * hashes the password again. Paths that hash or parse through libsodium initialise it first.
 */
#include "engine/server/password.h"

#include <sodium.h>

#include "engine/core/text.h"

namespace qv {

namespace {

constexpr std::string_view kFirstFormatPrefix = "#sha256#";

struct Limits {
  unsigned long long ops;
  size_t mem;
};

Limits limits_of(PasswordCost cost) {
  if (cost == PasswordCost::Minimum) return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// sodium_init answers 1 when already initialised, so repeated calls pass; only a negative result
// is a failure.
bool sodium_ready() { return sodium_init() >= 0; }

// sodium_bin2hex also writes a terminating zero, hence the extra byte and the pop_back: 32 bytes
// fill 65 characters and return 64.
std::string hex_of(const unsigned char* bytes, size_t n) {
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

// "#sha256#<salt hex>#<digest hex>": the digest is SHA-256 of salt, name and password.
bool verify_first_format(std::string_view stored, std::string_view name, std::string_view password) {
  // The caller must have checked the prefix already.
  std::string_view rest = stored.substr(kFirstFormatPrefix.size());
  const size_t sep = rest.find('#');
  if (sep == std::string_view::npos) return false;
  // Two hex digits make one byte: 32 digits get a 17-byte buffer, cut to the 16 decoded.
  std::string salt(sep / 2 + 1, '\0');
  size_t salt_len = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(salt.data()), salt.size(), rest.data(), sep, nullptr, &salt_len,
                     nullptr) != 0)
    return false;
  salt.resize(salt_len);
  const std::string input = salt + std::string(name) + std::string(password);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  const std::string expected = hex_of(digest, sizeof digest);
  const std::string_view given = rest.substr(sep + 1);
  // Sizes are compared first because sodium_memcmp reads the same length from both sides. hex_of
  // writes lowercase, so an uppercase digest does not match.
  return given.size() == expected.size() && sodium_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

bool is_first_format(std::string_view stored) { return stored.substr(0, kFirstFormatPrefix.size()) == kFirstFormatPrefix; }

}  // namespace

PasswordCost password_cost_from(std::string_view setting) {
  return to_lower(trim(setting)) == "minimum" ? PasswordCost::Minimum : PasswordCost::Interactive;
}

std::optional<std::string> make_password_hash(std::string_view password, PasswordCost cost) {
  if (password.empty()) return std::string();
  if (!sodium_ready()) return std::nullopt;
  const Limits l = limits_of(cost);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), l.ops, l.mem) != 0) return std::nullopt;
  return std::string(out);
}

bool verify_password(std::string_view stored_hash, std::string_view name, std::string_view password) {
  if (stored_hash.empty()) return password.empty();
  if (!sodium_ready()) return false;
  if (is_first_format(stored_hash)) return verify_first_format(stored_hash, name, password);
  const std::string stored(stored_hash);  // libsodium reads a terminated string
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool password_needs_rehash(std::string_view stored_hash, PasswordCost cost) {
  if (stored_hash.empty()) return false;
  if (is_first_format(stored_hash)) return true;
  if (!sodium_ready()) return false;
  const Limits l = limits_of(cost);
  const std::string stored(stored_hash);
  // Nonzero covers both differing limits and a string libsodium cannot parse.
  return crypto_pwhash_str_needs_rehash(stored.c_str(), l.ops, l.mem) != 0;
}

}  // namespace qv
