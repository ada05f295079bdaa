// The commands that hand a province to a country, send colonists and change a court: what each refuses, what
// it does through the session, who may give it, and its written forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "commandgame.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/province/colonyconstruction.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
// Unowned native lands of Isquen; a province of Corvalle; a sea zone; the first id past the map.
using sampleprovinces::NATIVE_LAND;
using sampleprovinces::CORVALLAN_LAND;
// Checks three commands, conquest of a province, sending colonists and a court change used both to
// hire and to dismiss, against the sample world of a command fixture. Conquer and Colonist return
// raw pointers that a test either passes to Post or wraps in a unique_ptr to ask IsValid.
// SeatAnAdvisor and ColonyIn prepare and read state the tests rely on: the first puts a hired
// advisor at court, the second finds settlers under way in a province. Authority tests pair PlayAs
// for this machine with LetAnotherMachinePlay for a rival, then check whether a posted command
// changed anything.
constexpr int32_t SEA_ZONE = 70;
constexpr int32_t PAST_THE_MAP = 88;

class country_commands : public commandtest::command_game
{
protected:
    // Dereferences the province pointer without a check; the tests pass it only ids on the map.
    CProvince& Province(int32_t id) const { return *m_pGame->GetProvince(id); }
    static CConquerProvinceCommand* Conquer(int32_t province, CCountryTag const& owner)
    {
        auto* const pCommand = new CConquerProvinceCommand();
        pCommand->Set(province, owner);
        return pCommand;
    }
    static CSendColonistCommand* Colonist(CCountryTag const& country, int32_t province)
    {
        auto* const pCommand = new CSendColonistCommand();
        pCommand->Set(country, province);
        return pCommand;
    }
    // Another machine of the session plays the country.
    void LetAnotherMachinePlay(char const* tag)
    {
        // The human sits at machine 77 and the country's controller is set to remote player, so
        // commands for it from this machine are expected to be refused.
        CHuman human(CString("Other"), 77);
        human.SetCountryTag(Tag(tag));
        m_pGame->AddHuman(human);
        m_pGame->SetController(Tag(tag), CONTROLLER_REMOTE_PLAYER);
    }
    // Seats an advisor of the country's pool at its court, as a hire would.
    void SeatAnAdvisor(char const* tag)
    {
        // A fatal failure in a void helper only leaves the helper, so callers wrap SeatAnAdvisor
        // in ASSERT_NO_FATAL_FAILURE to stop the test when the pool is missing or no hire is
        // valid.
        CAdvisorPool* const pPool = m_pGame->AccessAdvisorManagement().GetAvailable(Tag(tag));
        ASSERT_NE(nullptr, pPool);
        for (CAdvisor* pAdvisor : *pPool)
        {
            CChangeAdvisorCommand hire;
            // The seat index is the court's current count, one past its last seat; the first
            // advisor of the pool whose hire is valid is executed directly and the helper returns.
            hire.Set(Tag(tag), Country(tag)->GetCourt().GetCount(), pAdvisor->GetID());
            if (hire.IsValid())
            {
                hire.Execute();
                return;
            }
        }
        FAIL() << "no advisor " << tag << " may hire";
    }
    CColonyConstruction const* ColonyIn(int32_t province) const
    {
        // Returns the first construction whose dynamic type is CColonyConstruction, or null when
        // the province has none.
        for (CConstruction const* pConstruction : Province(province).GetConstructions())
        {
            if (auto const* pColony = dynamic_cast<CColonyConstruction const*>(pConstruction))
            {
                return pColony;
            }
        }
        return nullptr;
    }
};

TEST_F(country_commands, AConquestNeedsALandProvinceOfTheMapAndACountryOfTheGame)
{
    struct SCase
    {
        char const* m_pName;
        int32_t m_nProvince;
        CCountryTag m_Owner;
        bool m_bValid;
    };
    SCase const cases[] = {
        { "a province for a country", CORVALLAN_LAND, Tag("SRN"), true },
        { "unowned land", NATIVE_LAND, Tag("SRN"), true },
        { "no country", CORVALLAN_LAND, CCountryTag(), false },
        { "a tag of no country of the game", CORVALLAN_LAND, CCountryTag("ZZZ", 999), false },
        { "province 0", 0, Tag("SRN"), false },
        { "a negative id", -1, Tag("SRN"), false },
        { "a sea zone", SEA_ZONE, Tag("SRN"), false },
        { "past the map", PAST_THE_MAP, Tag("SRN"), false },
    };
    for (SCase const& item : cases)
    {
        // The raw pointer from Conquer is owned by the unique_ptr, since the command is only asked
        // IsValid and never posted.
        std::unique_ptr<CConquerProvinceCommand> const pCommand(Conquer(item.m_nProvince, item.m_Owner));
        EXPECT_EQ(item.m_bValid, pCommand->IsValid()) << item.m_pName;
    }
}

