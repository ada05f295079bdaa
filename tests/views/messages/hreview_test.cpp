// The empire window on a game of the sample world and a small interface of known layout: electors centred with one
// relation box fewer, a dead elector logged and skipped, members in rows of 15, relation texts, a second show giving
// the same layout, clicks that select capitals, an unchanged game, and interfaces that lack the window's types.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/date.h"
#include "game/world/digest.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "support/logrecorder.h"
#include "support/samplegame.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/hreview.h"

// The view's entries are deleted through CHREMember pointers, and without a virtual destructor
// their derived parts would not be destroyed.
static_assert(std::has_virtual_destructor_v<CHREMember>, "entries are deleted through the member type");

namespace
{
// The layout of the test interface.
constexpr int32_t ELECTOR_X = 300;
constexpr int32_t ELECTOR_Y = 50;
constexpr int32_t ELECTOR_DX = 64;
constexpr int32_t ELECTOR_DY = 3;
// Vote shields have a start of their own and share the elector offset.
constexpr int32_t VOTE_X = 310;
constexpr int32_t VOTE_Y = 120;
// RELATION_DX is added to each elector shield's x, while RELATION_Y is the y of every relation
// box.
constexpr int32_t RELATION_DX = 6;
constexpr int32_t RELATION_Y = 170;
// Member rows are centred on MEMBER_X and start at MEMBER_Y.
constexpr int32_t MEMBER_X = 320;
constexpr int32_t MEMBER_Y = 240;
constexpr int32_t MEMBER_DX = 30;
constexpr int32_t MEMBER_DY = 2;

// The empire window's types, leaving out the names given.
std::string EmpireInterface(std::set<std::string> const& leftOut = {})
{
    // Builds interface text in the guitypes format, emitting each type only when its name is not
    // in leftOut.
    std::ostringstream gui;
    // kept looks names up in the set, so a name in leftOut that matches no type leaves everything
    // in.
    auto kept = [&](char const* pName) { return leftOut.count(pName) == 0; };
    gui << "guitypes = {\n";
    if (kept("hre_window"))
    {
        // The window holds the close button, the emperor shield and the emperor label, so leaving
        // out hre_window drops all three with it.
        gui << "windowType = { name = \"hre_window\" position = { x = 0 y = 0 } size = { x = 640 y = 480 }\n"
               " guiButtonType = { name = \"close_button\" quadTextureSprite = \"btn\" }\n"
               " guiButtonType = { name = \"emperor_shield\" quadTextureSprite = \"btn\" position = { x = 8 y = 0 } }\n"
               " textBoxType = { name = \"emperor_label\" font = \"test\" maxWidth = 200 maxHeight = 20 }\n"
               "}\n";
    }
    // The three shield button types sit at the top level of guitypes, outside the window.
    for (char const* pButton : {"member_shield", "elector_shield", "elector_vote_shield"})
    {
        if (kept(pButton))
        {
            gui << "guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
        }
    }
    if (kept("relation"))
    {
        gui << "textBoxType = { name = \"relation\" font = \"test\" maxWidth = 60 maxHeight = 20 }\n";
    }
    std::pair<char const*, std::pair<int32_t, int32_t>> const positions[] = {
        {"elector_shield_position", {ELECTOR_X, ELECTOR_Y}}, {"elector_shield_offset", {ELECTOR_DX, ELECTOR_DY}},
        {"elector_vote_position", {VOTE_X, VOTE_Y}},         {"elector_relation_position", {RELATION_DX, RELATION_Y}},
        {"member_shield_position", {MEMBER_X, MEMBER_Y}},     {"member_shield_offset", {MEMBER_DX, MEMBER_DY}},
    };
    // Each position entry carries only an x and y pair, which the window reads as either a start
    // or an offset.
    for (auto const& [pName, at] : positions)
    {
        if (kept(pName))
        {
            gui << "positionType = { name = \"" << pName << "\" position = { x = " << at.first << " y = " << at.second
                << " } }\n";
        }
    }
    gui << "}\n";
    return gui.str();
}

// Where a centred row of n starts, as the window computes it.
int32_t CentredStart(int32_t position, int32_t count, int32_t offset)
{
    // The half-width is subtracted in float and cut on the cast. Four electors at 300 with offset
    // 64 start at 300 - 3 * 64 / 2 = 204, and a single shield starts at its position.
    return static_cast<int32_t>(static_cast<float>(position) +
                                static_cast<float>(count - 1) * static_cast<float>(offset) * -0.5f);
}

// A game of the sample world played as SRN for the suite. Each test builds the screen on the empire interface and
// leaves the empire's electors, the capitals' membership and the relations as it found them.
class EmpireWindow : public gameuitest::CGameGuiWorld
{
protected:
    static void SetUpTestSuite()
    {
        // The world is loaded and the game started once for the whole suite. If loading fails,
        // every SetUp fails its first assert.
        s_bEmpireReady = samplegame::LoadWorldAndMap();
        if (s_bEmpireReady)
        {
            s_pEmpireGame = samplegame::StartGame("SRN", CRZ5Date(1453, 4, 29));
        }
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pEmpireGame); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bEmpireReady);
        gameuitest::CGameGuiWorld::SetUp();
        // The empire's electors and each province's membership are recorded before a test changes
        // them.
        m_Electors = ElectorList();
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            m_Members[pProvince] = pProvince != nullptr && pProvince->IsInEmpire();
        }
    }
    void TearDown() override
    {
        // The idler built by Build is released first, and graphics ownership goes back to the
        // headless game's idler.
        m_pIdler.reset();
        Game()->SetGraphicsOwner(&s_pEmpireGame->AccessIdler());
        SetElectors(m_Electors);
        for (auto const& [pProvince, member] : m_Members)
        {
            // Membership is toggled only where it differs from the recorded value, so unchanged
            // provinces are not touched.
            if (pProvince != nullptr && pProvince->IsInEmpire() != member)
            {
                member ? pProvince->AddToEmpire(false) : pProvince->RemoveFromEmpire(false);
            }
        }
        for (auto const& [pStatus, value] : m_Relations)
        {
            // Each relation changed through SetRelation gets back the value recorded before the
            // change.
            pStatus->SetValue(value);
        }
        gameuitest::CGameGuiWorld::TearDown();
    }

    void Build(std::string const& interfaceText = EmpireInterface())
    {
        // The interface text must parse, and the in-game idler is then built on the suite's
        // session with that GUI as its screen.
        ASSERT_TRUE(ReadGui(interfaceText));
        SInGameScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        m_pIdler = std::make_unique<CInGameIdler>(&s_pEmpireGame->AccessSession(), false, screen);
        // The idler becomes the game's graphics owner and receives the fixture's mouse. Once
        // device objects are restored, it must hold an empire view.
        Game()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        m_pIdler->RestoreDeviceObjects();
        ASSERT_NE(View(), nullptr);
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CEmpire& Empire() { return Game()->AccessEmpire(); }
    static CCountryTag Tag(char const* pTag) { return CCountryDataBase::AccessInstance()->GetTag(pTag); }
    CHREView* View() const { return m_pIdler->GetHREView(); }
    CFixedWindow* Window() const { return View()->GetWindow().Get(); }
    static std::vector<CCountryTag> ElectorList()
    {
        std::vector<CCountryTag> electors;
        for (CCountryTag const& tag : Empire().GetElectors())
        {
            electors.push_back(tag);
        }
        return electors;
    }
    static void SetElectors(std::vector<CCountryTag> const& electors)
    {
        // ElectorList returns a copy, so removing electors does not change the list being walked.
        // The given electors are then added in the given order.
        std::vector<CCountryTag> const now = ElectorList();
        for (CCountryTag const& tag : now)
        {
            Empire().RemoveElector(tag, false);
        }
        for (CCountryTag const& tag : electors)
        {
            Empire().AddElector(tag, false);
        }
    }
    // Existing countries other than the player, in country order.
    static std::vector<CCountryTag> OtherExistingCountries()
    {
        std::vector<CCountryTag> found;
        for (CCountry* pCountry : Game()->GetCountries())
        {
            // Left out: the player, countries that do not exist, unreal tags and countries without
            // a capital.
            if (pCountry != nullptr && pCountry->Exists() && pCountry->GetCountryTag().GetID() != Game()->GetPlayer().GetID() &&
                pCountry->GetCountryTag().IsReal() && pCountry->GetCapital() > 0)
            {
                found.push_back(pCountry->GetCountryTag());
            }
        }
        return found;
    }
    // Exactly the first n countries with a capital have it in the empire.
    static std::vector<CCountryTag> MakeMembers(size_t n)
    {
        // Every province is first taken out of the empire, so only the capitals added below are
        // members.
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->IsInEmpire())
            {
                pProvince->RemoveFromEmpire(false);
            }
        }
        std::vector<CCountryTag> members;
        for (CCountry* pCountry : Game()->GetCountries())
        {
            // Stops at n. If the countries run out first, the list holds fewer than n, which the
            // tests assert against.
            if (members.size() == n)
            {
                break;
            }
            if (pCountry != nullptr && pCountry->Exists() && pCountry->GetCapital() > 0)
            {
                CProvince* const pCapital = Game()->GetProvince(pCountry->GetCapital());
                // A capital already in the empire is skipped, so a second country with the same
                // capital is not counted.
                if (!pCapital->IsInEmpire())
                {
                    pCapital->AddToEmpire(false);
                    members.push_back(pCountry->GetCountryTag());
                }
            }
        }
        return members;
    }
    void SetRelation(CCountryTag const& with, CFixedPoint value)
    {
        // The relation is read from the player's country, and its old value is kept for TearDown
        // before the new one is set.
        CDiplomacyStatus* const pStatus = Game()->GetCountry(Game()->GetPlayer())->GetRelation(with);
        ASSERT_NE(pStatus, nullptr);
        m_Relations.emplace_back(pStatus, pStatus->GetValue());
        pStatus->SetValue(value);
    }
    // The attached object of the name, or null.
    CGuiObject* Attached(std::string const& name) const { return Window()->GetGuiObject(CString(name)); }
    std::vector<std::string> AttachedNames() const
    {
        std::vector<std::string> names;
        for (CString const& name : Window()->GetAttachedNames())
        {
            names.emplace_back(name.GetCharPtr());
        }
        return names;
    }
    static std::pair<int32_t, int32_t> At(CGuiObject* pObject)
    {
        // Positions are shorts, widened into a pair so the assertions can compare and print them.
        CVector2<short> const at = pObject->GetPosition();
        return {at.x, at.y};
    }

    static inline bool s_bEmpireReady = false;
    static inline CHeadlessGame* s_pEmpireGame = nullptr;
    std::unique_ptr<CInGameIdler> m_pIdler;
    std::vector<CCountryTag> m_Electors;
    std::map<CProvince*, bool> m_Members;
    std::vector<std::pair<CDiplomacyStatus*, CFixedPoint>> m_Relations;
};
} // namespace

