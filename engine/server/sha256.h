// SHA-256 digests and the salted password hashes kept in the account store.
//
// A password hash is "#sha256#<salt hex>#<digest hex>" where the digest is SHA-256 of the salt
// bytes followed by the name and the password, so equal passwords of two players differ.
// The empty password is stored as "" (single-player games use it); verify_password accepts it
// only for the empty password.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

std::array<uint8_t, 32> sha256(std::string_view data);
std::string sha256_hex(std::string_view data);

// salt is raw bytes (the caller draws them from the server's generator).
std::string make_password_hash(std::string_view name, std::string_view password, std::string_view salt);
bool verify_password(std::string_view stored_hash, std::string_view name, std::string_view password);

}  // namespace qv
