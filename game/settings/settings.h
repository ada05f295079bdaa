// CSettings: the game's settings singleton, the system settings and the game's own choices in "settings.txt".
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/system/systemsettings.h"
#include "engine/text/textformatcondition.h"
#include "game/settings/maprenderingoptions.h"

// The choices of the player on this machine. Nothing here is game state: the
// difficulty kept here is the one the player picks for the games he hosts;
// the difficulty a game runs at is the one its host sets by command on every
// machine (CSetDifficulty), so that machines with different settings agree.
class CSettings : public CSystemSettings
{
public:
    enum DIFFICULTY : int32_t
    {
        VERY_EASY = 0,
        EASY = 1,
        NORMAL = 2,
        HARD = 3,
        VERY_HARD = 4,
    };
    enum AUTOSAVE : int32_t
    {
        NEVER = 0,
        MONTHLY = 1,
        HALFYEAR = 2,
        YEARLY = 3,
        FIVE_YEAR = 4,
    };

    // The matchmaking host until the player names another: a reserved name
    // that resolves nowhere, so that no server answers until one exists.
    static constexpr char DEFAULT_METASERVER_ADDRESS[] = "metaserver.rz5.invalid";
    // Never taken from the file: a file naming it keeps the address it had.
    static constexpr char REFUSED_METASERVER_ADDRESS[] = "localhost";

    CSettings();
    ~CSettings() override;

    // Made with the defaults on the first call; deleted when the process exits.
    static CSettings& AccessInstance();

    CMapRenderingOptions& GetMapRenderOptions() { return m_MapRenderingOptions; }
    CMapRenderingOptions const& GetMapRenderOptions() const { return m_MapRenderingOptions; }

    CString const& GetLastName() const { return m_LastPlayer; }
    void SetLastName(CString const& Name) { m_LastPlayer = Name; }
    CString const& GetLastHost() const { return m_LastHost; }
    void SetLastHost(CString const& Host) { m_LastHost = Host; }
    CString const& GetMetaserverAdress() const { return m_MetaserverAddress; }

    DIFFICULTY GetDifficulty() const { return m_eDifficulty; }
    void SetDifficulty(DIFFICULTY eDifficulty) { m_eDifficulty = eDifficulty; }
    AUTOSAVE GetAutosave() const { return m_eAutosave; }
    void SetAutosave(AUTOSAVE eAutosave) { m_eAutosave = eAutosave; }

    CList<int>& GetVisibleOutlinerTypes() { return m_VisibleOutlinerTypes; }
    CList<int> const& GetVisibleOutlinerTypes() const { return m_VisibleOutlinerTypes; }

    // The grammar every localised text of the game is formatted with.
    STextFormatCondition GetTextCondition() const { return STextFormatCondition(); }

    // A key text to its value; a text that names none gives 0.
    static DIFFICULTY GetDifficultyFromString(CString const& Text);
    static AUTOSAVE GetAutosaveFromString(CString const& Text);
    // A value to its key text; the empty text for a value outside 0 to 4.
    static CString GetDifficultyString(DIFFICULTY eDifficulty);
    static CString GetAutosaveString(AUTOSAVE eAutosave);

    void ReadMember(CReader& Reader, int nKey) override;
    void WriteMembers(CWriter& Writer) const override;
    void InitPostRead() override;

private:
    CMapRenderingOptions m_MapRenderingOptions;
    CString m_LastPlayer;
    CString m_LastHost;
    CString m_MetaserverAddress;
    DIFFICULTY m_eDifficulty = NORMAL;
    AUTOSAVE m_eAutosave = YEARLY;
    CList<int> m_VisibleOutlinerTypes;
};
