// The music player interface, its silent stand-in, and the play list they share.
#pragma once

#include <cstdint>

#include "engine/app/filelist.h"
#include "engine/core/text.h"

// The one music player, reached through AccessInstance. Volumes and balance
// are in the player's own units; SetVolume with a float takes 0 to 1.
class CMusic
{
public:
    CMusic() = default;
    CMusic(CMusic const&) = delete;
    CMusic& operator=(CMusic const&) = delete;
    virtual ~CMusic();

    // The play list becomes a copy of the list, starting at its first name.
    virtual void SetPlayList(Cfilelist List);
    virtual bool LoadSong(CString Name) = 0;
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool Pause() = 0;
    virtual bool SetVolume(float fVolume) = 0;
    virtual bool SetVolume(int32_t nVolume) = 0;
    virtual int32_t GetVolume() = 0;
    virtual bool SetBalance(int32_t nBalance) = 0;
    virtual int32_t GetBalance() = 0;
    virtual bool HasFinishedPlaying() = 0;
    // Loads the play list's next name.
    virtual void SwitchSong() = 0;
    // Loads the play list's first name.
    virtual void LoadFirst() = 0;
    virtual bool IsRunning() = 0;

    // The player; a silent one is made when none is set.
    static CMusic* AccessInstance();
    // Takes ownership of the player and deletes the previous one; null leaves
    // none, so that the next access makes a silent player.
    static void SetInstance(CMusic* pMusic);

    // The play list of the whole run.
    static Cfilelist _SongNames;

private:
    static CMusic* _pInstance;
};

// Plays nothing; reports the lowest volume.
class CNullMusic : public CMusic
{
public:
    static constexpr int32_t SILENT_VOLUME = -10000;

    bool LoadSong(CString Name) override;
    bool Play() override;
    bool Stop() override;
    bool Pause() override;
    bool SetVolume(float fVolume) override;
    bool SetVolume(int32_t nVolume) override;
    int32_t GetVolume() override;
    bool SetBalance(int32_t nBalance) override;
    int32_t GetBalance() override;
    bool HasFinishedPlaying() override;
    void SwitchSong() override;
    void LoadFirst() override;
    bool IsRunning() override;

    bool LoadPlayList(Cfilelist List);
};
