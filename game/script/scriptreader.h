// What the readers of condition and effect blocks share: passing over a statement's value, the error line, and the check of province numbers.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

class CReader;

namespace scriptreader
{
// Whether the statement just read opened a block ("{" as its value).
bool HasBlockValue(CReader const& reader);
// Passes over the statement's value: a block is skipped whole, to its
// closing brace, so that nothing of it reaches the enclosing block.
void SkipValue(CReader& reader);
// Logs a script error in the game's error category: the text, " in " and the reader's file name.
void LogError(CReader const& reader, CString const& text);
// Whether the number is a province of the loaded map (1 up to the last
// province). While no map or game is loaded every positive number passes:
// it is checked again whenever it is used.
bool IsProvinceId(int32_t id);
// The text in lower case: keywords of scripts are matched whatever their case.
CString LowerCase(char const* text);
} // namespace scriptreader
