// The user's technical settings and their file "settings.txt": display, interface language, volumes and speeds.
#include "engine/system/systemsettings.h"

#include <cmath>
#include <memory>
#include <ostream>

#include "engine/data/discfile.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "port/platform/timing.h"

namespace
{
// Top-level statements stand at the margin, block members one level in.
constexpr int WRITER_FIRST_LEVEL = 1;

constexpr uint64_t MEMORY_ROUNDING = 16777215;
constexpr uint64_t MEMORY_ROUNDING_MASK = ~uint64_t(16777215);
constexpr uint64_t BYTES_PER_MIB = 1048576;
constexpr int64_t CYCLES_PER_MHZ = 1000000;
} // namespace

CSystemSettings::CSystemSettings()
    : m_fMasterVolume(DEFAULT_MASTER_VOLUME),
      m_fSoundFxVolume(DEFAULT_SOUND_FX_VOLUME),
      m_fMusicVolume(DEFAULT_MUSIC_VOLUME),
      m_fAmbientVolume(DEFAULT_AMBIENT_VOLUME),
      m_fScrollSpeed(DEFAULT_SCROLL_SPEED),
      m_fCameraRotationSpeed(DEFAULT_CAMERA_ROTATION_SPEED),
      m_fZoomSpeed(DEFAULT_ZOOM_SPEED),
      m_fMouseSpeed(DEFAULT_MOUSE_SPEED)
{
}

CSystemSettings::~CSystemSettings() = default;

void CSystemSettings::LoadSettings(bool bSkipGraphicsInit)
{
    if (CSystem::AccessInstance()->FileExists(FILE_NAME))
    {
        ReadFile();
    }
    LogMachine();
    if (!bSkipGraphicsInit)
    {
        m_GraphicsSettings.Init();
    }
}

// Failures other than CFileException are not caught here and reach LoadSettings' caller.
void CSystemSettings::ReadFile()
{
    try
    {
        // pLexer holds the lexer until release hands the raw pointer to the reader.
        auto pLexer = std::make_unique<CTextLexer>(new CBufferedInputDiscFile(FILE_NAME, false));
        CReader Reader(pLexer.release(), SESSION_NAME);
        Read(Reader);
    }
    catch (CFileException const& Exception)
    {
        // The file went between the check and the opening: the values stay.
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << Exception.GetInfo() << std::endl;
    }
}

void CSystemSettings::LogMachine() const
{
    MEMORYSTATUS Status;
    GlobalMemoryStatus(&Status);
    // Taken up to the next 16 MiB, as the machine's modules come.
    uint64_t const nMegabytes =
        ((static_cast<uint64_t>(Status.dwTotalPhys) + MEMORY_ROUNDING) & MEMORY_ROUNDING_MASK) / BYTES_PER_MIB;
    // nMegabytes is always a multiple of 16: 1000 MiB of memory logs as 1008MB, while exactly 1024
    // MiB stays 1024.
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "System memory:   " << nMegabytes << "MB" << std::endl;
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "CPU speed:       " << GetCPUSpeed() << "MHz" << std::endl;
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "OS: MacOS" << std::endl;
}

void CSystemSettings::SaveSettings()
{
    // The installed system is asked to make the file writable before the writer opens it; under
    // the null system this call does nothing.
    CSystem::AccessInstance()->SetReadWrite(FILE_NAME);
    CWriter Writer(FILE_NAME, false, false, WRITER_FIRST_LEVEL);
    WriteMembers(Writer);
}

void CSystemSettings::ReadFloat(CReader& Reader, float& fValue, float fDefault)
{
    // fRead starts from the current value, so a read that leaves it unchanged keeps that value;
    // infinity or NaN becomes fDefault, while any finite number, even negative or above 100, is
    // kept.
    float fRead = fValue;
    Reader.Read(fRead);
    fValue = std::isfinite(fRead) ? fRead : fDefault;
}

void CSystemSettings::ReadBlock(CReader& Reader, CPersistent& Block)
{
    // A value that is not a block is reported and Block.Read is never called, so that object keeps
    // its current values.
    if (!Reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        Reader.ReportUnexpected();
        return;
    }
    Block.Read(Reader);
}

