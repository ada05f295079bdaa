// The game's cursors on the screen: SDL cursors made from the cursor files' images, animated ones stepped by the layer's clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "port/platform/cursorfile.h"
#include "port/platform/win32types.h"

struct SDL_Cursor;
struct SDL_Surface;

// One image of a cursor file as SDL shows it.
struct SShellCursorFrame
{
    SDL_Cursor* pCursor = nullptr; // owned by CShellCursors
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nHotSpotX = 0;
    int32_t nHotSpotY = 0;
};

// Turns the cursors that the layer loaded (LoadCursorFromFileA) into SDL
// cursors when they are first selected and keeps them until it goes. Needs
// the SDL video subsystem.
class CShellCursors
{
public:
    CShellCursors();
    CShellCursors(CShellCursors const&) = delete;
    CShellCursors& operator=(CShellCursors const&) = delete;
    // Frees every SDL cursor it made; SDL falls back to its default cursor.
    ~CShellCursors();

    // Makes the cursor current and shows it; an animated cursor starts its
    // cycle at the given time and shows the frame of its first step. Null,
    // or the current cursor, changes nothing. False when the cursor's images
    // cannot become SDL cursors.
    bool Select(HCURSOR hCursor, uint32_t nNowMilliseconds);
    // Shows the frame of the current animated cursor that belongs to the
    // time since it was selected; a static cursor is shown again.
    void Tick(uint32_t nNowMilliseconds);

    HCURSOR GetCurrent() const { return m_hCurrent; }
    // The frame shown last, or -1.
    int32_t GetShownFrame() const { return m_nShownFrame; }
    // The SDL frames made for the cursor, or null when it was never selected.
    std::vector<SShellCursorFrame> const* FindFrames(HCURSOR hCursor) const;

    // The RGBA surface of an image (caller frees it with SDL_FreeSurface);
    // null when SDL cannot make it.
    static SDL_Surface* MakeCursorSurface(SCursorImage const& Image);

private:
    struct SEntry
    {
        SCursorFile File;
        std::vector<SShellCursorFrame> Frames;
    };

    SEntry* Prepare(HCURSOR hCursor);
    void Show(SEntry const& Entry, uint32_t nFrame);

    std::map<HCURSOR, std::unique_ptr<SEntry>> m_Entries;
    HCURSOR m_hCurrent = nullptr;
    uint32_t m_nStart = 0;
    uint32_t m_nCycleStart = 0;
    int32_t m_nShownFrame = -1;
};
