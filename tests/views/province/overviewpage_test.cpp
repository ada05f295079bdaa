// The province overview page: how it writes growth, chances and shield places, what it writes for a province, when
// it makes its shields and modifier icons again, what its widgets explain, and the missionary's question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingamesample.h"
#include "views/province/overviewpage.h"
#include "views/province/provinceview.h"

namespace
{
CCurrentGameState* OverviewGame()
{
    return CCurrentGameState::AccessInstance();
}

CCountry* OverviewPlayer()
{
    return OverviewGame()->GetCountry(OverviewGame()->GetPlayer());
}

CProvince* OverviewCapital()
{
    return OverviewGame()->GetProvince(OverviewPlayer()->GetCapital());
}

// The first land province nobody owns.
CProvince* OwnerlessProvince()
{
    for (CProvince* pProvince : OverviewGame()->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetTemplate() != nullptr &&
            pProvince->GetTemplate()->IsLand() && !pProvince->GetOwner().IsValid())
        {
            return pProvince;
        }
    }
    return nullptr;
}

// The growth fraction is shown as a whole percent in brackets, with a plus sign when positive and
// no sign at zero: 0.03 becomes "(+3%)" and -0.02 becomes "(-2%)".
TEST(overview_page_texts, GrowthReadsWithItsSignAndAPercent)
{
    struct SCase
    {
        float fGrowth;
        char const* pText;
    };
    SCase const cases[] = {{0.03f, "(+3%)"}, {0.0f, "(0%)"}, {-0.02f, "(-2%)"}, {0.15f, "(+15%)"}};
    for (SCase const& c : cases)
    {
        EXPECT_STREQ(CProviceOverview::GrowthText(c.fGrowth).GetCharPtr(), c.pText) << c.fGrowth;
    }
}

// The fraction is multiplied by 100 and shown with two decimals: 0.125 becomes "12.50%".
TEST(overview_page_texts, AChanceReadsInHundredthsOfAPercent)
{
    struct SCase
    {
        float fChance;
        char const* pText;
    };
    SCase const cases[] = {{0.125f, "12.50%"}, {0.0f, "0.00%"}, {1.0f, "100.00%"}};
    for (SCase const& c : cases)
    {
        EXPECT_STREQ(CProviceOverview::ChanceText(CFixedPoint(c.fChance)).GetCharPtr(), c.pText) << c.fChance;
    }
}

// Shields sit 28 apart for up to five cores and 15 apart from six cores on, starting at the given
// x: with six cores the last shield (index 5) is at 200 + 5 * 15 = 275.
TEST(overview_page_texts, ShieldsCloseUpFromSixCores)
{
    struct SCase
    {
        int32_t nCores;
        int32_t nStep;
    };
    SCase const cases[] = {{1, 28}, {5, 28}, {6, 15}, {9, 15}};
    for (SCase const& c : cases)
    {
        for (int32_t index = 0; index < c.nCores; ++index)
        {
            EXPECT_EQ(CProviceOverview::CoreShieldX(200, index, c.nCores), 200 + index * c.nStep)
                << c.nCores << " cores, shield " << index;
        }
    }
}

