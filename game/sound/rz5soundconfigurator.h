// CRZ5SoundConfigurator: one sound definition of the game, whose sample lies in the game's or the active mod's "sound" folder.
#pragma once

#include <cstdint>

#include "engine/app/soundconfigurator.h"
#include "engine/core/text.h"

// Where the samples of the definitions lie: the game's folder and, with a mod,
// the mod's folder and what the mod does with it.
struct SSoundFolder
{
    enum EModAction : int32_t
    {
        MOD_NONE = 0,
        // Every sample comes from the mod's folder.
        MOD_REPLACE = 1,
        // A sample comes from the mod's folder when the mod holds it, else from the game's.
        MOD_EXTEND = 2,
    };
    CString m_GameFolder = "sound";
    CString m_ModFolder;
    EModAction m_eModAction = MOD_NONE;
};

// Reads "file" itself, putting the folder before it; every other key as any
// sound definition does. A definition without "file" keeps the empty file name.
class CRZ5SoundConfigurator : public CSoundConfigurator
{
public:
    CRZ5SoundConfigurator(CString const& Name, SSoundFolder const& Folder);
    ~CRZ5SoundConfigurator() override;

    void ReadMember(CReader& Reader, int nKey) override;

    // The path of the sample named in a definition, by the folder's rule.
    static CString ResolveSample(SSoundFolder const& Folder, CString const& File);

private:
    SSoundFolder m_Folder;
};
