// The foreign-country page and its actions: the status ladder, the page's numbers and names, the relation list's
// orders, the chance bands, the action list on the sample world's Corvalle for Serrane, what each row opens, and that
// opening and closing posts nothing while each send posts one command of its kind.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/idea.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/country/diplomacypage.h"
#include "views/country/diplomaticactions.h"
#include "views/country/offerdialogs.h"
#include "views/ingame/ingamesample.h"
#include "views/province/provinceview.h"
#include "views/support/screenharness.h"

namespace
{
// Every helper below reads this one game-state instance, which is the game the fixtures start. The
// helpers are only usable once a game is running.
CCurrentGameState* Game()
{
    return CCurrentGameState::AccessInstance();
}

// Resolves a three-letter country code to its tag through the country database. It needs no
// running game.
CCountryTag Tag(char const* pTag)
{
    return CCountryDataBase::GetInstance()->GetTag(pTag);
}

CCountry* CountryNamed(char const* pTag)
{
    // Combines the two helpers above into the live country object for a code. Tests that change
    // what this returns must put it back, because the game is shared across tests.
    return Game()->GetCountry(Tag(pTag));
}

// A province of the country that is not its capital, else its capital.
CProvince* ProvinceOfCountry(char const* pTag)
{
    CCountry const* const pCountry = CountryNamed(pTag);
    // Owned provinces are walked in the order the country stores them, so the first one that is
    // not the capital is returned.
    for (int32_t const id : pCountry->GetOwnedProvinces())
    {
        if (id != pCountry->GetCapital())
        {
            return Game()->GetProvince(id);
        }
    }
    // Reached only when no owned province differs from the capital, for example when a country
    // holds nothing but its capital.
    return Game()->GetProvince(pCountry->GetCapital());
}

// The status ladder on statuses made for the table: each row ties the player's status in the ways given.
TEST(DiplomacyStatusLine, WarComesFirstThenTheTiesInTheirOrder)
{
    // The tags are built directly from a code and an id rather than looked up. This test therefore
    // runs without a loaded world.
    CCountryTag const us("SRN", 1);
    CCountryTag const them("CRV", 2);
    CRZ5Date const date(1453, 5, 30);
    // Each tie is initialised with its first argument as the first side. The paired unions,
    // vassals and guarantees below swap the arguments to get both directions of the same tie.
    CAlliance alliance;
    alliance.Init(us, them, date);
    CRoyalMarriage marriage;
    marriage.Init(us, them, date);
    CUnion weLead;
    weLead.Init(us, them, date);
    CUnion theyLead;
    theyLead.Init(them, us, date);
    CVassal overThem;
    overThem.Init(us, them, date);
    CVassal overUs;
    overUs.Init(them, us, date);
    CGuarantee weGuarantee;
    weGuarantee.Init(us, them, date);
    CGuarantee theyGuarantee;
    theyGuarantee.Init(them, us, date);
    // Only the pointer counts for the ladder; the war itself is never read.
    auto* const pWar = reinterpret_cast<CWar*>(&alliance);
    // Each field feeds one setter of the status. pKey is the text key the ladder must return for
    // that mix.
    struct SCase
    {
        char const* pName;
        bool bWar;
        bool bTogether;
        CDependency* pDependency;
        bool bMarriage;
        bool bAlliance;
        CGuarantee* pGuarantee;
        char const* pKey;
    };
    // The rows show the order of precedence. War beats everything, including a war fought
    // together. A war together beats a union. A union or vassalage beats marriage and guarantee.
    // Marriage beats alliance, and alliance beats guarantee. A union made with Init(us, them)
    // gives INUNIONUS, while Init(them, us) gives LEADUNIONSUS.
    SCase const cases[] = {
        {"nothing", false, false, nullptr, false, false, nullptr, "NEUTRAL"},
        {"war over alliance and marriage", true, false, nullptr, true, true, nullptr, "ATWARWITHUS"},
        {"war over a war together", true, true, nullptr, false, false, nullptr, "ATWARWITHUS"},
        {"a war together", false, true, &weLead, false, false, nullptr, "OURWARALLY"},
        {"union over guarantee", false, false, &weLead, false, false, &theyGuarantee, "INUNIONUS"},
        {"their union over us", false, false, &theyLead, true, false, nullptr, "LEADUNIONSUS"},
        {"we are their vassal", false, false, &overUs, true, true, nullptr, "OURVASSAL"},
        {"they are our vassal", false, false, &overThem, true, false, nullptr, "LEADVASSALWE"},
        {"marriage over alliance", false, false, nullptr, true, true, &weGuarantee, "ROYALMARRIAGEWE"},
        {"alliance over guarantee", false, false, nullptr, false, true, &weGuarantee, "ALLIEDWITHTHEM"},
        {"we guarantee them", false, false, nullptr, false, false, &weGuarantee, "WEGUARANTEED"},
        {"they guarantee us", false, false, nullptr, false, false, &theyGuarantee, "THEYGUARANTING"},
    };
    for (SCase const& c : cases)
    {
        // A fresh status is made for each case, so no setter from an earlier row carries over into
        // the next.
        CDiplomacyStatus status(them);
        status.SetWar(c.bWar ? pWar : nullptr);
        status.SetFightingWarTogether(c.bTogether);
        status.SetDependency(c.pDependency);
        status.SetRoyalMarriage(c.bMarriage ? &marriage : nullptr);
        status.SetAlliance(c.bAlliance ? &alliance : nullptr);
        status.SetGuarantee(c.pGuarantee);
        EXPECT_STREQ(diplomacypage::StatusKey(&status), c.pKey) << c.pName;
    }
    // A missing status reads as having no ties at all.
    EXPECT_STREQ(diplomacypage::StatusKey(nullptr), "NEUTRAL");
}

TEST(DiplomacyPageTexts, TheRulerLineStabilityAndPrestigeAsThePageShowsThem)
{
    // Title and name together up to 32 characters; longer, the name alone.
    CString const title("King");
    CString const name27("Aaaaaaaaaaaaaaaaaaaaaaaaaaa");
    // "King" plus a space plus 27 letters is exactly 32 characters, the longest string that still
    // keeps the title. One more letter makes 33, and only the name is shown.
    ASSERT_EQ((title + CString(" ") + name27).GetSize(), 32);
    EXPECT_EQ(diplomacypage::RulerText(title, name27), title + CString(" ") + name27);
    CString const name28 = name27 + CString("a");
    EXPECT_EQ(diplomacypage::RulerText(title, name28), name28);
    // An empty title still contributes the separating space, giving " Ulric".
    EXPECT_EQ(diplomacypage::RulerText(CString(), CString("Ulric")), CString(" Ulric"));

    // One value goes through both formatters. Stability drops the fraction toward zero and always
    // shows a sign: 2.9 gives +2, -2.9 gives -2 and 0.25 gives +0. Prestige is shown times one
    // hundred with no sign for positives: 2.9 gives 290 and 0.25 gives 25.
    struct SCase
    {
        double fValue;
        char const* pStability;
        char const* pPrestige;
    };
    SCase const cases[] = {
        {0.0, "+0", "0"},
        {2.9, "+2", "290"},
        {-2.9, "-2", "-290"},
        {0.25, "+0", "25"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_STREQ(diplomacypage::StabilityText(CFixedPoint(c.fValue)).GetCharPtr(), c.pStability) << c.fValue;
        EXPECT_STREQ(diplomacypage::PrestigeText(CFixedPoint(c.fValue)).GetCharPtr(), c.pPrestige) << c.fValue;
    }
}

TEST(DiplomaticChance, TheBandsOfTheAcceptanceScore)
{
    struct SCase
    {
        int32_t nChance;
        char const* pKey;
    };
    // The cases hit both ends of each band. Zero and below is impossible, 1–9 is very unlikely,
    // 10–19 unlikely, 20–49 maybe, 50–74 likely, and 75 upward very likely.
    SCase const cases[] = {
        {-30, "DIPCHANCE_IMPOSSIBLE"}, {0, "DIPCHANCE_IMPOSSIBLE"}, {1, "DIPCHANCE_VUNLIKELY"},
        {9, "DIPCHANCE_VUNLIKELY"},    {10, "DIPCHANCE_UNLIKELY"},  {19, "DIPCHANCE_UNLIKELY"},
        {20, "DIPCHANCE_MAYBE"},       {49, "DIPCHANCE_MAYBE"},     {50, "DIPCHANCE_LIKELY"},
        {74, "DIPCHANCE_LIKELY"},      {75, "DIPCHANCE_VLIKELY"},   {100, "DIPCHANCE_VLIKELY"},
    };
    for (SCase const& c : cases)
    {
        EXPECT_STREQ(diplomaticactions::ChanceKey(c.nChance), c.pKey) << c.nChance;
    }
}

// The sample game played as Serrane, at war with Corvalle from the first day.
class diplomacy_on_sample_world : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The world is loaded and the game started once for the whole suite. Every test here
        // shares that state and must undo what it changes.
        ASSERT_TRUE(samplegame::LoadWorldAndMap());
        s_pGame = samplegame::StartGame("SRN", CRZ5Date(1453, 5, 30));
    }
    // Ends the game started in the set-up, after the suite's last test.
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }

    // An inline static member is defined in place, so no out-of-class definition is needed.
    static inline CHeadlessGame* s_pGame = nullptr;
};

