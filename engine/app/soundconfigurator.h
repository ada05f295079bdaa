// One sound definition of the sound definition file, which hands its sound to the player.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/persistent.h"

// Read from a block under the sound's name; once read without fault it adds its
// sample to the current sound player under the next free id and files its name.
class CSoundConfigurator : public CPersistent
{
public:
    static constexpr int32_t PITCH_UNCHANGED = -1;
    static constexpr int32_t PAN_UNCHANGED = 0;

    explicit CSoundConfigurator(CString const& Name);

    void ReadMember(CReader& Reader, int nKey) override;
    void WriteMembers(CWriter& Writer) const override;
    void InitPostRead() override;

    CString const& GetName() const { return m_Name; }
    CString const& GetFile() const { return m_File; }
    int GetPitch() const { return m_nPitch; }
    int GetPan() const { return m_nPan; }
    bool HasVoices() const { return m_bVoices; }
    int GetVolume() const { return m_nVolume; }

    // The id the next definition takes; counts up for the whole run.
    static int GetNextSoundHandle() { return _nSoundHandle; }

protected:
    CString m_Name;
    CString m_File;
    int32_t m_nPitch;
    int32_t m_nPan;
    // Several plays of the sound may overlap.
    bool m_bVoices;
    // Percent of the sample's own volume.
    int32_t m_nVolume;

private:
    static int32_t _nSoundHandle;
};