TEST_F(EmpireWindow, ElectorsAreCentredWithOneRelationBoxFewerThanShields)
{
    Build();
    std::vector<CCountryTag> const others = OtherExistingCountries();
    ASSERT_GE(others.size(), 3U);
    // The player is the second of the four electors.
    SetElectors({others[0], Game()->GetPlayer(), others[1], others[2]});
    View()->Show();
    ASSERT_TRUE(View()->IsShown());
    ASSERT_EQ(View()->GetElectors().size(), 4U);
    // With four electors, shields start at 204 and votes at 214, each step moving 64 right and 3
    // down.
    int32_t const start = CentredStart(ELECTOR_X, 4, ELECTOR_DX);
    int32_t const voteStart = CentredStart(VOTE_X, 4, ELECTOR_DX);
    int32_t boxes = 0;
    for (int32_t k = 0; k < 4; ++k)
    {
        std::string const number = std::to_string(k);
        ASSERT_NE(Attached("Elector_" + number), nullptr) << k;
        EXPECT_EQ(At(Attached("Elector_" + number)),
                  std::make_pair(start + k * ELECTOR_DX, ELECTOR_Y + k * ELECTOR_DY)) << k;
        EXPECT_EQ(At(Attached("Voter_" + number)), std::make_pair(voteStart + k * ELECTOR_DX, VOTE_Y + k * ELECTOR_DY))
            << k;
        // Relation boxes are looked up but not required, since the player's elector has none. Each
        // box found sits RELATION_DX right of its shield, at RELATION_Y.
        if (CGuiObject* const pBox = Attached("relation_" + number))
        {
            ++boxes;
            EXPECT_EQ(At(pBox), std::make_pair(start + k * ELECTOR_DX + RELATION_DX, RELATION_Y)) << k;
        }
    }
    // Four electors give three boxes, because the player's own is missing.
    EXPECT_EQ(boxes, 3);
    // The player's own elector has no box, and its shield's tooltip is only the country's name.
    EXPECT_EQ(Attached("relation_1"), nullptr);
    // Index 1 is the player, as set above.
    CHREElector const& own = *View()->GetElectors()[1];
    EXPECT_EQ(own.GetRelationBox(), nullptr);
    EXPECT_STREQ(View()->GetToolTip(own.GetShield()).m_MainText.GetCharPtr(),
                 Game()->GetPlayer().GetName().GetCharPtr());
    CToolTip const other = View()->GetToolTip(View()->GetElectors()[0]->GetShield());
    EXPECT_NE(std::string(other.m_MainText.GetCharPtr()).find(others[0].GetName().GetCharPtr()), std::string::npos);
    // Vote shields and strangers get no tooltip.
    EXPECT_TRUE(View()->GetToolTip(own.GetVoteShield()).m_MainText.IsEmpty());
    EXPECT_TRUE(View()->GetToolTip(nullptr).m_MainText.IsEmpty());
    for (auto const& pElector : View()->GetElectors())
    {
        // Each elector's candidate is its country's preferred emperor, and each shield carries the
        // view's scope.
        EXPECT_EQ(pElector->GetCandidate().GetID(),
                  Game()->GetCountry(pElector->GetCountry())->GetPreferredForEmperor().GetID());
        EXPECT_EQ(pElector->GetShield()->GetScope(), CString(CHREView::SCOPE));
    }
}

