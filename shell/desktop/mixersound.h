// The machine's audio over SDL2_mixer: one mixer channel per sound slot and the mixer's music for the song.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/app/soundbackend.h"

class CMusic;
class CSound;

// Holds the audio device open while it lives; only one can be open at a
// time. Effects are decoded whole (WAV, OGG, MP3 and whatever the mixer
// reads); songs stream (MP3, OGG).
class CMixerBackend : public CSoundBackend
{
public:
    // Sound slots are mixer channels 0 to 127.
    static constexpr int32_t NO_OF_CHANNELS = 128;

    // Opens the audio device through the named SDL audio driver ("dummy"
    // plays into nothing), or SDL's own choice for null. Null when there is
    // no device (or one is open already); the reason is logged.
    static std::unique_ptr<CMixerBackend> Open(char const* pDriver);
    // Halts every channel and the song, closes the device.
    ~CMixerBackend() override;

    std::unique_ptr<CSoundClip> OpenSound(int32_t nSlot, char const* pPath) override;
    std::unique_ptr<CSoundClip> OpenSong(char const* pPath) override;
    // The mixer plays on its own thread: nothing to do.
    void Task() override;

    // The mixer's volume (0 to 128) of a clip volume (0 to 256).
    static int32_t MixerVolumeOf(int32_t nClipVolume);
    // The mixer's left and right levels (0 to 255) of a balance (-256 to 256).
    static void PanningOf(int32_t nBalance, uint8_t& nLeft, uint8_t& nRight);

private:
    CMixerBackend() = default;
};

// The players the program installs with CMSWIN_DX_System::SetPlayerMakers:
// the audible sound player over the mixer on the machine's own audio driver,
// or null (the silent player stays) when there is no audio device.
CSound* MakeMixerSound();
// The music player for the audible sound player, or null when the sound
// player in use is not the audible one.
CMusic* MakeMixerMusic();
// Installs both makers with the system object.
void InstallMixerPlayers();