class overview_page_on_screen : public ingamesample::sample_screen
{
protected:
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CProviceOverview& Page() const
    {
        return *dynamic_cast<CProviceOverview*>(Panel().GetPageView(CProviceView::PAGE_OVERVIEW));
    }
    // Searches the page window's gui objects, then its icons, then the missionary box; returns
    // null if none has the name. The page window is taken to be a CFixedWindow.
    CGuiObject* Widget(char const* pName) const
    {
        TWindow* const pWindow = Page().GetWindow();
        CGuiObject* const pFound = pWindow->GetGuiObject(CString(pName));
        if (pFound != nullptr)
        {
            return pFound;
        }
        if (CRZIcon* const pIcon = dynamic_cast<CFixedWindow*>(pWindow)->GetIcon(CString(pName)))
        {
            return pIcon;
        }
        TWindow* const pBox = pWindow->GetSubWindow(CString(CProviceOverview::MISSIONARY_WINDOW));
        return pBox != nullptr ? pBox->GetGuiObject(CString(pName)) : nullptr;
    }
    // A missing widget is recorded as a failure, but an empty tooltip comes back so the calling
    // test can go on.
    CToolTip TipOf(char const* pName) const
    {
        CGuiObject* const pWidget = Widget(pName);
        EXPECT_NE(pWidget, nullptr) << pName;
        return pWidget != nullptr ? Panel().GetToolTip(pWidget) : CToolTip();
    }
    void Open(CProvince* pProvince)
    {
        m_pIdler->SelectProvince(pProvince);
        m_pIdler->Idle();
        ASSERT_TRUE(Panel().IsShown());
    }
};

TEST_F(overview_page_on_screen, TheFiguresOfAnOwnProvince)
{
    Build();
    CProvince* const pCapital = OverviewCapital();
    Open(pCapital);
    ASSERT_NE(Page().GetWindow(), nullptr);
    EXPECT_TRUE(Page().IsShown());
    struct SCase
    {
        char const* pBox;
        CString text;
    };
    // Each box is compared only on the length of the expected text, so the growth case checks just
    // the opening bracket, and without a settlement its empty expectation always matches.
    SCase const cases[] = {
        {"provincetext_resource_trade_value", NumberText("%.1f", static_cast<double>(pCapital->GetTradeValue().Get()))},
        {"provincetext_tax_value", NumberText("%.2f", static_cast<double>(pCapital->GetCurrentTaxIncome().Get()))},
        {"provincetext_capital_value", pCapital->GetCapitalName()},
        {"provincetext_maxattrition_value", NumberText("%d", pCapital->GetMaxAttrition())},
        {"provincetext_growth", CString(pCapital->HasSettlement() ? "(" : "")},
    };
    for (SCase const& c : cases)
    {
        std::string const written = Page().GetWrittenText(c.pBox).GetCharPtr();
        EXPECT_EQ(written.substr(0, std::string(c.text.GetCharPtr()).size()), c.text.GetCharPtr()) << c.pBox;
    }
    std::string const units = Page().GetWrittenText("provincetext_resource_units").GetCharPtr();
    // The units text must contain the PW_UNITS key's text with a space before it.
    EXPECT_NE(units.find(std::string(" ") + KeyString("PW_UNITS").GetCharPtr()), std::string::npos) << units;
    std::string const revolt = Page().GetWrittenText("provincetext_revoltrisk_value").GetCharPtr();
    EXPECT_EQ(revolt.back(), '%');
    // In the player's own province, which has no colony, the missionary box is shown.
    EXPECT_TRUE(Widget(CProviceOverview::MISSIONARY_WINDOW)->IsShown()) << "own province, no colony";
    EXPECT_EQ(Widget("siege_indicator")->IsShown(), pCapital->HasSiege());
    EXPECT_EQ(Widget("strait_indicator")->IsShown(), pCapital->GetStraits().GetCount() > 0);
    EXPECT_TRUE(Panel().GetMissingNames().empty());
}