TEST_F(country_commands, AConquestHandsOwnerAndControlToTheCountryForItsMachineOnly)
{
    // The master gives Serrane's orders while the computer runs it.
    Post(Conquer(CORVALLAN_LAND, Tag("SRN")));
    EXPECT_EQ(Tag("SRN"), Province(CORVALLAN_LAND).GetOwner());
    EXPECT_EQ(Tag("SRN"), Province(CORVALLAN_LAND).GetController());
    // A player may not hand land to a country another machine leads.
    PlayAs("CRV");
    LetAnotherMachinePlay("SRN");
    // A province other than the one just conquered is used, because Serrane already owns
    // CORVALLAN_LAND and the inequality would hold whatever the command did.
    Post(Conquer(CORVALLAN_LAND + 7, Tag("SRN")));
    EXPECT_NE(Tag("SRN"), Province(CORVALLAN_LAND + 7).GetOwner());
    // Corvalle, which this machine plays, may still take the province back from Serrane.
    Post(Conquer(CORVALLAN_LAND, Tag("CRV")));
    EXPECT_EQ(Tag("CRV"), Province(CORVALLAN_LAND).GetOwner());
}

TEST_F(country_commands, AColonistNeedsLandThatIsFreeOrTheCountrysAndNoOtherSettlersThere)
{
    // Settlers sent by QSH to province 61 give the table its row of land with settlers on their
    // way.
    Post(Colonist(Tag("QSH"), 61));
    ASSERT_NE(nullptr, ColonyIn(61));
    struct SCase
    {
        char const* m_pName;
        CCountryTag m_Country;
        int32_t m_nProvince;
        bool m_bValid;
    };
    SCase const cases[] = {
        { "unowned land", Tag("SRN"), NATIVE_LAND, true },
        { "the country's own land", Tag("CRV"), CORVALLAN_LAND, true },
        { "another country's land", Tag("SRN"), CORVALLAN_LAND, false },
        { "land with settlers on their way", Tag("SRN"), 61, false },
        { "no country", CCountryTag(), NATIVE_LAND, false },
        { "a tag of no country of the game", CCountryTag("ZZZ", 999), NATIVE_LAND, false },
        { "province 0", Tag("SRN"), 0, false },
        { "a negative id", Tag("SRN"), -5, false },
        { "a sea zone", Tag("SRN"), SEA_ZONE, false },
        { "past the map", Tag("SRN"), PAST_THE_MAP, false },
    };
    for (SCase const& item : cases)
    {
        std::unique_ptr<CSendColonistCommand> const pCommand(Colonist(item.m_Country, item.m_nProvince));
        EXPECT_EQ(item.m_bValid, pCommand->IsValid()) << item.m_pName;
    }
}

TEST_F(country_commands, AColonistSetsOutFromTheCapitalAndCostsAPlayerInFull)
{
    PlayAs("SKV");
    CCountry* const pCountry = Country("SKV");
    // A treasury of 500 and two extra colonists leave room for the cost and a colonist to send;
    // cost, travel days and this month's colonist expense are read before posting to compare
    // against afterwards.
    SetTreasury("SKV", CFixedPoint(500));
    pCountry->AddEnvoy(ENVOY_COLONISTS, CFixedPoint(2));
    CFixedPoint const colonists = pCountry->GetAmountOfEnvoys(ENVOY_COLONISTS);
    CFixedPoint const cost = pCountry->GetColonistCost(&Province(NATIVE_LAND));
    int32_t const days = pCountry->GetColonistTime(&Province(NATIVE_LAND));
    CFixedPoint const booked = pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_COLONISTS);
    CRZ5Date const today = CCurrentGameState::Today();

    Post(Colonist(Tag("SKV"), NATIVE_LAND));
    CColonyConstruction const* const pColony = ColonyIn(NATIVE_LAND);
    ASSERT_NE(nullptr, pColony);
    EXPECT_EQ(Tag("SKV"), pColony->GetCountry());
    EXPECT_EQ(m_pGame->GetProvince(pCountry->GetCapital()), pColony->GetFrom());
    EXPECT_EQ(today, pColony->GetStartDate());
    // The expected arrival is today plus the travel days read before, counted with AddDays on a
    // copy.
    CRZ5Date finish = today;
    finish.AddDays(days);
    EXPECT_EQ(finish, pColony->GetFinishedDate());
    EXPECT_EQ(1, pCountry->GetCurrentColonists().GetCount());
    EXPECT_EQ(colonists - CFixedPoint(1), pCountry->GetAmountOfEnvoys(ENVOY_COLONISTS));
    // A player pays in full: the cost leaves the treasury and is added to the month's colonist
    // expense.
    EXPECT_EQ(CFixedPoint(500) - cost, pCountry->GetTreasury());
    EXPECT_EQ(booked + cost, pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_COLONISTS));
}

