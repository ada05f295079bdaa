// The music player interface, its silent stand-in, and the play list they share.
#include "engine/app/music.h"

#include <utility>

CMusic* CMusic::_pInstance = nullptr;
Cfilelist CMusic::_SongNames;

CMusic::~CMusic() = default;

void CMusic::SetPlayList(Cfilelist List)
{
    // The copy constructor starts the cursor at the first name.
    _SongNames = Cfilelist(List);
}

CMusic* CMusic::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = new CNullMusic();
    }
    return _pInstance;
}

void CMusic::SetInstance(CMusic* pMusic)
{
    if (pMusic == _pInstance)
    {
        return;
    }
    delete _pInstance;
    _pInstance = pMusic;
}

bool CNullMusic::LoadSong(CString /*Name*/)
{
    return false;
}

bool CNullMusic::Play()
{
    return false;
}

bool CNullMusic::Stop()
{
    return false;
}

bool CNullMusic::Pause()
{
    return false;
}

bool CNullMusic::SetVolume(float /*fVolume*/)
{
    return false;
}

bool CNullMusic::SetVolume(int32_t /*nVolume*/)
{
    return false;
}

int32_t CNullMusic::GetVolume()
{
    return SILENT_VOLUME;
}

bool CNullMusic::SetBalance(int32_t /*nBalance*/)
{
    return false;
}

int32_t CNullMusic::GetBalance()
{
    return 0;
}

bool CNullMusic::HasFinishedPlaying()
{
    return false;
}

void CNullMusic::SwitchSong()
{
}

void CNullMusic::LoadFirst()
{
}

bool CNullMusic::IsRunning()
{
    return false;
}

bool CNullMusic::LoadPlayList(Cfilelist /*List*/)
{
    return false;
}