TEST_F(EmpireWindow, AnElectorWithoutProvincesIsLoggedSkippedAndNotNumbered)
{
    Build();
    std::vector<CCountryTag> const others = OtherExistingCountries();
    ASSERT_GE(others.size(), 2U);
    CCountryTag dead;
    // The first country that no longer exists but still has a real, valid tag serves as the dead
    // elector.
    for (CCountry* pCountry : Game()->GetCountries())
    {
        if (pCountry != nullptr && !pCountry->Exists() && pCountry->GetCountryTag().IsReal() && pCountry->GetCountryTag().IsValid())
        {
            dead = pCountry->GetCountryTag();
            break;
        }
    }
    ASSERT_TRUE(dead.IsValid());
    SetElectors({others[0], dead, others[1]});
    // The recorder catches the log from here on, so only the Show below is counted.
    support::CLogRecorder log;
    View()->Show();
    // The logged line is matched exactly, wording included.
    std::string const line = std::string("Elector ") + dead.GetName().GetCharPtr() + " does not exists.";
    EXPECT_EQ(log.Count(GameError.GetKey(), line), 1);
    // Only the two living electors are centred, so the row starts at 300 - 32 = 268.
    int32_t const start = CentredStart(ELECTOR_X, 2, ELECTOR_DX);
    EXPECT_EQ(Attached("Elector_0"), View()->GetElectors()[0]->GetShield());
    // Numbering skips the dead elector, so Elector_1 is the third elector's shield and there is no
    // Elector_2.
    EXPECT_EQ(Attached("Elector_1"), View()->GetElectors()[2]->GetShield());
    EXPECT_EQ(Attached("Elector_2"), nullptr);
    // The second numbered shield sits one step on, at (332, 53).
    EXPECT_EQ(At(Attached("Elector_1")), std::make_pair(start + ELECTOR_DX, ELECTOR_Y + ELECTOR_DY));
    // The dead elector keeps its entry, but its shield is hidden.
    EXPECT_FALSE(View()->GetElectors()[1]->GetShield()->IsShown());
    EXPECT_TRUE(View()->GetElectors()[2]->GetShield()->IsShown());
}