void CSystemSettings::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_GUI:
        ReadBlock(Reader, m_GUISettings);
        break;
    case KEYWORD_GRAPHICS:
        ReadBlock(Reader, m_GraphicsSettings);
        break;
    case KEYWORD_MASTER_VOLUME:
        ReadFloat(Reader, m_fMasterVolume, DEFAULT_MASTER_VOLUME);
        break;
    case KEYWORD_SOUND_FX_VOLUME:
        ReadFloat(Reader, m_fSoundFxVolume, DEFAULT_SOUND_FX_VOLUME);
        break;
    case KEYWORD_MUSIC_VOLUME:
        ReadFloat(Reader, m_fMusicVolume, DEFAULT_MUSIC_VOLUME);
        break;
    case KEYWORD_AMBIENT_VOLUME:
        ReadFloat(Reader, m_fAmbientVolume, DEFAULT_AMBIENT_VOLUME);
        break;
    case KEYWORD_SCROLL_SPEED:
        ReadFloat(Reader, m_fScrollSpeed, DEFAULT_SCROLL_SPEED);
        break;
    case KEYWORD_CAMERA_ROTATION_SPEED:
        ReadFloat(Reader, m_fCameraRotationSpeed, DEFAULT_CAMERA_ROTATION_SPEED);
        break;
    case KEYWORD_ZOOM_SPEED:
        ReadFloat(Reader, m_fZoomSpeed, DEFAULT_ZOOM_SPEED);
        break;
    case KEYWORD_MOUSE_SPEED:
        ReadFloat(Reader, m_fMouseSpeed, DEFAULT_MOUSE_SPEED);
        break;
    default:
        // The keys of a derived settings class: not an error here.
        Reader.SkipToken();
        break;
    }
}

// The order here differs from the member order, which does no harm: ReadMember dispatches by
// keyword, whatever order the statements come in.
void CSystemSettings::WriteMembers(CWriter& Writer) const
{
    Writer.Write(KEYWORD_GUI, m_GUISettings);
    Writer.Write(KEYWORD_GRAPHICS, m_GraphicsSettings);
    Writer.Write(KEYWORD_SOUND_FX_VOLUME, m_fSoundFxVolume);
    Writer.Write(KEYWORD_MUSIC_VOLUME, m_fMusicVolume);
    Writer.Write(KEYWORD_SCROLL_SPEED, m_fScrollSpeed);
    Writer.Write(KEYWORD_CAMERA_ROTATION_SPEED, m_fCameraRotationSpeed);
    Writer.Write(KEYWORD_ZOOM_SPEED, m_fZoomSpeed);
    Writer.Write(KEYWORD_MOUSE_SPEED, m_fMouseSpeed);
    Writer.Write(KEYWORD_MASTER_VOLUME, m_fMasterVolume);
    Writer.Write(KEYWORD_AMBIENT_VOLUME, m_fAmbientVolume);
}

// Nothing to complete: the floats were already checked one by one in ReadFloat.
void CSystemSettings::InitPostRead()
{
}

uint32_t CSystemSettings::GetCPUSpeed() const
{
    LARGE_INTEGER Frequency{};
    LARGE_INTEGER Counter{};
    QueryPerformanceFrequency(&Frequency);
    QueryPerformanceCounter(&Counter);
    // The target lies one second ahead in performance-counter ticks, since Frequency is the number
    // of ticks per second.
    int64_t const nTarget = Counter.QuadPart + Frequency.QuadPart;
    uint64_t const nCyclesBefore = ReadTimeStampCounter();
    do
    {
        QueryPerformanceCounter(&Counter);
    } while (Counter.QuadPart <= nTarget);
    uint64_t const nCyclesAfter = ReadTimeStampCounter();
    // The loop runs a little past one second, so the cycle count can come out slightly high;
    // 3,200,000,000 cycles over that second give 3200 MHz.
    return static_cast<uint32_t>(static_cast<int64_t>(nCyclesAfter - nCyclesBefore) / CYCLES_PER_MHZ);
}