TEST_F(overview_page_on_screen, AnOccupierIsNamedWhenItChanges)
{
    Build();
    CProvince* const pCapital = OverviewCapital();
    Open(pCapital);
    EXPECT_TRUE(Page().GetOccupierName().IsEmpty());
    EXPECT_FALSE(Widget("siege_text")->IsShown());
    CCountryTag const owner = pCapital->GetController();
    std::vector<CCountryTag> occupiers;
    // Collects owners other than the capital's controller, skipping one equal to the last kept; as
    // the loop stops at two, this is enough to make the two occupiers differ.
    for (CProvince* pProvince : OverviewGame()->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetOwner().IsValid() && pProvince->GetOwner().GetID() != owner.GetID() &&
            (occupiers.empty() || occupiers.back().GetID() != pProvince->GetOwner().GetID()))
        {
            occupiers.push_back(pProvince->GetOwner());
        }
        if (occupiers.size() == 2)
        {
            break;
        }
    }
    ASSERT_EQ(occupiers.size(), 2u);
    // Each change of controller must be picked up by Update: the occupier's name, the
    // PV_OCCUPIED_BY text with that name, the shown siege text, and a hidden build-building
    // button.
    for (CCountryTag const& occupier : occupiers)
    {
        pCapital->SetController(occupier);
        Page().Update();
        CText expected = KeyText("PV_OCCUPIED_BY");
        expected.Set(CString("NAME"), occupier.GetName());
        EXPECT_EQ(Page().GetOccupierName(), occupier.GetName());
        EXPECT_EQ(Page().GetWrittenText("siege_text"), TextString(expected));
        EXPECT_TRUE(Widget("siege_text")->IsShown());
        EXPECT_FALSE(Widget(CProviceView::BUILD_BUILDING_BUTTON)->IsShown()) << "another country holds it";
    }
    // Giving the province back clears the occupier name and hides the siege text again.
    pCapital->SetController(owner);
    Page().Update();
    EXPECT_TRUE(Page().GetOccupierName().IsEmpty());
    EXPECT_FALSE(Widget("siege_text")->IsShown());
}

TEST_F(overview_page_on_screen, AProvinceWithoutOwnerShowsBaseTaxButCountsTaxIncome)
{
    Build();
    CProvince* const pEmpty = OwnerlessProvince();
    ASSERT_NE(pEmpty, nullptr);
    Open(pEmpty);
    // The page is pointed at the province directly as well as through selection, so it is filled
    // for this province.
    Page().SetProvince(pEmpty);
    // Without an owner the tax box shows the base tax, while the total income still adds tax
    // income, manufactory income and production income, each written with two decimals.
    EXPECT_EQ(Page().GetWrittenText("provincetext_tax_value"),
              NumberText("%.2f", static_cast<double>(pEmpty->GetBaseTax().Get())));
    CFixedPoint const total = pEmpty->GetCurrentTaxIncome() + pEmpty->GetManufactoryIncome() +
                              pEmpty->GetProductionIncome();
    EXPECT_EQ(Page().GetWrittenText("provincetext_totalincome_value"),
              NumberText("%.2f", static_cast<double>(total.Get())));
    // Without a settlement the general info reads NOSETTLEMENT and no growth is written.
    if (!pEmpty->HasSettlement())
    {
        EXPECT_EQ(Page().GetWrittenText("provincetext_generalinfo"), KeyString("NOSETTLEMENT"));
        EXPECT_TRUE(Page().GetWrittenText("provincetext_growth").IsEmpty());
    }
    for (char const* pHidden : {"Center_of_trade_button", "provincetext_capital_value", "send_missionary_window"})
    {
        EXPECT_FALSE(Widget(pHidden)->IsShown()) << pHidden;
    }
    // The tax explains the base tax.
    EXPECT_EQ(TipOf("provincetext_tax_value").m_MainText, KeyString("PROV_BASETAX_DESCR"));
    EXPECT_EQ(TipOf("provincetext_tax_value").m_SecondText, KeyString("PROV_TAX_DESCR"));
}