TEST_F(diplomacy_on_sample_world, TheRelationListOrdersByValueOrNameEitherWay)
{
    CCountryTag const crv = Tag("CRV");
    // Relation values apart from zero, so that the order by value shows.
    CCountry* const pCorvalle = CountryNamed("CRV");
    std::vector<CCountryTag> const all = diplomacypage::RelationOrder(crv, true, true);
    // At least three entries are needed so that i % 3 reaches all three values set below.
    ASSERT_GE(all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_NE(all[i], crv) << "the shown country is not in its own list";
        // The values cycle over -40, 0 and 40: index 0 gets -40, index 1 gets 0, index 2 gets 40,
        // and index 3 starts again at -40.
        pCorvalle->GetRelation(all[i])->SetValue(CFixedPoint(static_cast<int>(i % 3) * 40 - 40));
    }
    auto value = [&](CCountryTag const& tag) { return pCorvalle->FindRelation(tag)->GetValue(); };
    auto name = [](CCountryTag const& tag) { return std::string(tag.GetCountry()->GetName().GetCharPtr()); };
    // The first flag chooses ordering by relation value (true) or by country name (false). The
    // second flag chooses descending order. So (false, false) lists names from first to last.
    std::vector<CCountryTag> const highFirst = diplomacypage::RelationOrder(crv, true, true);
    std::vector<CCountryTag> const lowFirst = diplomacypage::RelationOrder(crv, true, false);
    std::vector<CCountryTag> const namesUp = diplomacypage::RelationOrder(crv, false, false);
    std::vector<CCountryTag> const namesDown = diplomacypage::RelationOrder(crv, false, true);
    ASSERT_EQ(highFirst.size(), all.size());
    ASSERT_EQ(namesDown.size(), all.size());
    for (size_t i = 1; i < all.size(); ++i)
    {
        EXPECT_GE(value(highFirst[i - 1]), value(highFirst[i]));
        EXPECT_LE(value(lowFirst[i - 1]), value(lowFirst[i]));
        // Ties in value are checked only in the ascending list, where equal values must follow
        // ascending country id.
        if (value(lowFirst[i - 1]) == value(lowFirst[i]))
        {
            EXPECT_LT(lowFirst[i - 1].GetID(), lowFirst[i].GetID()) << "equal values in country order";
        }
        EXPECT_LE(name(namesUp[i - 1]), name(namesUp[i]));
        EXPECT_GE(name(namesDown[i - 1]), name(namesDown[i]));
    }
    // Every value is set back to zero, the value the test assumes they held, so later tests see
    // the shared world unchanged.
    for (CCountryTag const& tag : all)
    {
        pCorvalle->GetRelation(tag)->SetValue(CFixedPoint(0));
    }
}

