// The platform's sound-effect player: silent on this platform, it keeps what it was asked.
#include "engine/app/simplesound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "port/platform/files.h"

namespace
{
// Gives each of 128 slots the state a real player would have. AddSound fills a slot once its file
// opens; Play, Stop, Pause and the volume calls change it; Update, called with the current time,
// advances fades and restarts repeating sounds; EndSound marks a sample reaching its end. Volumes
// are clamped to 0 to FULL_VOLUME in 64-bit arithmetic, so products such as percent x 100 cannot
// overflow before the clamp. Requests are recorded before any check, so refused ones appear too.
int32_t ClampVolume(int64_t nVolume)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nVolume, 0, CSound::FULL_VOLUME));
}

std::string Line(char const* pOperation, int nFirst)
{
    return std::string(pOperation) + " " + std::to_string(nFirst);
}

std::string Line(char const* pOperation, int nFirst, int nSecond)
{
    // For example Line("Pitch", 3, 50) gives "Pitch 3 50".
    return Line(pOperation, nFirst) + " " + std::to_string(nSecond);
}
} // namespace

CSimpleSound::CSimpleSound() = default;

CSimpleSound::SSlot* CSimpleSound::AccessSlot(int nId)
{
    // Negative and too large ids give null; every caller checks, so such a request leaves only its
    // record line.
    if (nId < 0 || nId >= NO_OF_SLOTS)
    {
        return nullptr;
    }
    return &m_Slots[static_cast<size_t>(nId)];
}

CSimpleSound::SSlot const* CSimpleSound::GetSlot(int nId) const
{
    if (nId < 0 || nId >= NO_OF_SLOTS)
    {
        return nullptr;
    }
    return &m_Slots[static_cast<size_t>(nId)];
}

void CSimpleSound::Record(std::string Line)
{
    m_Record.push_back(std::move(Line));
}

