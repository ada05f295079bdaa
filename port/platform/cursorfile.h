// Reading Win32 cursor files: static cursors (".cur") and animated ones (".ani").
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One cursor image: RGBA, 4 bytes a pixel, rows top-down, and the hot spot
// in pixels from the top-left corner.
struct SCursorImage
{
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nHotSpotX = 0;
    int32_t nHotSpotY = 0;
    std::vector<uint8_t> Pixels;
};

// A whole cursor file, read and checked. A static cursor has one frame and
// one step; an animated one walks its steps, each showing a frame for its
// rate in jiffies (1/60 s).
struct SCursorFile
{
    bool bAnimated = false;
    std::vector<SCursorImage> Frames;
    uint32_t nSteps = 0;
    // The frame of each step; empty when step i shows frame i.
    std::vector<uint32_t> Sequence;
    // The rate of each step; empty when every step takes the default rate.
    std::vector<uint32_t> Rates;
    uint32_t nDefaultRate = 0;
    // The milliseconds of one pass through all steps.
    uint32_t nCycleMilliseconds = 0;
};

// Reads one ".cur" resource that starts at the offset: every image of its
// directory is read and checked, the first becomes the image. Refused
// (false) unless reserved is 0, the type 2 and the count 1 to 256; an image
// must have the 40-byte header, 8 or 24 bits a pixel, no compression, the
// directory's width and twice its height, and lie inside the data. On
// success nEnd is where the last image's mask ended.
bool DecodeCursorResource(std::vector<uint8_t> const& Data, size_t nStart, SCursorImage& Image, size_t& nEnd);

// Reads a whole cursor file: "RIFF" files as animated cursors, anything
// else as a ".cur" resource. An animated cursor is refused unless every
// frame decodes, every step shows an existing frame and has a time, and one
// cycle takes at least a millisecond.
bool DecodeCursorFile(std::vector<uint8_t> const& Data, SCursorFile& Cursor);

// The step of an animated cursor that shows at the milliseconds since it was
// set, or -1 when no step fits. nCycleStart (0 when the cursor is set) keeps
// the start of the cycle under way and moves on with each call.
int32_t ChooseCursorStep(SCursorFile const& Cursor, uint32_t nElapsedMilliseconds, uint32_t& nCycleStart);

// The frame that the step shows (the sequence's entry, or the step itself).
uint32_t FrameOfCursorStep(SCursorFile const& Cursor, uint32_t nStep);
