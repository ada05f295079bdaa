// The machine's audio over SDL2_mixer: one mixer channel per sound slot and the mixer's music for the song.
#include "shell/desktop/mixersound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <ostream>

#include "engine/app/clipsound.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"

namespace
{
// 44100 Hz stereo output, fed in blocks of MIXER_CHUNK_SIZE sample frames; all three go to
// Mix_OpenAudio in Open.
constexpr int MIXER_FREQUENCY = 44100;
constexpr int MIXER_CHANNELS = 2;
constexpr int MIXER_CHUNK_SIZE = 1024;

// Set by a successful Open and cleared by the backend's destructor; Open refuses while it is set,
// so at most one backend holds the device.
bool _bMixerOpen = false;

// One sound slot: its decoded sample on its own mixer channel.
class CMixerChunkClip : public CSoundClip
{
public:
    // Applies the clip's stored volume and a centred pan (255 on both sides) at once, since the
    // channel may still carry the settings of the slot's previous sound.
    CMixerChunkClip(int nChannel, Mix_Chunk* pChunk) : m_nChannel(nChannel), m_pChunk(pChunk)
    {
        Mix_Volume(m_nChannel, CMixerBackend::MixerVolumeOf(m_nVolume));
        Mix_SetPanning(m_nChannel, 255, 255);
    }
    ~CMixerChunkClip() override
    {
        Mix_HaltChannel(m_nChannel);
        Mix_FreeChunk(m_pChunk);
    }

    int32_t GetVolume() const override { return m_nVolume; }
    void SetVolume(int32_t nVolume) override
    {
        m_nVolume = nVolume;
        Mix_Volume(m_nChannel, CMixerBackend::MixerVolumeOf(nVolume));
    }
    void SetBalance(int32_t nBalance) override
    {
        uint8_t nLeft = 255;
        uint8_t nRight = 255;
        CMixerBackend::PanningOf(nBalance, nLeft, nRight);
        Mix_SetPanning(m_nChannel, nLeft, nRight);
    }
    void Start() override
    {
        if (!m_bBegun)
        {
            // Mix_PlayChannel answers the channel it played on, or -1 on failure, so m_bBegun
            // turns true only when the sample really started; a failed start is tried again by the
            // next Start.
            m_bBegun = Mix_PlayChannel(m_nChannel, m_pChunk, 0) == m_nChannel;
        }
        else if (Mix_Playing(m_nChannel) != 0 && Mix_Paused(m_nChannel) != 0)
        {
            // A started clip only resumes a paused channel; once the sample has ended, Start does
            // nothing until GoToBeginning clears m_bBegun.
            Mix_Resume(m_nChannel);
        }
    }
    void Stop() override
    {
        if (Mix_Playing(m_nChannel) != 0 && Mix_Paused(m_nChannel) == 0)
        {
            Mix_Pause(m_nChannel);
        }
    }
    void GoToBeginning() override
    {
        if (m_bBegun)
        {
            // Halting frees the channel, and the cleared flag makes the next Start play the sample
            // from its first frame.
            Mix_HaltChannel(m_nChannel);
            m_bBegun = false;
        }
    }
    // A paused channel still counts as playing.
    bool IsDone() override { return m_bBegun && Mix_Playing(m_nChannel) == 0; }
    void Task() override {}

private:
    int m_nChannel;
    Mix_Chunk* m_pChunk; // owned
    int32_t m_nVolume = FULL_VOLUME;
    // Started since the last return to the beginning.
    bool m_bBegun = false;
};

// The song: the mixer has one music stream, and the players hold one song.
class CMixerSongClip : public CSoundClip
{
public:
    explicit CMixerSongClip(Mix_Music* pMusic) : m_pMusic(pMusic) {}
    ~CMixerSongClip() override
    {
        if (m_bBegun)
        {
            // Halts only when this clip started the mixer's single music stream, so freeing a clip
            // that never played does not stop another song.
            Mix_HaltMusic();
        }
        Mix_FreeMusic(m_pMusic);
    }

    int32_t GetVolume() const override { return m_nVolume; }
    void SetVolume(int32_t nVolume) override
    {
        m_nVolume = nVolume;
        Mix_VolumeMusic(CMixerBackend::MixerVolumeOf(nVolume));
    }
    // The mixer cannot pan its music apart from the effects: the balance is
    // kept and not heard.
    void SetBalance(int32_t nBalance) override { m_nBalance = nBalance; }
    void Start() override
    {
        if (!m_bBegun)
        {
            // Reapplies this clip's volume because the music volume is one mixer-wide setting that
            // another song may have changed; Mix_PlayMusic answers 0 on success.
            Mix_VolumeMusic(CMixerBackend::MixerVolumeOf(m_nVolume));
            m_bBegun = Mix_PlayMusic(m_pMusic, 0) == 0;
        }
        else if (Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0)
        {
            Mix_ResumeMusic();
        }
    }
    void Stop() override
    {
        // Checks m_bBegun because the music stream is shared: a clip that has not started must not
        // pause another song.
        if (m_bBegun && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0)
        {
            Mix_PauseMusic();
        }
    }
    void GoToBeginning() override
    {
        if (m_bBegun)
        {
            Mix_HaltMusic();
            m_bBegun = false;
        }
    }
    bool IsDone() override { return m_bBegun && Mix_PlayingMusic() == 0; }
    void Task() override {}

private:
    Mix_Music* m_pMusic; // owned
    int32_t m_nVolume = FULL_VOLUME;
    int32_t m_nBalance = 0;
    bool m_bBegun = false;
};

void LogNoDevice(char const* pDriver, char const* pWhat)
{
    Log(__FILE__, __LINE__, KernelRelease.GetKey())
        << "No audio device (" << (pDriver != nullptr ? pDriver : "default driver") << "): " << pWhat << ": "
        << SDL_GetError() << "; sounds and music are silent." << std::endl;
}
} // namespace

