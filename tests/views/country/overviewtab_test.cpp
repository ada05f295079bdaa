// The overview tab for SRN on the sample interface: its texts, the relation list and its orders, the summary's
// colour carry, the modifier icons, the tooltips, and releasing a fixture vassal through the confirmation dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/country/nationlist.h"
#include "views/country/overviewtab.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingamescreen.h"
#include "views/support/screenharness.h"

namespace
{
// Reads one data file whole into a string, which is empty when the file cannot be opened.
std::string OverviewSampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The diplomacy dialog the release asks with, drawn with the test world's sprites: its shields are text boxes.
char const DIPLOMACY_DIALOG[] = R"(guitypes = {
	rz5dialogtype = {
		name = "DefaultDiplomacyDialog"
		position = { x = 0 y = 0 }
		size = { x = 400 y = 240 }
		orientation = "CENTER"
		guiButtonType = { name = "AgreeButton" quadTextureSprite = "button_standard" position = { x = 60 y = 200 } }
		guiButtonType = { name = "DeclineButton" quadTextureSprite = "button_standard" position = { x = 240 y = 200 } }
		textBoxType = { name = "Title" font = "interface_small" position = { x = 20 y = 12 } maxWidth = 360 maxHeight = 24 format = left }
		textBoxType = { name = "Description" font = "interface_small" position = { x = 20 y = 44 } maxWidth = 360 maxHeight = 100 format = left }
		textBoxType = { name = "LeftShield" font = "interface_small" position = { x = 20 y = 160 } maxWidth = 40 maxHeight = 20 format = left }
		textBoxType = { name = "RightShield" font = "interface_small" position = { x = 340 y = 160 } maxWidth = 40 maxHeight = 20 format = left }
	}
}
)";

// Tests on this fixture read the overview page's widgets by name and compare them with SRN's
// values.
class OverviewTab : public ingamescreen::IngameScreen
{
protected:
    // The sample interface drawn with the test world's sprites, which give every button and icon four frames.
    // A line of the domestic file holding pLeftOut is left out.
    void BuildOverview(char const* pLeftOut = nullptr)
    {
        std::string domestic = OverviewSampleText("interface/domestic.gui");
        // A null or unfound pLeftOut gives npos and keeps the domestic text whole.
        if (size_t const at = pLeftOut != nullptr ? domestic.find(pLeftOut) : std::string::npos; at != std::string::npos)
        {
            // rfind gives npos on the first line, and npos plus one wraps to 0.
            size_t const start = domestic.rfind('\n', at) + 1;
            domestic.erase(start, domestic.find('\n', at) + 1 - start);
        }
        // The dialog definition is appended after all the sample files.
        std::string text = OverviewSampleText("interface/core.gui") + OverviewSampleText("interface/ingame.gui") +
                           domestic + OverviewSampleText("interface/outliner.gui") + DIPLOMACY_DIALOG;
        // Only these five quoted sprite names are rewritten, unlike the military suite, which
        // rewrites every sprite attribute.
        for (char const* pSprite : {"\"button_standard\"", "\"domestic_religion\"", "\"domestic_shield_hre\"",
                                    "\"domestic_shield_vatican\"", "\"domestic_modifier\""})
        {
            // Each search resumes at the replaced spot; "btn" contains none of the patterns, so
            // the loop always ends.
            for (size_t at = text.find(pSprite); at != std::string::npos; at = text.find(pSprite, at))
            {
                text.replace(at, std::strlen(pSprite), "\"btn\"");
            }
        }
        Build(text);
        // Building opens the overview directly; tests that need a frame run Idle themselves.
        m_pIdler->ViewOverview();
    }
    // Relies on the first tab view being the overview.
    COverviewView& Tab() const { return *dynamic_cast<COverviewView*>(m_pIdler->GetTabViews()[0].get()); }
    // The overview page is a sub window of the domestic panel.
    CFixedWindow* Page() const
    {
        return dynamic_cast<CFixedWindow*>(
            m_pIdler->GetWindow("domesticpanel")->GetSubWindow(CString("domesticpanel_overview")));
    }
    std::string Text(char const* pBox) const { return Page()->GetInstantTextBox(CString(pBox))->GetText().GetCharPtr(); }
    CStandardlistbox* Relations() const { return Page()->GetListbox(CString("domestictext_relationlist")); }
    // The relation list's countries in row order.
    std::vector<int32_t> ListedIDs() const
    {
        std::vector<int32_t> ids;
        for (CStandardlistboxItem* pRow : Relations()->GetRows())
        {
            // Each row is taken as a relation entry, and its country's id is recorded.
            ids.push_back(dynamic_cast<CRelationEntry*>(pRow)->GetCountry().GetID());
        }
        return ids;
    }
    // The countries the list should hold, in id order: existing, not the player, capital discovered by the player.
    static std::vector<int32_t> ExpectedIDs()
    {
        std::vector<int32_t> ids;
        CCountryTag const player = Player()->GetCountryTag();
        for (CCountry const* pCountry : Game()->GetCountries())
        {
            if (pCountry == nullptr || !pCountry->Exists() || pCountry->GetCountryTag().GetID() == player.GetID())
            {
                continue;
            }
            int32_t const capital = pCountry->GetCapital();
            // A negative or out-of-range capital excludes the country before the province lookup,
            // which needs a valid index.
            if (capital >= 0 && static_cast<size_t>(capital) < Game()->GetProvinces().size() &&
                Game()->GetProvince(capital)->IsDiscovered(player))
            {
                ids.push_back(pCountry->GetCountryTag().GetID());
            }
        }
        return ids;
    }
    // Returns the player's relation value toward the country with that id, as a float so that
    // ordering checks compare plainly.
    static float Relation(int32_t id)
    {
        return nationlist::RelationValue(Player()->GetCountryTag(), CCountryDataBase::GetInstance()->IDToTag(id)).Get();
    }
    static std::string NameOf(int32_t id)
    {
        return CCountryDataBase::GetInstance()->IDToTag(id).GetName().GetCharPtr();
    }
};