TEST_F(diplomacy_on_sample_world, TechnologyLinesNeedMoreThanOneTable)
{
    CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
    // More than two technologies must exist so that two tables can be taken from the database.
    ASSERT_GT(pTechnology->GetNumberOfTechnologies(), 2);
    CTechnologyStatus const& levels = *CountryNamed("CRV")->GetTechnologyStatus();
    CArray<CTechnologyTable*> const& all = pTechnology->GetTables();
    struct SCase
    {
        size_t nTables;
        std::vector<std::string> Boxes;
    };
    // No table or a single table gives no lines. Two or more tables give exactly two lines, in the
    // boxes land_tech and Naval_tech, even when the whole set of tables is passed.
    for (SCase const& c : {SCase{0, {}}, SCase{1, {}}, SCase{2, {"land_tech", "Naval_tech"}},
                           SCase{all.size(), {"land_tech", "Naval_tech"}}})
    {
        CArray<CTechnologyTable*> tables;
        // The first nTables tables are taken. The count is cast because iterator arithmetic takes
        // a signed difference.
        tables.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.nTables));
        std::vector<std::pair<char const*, CString>> const texts = diplomacypage::TechnologyTexts(tables, levels);
        ASSERT_EQ(texts.size(), c.Boxes.size()) << c.nTables;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            EXPECT_EQ(texts[i].first, c.Boxes[i]) << c.nTables;
            // Each line reads as the table's short name, a colon and a space, and Corvalle's level
            // in that table.
            std::string const expected = std::string(all[i]->GetShortName().GetCharPtr()) + ": " +
                                         std::to_string(levels.GetLevel(*all[i]));
            EXPECT_EQ(texts[i].second.GetCharPtr(), expected) << c.nTables;
        }
    }
}

TEST_F(diplomacy_on_sample_world, TheSaleListsTheOwnProvincesButTheCapitalInByteOrder)
{
    CCountry* const pSerrane = CountryNamed("SRN");
    std::vector<int32_t> const offered = CSellProvinceDialog::OfferedProvinces(pSerrane->GetCountryTag());
    // Exactly one fewer than the owned count means every owned province except the capital is
    // offered.
    EXPECT_EQ(static_cast<int32_t>(offered.size()), pSerrane->GetOwnedProvinces().GetCount() - 1);
    for (size_t i = 0; i < offered.size(); ++i)
    {
        EXPECT_NE(offered[i], pSerrane->GetCapital());
        EXPECT_EQ(Game()->GetProvince(offered[i])->GetOwner(), pSerrane->GetCountryTag());
        if (i > 0)
        {
            // Names are compared as std::string, which orders them byte by byte rather than by any
            // locale.
            EXPECT_LE(std::string(Game()->GetProvince(offered[i - 1])->GetName().GetCharPtr()),
                      std::string(Game()->GetProvince(offered[i])->GetName().GetCharPtr()));
        }
    }
    // A tag that names no country offers nothing, and the call does not fail.
    EXPECT_TRUE(CSellProvinceDialog::OfferedProvinces(CCountryTag("---", 0)).empty());
}

TEST(OfferDialogNumbers, SharesTruncateAndTermsWrapAtTheirEnds)
{
    struct SShare
    {
        float fSum;
        float fPercent;
        int32_t nShare;
    };
    // ShareOf takes the percent of the sum and truncates toward zero. So 333 at 50 percent is
    // 166.5, giving 166. Then 1 at 99 percent is 0.99, giving 0. And -10 at 15 percent is -1.5,
    // giving -1 rather than -2.
    for (SShare const& c : {SShare{333.0f, 50.0f, 166}, SShare{12.5f, 40.0f, 5}, SShare{0.0f, 100.0f, 0},
                            SShare{99.0f, 0.0f, 0}, SShare{1.0f, 99.0f, 0}, SShare{-10.0f, 15.0f, -1}})
    {
        EXPECT_EQ(offerdialogs::ShareOf(c.fSum, c.fPercent), c.nShare) << c.fSum << " at " << c.fPercent;
    }
    struct SStep
    {
        int32_t nValue;
        int32_t nStep;
        int32_t nLow;
        int32_t nHigh;
        int32_t nNext;
    };
    // WrapStep adds the step and wraps at either end. So 20 + 1 above a high of 20 gives 1, 1 - 1
    // below a low of 1 gives 20, and 60 + 6 gives 6. Landing exactly on the low end does not wrap:
    // 12 - 6 is 6.
    for (SStep const& c : {SStep{20, 1, 1, 20, 1}, SStep{1, -1, 1, 20, 20}, SStep{10, 1, 1, 20, 11},
                           SStep{25, 1, 1, 25, 1}, SStep{1, -1, 1, 25, 25}, SStep{60, 6, 6, 60, 6},
                           SStep{6, -6, 6, 60, 60}, SStep{12, 6, 6, 60, 18}, SStep{12, -6, 6, 60, 6}})
    {
        EXPECT_EQ(offerdialogs::WrapStep(c.nValue, c.nStep, c.nLow, c.nHigh), c.nNext)
            << c.nValue << " by " << c.nStep;
    }
}

// The in-game screen over the sample game, the province panel opened on a province of Corvalle.
class diplomacy_page_on_screen : public ingamesample::sample_screen
{
protected:
    // The province panel belongs to the idler. The diplomacy page lives inside that panel.
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CDiplomacyView& Page() const { return *Panel().GetDiplomacyView(); }
    // The page's window is used as a fixed window, through which text boxes, list boxes, buttons
    // and icons are found by name.
    CFixedWindow* PageWindow() const { return dynamic_cast<CFixedWindow*>(Page().GetWindow()); }

