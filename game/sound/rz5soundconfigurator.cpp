// CRZ5SoundConfigurator: one sound definition of the game, whose sample lies in the game's or the active mod's "sound" folder.
#include "game/sound/rz5soundconfigurator.h"

#include <cstdio>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "port/platform/files.h"

namespace
{
bool SampleExists(CString const& Path)
{
    // The file is opened only to test that it exists and is closed at once.
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}
} // namespace

CRZ5SoundConfigurator::CRZ5SoundConfigurator(CString const& Name, SSoundFolder const& Folder)
    : CSoundConfigurator(Name),
      m_Folder(Folder)
{
}

CRZ5SoundConfigurator::~CRZ5SoundConfigurator() = default;

CString CRZ5SoundConfigurator::ResolveSample(SSoundFolder const& Folder, CString const& File)
{
    // With a mod folder M and a file "a.wav": MOD_EXTEND gives "M/a.wav" when that file opens,
    // else the game folder's path; MOD_REPLACE gives "M/a.wav" without looking; any other value
    // gives the game folder's path.
    switch (Folder.m_eModAction)
    {
    case SSoundFolder::MOD_EXTEND:
    {
        CString const InMod = Folder.m_ModFolder + "/" + File;
        return SampleExists(InMod) ? InMod : Folder.m_GameFolder + "/" + File;
    }
    case SSoundFolder::MOD_REPLACE:
        return Folder.m_ModFolder + "/" + File;
    default:
        return Folder.m_GameFolder + "/" + File;
    }
}

void CRZ5SoundConfigurator::ReadMember(CReader& Reader, int nKey)
{
    // Only "file" is handled here; every other key goes to the base definition's reading.
    if (nKey != KEYWORD_FILE)
    {
        CSoundConfigurator::ReadMember(Reader, nKey);
        return;
    }
    CString File;
    Reader.Read(File);
    // The stored name already carries its folder.
    m_File = ResolveSample(m_Folder, File);
}
