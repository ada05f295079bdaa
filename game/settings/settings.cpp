// CSettings: the game's settings singleton, the system settings and the game's own choices in "settings.txt".
#include "game/settings/settings.h"

#include <iterator>
#include <memory>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

namespace
{
// By value: the position is the number.
char const* const DIFFICULTY_TEXTS[] = { "VERY_EASY", "EASY", "NORMAL", "HARD", "VERY_HARD" };
// Both tables are read with the difficulty table's length, and both hold five texts.
char const* const AUTOSAVE_TEXTS[] = { "NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR" };
constexpr int32_t SETTING_TEXT_COUNT = static_cast<int32_t>(std::size(DIFFICULTY_TEXTS));

// The position of the exact text; 0 when it is none of them.
int32_t SettingFromText(char const* const* pTexts, CString const& Text)
{
    // The comparison is exact, so "HARD" gives 3 and "hard" gives 0.
    for (int32_t i = 0; i < SETTING_TEXT_COUNT; ++i)
    {
        if (Text == pTexts[i])
        {
            return i;
        }
    }
    // An unknown text gives VERY_EASY for difficulty and NEVER for autosave.
    return 0;
}

CString SettingText(char const* const* pTexts, int32_t nValue)
{
    // Guards the table index; the empty text this returns is written as it is, and reading it back
    // keeps the value held before.
    if (nValue < 0 || nValue >= SETTING_TEXT_COUNT)
    {
        return CString();
    }
    return CString(pTexts[nValue]);
}

// The text of a statement's value; false, leaving the value as it was, when the text is empty.
bool ReadSettingText(CReader& Reader, CString& Text)
{
    // The text is read in any case, so the statement is consumed even when the value is left
    // unchanged.
    Reader.Read(Text);
    return !Text.IsEmpty();
}
} // namespace

CSettings::CSettings()
    : m_MetaserverAddress(DEFAULT_METASERVER_ADDRESS)
{
}

CSettings::~CSettings() = default;

CSettings& CSettings::AccessInstance()
{
    // Made once on the first call, with the constructor's defaults, and reached through the same
    // pointer on every later call.
    static std::unique_ptr<CSettings> const pInstance = std::make_unique<CSettings>();
    return *pInstance;
}

CSettings::DIFFICULTY CSettings::GetDifficultyFromString(CString const& Text)
{
    return static_cast<DIFFICULTY>(SettingFromText(DIFFICULTY_TEXTS, Text));
}

CSettings::AUTOSAVE CSettings::GetAutosaveFromString(CString const& Text)
{
    return static_cast<AUTOSAVE>(SettingFromText(AUTOSAVE_TEXTS, Text));
}

CString CSettings::GetDifficultyString(DIFFICULTY eDifficulty)
{
    return SettingText(DIFFICULTY_TEXTS, eDifficulty);
}

CString CSettings::GetAutosaveString(AUTOSAVE eAutosave)
{
    return SettingText(AUTOSAVE_TEXTS, eAutosave);
}

void CSettings::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_MAP_RENDERING_OPTIONS:
        // The map options must be a block; otherwise the statement is reported and the options
        // keep their values.
        if (!Reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            Reader.ReportUnexpected();
            break;
        }
        Reader.Read(m_MapRenderingOptions);
        break;
    case KEYWORD_LASTPLAYER:
        Reader.Read(m_LastPlayer);
        break;
    case KEYWORD_LASTHOST:
        Reader.Read(m_LastHost);
        break;
    case KEYWORD_SERVERADRESS:
    {
        CString Address;
        Reader.Read(Address);
        // A file naming the refused address leaves the address from the constructor or from an
        // earlier statement.
        if (Address != REFUSED_METASERVER_ADDRESS)
        {
            m_MetaserverAddress = Address;
        }
        break;
    }
    case KEYWORD_OUTLINER:
        // Emptied first, so the file's list replaces the current one instead of being added to it.
        m_VisibleOutlinerTypes.RemoveAll();
        Reader.ReadUniform(m_VisibleOutlinerTypes);
        break;
    case KEYWORD_DIFFICULTY:
    {
        CString Text;
        if (ReadSettingText(Reader, Text))
        {
            m_eDifficulty = GetDifficultyFromString(Text);
        }
        break;
    }
    case KEYWORD_AUTOSAVE:
    {
        CString Text;
        if (ReadSettingText(Reader, Text))
        {
            m_eAutosave = GetAutosaveFromString(Text);
        }
        break;
    }
    default:
        // Every other key goes to the system settings, which read their own members.
        CSystemSettings::ReadMember(Reader, nKey);
        break;
    }
}

void CSettings::WriteMembers(CWriter& Writer) const
{
    // The system settings are written before the game's own members.
    CSystemSettings::WriteMembers(Writer);
    Writer.Write(KEYWORD_MAP_RENDERING_OPTIONS, m_MapRenderingOptions);
    Writer.Write(KEYWORD_LASTPLAYER, m_LastPlayer);
    Writer.Write(KEYWORD_LASTHOST, m_LastHost);
    Writer.Write(KEYWORD_SERVERADRESS, m_MetaserverAddress);
    // The enum values are written as their key texts, which GetAutosaveFromString and
    // GetDifficultyFromString read back.
    Writer.Write(KEYWORD_AUTOSAVE, GetAutosaveString(m_eAutosave));
    Writer.Write(KEYWORD_DIFFICULTY, GetDifficultyString(m_eDifficulty));
    // An empty list writes nothing, so after a read the list stays as the constructor left it.
    if (!m_VisibleOutlinerTypes.IsEmpty())
    {
        Writer.WriteUniformWithSpace(KEYWORD_OUTLINER, m_VisibleOutlinerTypes);
    }
}

void CSettings::InitPostRead()
{
}
