// The religious commands on the sample world: bribing a cardinal, sending a missionary, tolerance, the defender's
// claim and the conversion, each validated, executed through the session, and carried in both written forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commandgame.h"
#include "game/commands/religioncommands.h"
#include "game/country/ledger.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/province/construction.h"
#include "game/province/missionaryconstruction.h"
#include "game/rules/building.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/papacy.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
// Fixture for the religious commands. Its factories return newly allocated commands, which the
// tests either Post or hold in a unique_ptr; its other helpers read relations, alliances and
// missionaries.
class religion_commands : public commandtest::command_game
{
protected:
    static CReligion* Religion(char const* key) { return CReligionDataBase::GetInstance()->GetReligion(CString(key)); }
    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }

    // A cardinal of the curia whom the country does not control; the college is seated on the first day.
    CCardinal* CardinalNotOf(char const* tag)
    {
        // The curia is empty before the first day, so one day is run to seat it.
        if (m_pGame->AccessPapacy().GetCardinals().IsEmpty())
        {
            RunDays(1);
        }
        for (CCardinal* pCardinal : m_pGame->AccessPapacy().GetCardinals())
        {
            // Compares tag identities and returns the first cardinal the country does not control,
            // or nullptr if it controls them all.
            if (pCardinal->GetController().GetID() != Tag(tag).GetID())
            {
                return pCardinal;
            }
        }
        return nullptr;
    }
    static CBribeCardinalCommand* Bribe(char const* tag, CCardinal const* pCardinal)
    {
        auto* pCommand = new CBribeCardinalCommand();
        pCommand->Set(Tag(tag), CRef<CCardinal>(pCardinal));
        return pCommand;
    }
    static CSendMissionaryCommand* Missionary(char const* tag, int32_t province)
    {
        auto* pCommand = new CSendMissionaryCommand();
        pCommand->Set(Tag(tag), province);
        return pCommand;
    }
    // Turns each integer into a fixed-point value: {2, 2} becomes two entries of 2.
    static CChangeTolerance* Tolerance(char const* tag, std::vector<int32_t> const& values)
    {
        auto* pCommand = new CChangeTolerance();
        CArray<CFixedPoint> list;
        for (int32_t value : values)
        {
            list.push_back(CFixedPoint(value));
        }
        pCommand->Set(Tag(tag), list);
        return pCommand;
    }
    static CConvert* Convert(char const* tag, char const* religion)
    {
        auto* pCommand = new CConvert();
        pCommand->Set(Tag(tag), CString(religion));
        return pCommand;
    }
    static size_t NumberOfReligions() { return static_cast<size_t>(CReligionDataBase::GetInstance()->GetNumberOfReligions()); }

    // Steps the generator until its next draw, taken modulo 100, is below (or not below) the bound.
    static void NextDrawBelow(int32_t bound, bool below)
    {
        while ((Hand().Next() % 100 < bound) != below)
        {
            CRandom::GetInteger(0);
        }
    }
    static CFixedPoint Relation(CCountry const& one, CCountry const& other)
    {
        CDiplomacyStatus const* const pStatus = one.FindRelation(other.GetCountryTag());
        // A missing relation record reads as a default CFixedPoint.
        return pStatus != nullptr ? pStatus->GetValue() : CFixedPoint();
    }
    static bool Allied(CCountry const& one, CCountry const& other)
    {
        CDiplomacyStatus const* const pStatus = one.FindRelation(other.GetCountryTag());
        // False when the two countries have no relation record.
        return pStatus != nullptr && pStatus->HasAlliance();
    }
    static int CountMissionaries(CProvince const& province)
    {
        int count = 0;
        for (CConstruction const* pConstruction : province.GetConstructions())
        {
            // Only missionary constructions count; recruits and buildings in the same province add
            // nothing.
            count += pConstruction->GetToken() == KEYWORD_MISSIONARY_CONSTRUCTION ? 1 : 0;
        }
        return count;
    }
};

// Serrane's capital and one more of its cities; Corvalle's capital.
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;
using sampleprovinces::CORVAY;
} // namespace

// Bribing a cardinal