TEST_F(OverviewTab, ShowsGovernmentRulerCultureAndTheThreeValuesOfSRN)
{
    BuildOverview();
    CCountry const& srn = *Player();
    EXPECT_NE(Text("domestictext_typeofgov").find(srn.GetName().GetCharPtr()), std::string::npos);
    EXPECT_NE(Text("domestictext_ruler"), "");
    EXPECT_EQ(Text("domestictext_culture"), srn.GetPrimaryCulture()->GetName().GetCharPtr());
    // Prestige is shown times 100 with no decimals.
    EXPECT_EQ(Text("domestictext_victorypoints"), CString(srn.GetPrestige() * 100, 0).GetCharPtr());
    // The rank is prefixed with "#".
    EXPECT_EQ(Text("domestictext_ranking"), "#" + std::to_string(srn.CalculateCurrentRank()));
    EXPECT_EQ(Text("domestictext_reputation"), srn.GetBadboyDescription().GetCharPtr());
    // The religion icon's frame is the religion's index.
    EXPECT_EQ(Page()->GetIcon(CString("overview_religion_icon"))->GetFrame(), srn.GetReligion()->GetIndex());
    // Each shield is shown only when SRN holds the matching title.
    EXPECT_EQ(Page()->GetIcon(CString("shield_hre"))->IsShown(),
              Game()->AccessEmpire().GetEmperor().GetID() == srn.GetCountryTag().GetID());
    EXPECT_EQ(Page()->GetIcon(CString("shield_vatican"))->IsShown(),
              Game()->AccessPapacy().GetCuriaController().GetID() == srn.GetCountryTag().GetID());
    // The summary text list is expected to hold at least one line.
    EXPECT_GT(Page()->GetListbox(CString("domestictext_textlist"))->GetNumberOfItems(), 0);
    EXPECT_FALSE(Page()->GetSubWindow(CString("domesticpanel_vassal_select"))->IsShown());
}