TEST_F(overview_page_on_screen, ShieldsAndModifierIconsAreMadeAgainOnlyWhenTheyChange)
{
    Build();
    CProvince* const pCapital = OverviewCapital();
    Open(pCapital);
    // The page's rebuild count after opening; the two idle frames that follow must not add to it.
    int32_t const made = Page().GetRebuilds();
    EXPECT_GE(made, 1);
    EXPECT_EQ(Page().GetCoreShields().size(), static_cast<size_t>(pCapital->GetCores().GetCount()));
    EXPECT_EQ(Page().GetModifierIcons().size(), pCapital->GetTimedModifiers().size());
    m_pIdler->Idle();
    m_pIdler->Idle();
    EXPECT_EQ(Page().GetRebuilds(), made) << "nothing changed";
    // A new core comes after the others and is seen on the next frame.
    CCountryTag newcomer;
    // Finds the owner of some province who is not yet a core of the capital, so adding it is a
    // real change.
    for (CProvince* pProvince : OverviewGame()->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetOwner().IsValid() && !pCapital->IsCore(pProvince->GetOwner()))
        {
            newcomer = pProvince->GetOwner();
            break;
        }
    }
    ASSERT_TRUE(newcomer.IsValid());
    pCapital->AddAsCore(newcomer, false);
    // One frame after the new core is added the page has rebuilt once, with the newcomer's shield
    // last.
    m_pIdler->Idle();
    EXPECT_EQ(Page().GetRebuilds(), made + 1);
    ASSERT_FALSE(Page().GetCoreTags().empty());
    EXPECT_EQ(Page().GetCoreTags().back().GetID(), newcomer.GetID());
    // The shield explains whose core it is.
    CToolTip const tip = Panel().GetToolTip(Page().GetCoreShields().back());
    CText info = KeyText("COREINFO");
    info.Set(CString("COUNTRY"), newcomer.GetName());
    // The newcomer's shield tip must begin with the COREINFO text naming that country.
    EXPECT_EQ(std::string(tip.m_MainText.GetCharPtr()).rfind(TextString(info).GetCharPtr(), 0), 0u)
        << tip.m_MainText.GetCharPtr();
    // Removing the core is another change, so a second rebuild follows.
    pCapital->RemoveAsCore(newcomer, false);
    m_pIdler->Idle();
    EXPECT_EQ(Page().GetRebuilds(), made + 2);
    // A province without cores makes its (empty) row once, not every frame.
    CProvince* const pEmpty = OwnerlessProvince();
    ASSERT_NE(pEmpty, nullptr);
    ASSERT_EQ(pEmpty->GetCores().GetCount(), 0);
    // Switching to a province with no cores may rebuild once; the two updates after it must not,
    // so an empty row is not taken as changed each time.
    Page().SetProvince(pEmpty);
    int32_t const once = Page().GetRebuilds();
    Page().Update();
    Page().Update();
    EXPECT_EQ(Page().GetRebuilds(), once);
}

TEST_F(overview_page_on_screen, WidgetsExplainThemselves)
{
    Build();
    CProvince* const pCapital = OverviewCapital();
    Open(pCapital);
    // These two boxes have no tooltip at all.
    for (char const* pQuiet : {"provincetext_capital_value", "provincetext_fortification_value"})
    {
        EXPECT_TRUE(TipOf(pQuiet).IsEmpty()) << pQuiet;
    }
    EXPECT_EQ(TipOf("provincetext_totalincome_value").m_MainText, KeyString("PROV_TOTALINCOME_DESCR"));
    EXPECT_EQ(TipOf("provincetext_generalinfo").m_SecondText, KeyString("CITYSIZE_DELAYED"));
    std::string const growth = TipOf("provincetext_growth").m_MainText.GetCharPtr();
    // The growth tip must start with the BASE key's text and hold a percent line; the bytes around
    // it are compared as they stand.
    EXPECT_EQ(growth.rfind(std::string(KeyString("BASE").GetCharPtr()) + " \xA7G+", 0), 0u) << growth;
    EXPECT_NE(growth.find("%\xA7W\n"), std::string::npos);
    if (pCapital->GetStraits().GetCount() == 0)
    {
        EXPECT_TRUE(TipOf("strait_indicator").m_MainText.IsEmpty());
    }
    // The strait tip's second text is STRAITSDESC whether or not the province has straits; its
    // main text is empty without them.
    EXPECT_EQ(TipOf("strait_indicator").m_SecondText, KeyString("STRAITSDESC"));
    // The land unit button speaks of cores exactly when the navy button is disabled.
    TButton* const pNavy = Panel().GetPageButton(CProviceView::BUILD_NAVY_BUTTON);
    TButton* const pArmy = Panel().GetPageButton(CProviceView::BUILD_ARMY_BUTTON);
    // All four state pairs are tried: both build buttons' second texts follow only the navy
    // button's state, and the army button's own state never changes them.
    for (EButtonState const navy : {BUTTON_UP, BUTTON_DISABLED})
    {
        for (EButtonState const army : {BUTTON_UP, BUTTON_DISABLED})
        {
            pNavy->SetState(navy);
            pArmy->SetState(army);
            EXPECT_EQ(TipOf(CProviceView::BUILD_ARMY_BUTTON).m_SecondText,
                      navy == BUTTON_DISABLED ? KeyString("ARMY_CORE_ONLY") : CString());
            EXPECT_EQ(TipOf(CProviceView::BUILD_NAVY_BUTTON).m_SecondText,
                      navy == BUTTON_DISABLED ? KeyString("NAVY_CORE_ONLY") : CString());
        }
    }
}