std::unique_ptr<CMixerBackend> CMixerBackend::Open(char const* pDriver)
{
    // Refuses a second backend while one holds the device; the first stays usable.
    if (_bMixerOpen)
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "The audio device is open already." << std::endl;
        return nullptr;
    }
    // The driver is chosen here, not by the environment, so that tests and
    // the game decide it themselves.
    if (pDriver != nullptr)
    {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, pDriver, SDL_HINT_OVERRIDE);
    }
    else
    {
        // Null clears any driver hint set by an earlier Open, so SDL chooses again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        LogNoDevice(pDriver, "SDL_InitSubSystem");
        return nullptr;
    }
    int const nWanted = MIX_INIT_OGG | MIX_INIT_MP3;
    int const nDecoders = Mix_Init(nWanted);
    // Missing OGG or MP3 support is only logged; the device still opens and other formats still
    // load.
    if ((nDecoders & nWanted) != nWanted)
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey())
            << "The mixer lacks a decoder for OGG or MP3: " << Mix_GetError() << std::endl;
    }
    if (Mix_OpenAudio(MIXER_FREQUENCY, MIX_DEFAULT_FORMAT, MIXER_CHANNELS, MIXER_CHUNK_SIZE) != 0)
    {
        LogNoDevice(pDriver, "Mix_OpenAudio");
        // Undoes Mix_Init and the audio subsystem in reverse order, so a later Open starts from
        // nothing.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Allocates exactly NO_OF_CHANNELS channels, so each slot number from 0 to 127 is also its
    // channel number.
    Mix_AllocateChannels(NO_OF_CHANNELS);
    _bMixerOpen = true;
    return std::unique_ptr<CMixerBackend>(new CMixerBackend());
}

CMixerBackend::~CMixerBackend()
{
    // Channel -1 halts every channel; playback stops before the device closes, then the rest is
    // released in the reverse order of Open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _bMixerOpen = false;
}

std::unique_ptr<CSoundClip> CMixerBackend::OpenSound(int32_t nSlot, char const* pPath)
{
    // A slot outside 0 to 127 has no channel, and a null path has nothing to load; both give null
    // without logging.
    if (nSlot < 0 || nSlot >= NO_OF_CHANNELS || pPath == nullptr)
    {
        return nullptr;
    }
    Mix_Chunk* const pChunk = Mix_LoadWAV(pPath);
    if (pChunk == nullptr)
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey())
            << "Cannot decode sound " << pPath << ": " << Mix_GetError() << std::endl;
        return nullptr;
    }
    // The slot's channel may still play the sound it held before.
    Mix_HaltChannel(nSlot);
    return std::make_unique<CMixerChunkClip>(nSlot, pChunk);
}

std::unique_ptr<CSoundClip> CMixerBackend::OpenSong(char const* pPath)
{
    if (pPath == nullptr)
    {
        return nullptr;
    }
    Mix_Music* const pMusic = Mix_LoadMUS(pPath);
    if (pMusic == nullptr)
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey())
            << "Cannot decode song " << pPath << ": " << Mix_GetError() << std::endl;
        return nullptr;
    }
    return std::make_unique<CMixerSongClip>(pMusic);
}

void CMixerBackend::Task()
{
}

int32_t CMixerBackend::MixerVolumeOf(int32_t nClipVolume)
{
    // Clamps out-of-range volumes, then scales linearly: half of FULL_VOLUME gives 64, FULL_VOLUME
    // gives MIX_MAX_VOLUME (128), and a negative volume gives 0.
    int32_t const nClamped = std::clamp(nClipVolume, 0, CSoundClip::FULL_VOLUME);
    return nClamped * MIX_MAX_VOLUME / CSoundClip::FULL_VOLUME;
}

void CMixerBackend::PanningOf(int32_t nBalance, uint8_t& nLeft, uint8_t& nRight)
{
    int32_t const nClamped = std::clamp(nBalance, CSoundClip::FULL_LEFT, CSoundClip::FULL_RIGHT);
    // The side away from the balance gets quieter; the near side stays full.
    int32_t const nFar = 255 * (CSoundClip::FULL_RIGHT - std::abs(nClamped)) / CSoundClip::FULL_RIGHT;
    // A balance of half FULL_RIGHT gives nFar = 255 * half / FULL_RIGHT = 127, so left 127 and
    // right 255; a balance of 0 leaves both at 255.
    nLeft = static_cast<uint8_t>(nClamped > 0 ? nFar : 255);
    nRight = static_cast<uint8_t>(nClamped < 0 ? nFar : 255);
}

CSound* MakeMixerSound()
{
    std::unique_ptr<CMixerBackend> pBackend = CMixerBackend::Open(nullptr);
    if (pBackend == nullptr)
    {
        // Without a device no player is made; the caller keeps the silent one.
        return nullptr;
    }
    // The sound player takes ownership of the backend, so the device stays open as long as the
    // player lives.
    return new CClipSound(std::move(pBackend));
}

CMusic* MakeMixerMusic()
{
    // The music player is only made when the sound player in use is the mixer's CClipSound; any
    // other player gets null.
    if (dynamic_cast<CClipSound*>(CSound::AccessInstance()) == nullptr)
    {
        return nullptr;
    }
    return new CClipMusic();
}

void InstallMixerPlayers()
{
    CMSWIN_DX_System::SetPlayerMakers(&MakeMixerSound, &MakeMixerMusic);
}