TEST_F(OverviewTab, ListsKnownCountriesHighestRelationFirstWithTiesInIdOrder)
{
    BuildOverview();
    std::vector<int32_t> const expected = ExpectedIDs();
    // More than two countries are needed for the order checks to mean anything.
    ASSERT_GT(expected.size(), 2u);
    std::vector<int32_t> const listed = ListedIDs();
    ASSERT_EQ(listed.size(), expected.size());
    // Neighbouring rows never rise in value, and on equal values the lower id comes first.
    for (size_t i = 1; i < listed.size(); ++i)
    {
        float const before = Relation(listed[i - 1]);
        float const after = Relation(listed[i]);
        EXPECT_GE(before, after) << i;
        if (before == after)
        {
            EXPECT_LT(listed[i - 1], listed[i]) << "equal values keep id order";
        }
    }
    // The player's own country never appears.
    for (int32_t const id : listed)
    {
        EXPECT_NE(id, Player()->GetCountryTag().GetID());
    }
}

TEST_F(OverviewTab, TheSortButtonsTurnTheirOrdersRoundAndShowingListsHighestFirstAgain)
{
    BuildOverview();
    // The first order, highest first, is kept to compare with later orders.
    std::vector<int32_t> const highest = ListedIDs();
    TButton* const pByRelation = Page()->GetButton(CString("sortby_relation_button"));
    TButton* const pByNation = Page()->GetButton(CString("sortby_nation_button"));
    // The first relation click sorts lowest first; a second click restores exactly the
    // highest-first rows.
    Click(pByRelation);
    std::vector<int32_t> const lowest = ListedIDs();
    for (size_t i = 1; i < lowest.size(); ++i)
    {
        EXPECT_LE(Relation(lowest[i - 1]), Relation(lowest[i]));
    }
    Click(pByRelation);
    EXPECT_EQ(ListedIDs(), highest);
    // The first name sort since the tab was made lists Z to A; the next A to Z.
    Click(pByNation);
    std::vector<int32_t> const zToA = ListedIDs();
    for (size_t i = 1; i < zToA.size(); ++i)
    {
        // std::string compares byte by byte, so this checks a non-increasing name order.
        EXPECT_GE(NameOf(zToA[i - 1]), NameOf(zToA[i]));
    }
    Click(pByNation);
    std::vector<int32_t> const aToZ = ListedIDs();
    for (size_t i = 1; i < aToZ.size(); ++i)
    {
        EXPECT_LE(NameOf(aToZ[i - 1]), NameOf(aToZ[i]));
    }
    // After a third relation click, showing the tab again must list highest first, whatever order
    // the button left.
    Click(pByRelation);
    m_pIdler->ViewOverview();
    EXPECT_EQ(ListedIDs(), highest);
}

// A line without a leading colour marker takes the leading marker of the line before it. So "cd"
// takes the first line's marker, "gh" takes that of "ef", and the trailing newline leaves a last
// line holding only that marker. In the last case "c" takes the marker that opened the previous
// line, not the one inside it. Text without markers or breaks comes back as one unchanged line,
// and empty text as one empty line.
TEST(OverviewSummary, AWrappedLineCarriesTheColourOfTheLineItContinues)
{
    struct SCase
    {
        char const* pWrapped;
        std::vector<std::string> lines;
    };
    SCase const cases[] = {
        {"\xA7Wab\ncd\n\xA7Yef\ngh\n", {"\xA7Wab", "\xA7Wcd", "\xA7Yef", "\xA7Ygh", "\xA7Y"}},
        {"plain", {"plain"}},
        {"", {""}},
        {"\xA7Y" "a\xA7W" "b\nc", {"\xA7Y" "a\xA7W" "b", "\xA7Y" "c"}},
    };
    for (SCase const& c : cases)
    {
        CArray<CString> const lines = COverviewView::CarryColours(CString(c.pWrapped));
        std::vector<std::string> got;
        for (CString const& line : lines)
        {
            got.emplace_back(line.GetCharPtr());
        }
        EXPECT_EQ(got, c.lines) << c.pWrapped;
    }
}

