// The form in which a matchmaking game's join password is kept and listed: a hash salted with the game's id, so that
// neither the server's tables nor the listings that every client receives hold the password itself.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

namespace gamepassword
{
// Empty for an empty password (an open game); otherwise 64 lowercase hexadecimal digits of a 32-byte BLAKE2b hash of
// the password, salted with the game id.
CString Hash(CString const& Password, int32_t nGameId);
// Whether the typed text opens the game whose listed password field is given: any text for an open game, otherwise
// exactly the text whose hash is listed.
bool Opens(CString const& Typed, int32_t nGameId, CString const& Listed);
} // namespace gamepassword
