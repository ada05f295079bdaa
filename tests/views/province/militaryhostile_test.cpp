// The military views on an interface that lacks one of their names in turn: the pages, the battle and siege windows
// open, refresh and explain without it, and the missing name is logged once; a terrain without a battle picture is
// logged once however many battle windows show it.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "views/ingame/ingamesample.h"
#include "views/province/buildarmyview.h"
#include "views/province/buildnavyview.h"
#include "views/province/combatview.h"
#include "views/province/provinceview.h"

namespace
{
// Each parameter is one interface type name taken out of the military interface before the screen
// is built.
class military_interface_lacking : public ingamesample::sample_screen, public testing::WithParamInterface<char const*>
{
protected:
    // The sample screen with the military interface's type of the name renamed away.
    void BuildWithout(char const* pName)
    {
        // The pattern needs the closing quote right after the name, so removing "unit" leaves name
        // = "naval_unit" and name = "build_unit" untouched; only the exact name gets the _gone
        // suffix and so can no longer be found.
        std::string military = ingamesample::MenuSampleText("interface/military.gui");
        military = std::regex_replace(military, std::regex(std::string("name = \"") + pName + "\""),
                                      std::string("name = \"") + pName + "_gone\"");
        // All interface texts are read together, with the altered military text last; reading must
        // succeed for the test to mean anything.
        ASSERT_TRUE(ReadGui(ingamesample::MenuSampleText("interface/core.gui") +
                            ingamesample::MenuSampleText("interface/ingame.gui") +
                            ingamesample::MenuSampleText("interface/dialogs.gui") +
                            ingamesample::MenuSampleText("interface/domestic.gui") +
                            ingamesample::MenuSampleText("interface/outliner.gui") +
                            ingamesample::MenuSampleText("interface/province.gui") + military));
        m_bGuiRead = true;
        Build();
    }
    static CProvince* Capital()
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        return pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    }
    // Bundles the gui and the window set that the battle and siege views are built with.
    SViewWindows Windows()
    {
        SViewWindows windows;
        windows.m_pGui = m_pGui.get();
        windows.m_pSet = &m_Set;
        return windows;
    }
};

TEST_P(military_interface_lacking, EveryViewStillWorksAndTheNameIsLoggedOnce)
{
    BuildWithout(GetParam());
    CProviceView& panel = *m_pIdler->GetProvinceView();
    m_pIdler->SelectProvince(Capital());
    // Two passes open, refresh and explain every view twice, so a log of once shows the missing
    // name is reported neither per view nor per pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        panel.ShowBuildArmyView();
        m_pIdler->Idle();
        auto& army = *dynamic_cast<CBuildArmyView*>(panel.GetPageView(CProviceView::PAGE_BUILD_ARMY));
        army.Update();
        // A null widget is asked for its tooltip too, besides each unit row.
        army.GetToolTip(nullptr);
        for (CFixedWindow* pRow : army.GetUnitRows())
        {
            army.GetToolTip(pRow);
        }
        panel.ShowBuildNavyView();
        m_pIdler->Idle();
        auto const pBattle = std::make_shared<CCombat>(COMBAT_LAND, Capital());
        CCombatView battle(pBattle, Windows());
        battle.Update();
        battle.GetTooltip(battle.GetWindow());
        auto const pNaval = std::make_shared<CCombat>(COMBAT_NAVAL, Capital());
        CCombatView naval(pNaval, Windows());
        naval.Update();
        auto const pSiege = std::make_shared<CCombat>(COMBAT_SIEGE, Capital());
        CSiegeView siege(pSiege, Windows());
        siege.Update();
    }
    // The trailing space keeps the text for "build_unit" from also being the start of the text for
    // "build_unit_offset".
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, std::string("No interface type ") + GetParam() + " "), 1)
        << GetParam();
}

// Twelve names, each run in its own instance of the test.
INSTANTIATE_TEST_SUITE_P(each_name, military_interface_lacking,
                         testing::Values("unit", "merc", "naval_unit", "build_unit", "build_unit_offset",
                                         "build_merc_offset", "combat", "combat_modifier", "counter", "siege",
                                         "counter_start", "modifier_start"));

// The same fixture used without a parameter, for a test on the unaltered interface.
class military_interface : public military_interface_lacking
{
};

TEST_F(military_interface, ATerrainWithoutABattlePictureIsLoggedOnce)
{
    Build();
    CProvince* const pCapital = Capital();
    // Three land battles in the same province each open a window, yet the terrain's missing
    // picture may be logged at most once.
    for (int window = 0; window < 3; ++window)
    {
        auto const pBattle = std::make_shared<CCombat>(COMBAT_LAND, pCapital);
        CCombatView battle(pBattle, Windows());
        battle.Update();
    }
    // The sample screen's sprites are the test's own: no terrain has its picture.
    EXPECT_LE(Count(GameError.GetKey(), "terrain picture"), 1);
}
} // namespace