// The first icon's x is the start minus half the row's spread, halved in integer arithmetic. Three
// icons of step 28 span 56, giving 72; two of step 27 give 100 minus 13, which is 87; two of step
// -5 give 102, since the half rounds toward zero. With no icon or one icon, the row begins at the
// start itself.
TEST(OverviewModifierIcons, TheRowOfIconsIsCentredOnTheStart)
{
    struct SCase
    {
        int32_t nStart, nStep, nIcons, nFirst;
    };
    SCase const cases[] = {{100, 28, 0, 100}, {100, 28, 1, 100}, {100, 28, 2, 86},
                           {100, 28, 3, 72},  {100, 27, 2, 87},  {100, -5, 2, 102}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(COverviewView::FirstIconX(c.nStart, c.nStep, c.nIcons), c.nFirst)
            << c.nStart << " " << c.nStep << " " << c.nIcons;
    }
}

TEST_F(OverviewTab, TheValuesFollowPrestigeOnTheNextFrame)
{
    BuildOverview();
    CFixedPoint const kept = Player()->GetPrestige();
    // The text follows a prestige change only after the next Idle.
    Player()->SetPrestige(kept + CFixedPoint(0.125));
    m_pIdler->Idle();
    EXPECT_EQ(Text("domestictext_victorypoints"), CString(Player()->GetPrestige() * 100, 0).GetCharPtr());
    // Prestige is restored so that the suite's game ends unchanged.
    Player()->SetPrestige(kept);
    m_pIdler->Idle();
    EXPECT_EQ(Text("domestictext_victorypoints"), CString(kept * 100, 0).GetCharPtr());
}

TEST_F(OverviewTab, TooltipsExplainTheValuesTheRowsAndTheVassalButton)
{
    BuildOverview();
    CCountry const& srn = *Player();
    auto const tip = [&](CGuiObject* pObject) { return m_pIdler->GetInterfaceToolTip(pObject); };
    auto const main = [&](CGuiObject* pObject) { return std::string(tip(pObject).m_MainText.GetCharPtr()); };
    // The reputation tooltip is badboy over its limit, two decimals each, on both the value box
    // and its label.
    std::string const reputation =
        std::string(CString(srn.GetBadboy(), 2).GetCharPtr()) + "/" + CString(srn.GetBadboyLimit(), 2).GetCharPtr();
    EXPECT_EQ(main(Page()->GetInstantTextBox(CString("domestictext_reputation"))), reputation);
    EXPECT_EQ(main(Page()->GetTextBox(CString("label_reputation"))), reputation);
    CText prestige = KeyText("CVIEW_PRESTIGE");
    prestige.Set(CString("VALUE"), CString(srn.GetPrestige() * 100, 2));
    // rfind at position 0 tests that the tooltip starts with the filled prestige text; more may
    // follow it.
    EXPECT_EQ(main(Page()->GetInstantTextBox(CString("domestictext_victorypoints"))).rfind(
                  TextString(prestige).GetCharPtr(), 0),
              0u);
    CText rank = KeyText("CVIEW_RANK");
    rank.Set(CString("VALUE"), CString("#") + NumberText("%d", srn.CalculateCurrentRank()));
    EXPECT_EQ(main(Page()->GetInstantTextBox(CString("domestictext_ranking"))), TextString(rank).GetCharPtr());
    // The vassal button's tooltip key follows MayReleaseVassals.
    EXPECT_EQ(main(Page()->GetButton(CString("vassalls_button"))),
              KeyString(srn.MayReleaseVassals() ? "LIBERATE_VASSAL" : "NOVASSALS").GetCharPtr());
    // The name and the value of a relation row explain the same.
    ASSERT_GT(Relations()->GetNumberOfItems(), 0);
    CFixedWindow* const pRow = dynamic_cast<CFixedWindow*>((*Relations()->GetRows().GetHead())->GetWindow());
    CToolTip const byName = tip(pRow->GetInstantTextBox(CString("name")));
    // The name box and the value box both give the row's own tooltip.
    EXPECT_EQ(std::string(byName.m_MainText.GetCharPtr()),
              tip(pRow->GetInstantTextBox(CString("value"))).m_MainText.GetCharPtr());
    EXPECT_EQ(std::string(byName.m_MainText.GetCharPtr()),
              dynamic_cast<CRelationEntry*>(*Relations()->GetRows().GetHead())->GetToolTip().m_MainText.GetCharPtr());
    // The religion icon and the sort buttons fall through to no vassal row.
    EXPECT_TRUE(Tab().GetToolTip(Page()->GetIcon(CString("overview_religion_icon"))).IsEmpty());
    EXPECT_TRUE(Tab().GetToolTip(Page()->GetButton(CString("sortby_nation_button"))).IsEmpty());
    // A pending release says so.
    Tab().SetVassalPending(CCountryTag("ZZZ", 7));
    EXPECT_EQ(main(Page()->GetButton(CString("vassalls_button"))), KeyString("VASSALPENDING").GetCharPtr());
    EXPECT_EQ(Page()->GetButton(CString("vassalls_button"))->GetState(), BUTTON_DISABLED);
}