    void OpenOn(char const* pTag)
    {
        // Opening on a province that is not the capital checks that the page works from any
        // province of the country.
        CProvince* const pProvince = ProvinceOfCountry(pTag);
        ASSERT_NE(pProvince, nullptr);
        CProvince* const pCapital = Game()->GetProvince(CountryNamed(pTag)->GetCapital());
        // The player must have discovered the country's capital before the page is expected to
        // show.
        ASSERT_TRUE(pCapital->IsDiscovered(Game()->GetPlayer()));
        // Opening the city view on a foreign province must bring up the diplomacy page at once.
        // The three checks below hold the test if it does not.
        m_pIdler->SetCityView(pProvince);
        ASSERT_NE(Panel().GetDiplomacyView(), nullptr);
        ASSERT_TRUE(Panel().IsDiplomacyShown());
        ASSERT_TRUE(Page().IsShow());
    }
    std::string Text(char const* pBox) const
    {
        CInstantTextBox* const pText = PageWindow()->GetInstantTextBox(CString(pBox));
        // A missing box yields "(missing)" instead of dereferencing null, so a comparison fails
        // with a readable value.
        return pText != nullptr ? pText->GetText().GetCharPtr() : std::string("(missing)");
    }
    std::vector<CDiplomaticActionItem*> Rows() const
    {
        std::vector<CDiplomaticActionItem*> rows;
        for (CStandardlistboxItem* pRow : PageWindow()->GetListbox(CString(CDiplomacyView::ACTION_LIST))->GetRows())
        {
            // A row of another item type becomes null here. RowOf skips such rows, and the first
            // screen test asserts that none occur.
            rows.push_back(dynamic_cast<CDiplomaticActionItem*>(pRow));
        }
        return rows;
    }
    // Returns the first row whose action carries the given keyword token, or null when the list
    // has none.
    CDiplomaticActionItem* RowOf(int token) const
    {
        for (CDiplomaticActionItem* pRow : Rows())
        {
            if (pRow != nullptr && pRow->GetAction().GetToken() == token)
            {
                return pRow;
            }
        }
        return nullptr;
    }
    // Counts what the screen posts; the commands are kept out, so the game stays as it was.
    void Watch()
    {
        m_Posted.clear();
        // The hook replaces any earlier one. Posts that are not diplomatic actions are recorded as
        // -1, so they still make m_Posted non-empty.
        s_pMenuGame->SetPostHook([this](CCommand const& command) {
            auto const* const pAction = dynamic_cast<CDiplomaticActionCommand const*>(&command);
            m_Posted.push_back(pAction != nullptr ? pAction->GetAction().GetToken() : -1);
            return false;
        });
    }
    // An empty hook stops the watching. Tests call this before they read m_Posted.
    void StopWatching() { s_pMenuGame->SetPostHook({}); }
    // Hands every province of the country to the heir, so that it no longer exists; and back.
    static std::vector<int32_t> Vanish(char const* pTag, char const* pHeir)
    {
        // The ids are copied out before any owner changes, because SetOwner alters the owned list
        // being walked.
        std::vector<int32_t> provinces;
        for (int32_t const id : CountryNamed(pTag)->GetOwnedProvinces())
        {
            provinces.push_back(id);
        }
        for (int32_t const id : provinces)
        {
            Game()->GetProvince(id)->SetOwner(Tag(pHeir));
        }
        // The returned ids let Return hand exactly these provinces back.
        return provinces;
    }
    static void Return(std::vector<int32_t> const& provinces, char const* pTag)
    {
        for (int32_t const id : provinces)
        {
            Game()->GetProvince(id)->SetOwner(Tag(pTag));
        }
    }
    // Presses a button of the last dialog the page opened and lets the frame's updateables drop it.
    void Press(char const* pButton)
    {
        // Only the dialog the page opened last can be pressed. Earlier dialogs must already be
        // gone.
        CRZ5Dialog* const pDialog = Page().GetLastDialog();
        ASSERT_NE(pDialog, nullptr);
        ASSERT_NE(pDialog->GetWindow(), nullptr);
        pDialog->GetWindow()->GetButton(CString(pButton))->NotifyClicked();
        // The qualified call runs the base idler's pass, bypassing any override in the idler's own
        // class.
        m_pIdler->CRZ5Idler::Idle();
    }

    // Holds the action tokens in the order the screen posted them.
    std::vector<int> m_Posted;
};

TEST_F(diplomacy_page_on_screen, CorvalleAtWarWithSerraneShowsTheWarAndOffersPeaceFirst)
{
    // Build makes the in-game screen before any panel can open.
    Build();
    OpenOn("CRV");
    CCountry const* const pCorvalle = CountryNamed("CRV");
    EXPECT_EQ(Page().GetCountry(), pCorvalle->GetCountryTag());
    EXPECT_EQ(Text("label_nation"), std::string(pCorvalle->GetName().GetCharPtr()));
    EXPECT_EQ(Text("label_relation"), std::string(KeyString("ATWARWITHUS").GetCharPtr()));
    EXPECT_EQ(Text("value_stability"), std::string(diplomacypage::StabilityText(pCorvalle->GetStability()).GetCharPtr()));
    EXPECT_EQ(Text("value_rank"), "#" + std::to_string(pCorvalle->CalculateCurrentRank()));
    // The expected list is what Serrane itself offers Corvalle. The page's rows must match it one
    // for one and in the same order.
    std::vector<std::unique_ptr<CDiplomaticAction>> const offer =
        CountryNamed("SRN")->CreateDiplomaticActions(pCorvalle->GetCountryTag());
    std::vector<CDiplomaticActionItem*> const rows = Rows();
    ASSERT_EQ(rows.size(), offer.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        ASSERT_NE(rows[i], nullptr);
        EXPECT_TRUE(diplomaticactions::SameOffer(rows[i]->GetAction(), *offer[i])) << i;
    }
    // At war, peace is the first row and the province sale is the last.
    EXPECT_EQ(rows.front()->GetAction().GetToken(), KEYWORD_REQUESTPEACE);
    EXPECT_EQ(rows.back()->GetAction().GetToken(), KEYWORD_SELLPROV);
    // The streamed message is evaluated only on failure, so front() is read only when the list is
    // not empty.
    EXPECT_TRUE(Panel().GetMissingNames().empty()) << Panel().GetMissingNames().front();
}