TEST(EmpireWindowLayout, MembersRunInRowsOfFifteenEachStartingAtTheSameX)
{
    CVector2<int> const position(MEMBER_X, MEMBER_Y);
    CVector2<int> const offset(MEMBER_DX, MEMBER_DY);
    for (int32_t count : {0, 1, 3, 15, 16, 17, 30, 31})
    {
        // MemberPlaces is called on the class, so the layout is checked without a game.
        std::vector<CVector2<int>> const places = CHREView::MemberPlaces(count, position, offset);
        ASSERT_EQ(places.size(), static_cast<size_t>(count));
        // Rows are centred on at most 15 shields. For example, 16 members start at 320 - 14 * 30 /
        // 2 = 110, and a count of 0 gives no places.
        int32_t const start = CentredStart(MEMBER_X, std::min(count, 15), MEMBER_DX);
        for (int32_t j = 0; j < count; ++j)
        {
            // Every shield adds the offset's y; each row break adds its x on top.
            int32_t const y = MEMBER_Y + j * MEMBER_DY + (j / 15) * MEMBER_DX;
            // Column j % 15 counts from the start, so with 16 members j 15 is back at x 110, at y
            // 240 + 30 + 30 = 300.
            EXPECT_EQ(places[static_cast<size_t>(j)].x, start + (j % 15) * MEMBER_DX) << count << " " << j;
            EXPECT_EQ(places[static_cast<size_t>(j)].y, y) << count << " " << j;
        }
    }
    // One row of 15 has no break: the 15th shield sits where the 14th's offset puts it.
    std::vector<CVector2<int>> const fifteen = CHREView::MemberPlaces(15, position, offset);
    EXPECT_EQ(fifteen[14].y, MEMBER_Y + 14 * MEMBER_DY);
    // The 16th starts the second row at the row's start, one offset's x below where a 16th of the first row would be.
    std::vector<CVector2<int>> const sixteen = CHREView::MemberPlaces(16, position, offset);
    EXPECT_EQ(sixteen[15].x, sixteen[0].x);
    EXPECT_EQ(sixteen[15].y, MEMBER_Y + 15 * MEMBER_DY + MEMBER_DX);
}

