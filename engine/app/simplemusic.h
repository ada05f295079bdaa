// The platform's music player: silent on this platform, it keeps what it was asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/music.h"

// Plays the class-wide play list one song at a time. Nothing is heard: the
// player keeps the state of its one music slot and records every request as
// one line of text. Volumes are in hundredths of a decibel, -10000 (silent)
// to 0 (full); the balance runs from -10000 (left) to 10000 (right).
class CSimpleMusic : public CMusic
{
public:
    static constexpr int32_t SILENT_VOLUME = -10000;
    static constexpr int32_t FULL_VOLUME = 0;

    CSimpleMusic();

    using CMusic::SetVolume;

    // Opens the song's file to check that it is there; false when it cannot be opened.
    bool LoadSong(CString Name) override;
    bool Play() override;
    bool Stop() override;
    bool Pause() override;
    // 0 to 1; 0 and less (or not a number) is silent, 1 and more full.
    bool SetVolume(float fVolume) override;
    bool SetVolume(int32_t nVolume) override;
    int32_t GetVolume() override;
    bool SetBalance(int32_t nBalance) override;
    int32_t GetBalance() override;
    bool HasFinishedPlaying() override;
    // Loads the play list's next name; nothing when the list is empty.
    void SwitchSong() override;
    // Loads the play list's first name; nothing when the list is empty.
    void LoadFirst() override;
    bool IsRunning() override;

    // The song has come to its end (silent songs never end by themselves).
    void EndSong();

    CString const& GetSong() const { return m_Song; }
    bool IsLoaded() const { return m_bLoaded; }
    std::vector<std::string> const& GetRecord() const { return m_Record; }
    void ClearRecord() { m_Record.clear(); }

private:
    CString m_Song;
    bool m_bLoaded = false;
    bool m_bPlaying = false;
    bool m_bPaused = false;
    bool m_bFinished = false;
    int32_t m_nVolume = FULL_VOLUME;
    int32_t m_nBalance = 0;
    std::vector<std::string> m_Record;
};
