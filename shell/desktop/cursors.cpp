// The game's cursors on the screen: SDL cursors made from the cursor files' images, animated ones stepped by the layer's clock.
#include "shell/desktop/cursors.h"

#include <SDL.h>

#include <cstring>
#include <ostream>

#include "engine/system/log.h"

// Caches one entry per HCURSOR, holding the decoded cursor file and one SDL cursor per image
// frame. Select builds the entry through Prepare the first time a handle is seen, makes it current
// and restarts its timing. Tick then shows frame 0 for a still cursor, or for an animated one the
// frame chosen by ChooseCursorStep and FrameOfCursorStep from the milliseconds since selection.
// Tick can read the current entry with at() because Select sets m_hCurrent only after Prepare
// succeeds. The destructor frees every SDL cursor the entries hold.
CShellCursors::CShellCursors() = default;

CShellCursors::~CShellCursors()
{
    for (auto& [hCursor, pEntry] : m_Entries)
    {
        for (SShellCursorFrame const& Frame : pEntry->Frames)
        {
            SDL_FreeCursor(Frame.pCursor);
        }
    }
}

// Returns null unless both sizes are positive and the buffer holds exactly four bytes per pixel; a
// 32x32 image needs 4096 bytes.
SDL_Surface* CShellCursors::MakeCursorSurface(SCursorImage const& Image)
{
    if (Image.nWidth <= 0 || Image.nHeight <= 0 ||
        Image.Pixels.size() != static_cast<size_t>(Image.nWidth) * static_cast<size_t>(Image.nHeight) * 4)
    {
        return nullptr;
    }
    SDL_Surface* const pSurface =
        SDL_CreateRGBSurfaceWithFormat(0, Image.nWidth, Image.nHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (pSurface == nullptr)
    {
        return nullptr;
    }
    size_t const nRow = static_cast<size_t>(Image.nWidth) * 4;
    // Rows are copied one at a time because the surface pitch can be larger than the image's
    // packed row length.
    for (int32_t y = 0; y < Image.nHeight; ++y)
    {
        std::memcpy(static_cast<uint8_t*>(pSurface->pixels) + static_cast<size_t>(y) * pSurface->pitch,
                    Image.Pixels.data() + static_cast<size_t>(y) * nRow, nRow);
    }
    return pSurface;
}

CShellCursors::SEntry* CShellCursors::Prepare(HCURSOR hCursor)
{
    auto const Found = m_Entries.find(hCursor);
    if (Found != m_Entries.end())
    {
        // A cached handle is returned without decoding again. A failed decode is never stored, so
        // the next call tries again.
        return Found->second.get();
    }
    auto pEntry = std::make_unique<SEntry>();
    if (!DecodeCursorFile(hCursor->Data, pEntry->File))
    {
        return nullptr;
    }
    for (SCursorImage const& Image : pEntry->File.Frames)
    {
        SDL_Surface* const pSurface = MakeCursorSurface(Image);
        SDL_Cursor* const pCursor =
            pSurface != nullptr ? SDL_CreateColorCursor(pSurface, Image.nHotSpotX, Image.nHotSpotY) : nullptr;
        // The surface is freed right after the cursor attempt, whether or not a cursor was made.
        SDL_FreeSurface(pSurface);
        if (pCursor == nullptr)
        {
            Log(__FILE__, __LINE__, KernelRelease.GetKey())
                << "Cannot make a cursor of " << hCursor->Path << ": " << SDL_GetError() << std::endl;
            // Cursors already made for earlier frames are released here, because this entry is
            // dropped and never reaches the destructor's loop.
            for (SShellCursorFrame const& Frame : pEntry->Frames)
            {
                SDL_FreeCursor(Frame.pCursor);
            }
            return nullptr;
        }
        pEntry->Frames.push_back({pCursor, Image.nWidth, Image.nHeight, Image.nHotSpotX, Image.nHotSpotY});
    }
    // The pointer is taken before the move empties pEntry; the heap entry keeps its address once
    // the map owns it.
    SEntry* const pPrepared = pEntry.get();
    m_Entries.emplace(hCursor, std::move(pEntry));
    return pPrepared;
}

void CShellCursors::Show(SEntry const& Entry, uint32_t nFrame)
{
    // A frame index past the end is ignored and leaves the cursor already on screen.
    if (nFrame >= Entry.Frames.size())
    {
        return;
    }
    SDL_SetCursor(Entry.Frames[nFrame].pCursor);
    m_nShownFrame = static_cast<int32_t>(nFrame);
}

bool CShellCursors::Select(HCURSOR hCursor, uint32_t nNowMilliseconds)
{
    // A null handle, or the handle already current, succeeds without restarting the animation.
    if (hCursor == nullptr || hCursor == m_hCurrent)
    {
        return true;
    }
    if (Prepare(hCursor) == nullptr)
    {
        // On failure, the cursor that was current stays current.
        return false;
    }
    m_hCurrent = hCursor;
    m_nStart = nNowMilliseconds;
    m_nCycleStart = 0;
    // Ticking at once shows the first frame immediately instead of waiting for the next clock
    // update.
    Tick(nNowMilliseconds);
    return true;
}

void CShellCursors::Tick(uint32_t nNowMilliseconds)
{
    if (m_hCurrent == nullptr)
    {
        return;
    }
    SEntry const& Entry = *m_Entries.at(m_hCurrent);
    if (!Entry.File.bAnimated)
    {
        Show(Entry, 0);
        return;
    }
    // A clock reading earlier than the start counts as zero elapsed time, so the subtraction
    // cannot wrap around.
    uint32_t const nElapsed = nNowMilliseconds >= m_nStart ? nNowMilliseconds - m_nStart : 0;
    int32_t const nStep = ChooseCursorStep(Entry.File, nElapsed, m_nCycleStart);
    // A negative step leaves the frame already shown.
    if (nStep >= 0)
    {
        Show(Entry, FrameOfCursorStep(Entry.File, static_cast<uint32_t>(nStep)));
    }
}

std::vector<SShellCursorFrame> const* CShellCursors::FindFrames(HCURSOR hCursor) const
{
    auto const Found = m_Entries.find(hCursor);
    // Returns null for a handle that was never prepared successfully. The pointer stays valid
    // while the entry remains in the map.
    return Found != m_Entries.end() ? &Found->second->Frames : nullptr;
}