TEST_F(EmpireWindow, TheMembersInTheEmpireGetTheirShieldsInCountryOrder)
{
    Build();
    size_t const available = OtherExistingCountries().size() + 1;
    // Three members first, then every available country.
    for (size_t count : {size_t{3}, available})
    {
        // The count includes the player, which MakeMembers does not leave out.
        std::vector<CCountryTag> const members = MakeMembers(count);
        ASSERT_EQ(members.size(), count);
        View()->Show();
        std::vector<CVector2<int>> const places =
            CHREView::MemberPlaces(static_cast<int32_t>(count), CVector2<int>(MEMBER_X, MEMBER_Y),
                                   CVector2<int>(MEMBER_DX, MEMBER_DY));
        for (size_t j = 0; j < count; ++j)
        {
            CGuiObject* const pShield = Attached("Member_" + std::to_string(j));
            ASSERT_NE(pShield, nullptr) << count << " " << j;
            EXPECT_EQ(At(pShield), std::make_pair(places[j].x, places[j].y)) << count << " " << j;
            // The entry that owns the shield gives the country, which must be the j-th member in
            // country order.
            auto const owner = std::find_if(View()->GetMembers().begin(), View()->GetMembers().end(),
                                            [&](auto const& pMember) { return pMember->GetShield() == pShield; });
            ASSERT_NE(owner, View()->GetMembers().end());
            EXPECT_EQ((*owner)->GetCountry().GetID(), members[j].GetID()) << j;
            EXPECT_TRUE(pShield->IsShown());
        }
        // Numbering stops after the last member.
        EXPECT_EQ(Attached("Member_" + std::to_string(count)), nullptr);
        // Every country has an entry; those outside the empire stay hidden.
        EXPECT_EQ(View()->GetMembers().size(), Game()->GetCountries().size());
        CToolTip const tip = View()->GetToolTip(Attached("Member_0"));
        EXPECT_NE(std::string(tip.m_MainText.GetCharPtr()).find(members[0].GetName().GetCharPtr()), std::string::npos);
        // A member tooltip has a second text besides the name.
        EXPECT_FALSE(tip.m_SecondText.IsEmpty());
    }
}