TEST_F(OverviewTab, OpeningHoveringSortingAndClosingPostsNothingAndKeepsTheDigest)
{
    BuildOverview();
    screenharness::CCommandWatch watch(*s_pGame, "overview");
    // The sort buttons are clicked relation, name, relation, each followed by a frame, and none of
    // these clicks may post.
    for (char const* pButton : {"sortby_relation_button", "sortby_nation_button", "sortby_relation_button"})
    {
        Click(Page()->GetButton(CString(pButton)));
        m_pIdler->Idle();
    }
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    // Each row's tooltip is also asked for directly, beyond the hover over shown objects.
    for (CStandardlistboxItem* pRow : Relations()->GetRows())
    {
        dynamic_cast<CRelationEntry*>(pRow)->GetToolTip();
    }
    // Closing the panel is the last path that could post before the count is taken.
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

// A suite of its own: its game gains a released vassal.
class OverviewVassal : public OverviewTab
{
protected:
    // A country without land, seated in one of SRN's provinces and given n of them as cores; null when the world
    // has no such country or SRN too few provinces.
    static CCountry* MakeFixtureVassal(int32_t nProvinces)
    {
        // Takes the first country with a positive id that does not exist, to be given land as the
        // fixture.
        CCountry* pVassal = nullptr;
        for (CCountry* pCountry : Game()->GetCountries())
        {
            if (pCountry != nullptr && pCountry->GetCountryTag().GetID() > 0 && !pCountry->Exists())
            {
                pVassal = pCountry;
                break;
            }
        }
        // SRN's capital last: the released country's seat is another of SRN's provinces.
        std::vector<int32_t> provinces;
        // Only provinces that SRN both owns and controls count; the capital is left out here and
        // appended after.
        for (int32_t const id : Player()->GetOwnedProvinces())
        {
            if (id != Player()->GetCapital() &&
                Game()->GetProvince(id)->GetController().GetID() == Player()->GetCountryTag().GetID())
            {
                provinces.push_back(id);
            }
        }
        provinces.push_back(Player()->GetCapital());
        // At least two provinces are required so that the seat set below is not SRN's capital:
        // with two or more, the front one is a non-capital.
        if (pVassal == nullptr || provinces.size() < 2 || static_cast<int32_t>(provinces.size()) < nProvinces)
        {
            return nullptr;
        }
        pVassal->SetCapital(provinces.front(), false);
        for (int32_t i = 0; i < nProvinces; ++i)
        {
            // The province records the core first, and the country's own list gets the province
            // only when it is absent, so no id is added twice. With n of 4 and three other
            // provinces, the capital becomes the fourth core.
            Game()->GetProvince(provinces[static_cast<size_t>(i)])->AddAsCore(pVassal->GetCountryTag(), false);
            if (!pVassal->GetCoreProvinces().Find(provinces[static_cast<size_t>(i)]).IsValid())
            {
                pVassal->AddCoreProvince(provinces[static_cast<size_t>(i)]);
            }
        }
        return pVassal;
    }
    // Opens the vassal list and presses the candidate's row.
    void ChooseCandidate(CCountryTag const& candidate) const
    {
        // The vassal list is opened before its rows are searched, and the first row whose
        // candidate id matches has its selection button clicked.
        dynamic_cast<COverviewView*>(m_pIdler->GetTabViews()[0].get())->ShowCreateVassal();
        auto* const pSelect = dynamic_cast<CFixedWindow*>(Page()->GetSubWindow(CString("domesticpanel_vassal_select")));
        for (CStandardlistboxItem* pRow : pSelect->GetListbox(CString("domesticpanel_vassal_select_list"))->GetRows())
        {
            if (dynamic_cast<CVassalEntry*>(pRow)->GetCandidate().GetID() == candidate.GetID())
            {
                Click(dynamic_cast<CFixedWindow*>(pRow->GetWindow())->GetButton(CString("vassal_selection_button")));
                return;
            }
        }
        // When no row matches, the test fails but keeps running.
        ADD_FAILURE() << "no row for " << candidate.GetTag();
    }
    CRZ5DialogGui* OpenDialog() const
    {
        // Returns the first shown dialog, or null when none is open; tests use this to see a
        // dialog close.
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            if (auto* const pDialog = dynamic_cast<CRZ5DialogGui*>(pObject))
            {
                return pDialog;
            }
        }
        return nullptr;
    }
};

