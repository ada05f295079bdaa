// The foreign-country page and its dialogs on interfaces that lack a window, widget or position type in turn: each
// missing name is reported once and what needs it is skipped, nothing is posted; and the page's tooltips through the
// screen's chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/province/province.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "views/country/diplomacypage.h"
#include "views/country/diplomaticactions.h"
#include "support/logrecorder.h"
#include "views/ingame/ingamesample.h"
#include "views/province/provinceview.h"
#include "views/support/screenharness.h"

namespace
{
using ingamesample::MenuSampleText;

CCurrentGameState* ShownGame()
{
    return CCurrentGameState::AccessInstance();
}

CCountry* ShownCountry(char const* pTag)
{
    return ShownGame()->GetCountry(CCountryDataBase::GetInstance()->GetTag(pTag));
}

// The sample interface the in-game screen reads, with the block or line of the name left out: the first after the
// anchor, when one is given.
std::string InterfaceWithout(std::string const& name, std::string const& anchor = std::string())
{
    std::string text;
    for (char const* pFile : {"interface/core.gui", "interface/ingame.gui", "interface/dialogs.gui",
                              "interface/domestic.gui", "interface/outliner.gui", "interface/province.gui",
                              "interface/ledger.gui", "interface/diplomacy.gui", "interface/multiplayer.gui"})
    {
        text += MenuSampleText(pFile);
    }
    if (name.empty())
    {
        return text;
    }
    std::string const key = "name = \"" + name + "\"";
    size_t const from = anchor.empty() ? 0 : text.find("name = \"" + anchor + "\"");
    size_t at = text.find(key, from == std::string::npos ? 0 : from);
    if (at == std::string::npos)
    {
        at = text.find(key);
    }
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos)
    {
        return text;
    }
    size_t const lineStart = text.rfind('\n', at) + 1;
    size_t const lineEnd = text.find('\n', at);
    std::string const line = text.substr(lineStart, lineEnd - lineStart);
    if (line.find('{') != std::string::npos)
    {
        // A widget on one line.
        return text.substr(0, lineStart) + text.substr(lineEnd + 1);
    }
    // A block: from its opening line to the brace that closes it.
    size_t const open = text.rfind('\n', lineStart - 2) + 1;
    size_t depth = 0;
    size_t end = open;
    for (; end < text.size(); ++end)
    {
        if (text[end] == '{')
        {
            ++depth;
        }
        else if (text[end] == '}' && --depth == 0)
        {
            break;
        }
    }
    return text.substr(0, open) + text.substr(text.find('\n', end) + 1);
}

using diplomacy_interface_base = ingamesample::sample_screen;

class diplomacy_interface : public diplomacy_interface_base
{
protected:
    void BuildWithout(std::string const& name, std::string const& anchor = std::string())
    {
        // Kept from here on: the screen's set-up has its own logs.
        m_pLog = std::make_unique<support::CLogRecorder>();
        ASSERT_TRUE(ReadGui(InterfaceWithout(name, anchor)));
        m_bGuiRead = true;
        Build();
    }
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    // Opens the panel on a province of Harnwald.
    void OpenOnHarnwald()
    {
        CCountry const* const pHarnwald = ShownCountry("HRN");
        m_pIdler->SetCityView(ShownGame()->GetProvince(pHarnwald->GetCapital()));
    }
    // Told to the screen's list of missing names or to the log.
    bool Reported(std::string const& name) const
    {
        std::set<std::string> const& missing = m_pIdler->GetMissingNames();
        return std::any_of(missing.begin(), missing.end(),
                           [&](std::string const& seen) { return seen.find(name) != std::string::npos; }) ||
               std::any_of(m_pLog->Lines().begin(), m_pLog->Lines().end(),
                           [&](support::SLoggedLine const& line) { return line.m_Text.find(name) != std::string::npos; });
    }

    void TearDown() override
    {
        m_pLog.reset();
        diplomacy_interface_base::TearDown();
    }