TEST_F(overview_page_on_screen, TheMissionaryIsSentOnlyWhenTheQuestionIsAnsweredYes)
{
    Build();
    CProvince* const pCapital = OverviewCapital();
    Open(pCapital);
    std::vector<std::pair<int32_t, int32_t>> sent;
    int32_t others = 0;
    // The hook sees every posted command, recording each missionary command's country ID and
    // province ID and counting every other kind.
    s_pMenuGame->SetPostHook(
        [&](CCommand const& Command)
        {
            if (auto const* pSend = dynamic_cast<CSendMissionaryCommand const*>(&Command))
            {
                sent.emplace_back(pSend->GetCountry().GetID(), pSend->GetProvince());
            }
            else
            {
                ++others;
            }
            return false;
        });
    TButton* const pEnvoy = dynamic_cast<TButton*>(Widget(CProviceOverview::ENVOY_BUTTON));
    ASSERT_NE(pEnvoy, nullptr);
    int32_t const dialogs = m_pIdler->GetNumberOfUpdateables();
    // Asking to convert opens one question dialog and disables the envoy button until it is
    // answered.
    Page().Convert();
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), dialogs + 1);
    EXPECT_EQ(pEnvoy->GetState(), BUTTON_DISABLED);
    {
        CConfirmMissionary no(Page(), pCapital, m_pRZ5Gui, m_pIdler->GetSet());
        std::string const description = no.GetDescriptionText().GetCharPtr();
        EXPECT_NE(description.find(pCapital->GetName().GetCharPtr()), std::string::npos) << description;
        EXPECT_NE(description.find('\n'), std::string::npos);
        // Declining sends nothing and sets the envoy button back to up.
        no.OnDecline();
        EXPECT_EQ(pEnvoy->GetState(), BUTTON_UP) << "declined: the button is back";
        EXPECT_TRUE(sent.empty());
    }
    Page().Convert();
    {
        CConfirmMissionary yes(Page(), pCapital, m_pRZ5Gui, m_pIdler->GetSet());
        yes.OnAccept();
        EXPECT_EQ(pEnvoy->GetState(), BUTTON_DISABLED) << "accepted: disabled until the page is filled again";
    }
    // Exactly one missionary command, for the player's country and the capital, and no other
    // command.
    std::vector<std::pair<int32_t, int32_t>> const expected = {
        {OverviewPlayer()->GetCountryTag().GetID(), pCapital->GetID()}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(others, 0);
    // Without a province the question is void and sends nothing.
    CConfirmMissionary none(Page(), nullptr, m_pRZ5Gui, m_pIdler->GetSet());
    EXPECT_FALSE(none.IsValid());
    none.OnAccept();
    s_pMenuGame->SetPostHook({});
    EXPECT_EQ(sent.size(), 1u);
}
} // namespace