TEST_F(OverviewVassal, AGainedModifierRebuildsTheTabWithOneIconMoreAndItsEndInTheTooltip)
{
    BuildOverview();
    // The tab shows one icon per temporary or active triggered modifier.
    int32_t const before = Tab().GetModifierIcons().GetCount();
    EXPECT_EQ(before, Player()->GetTemporaryModifiers().GetCount() + Player()->GetActiveTriggeredModifiers().GetCount());
    // Sorting lowest first beforehand lets the end of the test show that the rebuild lists highest
    // first again.
    Click(Page()->GetButton(CString("sortby_relation_button")));
    Player()->AddTemporaryModifier(CString("emperor"), 30);
    int32_t const gained = Player()->GetTemporaryModifiers().GetCount() +
                           Player()->GetActiveTriggeredModifiers().GetCount();
    // When the rules lack the modifier, the count stays the same and the test is skipped.
    if (gained == before)
    {
        GTEST_SKIP() << "the sample rules have no static modifier \"emperor\"";
    }
    // A frame rebuilds the tab with one icon more.
    m_pIdler->Idle();
    ASSERT_EQ(Tab().GetModifierIcons().GetCount(), gained);
    // The list's last icon is checked: its shown state, its modifier's name and its end date in
    // the tooltip.
    SStaticModifierContainer const& last = *Tab().GetModifierIcons().GetTail();
    // The page holds one attached name per icon.
    EXPECT_EQ(static_cast<int32_t>(Page()->GetAttachedNames().size()), gained);
    EXPECT_TRUE(last.m_pIcon->IsShown());
    CToolTip const tip = Tab().GetToolTip(last.m_pIcon);
    EXPECT_NE(std::string(tip.m_MainText.GetCharPtr()).find(last.m_pModifier->GetName().GetCharPtr()), std::string::npos);
    CText expires = KeyText("EXPIRES_ON");
    // The second text must contain EXPIRES_ON filled with the icon's end date in long form.
    expires.Set(CString("DATE"), last.m_EndDate.GetLongRZ5String());
    EXPECT_NE(std::string(tip.m_SecondText.GetCharPtr()).find(TextString(expires).GetCharPtr()), std::string::npos);
    // The rebuild lists highest value first again.
    std::vector<int32_t> const listed = ListedIDs();
    for (size_t i = 1; i < listed.size(); ++i)
    {
        EXPECT_GE(Relation(listed[i - 1]), Relation(listed[i]));
    }
}

