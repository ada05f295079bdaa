// The centre-of-trade page: how many shields each row holds and how far apart they stand, which country each shows,
// the order and the summing of the centre's province list, the free places written, the merchants on their way, the
// one command a click sends, and a visit that leaves the game as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingamesample.h"
#include "views/province/cotpage.h"
#include "views/province/playerframe.h"
#include "views/province/provinceview.h"
#include "views/support/screenharness.h"

namespace
{
TEST(cot_page_layout, RowsHoldOneMonopolyShieldThenAsManyCountriesAsTheSlotsAllow)
{
    // RowSizes gives one row per merchant level, from the monopoly down to 1. The first row is the
    // single monopoly shield, and the row for level k holds slots / k shields, cut. With monopoly
    // 5 and 20 slots that is 1, then 20/4 = 5, 20/3 = 6, 20/2 = 10 and 20/1 = 20. A monopoly of
    // zero or less, negative slots, or either value above its maximum yields no rows. Zero slots
    // yields rows of size 0 after the first.
    struct SCase
    {
        int32_t nMonopoly;
        int32_t nSlots;
        std::vector<int32_t> Sizes;
    };
    SCase const cases[] = {
        {5, 20, {1, 5, 6, 10, 20}},     // 4, 3, 2 and 1 merchants
        {6, 20, {1, 4, 5, 6, 10, 20}},  // the sample world's defines
        {3, 7, {1, 3, 7}},              // 7 / 2 truncated
        {1, 20, {1}},                   // the monopoly alone
        {5, 0, {1, 0, 0, 0, 0}},        // no slots: rows without shields
        {0, 20, {}},                    // no monopoly level: no rows at all
        {-2, 20, {}},
        {5, -1, {}},                    // negative slots
        {CCenterOfTradeView::MAX_LEVELS + 1, 20, {}},
        {5, CCenterOfTradeView::MAX_SLOTS + 1, {}},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(CCenterOfTradeView::RowSizes(c.nMonopoly, c.nSlots), c.Sizes) << c.nMonopoly << " " << c.nSlots;
    }
}

TEST(cot_page_layout, CrowdedRowsNarrowTheStepAndLaterRowsKeepIt)
{
    std::vector<int32_t> const sizes = {1, 5, 6, 10, 20};
    // RowSteps gives each row's horizontal step between shields. Row 0 steps 0, since it holds the
    // lone monopoly shield. The other rows step 23 until a row with shields holds 10 to 14
    // countries, which sets the step to 15, or 15 or more countries, which sets it to 10. A row
    // with fewer than 10 countries keeps the step of the row before it. A later crowded row can
    // therefore set the step again, even wider, as in "narrow, then middle".
    struct SCase
    {
        char const* pName;
        std::vector<int32_t> Countries;
        std::vector<int32_t> Steps;
    };
    SCase const cases[] = {
        {"nobody crowded", {1, 2, 3, 4, 9}, {0, 23, 23, 23, 23}},
        {"ten in the last row", {0, 0, 0, 0, 10}, {0, 23, 23, 23, 15}},
        {"fourteen in the last row", {0, 0, 0, 0, 14}, {0, 23, 23, 23, 15}},
        {"fifteen in the last row", {0, 0, 0, 0, 15}, {0, 23, 23, 23, 10}},
        {"ten early, few later", {0, 0, 0, 10, 1}, {0, 23, 23, 15, 15}},
        {"fifteen early, few later", {0, 15, 0, 0, 2}, {0, 10, 10, 10, 10}},
        {"narrow, then middle", {0, 15, 0, 12, 0}, {0, 10, 10, 15, 15}},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(CCenterOfTradeView::RowSteps(sizes, c.Countries), c.Steps) << c.pName;
    }
    // A row without shields changes nothing.
    EXPECT_EQ(CCenterOfTradeView::RowSteps({1, 0, 3}, {0, 20, 1}), (std::vector<int32_t>{0, 23, 23}));
}

// The sample game played as SRN with the in-game screen built, and the capital's centre of trade at hand.
class cot_page_on_screen : public ingamesample::sample_screen
{
protected:
    // Capital and Center follow the player's capital. Center may be null, which Open asserts
    // against.
    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountry* Player() { return Game()->GetCountry(Game()->GetPlayer()); }
    static CProvince* Capital() { return Game()->GetProvince(Player()->GetCapital()); }
    static CCenterOfTrade* Center() { return Capital()->GetCenterOfTrade(); }
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CCenterOfTradeView& Page() const
    {
        return *dynamic_cast<CCenterOfTradeView*>(Panel().GetPageView(CProviceView::PAGE_COT));
    }
    // Open selects the capital, clicks the panel's COT page button and runs one idle frame, so the
    // page is shown and written before the test reads it. Its ASSERTs end only Open, not the
    // calling test.
    void Open()
    {
        ASSERT_NE(Center(), nullptr);
        m_pIdler->SelectProvince(Capital());
        Panel().GetPageButton(CProviceView::COT_BUTTON)->NotifyClicked();
        ASSERT_EQ(Panel().GetPage(), CProviceView::PAGE_COT);
        m_pIdler->Idle();
    }
    // Countries of the game other than the player, in index order.
    static std::vector<CCountryTag> Others(size_t count)
    {
        std::vector<CCountryTag> tags;
        // Walks every country but stops adding once count tags are taken, so it can return fewer
        // than asked for. Some callers assert the size.
        for (CCountry* pCountry : Game()->GetCountries())
        {
            if (pCountry != nullptr && pCountry->GetCountryTag().IsValid() &&
                pCountry->GetCountryTag().GetID() != Game()->GetPlayer().GetID() && tags.size() < count)
            {
                tags.push_back(pCountry->GetCountryTag());
            }
        }
        return tags;
    }
    // Builds an expected text the way the page does: the localised key text with its one
    // placeholder set to value.
    static std::string Text(char const* pKey, char const* pName, std::string const& value)
    {
        CText text = KeyText(pKey);
        text.Set(CString(pName), CString(value.c_str()));
        return TextString(text).GetCharPtr();
    }
};

// The merchant levels of a centre put back as they were, with its total.
class CSavedLevels
{
public:
    // Saves each merchant record's level by its position in the centre's list, using 0 for a null
    // record. The destructor writes the levels back by the same positions, so the list must keep
    // its order and length while this object lives. The destructor then recomputes the centre's
    // total.
    explicit CSavedLevels(CCenterOfTrade& center) : m_Center(center)
    {
        for (auto const& pRecord : center.GetMerchants())
        {
            m_Levels.push_back(pRecord != nullptr ? pRecord->GetLevel() : 0);
        }
    }
    ~CSavedLevels()
    {
        size_t index = 0;
        for (auto const& pRecord : m_Center.GetMerchants())
        {
            if (pRecord != nullptr)
            {
                pRecord->SetLevel(m_Levels[index]);
            }
            ++index;
        }
        m_Center.CalculateTotalLevel();
    }
    // Every record emptied, then the levels given.
    void Set(std::vector<std::pair<CCountryTag, int32_t>> const& levels)
    {
        for (auto const& pRecord : m_Center.GetMerchants())
        {
            if (pRecord != nullptr)
            {
                pRecord->SetLevel(0);
            }
        }
        for (auto const& [tag, level] : levels)
        {
            m_Center.GetMerchant(tag)->SetLevel(level);
        }
        m_Center.CalculateTotalLevel();
    }

private:
    CCenterOfTrade& m_Center;
    std::vector<int32_t> m_Levels;
};

// Tag IDs in order, so that rows of tags can be compared with EXPECT_EQ.
std::vector<int32_t> Ids(std::vector<CCountryTag> const& tags)
{
    std::vector<int32_t> ids;
    for (CCountryTag const& tag : tags)
    {
        ids.push_back(tag.GetID());
    }
    return ids;
}

TEST_F(cot_page_on_screen, ShieldsStandInRowsByMerchantsWithOneMonopolyAndEmbargoesDrawnDisabled)
{
    Build();
    Open();
    CCenterOfTradeView& page = Page();
    int32_t const monopoly = page.GetMonopoly();
    // A monopoly of at least 3 keeps the level-2 row, at index monopoly - 2, apart from the
    // monopoly row at 0 and the level-1 row at monopoly - 1. GetShields holds one row per level.
    ASSERT_GE(monopoly, 3);
    ASSERT_EQ(page.GetShields().size(), static_cast<size_t>(monopoly));
    std::vector<CCountryTag> const others = Others(5);
    ASSERT_EQ(others.size(), 5u);
    CCountryTag const player = Game()->GetPlayer();
    // The seat's owner embargoes the fourth country for the test.
    CCountry* const pSeatOwner = Game()->GetCountry(Center()->GetLocation()->GetOwner());
    ASSERT_NE(pSeatOwner, nullptr);
    // The embargoing country must not be the one it embargoes. The old embargo flag is kept so it
    // can be put back after the levels are restored.
    ASSERT_NE(pSeatOwner->GetCountryTag().GetID(), others[3].GetID());
    CDiplomacyStatus* const pRelation = pSeatOwner->GetRelation(others[3]);
    ASSERT_NE(pRelation, nullptr);
    bool const wasEmbargoing = pRelation->IsEmbargoing();
    pRelation->SetEmbargoing(true);
    {
        // This inner scope ends before the embargo is lifted, so CSavedLevels restores the
        // merchant levels first.
        CSavedLevels saved(*Center());
        // Two at the monopoly level: the first in the centre's order takes the one shield; more than a monopoly
        // still counts as one.
        saved.Set({{others[0], monopoly + 1}, {others[1], monopoly}, {others[2], 2}, {others[3], 2}, {player, 1}});
        page.Update();
        std::vector<std::vector<CCountryTag>> const& rows = page.GetCountryRows();
        // Both countries at or above the monopoly level compete for the one shield, and the
        // expected holder is the lower ID of the two. others[2] and others[3] fill the level-2
        // row, and the player sits alone in the last row.
        EXPECT_EQ(Ids(rows[0]), (std::vector<int32_t>{std::min(others[0].GetID(), others[1].GetID())}));
        std::vector<int32_t> twos = Ids(rows[static_cast<size_t>(monopoly - 2)]);
        EXPECT_EQ(twos.size(), 2u);
        EXPECT_EQ(Ids(rows[static_cast<size_t>(monopoly - 1)]), (std::vector<int32_t>{player.GetID()}));
        size_t shown = 0;
        int32_t embargoedSeen = 0;
        // Every shield in every row has an icon whose shown state matches m_bShown. Hidden shields
        // must explain nothing.
        for (auto const& row : page.GetShields())
        {
            for (CCenterOfTradeView::SShield const& shield : row)
            {
                ASSERT_NE(shield.m_pIcon, nullptr);
                EXPECT_EQ(shield.m_pIcon->IsShown(), shield.m_bShown);
                if (!shield.m_bShown)
                {
                    EXPECT_TRUE(page.GetToolTip(shield.m_pIcon).IsEmpty()) << "an empty shield explains nothing";
                    continue;
                }
                ++shown;
                // A shown shield carries its country's ID as the icon's custom value. Its embargo
                // is judged by the seat owner's relation, counted as none when FindRelation
                // returns null.
                EXPECT_EQ(shield.m_pIcon->GetCustomValue(), shield.m_Country.GetID());
                CDiplomacyStatus const* const pStatus = pSeatOwner->FindRelation(shield.m_Country);
                bool const embargoed = pStatus != nullptr && pStatus->IsEmbargoing();
                embargoedSeen += shield.m_Country.GetID() == others[3].GetID() && embargoed ? 1 : 0;
                EXPECT_EQ(shield.m_bEmbargoed, embargoed);
                EXPECT_EQ(shield.m_pIcon->GetState(), embargoed ? BUTTON_DISABLED : BUTTON_UP);
                CToolTip const tip = page.GetToolTip(shield.m_pIcon);
                std::string const name = Game()->GetCountry(shield.m_Country)->GetName().GetCharPtr();
                // An embargoed shield is drawn disabled. Its tooltip gives only the country name,
                // with the embargo text as the second line.
                if (embargoed)
                {
                    EXPECT_EQ(std::string(tip.m_MainText.GetCharPtr()), name);
                    EXPECT_EQ(tip.m_SecondText, KeyString("COTEMBARGO"));
                    continue;
                }
                // Otherwise the main text is the name, a line break, and the merchant's value with
                // two decimals.
                std::string const value = NumberText(
                    "%.2f", static_cast<double>(Center()->GetMerchant(shield.m_Country)->GetValue().Get())).GetCharPtr();
                EXPECT_EQ(std::string(tip.m_MainText.GetCharPtr()),
                          name + "\n" + Text("MERCHANT_SHIELD", "AMOUNT", value));
                std::string const second = tip.m_SecondText.GetCharPtr();
                // The player's own shield has no second text. Any other shield's second text
                // starts with the player's chance to compete against that country, with two
                // decimals, and somewhere holds the country's name in brackets followed by a line
                // break.
                if (shield.m_Country.GetID() == player.GetID())
                {
                    EXPECT_TRUE(second.empty());
                    continue;
                }
                std::string const chance = NumberText("%.2f", static_cast<double>(Player()
                                                                                      ->GetCompeteChance(
                                                                                          Center(),
                                                                                          Game()->GetCountry(
                                                                                              shield.m_Country))
                                                                                      .Get()))
                                               .GetCharPtr();
                EXPECT_EQ(second.rfind(Text("COMPETE_MERCHANT", "CHANCE", chance), 0), 0u) << second;
                EXPECT_NE(second.find("(" + name + ")\n"), std::string::npos) << second;
            }
        }
        // Four shields are shown: the monopoly holder, the two level-2 countries and the player.
        EXPECT_EQ(shown, 4u) << "the second monopoly has no shield";
        EXPECT_EQ(embargoedSeen, 1);
        // The monopoly shield stands where the interface puts it.
        auto const* const pMonopolyAt =
            dynamic_cast<CPositionType const*>(m_pRZ5Gui->GetGuiType(CString(CCenterOfTradeView::MONOPOLY_POSITION)));
        ASSERT_NE(pMonopolyAt, nullptr);
        EXPECT_EQ(page.GetShields()[0][0].m_pIcon->GetPosition().x, pMonopolyAt->GetPosition().x);
    }
    // The embargo is restored after the levels, then the page is updated so later frames draw the
    // world as it was.
    pRelation->SetEmbargoing(wasEmbargoing);
    Page().Update();
}

TEST_F(cot_page_on_screen, ACrowdedRowNarrowsItsShieldsAndTheRowsAfter)
{
    Build();
    Open();
    CCenterOfTradeView& page = Page();
    int32_t const monopoly = page.GetMonopoly();
    size_t const twoRow = static_cast<size_t>(monopoly - 2);
    // needed is two more than the level-2 row holds. All but the last two countries get level 2
    // and those two get level 1, so the level-2 countries fill the row. Requiring at least 12
    // countries means the row holds at least 10 and is crowded.
    size_t const needed = page.GetShields()[twoRow].size() + 2;
    std::vector<CCountryTag> const others = Others(needed);
    ASSERT_GE(others.size(), 12u) << "the sample world has too few countries";
    CSavedLevels saved(*Center());
    std::vector<std::pair<CCountryTag, int32_t>> levels;
    for (size_t i = 0; i < others.size(); ++i)
    {
        levels.emplace_back(others[i], i + 2 < others.size() ? 2 : 1);
    }
    saved.Set(levels);
    page.Update();
    size_t const twos = page.GetCountryRows()[twoRow].size();
    ASSERT_GE(twos, 10u);
    // Rows before the level-2 row keep the wide step. From that row on, the step is narrow for 15
    // or more countries and middle otherwise, and it carries into every later row.
    int32_t const step = twos >= 15 ? CCenterOfTradeView::NARROW_STEP : CCenterOfTradeView::MIDDLE_STEP;
    // Row 0 is skipped. Each row's origin is the interface position named ROW_POSITION followed by
    // the row index. A shield stands at the origin's x plus its slot times the step, on the
    // origin's y.
    for (size_t row = 1; row < page.GetShields().size(); ++row)
    {
        auto const* const pAt = dynamic_cast<CPositionType const*>(
            m_pRZ5Gui->GetGuiType(CString((std::string(CCenterOfTradeView::ROW_POSITION) + std::to_string(row)).c_str())));
        ASSERT_NE(pAt, nullptr) << row;
        for (CCenterOfTradeView::SShield const& shield : page.GetShields()[row])
        {
            int32_t const expected = row < twoRow ? CCenterOfTradeView::WIDE_STEP : step;
            EXPECT_EQ(shield.m_pIcon->GetPosition().x, pAt->GetPosition().x + shield.m_nSlot * expected) << row;
            EXPECT_EQ(shield.m_pIcon->GetPosition().y, pAt->GetPosition().y) << row;
        }
    }
    // More countries with two merchants than the row holds: the rest have no shield.
    EXPECT_EQ(twos, std::min(page.GetShields()[twoRow].size(), others.size() - 2));
    // Everybody with one merchant: shields past the tenth of the last row still name their own country.
    levels.clear();
    for (CCountryTag const& tag : others)
    {
        levels.emplace_back(tag, 1);
    }
    saved.Set(levels);
    page.Update();
    // With everyone at level 1, the last row fills past ten countries. A shown shield's slot
    // indexes that row's country list, and its tooltip must begin with that country's name.
    size_t const lastRow = page.GetShields().size() - 1;
    std::vector<CCountryTag> const& ones = page.GetCountryRows()[lastRow];
    ASSERT_GT(ones.size(), 10u);
    for (CCenterOfTradeView::SShield const& shield : page.GetShields()[lastRow])
    {
        if (!shield.m_bShown)
        {
            continue;
        }
        ASSERT_LT(static_cast<size_t>(shield.m_nSlot), ones.size());
        std::string const name = Game()->GetCountry(ones[static_cast<size_t>(shield.m_nSlot)])->GetName().GetCharPtr();
        EXPECT_EQ(std::string(page.GetToolTip(shield.m_pIcon).m_MainText.GetCharPtr()).rfind(name, 0), 0u)
            << shield.m_nSlot;
    }
}

TEST_F(cot_page_on_screen, FreePlacesAreWrittenOnShowAndWhenTheTotalChanges)
{
    Build();
    Open();
    CCenterOfTradeView& page = Page();
    std::vector<CCountryTag> const others = Others(2);
    CSavedLevels saved(*Center());
    saved.Set({{others[0], 2}});
    // GetFreeSlotWrites counts how often the free-places box was written. The Set above changed
    // the total, so the next Update writes once.
    int32_t writes = page.GetFreeSlotWrites();
    page.Update();
    EXPECT_EQ(page.GetFreeSlotWrites(), ++writes) << "the total changed";
    // The free places are the slots minus the centre's total level, so one country at level 2
    // gives slots - 2.
    EXPECT_EQ(page.GetWrittenText(CCenterOfTradeView::FREE_SLOTS),
              CCenterOfTradeView::FreeSlotText(page.GetSlots(), Center()->GetTotalLevel()));
    EXPECT_EQ(std::string(page.GetWrittenText(CCenterOfTradeView::FREE_SLOTS).GetCharPtr()),
              Text("COT_FREE_SLOT", "NUM", std::to_string(page.GetSlots() - 2)));
    // A second Update with the same total must not write.
    page.Update();
    EXPECT_EQ(page.GetFreeSlotWrites(), writes) << "nothing changed";
    saved.Set({{others[0], 2}, {others[1], 1}});
    page.Update();
    EXPECT_EQ(page.GetFreeSlotWrites(), ++writes);
    // Hiding and then showing the page writes again, even though the total is unchanged.
    page.Hide();
    page.Show();
    EXPECT_EQ(page.GetFreeSlotWrites(), ++writes) << "every Show writes";
    // The figures of the centre and of the player.
    EXPECT_EQ(page.GetWrittenText(CCenterOfTradeView::TOTAL_VALUE),
              NumberText("%.2f", static_cast<double>(Center()->GetTotalValue().Get())));
    // The chance box holds the placement chance with two decimals and a percent sign.
    EXPECT_EQ(std::string(page.GetWrittenText(CCenterOfTradeView::CHANCE).GetCharPtr()),
              std::string(NumberText("%.2f", static_cast<double>(Player()->GetPlacementChance(Center()).Get()))
                              .GetCharPtr()) +
                  "%");
}

TEST_F(cot_page_on_screen, MerchantsOnTheirWayShowAtMostTheMonopolysIconsWithTheirArrival)
{
    Build();
    Open();
    CCenterOfTradeView& page = Page();
    int32_t const monopoly = page.GetMonopoly();
    CCoTMerchant* const pOurs = Center()->GetMerchant(Game()->GetPlayer());
    ASSERT_NE(pOurs, nullptr);
    // The player starts with no merchant on its way, and the page has one arrival icon per
    // monopoly level.
    ASSERT_EQ(pOurs->GetNumberEnroute(), 0);
    ASSERT_EQ(page.GetEnrouteIcons().size(), static_cast<size_t>(monopoly));
    TWindow* const pWindow = page.GetWindow();
    struct SCase
    {
        int32_t nEnroute;
        int32_t nIcons;
        bool bLabel;
    };
    // The number of icons shown is the number of merchants on their way, capped at the monopoly,
    // so monopoly + 2 merchants still show monopoly icons. The label appears as soon as one
    // merchant is on its way.
    SCase const cases[] = {{0, 0, false}, {1, 1, true}, {monopoly, monopoly, true}, {monopoly + 2, monopoly, true}};
    for (SCase const& c : cases)
    {
        // Each case starts from an empty list, then adds merchants arriving one day apart, so icon
        // j must tell the j-th arrival.
        pOurs->DeleteEnroute();
        for (int32_t i = 0; i < c.nEnroute; ++i)
        {
            pOurs->AddEnroute(CRZ5Date(1453, 7, 1 + i));
        }
        page.Update();
        EXPECT_EQ(page.GetEnroute(), c.nEnroute);
        EXPECT_EQ(page.GetShownEnrouteIcons(), c.nIcons);
        EXPECT_EQ(page.IsEnrouteLabelShown(), c.bLabel);
        EXPECT_EQ(pWindow->GetTextBox(CString(CCenterOfTradeView::ENROUTE_LABEL))->IsShown(), c.bLabel);
        for (int32_t j = 0; j < monopoly; ++j)
        {
            CRZIcon* const pIcon = page.GetEnrouteIcons()[static_cast<size_t>(j)];
            EXPECT_EQ(pIcon->IsShown(), j < c.nIcons);
            CToolTip const tip = page.GetToolTip(pIcon);
            // When more merchants than icons are on their way, every icon has a tooltip. When
            // there are fewer, the icons past the last merchant explain nothing.
            if (j < c.nEnroute)
            {
                CText text = KeyText("MERCHANT_ARRIVE");
                text.Set(CString("DATE"), CRZ5Date(1453, 7, 1 + j).GetLongRZ5String());
                EXPECT_EQ(tip.m_MainText, TextString(text)) << j;
            }
            else
            {
                EXPECT_TRUE(tip.IsEmpty()) << "no merchant behind icon " << j;
            }
        }
        // The counter icon's tooltip gives the full number on the way, including any beyond the
        // shown icons.
        CGuiObject* const pCounter = dynamic_cast<CFixedWindow*>(pWindow)->GetIcon(CString(CCenterOfTradeView::ENROUTE_ICON));
        ASSERT_NE(pCounter, nullptr);
        EXPECT_EQ(std::string(page.GetToolTip(pCounter).m_MainText.GetCharPtr()),
                  Text("MERCHANT_ENROUTE", "AMOUNT", std::to_string(c.nEnroute)));
    }
    // Puts back the empty list the test started with.
    pOurs->DeleteEnroute();
}

TEST_F(cot_page_on_screen, EachClickOfTheSendButtonPostsOneCommandForTheCentre)
{
    Build();
    Open();
    CCenterOfTradeView& page = Page();
    std::vector<std::pair<int32_t, int32_t>> sent;
    int32_t others = 0;
    // Send-merchant commands are recorded as the country ID and the centre value the command
    // carries. Any other post is counted and must stay at zero.
    s_pMenuGame->SetPostHook(
        [&](CCommand const& Command)
        {
            if (auto const* pSend = dynamic_cast<CSendMerchantCommand const*>(&Command))
            {
                sent.emplace_back(pSend->GetCountry().GetID(), pSend->GetCenterOfTrade());
            }
            else
            {
                ++others;
            }
            return false;
        });
    TButton* const pButton = page.GetWindow()->GetButton(CString(CCenterOfTradeView::SEND_BUTTON));
    ASSERT_NE(pButton, nullptr);
    ASSERT_TRUE(Player()->CanPlaceMerchant(Center())) << "SRN may send a merchant to its capital's centre";
    EXPECT_TRUE(page.IsSendEnabled());
    EXPECT_EQ(pButton->GetState(), BUTTON_UP);
    std::pair<int32_t, int32_t> const expected(Game()->GetPlayer().GetID(), Center()->GetLocation()->GetID());
    // Each click posts one command holding the player's ID and the centre's location ID. The
    // button stays up, so a second click posts a second command.
    pButton->NotifyClicked();
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int32_t>>{expected}));
    pButton->NotifyClicked();
    EXPECT_EQ(sent.size(), 2u) << "one command a click";
    // The tooltip tells the cost and the chance.
    CToolTip const tip = page.GetToolTip(pButton);
    std::string const cost =
        NumberText("%.2f", static_cast<double>(Player()->GetMerchantCost(Center()).Get())).GetCharPtr();
    EXPECT_EQ(std::string(tip.m_MainText.GetCharPtr()),
              std::string(KeyString("SEND_MERCHANT").GetCharPtr()) + "(" + Text("SEND_MERCHANT_COST", "AMOUNT", cost) +
                  ")");
    std::string const chance =
        NumberText("%.2f", static_cast<double>(Player()->GetPlacementChance(Center()).Get())).GetCharPtr();
    EXPECT_EQ(std::string(tip.m_SecondText.GetCharPtr())
                  .rfind("\n" + std::string(KeyString("MERCHANT_PLACEMENT_CHANCE").GetCharPtr()) + ": " + chance + "\n",
                         0),
              0u)
        << tip.m_SecondText.GetCharPtr();
    // Without the money the button is drawn disabled, says why and sends nothing.
    CFixedPoint const treasury = Player()->GetTreasury();
    Player()->ChangeTreasury(CFixedPoint(0) - treasury);
    page.Update();
    EXPECT_FALSE(page.IsSendEnabled());
    EXPECT_EQ(pButton->GetState(), BUTTON_DISABLED);
    EXPECT_EQ(page.GetToolTip(pButton).m_MainText, Player()->GetNoMerchantReason(Center()));
    EXPECT_FALSE(page.GetToolTip(pButton).m_MainText.IsEmpty());
    // SendMerchant called directly while sending is disabled must post nothing.
    page.SendMerchant();
    Player()->ChangeTreasury(treasury - Player()->GetTreasury());
    page.Update();
    EXPECT_EQ(sent.size(), 2u) << "nothing sent without the money";
    EXPECT_EQ(pButton->GetState(), BUTTON_UP) << "the money back, the button is up again";
    // A province outside every centre: nothing to send, nothing sent.
    CProvince* pWithout = nullptr;
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (pProvince != nullptr && (pProvince->GetCenterOfTrade() == nullptr || !pProvince->GetCenterOfTrade()->IsValid()))
        {
            pWithout = pProvince;
            break;
        }
    }
    ASSERT_NE(pWithout, nullptr);
    page.SetProvince(pWithout);
    EXPECT_FALSE(page.IsSendEnabled());
    page.SendMerchant();
    s_pMenuGame->SetPostHook({});
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(others, 0);
    // Back returns to the province the centre was opened from.
    page.SetProvince(Center()->GetLocation());
    Panel().Back();
    EXPECT_EQ(Panel().GetPage(), CProviceView::PAGE_OVERVIEW);
    EXPECT_EQ(Panel().GetProvince(), Capital());
}

