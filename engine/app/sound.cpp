// The sound-effect player interface, its silent stand-in, and the table of sound names.
#include "engine/app/sound.h"

#include <cstdlib>
#include <ostream>

#include "engine/app/soundconfigurator.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"

CSound* CSound::_pInstance = nullptr;
CTernary<int> CSound::_SoundNames;

namespace
{
// The C library's generator, not the game's: which of several alternative
// sounds plays must not move the synchronised generator.
int ChooseAlternative(int nCount)
{
    return std::rand() % nCount;
}
} // namespace

CSound::CSound()
    : m_nVolume(FULL_VOLUME),
      m_bUseSound(true)
{
}

CSound::~CSound() = default;

bool CSound::InitFromFile(CReader* pReader)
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
            // A definition is a block; reading a bare value as one would swallow
            // the definitions after it.
            pReader->ReportUnexpected();
            continue;
        }
        CSoundConfigurator Configurator(Name);
        Configurator.Read(*pReader);
    }
    return true;
}

void CSound::Play(int nId, EPlayType eType)
{
    Play(nId, eType, m_nVolume, CENTRE_PAN);
}

void CSound::Play(int nId)
{
    Play(nId, PLAY_ONCE, m_nVolume, CENTRE_PAN);
}

void CSound::Play(int nId1, int nId2)
{
    int const Ids[] = { nId1, nId2 };
    Play(Ids[ChooseAlternative(2)]);
}

void CSound::Play(int nId1, int nId2, int nId3)
{
    int const Ids[] = { nId1, nId2, nId3 };
    Play(Ids[ChooseAlternative(3)]);
}

void CSound::Play(int nId1, int nId2, int nId3, int nId4)
{
    int const Ids[] = { nId1, nId2, nId3, nId4 };
    Play(Ids[ChooseAlternative(4)]);
}

void CSound::Play(int nId1, int nId2, int nId3, int nId4, int nId5)
{
    int const Ids[] = { nId1, nId2, nId3, nId4, nId5 };
    Play(Ids[ChooseAlternative(5)]);
}

void CSound::Volume(int nVolume)
{
    m_nVolume = nVolume;
}

void CSound::UseSound(bool bUse)
{
    m_bUseSound = bUse;
}

CSound* CSound::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = new CNullSound();
    }
    return _pInstance;
}

void CSound::SetInstance(CSound* pSound)
{
    if (pSound == _pInstance)
    {
        return;
    }
    delete _pInstance;
    _pInstance = pSound;
}

void CSound::AddNameIdRelation(CString const& Name, int nId)
{
    if (_SoundNames.Get(Name) != 0)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Duplicate sound: " << Name << std::endl;
        return;
    }
    _SoundNames.Add(Name, nId + 1);
}

int CSound::GetIdFromName(CString const& Name, bool bReport)
{
    int const nStored = _SoundNames.Get(Name);
    if (nStored == 0)
    {
        if (bReport)
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Sound " << Name << " not found." << std::endl;
        }
        return -1;
    }
    return nStored - 1;
}

void CSound::ClearNames()
{
    _SoundNames.Erase();
}

// The silent player

bool CNullSound::AddSound(int /*nId*/, CString /*File*/, EVoices /*eVoices*/)
{
    return false;
}

void CNullSound::RemoveSound(int /*nId*/)
{
}

void CNullSound::Play(int /*nId*/)
{
}

void CNullSound::Play(int /*nId1*/, int /*nId2*/)
{
}

void CNullSound::Play(int /*nId1*/, int /*nId2*/, int /*nId3*/)
{
}

void CNullSound::Play(int /*nId1*/, int /*nId2*/, int /*nId3*/, int /*nId4*/)
{
}

void CNullSound::Play(int /*nId1*/, int /*nId2*/, int /*nId3*/, int /*nId4*/, int /*nId5*/)
{
}

void CNullSound::Play(int /*nId*/, EPlayType /*eType*/, int /*nVolume*/, int /*nPan*/)
{
}

void CNullSound::Stop(int /*nId*/)
{
}

void CNullSound::Fadeout(int /*nId*/)
{
}

void CNullSound::Pause(int /*nId*/)
{
}

void CNullSound::Resume(int /*nId*/)
{
}

void CNullSound::Pitch(int /*nId*/, int /*nPitch*/)
{
}

void CNullSound::Pan(int /*nId*/, int /*nPan*/)
{
}

void CNullSound::Volume(int /*nId*/, int /*nVolume*/)
{
}

void CNullSound::Volume(int /*nVolume*/)
{
}

void CNullSound::Volume(float /*fMaster*/)
{
}

void CNullSound::ModifyVolume(int /*nPercent*/, int /*nId*/)
{
}

bool CNullSound::IsPlaying(int /*nId*/)
{
    return false;
}

bool CNullSound::IsFading(int /*nId*/)
{
    return false;
}

void CNullSound::Update(float /*fTime*/)
{
}
