// The colony face: how it writes chances, costs, natives and tempers, what it shows for an unsettled province, when
// it writes itself again, and the one command its button posts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingamesample.h"
#include "views/province/colonypage.h"
#include "views/province/playerframe.h"
#include "views/province/provinceview.h"
#include "views/support/screenharness.h"

namespace
{
TEST(colony_page_texts, FiguresAreCutNotRounded)
{
    struct SCase
    {
        float fValue;
        // Each case feeds one value to all three formatters. The chance is the value times 100
        // with the fraction cut, so 0.756 gives "75 %" and 12.34 gives "1234 %". The cost keeps
        // one decimal, so 0.756 gives "0.8". The natives figure is the value times 100 as a whole
        // number, so 0.756 gives "76". Zero still prints its decimal place in the cost, as "0.0".
        char const* pChance;
        char const* pCost;
        char const* pNatives;
    };
    SCase const cases[] = {
        {0.756f, "75 %", "0.8", "76"},
        {12.34f, "1234 %", "12.3", "1234"},
        {1.5f, "150 %", "1.5", "150"},
        {0.0f, "0 %", "0.0", "0"},
    };
    for (SCase const& c : cases)
    {
        CFixedPoint const value(c.fValue);
        EXPECT_STREQ(CColonyView::ChanceText(value).GetCharPtr(), c.pChance) << c.fValue;
        EXPECT_STREQ(CColonyView::CostText(value).GetCharPtr(), c.pCost) << c.fValue;
        EXPECT_STREQ(CColonyView::NativesText(value).GetCharPtr(), c.pNatives) << c.fValue;
    }
    // ChancePercent is the integer behind the chance text and is cut the same way: 0.756 gives 75,
    // not 76.
    EXPECT_EQ(CColonyView::ChancePercent(CFixedPoint(0.756f)), 75);
    // TemperText takes a whole number and writes it with one decimal, so 4 gives "4.0" and 0 gives
    // "0.0".
    EXPECT_STREQ(CColonyView::TemperText(4).GetCharPtr(), "4.0");
    EXPECT_STREQ(CColonyView::TemperText(0).GetCharPtr(), "0.0");
}

// Runs on the built in-game sample screen. Panel and Colony reach the province view and its colony
// page through the idler, and each test calls Build before using them.
class colony_page_on_screen : public ingamesample::sample_screen
{
protected:
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CColonyView& Colony() const { return *Panel().GetColonyView(); }
    // Picks the first province in the game's list that has a positive ID, a land template and no
    // valid owner, so ID 0 is passed over. It returns null when nothing fits, and each caller
    // asserts against that.
    static CProvince* Unsettled()
    {
        for (CProvince* pProvince : CCurrentGameState::AccessInstance()->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetTemplate() != nullptr &&
                pProvince->GetTemplate()->IsLand() && !pProvince->GetOwner().IsValid())
            {
                return pProvince;
            }
        }
        return nullptr;
    }
    static CCountry* Player()
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        return pGame->GetCountry(pGame->GetPlayer());
    }
};

TEST_F(colony_page_on_screen, AnUnsettledProvinceShowsWhatAColonistTakesAndFinds)
{
    Build();
    CProvince* const pProvince = Unsettled();
    ASSERT_NE(pProvince, nullptr);
    // Selecting a province and running one idle frame is what shows the colony page and writes its
    // boxes. The asserts below check both before any text is read.
    m_pIdler->SelectProvince(pProvince);
    m_pIdler->Idle();
    ASSERT_TRUE(Panel().IsColonyShown());
    ASSERT_TRUE(Colony().IsShow());
    struct SCase
    {
        char const* pBox;
        CString text;
    };
    // The expected texts come from the page's own formatters applied to the player's and the
    // province's live figures. The test therefore checks which figure lands in which box, not the
    // formatting. label_colony is expected to be written empty.
    SCase const cases[] = {
        {"province_name", pProvince->GetName()},
        {"label_colony_chance_value", CColonyView::ChanceText(Player()->GetColonistChance(pProvince))},
        {"label_colony_cost_value", CColonyView::CostText(Player()->GetColonistCost(pProvince))},
        {"label_natives_value", CColonyView::NativesText(pProvince->GetNativeSize())},
        {"label_natives_hostility_value", CColonyView::TemperText(pProvince->GetNativeHostileness())},
        {"label_colony", CString()},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(Colony().GetWrittenText(c.pBox), c.text) << c.pBox;
    }
    // The button's enabled state mirrors CanPlaceColonist for the shown province.
    EXPECT_EQ(Colony().IsButtonEnabled(), Player()->CanPlaceColonist(pProvince));
    // Nothing changed: the page is not written again.
    int32_t const written = Colony().GetRefreshes();
    // Two idle frames with no change to the province must leave the refresh count where it was.
    m_pIdler->Idle();
    m_pIdler->Idle();
    EXPECT_EQ(Colony().GetRefreshes(), written);
    // An owner's change alone writes it again.
    CCountryTag const before = pProvince->GetOwner();
    // Giving the province to the player and calling Update counts exactly one refresh. The owner
    // is then put back and Update runs again, so the province is unsettled as before.
    pProvince->SetOwner(Player()->GetCountryTag());
    Colony().Update();
    EXPECT_EQ(Colony().GetRefreshes(), written + 1);
    pProvince->SetOwner(before);
    Colony().Update();
    EXPECT_TRUE(Panel().GetMissingNames().empty());
}