// The player's hand on the send button, one screen frame at a time: the page refreshes its button at the start of
// every frame, before the interface takes the frame's input, and the press of one frame is released in the next.
TEST_F(cot_page_on_screen, APressAndAReleaseOverTheSendButtonInTheirOwnFramesSendOneMerchant)
{
    Build();
    Open();
    int32_t sent = 0;
    s_pMenuGame->SetPostHook(
        [&sent](CCommand const& Command)
        {
            sent += dynamic_cast<CSendMerchantCommand const*>(&Command) != nullptr ? 1 : 0;
            return false;
        });
    TButton* const pButton = Page().GetWindow()->GetButton(CString(CCenterOfTradeView::SEND_BUTTON));
    ASSERT_NE(pButton, nullptr);
    ASSERT_TRUE(Page().IsSendEnabled());
    CPoint<int> const at = screenharness::HoverPoint(*pButton);
    auto const frame = [&](std::vector<CInputEvent> const& events)
    { playerframe::Frame(*m_pGraphics, m_Mouse, *m_pIdler, at, events); };
    // An empty frame comes first, with the mouse over the button, and the button must be shown
    // before any press.
    frame({});
    EXPECT_TRUE(pButton->IsShown());
    frame({MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_EQ(pButton->GetState(), BUTTON_DOWN) << "the press holds the button down";
    EXPECT_EQ(sent, 0) << "a press alone sends nothing";
    frame({MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(sent, 1) << "the release over the held button clicks it";
    // After the release the button is no longer held down.
    EXPECT_NE(pButton->GetState(), BUTTON_DOWN);
    frame({});
    EXPECT_EQ(sent, 1) << "one merchant a click";
    s_pMenuGame->SetPostHook({});
}

// Provinces of the game whose trade value is above 0, up to a count.
std::vector<CProvince*> TradingProvinces(size_t count)
{
    std::vector<CProvince*> found;
    for (CProvince* pProvince : CCurrentGameState::AccessInstance()->GetProvinces())
    {
        // Provinces are taken in the game's order. The scan runs past count but adds no more.
        if (pProvince != nullptr && pProvince->GetTradeValue() > CFixedPoint(0) && found.size() < count)
        {
            found.push_back(pProvince);
        }
    }
    return found;
}

TEST_F(cot_page_on_screen, ProvincesOfEqualValueKeepTheOrderTheyCameIn)
{
    // Four trading provinces found with the values' pattern 5, 10, 7, 10: two equal, one between, one lowest.
    std::vector<CProvince*> const trading = TradingProvinces(2000);
    CProvince* pLow = nullptr;
    CProvince* pMiddle = nullptr;
    CProvince* pHighFirst = nullptr;
    CProvince* pHighSecond = nullptr;
    auto value = [](CProvince const* p) { return p->GetTradeValue().Get(); };
    // pLowest is the province with the smallest value. On ties the first one seen is kept, since
    // only a strictly smaller value replaces it.
    CProvince* pLowest = trading.empty() ? nullptr : trading.front();
    for (CProvince* p : trading)
    {
        pLowest = value(p) < value(pLowest) ? p : pLowest;
    }
    // The two equal values must lie above two other values.
    for (size_t i = 0; i < trading.size() && pHighFirst == nullptr; ++i)
    {
        for (size_t j = i + 1; j < trading.size() && pHighFirst == nullptr; ++j)
        {
            if (value(trading[i]) != value(trading[j]) || value(trading[i]) <= value(pLowest))
            {
                continue;
            }
            for (CProvince* p : trading)
            {
                if (value(p) > value(pLowest) && value(p) < value(trading[i]))
                {
                    pHighFirst = trading[i];
                    pHighSecond = trading[j];
                    pMiddle = p;
                    pLow = pLowest;
                    break;
                }
            }
        }
    }
    ASSERT_NE(pHighFirst, nullptr) << "the sample world has no two equal trade values above two others";
    ASSERT_NE(pLow, nullptr);
    ASSERT_NE(pMiddle, nullptr);
    CList<CProvince*> sorted;
    // The provinces are inserted as low, first high, middle, second high. The list must come out
    // highest first with the two equal values in their insertion order, so InsertSorted places an
    // equal value after those already in the list.
    for (CProvince* p : {pLow, pHighFirst, pMiddle, pHighSecond})
    {
        sorted.InsertSorted(p, CProvComparator());
    }
    std::vector<CProvince*> order;
    for (CProvince* p : sorted)
    {
        order.push_back(p);
    }
    EXPECT_EQ(order, (std::vector<CProvince*>{pHighFirst, pHighSecond, pMiddle, pLow}));
    // The comparator is a strict less-than on trade value, so it returns false for two equal
    // values.
    CProvComparator const lower;
    EXPECT_TRUE(lower(pLow, pMiddle));
    EXPECT_FALSE(lower(pHighFirst, pHighSecond)) << "equal is not lower";
    EXPECT_FALSE(lower(pMiddle, pLow));
}

TEST_F(cot_page_on_screen, TheProvinceListShowsTwentyOfThirtyAndSumsTheOthers)
{
    std::vector<CProvince*> const trading = TradingProvinces(30);
    ASSERT_EQ(trading.size(), 30u);
    struct SCase
    {
        size_t nProvinces;
        size_t nListed;
        bool bOthers;
    };
    // Up to 24 provinces are all listed. From 25 on, the first 20 are listed and one more line
    // sums the rest, so 30 provinces give 20 lines plus a sum of the other 10.
    SCase const cases[] = {{23, 23, false}, {24, 24, false}, {25, 20, true}, {30, 20, true}};
    for (SCase const& c : cases)
    {
        CCenterOfTrade center(trading[0]);
        for (size_t i = 0; i < c.nProvinces; ++i)
        {
            center.AddProvince(trading[i]);
        }
        std::string const list = CCenterOfTradeView::ProvinceList(center).GetCharPtr();
        std::vector<std::string> lines;
        // The list is split on line breaks, and every line, the last included, must end with one.
        for (size_t from = 0; from < list.size();)
        {
            size_t const end = list.find('\n', from);
            ASSERT_NE(end, std::string::npos) << "every line ends";
            lines.push_back(list.substr(from, end - from));
            from = end + 1;
        }
        ASSERT_EQ(lines.size(), c.nListed + (c.bOthers ? 1 : 0)) << c.nProvinces;
        // Highest first; each line the value with one decimal, the currency sign and the name.
        std::vector<CProvince*> byValue(trading.begin(), trading.begin() + static_cast<long>(c.nProvinces));
        // The expected order is highest value first, with equal values kept in the order they were
        // added, which stable_sort preserves.
        std::stable_sort(byValue.begin(), byValue.end(), [](CProvince const* a, CProvince const* b)
                         { return a->GetTradeValue().Get() > b->GetTradeValue().Get(); });
        CFixedPoint rest;
        for (size_t i = 0; i < byValue.size(); ++i)
        {
            if (i < c.nListed)
            {
                std::string const expected =
                    std::string(NumberText("%.1f", static_cast<double>(byValue[i]->GetTradeValue().Get())).GetCharPtr()) +
                    "\xA4 " + byValue[i]->GetName().GetCharPtr();
                EXPECT_EQ(lines[i], expected) << i;
            }
            else
            {
                rest += byValue[i]->GetTradeValue();
            }
        }
        if (c.bOthers)
        {
            // The sum line gives the rest's total with one decimal, then "- #" and the count past
            // 20, then the others text, so 25 provinces give "- #5".
            EXPECT_EQ(lines.back(), std::string(NumberText("%.1f", static_cast<double>(rest.Get())).GetCharPtr()) +
                                        "\xA4 - #" + std::to_string(c.nProvinces - 20) + " " +
                                        KeyString("OTHERS_IN_COT").GetCharPtr());
        }
    }
}

TEST_F(cot_page_on_screen, OpeningHoveringAndClosingPostNothingAndKeepTheDigest)
{
    Build();
    std::vector<CCountryTag> const others = Others(3);
    CSavedLevels saved(*Center());
    // The levels are set before the watch starts, so they are part of the digest it starts from.
    // Only others[0], at level 3, and the two countries at level 1 hold merchants; the player's
    // record is zeroed.
    saved.Set({{others[0], 3}, {others[1], 1}, {others[2], 1}});
    // The watch notes every post from here until Finish, along with the game's digest at its
    // start. On failure the message names the watch's path.
    screenharness::CCommandWatch watch(*s_pMenuGame, "cot_hover");
    Open();
    int32_t shields = 0;
    int32_t explained = 0;
    // Every shown interface object is asked for its tooltip through the idler's chain. The three
    // countries' shields must all be among these objects and must explain themselves, and at least
    // one other object must explain something too.
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        CToolTip const tip = m_pIdler->GetInterfaceToolTip(pObject);
        explained += tip.IsEmpty() ? 0 : 1;
        if (Page().FindShield(pObject) != nullptr)
        {
            ++shields;
            EXPECT_FALSE(tip.IsEmpty()) << "a shown shield explains itself through the chain";
        }
    }
    EXPECT_EQ(shields, 3);
    EXPECT_GT(explained, 3);
    // Three idle frames, the back button, hiding the city view and one more frame must still post
    // nothing and leave the game unchanged.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pIdler->Idle();
    }
    Page().GetWindow()->GetButton(CString(CCenterOfTradeView::BACK_BUTTON))->NotifyClicked();
    EXPECT_EQ(Panel().GetPage(), CProviceView::PAGE_OVERVIEW);
    EXPECT_FALSE(Page().IsShown());
    m_pIdler->HideCityView();
    m_pIdler->Idle();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    // The digest is compared while the saved levels are still in force, matching the start digest
    // taken after Set.
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(watch.GetStartDigest()));
    EXPECT_TRUE(Panel().GetMissingNames().empty());
}
} // namespace
