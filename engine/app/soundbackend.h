// What the sound and music players need of the machine's audio: playable clips and a pass that keeps them going.
#pragma once

#include <cstdint>
#include <memory>

// One decoded sound or song of the machine, with its own volume, balance and
// place in the sound. Nothing plays by itself in the players' eyes: they poll
// IsDone from the frame loop.
class CSoundClip
{
public:
    // Clip volumes run from 0 (silence) to 256 (full); values outside are kept
    // as given and heard as the nearest end.
    static constexpr int32_t FULL_VOLUME = 256;
    // Balance in 8.8 fixed point: -256 full left, 0 centre, +256 full right.
    static constexpr int32_t FULL_LEFT = -256;
    static constexpr int32_t FULL_RIGHT = 256;

    CSoundClip() = default;
    CSoundClip(CSoundClip const&) = delete;
    CSoundClip& operator=(CSoundClip const&) = delete;
    virtual ~CSoundClip();

    virtual int32_t GetVolume() const = 0;
    virtual void SetVolume(int32_t nVolume) = 0;
    virtual void SetBalance(int32_t nBalance) = 0;
    // Plays on from where the clip stands.
    virtual void Start() = 0;
    // Stops where the clip stands, so that Start goes on from there.
    virtual void Stop() = 0;
    // Back to the beginning; a playing clip stops.
    virtual void GoToBeginning() = 0;
    // The clip was started and has reached its end.
    virtual bool IsDone() = 0;
    // One processing pass of this clip.
    virtual void Task() = 0;
};

// The machine's audio: opens the files of the sound slots and the song.
class CSoundBackend
{
public:
    CSoundBackend() = default;
    CSoundBackend(CSoundBackend const&) = delete;
    CSoundBackend& operator=(CSoundBackend const&) = delete;
    virtual ~CSoundBackend();

    // The sound file for one of the players' slots (0 to 127); each slot has
    // its own voice, so different slots sound at once. Null when the file
    // cannot be decoded. The path is ready for the C library.
    virtual std::unique_ptr<CSoundClip> OpenSound(int32_t nSlot, char const* pPath) = 0;
    // The one song; null when the file cannot be decoded.
    virtual std::unique_ptr<CSoundClip> OpenSong(char const* pPath) = 0;
    // One processing pass for every clip.
    virtual void Task() = 0;
};
