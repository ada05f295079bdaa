// The sound-effect player interface, its silent stand-in, and the table of sound names.
#pragma once

#include <cstdint>

#include "engine/core/ternary.h"
#include "engine/core/text.h"

class CReader;

// How a sound plays: once, or again whenever it ends.
enum EPlayType : int32_t
{
    PLAY_ONCE = 0,
    PLAY_REPEAT = 1,
};

// Whether plays of one sound may overlap.
enum EVoices : int32_t
{
    VOICES_SINGLE = 0,
    VOICES_MULTIPLE = 1,
};

// The one sound-effect player, reached through AccessInstance. Sounds are small
// ids given out while the sound definitions are read; callers find them by name.
// Volumes run from 0 to 10000 (full), pans from 0 to 255 with 128 the centre.
class CSound
{
public:
    static constexpr int32_t FULL_VOLUME = 10000;
    static constexpr int32_t CENTRE_PAN = 128;

    CSound();
    CSound(CSound const&) = delete;
    CSound& operator=(CSound const&) = delete;
    virtual ~CSound();

    // Reads the sound definitions to the end of the file; true at its end.
    virtual bool InitFromFile(CReader* pReader);
    // Loads the sample file into the id's slot; false when it cannot be loaded.
    virtual bool AddSound(int nId, CString File, EVoices eVoices) = 0;
    virtual void RemoveSound(int nId) = 0;
    // With the player's volume and the centre pan.
    virtual void Play(int nId, EPlayType eType);
    virtual void Play(int nId);
    // One of the alternatives, chosen by the C library's generator so that the
    // synchronised game generator is left untouched.
    virtual void Play(int nId1, int nId2);
    virtual void Play(int nId1, int nId2, int nId3);
    virtual void Play(int nId1, int nId2, int nId3, int nId4);
    virtual void Play(int nId1, int nId2, int nId3, int nId4, int nId5);
    virtual void Play(int nId, EPlayType eType, int nVolume, int nPan) = 0;
    virtual void Stop(int nId) = 0;
    virtual void Fadeout(int nId) = 0;
    virtual void Pause(int nId) = 0;
    virtual void Resume(int nId) = 0;
    virtual void Pitch(int nId, int nPitch) = 0;
    virtual void Pan(int nId, int nPan) = 0;
    virtual void Volume(int nId, int nVolume) = 0;
    // The volume of the plays that name none.
    virtual void Volume(int nVolume);
    // The master volume, 0 to 1.
    virtual void Volume(float fMaster) = 0;
    // Scales the sound's volume by percent / 100.
    virtual void ModifyVolume(int nPercent, int nId) = 0;
    virtual bool IsPlaying(int nId) = 0;
    virtual bool IsFading(int nId) = 0;
    virtual void UseSound(bool bUse);
    // Advances fades and repeats; the argument is the system time in seconds.
    virtual void Update(float fTime) = 0;

    int32_t GetVolume() const { return m_nVolume; }
    bool IsSoundUsed() const { return m_bUseSound; }

    // The player; a silent one is made when none is set.
    static CSound* AccessInstance();
    // Takes ownership of the player and deletes the previous one; null leaves
    // none, so that the next access makes a silent player.
    static void SetInstance(CSound* pSound);

    // Files the name under the id; a name already known keeps its first id
    // and the repeat is logged.
    static void AddNameIdRelation(CString const& Name, int nId);
    // The id filed under the name, or -1; with bReport an unknown name is logged.
    static int GetIdFromName(CString const& Name, bool bReport);
    // Forgets every name (for a new set of definitions).
    static void ClearNames();

protected:
    int32_t m_nVolume;
    bool m_bUseSound;

private:
    static CSound* _pInstance;
    // Name to id + 1, so that the tree's zero means an unknown name.
    static CTernary<int> _SoundNames;
};

// Plays nothing and reports nothing playing.
class CNullSound : public CSound
{
public:
    using CSound::Play;
    using CSound::Volume;

    bool AddSound(int nId, CString File, EVoices eVoices) override;
    void RemoveSound(int nId) override;
    void Play(int nId) override;
    void Play(int nId1, int nId2) override;
    void Play(int nId1, int nId2, int nId3) override;
    void Play(int nId1, int nId2, int nId3, int nId4) override;
    void Play(int nId1, int nId2, int nId3, int nId4, int nId5) override;
    void Play(int nId, EPlayType eType, int nVolume, int nPan) override;
    void Stop(int nId) override;
    void Fadeout(int nId) override;
    void Pause(int nId) override;
    void Resume(int nId) override;
    void Pitch(int nId, int nPitch) override;
    void Pan(int nId, int nPan) override;
    void Volume(int nId, int nVolume) override;
    void Volume(int nVolume) override;
    void Volume(float fMaster) override;
    void ModifyVolume(int nPercent, int nId) override;
    bool IsPlaying(int nId) override;
    bool IsFading(int nId) override;
    void Update(float fTime) override;
};