TEST_F(diplomacy_page_on_screen, TheListIsRefreshedInPlaceWhileTheOfferStaysAndRebuiltWhenAFormChanges)
{
    Build();
    OpenOn("HRN");
    // The rebuild counter separates refreshing the existing rows from making new ones.
    int32_t const rebuilds = Page().GetActionRebuilds();
    std::vector<CDiplomaticActionItem*> const before = Rows();
    Page().RefreshActionList(Page().GetCountry());
    EXPECT_EQ(Page().GetActionRebuilds(), rebuilds);
    // Comparing pointers shows the same row objects were kept.
    EXPECT_EQ(Rows(), before) << "the same rows, refreshed";
    // An alliance made between the two turns the alliance row into its cancellation.
    CDiplomacyStatus* const pOurs = CountryNamed("SRN")->GetRelation(Tag("HRN"));
    CDiplomacyStatus* const pTheirs = CountryNamed("HRN")->GetRelation(Tag("SRN"));
    // The alliance lives on the stack and is set on both sides of the relation. Both sides are
    // cleared again before it goes out of scope.
    CAlliance alliance;
    alliance.Init(Tag("SRN"), Tag("HRN"), Game()->GetDate());
    pOurs->SetAlliance(&alliance);
    pTheirs->SetAlliance(&alliance);
    Page().RefreshActionList(Page().GetCountry());
    EXPECT_EQ(Page().GetActionRebuilds(), rebuilds + 1);
    ASSERT_NE(RowOf(KEYWORD_ALLIANCEACTION), nullptr);
    // A value of false marks the row as the cancellation of the alliance. A value of true,
    // restored below, marks it as the offer.
    EXPECT_FALSE(RowOf(KEYWORD_ALLIANCEACTION)->GetAction().GetValue());
    pOurs->SetAlliance(nullptr);
    pTheirs->SetAlliance(nullptr);
    Page().RefreshActionList(Page().GetCountry());
    EXPECT_TRUE(RowOf(KEYWORD_ALLIANCEACTION)->GetAction().GetValue());
}

TEST_F(diplomacy_page_on_screen, AStatusChangeRefillsThePageOnTheNextFrame)
{
    Build();
    OpenOn("HRN");
    // Whatever marks the opening left is taken first.
    Panel().Update(0.0);
    int32_t const fillings = Page().GetFillings();
    Panel().Update(0.0);
    EXPECT_EQ(Page().GetFillings(), fillings) << "nothing changed";
    CDiplomacyStatus* const pStatus = CountryNamed("SRN")->GetRelation(Tag("HRN"));
    CFixedPoint const was = pStatus->GetValue();
    // A value of -45.9 must be shown as -45, so the relation value is truncated toward zero and
    // not rounded.
    pStatus->SetValue(CFixedPoint(-45.9));
    Panel().Update(0.0);
    EXPECT_EQ(Page().GetFillings(), fillings + 1);
    EXPECT_NE(Text("label_relation_value").find("-45"), std::string::npos) << Text("label_relation_value");
    EXPECT_EQ(Text("label_relation_value").find("-46"), std::string::npos);
    // The old value is put back and the page refilled, so the shared game and the page match
    // again.
    pStatus->SetValue(was);
    Panel().Update(0.0);
}

TEST_F(diplomacy_page_on_screen, TheRelationListOpensLowestFirstThenHighestFirst)
{
    Build();
    OpenOn("CRV");
    // SwapList moves the page to its relation list. At the first opening that list runs from
    // lowest value to highest.
    Page().SwapList();
    EXPECT_TRUE(Page().IsOrderedByRelation());
    EXPECT_FALSE(Page().IsRelationDescending()) << "lowest first at the first opening";
    std::vector<CCountryTag> const first = Page().GetRelationRows();
    // Swapping away and back flips the order, so the second opening lists from highest value to
    // lowest.
    Page().SwapList();
    Page().SwapList();
    EXPECT_TRUE(Page().IsRelationDescending()) << "highest first at the second";
    EXPECT_EQ(Page().GetRelationRows(), diplomacypage::RelationOrder(Page().GetCountry(), true, true));
    EXPECT_EQ(first, diplomacypage::RelationOrder(Page().GetCountry(), true, false));
    // The first click on the nation order lists names from last to first.
    Page().SortByNation();
    EXPECT_FALSE(Page().IsOrderedByRelation());
    EXPECT_EQ(Page().GetRelationRows(), diplomacypage::RelationOrder(Page().GetCountry(), false, true));
}

TEST_F(diplomacy_page_on_screen, AnIdeaIconFollowsItsSlotBothWays)
{
    Build();
    OpenOn("CRV");
    CCountry* const pCorvalle = CountryNamed("CRV");
    CIdea const* pIdea = nullptr;
    // Picks the first valid idea, in group order, whose index is above zero.
    for (CIdeaGroup const* pGroup : CIdeaDataBase::GetInstance()->GetGroups())
    {
        for (CIdea const* pCandidate : pGroup->GetIdeas())
        {
            if (pIdea == nullptr && pCandidate->IsValid() && pCandidate->GetIndex() > 0)
            {
                pIdea = pCandidate;
            }
        }
    }
    ASSERT_NE(pIdea, nullptr);
    // Icons are named idea_icon followed by the index, so the index must fall below the number of
    // icons the page has.
    ASSERT_LT(pIdea->GetIndex(), CDiplomacyView::IDEA_ICONS);
    bool const had = pCorvalle->HasIdea(pIdea);
    auto* const pIcon = dynamic_cast<CRZIcon*>(
        PageWindow()->GetGuiObject(CString("idea_icon") + NumberText("%d", pIdea->GetIndex())));
    ASSERT_NE(pIcon, nullptr);
    pCorvalle->RemoveIdea(pIdea, false);
    // SetCountry refills the page, so the icon's state follows the country's ideas as they are at
    // that moment.
    Page().SetCountry(pCorvalle->GetCountryTag());
    EXPECT_EQ(pIcon->GetState(), BUTTON_DISABLED);
    ASSERT_TRUE(pCorvalle->AddIdea(pIdea, false));
    Page().SetCountry(pCorvalle->GetCountryTag());
    EXPECT_NE(pIcon->GetState(), BUTTON_DISABLED) << "a filled slot shows its idea again";
    // The idea is left added only if Corvalle had it before. The final SetCountry then shows the
    // restored state.
    if (!had)
    {
        pCorvalle->RemoveIdea(pIdea, false);
    }
    Page().SetCountry(pCorvalle->GetCountryTag());
}

