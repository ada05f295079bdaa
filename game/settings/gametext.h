// The game's texts: a localisation key made into a text, formatted under the settings' text condition, and numbers
// written as literal parameters.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/text/internationalizedtext.h"

// The key's text, ready for its named parameters (CText::Set). A key the
// table lacks is reported naming the caller. Numbers, names and dates go in
// as literal parameters (NumberText below), never as keys: the table adds
// every key it lacks, so a formatted value passed as a key would grow it.
CText KeyText(char const* pKey, char const* pFile = __builtin_FILE(), int nLine = __builtin_LINE());
CText KeyText(CString const& Key, char const* pFile = __builtin_FILE(), int nLine = __builtin_LINE());

// A text formatted under the settings' text condition.
CString TextString(CText const& Text);

// A key's text without parameters, formatted.
CString KeyString(char const* pKey, char const* pFile = __builtin_FILE(), int nLine = __builtin_LINE());
CString KeyString(CString const& Key, char const* pFile = __builtin_FILE(), int nLine = __builtin_LINE());

// A number written by a printf format in the C locale: "%+d", "%d" for
// whole numbers; "%.1f", "%.2f", "%+.2f" for others.
CString NumberText(char const* pFormat, int32_t nValue);
CString NumberText(char const* pFormat, double fValue);