TEST_F(EmpireWindow, TheRelationBoxCutsTowardZeroAndItsTooltipShowsTwoDecimals)
{
    struct SCase
    {
        double value;
        char const* pBox;
        char const* pTooltip;
    };
    // Boxes cut toward zero, so -0.05 shows 0 while its tooltip keeps the sign and two decimals.
    SCase const cases[] = {
        {-12.7, "-12", "-12.70"}, {12.7, "12", "12.70"},  {-0.05, "0", "-0.05"},
        {0.0, "0", "0.00"},       {199.5, "199", "199.50"}, {-200.0, "-200", "-200.00"},
    };
    for (SCase const& c : cases)
    {
        // Both texts come from functions called on the class, so they are checked before any
        // window exists.
        EXPECT_STREQ(CHREView::RelationText(CFixedPoint(c.value)).GetCharPtr(), c.pBox) << c.value;
        EXPECT_STREQ(CHREView::RelationTooltipText(CFixedPoint(c.value)).GetCharPtr(), c.pTooltip) << c.value;
    }
    Build();
    std::vector<CCountryTag> const others = OtherExistingCountries();
    ASSERT_GE(others.size(), 1U);
    SetElectors({others[0]});
    SetRelation(others[0], CFixedPoint(-12.7));
    View()->Show();
    // The cast gives null if the object is missing or is not a text box, so the assert covers both
    // cases.
    auto* const pBox = dynamic_cast<CTextBox*>(Attached("relation_0"));
    ASSERT_NE(pBox, nullptr);
    EXPECT_STREQ(pBox->GetText().GetCharPtr(), "-12");
    EXPECT_NE(std::string(View()->GetToolTip(pBox).m_MainText.GetCharPtr()).find("-12.70"), std::string::npos);
}

TEST_F(EmpireWindow, ShowingTwiceGivesTheSameLayoutAndHidingForgetsIt)
{
    Build();
    std::vector<CCountryTag> const others = OtherExistingCountries();
    ASSERT_GE(others.size(), 2U);
    SetElectors({others[0], others[1]});
    MakeMembers(4);
    // The digest taken before showing is compared with the one taken after closing.
    uint64_t const before = ComputeDigest(*Game());
    View()->Show();
    std::vector<std::string> const first = AttachedNames();
    std::vector<std::pair<int32_t, int32_t>> firstPlaces;
    for (std::string const& name : first)
    {
        firstPlaces.push_back(At(Attached(name)));
    }
    // Tooltips are asked for an elector, a relation box, a member and the emperor shield between
    // the two shows, and they must not change the layout.
    for (CGuiObject* pObject : {Attached("Elector_0"), Attached("relation_1"), Attached("Member_2"),
                                static_cast<CGuiObject*>(Window()->GetButton(CString("emperor_shield")))})
    {
        View()->GetToolTip(pObject);
    }
    View()->Show();
    EXPECT_EQ(AttachedNames(), first);
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(At(Attached(first[i])), firstPlaces[i]) << first[i];
    }
    // Each elector attaches its shield, vote and relation box in that order, and then the members
    // follow. Both electors here are other countries, so both have a box.
    EXPECT_EQ(first, (std::vector<std::string>{"Elector_0", "Voter_0", "relation_0", "Elector_1", "Voter_1",
                                               "relation_1", "Member_0", "Member_1", "Member_2", "Member_3"}));
    // Each Show rebuilds, so two shows count two rebuilds.
    EXPECT_EQ(View()->GetRebuilds(), 2);
    // The emperor's label names the emperor.
    std::string const label = Window()->GetTextBox(CString("emperor_label"))->GetText().GetCharPtr();
    EXPECT_NE(label.find(Empire().GetEmperor().GetName().GetCharPtr()), std::string::npos);
    // Closing detaches everything and hides the member shields, and the game digest stays as it
    // was before showing.
    View()->Close();
    EXPECT_FALSE(View()->IsShown());
    EXPECT_TRUE(AttachedNames().empty());
    EXPECT_FALSE(View()->GetMembers().front()->GetShield()->IsShown());
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
}