TEST_F(OverviewVassal, ModifierIconsTheInterfaceCannotMakeAreReportedOnceAndRebuildNothing)
{
    // The modifier is added before the build, so the tab meets it when it is created.
    int32_t const before = Player()->GetTemporaryModifiers().GetCount();
    Player()->AddTemporaryModifier(CString("emperor"), 30);
    if (Player()->GetTemporaryModifiers().GetCount() == before)
    {
        GTEST_SKIP() << "the sample rules have no static modifier \"emperor\"";
    }
    // The modifier icon type's line is removed, so no icon can be made.
    BuildOverview("iconType = { name = \"modifier_icon\"");
    EXPECT_TRUE(Tab().GetModifierIcons().IsEmpty());
    // The missing name is recorded exactly once.
    EXPECT_EQ(m_pIdler->GetMissingNames().count("modifier_icon"), 1u);
    // Sorted lowest first, the list stays so frame after frame: the tab is not shown again.
    Click(Page()->GetButton(CString("sortby_relation_button")));
    std::vector<int32_t> const lowest = ListedIDs();
    // Three frames after a lowest-first sort leave the rows as they were, which would not hold if
    // the tab were rebuilt each frame with its default order.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        m_pIdler->Idle();
    }
    EXPECT_EQ(ListedIDs(), lowest);
    ASSERT_GT(lowest.size(), 1u);
    EXPECT_LE(Relation(lowest.front()), Relation(lowest.back()));
}

TEST(OverviewVassalTexts, NoProvinceGivesTheBareLeadText)
{
    // An empty province list gives the VASSALPROV key alone, with no names after it.
    CList<CProvince*> none;
    EXPECT_EQ(std::string(CVassalEntry::ProvincesText(none).GetCharPtr()), KeyString("VASSALPROV").GetCharPtr());
}

