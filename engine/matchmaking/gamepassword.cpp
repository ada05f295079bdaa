// Salted hashes of game passwords through libsodium's generic hash.
#include "engine/matchmaking/gamepassword.h"

#include <sodium.h>

#include <array>

namespace gamepassword
{
namespace
{
// Separates these hashes from every other use of the same function.
constexpr char PERSONAL[crypto_generichash_blake2b_PERSONALBYTES + 1] = "rz5 game joining";
} // namespace

CString Hash(CString const& Password, int32_t nGameId)
{
    if (Password.IsEmpty())
    {
        return CString();
    }
    // The library picks its implementations once; calling it again does nothing.
    if (sodium_init() < 0)
    {
        return CString();
    }
    std::array<unsigned char, crypto_generichash_blake2b_SALTBYTES> Salt{};
    auto const nId = static_cast<uint32_t>(nGameId);
    for (size_t i = 0; i < 4; ++i)
    {
        Salt[i] = static_cast<unsigned char>((nId >> (8 * i)) & 0xFFu);
    }
    std::array<unsigned char, 32> Digest{};
    crypto_generichash_blake2b_salt_personal(Digest.data(), Digest.size(),
                                             reinterpret_cast<unsigned char const*>(Password.GetCharPtr()),
                                             static_cast<unsigned long long>(Password.GetSize()), nullptr, 0,
                                             Salt.data(), reinterpret_cast<unsigned char const*>(PERSONAL));
    std::array<char, 2 * 32 + 1> Hex{};
    sodium_bin2hex(Hex.data(), Hex.size(), Digest.data(), Digest.size());
    return CString(Hex.data());
}

bool Opens(CString const& Typed, int32_t nGameId, CString const& Listed)
{
    if (Listed.IsEmpty())
    {
        return true;
    }
    CString const Hashed = Hash(Typed, nGameId);
    return Hashed.GetSize() == Listed.GetSize() &&
           sodium_memcmp(Hashed.GetCharPtr(), Listed.GetCharPtr(), static_cast<size_t>(Hashed.GetSize())) == 0;
}
} // namespace gamepassword