TEST_F(country_commands, AComputersColonistIsBookedInFullAndLeavesItsTreasuryAsItWas)
{
    CCountry* const pCountry = Country("QSH");
    struct SCase
    {
        int32_t m_nTreasury;
        int32_t m_nProvince;
    };
    // Each row uses a different province so no row meets the settlers of an earlier one, and
    // treasuries of 0, 40 and 900 show the treasury stays unchanged whatever it held.
    for (SCase const& item : { SCase{ 0, NATIVE_LAND }, SCase{ 40, NATIVE_LAND + 1 }, SCase{ 900, NATIVE_LAND + 2 } })
    {
        SetTreasury("QSH", CFixedPoint(item.m_nTreasury));
        CFixedPoint const cost = pCountry->GetColonistCost(&Province(item.m_nProvince));
        CFixedPoint const booked = pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_COLONISTS);
        Post(Colonist(Tag("QSH"), item.m_nProvince));
        ASSERT_NE(nullptr, ColonyIn(item.m_nProvince)) << item.m_nProvince;
        EXPECT_EQ(CFixedPoint(item.m_nTreasury), pCountry->GetTreasury()) << item.m_nTreasury;
        EXPECT_EQ(booked + cost, pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_COLONISTS)) << item.m_nTreasury;
    }
    // The three rows leave three colonists under way.
    EXPECT_EQ(3, pCountry->GetCurrentColonists().GetCount());
}

TEST_F(country_commands, OnlyTheCountrysMachineSendsItsColonists)
{
    PlayAs("CRV");
    LetAnotherMachinePlay("SRN");
    Post(Colonist(Tag("SRN"), NATIVE_LAND));
    EXPECT_EQ(nullptr, ColonyIn(NATIVE_LAND));
    Post(Colonist(Tag("CRV"), NATIVE_LAND));
    ASSERT_NE(nullptr, ColonyIn(NATIVE_LAND));
    EXPECT_EQ(Tag("CRV"), ColonyIn(NATIVE_LAND)->GetCountry());
}

TEST_F(country_commands, OnlyTheCountrysMachineChangesItsCourt)
{
    // A court seat emptied for Corvalle by the machine that plays Serrane stays filled.
    CCountry* const pCorvalle = Country("CRV");
    // An advisor is seated first so seat 0 holds a valid advisor whose removal can be seen.
    ASSERT_NO_FATAL_FAILURE(SeatAnAdvisor("CRV"));
    int32_t const seats = pCorvalle->GetCourt().GetCount();
    CAdvisor* const pFirst = *pCorvalle->GetCourt().GetHead();
    ASSERT_TRUE(pFirst->IsValid());
    PlayAs("SRN");
    LetAnotherMachinePlay("CRV");
    auto* const pForeign = new CChangeAdvisorCommand();
    // Seat 0 with an empty CID() asks to empty the first seat; the command is valid in itself, so
    // its refusal when posted comes from which machine gave it.
    pForeign->Set(Tag("CRV"), 0, CID());
    ASSERT_TRUE(pForeign->IsValid());
    Post(pForeign);
    EXPECT_EQ(seats, pCorvalle->GetCourt().GetCount());
    EXPECT_EQ(pFirst, *pCorvalle->GetCourt().GetHead());
    // Clearing the humans drops the other machine's hold on Corvalle before this machine plays it.
    m_pGame->ClearHumans();
    PlayAs("CRV");
    auto* const pOwn = new CChangeAdvisorCommand();
    pOwn->Set(Tag("CRV"), 0, CID());
    Post(pOwn);
    // The advisor leaves; his seat stays, empty, at the end of the court.
    EXPECT_EQ(seats, pCorvalle->GetCourt().GetCount());
    EXPECT_TRUE(pCorvalle->GetCourt().Find(pFirst) == pCorvalle->GetCourt().end());
    EXPECT_EQ(CNullAdvisor::GetNullAdvisor(), *pCorvalle->GetCourt().GetTail());
}

TEST_F(country_commands, WrittenFormsRoundTripAndDamagedOnesDoNoHarm)
{
    std::unique_ptr<CConquerProvinceCommand> const pConquer(Conquer(CORVALLAN_LAND, Tag("SRN")));
    std::unique_ptr<CSendColonistCommand> const pColonist(Colonist(Tag("SRN"), NATIVE_LAND));
    ASSERT_NO_FATAL_FAILURE(SeatAnAdvisor("CRV"));
    CAdvisor const* const pAdvisor = *Country("CRV")->GetCourt().GetHead();
    CChangeAdvisorCommand hire;
    // The hire asks seat 1 of Serrane for an advisor from Corvalle's court; only its written form
    // is checked here, not its validity.
    hire.Set(Tag("SRN"), 1, pAdvisor->GetID());
    CChangeAdvisorCommand dismiss;
    dismiss.Set(Tag("CRV"), 0, CID());
    for (CCommand const* pCommand : std::initializer_list<CCommand const*>{ pConquer.get(), pColonist.get(), &hire, &dismiss })
    {
        // The token type names the command in the trace, so a failure points to the command that
        // caused it.
        SCOPED_TRACE(pCommand->GetSpecificTokenType());
        commandtest::ExpectRoundTrip(*pCommand);
        commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
    }
}
} // namespace