TEST_F(OverviewVassal, AFixtureVassalIsListedNamedWithItsProvincesAndReleasedThroughTheDialog)
{
    // Asks for four cores for the fixture country; null means the sample world cannot give them,
    // and the message reports why.
    CCountry* const pVassal = MakeFixtureVassal(4);
    ASSERT_NE(pVassal, nullptr) << "the sample world gives SRN no four provinces to release: "
                                << Player()->GetOwnedProvinces().GetCount() << " owned, countries "
                                << Game()->GetCountries().size();
    BuildOverview();
    // The fixture makes SRN's list of possible vassals non-empty.
    ASSERT_FALSE(Player()->GetPossibleVassals().IsEmpty());
    // SRN is at war on the day: the button follows MayReleaseVassals and the list opens all the same.
    m_pIdler->Idle();
    TButton* const pVassalButton = Page()->GetButton(CString("vassalls_button"));
    // The button is disabled exactly when MayReleaseVassals is false, while ShowCreateVassal opens
    // the list either way.
    EXPECT_EQ(pVassalButton->GetState() == BUTTON_DISABLED, !Player()->MayReleaseVassals());
    Tab().ShowCreateVassal();
    TWindow* const pSelect = Page()->GetSubWindow(CString("domesticpanel_vassal_select"));
    EXPECT_TRUE(pSelect->IsShown());
    CStandardlistbox* const pList =
        dynamic_cast<CFixedWindow*>(pSelect)->GetListbox(CString("domesticpanel_vassal_select_list"));
    // There is one row per possible vassal.
    ASSERT_EQ(pList->GetNumberOfItems(), Player()->GetPossibleVassals().GetCount());
    CVassalEntry* pEntry = nullptr;
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto* const pCandidate = dynamic_cast<CVassalEntry*>(pRow);
        if (pCandidate->GetCandidate().GetID() == pVassal->GetCountryTag().GetID())
        {
            pEntry = pCandidate;
        }
    }
    ASSERT_NE(pEntry, nullptr);
    CFixedWindow* const pRow = dynamic_cast<CFixedWindow*>(pEntry->GetWindow());
    EXPECT_EQ(std::string(pRow->GetInstantTextBox(CString("name"))->GetText().GetCharPtr()),
              pVassal->GetName().GetCharPtr());
    // Four provinces are counted; three are named, two with a comma between.
    ASSERT_EQ(pEntry->GetProvinces().GetCount(), 4);
    // With four provinces, the row shows VASSALPROVNUM with the count instead of the names.
    CText count = KeyText("VASSALPROVNUM");
    count.Set(CString("NUMBER"), NumberText("%d", 4));
    EXPECT_EQ(std::string(pRow->GetInstantTextBox(CString("provinces"))->GetText().GetCharPtr()),
              TextString(count).GetCharPtr());
    // A copy without its tail leaves three provinces, and the second is reached by advancing from
    // the head.
    CList<CProvince*> three = pEntry->GetProvinces();
    three.RemoveTail();
    auto second = three.GetHead();
    ++second;
    // The three names follow the VASSALPROV key and a space, separated by a comma and a space.
    std::string const named = KeyString("VASSALPROV").GetCharPtr() + std::string(" ") +
                              (*three.GetHead())->GetName().GetCharPtr() + ", " + (*second)->GetName().GetCharPtr() +
                              ", " + (*three.GetTail())->GetName().GetCharPtr();
    EXPECT_EQ(std::string(CVassalEntry::ProvincesText(three).GetCharPtr()), named);
    // The row's tooltip names every province whatever their number.
    CText select = KeyText("VASSALSELECT");
    select.Set(CString("NAME"), pVassal->GetName());
    std::string const tip = m_pIdler->GetInterfaceToolTip(pRow->GetInstantTextBox(CString("name"))).m_MainText.GetCharPtr();
    // The tooltip starts with VASSALSELECT filled with the vassal's name.
    EXPECT_EQ(tip.rfind(TextString(select).GetCharPtr(), 0), 0u);
    // The fourth province, which the row does not name, is named in the tooltip.
    EXPECT_NE(tip.find((*pEntry->GetProvinces().GetTail())->GetName().GetCharPtr()), std::string::npos);

    // Choosing opens the dialog and returns to the overview; declining posts nothing.
    screenharness::CCommandWatch watch(*s_pGame, "vassal");
    Click(pRow->GetButton(CString("vassal_selection_button")));
    // Choosing hides the selection list at once.
    EXPECT_FALSE(pSelect->IsShown());
    ASSERT_NE(OpenDialog(), nullptr);
    Click(OpenDialog()->GetButton(CString("DeclineButton")));
    // A frame after declining removes the dialog, and no release is pending.
    m_pIdler->Idle();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_FALSE(Tab().IsVassalPending());
    // Choosing twice gives two dialogs; accepting one disables the button and closes the other.
    for (int32_t i = 0; i < 2; ++i)
    {
        // Each choice opens its own dialog.
        ChooseCandidate(pVassal->GetCountryTag());
    }
    // The updateable count with both dialogs open, kept to check that both leave.
    int32_t const dialogs = m_pIdler->GetNumberOfUpdateables();
    // Accepting the first dialog found marks the release pending and disables the button.
    Click(OpenDialog()->GetButton(CString("AgreeButton")));
    EXPECT_TRUE(Tab().IsVassalPending());
    EXPECT_EQ(pVassalButton->GetState(), BUTTON_DISABLED);
    EXPECT_EQ(std::string(Tab().GetToolTip(pVassalButton).m_MainText.GetCharPtr()),
              KeyString("VASSALPENDING").GetCharPtr());
    // The qualified call runs CRZ5Idler's own Idle, bypassing any override in the idler's dynamic
    // type.
    m_pIdler->CRZ5Idler::Idle();
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), dialogs - 2) << "the answered dialog and the other one go";
    // Only the accepted release posts, so exactly one command is counted.
    EXPECT_EQ(watch.Finish(), 1) << "see " << watch.GetPath();
}
} // namespace