TEST_F(religion_commands, ABribeNeedsASeatedCardinalAnotherControlsAndThePrice)
{
    CCardinal* const pCardinal = CardinalNotOf("SRN");
    ASSERT_NE(pCardinal, nullptr);
    // The price is read once, before any case changes the state, and the "a little short" case
    // sets the treasury one thousandth below it.
    CFixedPoint const price = pCardinal->GetBribePrice(Tag("SRN"));
    struct SCase
    {
        char const* m_pName;
        std::function<void()> m_Prepare;
        char const* m_pTag;
        std::function<CRef<CCardinal>()> m_Cardinal;
        bool m_bValid;
    };
    auto const cardinal = [pCardinal] { return CRef<CCardinal>(pCardinal); };
    // Each case starts from the same reset and changes one thing. The QSH case gives that country
    // plenty of money, so its faith alone can make the bribe invalid.
    std::vector<SCase> const cases = {
        { "the price in the treasury", [&] { SetTreasury("SRN", price); }, "SRN", cardinal, true },
        { "a little short", [&] { SetTreasury("SRN", price - Thousandths(1)); }, "SRN", cardinal, false },
        { "his own controller", [&] { pCardinal->SetController(Tag("SRN")); }, "SRN", cardinal, false },
        { "a faith outside the papacy", [&] { SetTreasury("QSH", CFixedPoint(100000)); }, "QSH", cardinal, false },
        { "no cardinal", [] {}, "SRN", [] { return CRef<CCardinal>(); }, false },
        { "an identity of no object", [] {}, "SRN", [] { return CRef<CCardinal>(CID(42, 999999), CString()); }, false },
        { "an identity of another class", [] {}, "SRN",
          [this] { return CRef<CCardinal>(Country("SRN")->GetCurrentMonarch()->GetID(), CString()); }, false },
        { "no country", [] {}, "---", cardinal, false },
    };
    // The original controller is kept because the "his own controller" case changes it.
    CCountryTag const controller = pCardinal->GetController();
    for (SCase const& test : cases)
    {
        SetTreasury("SRN", CFixedPoint(100000));
        pCardinal->SetController(controller);
        test.m_Prepare();
        // Built with no cardinal and then set again with the case's tag and reference, so cases
        // with an empty, dangling or wrong-class reference can be made.
        auto* const pCommand = Bribe(test.m_pTag, nullptr);
        pCommand->Set(Tag(test.m_pTag), test.m_Cardinal());
        // The command is never posted, so the unique_ptr frees it.
        std::unique_ptr<CBribeCardinalCommand> const owned(pCommand);
        EXPECT_EQ(test.m_bValid, pCommand->IsValid()) << test.m_pName;
    }
}

TEST_F(religion_commands, AWonBribeTakesTheCardinalAndALostOneCostsAllTheSame)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    CCardinal* const pCardinal = CardinalNotOf("SRN");
    ASSERT_NE(pCardinal, nullptr);
    CCountryTag const controller = pCardinal->GetController();
    int32_t const changes = pCardinal->GetChanges();
    CDefines* const pDefines = CDefines::AccessInstance();

    // Lost: the price is paid, the failure's prestige is booked, the cardinal stays.
    SetTreasury("SRN", CFixedPoint(100000));
    // Price and prestige are read just before each bribe, since an earlier one may change them.
    CFixedPoint price = pCardinal->GetBribePrice(Tag("SRN"));
    CFixedPoint prestige = pSerrane->GetPrestige();
    // Forces the coming draw to reach the chance or more, so the bribe is lost.
    NextDrawBelow(pCardinal->GetBribeChance(Tag("SRN")), false);
    int32_t draws = Draws();
    Post(Bribe("SRN", pCardinal));
    EXPECT_EQ(draws + 1, Draws());
    EXPECT_EQ(controller.GetID(), pCardinal->GetController().GetID());
    // Even a lost bribe takes the price from the treasury and books it as this month's bribe
    // expense.
    EXPECT_EQ(CFixedPoint(100000) - price, pSerrane->GetTreasury());
    EXPECT_EQ(price, pSerrane->GetLedger().GetThisMonthsExpense(EXPENSE_BRIBES));
    // Prestige moves by exactly BRIBE_FAIL_PRESTIGE from the defines.
    EXPECT_EQ(prestige + pDefines->GetValue(CDefines::BRIBE_FAIL_PRESTIGE), pSerrane->GetPrestige());
    EXPECT_EQ(1, Messages("WEFCARDINABRIBE"));

    // Won: the cardinal changes hands once more and the curia is counted again.
    SetTreasury("SRN", CFixedPoint(100000));
    price = pCardinal->GetBribePrice(Tag("SRN"));
    prestige = pSerrane->GetPrestige();
    // Forces the coming draw below the chance, so the bribe is won.
    NextDrawBelow(pCardinal->GetBribeChance(Tag("SRN")), true);
    draws = Draws();
    Post(Bribe("SRN", pCardinal));
    EXPECT_EQ(draws + 1, Draws());
    EXPECT_EQ(Tag("SRN").GetID(), pCardinal->GetController().GetID());
    // The change counter rises by one only if the cardinal had a valid controller before the
    // bribe.
    EXPECT_EQ(changes + (controller.IsValid() ? 1 : 0), pCardinal->GetChanges());
    EXPECT_EQ(CFixedPoint(100000) - price, pSerrane->GetTreasury());
    EXPECT_EQ(prestige + pDefines->GetValue(CDefines::BRIBE_SUCCESS_PRESTIGE), pSerrane->GetPrestige());
    EXPECT_EQ(1, Messages("WECARDINALBRIBE"));

    // Now his controller, Serrane cannot bribe him again.
    std::unique_ptr<CBribeCardinalCommand> const again(Bribe("SRN", pCardinal));
    // Serrane now controls the cardinal, so a further bribe from Serrane fails validation.
    EXPECT_FALSE(again->IsValid());
}

