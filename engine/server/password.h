// Password hashes kept in the account store, made and checked with libsodium.
//
// A hash is libsodium's Argon2id string ("$argon2id$v=19$m=...,t=...,p=...$salt$digest"), which
// carries its own random salt and cost. The empty password is stored as "" and matches only
// the empty password. Entries of the first format ("#sha256#<salt hex>#<digest hex>", SHA-256
// of the salt, the name and the password) still verify and report that they need a rehash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// How much work a new hash costs: Interactive (libsodium's interactive limits, the default) or
// Minimum (its smallest limits, for tests; setting password_hash_cost = minimum).
enum class PasswordCost { Interactive, Minimum };
PasswordCost password_cost_from(std::string_view setting);

// "" for the empty password; none when the hash cannot be made (out of memory).
std::optional<std::string> make_password_hash(std::string_view password, PasswordCost cost = PasswordCost::Interactive);
bool verify_password(std::string_view stored_hash, std::string_view name, std::string_view password);
// True for an entry of the first format or one made with other limits than cost's.
bool password_needs_rehash(std::string_view stored_hash, PasswordCost cost = PasswordCost::Interactive);

}  // namespace qv