    std::unique_ptr<support::CLogRecorder> m_pLog;
};

// One widget, window or type of the page left out per test.
class diplomacy_page_without : public diplomacy_interface, public ::testing::WithParamInterface<char const*>
{
};

TEST_P(diplomacy_page_without, IsReportedSkippedAndPostsNothing)
{
    char const* const pName = GetParam();
    // The page's widgets among the panel's faces; the types the page makes rows and icons from anywhere.
    BuildWithout(pName, "diplomacy");
    uint64_t const before = ComputeDigest(*ShownGame());
    int32_t posted = 0;
    s_pMenuGame->SetPostHook([&posted](CCommand const&) {
        ++posted;
        return false;
    });
    OpenOnHarnwald();
    ASSERT_NE(Panel().GetDiplomacyView(), nullptr);
    CDiplomacyView& page = *Panel().GetDiplomacyView();
    page.SwapList();
    page.SortByNation();
    page.SortByRelation();
    page.SwapList();
    Panel().Update(0.0);
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    m_pIdler->HideCityView();
    s_pMenuGame->SetPostHook({});
    EXPECT_TRUE(Reported(pName));
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(FormatDigest(ComputeDigest(*ShownGame())), FormatDigest(before));
}

INSTANTIATE_TEST_SUITE_P(
    EachInTurn, diplomacy_page_without,
    ::testing::Values("countryshield", "label_nation", "label_fog", "label_ruler", "administration_stars",
                      "diplomacy_stars", "warfare_stars", "label_culture", "religion_icon", "advisor_1", "advisor_3",
                      "land_tech", "Naval_tech", "value_stability", "value_rank", "value_prestige",
                      "label_reputation", "label_relation", "label_relation_value", "label_diplostatus_list",
                      "relation_list_window", "sortby_nation_button", "domestictext_relationlist",
                      "diploaction_list", "toggle_diploview_button", "diploactionentry", "button_diploaction",
                      "ideas_small", "foreign_idea_start", "domestic_entry"));

struct SDialogCase
{
    char const* pMissing;
    int token;
    // What pressing every button sends: only a dialog that still has all it needs for its offer sends it.
    int32_t nPosted = 0;
    // The dialog whose widget is left out.
    char const* pAnchor = "";
};

// One dialog's type or widget left out per test, with the kind of action that opens that dialog.
class diplomacy_dialog_without : public diplomacy_interface, public ::testing::WithParamInterface<SDialogCase>
{
};

TEST_P(diplomacy_dialog_without, SendsNothingWithoutItsTypeAndEnds)
{
    SDialogCase const& c = GetParam();
    BuildWithout(c.pMissing, c.pAnchor);
    OpenOnHarnwald();
    CDiplomacyView& page = *Panel().GetDiplomacyView();
    std::vector<std::unique_ptr<CDiplomaticAction>> const offer =
        ShownCountry("SRN")->CreateDiplomaticActions(page.GetCountry());
    auto const kind = std::find_if(offer.begin(), offer.end(), [&](auto const& p) { return p->GetToken() == c.token; });
    ASSERT_NE(kind, offer.end());
    int32_t posted = 0;
    s_pMenuGame->SetPostHook([&posted](CCommand const&) {
        ++posted;
        return false;
    });
    page.ActionSelected(**kind);
    CRZ5Dialog* const pDialog = page.GetLastDialog();
    ASSERT_NE(pDialog, nullptr);
    bool const broken = pDialog->IsBroken();
    // Whatever a player could press.
    if (pDialog->GetWindow() != nullptr)
    {
        for (char const* pButton : {"increase_intrest_button", "decrease_duration_button", CRZ5Dialog::AGREE_BUTTON})
        {
            if (TButton* const pFound = pDialog->GetWindow()->GetButton(CString(pButton)))
            {
                pFound->NotifyClicked();
            }
        }
    }
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        m_pIdler->CRZ5Idler::Idle();
    }
    m_pIdler->HideCityView();
    m_pIdler->CRZ5Idler::Idle();
    s_pMenuGame->SetPostHook({});
    EXPECT_TRUE(Reported(c.pMissing));
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), 0);
    EXPECT_EQ(posted, c.nPosted);
    EXPECT_EQ(broken, std::string(c.pMissing).find("Dialog") != std::string::npos);
}