TEST_F(religion_commands, TheCardinalsControllerHearsOfEveryBribeAndOthersOnlyOfWonOnes)
{
    CCardinal* const pCardinal = CardinalNotOf("SRN");
    ASSERT_NE(pCardinal, nullptr);
    // Corvalle is made the controller and played, so the messages counted are those the controller
    // receives.
    pCardinal->SetController(Tag("CRV"));
    PlayAs("CRV");
    SetTreasury("SRN", CFixedPoint(100000));
    NextDrawBelow(pCardinal->GetBribeChance(Tag("SRN")), false);
    Post(Bribe("SRN", pCardinal));
    EXPECT_EQ(1, Messages("FCARDINABRIBE"));
    NextDrawBelow(pCardinal->GetBribeChance(Tag("SRN")), true);
    Post(Bribe("SRN", pCardinal));
    EXPECT_EQ(1, Messages("CARDINALBRIBE"));

    // A third country: a lost bribe is never told.
    PlayAs("HRN");
    SetTreasury("VLS", CFixedPoint(100000));
    NextDrawBelow(pCardinal->GetBribeChance(Tag("VLS")), false);
    Post(Bribe("VLS", pCardinal));
    // Seen from Harnwald, the lost bribe by VLS adds no OHTERCARDINALBRIBE or WEFCARDINABRIBE, and
    // FCARDINABRIBE stays at one.
    EXPECT_EQ(0, Messages("OHTERCARDINALBRIBE"));
    EXPECT_EQ(1, Messages("FCARDINABRIBE"));
    EXPECT_EQ(0, Messages("WEFCARDINABRIBE"));
}

TEST_F(religion_commands, ABribeActsForTheBriberAndTravelsInBothForms)
{
    CCardinal* const pCardinal = CardinalNotOf("SRN");
    ASSERT_NE(pCardinal, nullptr);
    SetTreasury("SRN", CFixedPoint(100000));
    std::unique_ptr<CBribeCardinalCommand> const pCommand(Bribe("SRN", pCardinal));
    EXPECT_TRUE(pCommand->ActsForACountry());
    EXPECT_EQ(Tag("SRN").GetID(), pCommand->GetActingCountry().GetID());
    // The shared helpers check that the command survives a round trip and that damaged forms of it
    // do no harm.
    commandtest::ExpectRoundTrip(*pCommand);
    commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
}

// Missionaries