TEST_F(diplomacy_page_on_screen, ACountryThatVanishesWhileShownLeavesThePageAndItsOpenDialogPostsNothing)
{
    Build();
    struct SCase
    {
        char const* pHeir;
        bool bOwn;
    };
    // Two cases: handing Hernia's provinces to the player's own country, and handing them to
    // another country.
    for (SCase const c : {SCase{"SRN", true}, SCase{"QSH", false}})
    {
        OpenOn("HRN");
        CDiplomaticActionItem* const pAlliance = RowOf(KEYWORD_ALLIANCEACTION);
        ASSERT_NE(pAlliance, nullptr);
        Watch();
        // The alliance dialog is opened before the country goes, so it is left open over a country
        // that no longer exists.
        Page().ActionSelected(pAlliance->GetAction());
        ASSERT_NE(Page().GetLastDialog(), nullptr);
        std::vector<int32_t> const provinces = Vanish("HRN", c.pHeir);
        ASSERT_FALSE(CountryNamed("HRN")->Exists());
        // The rows refreshed and the list asked for again on a country that is gone.
        Page().RefreshActionList(Tag("HRN"));
        for (CDiplomaticActionItem* pRow : Rows())
        {
            pRow->Refresh();
        }
        // Updates around an idle pass let both the page and the idler's updateables react to the
        // change.
        Panel().Update(0.0);
        m_pIdler->CRZ5Idler::Idle();
        Panel().Update(0.0);
        if (c.bOwn)
        {
            // When the player inherits, the diplomacy page closes, since the province now belongs
            // to the player.
            EXPECT_FALSE(Panel().IsDiplomacyShown()) << c.pHeir;
        }
        else
        {
            ASSERT_TRUE(Panel().IsDiplomacyShown()) << c.pHeir;
            EXPECT_EQ(Page().GetCountry(), Tag(c.pHeir)) << "the page shows the province's new owner";
            EXPECT_EQ(Text("label_nation"), CountryNamed(c.pHeir)->GetName().GetCharPtr());
        }
        // The dialog left open on the gone country is not answered by itself.
        if (m_pIdler->GetNumberOfUpdateables() > 0)
        {
            Press(CRZ5Dialog::DECLINE_BUTTON);
        }
        StopWatching();
        EXPECT_TRUE(m_Posted.empty()) << c.pHeir;
        // Hernia is restored and the city view hidden, so the next case opens on the same state.
        Return(provinces, "HRN");
        ASSERT_TRUE(CountryNamed("HRN")->Exists());
        m_pIdler->HideCityView();
    }
}

TEST_F(diplomacy_page_on_screen, EachDialogOpenedAndClosedUnansweredPostsNothingAndKeepsTheDigest)
{
    Build();
    OpenOn("HRN");
    // A digest of the whole game is taken first, to show that opening and declining dialogs
    // changes nothing.
    uint64_t const before = ComputeDigest(*Game());
    Watch();
    int32_t opened = 0;
    for (CDiplomaticActionItem* pRow : Rows())
    {
        Page().ActionSelected(pRow->GetAction());
        // Rows that open no dialog would be skipped. The count check below still requires every
        // row to have opened one.
        if (Page().GetLastDialog() == nullptr)
        {
            continue;
        }
        ++opened;
        Press(CRZ5Dialog::DECLINE_BUTTON);
    }
    // And one left open while the page closes.
    Page().ActionSelected(Rows().front()->GetAction());
    m_pIdler->HideCityView();
    m_pIdler->CRZ5Idler::Idle();
    StopWatching();
    EXPECT_EQ(opened, static_cast<int32_t>(Rows().size()));
    EXPECT_TRUE(m_Posted.empty());
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), 0);
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
}

TEST_F(diplomacy_page_on_screen, AgreeingPostsOneCommandOfTheKindAndShowsTheBandOfItsChance)
{
    Build();
    OpenOn("HRN");
    CDiplomaticActionItem* const pAlliance = RowOf(KEYWORD_ALLIANCEACTION);
    ASSERT_NE(pAlliance, nullptr);
    Watch();
    Page().ActionSelected(pAlliance->GetAction());
    auto* const pDialog = dynamic_cast<CStandadDiplomacyDialogue*>(Page().GetLastDialog());
    ASSERT_NE(pDialog, nullptr);
    // The chance line shows the band of the action's acceptance score, worked out the same way as
    // ChanceTextOf.
    EXPECT_EQ(pDialog->GetChanceText(), diplomaticactions::ChanceTextOf(pAlliance->GetAction().GetAIAcceptance()));
    Press(CRZ5Dialog::AGREE_BUTTON);
    // A gift asks for no answer: its dialog shows no chance.
    CDiplomaticActionItem* const pGift = RowOf(KEYWORD_GIFTACTION);
    ASSERT_NE(pGift, nullptr);
    Page().ActionSelected(pGift->GetAction());
    auto* const pGiftDialog = dynamic_cast<CStandadDiplomacyDialogue*>(Page().GetLastDialog());
    ASSERT_NE(pGiftDialog, nullptr);
    EXPECT_TRUE(pGiftDialog->GetChanceText().IsEmpty());
    Press(CRZ5Dialog::AGREE_BUTTON);
    StopWatching();
    // Exactly two commands are posted, in the order they were agreed.
    EXPECT_EQ(m_Posted, (std::vector<int>{KEYWORD_ALLIANCEACTION, KEYWORD_GIFTACTION}));
}

