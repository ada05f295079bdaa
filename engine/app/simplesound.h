// The platform's sound-effect player: silent on this platform, it keeps what it was asked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/sound.h"

// Holds 128 sound slots (ids 0 to 127; requests for other ids are ignored).
// Nothing is heard: each slot keeps the state a real player would have, and
// every request except the per-frame Update is recorded as one line of text.
class CSimpleSound : public CSound
{
public:
    static constexpr int32_t NO_OF_SLOTS = 128;
    // Fading runs on a 0 to 256 scale and loses 128 / 3 a second.
    static constexpr float FADE_FULL = 256.0f;
    static constexpr float FADE_PER_SECOND = 128.0f / 3.0f;

    struct SSlot
    {
        bool m_bLoaded = false;
        CString m_File;
        EVoices m_eVoices = VOICES_MULTIPLE;
        // 0 to 10000, full from 10000.
        int32_t m_nVolume = FULL_VOLUME;
        // Pan - 128: negative to the left.
        int32_t m_nBalance = 0;
        bool m_bPlaying = false;
        bool m_bPaused = false;
        bool m_bRepeat = false;
        bool m_bFading = false;
        float m_fFadeLevel = FADE_FULL;
        // How often the sound was started from its beginning.
        int32_t m_nStarts = 0;
    };

    CSimpleSound();

    using CSound::Play;
    using CSound::Volume;

    // Opens the sample file to check that it is there; false when it cannot be opened.
    bool AddSound(int nId, CString File, EVoices eVoices) override;
    void RemoveSound(int nId) override;
    // Sets the sound's volume and starts it from its beginning; the pan is not applied.
    void Play(int nId, EPlayType eType, int nVolume, int nPan) override;
    void Stop(int nId) override;
    void Fadeout(int nId) override;
    void Pause(int nId) override;
    void Resume(int nId) override;
    void Pitch(int nId, int nPitch) override;
    void Pan(int nId, int nPan) override;
    void Volume(int nId, int nVolume) override;
    // A percentage: percent x 100 becomes the volume of the plays that name
    // none and of every slot.
    void Volume(int nPercent) override;
    // The master volume 0 to 1: its fourth root as a percentage. Below 0 (or
    // not a number) is silence, above 1 full volume.
    void Volume(float fMaster) override;
    void ModifyVolume(int nPercent, int nId) override;
    bool IsPlaying(int nId) override;
    bool IsFading(int nId) override;
    // Lowers fading sounds, stops those that have faded out, and starts again
    // the repeating sounds that have ended.
    void Update(float fTime) override;

    // The sample of the sound has come to its end (silent sounds never end by
    // themselves): a sound played once stops, a repeating one waits for Update.
    void EndSound(int nId);

    // The slot of the id, or null for an id outside 0 to 127.
    SSlot const* GetSlot(int nId) const;
    std::vector<std::string> const& GetRecord() const { return m_Record; }
    void ClearRecord() { m_Record.clear(); }
    int32_t GetUpdateCount() const { return m_nUpdates; }
    float GetLastUpdateTime() const { return m_fLastUpdate; }

private:
    SSlot* AccessSlot(int nId);
    void Record(std::string Line);

    std::array<SSlot, NO_OF_SLOTS> m_Slots;
    std::vector<std::string> m_Record;
    int32_t m_nUpdates = 0;
    float m_fLastUpdate = 0.0f;
};
