// The audible sound-effect and music players: the players' rules over the machine's clips.
#include "engine/app/clipsound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "engine/app/soundbackend.h"
#include "port/platform/files.h"

namespace
{
int32_t ClampToInt32(int64_t nValue)
{
    // The 64-bit arithmetic in the callers is saturated into the 32-bit range the clip takes.
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Sound volumes run to 10000; the clip's scale to 256, linearly, so that 99 %
// is 99 % of full volume and not half of it.
int32_t ClipVolumeOfSoundVolume(int64_t nVolume)
{
    // With the scales given above, a volume of 5000 becomes 5000 · 256 / 10000 = 128. A volume of
    // 9900 becomes 253, since the integer division truncates.
    if (nVolume >= CSound::FULL_VOLUME)
    {
        return CSoundClip::FULL_VOLUME;
    }
    return ClampToInt32(nVolume * CSoundClip::FULL_VOLUME / CSound::FULL_VOLUME);
}

// The path the C library opens, or empty when the file is refused or cannot be opened.
std::string OpenablePath(CString const& File)
{
    std::string const Text = File.GetString();
    // Empty paths and those longer than MAX_PATH_LENGTH are refused before any path preparation.
    if (Text.empty() || Text.size() > CClipSound::MAX_PATH_LENGTH)
    {
        return std::string();
    }
    std::string const Path = PrepareFixedPath(Text.c_str());
    if (Path.empty())
    {
        return std::string();
    }
    // The file is opened and closed only to check that it can be read; the backend opens it again
    // by path.
    FILE* const pFile = std::fopen(Path.c_str(), "rb");
    if (pFile == nullptr)
    {
        return std::string();
    }
    std::fclose(pFile);
    return Path;
}

int32_t CountIn(CList<int> const& List, int nId)
{
    int32_t nCount = 0;
    for (auto Entry = List.GetHead(); Entry.IsValid(); ++Entry)
    {
        // Entries marked as removed while a list was locked are not counted.
        if (!Entry.IsRemoved() && *Entry == nId)
        {
            ++nCount;
        }
    }
    return nCount;
}
} // namespace

CClipSound::CClipSound(std::unique_ptr<CSoundBackend> pBackend)
    : m_pBackend(std::move(pBackend))
{
}

CClipSound::~CClipSound()
{
    // The lists are emptied before the clips are stopped and deleted, and the song is stopped
    // last.
    m_FadeList.RemoveAll();
    m_LoopList.RemoveAll();
    for (std::unique_ptr<CSoundClip>& pClip : m_Slots)
    {
        if (pClip != nullptr)
        {
            pClip->Stop();
            pClip.reset();
        }
    }
    if (m_pSong != nullptr)
    {
        m_pSong->Stop();
        m_pSong.reset();
    }
}

CSoundClip* CClipSound::FindClip(int nId) const
{
    // Handles are slot indexes, so any value outside 0 to NO_OF_SLOTS - 1 finds no clip.
    if (nId < 0 || nId >= NO_OF_SLOTS)
    {
        return nullptr;
    }
    return m_Slots[static_cast<size_t>(nId)].get();
}

CSoundClip* CClipSound::GetClip(int nId) const
{
    return FindClip(nId);
}

bool CClipSound::IsLooping(int nId) const
{
    // The range check in FindClip comes first, which keeps the flag index in bounds.
    return FindClip(nId) != nullptr && m_bLooping[static_cast<size_t>(nId)];
}

int32_t CClipSound::CountFading(int nId) const
{
    return CountIn(m_FadeList, nId);
}

int32_t CClipSound::CountLooping(int nId) const
{
    return CountIn(m_LoopList, nId);
}

void CClipSound::RemoveEvery(CList<int>& List, int nId)
{
    // A handle may stand in the list more than once (a repeated fade); while
    // the list is walked the removal only marks the entries.
    for (auto Entry = List.GetHead(); Entry.IsValid();)
    {
        auto const Current = Entry++;
        if (!Current.IsRemoved() && *Current == nId)
        {
            List.Remove(Current);
        }
    }
}

// This returns false only for an out-of-range handle or a path that cannot be opened. A backend
// that yields no clip still gives true, with the slot left empty.
bool CClipSound::AddSound(int nId, CString File, EVoices /*eVoices*/)
{
    if (nId < 0 || nId >= NO_OF_SLOTS)
    {
        return false;
    }
    std::string const Path = OpenablePath(File);
    if (Path.empty())
    {
        return false;
    }
    size_t const nSlot = static_cast<size_t>(nId);
    // Assigning to the slot deletes any clip already loaded under this handle.
    m_Slots[nSlot] = m_pBackend != nullptr ? m_pBackend->OpenSound(nId, Path.c_str()) : nullptr;
    if (m_Slots[nSlot] != nullptr)
    {
        m_Slots[nSlot]->GoToBeginning();
        m_Slots[nSlot]->Task();
    }
    else
    {
        // Nothing of the old clip may be walked any more.
        RemoveEvery(m_FadeList, nId);
        RemoveEvery(m_LoopList, nId);
    }
    // The playing and fading flags are cleared, but the looping flag keeps its value from the
    // slot's earlier clip.
    m_bPlaying[nSlot] = false;
    m_bFading[nSlot] = false;
    return true;
}

void CClipSound::RemoveSound(int /*nId*/)
{
}

void CClipSound::Play(int nId, EPlayType eType, int nVolume, int /*nPan*/)
{
    CSoundClip* const pClip = FindClip(nId);
    if (pClip == nullptr)
    {
        return;
    }
    size_t const nSlot = static_cast<size_t>(nId);
    // The loop entry is removed first, so Play leaves at most one loop entry for a handle.
    RemoveEvery(m_LoopList, nId);
    // The volume is set before the clip starts, so it never sounds at the old level.
    Volume(nId, nVolume);
    pClip->GoToBeginning();
    pClip->Start();
    pClip->Task();
    m_bPlaying[nSlot] = true;
    // A sound played once after it repeated must not repeat when it ends.
    m_bLooping[nSlot] = eType != PLAY_ONCE;
    if (m_bLooping[nSlot])
    {
        m_LoopList.Append(nId);
    }
}

void CClipSound::Stop(int nId)
{
    CSoundClip* const pClip = FindClip(nId);
    if (pClip == nullptr)
    {
        return;
    }
    size_t const nSlot = static_cast<size_t>(nId);
    pClip->Stop();
    m_bPlaying[nSlot] = false;
    m_bFading[nSlot] = false;
    RemoveEvery(m_FadeList, nId);
    RemoveEvery(m_LoopList, nId);
}

void CClipSound::Fadeout(int nId)
{
    if (FindClip(nId) == nullptr)
    {
        return;
    }
    // Each call appends another entry. Two Fadeout calls lower the clip twice per update, so a
    // full-volume sound fades in 3 seconds instead of 6.
    m_FadeList.Append(nId);
    m_bFading[static_cast<size_t>(nId)] = true;
}

// Stop clears the playing and fading flags and both lists, but not the looping flag, so Resume
// restores a looping sound's repetition.
void CClipSound::Pause(int nId)
{
    // The clip stays where it stopped, so Resume goes on from there.
    Stop(nId);
}

void CClipSound::Resume(int nId)
{
    CSoundClip* const pClip = FindClip(nId);
    if (pClip == nullptr)
    {
        return;
    }
    size_t const nSlot = static_cast<size_t>(nId);
    // A fade in progress is dropped on resume, and only the loop entry is restored.
    RemoveEvery(m_LoopList, nId);
    RemoveEvery(m_FadeList, nId);
    pClip->Start();
    m_bPlaying[nSlot] = true;
    m_bFading[nSlot] = false;
    if (m_bLooping[nSlot])
    {
        m_LoopList.Append(nId);
    }
}

void CClipSound::Pitch(int /*nId*/, int /*nPitch*/)
{
}

void CClipSound::Pan(int nId, int nPan)
{
    if (CSoundClip* const pClip = FindClip(nId))
    {
        // The pan is shifted so that CENTRE_PAN becomes a balance of 0, with the subtraction done
        // in 64 bits and clamped.
        pClip->SetBalance(ClampToInt32(static_cast<int64_t>(nPan) - CENTRE_PAN));
    }
}

void CClipSound::Volume(int nId, int nVolume)
{
    if (CSoundClip* const pClip = FindClip(nId))
    {
        pClip->SetVolume(ClipVolumeOfSoundVolume(nVolume));
    }
}

void CClipSound::Volume(int nPercent)
{
    // A percent becomes the sound scale by a factor of 100: 50 gives 5000, which is 128 on the
    // clip's scale. Every loaded clip then gets this one volume, replacing per-clip volumes.
    int64_t const nVolume = static_cast<int64_t>(nPercent) * 100;
    m_nVolume = ClampToInt32(nVolume);
    int32_t const nClipVolume = ClipVolumeOfSoundVolume(nVolume);
    for (std::unique_ptr<CSoundClip> const& pClip : m_Slots)
    {
        if (pClip != nullptr)
        {
            pClip->SetVolume(nClipVolume);
        }
    }
}

void CClipSound::Volume(float fMaster)
{
    // Loudness grows with the fourth root: a master of 0.5 is 84 percent.
    // Below 0 (or no number at all) is silence, above 1 full volume.
    int nPercent = 0;
    if (fMaster >= 1.0f)
    {
        nPercent = 100;
    }
    else if (fMaster > 0.0f)
    {
        // For example, a master of 0.4 gives 0.4^0.25 ≈ 0.795, which truncates to 79 percent.
        nPercent = static_cast<int>(std::pow(static_cast<double>(fMaster), 0.25) * 100.0);
    }
    Volume(nPercent);
}

void CClipSound::ModifyVolume(int nPercent, int nId)
{
    if (CSoundClip* const pClip = FindClip(nId))
    {
        // The percent applies to the clip's current volume and is capped at the clip's full
        // volume. A volume of 200 at 200 percent is 400, which is held at the cap.
        int64_t const nVolume = static_cast<int64_t>(pClip->GetVolume()) * nPercent / 100;
        pClip->SetVolume(static_cast<int32_t>(std::clamp<int64_t>(nVolume, std::numeric_limits<int32_t>::min(),
                                                                   CSoundClip::FULL_VOLUME)));
    }
}

bool CClipSound::IsPlaying(int nId)
{
    CSoundClip* const pClip = FindClip(nId);
    if (pClip == nullptr)
    {
        return false;
    }
    size_t const nSlot = static_cast<size_t>(nId);
    // Polling moves the clip on: Task runs, a finished looping clip restarts, and a finished
    // single clip stops counting as playing.
    if (m_bPlaying[nSlot])
    {
        pClip->Task();
        if (pClip->IsDone())
        {
            if (m_bLooping[nSlot])
            {
                pClip->GoToBeginning();
                pClip->Start();
            }
            else
            {
                m_bPlaying[nSlot] = false;
            }
        }
    }
    return m_bPlaying[nSlot];
}

bool CClipSound::IsFading(int nId)
{
    if (FindClip(nId) == nullptr)
    {
        return false;
    }
    size_t const nSlot = static_cast<size_t>(nId);
    // A fade flag counts only while the sound is playing.
    return m_bPlaying[nSlot] && m_bFading[nSlot];
}

void CClipSound::Update(float fTime)
{
    // A full-volume sound fades out in 6 seconds. A clock that went back (or
    // a time that is no number) lowers nothing.
    double const fStep = (static_cast<double>(fTime) - static_cast<double>(m_fLastUpdate)) * 128.0 / 3.0;
    int32_t nStep = 0;
    if (std::isfinite(fStep) && fStep > 0.0)
    {
        nStep = fStep >= static_cast<double>(std::numeric_limits<int32_t>::max())
                    ? std::numeric_limits<int32_t>::max()
                    : static_cast<int32_t>(fStep);
    }
    // The time is stored even when the step was 0, so a clock that went back becomes the new
    // reference.
    m_fLastUpdate = fTime;
    // The lists are walked only when one of them has entries, but the backend's Task runs on every
    // update.
    if (!m_FadeList.IsEmpty() || !m_LoopList.IsEmpty())
    {
        FadeStep(nStep);
        RestartFinishedLoops();
    }
    if (m_pBackend != nullptr)
    {
        m_pBackend->Task();
    }
}

template<class TVisit>
void CClipSound::ForEachListedClip(CList<int>& List, TVisit const& Visit)
{
    // A visit may remove a handle from the list being walked (Stop does):
    // locked, the removal waits for the end of the walk.
    List.Lock();
    for (auto Entry = List.GetHead(); Entry.IsValid(); ++Entry)
    {
        if (Entry.IsRemoved())
        {
            continue;
        }
        int const nId = *Entry;
        // Entries whose slot holds no clip are skipped.
        if (CSoundClip* const pClip = FindClip(nId))
        {
            Visit(nId, *pClip);
        }
    }
    List.Unlock();
}

void CClipSound::FadeStep(int32_t nStep)
{
    ForEachListedClip(m_FadeList, [this, nStep](int nId, CSoundClip& Clip) {
        // The subtraction is done in 64 bits. Reaching 0 or less stops the sound, and Stop marks
        // every fade and loop entry for the handle while the list is locked.
        int64_t const nVolume = static_cast<int64_t>(Clip.GetVolume()) - nStep;
        if (nVolume > 0)
        {
            Clip.SetVolume(static_cast<int32_t>(nVolume));
            Clip.Task();
        }
        else
        {
            Stop(nId);
        }
    });
}

void CClipSound::RestartFinishedLoops()
{
    ForEachListedClip(m_LoopList, [this](int nId, CSoundClip& Clip) {
        Clip.Task();
        // A looping clip that has ended restarts from the beginning and is marked as playing
        // again.
        if (Clip.IsDone())
        {
            Clip.GoToBeginning();
            Clip.Start();
            Clip.Task();
            m_bPlaying[static_cast<size_t>(nId)] = true;
        }
    });
}

bool CClipSound::LoadSong(CString const& File)
{
    // The old song is stopped and deleted even when the new file turns out not to open.
    if (m_pSong != nullptr)
    {
        m_pSong->Stop();
        m_pSong.reset();
    }
    m_bSongPlaying = false;
    m_bSongPaused = false;
    std::string const Path = OpenablePath(File);
    if (Path.empty())
    {
        return false;
    }
    if (m_pBackend != nullptr)
    {
        m_pSong = m_pBackend->OpenSong(Path.c_str());
    }
    if (m_pSong != nullptr)
    {
        m_pSong->GoToBeginning();
        m_pSong->Task();
    }
    // This returns true whenever the path opens, even if the backend gave no song; PlaySong then
    // does nothing.
    return true;
}

void CClipSound::PlaySong()
{
    if (m_pSong == nullptr)
    {
        return;
    }
    // The song's volume is set from the stored music volume before it restarts from the beginning.
    m_pSong->SetVolume(GetMusicVolume());
    m_pSong->GoToBeginning();
    m_pSong->Start();
    m_bSongPlaying = true;
    m_bSongPaused = false;
}

void CClipSound::StopSong()
{
    if (m_pSong == nullptr)
    {
        return;
    }
    m_pSong->Stop();
    m_bSongPlaying = false;
    m_bSongPaused = false;
}

void CClipSound::PauseSong()
{
    if (m_pSong == nullptr)
    {
        return;
    }
    // This call toggles. A paused song starts again from where it stopped, without going back to
    // its beginning. A song that was stopped becomes paused, so the next call starts it.
    if (m_bSongPaused)
    {
        m_pSong->Start();
    }
    else
    {
        m_pSong->Stop();
    }
    m_bSongPaused = !m_bSongPaused;
    m_bSongPlaying = !m_bSongPaused;
}

void CClipSound::SetMusicVolume(float fVolume)
{
    // Written so that no number counts as silence.
    m_fMusicVolume = fVolume > 0.0f ? std::min(fVolume, 1.0f) : 0.0f;
    if (m_pSong != nullptr)
    {
        m_pSong->SetVolume(GetMusicVolume());
    }
}

int32_t CClipSound::GetMusicVolume() const
{
    // A music volume of 0.5 gives 0.5 · 256 = 128 when the clip's full volume is 256.
    return static_cast<int32_t>(m_fMusicVolume * static_cast<float>(CSoundClip::FULL_VOLUME));
}

void CClipSound::SetMusicBalance(int32_t nBalance)
{
    if (m_pSong != nullptr)
    {
        // The balance uses the same centre shift as Pan.
        m_pSong->SetBalance(ClampToInt32(static_cast<int64_t>(nBalance) - CENTRE_PAN));
    }
}

bool CClipSound::HasSongFinished()
{
    if (m_pSong == nullptr)
    {
        return true;
    }
    // A paused song is never finished, while a missing or stopped song always is.
    if (m_bSongPaused)
    {
        return false;
    }
    if (!m_bSongPlaying)
    {
        return true;
    }
    // Task is run before IsDone, so the check sees the song's current position.
    m_pSong->Task();
    if (m_pSong->IsDone())
    {
        m_bSongPlaying = false;
    }
    return !m_bSongPlaying;
}

bool CClipSound::IsSongRunning() const
{
    return m_pSong != nullptr && m_bSongPlaying && !m_bSongPaused;
}

CClipSound* CClipMusic::AccessPlayer()
{
    // This is null whenever the sound instance is not a CClipSound, and every method below then
    // falls back to a fixed answer.
    return dynamic_cast<CClipSound*>(CSound::AccessInstance());
}

bool CClipMusic::LoadSong(CString Name)
{
    CClipSound* const pPlayer = AccessPlayer();
    return pPlayer != nullptr && pPlayer->LoadSong(Name);
}

bool CClipMusic::Play()
{
    if (CClipSound* const pPlayer = AccessPlayer())
    {
        pPlayer->PlaySong();
    }
    // Play, Stop, Pause, SetVolume and SetBalance answer true whether or not a player exists.
    return true;
}

bool CClipMusic::Stop()
{
    if (CClipSound* const pPlayer = AccessPlayer())
    {
        pPlayer->StopSong();
    }
    return true;
}

bool CClipMusic::Pause()
{
    if (CClipSound* const pPlayer = AccessPlayer())
    {
        pPlayer->PauseSong();
    }
    return true;
}

bool CClipMusic::SetVolume(float fVolume)
{
    if (CClipSound* const pPlayer = AccessPlayer())
    {
        pPlayer->SetMusicVolume(fVolume);
    }
    return true;
}

bool CClipMusic::SetVolume(int32_t /*nVolume*/)
{
    std::fputs("Unimplemented code: Music_SetVolume\n", stderr);
    // Only the float overload sets the music volume; this one writes a message to stderr and
    // answers false.
    return false;
}

int32_t CClipMusic::GetVolume()
{
    CClipSound const* const pPlayer = AccessPlayer();
    return pPlayer != nullptr ? pPlayer->GetMusicVolume() : 0;
}

bool CClipMusic::SetBalance(int32_t nBalance)
{
    if (CClipSound* const pPlayer = AccessPlayer())
    {
        pPlayer->SetMusicBalance(nBalance);
    }
    return true;
}

int32_t CClipMusic::GetBalance()
{
    std::fputs("Unimplemented code: Music_GetBalance\n", stderr);
    return 0;
}

bool CClipMusic::HasFinishedPlaying()
{
    CClipSound* const pPlayer = AccessPlayer();
    // With no player the song counts as finished.
    return pPlayer == nullptr || pPlayer->HasSongFinished();
}

void CClipMusic::SwitchSong()
{
    if (_SongNames.IsEmpty())
    {
        return;
    }
    // The next song is only loaded here; it starts when Play is called.
    LoadSong(_SongNames.GetFileName(_SongNames.GetNextNumber()));
}

void CClipMusic::LoadFirst()
{
    if (_SongNames.IsEmpty())
    {
        return;
    }
    LoadSong(_SongNames.GetFileName(0));
}

bool CClipMusic::IsRunning()
{
    CClipSound const* const pPlayer = AccessPlayer();
    return pPlayer != nullptr && pPlayer->IsSongRunning();
}
