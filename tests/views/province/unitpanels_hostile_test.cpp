// The unit panels on an interface that lacks one of their names in turn: every panel still works as far as it can,
// posts what it would post, and the missing name is logged once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/commands/constructioncommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/leader.h"
#include "graphics/render/rendersupport.h"
#include "port/platform/files.h"
#include "views/ingame/ingamesample.h"
#include "views/province/leaderpanel.h"
#include "views/province/unitpanels.h"

namespace
{
using unitscreen::CScriptedUnitScreen;

struct SMissing
{
    char const* pName;
    bool bWindow;        // a window type, else a widget of one
    int32_t nWindows = 1; // the windows that hold the widget, each logged once
};

class unit_panels_lacking : public gameuitest::CGameGuiWorld, public testing::WithParamInterface<SMissing>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(samplegame::LoadWorldAndMap()); }
    static void TearDownTestSuite() { samplegame::UnloadWorldAndMap(); }

    void SetUp() override
    {
        gameuitest::CGameGuiWorld::SetUp();
        std::string Panels = ingamesample::MenuSampleText("interface/unitpanels.gui");
        std::string const Named = std::string("name = \"") + GetParam().pName + "\"";
        ASSERT_NE(Panels.find(Named), std::string::npos) << GetParam().pName;
        // Every place of the name: a row's widget is missing from every row.
        for (size_t nAt = Panels.find(Named); nAt != std::string::npos; nAt = Panels.find(Named, nAt))
        {
            Panels.replace(nAt, Named.size(), std::string("name = \"") + GetParam().pName + "_absent\"");
        }
        ASSERT_TRUE(ReadGui(ingamesample::MenuSampleText("interface/core.gui") +
                            ingamesample::MenuSampleText("interface/dialogs.gui") +
                            ingamesample::MenuSampleText("interface/units.gui") + Panels));
        // The game's history is read from the sample data.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        m_pHeadless = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        m_pGame = CCurrentGameState::AccessInstance();
        SViewWindows Windows;
        Windows.m_pGui = m_pGui.get();
        Windows.m_pSet = &m_Set;
        m_pScreen = std::make_unique<CScriptedUnitScreen>(CCountryDataBase::AccessInstance()->GetTag("SRN"),
                                                          &m_pHeadless->AccessSession(), Windows);
    }
    void TearDown() override
    {
        m_pScreen.reset();
        m_pHeadless.reset();
        CCurrentGameState::UninitialiseInstance();
        gameuitest::CGameGuiWorld::TearDown();
    }
    CUnitView* FirstView() const
    {
        return m_pScreen->Views().GetUnitViews().empty() ? nullptr : m_pScreen->Views().GetUnitViews().front().get();
    }
    void Frame()
    {
        m_pScreen->Selection().ApplyPendingDeselections();
        m_pScreen->Selection().DropVanishedUnits();
        m_pScreen->Views().UpdatePanels();
        m_pScreen->Views().UpdateUnitViewsAndButtons(m_pGame->GetCountry(m_pScreen->m_Player));
    }

    std::unique_ptr<CHeadlessGame> m_pHeadless;
    CCurrentGameState* m_pGame = nullptr;
    std::unique_ptr<CScriptedUnitScreen> m_pScreen;
};

SMissing const MISSING[] = {
    {"unitpanel", true},        {"single_unitpanel", true}, {"subunit_entry", true},   {"reorg_window", true},
    {"reorg_entry", true},      {"reorg_entry_right", true}, {"leader_selection_panel", true},
    {"leader_entry", true},     {"embarked_unit", false},   {"unitname", false},       {"disbandbutton", false},
    {"subunitlist", false},     {"load_capacity", false},   {"left_list", false},      {"transferbutton", false, 2},
    {"leaderlist", false},      {"noleader_button", false},
};
} // namespace

TEST_P(unit_panels_lacking, EveryPanelWorksAroundTheMissingNameAndLogsItOnce)
{
    std::vector<CUnit*> Units;
    for (CUnit* pUnit : m_pGame->GetCountry(m_pScreen->m_Player)->GetUnits())
    {
        Units.push_back(pUnit);
    }
    ASSERT_GE(Units.size(), 3u);
    // A general free to take command, so that the leader panel has a row.
    CLeader* const pGeneral = CLeader::CreateLeader();
    pGeneral->SetName(CString("Ansel Harrow"));
    pGeneral->SetType(LEADER_GENERAL);
    pGeneral->SetHistoricalID();
    m_pGame->GetCountry(m_pScreen->m_Player)->AddLeader(pGeneral, m_pGame->GetDate(), false);
    for (int32_t nRound = 0; nRound < 2; ++nRound)
    {
        // One unit: its panel, the single-unit panel, the leader panel, a rename and a new unit.
        m_pScreen->Selection().DeselectAll();
        m_pScreen->Selection().SelectUnit(Units[0]);
        Frame();
        ASSERT_NE(FirstView(), nullptr);
        FirstView()->AssignLeader();
        if (CLeaderAssignmentPanel* const pLeaders = FirstView()->GetLeaderPanel())
        {
            pLeaders->NoLeader();
            pLeaders->Back();
        }
        FirstView()->SetNameText(CString("Renamed"));
        FirstView()->NewUnit();
        FirstView()->Disband();
        m_pScreen->Views().GetSingleUnitPanel().Next();
        Frame();
        // Two units together: the reorganisation panel, opened, brought up to date and closed.
        m_pScreen->Selection().DeselectAll();
        Units[1]->SetLocation(Units[0]->GetLocation());
        m_pScreen->Selection().SelectUnit(Units[0]);
        m_pScreen->Selection().SelectUnit(Units[1]);
        m_pScreen->Views().Reorg();
        Frame();
        m_pScreen->Views().HideReorganise();
        // A fleet: its capacity line.
        m_pScreen->Selection().DeselectAll();
        m_pScreen->Selection().SelectUnit(Units.back());
        Frame();
    }
    m_pScreen->Selection().DeselectAll();
    std::string const Logged = GetParam().bWindow ? std::string("No interface type ") + GetParam().pName + " of"
                                                  : std::string("/") + GetParam().pName + " of";
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, Logged), GetParam().nWindows) << Logged;
}

INSTANTIATE_TEST_SUITE_P(names, unit_panels_lacking, testing::ValuesIn(MISSING),
                         [](testing::TestParamInfo<SMissing> const& Info) { return std::string(Info.param.pName); });
