// CLeadersView: the domestic panel's leaders tab: the recruitment buttons, the army and naval tradition and the list
// of the country's active leaders (CLeaderEntry rows).
#pragma once

#include <cstdint>

#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytypes.h"
#include "game/country/leader.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/country/countryview.h"

class CCountry;
class CFixedWindow;

class CLeadersView : public CCountryView
{
public:
    static constexpr char SCOPE[] = "leader_view";
    static constexpr char LEADER_LIST[] = "leaderlist";

    explicit CLeadersView(CInGameIdler& idler);

    void Show() override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;
    char const* GetName() const override { return "LEADER"; }

    // Empties the list and adds a row per active leader in the country's order.
    void RebuildLeaderList();

    // The buttons: each asks the country to post its command.
    void RecruitGeneral();
    void RecruitAdmiral();
    void RecruitExplorer();
    void RecruitConquistador();
    void ConvertKing();

    // A tradition as the tab shows it: × 100, no decimals, and "%".
    static CString TraditionText(CFixedPoint tradition);

private:
    CFixedWindow* Window() const;
    CCountry* Player() const;
    void Recruit(LeaderType type);

    CButtonObserverGlue<CLeadersView> m_GeneralGlue;
    CButtonObserverGlue<CLeadersView> m_AdmiralGlue;
    CButtonObserverGlue<CLeadersView> m_ExplorerGlue;
    CButtonObserverGlue<CLeadersView> m_ConquistadorGlue;
    CButtonObserverGlue<CLeadersView> m_RulerGlue;
};

// A row of the leader list ("leader_list_entry"): the leader's type, name, command and four ratings.
class CLeaderEntry : public CStandardlistboxItem
{
public:
    static constexpr char WINDOW_TYPE[] = "leader_list_entry";

    CLeaderEntry(CInGameIdler* pIdler, CLeader* pLeader);
    ~CLeaderEntry() override = default;

    // The row's type icon.
    bool HasGuiObject(CGuiObject const* pObject) const;
    // Null once the leader is gone.
    CLeader* GetLeader() const { return m_Leader.GetPtr(); }

    // What the assignment column shows for a leader: his unit's name, or "---".
    static CString AssignmentText(CLeader const& leader);

private:
    CRef<CLeader> m_Leader;
};