TEST_F(diplomacy_page_on_screen, RowsCloseWhileADiplomatIsOnItsWayAndStoppingSubsidiesIsConfirmedPlainly)
{
    Build();
    OpenOn("HRN");
    CCountry* const pSerrane = CountryNamed("SRN");
    // At least one diplomat is needed so that the alliance row starts out open.
    ASSERT_GE(pSerrane->GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint(1));
    CDiplomaticActionItem* const pAlliance = RowOf(KEYWORD_ALLIANCEACTION);
    ASSERT_NE(pAlliance, nullptr);
    ASSERT_TRUE(pAlliance->GetAction().IsSelecable());
    EXPECT_TRUE(pAlliance->IsEnabled());
    CDiplomacyStatus* const pOurs = pSerrane->GetRelation(Tag("HRN"));
    // The old arrival date is kept so the diplomat can be put back once the check is done.
    CRZ5Date const arrival = pOurs->GetGetlastEnroute();
    // A diplomat on its way until the first day of next year closes every row after the panel's
    // next update.
    pOurs->SendDiplomat(CRZ5Date(Game()->GetDate().GetYear() + 1, 1, 1));
    Panel().Update(0.0);
    for (CDiplomaticActionItem* pRow : Rows())
    {
        EXPECT_FALSE(pRow->IsEnabled()) << pRow->GetAction().GetToken();
    }
    Watch();
    pAlliance->Select();
    // Selecting a closed row opens no dialog.
    EXPECT_EQ(Page().GetLastDialog(), nullptr) << "a closed row opens nothing";
    pOurs->SendDiplomat(arrival);
    Panel().Update(0.0);
    EXPECT_TRUE(pAlliance->IsEnabled());
    // Subsidies the player pays: the row stops them through the plain confirmation.
    CSubsidies subsidies;
    // A subsidy of the form Init(SRN, HRN) is one the player pays. The warsubsidy row turns into
    // stopping it, shown by a value of false.
    subsidies.Init(Tag("SRN"), Tag("HRN"), Game()->GetDate());
    pOurs->SetSubsidies(&subsidies);
    Page().RefreshActionList(Page().GetCountry());
    CDiplomaticActionItem* const pStop = RowOf(KEYWORD_WARSUBSIDY);
    ASSERT_NE(pStop, nullptr);
    EXPECT_FALSE(pStop->GetAction().GetValue());
    Page().ActionSelected(pStop->GetAction());
    // Stopping a subsidy uses the standard dialog rather than the subsidy dialog with its slider.
    EXPECT_NE(dynamic_cast<CStandadDiplomacyDialogue*>(Page().GetLastDialog()), nullptr);
    Press(CRZ5Dialog::DECLINE_BUTTON);
    pOurs->SetSubsidies(nullptr);
    Page().RefreshActionList(Page().GetCountry());
    StopWatching();
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(diplomacy_page_on_screen, RequestingPeaceOpensThePeaceWindowAndNoDialog)
{
    Build();
    OpenOn("CRV");
    CDiplomaticActionItem* const pPeace = RowOf(KEYWORD_REQUESTPEACE);
    ASSERT_NE(pPeace, nullptr);
    Watch();
    // Requesting peace opens no dialog or updateable. It hides the panel, and nothing is posted.
    Page().ActionSelected(pPeace->GetAction());
    StopWatching();
    EXPECT_EQ(Page().GetLastDialog(), nullptr);
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), 0);
    EXPECT_FALSE(Panel().IsShown()) << "the panel makes way for the peace window";
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(diplomacy_page_on_screen, TheLoanDialogLendsAShareOfTheTreasuryAndSendsNothingBelowOne)
{
    Build();
    OpenOn("HRN");
    CCountry* const pSerrane = CountryNamed("SRN");
    CFixedPoint const treasury = pSerrane->GetTreasury();
    CDiplomaticActionItem* const pLoanRow = RowOf(KEYWORD_OFFERLOAN);
    ASSERT_NE(pLoanRow, nullptr);
    Watch();
    // The treasury is moved to exactly 333 by adding the difference. This makes the loan amount
    // predictable.
    pSerrane->ChangeTreasury(CFixedPoint(333) - treasury);
    Page().ActionSelected(pLoanRow->GetAction());
    auto* const pLoan = dynamic_cast<CRequestLoanDialog*>(Page().GetLastDialog());
    ASSERT_NE(pLoan, nullptr);
    CScrollbar* const pSlider = pLoan->GetWindow()->GetScrollbar(CString(offerdialogs::MONEY_SLIDER));
    ASSERT_NE(pSlider, nullptr);
    pSlider->SetValue(50.0f, true);
    pLoan->Update();
    // At 50 percent of 333, the amount is 166, as ShareOf gives.
    EXPECT_EQ(pLoan->GetAmount(), 166);
    EXPECT_EQ(pLoan->GetInterest(), CRequestLoanDialog::START_INTEREST);
    EXPECT_EQ(pLoan->GetDuration(), CRequestLoanDialog::START_DURATION);
    // A treasury change that keeps the truncated amount does not work the chance out again; a step does.
    int32_t const counted = pLoan->GetChanceCount();
    // Adding 0.5 makes the treasury 333.5, and half of that, 166.75, still truncates to 166. So
    // the chance is not worked out again.
    pSerrane->ChangeTreasury(CFixedPoint(0.5));
    pLoan->Update();
    EXPECT_EQ(pLoan->GetChanceCount(), counted);
    pLoan->DecreaseInterest();
    pLoan->Update();
    EXPECT_EQ(pLoan->GetChanceCount(), counted + 1);
    EXPECT_EQ(pLoan->GetInterest(), CRequestLoanDialog::START_INTEREST - 1);
    // Nothing to lend: Agree closes and a press sends nothing.
    pSlider->SetValue(0.0f, true);
    pLoan->Update();
    EXPECT_EQ(pLoan->GetAmount(), 0);
    EXPECT_EQ(pLoan->GetWindow()->GetButton(CString(CRZ5Dialog::AGREE_BUTTON))->GetState(), BUTTON_DISABLED);
    pLoan->OnAccept();
    EXPECT_FALSE(pLoan->IsAnswered());
    pSlider->SetValue(50.0f, true);
    pLoan->Update();
    Press(CRZ5Dialog::AGREE_BUTTON);
    StopWatching();
    // The treasury is brought back to its value before the test, by adding the difference.
    pSerrane->ChangeTreasury(treasury - pSerrane->GetTreasury());
    EXPECT_EQ(m_Posted, (std::vector<int>{KEYWORD_OFFERLOAN}));
}