TEST_F(colony_page_on_screen, TheButtonSendsOneColonistAndWaitsForTheNextFrame)
{
    Build();
    CProvince* const pProvince = Unsettled();
    ASSERT_NE(pProvince, nullptr);
    m_pIdler->SelectProvince(pProvince);
    m_pIdler->Idle();
    std::vector<std::pair<int32_t, int32_t>> sent;
    int32_t others = 0;
    // The hook sees every command posted while it is set. Send-colonist commands are recorded as a
    // country ID and a province ID, and anything else is only counted, so a single extra post of
    // any kind fails the test.
    s_pMenuGame->SetPostHook(
        [&](CCommand const& Command)
        {
            if (auto const* pSend = dynamic_cast<CSendColonistCommand const*>(&Command))
            {
                sent.emplace_back(pSend->GetCountry().GetID(), pSend->GetProvince());
            }
            else
            {
                ++others;
            }
            return false;
        });
    // Colonize is called directly on the page, without going through the button or a frame.
    Colony().Colonize();
    // The hook is cleared before the checks, so nothing posted later is counted.
    s_pMenuGame->SetPostHook({});
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int32_t>>{{Player()->GetCountryTag().GetID(), pProvince->GetID()}}));
    EXPECT_EQ(others, 0);
    // After posting, the button stays disabled until the next Update works out its state again
    // from CanPlaceColonist.
    EXPECT_FALSE(Colony().IsButtonEnabled()) << "until the next frame";
    Colony().Update();
    EXPECT_EQ(Colony().IsButtonEnabled(), Player()->CanPlaceColonist(pProvince));
}

// The colonize button under the player's hand: the page refreshes the button every frame, and a press held from one
// frame to the next still clicks on its release.
TEST_F(colony_page_on_screen, APressAndAReleaseOverTheButtonInTheirOwnFramesSendOneColonist)
{
    Build();
    // An unsettled province the player reaches once it knows it, known for the test, and a colonist to send there;
    // both are undone at the end.
    CCountryTag const player = Player()->GetCountryTag();
    CProvince* pProvince = nullptr;
    bool bKnown = false;
    // The scan keeps the first unowned province the player could send a colonist to and can
    // afford. Each candidate is discovered before IsPotentialColonistDestination is asked. A
    // rejected candidate the player did not know before is undiscovered again. bKnown records
    // whether the chosen province was already known, so the end of the test undoes only what the
    // test did.
    for (CProvince* pCandidate : CCurrentGameState::AccessInstance()->GetProvinces())
    {
        if (pProvince != nullptr || pCandidate == nullptr || pCandidate->GetOwner().IsValid())
        {
            continue;
        }
        bool const bWasKnown = pCandidate->IsDiscovered(player);
        pCandidate->Discover(player);
        if (Player()->IsPotentialColonistDestination(pCandidate) &&
            Player()->GetColonistCost(pCandidate) <= Player()->GetTreasury())
        {
            pProvince = pCandidate;
            bKnown = bWasKnown;
        }
        else if (!bWasKnown)
        {
            pCandidate->UnDiscover(player);
        }
    }
    ASSERT_NE(pProvince, nullptr) << "the sample world leaves SRN a province to settle";
    // The colonist count is saved before one is added. The end restores it by adding the
    // difference, which may be negative.
    CFixedPoint const colonists = Player()->GetAmountOfEnvoys(ENVOY_COLONISTS);
    Player()->AddEnvoy(ENVOY_COLONISTS, CFixedPoint(1));
    m_pIdler->SelectProvince(pProvince);
    m_pIdler->Idle();
    ASSERT_TRUE(Colony().IsButtonEnabled());
    TButton* const pButton = Colony().GetWindow()->GetButton(CString(CColonyView::COLONIZE_BUTTON));
    ASSERT_NE(pButton, nullptr);
    int32_t sent = 0;
    s_pMenuGame->SetPostHook(
        [&sent](CCommand const& Command)
        {
            sent += dynamic_cast<CSendColonistCommand const*>(&Command) != nullptr ? 1 : 0;
            return false;
        });
    // HoverPoint gives a point over the button. Each frame call runs one whole player frame with
    // the mouse held there and the given input events.
    CPoint<int> const at = screenharness::HoverPoint(*pButton);
    auto const frame = [&](std::vector<CInputEvent> const& events)
    { playerframe::Frame(*m_pGraphics, m_Mouse, *m_pIdler, at, events); };
    // An empty frame comes first, with the mouse already over the button, before any press.
    frame({});
    frame({MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_EQ(pButton->GetState(), BUTTON_DOWN) << "the press holds the button down";
    EXPECT_EQ(sent, 0);
    frame({MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(sent, 1) << "the release over the held button clicks it";
    // One more empty frame after the click must not send again. The count is checked only after
    // the hook is cleared and the colonists and discovery are put back.
    frame({});
    s_pMenuGame->SetPostHook({});
    Player()->AddEnvoy(ENVOY_COLONISTS, colonists - Player()->GetAmountOfEnvoys(ENVOY_COLONISTS));
    if (!bKnown)
    {
        pProvince->UnDiscover(player);
    }
    EXPECT_EQ(sent, 1) << "one colonist a click";
}
} // namespace
