// Small helpers that the matchmaking server's sources share: its log line, the parameter list of a statement, and the
// user type that an account row's type column names.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "engine/system/log.h"

namespace metaserversupport
{
// A line in the Metaserver category, naming the caller's file and line.
inline CLogStream MetaLog(char const* pFile = __builtin_FILE(), unsigned int nLine = __builtin_LINE())
{
    return Log(pFile, nLine, MetaserverRelease.GetKey());
}

inline CArray<CString> Values(std::initializer_list<CString> List)
{
    CArray<CString> Result;
    for (CString const& Value : List)
    {
        Result.push_back(Value);
    }
    return Result;
}

inline CString Decimal(uint32_t nValue)
{
    return CString(nValue);
}

// The type column's text: "admin" and "administrator" both name an administrator, "veltrix" a staff member.
inline EMetaUserType UserTypeFromText(CString const& Text)
{
    if (Text == "admin" || Text == "administrator")
    {
        return META_USER_ADMINISTRATOR;
    }
    return Text == "veltrix" ? META_USER_STAFF : META_USER_NORMAL;
}
} // namespace metaserversupport