TEST_F(diplomacy_page_on_screen, TheSubsidyDialogPaysAShareOfTheIncomeAndSendsNothingBelowOne)
{
    Build();
    OpenOn("HRN");
    CCountry* const pSerrane = CountryNamed("SRN");
    float const income = pSerrane->GetEstimatedMonthlyIncome().Get();
    ASSERT_GT(income, 1.0f);
    CDiplomaticActionItem* const pRow = RowOf(KEYWORD_WARSUBSIDY);
    ASSERT_NE(pRow, nullptr);
    ASSERT_TRUE(pRow->GetAction().GetValue());
    Watch();
    Page().ActionSelected(pRow->GetAction());
    auto* const pSubsidy = dynamic_cast<CWarSubsidyDialog*>(Page().GetLastDialog());
    ASSERT_NE(pSubsidy, nullptr);
    CScrollbar* const pSlider = pSubsidy->GetWindow()->GetScrollbar(CString(offerdialogs::MONEY_SLIDER));
    ASSERT_NE(pSlider, nullptr);
    pSlider->SetValue(40.0f, true);
    pSubsidy->Update();
    // The amount is the slider's percent of the estimated monthly income, truncated as ShareOf
    // does it.
    EXPECT_EQ(pSubsidy->GetAmount(), offerdialogs::ShareOf(income, 40.0f));
    EXPECT_EQ(pSubsidy->GetDuration(), CWarSubsidyDialog::START_DURATION);
    // Two decreases from the start duration pass below the low end and wrap to the maximum. One
    // increase from the maximum wraps to the step, which is the low end.
    pSubsidy->DecreaseDuration();
    pSubsidy->DecreaseDuration();
    EXPECT_EQ(pSubsidy->GetDuration(), CWarSubsidyDialog::MAX_DURATION);
    pSubsidy->IncreaseDuration();
    EXPECT_EQ(pSubsidy->GetDuration(), CWarSubsidyDialog::DURATION_STEP);
    pSlider->SetValue(0.0f, true);
    pSubsidy->Update();
    EXPECT_EQ(pSubsidy->GetAmount(), 0);
    EXPECT_EQ(pSubsidy->GetWindow()->GetButton(CString(CRZ5Dialog::AGREE_BUTTON))->GetState(), BUTTON_DISABLED);
    pSubsidy->OnAccept();
    EXPECT_FALSE(pSubsidy->IsAnswered());
    // The slider is set back to full before Agree, so the single posted command carries an amount
    // of at least one.
    pSlider->SetValue(100.0f, true);
    pSubsidy->Update();
    Press(CRZ5Dialog::AGREE_BUTTON);
    StopWatching();
    EXPECT_EQ(m_Posted, (std::vector<int>{KEYWORD_WARSUBSIDY}));
}

TEST_F(diplomacy_page_on_screen, TheSaleDialogKeepsItsOfferAndClosesAgreeForAProvinceThatChangedHands)
{
    Build();
    OpenOn("HRN");
    CDiplomaticActionItem* const pRow = RowOf(KEYWORD_SELLPROV);
    ASSERT_NE(pRow, nullptr);
    Watch();
    Page().ActionSelected(pRow->GetAction());
    auto* const pSale = dynamic_cast<CSellProvinceDialog*>(Page().GetLastDialog());
    ASSERT_NE(pSale, nullptr);
    // The page's rows are made anew: the dialog works on its own copy.
    CDiplomacyStatus* const pOurs = CountryNamed("SRN")->GetRelation(Tag("HRN"));
    CAlliance alliance;
    alliance.Init(Tag("SRN"), Tag("HRN"), Game()->GetDate());
    pOurs->SetAlliance(&alliance);
    // The refresh rebuilds the page's rows. The open dialog keeps working on its own copy of the
    // offer.
    Page().RefreshActionList(Page().GetCountry());
    pOurs->SetAlliance(nullptr);
    pSale->Update();
    // Nothing is chosen yet: the province is -1, Agree is closed, and both texts are empty.
    EXPECT_EQ(pSale->GetChosenProvince(), -1);
    EXPECT_FALSE(pSale->IsAgreeOpen());
    EXPECT_TRUE(pSale->GetInfoText().IsEmpty());
    EXPECT_TRUE(pSale->GetChanceText().IsEmpty());
    CStandardlistbox* const pList = pSale->GetWindow()->GetListbox(CString(CSellProvinceDialog::PROVINCE_LIST));
    ASSERT_NE(pList, nullptr);
    ASSERT_FALSE(pList->GetRows().IsEmpty());
    auto* const pFirst = dynamic_cast<CProvinceItem*>(*pList->GetRows().begin());
    // Pressing a province chooses it and opens Agree. Releasing it with OnUp takes the choice
    // back.
    pFirst->OnDown();
    pSale->Update();
    EXPECT_EQ(pSale->GetChosenProvince(), pFirst->GetProvince());
    EXPECT_TRUE(pSale->IsAgreeOpen());
    EXPECT_FALSE(pSale->GetInfoText().IsEmpty());
    EXPECT_FALSE(pSale->GetChanceText().IsEmpty());
    EXPECT_EQ(pSale->GetOffer().GetProvince(), pFirst->GetProvince());
    pFirst->OnUp();
    pSale->Update();
    EXPECT_EQ(pSale->GetChosenProvince(), -1);
    EXPECT_FALSE(pSale->IsAgreeOpen());
    // Chosen again, then the province passes to another owner.
    pFirst->OnDown();
    pSale->Update();
    CProvince* const pProvince = Game()->GetProvince(pFirst->GetProvince());
    CCountryTag const owner = pProvince->GetOwner();
    // Once the chosen province belongs to the buyer, Agree closes and the info text explains why.
    // Accepting then posts nothing.
    pProvince->SetOwner(Tag("HRN"));
    pSale->Update();
    EXPECT_FALSE(pSale->IsAgreeOpen());
    EXPECT_EQ(pSale->GetInfoText(), KeyString("SELL_PROV_OWN"));
    pSale->OnAccept();
    EXPECT_FALSE(pSale->IsAnswered());
    // Giving the province back to its owner reopens Agree, and the single press posts one sale.
    pProvince->SetOwner(owner);
    pSale->Update();
    EXPECT_TRUE(pSale->IsAgreeOpen());
    Press(CRZ5Dialog::AGREE_BUTTON);
    StopWatching();
    EXPECT_EQ(m_Posted, (std::vector<int>{KEYWORD_SELLPROV}));
}
} // namespace
