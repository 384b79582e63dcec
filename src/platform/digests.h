#pragma once
// The digests a TURN relay speaks (SHA-1 in HMAC for its message integrity, MD5 for its long-term
// key) and base64 for its REST passwords: old hashes, kept here only because the relay's
// protocol fixes them, never for anything of the game's own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Sha1Digest = std::array<uint8_t, 20>;
using Md5Digest = std::array<uint8_t, 16>;

Sha1Digest Sha1(const uint8_t* bytes, size_t size);
Sha1Digest HmacSha1(const uint8_t* key, size_t keySize, const uint8_t* bytes, size_t size);
Md5Digest Md5(const uint8_t* bytes, size_t size);
std::string Base64(const uint8_t* bytes, size_t size);