TEST_F(religion_commands, AMissionaryNeedsAnOwnProvinceFreeOfOtherWorkAWholeMissionaryAndThePrice)
{
    CCountry* const pSerrane = Country("SRN");
    // The cost of a missionary in the capital, used to set the treasury exactly at or just under
    // it.
    CFixedPoint const cost = pSerrane->GetMissionaryCost(Province(SERRANCE));
    // The building with index 1 stands in the "a building under way" case.
    CBuilding const* const pBuilding = CBuildingDataBase::GetInstance()->GetBuilding(1);
    struct SCase
    {
        char const* m_pName;
        std::function<void()> m_Prepare;
        char const* m_pTag;
        int32_t m_nProvince;
        bool m_bValid;
    };
    // Recruits under way still allow a missionary; a building or another missionary under way in
    // the same province does not.
    std::vector<SCase> const cases = {
        { "one missionary and the price", [&] { SetTreasury("SRN", cost); }, "SRN", SERRANCE, true },
        { "0.9 missionaries",
          [&] { pSerrane->AddEnvoy(ENVOY_MISSIONARIES, Thousandths(-100)); }, "SRN", SERRANCE, false },
        { "a little short", [&] { SetTreasury("SRN", cost - Thousandths(1)); }, "SRN", SERRANCE, false },
        { "recruits under way",
          [&] {
              auto* pRecruits = new CMilitaryConstruction();
              pRecruits->SetDates(m_pGame->GetDate(), m_pGame->GetDate());
              Province(SERRANCE)->AddConstruction(pRecruits);
          },
          "SRN", SERRANCE, true },
        { "a building under way",
          [&] {
              auto* pWork = new CBuildingConstruction();
              pWork->SetBuilding(pBuilding);
              pWork->SetDates(m_pGame->GetDate(), m_pGame->GetDate());
              Province(SERRANCE)->AddConstruction(pWork);
          },
          "SRN", SERRANCE, false },
        { "a missionary under way",
          [&] {
              auto* pOther = new CMissionaryConstruction();
              pOther->SetCountry(Tag("SRN"));
              pOther->SetDates(m_pGame->GetDate(), m_pGame->GetDate());
              Province(SERRANCE)->AddConstruction(pOther);
          },
          "SRN", SERRANCE, false },
        { "another country's province", [] {}, "SRN", CORVAY, false },
        { "province 0", [] {}, "SRN", 0, false },
        { "a negative province", [] {}, "SRN", -3, false },
        { "one past the last province", [&] {}, "SRN", static_cast<int32_t>(m_pGame->GetProvinces().size()), false },
        { "no country", [] {}, "---", SERRANCE, false },
    };
    for (SCase const& test : cases)
    {
        // Each case starts with no constructions in the capital, 100000 in the treasury and
        // exactly one missionary.
        Province(SERRANCE)->DeleteConstructions();
        SetTreasury("SRN", CFixedPoint(100000));
        // Adds the difference to one, so a holding of 2.5 gets -1.5 and a holding of 0.4 gets 0.6.
        pSerrane->AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(1) - pSerrane->GetAmountOfEnvoys(ENVOY_MISSIONARIES));
        test.m_Prepare();
        std::unique_ptr<CSendMissionaryCommand> const pCommand(Missionary(test.m_pTag, test.m_nProvince));
        EXPECT_EQ(test.m_bValid, pCommand->IsValid()) << test.m_pName;
    }
    // Clears what the last case left in the capital.
    Province(SERRANCE)->DeleteConstructions();
}

TEST_F(religion_commands, AMissionarySetsOutPaidForAndIsListedUntilHisFinishDate)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    CProvince* const pVaumarre = Province(VAUMARRE);
    SetTreasury("SRN", CFixedPoint(1000));
    // Sets exactly two missionaries, so sending one leaves one.
    pSerrane->AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(2) - pSerrane->GetAmountOfEnvoys(ENVOY_MISSIONARIES));
    CFixedPoint const cost = pSerrane->GetMissionaryCost(pVaumarre);
    int32_t const days = pSerrane->GetMissionaryTime(pVaumarre);
    Post(Missionary("SRN", VAUMARRE));

    ASSERT_EQ(1, CountMissionaries(*pVaumarre));
    CConstruction const* const pMissionary = *pVaumarre->GetConstructions().begin();
    ASSERT_NE(pMissionary, nullptr);
    EXPECT_EQ(Tag("SRN").GetID(), pMissionary->GetCountry().GetID());
    // The finish date is the posting day plus the missionary time read before posting.
    CRZ5Date finish = m_pGame->GetDate();
    finish.AddDays(days);
    EXPECT_EQ(finish, pMissionary->GetFinishedDate());
    EXPECT_EQ(CFixedPoint(1), pSerrane->GetAmountOfEnvoys(ENVOY_MISSIONARIES));
    EXPECT_EQ(CFixedPoint(1000) - cost, pSerrane->GetTreasury());
    EXPECT_EQ(cost, pSerrane->GetLedger().GetThisMonthsExpense(EXPENSE_MISSIONARIES));
    // The tooltip gives the chance and the date.
    EXPECT_FALSE(pMissionary->GetTooltip(pVaumarre).m_MainText.IsEmpty());

    // A second one is refused while the first is under way.
    Post(Missionary("SRN", VAUMARRE));
    EXPECT_EQ(1, CountMissionaries(*pVaumarre));
    // The refused command leaves the envoy count unchanged.
    EXPECT_EQ(CFixedPoint(1), pSerrane->GetAmountOfEnvoys(ENVOY_MISSIONARIES));
}