TEST_F(EmpireWindow, ClickingAMembersShieldSelectsItsCapital)
{
    Build();
    std::vector<CCountryTag> const members = MakeMembers(2);
    ASSERT_EQ(members.size(), 2U);
    View()->Show();
    CProvince* const pCapital = Game()->GetProvince(Game()->GetCountry(members[1])->GetCapital());
    EXPECT_FALSE(m_pIdler->IsProvinceSelected(pCapital));
    // The shield is clicked through NotifyClicked; the cast requires member shields to be
    // TButtons.
    dynamic_cast<TButton*>(Attached("Member_1"))->NotifyClicked();
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(pCapital));
    // The selection is cleared before TearDown.
    m_pIdler->DeselectAll();
}

// Each case on a GUI root of its own: the names left out of the interface.
class EmpireWindowWithout : public EmpireWindow, public ::testing::WithParamInterface<std::set<std::string>>
{
};

TEST_P(EmpireWindowWithout, MissingTypesAreLoggedOnceAndTheWindowShowsNothingOfThem)
{
    std::set<std::string> const& cut = GetParam();
    // The recorder is made before Build, so errors raised while reading the interface count too.
    support::CLogRecorder log;
    Build(EmpireInterface(cut));
    // Show, Show, Hide, Show: despite the repeats, each missing name must be noted and logged
    // exactly once.
    View()->Show();
    View()->Show();
    View()->Hide();
    View()->Show();
    for (std::string const& name : cut)
    {
        EXPECT_EQ(m_pIdler->GetMissingNames().count(name), 1U) << name;
        // The log line is matched on the name in quotes.
        EXPECT_EQ(log.Count(GameError.GetKey(), "\"" + name + "\""), 1) << name;
    }
    // Without hre_window there is no window, and the view holds no entries.
    if (Window() == nullptr)
    {
        EXPECT_TRUE(View()->GetMembers().empty());
        EXPECT_TRUE(View()->GetElectors().empty());
        return;
    }
    for (std::string const& name : AttachedNames())
    {
        // No elector shield, vote or relation box may be attached when the elector position is
        // cut, and no member shield when the member offset is cut.
        bool const elector =
            name.rfind("Elector_", 0) == 0 || name.rfind("Voter_", 0) == 0 || name.rfind("relation_", 0) == 0;
        EXPECT_FALSE(elector && cut.count("elector_shield_position") != 0) << name;
        EXPECT_FALSE(name.rfind("Member_", 0) == 0 && cut.count("member_shield_offset") != 0) << name;
    }
    // With member_shield cut there are no member entries, and nothing at all is attached.
    if (cut.count("member_shield") != 0)
    {
        EXPECT_TRUE(View()->GetMembers().empty());
        EXPECT_TRUE(AttachedNames().empty());
    }
}

// The three cuts are the whole window, the two positions, and a shield type together with the
// relation box type.
INSTANTIATE_TEST_SUITE_P(Cuts, EmpireWindowWithout,
                         ::testing::Values(std::set<std::string>{"hre_window"},
                                           std::set<std::string>{"elector_shield_position", "member_shield_offset"},
                                           std::set<std::string>{"member_shield", "relation"}));
