// The platform's music player: silent on this platform, it keeps what it was asked.
#include "engine/app/simplemusic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "port/platform/files.h"

namespace
{
// Keeps the state a silent player would have and records each request as one line, appended before
// any check, so refused requests appear too. LoadSong checks that the file opens and clears
// playing, pausing and finishing. Play and Stop need a loaded song, Pause a playing one, and
// EndSong marks the end a heard song would reach. SwitchSong and LoadFirst take names from the
// class-wide play list, which SetPlayList fills. BALANCE_LIMIT bounds the balance on both sides.
constexpr int32_t BALANCE_LIMIT = 10000;
} // namespace

CSimpleMusic::CSimpleMusic() = default;

bool CSimpleMusic::LoadSong(CString Name)
{
    m_Record.push_back("LoadSong " + Name.GetString());
    m_bPlaying = false;
    m_bPaused = false;
    m_bFinished = false;
    FILE* const pFile = fopen_fixed(Name.GetCharPtr(), "rb");
    m_bLoaded = pFile != nullptr;
    // The name is kept only when the file opened, so after a failed load GetSong holds an empty
    // CString and Play refuses.
    m_Song = m_bLoaded ? Name : CString();
    if (pFile != nullptr)
    {
        std::fclose(pFile);
    }
    return m_bLoaded;
}

bool CSimpleMusic::Play()
{
    m_Record.push_back("Play");
    if (!m_bLoaded)
    {
        return false;
    }
    m_bFinished = false;
    m_bPlaying = true;
    m_bPaused = false;
    return true;
}

bool CSimpleMusic::Stop()
{
    m_Record.push_back("Stop");
    if (!m_bLoaded)
    {
        return false;
    }
    m_bPlaying = false;
    m_bPaused = false;
    return true;
}

bool CSimpleMusic::Pause()
{
    m_Record.push_back("Pause");
    if (!m_bPlaying)
    {
        return false;
    }
    m_bPaused = true;
    return true;
}

bool CSimpleMusic::SetVolume(float fVolume)
{
    char Text[64];
    std::snprintf(Text, sizeof(Text), "SetVolume %f", static_cast<double>(fVolume));
    m_Record.push_back(Text);
    // Loudness follows the logarithm: 0.1 of the full amplitude is -20 dB.
    if (fVolume >= 1.0f)
    {
        m_nVolume = FULL_VOLUME;
    }
    else if (fVolume > 0.0f)
    {
        // For example 0.5 gives 2000 x -0.301 = -602, about -6 dB; 0.00001 gives exactly -10000,
        // and anything smaller would fall below it, hence the max.
        double const fHundredths = 2000.0 * std::log10(static_cast<double>(fVolume));
        m_nVolume = static_cast<int32_t>(std::max(fHundredths, static_cast<double>(SILENT_VOLUME)));
    }
    else
    {
        // A NaN fails both comparisons above and ends here as silence.
        m_nVolume = SILENT_VOLUME;
    }
    return true;
}

bool CSimpleMusic::SetVolume(int32_t nVolume)
{
    m_Record.push_back("SetVolume " + std::to_string(nVolume));
    // For example 5 becomes 0 and -20000 becomes -10000.
    m_nVolume = std::clamp(nVolume, SILENT_VOLUME, FULL_VOLUME);
    return true;
}

int32_t CSimpleMusic::GetVolume()
{
    return m_nVolume;
}

bool CSimpleMusic::SetBalance(int32_t nBalance)
{
    m_Record.push_back("SetBalance " + std::to_string(nBalance));
    m_nBalance = std::clamp(nBalance, -BALANCE_LIMIT, BALANCE_LIMIT);
    return true;
}

int32_t CSimpleMusic::GetBalance()
{
    return m_nBalance;
}

bool CSimpleMusic::HasFinishedPlaying()
{
    return m_bFinished;
}

void CSimpleMusic::SwitchSong()
{
    if (_SongNames.IsEmpty())
    {
        // An empty list leaves the current song and its state untouched.
        return;
    }
    LoadSong(_SongNames.GetFileName(_SongNames.GetNextNumber()));
}

void CSimpleMusic::LoadFirst()
{
    if (_SongNames.IsEmpty())
    {
        return;
    }
    LoadSong(_SongNames.GetFileName(0));
}

bool CSimpleMusic::IsRunning()
{
    // A paused song still counts as playing for Pause and EndSong, but not as running.
    return m_bPlaying && !m_bPaused;
}

void CSimpleMusic::EndSong()
{
    m_Record.push_back("EndSong");
    // Only a playing or paused song can finish; ending an idle one records the line but leaves
    // HasFinishedPlaying as it was.
    if (m_bPlaying)
    {
        m_bPlaying = false;
        m_bPaused = false;
        m_bFinished = true;
    }
}
