// CRZ5DirectSound: the game's sound player, which reads the game's sound definitions with their samples in the "sound" folder.
#pragma once

#include "engine/app/simplesound.h"
#include "game/sound/rz5soundconfigurator.h"

class CReader;

// The platform's player with the game's reading of the definitions file.
class CRZ5DirectSound : public CSimpleSound
{
public:
    CRZ5DirectSound();
    ~CRZ5DirectSound() override;

    // Reads every definition to the end of the file into the installed
    // player; true at the end of the file.
    bool InitFromFile(CReader* pReader) override;

    void SetSoundFolder(SSoundFolder const& Folder) { m_Folder = Folder; }
    SSoundFolder const& GetSoundFolder() const { return m_Folder; }

    // The same reading for whichever player is installed (a desktop player
    // that is no CRZ5DirectSound among them).
    static bool ReadDefinitions(CReader* pReader, SSoundFolder const& Folder);

private:
    SSoundFolder m_Folder;
};
