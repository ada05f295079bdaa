// Argon2id hashes through libsodium.
#include "programs/matchmaker/passwords.h"

#include <sodium.h>

#include <string>

#include "programs/matchmaker/metaserverdatabase.h"

namespace passwords
{
bool Start()
{
    // sodium_init returns 0 on first success and 1 when libsodium is already started, so both
    // count as started; it returns -1 on failure.
    return sodium_init() >= 0;
}

bool IsHash(CString const& Stored)
{
    // rfind from position 0 only tests whether the text begins with the prefix.
    return Stored.GetString().rfind("$argon2id$", 0) == 0;
}

CString Hash(CString const& Digest, uint64_t nOperations, uint64_t nMemory)
{
    std::string Hashed(crypto_pwhash_STRBYTES, '\0');
    // The buffer is crypto_pwhash_STRBYTES long and gets a NUL-terminated string, so building the
    // result from c_str() drops the unused tail.
    if (crypto_pwhash_str_alg(Hashed.data(), Digest.GetCharPtr(), static_cast<unsigned long long>(Digest.GetSize()),
                              nOperations, static_cast<size_t>(nMemory), crypto_pwhash_ALG_ARGON2ID13) != 0)
    {
        throw CDatabaseException(__LINE__, __FILE__, "Password hashing failed");
    }
    return CString(Hashed.c_str());
}

bool Verify(CString const& Stored, CString const& Digest)
{
    // IsHash runs first, so any stored form other than Argon2id returns false here without calling
    // libsodium.
    return IsHash(Stored) && crypto_pwhash_str_verify(Stored.GetCharPtr(), Digest.GetCharPtr(),
                                                      static_cast<unsigned long long>(Digest.GetSize())) == 0;
}
} // namespace passwords
