#pragma once
// One-way digests for what is stored but must never be read back, such as a
// lock password: SHA-256, its HMAC, and PBKDF2 over the HMAC, which makes a
// guess as slow as its iteration count.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view data);
Sha256Digest hmacSha256(std::string_view key, std::string_view message);
// The first 32 bytes of PBKDF2-HMAC-SHA256 of the password and salt.
Sha256Digest pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations);

// Lower-case hexadecimal of the bytes, and back (nothing when not hex).
std::string toHex(std::string_view bytes);
bool fromHex(std::string_view hex, std::string& bytes);

// Bytes from the system's random source; false when it fails.
bool randomBytes(std::size_t count, std::string& out);

}  // namespace quib
