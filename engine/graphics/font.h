// CFont: the measuring side of the renderer's fonts, which text layout relies on.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

// A font of the renderer. Layout code only measures with it; the drawing fonts
// derive from it and add their own drawing operations.
class CFont
{
public:
    virtual ~CFont() = default;

    // Fonts read from the data files are filed under this name.
    virtual CString GetName() const = 0;
    // The pixel width of the text as the font draws it: for a text with line
    // ends the width of its widest line; 0 for the empty text.
    virtual int32_t GetWidthOfString(CString const& Text) const = 0;
    // The line height in pixels.
    virtual int32_t GetHeight() const = 0;
};