TEST_F(religion_commands, AMissionaryCommandActsForItsCountryAndTravelsInBothForms)
{
    SetTreasury("SRN", CFixedPoint(100000));
    // Five missionaries and a full treasury make the command valid for the round trip.
    Country("SRN")->AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(5));
    std::unique_ptr<CSendMissionaryCommand> const pCommand(Missionary("SRN", SERRANCE));
    EXPECT_TRUE(pCommand->ActsForACountry());
    EXPECT_EQ(Tag("SRN").GetID(), pCommand->GetActingCountry().GetID());
    commandtest::ExpectRoundTrip(*pCommand);
    commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
}

// Tolerance

TEST_F(religion_commands, ToleranceNeedsOneValuePerReligion)
{
    size_t const religions = NumberOfReligions();
    // More than one religion keeps the "one short" case distinct from the "none" case.
    ASSERT_GT(religions, 1u);
    struct SCase
    {
        char const* m_pName;
        char const* m_pTag;
        size_t m_nValues;
        bool m_bValid;
    };
    SCase const cases[] = {
        { "one per religion", "SRN", religions, true },
        { "one short", "SRN", religions - 1, false },
        { "one too many", "SRN", religions + 1, false },
        { "none", "SRN", 0, false },
        { "no country", "---", religions, false },
    };
    for (SCase const& test : cases)
    {
        std::unique_ptr<CChangeTolerance> const pCommand(
            Tolerance(test.m_pTag, std::vector<int32_t>(test.m_nValues, 2)));
        EXPECT_EQ(test.m_bValid, pCommand->IsValid()) << test.m_pName;
    }
}

TEST_F(religion_commands, ANewToleranceTakesEffectInTheCountrysProvincesAtOnce)
{
    CCountry* const pSerrane = Country("SRN");
    CReligion const* const pCatholic = Religion("catholic");
    std::vector<int32_t> values(NumberOfReligions(), 0);
    // Catholic at -5 and Embrite at 3; every other religion stays at 0.
    values[static_cast<size_t>(pCatholic->GetIndex())] = -5;
    values[static_cast<size_t>(Religion("embrite")->GetIndex())] = 3;
    // A first post sets every tolerance to 0, so the revolt risk is measured from a known
    // baseline.
    Post(Tolerance("SRN", std::vector<int32_t>(NumberOfReligions(), 0)));
    CFixedPoint const before = Province(SERRANCE)->GetRevoltRisk();
    Post(Tolerance("SRN", values));
    EXPECT_EQ(CFixedPoint(-5), pSerrane->GetTolerance(pCatholic));
    EXPECT_EQ(CFixedPoint(3), pSerrane->GetTolerance(Religion("embrite")));
    // Intolerance of the province's own faith stirs revolt there.
    EXPECT_GT(Province(SERRANCE)->GetRevoltRisk(), before);
}

TEST_F(religion_commands, AToleranceCommandActsForItsCountryAndTravelsInBothForms)
{
    std::unique_ptr<CChangeTolerance> const pCommand(
        Tolerance("SKV", std::vector<int32_t>(NumberOfReligions(), -1)));
    EXPECT_TRUE(pCommand->ActsForACountry());
    EXPECT_EQ(Tag("SKV").GetID(), pCommand->GetActingCountry().GetID());
    commandtest::ExpectRoundTrip(*pCommand);
    commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
}

// The state religion's commands

TEST_F(religion_commands, TheDefendersClaimIsNewsForItsPlayerAndForThoseWhoKnowItsCapital)
{
    PlayAs("SRN");
    SetTreasury("SRN", CFixedPoint(100000));
    auto* pClaim = new CClaimDefender();
    // The defender's claim is set up with SetCountry rather than Set.
    pClaim->SetCountry(Tag("SRN"));
    EXPECT_TRUE(pClaim->ActsForACountry());
    EXPECT_EQ(Tag("SRN").GetID(), pClaim->GetActingCountry().GetID());
    Post(pClaim);
    EXPECT_EQ(1, Messages("CLAIM_DEFENDER"));
    // Defenders are compared by tag identity.
    EXPECT_TRUE(Religion("catholic")->GetDefender().GetID() == Tag("SRN").GetID());

    // Yaskuri's capital lies beyond the ocean Serrane has not crossed.
    SetTreasury("YSK", CFixedPoint(100000));
    auto* pFar = new CClaimDefender();
    pFar->SetCountry(Tag("YSK"));
    Post(pFar);
    EXPECT_TRUE(Religion("rootsong")->GetDefender().GetID() == Tag("YSK").GetID());
    // Serrane, the player, receives no news of Yaskuri's claim.
    EXPECT_EQ(0, Messages("CLAIM_DEFENDER_OTHER"));
    // Both defenders are cleared after the checks, since the religions are reached through the
    // database's shared instance.
    Religion("catholic")->SetDefender(CCountryTag());
    Religion("rootsong")->SetDefender(CCountryTag());
}