bool CSimpleSound::AddSound(int nId, CString File, EVoices eVoices)
{
    Record(Line("AddSound", nId) + " " + File.GetString() + " " + std::to_string(static_cast<int>(eVoices)));
    SSlot* const pSlot = AccessSlot(nId);
    if (pSlot == nullptr)
    {
        return false;
    }
    FILE* const pFile = fopen_fixed(File.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    // Resetting the slot before filling it keeps a former sound's playing state, volume and start
    // count from carrying over; a file that fails to open leaves the old sound in place.
    std::fclose(pFile);
    *pSlot = SSlot();
    pSlot->m_bLoaded = true;
    pSlot->m_File = File;
    pSlot->m_eVoices = eVoices;
    return true;
}

void CSimpleSound::RemoveSound(int nId)
{
    Record(Line("RemoveSound", nId));
    if (SSlot* const pSlot = AccessSlot(nId))
    {
        *pSlot = SSlot();
    }
}

void CSimpleSound::Play(int nId, EPlayType eType, int nVolume, int nPan)
{
    Record(Line("Play", nId, static_cast<int>(eType)) + " " + std::to_string(nVolume) + " " + std::to_string(nPan));
    SSlot* const pSlot = AccessSlot(nId);
    if (pSlot == nullptr || !pSlot->m_bLoaded)
    {
        return;
    }
    // Starting again cancels any fade and restores the full fade level; every play type other than
    // PLAY_ONCE repeats.
    pSlot->m_nVolume = ClampVolume(nVolume);
    pSlot->m_bPlaying = true;
    pSlot->m_bPaused = false;
    pSlot->m_bFading = false;
    pSlot->m_fFadeLevel = FADE_FULL;
    pSlot->m_bRepeat = eType != PLAY_ONCE;
    ++pSlot->m_nStarts;
}

void CSimpleSound::Stop(int nId)
{
    Record(Line("Stop", nId));
    if (SSlot* const pSlot = AccessSlot(nId))
    {
        pSlot->m_bPlaying = false;
        pSlot->m_bPaused = false;
        pSlot->m_bFading = false;
        pSlot->m_bRepeat = false;
    }
}

void CSimpleSound::Fadeout(int nId)
{
    Record(Line("Fadeout", nId));
    SSlot* const pSlot = AccessSlot(nId);
    // A fade already running is not restarted, so calling Fadeout every frame does not hold the
    // level at full.
    if (pSlot != nullptr && pSlot->m_bPlaying && !pSlot->m_bFading)
    {
        pSlot->m_bFading = true;
        pSlot->m_fFadeLevel = FADE_FULL;
    }
}

void CSimpleSound::Pause(int nId)
{
    Record(Line("Pause", nId));
    SSlot* const pSlot = AccessSlot(nId);
    if (pSlot != nullptr && pSlot->m_bPlaying)
    {
        pSlot->m_bPaused = true;
    }
}

void CSimpleSound::Resume(int nId)
{
    Record(Line("Resume", nId));
    if (SSlot* const pSlot = AccessSlot(nId))
    {
        // Only the pause flag changes, so resuming a stopped slot leaves it stopped.
        pSlot->m_bPaused = false;
    }
}

void CSimpleSound::Pitch(int nId, int nPitch)
{
    // Recorded only; no slot keeps the pitch.
    Record(Line("Pitch", nId, nPitch));
}

void CSimpleSound::Pan(int nId, int nPan)
{
    Record(Line("Pan", nId, nPan));
    if (SSlot* const pSlot = AccessSlot(nId))
    {
        // With the centre at 128, as the slot's comment says, pan 0 gives -128 and 255 gives 127;
        // the 64-bit subtraction keeps an extreme pan from overflowing.
        pSlot->m_nBalance = static_cast<int32_t>(static_cast<int64_t>(nPan) - CENTRE_PAN);
    }
}

void CSimpleSound::Volume(int nId, int nVolume)
{
    Record(Line("Volume", nId, nVolume));
    if (SSlot* const pSlot = AccessSlot(nId))
    {
        pSlot->m_nVolume = ClampVolume(nVolume);
    }
}

void CSimpleSound::Volume(int nPercent)
{
    Record(Line("Volume", nPercent));
    // For example 75 gives 7500, 150 is clamped to 10000 and -5 to 0; this also overwrites every
    // slot's own volume.
    m_nVolume = ClampVolume(static_cast<int64_t>(nPercent) * 100);
    for (SSlot& Slot : m_Slots)
    {
        Slot.m_nVolume = m_nVolume;
    }
}

void CSimpleSound::Volume(float fMaster)
{
    char Text[64];
    std::snprintf(Text, sizeof(Text), "Master %f", static_cast<double>(fMaster));
    Record(Text);
    // A negative master volume means no sound at all; the fourth root of it
    // would be no number, and turning that into an int is undefined.
    int nPercent = 0;
    if (fMaster >= 1.0f)
    {
        nPercent = 100;
    }
    else if (fMaster > 0.0f)
    {
        // For example 0.5 gives 0.5^0.25 = 0.8409, truncated to 84 percent, which becomes 8400.
        nPercent = static_cast<int>(std::pow(static_cast<double>(fMaster), 0.25) * 100.0);
    }
    Volume(nPercent);
}

void CSimpleSound::ModifyVolume(int nPercent, int nId)
{
    Record(Line("ModifyVolume", nPercent, nId));
    if (SSlot* const pSlot = AccessSlot(nId))
    {
        // Scales the slot's current volume, so calls compound: 8000 at 50 percent twice gives
        // 4000, then 2000.
        pSlot->m_nVolume = ClampVolume(static_cast<int64_t>(pSlot->m_nVolume) * nPercent / 100);
    }
}

bool CSimpleSound::IsPlaying(int nId)
{
    SSlot const* const pSlot = GetSlot(nId);
    // A paused sound does not count as playing.
    return pSlot != nullptr && pSlot->m_bPlaying && !pSlot->m_bPaused;
}

bool CSimpleSound::IsFading(int nId)
{
    SSlot const* const pSlot = GetSlot(nId);
    // A paused sound that is fading still counts as fading.
    return pSlot != nullptr && pSlot->m_bPlaying && pSlot->m_bFading;
}

void CSimpleSound::EndSound(int nId)
{
    Record(Line("EndSound", nId));
    SSlot* const pSlot = AccessSlot(nId);
    // A repeating sound keeps its repeat and fade flags, so Update restarts it and raises its
    // start count.
    if (pSlot != nullptr && !pSlot->m_bRepeat)
    {
        pSlot->m_bPlaying = false;
        pSlot->m_bFading = false;
    }
    else if (pSlot != nullptr)
    {
        // Waits for the next Update to start again.
        pSlot->m_bPlaying = false;
    }
}

void CSimpleSound::Update(float fTime)
{
    // The first update has nothing to measure from; a clock that went back
    // lowers nothing.
    ++m_nUpdates;
    // A non-finite time only counts as an update and leaves the last update time as it was.
    if (!std::isfinite(fTime))
    {
        return;
    }
    // The negated comparison also gives zero for an equal time. For example times 1.0 then 1.5
    // give 0.5 s, lowering a fade by 21.33 from 256, so a full fade lasts 6 s.
    float const fElapsed = (m_nUpdates == 1 || !(fTime > m_fLastUpdate)) ? 0.0f : fTime - m_fLastUpdate;
    m_fLastUpdate = fTime;
    for (SSlot& Slot : m_Slots)
    {
        if (Slot.m_bFading && Slot.m_bPlaying)
        {
            // The pause flag is not checked, so a paused sound keeps fading.
            Slot.m_fFadeLevel -= fElapsed * FADE_PER_SECOND;
            if (Slot.m_fFadeLevel <= 0.0f)
            {
                Slot.m_fFadeLevel = 0.0f;
                Slot.m_bFading = false;
                Slot.m_bPlaying = false;
                Slot.m_bRepeat = false;
            }
        }
        // This runs after the fade step, so a sound that faded out in this update has lost its
        // repeat flag and is not restarted.
        if (Slot.m_bLoaded && Slot.m_bRepeat && !Slot.m_bPlaying)
        {
            Slot.m_bPlaying = true;
            ++Slot.m_nStarts;
        }
    }
}
