// Stored passwords of the matchmaking server: an Argon2id hash of the digest the client sends, and the older forms
// of stored password that a login still accepts once.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

namespace passwords
{
// Starts libsodium; false when it cannot.
bool Start();
// Whether the stored text is an Argon2id hash.
bool IsHash(CString const& Stored);
// The Argon2id hash of the digest with the cost given; throws CDatabaseException when hashing fails (out of memory).
CString Hash(CString const& Digest, uint64_t nOperations, uint64_t nMemory);
// Whether the digest matches the stored hash.
bool Verify(CString const& Stored, CString const& Digest);
} // namespace passwords