TEST_F(religion_commands, AConversionCostsStabilityEndsEveryAllianceAndMovesRelationsByFaith)
{
    PlayAs("SRN");
    CCountry* const pHarnwald = Country("HRN");
    CCountry* const pCorvalle = Country("CRV");
    CCountry* const pEbersholt = Country("EBH");
    CCountry* const pSkervold = Country("SKV");
    ASSERT_TRUE(Allied(*pHarnwald, *pCorvalle));
    ASSERT_TRUE(Allied(*pHarnwald, *pEbersholt));
    // From stability 3 the conversion leaves -2.
    pHarnwald->SetStability(CFixedPoint(3));
    // Relations are read before converting, to show Catholic Corvalle's view falls and Embrite
    // Skervold's rises.
    CFixedPoint const withCatholic = Relation(*pCorvalle, *pHarnwald);
    CFixedPoint const withEmbrite = Relation(*pSkervold, *pHarnwald);
    // Harnwald holds a cardinal and the curia.
    CCardinal* const pCardinal = CardinalNotOf("HRN");
    ASSERT_NE(pCardinal, nullptr);
    // Harnwald is given the cardinal, so the test can show where he goes on conversion.
    pCardinal->SetController(Tag("HRN"));

    Post(Convert("HRN", "embrite"));
    EXPECT_EQ(Religion("embrite"), pHarnwald->GetReligion());
    EXPECT_EQ(CFixedPoint(-2), pHarnwald->GetStability());
    EXPECT_FALSE(Allied(*pHarnwald, *pCorvalle));
    EXPECT_FALSE(Allied(*pCorvalle, *pHarnwald));
    EXPECT_FALSE(Allied(*pHarnwald, *pEbersholt));
    EXPECT_LT(Relation(*pCorvalle, *pHarnwald), withCatholic);
    EXPECT_GT(Relation(*pSkervold, *pHarnwald), withEmbrite);
    // Leaving the papacy's faith gives his cardinal to the See.
    EXPECT_EQ(Tag("PAP").GetID(), pCardinal->GetController().GetID());
    // Serrane keeps the papal faith Harnwald left.
    EXPECT_EQ(1, Messages("OTHERCONVERT"));
    // Exactly one log line with this text, naming Harnwald.
    EXPECT_EQ(1, Logged("OTHERCONVERT: COUNTRY=" + std::string(pHarnwald->GetName().GetCharPtr())));

    // From a faith outside the papacy the cardinals stay where they are.
    CCountry* const pVarkand = Country("VRK");
    pVarkand->SetStability(CFixedPoint(3));
    // The same cardinal goes to Varkand, whose conversion to Catholic leaves him with Varkand.
    pCardinal->SetController(Tag("VRK"));
    Post(Convert("VRK", "catholic"));
    EXPECT_EQ(Religion("catholic"), pVarkand->GetReligion());
    EXPECT_EQ(Tag("VRK").GetID(), pCardinal->GetController().GetID());
    // A country at war may not convert.
    pSkervold->SetStability(CFixedPoint(3));
    Post(Convert("SKV", "catholic"));
    // Skervold's faith is unchanged after its command.
    EXPECT_EQ(Religion("embrite"), pSkervold->GetReligion());
}

TEST_F(religion_commands, TheConversionActsForItsCountryAndTravelsInBothForms)
{
    // Stability 3 is set before building the command, as in the conversion test.
    Country("HRN")->SetStability(CFixedPoint(3));
    std::unique_ptr<CConvert> const pCommand(Convert("HRN", "embrite"));
    EXPECT_TRUE(pCommand->ActsForACountry());
    EXPECT_EQ(Tag("HRN").GetID(), pCommand->GetActingCountry().GetID());
    commandtest::ExpectRoundTrip(*pCommand);
    commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
}
