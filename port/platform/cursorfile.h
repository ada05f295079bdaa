// Recognising Win32 cursor files: static cursors (".cur") and animated ones (".ani").
#pragma once

#include <cstdint>
#include <vector>

enum class ECursorFileKind
{
    NotACursor,
    Static,
    Animated,
};

// Checks the file's structure without trusting any count or offset in it: a
// static cursor is an icon directory of type 1 or 2 whose images lie inside
// the file; an animated cursor is a RIFF form "ACON" with its "anih" header.
ECursorFileKind ClassifyCursorFile(std::vector<uint8_t> const& Data);