INSTANTIATE_TEST_SUITE_P(
    EachInTurn, diplomacy_dialog_without,
    ::testing::Values(SDialogCase{"DefaultDiplomacyDialog", KEYWORD_ALLIANCEACTION},
                      SDialogCase{"OfferLoanDialog", KEYWORD_OFFERLOAN},
                      SDialogCase{"WarSubsidyDialog", KEYWORD_WARSUBSIDY},
                      SDialogCase{"SellProvDialog", KEYWORD_SELLPROV}, SDialogCase{"money_slider", KEYWORD_OFFERLOAN, 0, "OfferLoanDialog"},
                      SDialogCase{"intrest_value", KEYWORD_OFFERLOAN, 1, "OfferLoanDialog"}, SDialogCase{"provincelist", KEYWORD_SELLPROV, 0, "SellProvDialog"},
                      SDialogCase{"sell_province_entry", KEYWORD_SELLPROV},
                      SDialogCase{"sell_prov_button", KEYWORD_SELLPROV, 0, "sell_province_entry"}));

TEST_F(diplomacy_interface, ThePagesTooltipsComeThroughTheScreensChain)
{
    BuildWithout("");
    OpenOnHarnwald();
    CDiplomacyView& page = *Panel().GetDiplomacyView();
    auto* const pWindow = dynamic_cast<CFixedWindow*>(page.GetWindow());
    ASSERT_NE(pWindow, nullptr);
    // An action row's button: the action's description, beside the list.
    CStandardlistbox* const pList = pWindow->GetListbox(CString(CDiplomacyView::ACTION_LIST));
    ASSERT_NE(pList, nullptr);
    auto* const pRow = dynamic_cast<CDiplomaticActionItem*>(*pList->GetRows().begin());
    ASSERT_NE(pRow, nullptr);
    TButton* const pButton = pRow->GetWindow()->GetButton(CString(CDiplomaticActionItem::BUTTON));
    CToolTip const action = m_pIdler->GetInterfaceToolTip(pButton);
    EXPECT_EQ(action.m_MainText, pRow->GetAction().GetDescription());
    EXPECT_EQ(action.m_Position.x, CDiplomacyView::ACTION_TIP_X);
    // The relation: its change per year, "§G" at zero or more.
    CToolTip const relation = m_pIdler->GetInterfaceToolTip(pWindow->GetInstantTextBox(CString("label_relation")));
    EXPECT_NE(std::string(relation.m_MainText.GetCharPtr()).find('\xA7'), std::string::npos);
    // The spy button explains only the want of spies.
    CToolTip const spy = m_pIdler->GetInterfaceToolTip(pWindow->GetButton(CString(CDiplomacyView::SPY_BUTTON)));
    CCountry const* const pPlayer = ShownCountry("SRN");
    EXPECT_EQ(spy.IsEmpty(), pPlayer->GetAmountOfEnvoys(ENVOY_SPIES) >= CFixedPoint(1));
    // An advisor seat nobody sits in explains nothing.
    CCountry const* const pHarnwald = ShownCountry("HRN");
    CToolTip const seat = m_pIdler->GetInterfaceToolTip(pWindow->GetIcon(CString("advisor_3")));
    EXPECT_EQ(seat.IsEmpty(), pHarnwald->GetCourt().GetCount() < 3);
    EXPECT_FALSE(m_pIdler->GetInterfaceToolTip(pWindow->GetIcon(CString("administration_stars"))).IsEmpty());
}
} // namespace
