// The game's texts: a localisation key made into a text, formatted under the settings' text condition, and numbers
// written as literal parameters.
#include "game/settings/gametext.h"

#include <cstdio>

#include "game/settings/settings.h"

CText KeyText(CString const& Key, char const* pFile, int nLine)
{
    return CCreateText(CString(pFile), nLine)(Key);
}

CText KeyText(char const* pKey, char const* pFile, int nLine)
{
    return KeyText(CString(pKey != nullptr ? pKey : ""), pFile, nLine);
}

CString TextString(CText const& Text)
{
    return Text.GetString(CSettings::AccessInstance().GetTextCondition());
}

CString KeyString(CString const& Key, char const* pFile, int nLine)
{
    return TextString(KeyText(Key, pFile, nLine));
}

CString KeyString(char const* pKey, char const* pFile, int nLine)
{
    return TextString(KeyText(pKey, pFile, nLine));
}

CString NumberText(char const* pFormat, int32_t nValue)
{
    char Text[64];
    std::snprintf(Text, sizeof Text, pFormat, static_cast<int>(nValue));
    return CString(Text);
}

CString NumberText(char const* pFormat, double fValue)
{
    char Text[64];
    std::snprintf(Text, sizeof Text, pFormat, fValue);
    return CString(Text);
}
