// One sound definition of the sound definition file, which hands its sound to the player.
#include "engine/app/soundconfigurator.h"

#include "engine/app/sound.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"

namespace
{
// Only this exact text gives a single voice; any other voice type, an empty one included, leaves
// several voices.
char const VOICE_TYPE_SINGLE[] = "single";
} // namespace

int32_t CSoundConfigurator::_nSoundHandle = 0;

// Volume 100 is a percent, so ModifyVolume leaves the sample as it is; the pitch and pan sentinels
// make InitPostRead skip those calls.
CSoundConfigurator::CSoundConfigurator(CString const& Name)
    : m_Name(Name),
      m_nPitch(PITCH_UNCHANGED),
      m_nPan(PAN_UNCHANGED),
      m_bVoices(true),
      m_nVolume(100)
{
}

void CSoundConfigurator::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_FILE:
        Reader.Read(m_File);
        break;
    case KEYWORD_PITCH:
    {
        int nPitch = m_nPitch;
        Reader.Read(nPitch);
        m_nPitch = nPitch;
        break;
    }
    case KEYWORD_PAN:
    {
        int nPan = m_nPan;
        Reader.Read(nPan);
        m_nPan = nPan;
        break;
    }
    case KEYWORD_VOICETYPE:
    {
        CString VoiceType;
        Reader.Read(VoiceType);
        m_bVoices = VoiceType != VOICE_TYPE_SINGLE;
        break;
    }
    case KEYWORD_VOLUME:
    {
        int nVolume = m_nVolume;
        Reader.Read(nVolume);
        m_nVolume = nVolume;
        break;
    }
    default:
        // Keys this class does not handle go to the base reader.
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

// Nothing is written, so a definition is only ever read.
void CSoundConfigurator::WriteMembers(CWriter& /*Writer*/) const
{
}

void CSoundConfigurator::InitPostRead()
{
    CSound* const pSound = CSound::AccessInstance();
    // The id is the counter's current value, and the counter rises at the end even when AddSound
    // fails. The first definition read takes 0 and the next takes 1, and a sample that cannot be
    // loaded still keeps its id and its name.
    int const nId = _nSoundHandle;
    pSound->AddSound(nId, m_File, m_bVoices ? VOICES_MULTIPLE : VOICES_SINGLE);
    CSound::AddNameIdRelation(m_Name, nId);
    // The slot is loaded first so that volume, pitch and pan apply to it; a pan of 0 is the
    // unchanged sentinel and is never passed on.
    pSound->ModifyVolume(m_nVolume, nId);
    if (m_nPitch != PITCH_UNCHANGED)
    {
        pSound->Pitch(nId, m_nPitch);
    }
    if (m_nPan != PAN_UNCHANGED)
    {
        pSound->Pan(nId, m_nPan);
    }
    ++_nSoundHandle;
}
