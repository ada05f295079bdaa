// CRZ5DirectSound: the game's sound player, which reads the game's sound definitions with their samples in the "sound" folder.
#include "game/sound/rz5directsound.h"

#include "engine/data/parser.h"
#include "engine/data/token.h"

CRZ5DirectSound::CRZ5DirectSound() = default;

CRZ5DirectSound::~CRZ5DirectSound() = default;

bool CRZ5DirectSound::InitFromFile(CReader* pReader)
{
    return ReadDefinitions(pReader, m_Folder);
}

bool CRZ5DirectSound::ReadDefinitions(CReader* pReader, SSoundFolder const& Folder)
{
    if (pReader == nullptr)
    {
        return false;
    }
    while (!pReader->IsAtFileEnd())
    {
        pReader->ReadSimpleStatement();
        CString const Name(pReader->GetKey().GetText());
        if (!pReader->GetValue().Match(TOKEN_OPEN_BRACE))
        {
            // A bare value read as a block would swallow the definitions after it.
            pReader->ReportUnexpected();
            continue;
        }
        // Registered with the player at the end of its block, then no longer needed.
        CRZ5SoundConfigurator Configurator(Name, Folder);
        Configurator.Read(*pReader);
    }
    return pReader->IsAtFileEnd();
}
