// The province panel without a screen: the page a province's owner calls for, the city scene of an own province, the
// pages the tutorial and the map switch to, showing and hiding, and the name and owner it writes, on a sample game.
#include <gtest/gtest.h>

#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "support/samplegame.h"
#include "views/province/provinceview.h"

namespace
{
// The idler the panel asks who plays: the sample game's local player.
class CPlayerIdler : public CRZ5Idler
{
public:
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCurrentGameState::GetInstance()->GetLocalHuman().GetCountryTag(); }
};

class province_view_without_screen : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(samplegame::LoadWorldAndMap());
        s_pGame = samplegame::StartGame("SRN", CRZ5Date(1453, 5, 30));
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CProvince* OwnProvince()
    {
        CCountry const* const pPlayer = Game()->GetCountry(Game()->GetLocalHuman().GetCountryTag());
        return Game()->GetProvince(pPlayer->GetCapital());
    }
    // The first land province that fits: of another country and settled, or of nobody.
    static CProvince* FindProvince(bool owned)
    {
        int32_t const player = Game()->GetLocalHuman().GetCountryTag().GetID();
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince == nullptr || pProvince->GetID() <= 0 || pProvince->GetTemplate() == nullptr ||
                !pProvince->GetTemplate()->IsLand())
            {
                continue;
            }
            bool const hasOwner = pProvince->GetOwner().IsValid();
            if (owned && hasOwner && pProvince->GetOwner().GetID() != player && pProvince->IsCity())
            {
                return pProvince;
            }
            if (!owned && !hasOwner)
            {
                return pProvince;
            }
        }
        return nullptr;
    }

    static inline CHeadlessGame* s_pGame = nullptr;
    CPlayerIdler m_Idler;
};

TEST_F(province_view_without_screen, TheOwnerChoosesThePageAndTheCityScene)
{
    struct SCase
    {
        char const* pName;
        CProvince* pProvince;
        CProviceView::EPage ePage;
        bool bCity;
    };
    SCase const cases[] = {
        {"own province", OwnProvince(), CProviceView::PAGE_OVERVIEW, true},
        {"foreign province", FindProvince(true), CProviceView::PAGE_DIPLOMACY, false},
        {"uncolonised province", FindProvince(false), CProviceView::PAGE_COLONY, false},
        {"no province", nullptr, CProviceView::PAGE_NONE, false},
    };
    CProviceView view(m_Idler, nullptr, nullptr);
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        if (c.ePage != CProviceView::PAGE_NONE)
        {
            ASSERT_NE(c.pProvince, nullptr);
        }
        view.ChangeProvince(c.pProvince);
        EXPECT_EQ(view.GetProvince(), c.pProvince);
        EXPECT_EQ(view.GetPage(), c.ePage);
        EXPECT_EQ(view.IsCityViewShown(), c.bCity);
        EXPECT_EQ(view.GetNameText(), c.pProvince != nullptr ? c.pProvince->GetName() : CString());
    }
    EXPECT_TRUE(view.GetMissingNames().empty()) << "without a screen nothing is looked up";
}

TEST_F(province_view_without_screen, PagesSwitchAndHidingClosesTheCitySceneWithoutAWindow)
{
    CProviceView view(m_Idler, nullptr, nullptr);
    view.ChangeProvince(OwnProvince());
    EXPECT_FALSE(view.IsShown());
    view.Show();
    EXPECT_TRUE(view.IsShown());
    EXPECT_FALSE(view.GetOwnerText().IsEmpty());
    struct SPage
    {
        void (CProviceView::*pSwitch)();
        CProviceView::EPage ePage;
    };
    SPage const pages[] = {
        {&CProviceView::ShowBuildBuildingsView, CProviceView::PAGE_BUILD_BUILDINGS},
        {&CProviceView::ShowBuildArmyView, CProviceView::PAGE_BUILD_ARMY},
        {&CProviceView::ShowBuildNavyView, CProviceView::PAGE_BUILD_NAVY},
        {&CProviceView::ShowCotView, CProviceView::PAGE_COT},
        {&CProviceView::ShowSendSpies, CProviceView::PAGE_SEND_SPIES},
    };
    for (SPage const& page : pages)
    {
        (view.*page.pSwitch)();
        EXPECT_EQ(view.GetPage(), page.ePage);
        EXPECT_FALSE(view.IsCityViewShown()) << "the city scene belongs to the overview";
        EXPECT_TRUE(view.IsShown());
    }
    view.ChangeProvince(OwnProvince());
    EXPECT_TRUE(view.IsCityViewShown());
    view.PreformHide();
    EXPECT_FALSE(view.IsShown());
    EXPECT_FALSE(view.IsCityViewShown());
    // No window, no background to stand above.
    CVector2<short> position;
    CVector2<short> size;
    EXPECT_FALSE(view.GetMainWindowPositionSize(position, size));
    EXPECT_FALSE(view.IsMouseOver());
    view.Update(12.5);
    EXPECT_EQ(view.GetLastUpdateTime(), 12.5);
}
} // namespace
