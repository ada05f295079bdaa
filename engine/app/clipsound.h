// The audible sound-effect and music players: the players' rules over the machine's clips.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/core/list.h"

class CSoundBackend;
class CSoundClip;

// One clip per sound slot (ids 0 to 127) and one for the song, which the
// music player reaches through the sound singleton. Clips advance only when
// the players poll them, so Update must run every frame.
class CClipSound : public CSound
{
public:
    static constexpr int32_t NO_OF_SLOTS = 128;
    // Longest sound path, in bytes.
    static constexpr size_t MAX_PATH_LENGTH = 1023;

    explicit CClipSound(std::unique_ptr<CSoundBackend> pBackend);
    // Stops and closes every clip and the song.
    ~CClipSound() override;

    using CSound::Play;
    using CSound::Volume;

    // Loads the file into the id's slot; false (slot unchanged) for an id
    // outside 0 to 127 or a file that cannot be opened. A file the machine
    // cannot decode still answers true and leaves the slot empty.
    bool AddSound(int nId, CString File, EVoices eVoices) override;
    void RemoveSound(int nId) override;
    // Sets the volume and starts the sound from its beginning; a play type
    // other than PLAY_ONCE repeats it. The pan is not applied.
    void Play(int nId, EPlayType eType, int nVolume, int nPan) override;
    void Stop(int nId) override;
    // Each call lowers the sound once more per Update.
    void Fadeout(int nId) override;
    // Stops where the sound stands.
    void Pause(int nId) override;
    void Resume(int nId) override;
    void Pitch(int nId, int nPitch) override;
    void Pan(int nId, int nPan) override;
    // 0 to 10000 scaled linearly to the clip's 0 to 256.
    void Volume(int nId, int nVolume) override;
    // A percentage: percent x 100 becomes the base volume, and every loaded
    // clip gets percent x 256 / 100.
    void Volume(int nPercent) override;
    // The master volume 0 to 1: its fourth root as a percentage.
    void Volume(float fMaster) override;
    void ModifyVolume(int nPercent, int nId) override;
    // Starts a finished repeating sound again; clears the flag of a finished one.
    bool IsPlaying(int nId) override;
    bool IsFading(int nId) override;
    // Lowers the fading sounds by 128 / 3 a second of time since the last
    // call, stops those at 0, and starts the finished repeating ones again.
    void Update(float fTime) override;

    // The music half.
    // Closes the song before; false when the file cannot be opened.
    bool LoadSong(CString const& File);
    void PlaySong();
    void StopSong();
    // Toggles between stopped where it stands and playing on.
    void PauseSong();
    // 0 to 1 (clamped).
    void SetMusicVolume(float fVolume);
    int32_t GetMusicVolume() const;
    void SetMusicBalance(int32_t nBalance);
    bool HasSongFinished();
    bool IsSongRunning() const;

    // What the tests and the program may read back.
    CSoundClip* GetClip(int nId) const;
    CSoundClip* GetSongClip() const { return m_pSong.get(); }
    bool IsLooping(int nId) const;
    // How often the handle stands in the fade and the loop list.
    int32_t CountFading(int nId) const;
    int32_t CountLooping(int nId) const;
    float GetMusicLevel() const { return m_fMusicVolume; }
    bool IsSongPaused() const { return m_bSongPaused; }

private:
    // The clip of a loaded slot, or null.
    CSoundClip* FindClip(int nId) const;
    static void RemoveEvery(CList<int>& List, int nId);
    // Calls Visit(id, clip) for every handle of the list whose clip exists.
    template<class TVisit>
    void ForEachListedClip(CList<int>& List, TVisit const& Visit);
    void FadeStep(int32_t nStep);
    void RestartFinishedLoops();

    std::unique_ptr<CSoundBackend> m_pBackend;
    std::array<std::unique_ptr<CSoundClip>, NO_OF_SLOTS> m_Slots;
    std::array<bool, NO_OF_SLOTS> m_bPlaying{};
    std::array<bool, NO_OF_SLOTS> m_bFading{};
    std::array<bool, NO_OF_SLOTS> m_bLooping{};
    CList<int> m_FadeList;
    CList<int> m_LoopList;
    float m_fLastUpdate = 0.0f;
    std::unique_ptr<CSoundClip> m_pSong;
    bool m_bSongPlaying = false;
    bool m_bSongPaused = false;
    float m_fMusicVolume = 1.0f;
};

// Hands every request to the music half of the sound singleton, which must
// be a CClipSound; with any other sound player it does nothing.
class CClipMusic : public CMusic
{
public:
    using CMusic::SetVolume;

    bool LoadSong(CString Name) override;
    bool Play() override;
    bool Stop() override;
    bool Pause() override;
    bool SetVolume(float fVolume) override;
    // Not offered: a notice on the error output, nothing changes.
    bool SetVolume(int32_t nVolume) override;
    // The music volume x 256.
    int32_t GetVolume() override;
    // 0 to 255, 128 the centre.
    bool SetBalance(int32_t nBalance) override;
    // Not offered: a notice on the error output, and 0.
    int32_t GetBalance() override;
    bool HasFinishedPlaying() override;
    // Loads the play list's next name; the song is not started.
    void SwitchSong() override;
    // Loads the play list's first name; the song is not started.
    void LoadFirst() override;
    bool IsRunning() override;

private:
    static CClipSound* AccessPlayer();
};
