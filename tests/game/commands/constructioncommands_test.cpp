// The construction and recruitment commands on the sample world: each one's validation, its effect through the
// session, and its written forms (byte-for-byte round trips; cut and damaged forms that never harm).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "commandgame.h"
#include "engine/data/id.h"
#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/province/recruitreservations.h"
#include "game/rules/building.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/mercenarygenerator.h"

namespace
{
// Fixture helpers over the sample world. Countries are looked up by tag through the shared
// command_game base, and the game pointer m_pGame is the one the base keeps current.
class construction_commands : public commandtest::command_game
{
protected:
    int32_t CapitalOf(char const* tag) const { return Country(tag)->GetCapital(); }
    // Dereferences the lookup without a check, so callers must pass the number of a province in
    // the game.
    CProvince& Province(int32_t id) const { return *m_pGame->GetProvince(id); }
    // The country's current preferred type for a kind of regiment, which is what the recruitment
    // cases build.
    CSubUnitDefinition const* Preferred(char const* tag, SubUnitType kind) const
    {
        return Country(tag)->GetSubunitTypePreferred(kind);
    }
    static CBuilding const* BuildingNamed(char const* name)
    {
        return CBuildingDataBase::GetInstance()->GetBuilding(CString(name));
    }
    // The first building of the database that the province does not have.
    static CBuilding const* NewBuildingFor(CProvince const& province)
    {
        // Walks the database in its own order and returns the first valid building the province
        // lacks. Calling it again after a building is ordered can return the same one, because a
        // building under way is not yet one the province has.
        for (CBuilding const* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
        {
            if (pBuilding != nullptr && pBuilding->IsValid() && !province.HasBuilding(pBuilding))
            {
                return pBuilding;
            }
        }
        return nullptr;
    }
    // Each call hands out a new unique identity, so two calls never give the same CID; the cases
    // use this for identities nothing holds yet.
    static CID Fresh() { return CReferenceObject::GetUniqueID(); }
    // An army of the country that stands in the game, for an identity that is taken.
    CUnit const* SomeUnitOf(char const* tag) const
    {
        // Returns on the first pass, so this yields the country's first unit, or nullptr when it
        // has none.
        for (CUnit const* pUnit : Country(tag)->GetUnits())
        {
            return pUnit;
        }
        return nullptr;
    }
    // Offers mercenaries to the country's group; false when the world never does.
    bool OfferMercenaries(char const* tag)
    {
        CMercenaryGenerator& offers = CMercenaryGenerator::AccessInstance();
        // Calls Update at most 48 times and stops early as soon as the country's technology group
        // has any subunit on offer; the answer is read again afterwards, so a group that never
        // gets offers gives false after the last round.
        for (int round = 0; round < 48 && offers.GetNoAvailableSubunit(Country(tag)->GetTechnologyGroup()) == 0; ++round)
        {
            offers.Update();
        }
        return offers.GetNoAvailableSubunit(Country(tag)->GetTechnologyGroup()) > 0;
    }
    // Reads the ledger's running total for this month under one expense type; tests compare it
    // before and after a post to see where a cost was booked.
    CFixedPoint MonthsExpense(char const* tag, ExpenseType type) const
    {
        return Country(tag)->GetLedger().GetThisMonthsExpense(type);
    }
};
} // namespace

// Buildings

TEST_F(construction_commands, ABuildingNeedsABuildingAProvinceWithAnOwnerAndNoOtherWorkThere)
{
    // The building is picked so the province does not already have it, which keeps the valid case
    // valid whatever the sample world has built.
    int32_t const capital = CapitalOf("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(Province(capital));
    ASSERT_NE(nullptr, pBuilding);
    int32_t const number = pBuilding->GetIndex();
    // The province count is one past the last valid number, so it serves as the first province
    // past the map.
    int32_t const provinces = static_cast<int32_t>(m_pGame->GetProvinces().size());
    struct SCase
    {
        char const* m_pName;
        std::function<void()> m_Prepare;
        int32_t m_nBuilding;
        int32_t m_nProvince;
        bool m_bValid;
    };
    std::vector<SCase> const cases = {
        { "a new building", [] {}, number, capital, true },
        { "no building", [] {}, -1, capital, false },
        { "a building number past the database", [] {}, 100000, capital, false },
        { "province -1", [] {}, number, -1, false },
        { "province 0", [] {}, number, 0, false },
        { "a province past the map", [] {}, number, provinces, false },
        { "a sea zone, which nobody owns", [] {}, number, provinces - 1, false },
        { "recruits under way do not stand in the way",
          [&] {
              // Recruits are listed in the same province as the building, to show that military
              // work does not block a building there.
              auto* const pRecruits = new CMilitaryConstruction();
              pRecruits->SetUnit(Preferred("SRN", SUBUNIT_INFANTRY));
              pRecruits->SetID(Fresh(), Fresh());
              pRecruits->SetCountry(Tag("SRN"));
              pRecruits->SetDates(CCurrentGameState::Today(), Later(30));
              Province(capital).AddConstruction(pRecruits);
          },
          number, capital, true },
        { "a building under way does",
          [&] {
              // A building construction in the province is enough to block a second one, even the
              // same building.
              auto* const pWork = new CBuildingConstruction();
              pWork->SetBuilding(pBuilding);
              pWork->SetDates(CCurrentGameState::Today(), Later(30));
              Province(capital).AddConstruction(pWork);
          },
          number, capital, false },
    };
    // Each case starts from an empty construction list, so work prepared by one case cannot decide
    // the next case's answer.
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        Province(capital).DeleteConstructions();
        c.m_Prepare();
        CConstructBuildingCommand command;
        // A negative number maps to a null building rather than a database lookup; 100000 goes
        // through GetBuilding and must come back as no building.
        CConstructBuildingCommand const made(c.m_nBuilding >= 0 ? CBuildingDataBase::GetInstance()->GetBuilding(c.m_nBuilding) : nullptr,
                                             c.m_nProvince);
        EXPECT_EQ(c.m_bValid, made.IsValid());
    }
    Province(capital).DeleteConstructions();
    // The province's owner gives the order; nobody does for a province that is not in the game.
    EXPECT_EQ(Tag("SRN").GetID(), CConstructBuildingCommand(pBuilding, capital).GetActingCountry().GetID());
    // Using the province count as the province leaves the command with no owner, so its acting
    // country is not valid.
    EXPECT_FALSE(CConstructBuildingCommand(pBuilding, provinces).GetActingCountry().IsValid());
}

TEST_F(construction_commands, ABuildingStartsTodayForTheOwnerWhoPaysItsCost)
{
    int32_t const capital = CapitalOf("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(Province(capital));
    ASSERT_NE(nullptr, pBuilding);
    // The treasury is filled first so the cost is affordable. The cost is read before posting
    // because the check compares against the balance the command started from: with a cost of 120,
    // 5000 becomes 4880.
    SetTreasury("SRN", CFixedPoint(5000));
    CFixedPoint const cost = Country("SRN")->GetBuildCost(pBuilding);
    Post(new CConstructBuildingCommand(pBuilding, capital));
    ASSERT_EQ(1, Province(capital).GetConstructions().GetCount());
    CConstruction const* pWork = nullptr;
    // Exactly one construction is asserted above, so keeping the last one seen picks out that one.
    for (CConstruction const* pConstruction : Province(capital).GetConstructions())
    {
        pWork = pConstruction;
    }
    EXPECT_EQ(pBuilding, pWork->GetBuilding());
    // The test expects a building construction to carry an empty country identity of 0, unlike
    // recruits, which are given their country explicitly.
    EXPECT_EQ(0, pWork->GetCountry().GetID());
    // The finish date is today moved forward by the country's build time for this building in
    // whole months.
    CRZ5Date finish = CCurrentGameState::Today();
    finish.AddMonths(Country("SRN")->GetBuildTimeInMonth(pBuilding));
    EXPECT_EQ(finish, pWork->GetFinishedDate());
    EXPECT_EQ(CFixedPoint(5000) - cost, Country("SRN")->GetTreasury());
    // A second building waits for the first.
    CBuilding const* const pSecond = NewBuildingFor(Province(capital)) == pBuilding ? nullptr : NewBuildingFor(Province(capital));
    EXPECT_FALSE(CConstructBuildingCommand(pSecond != nullptr ? pSecond : pBuilding, capital).IsValid());
}

TEST_F(construction_commands, BuildingsBeforeTheFirstFortAreBookedApartFromForts)
{
    CBuilding const* const pFort = BuildingNamed("fort1");
    ASSERT_NE(nullptr, pFort);
    CBuilding const* pEarlier = nullptr;
    for (CBuilding const* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
    {
        // The pEarlier check keeps the first valid building whose index comes before fort1's, so
        // the choice is fixed by database order.
        if (pBuilding != nullptr && pBuilding->IsValid() && pBuilding->GetIndex() < pFort->GetIndex() && pEarlier == nullptr)
        {
            pEarlier = pBuilding;
        }
    }
    ASSERT_NE(nullptr, pEarlier);
    struct SCase
    {
        CBuilding const* m_pBuilding;
        ExpenseType m_eBooked;
        ExpenseType m_eNot;
    };
    // The earlier building must land under the manufactory expense and the fort under the fort
    // expense, each leaving the other total untouched.
    std::vector<SCase> const cases = { { pEarlier, EXPENSE_MANUFACTORY, EXPENSE_FORT }, { pFort, EXPENSE_FORT, EXPENSE_MANUFACTORY } };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pBuilding->GetKey().GetCharPtr());
        int32_t const capital = CapitalOf("SRN");
        // Constructions are cleared and the treasury refilled for each case, so the second post is
        // not refused because of the first building.
        Province(capital).DeleteConstructions();
        SetTreasury("SRN", CFixedPoint(5000));
        CFixedPoint const booked = MonthsExpense("SRN", c.m_eBooked);
        CFixedPoint const other = MonthsExpense("SRN", c.m_eNot);
        CFixedPoint const cost = Country("SRN")->GetBuildCost(c.m_pBuilding);
        Post(new CConstructBuildingCommand(c.m_pBuilding, capital));
        // The booked total must rise by exactly the build cost read before the post, and the other
        // total must stay as it was.
        EXPECT_EQ(booked + cost, MonthsExpense("SRN", c.m_eBooked));
        EXPECT_EQ(other, MonthsExpense("SRN", c.m_eNot));
    }
}

// Recruitment

TEST_F(construction_commands, RecruitsNeedFreshIdentitiesATypeAPlaceAndAnOwnerWhoCanPay)
{
    int32_t const capital = CapitalOf("SRN");
    int32_t const provinces = static_cast<int32_t>(m_pGame->GetProvinces().size());
    CSubUnitDefinition const* const pInfantry = Preferred("SRN", SUBUNIT_INFANTRY);
    ASSERT_NE(nullptr, pInfantry);
    // An existing unit supplies an identity that is already held.
    CUnit const* const pStanding = SomeUnitOf("SRN");
    ASSERT_NE(nullptr, pStanding);
    CID const taken = pStanding->GetID();
    // Kept aside for recruits listed in the reservation case only.
    CID const reserved = Fresh();
    // Whether mercenaries are offered is decided once, before the cases, so the "mercenaries
    // offered" case expects a valid command only when the world actually offers some.
    bool const offers = OfferMercenaries("SRN");
    struct SCase
    {
        char const* m_pName;
        std::function<void()> m_Prepare;
        char const* m_pTag;
        CSubUnitDefinition const* m_pType;
        CID m_Unit;
        CID m_SubUnit;
        int32_t m_nProvince;
        int32_t m_nMercenary;
        bool m_bValid;
    };
    // The same two identities serve every case, because commands here are only built and checked,
    // never posted, so a and b stay fresh.
    CID const a = Fresh();
    CID const b = Fresh();
    std::vector<SCase> const cases = {
        { "recruits at home", [] {}, "SRN", pInfantry, a, b, capital, -1, true },
        { "another country's province", [] {}, "CRV", Preferred("CRV", SUBUNIT_INFANTRY), a, b, capital, -1, false },
        { "no country", [] {}, "---", pInfantry, a, b, capital, -1, false },
        { "no type", [] {}, "SRN", nullptr, a, b, capital, -1, false },
        { "province -1", [] {}, "SRN", pInfantry, a, b, -1, -1, false },
        { "province 0", [] {}, "SRN", pInfantry, a, b, 0, -1, false },
        { "a province past the map", [] {}, "SRN", pInfantry, a, b, provinces, -1, false },
        { "no unit identity", [] {}, "SRN", pInfantry, CID(), b, capital, -1, false },
        { "no regiment identity", [] {}, "SRN", pInfantry, a, CID(), capital, -1, false },
        { "one identity for both", [] {}, "SRN", pInfantry, a, a, capital, -1, false },
        { "an identity a unit holds", [] {}, "SRN", pInfantry, taken, b, capital, -1, false },
        { "an identity kept for recruits under way",
          [&] {
              // The reserving recruits are listed in another country's capital. This shows the
              // identity is checked against recruits anywhere in the game, not just in the target
              // province.
              auto* const pRecruits = new CMilitaryConstruction();
              pRecruits->SetUnit(pInfantry);
              pRecruits->SetID(reserved, Fresh());
              pRecruits->SetCountry(Tag("SRN"));
              pRecruits->SetDates(CCurrentGameState::Today(), Later(30));
              Province(CapitalOf("SKV")).AddConstruction(pRecruits);
          },
          "SRN", pInfantry, reserved, b, capital, -1, false },
        { "an empty treasury", [&] { SetTreasury("SRN", CFixedPoint()); }, "SRN", pInfantry, a, b, capital, -1, false },
        { "a mercenary province past the map", [] {}, "SRN", pInfantry, a, b, capital, provinces, false },
        { "mercenaries offered", [] {}, "SRN", pInfantry, a, b, capital, CapitalOf("CRV"), offers },
        { "pirates are not asked to pay", [&] { SetTreasury("PIR", CFixedPoint()); }, "PIR", pInfantry, a, b, capital, -1, true },
        { "pirates still need a type", [] {}, "PIR", nullptr, a, b, capital, -1, false },
        { "pirates still need a place", [] {}, "PIR", pInfantry, a, b, provinces, -1, false },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Treasury and manpower are restored before each case so "an empty treasury" cannot leak
        // into later cases; constructions from any prepare step are removed after the check.
        SetTreasury("SRN", CFixedPoint(5000));
        Country("SRN")->SetManpower(CFixedPoint(20));
        c.m_Prepare();
        CConstructUnitCommand const command(Tag(c.m_pTag), c.m_pType, c.m_Unit, c.m_SubUnit, c.m_nProvince, c.m_nMercenary);
        EXPECT_EQ(c.m_bValid, command.IsValid());
        Province(capital).DeleteConstructions();
        Province(CapitalOf("SKV")).DeleteConstructions();
    }
    // A received marker that is neither -1 nor a province means nothing sound (posters never send one).
    SetTreasury("SRN", CFixedPoint(5000));
    // The written form of a command without mercenaries carries -1, which the regex swaps for 0 or
    // -7. Reading that back must keep the marker as sent and report the command as invalid.
    for (int32_t const marker : { 0, -7 })
    {
        CConstructUnitCommand const posted(Tag("SRN"), pInfantry, a, b, capital, -1);
        std::string const text = std::regex_replace(commandtest::Written(posted, false), std::regex("mercenary\\s*=\\s*-1"),
                                                    "mercenary=" + std::to_string(marker));
        std::unique_ptr<CCommand> const pReceived = commandtest::ReadBack(text, false);
        // The failure message shows the edited text that was read back.
        ASSERT_NE(nullptr, pReceived) << text;
        EXPECT_EQ(marker, static_cast<CConstructUnitCommand const&>(*pReceived).GetMercenaryProvince());
        EXPECT_FALSE(pReceived->IsValid()) << text;
    }
}

TEST_F(construction_commands, AnIdentityIsKeptExactlyWhileRecruitsUnderWayAreListedWithItThroughEveryChange)
{
    int32_t const home = CapitalOf("SRN");
    CSubUnitDefinition const* const pInfantry = Preferred("SKV", SUBUNIT_INFANTRY);
    ASSERT_NE(nullptr, pInfantry);
    CID const kept = Fresh();
    // The recruits are always listed in SKV's capital, while the probe command is issued by SRN in
    // its own capital, so the check must cover provinces other than the one being ordered.
    auto const Away = [this]() -> CProvince& { return Province(CapitalOf("SKV")); };
    auto const Recruits = [&](CID const& unit, int32_t days) {
        auto* const pRecruits = new CMilitaryConstruction();
        pRecruits->SetUnit(pInfantry);
        pRecruits->SetID(unit, Fresh());
        pRecruits->SetCountry(Tag("SKV"));
        pRecruits->SetDates(CCurrentGameState::Today(), Later(days));
        return pRecruits;
    };
    // The truth, looked up in every province's list.
    auto const Listed = [this, &kept] {
        for (CProvince const* pProvince : m_pGame->GetProvinces())
        {
            // A null province yields an empty list, so the scan simply skips it.
            for (CConstruction const* pConstruction : pProvince != nullptr ? pProvince->GetConstructions()
                                                                           : CList<CConstruction*>())
            {
                auto const* const pRecruits = dynamic_cast<CMilitaryConstruction const*>(pConstruction);
                if (pRecruits != nullptr && (pRecruits->GetUnitID() == kept || pRecruits->GetSubUnitID() == kept))
                {
                    return true;
                }
            }
        }
        return false;
    };
    CMilitaryConstruction* pListed = nullptr;
    // Each step applies a change, then states whether the identity should now count as kept.
    struct SStep
    {
        char const* m_pName;
        std::function<void()> m_Change;
        bool m_bKept;
    };
    // Each step changes what the step before asked about: an answer remembered from before shows.
    std::vector<SStep> const steps = {
        { "nothing under way", [] {}, false },
        { "recruits listed abroad", [&] { pListed = Recruits(kept, 30); Away().AddConstruction(pListed); }, true },
        { "the recruits taken out of the list",
          [&] {
              // The construction is taken out of the list before being deleted, so the province
              // never holds a pointer to freed recruits.
              Away().RemoveConstruction(pListed);
              delete pListed;
          },
          false },
        { "recruits listed under other identities", [&] { pListed = Recruits(Fresh(), 30); Away().AddConstruction(pListed); }, false },
        { "the listed recruits given the identity", [&] { pListed->SetID(kept, Fresh()); }, true },
        { "the game saved and loaded",
          [&] {
              // After the checkpoint, m_pGame is fetched again so later steps look at the state
              // that is current after saving and loading.
              CString problem;
              ASSERT_TRUE(m_pHeadless->Checkpoint(problem)) << problem.GetCharPtr();
              m_pGame = CCurrentGameState::AccessInstance();
          },
          true },
        { "every construction there deleted", [&] { Away().DeleteConstructions(); }, false },
        { "recruits listed that finish today", [&] { Away().AddConstruction(Recruits(kept, 0)); }, true },
        { "the recruits finished", [&] { Away().AdvanceConstructions(CCurrentGameState::Today()); }, false },
        { "recruits listed again under another identity", [&] { Away().AddConstruction(Recruits(Fresh(), 30)); }, false },
        { "a new game in the same program",
          [&] {
              // Recruits with an identity 1000 past kept are listed just before the game is
              // replaced. The check after the loop expects that identity not to be kept in the new
              // game.
              Away().AddConstruction(Recruits(CID(kept.GetType(), kept.GetID() + 1000), 30));
              m_pHeadless.reset();
              m_pHeadless = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
              m_pGame = CCurrentGameState::AccessInstance();
          },
          false },
    };
    // The same derived identity as the recruits listed in the last step.
    CID const later(kept.GetType(), kept.GetID() + 1000);
    for (SStep const& step : steps)
    {
        SCOPED_TRACE(step.m_pName);
        // A fatal failure inside a step, such as a failed checkpoint, stops the test here instead
        // of checking against a broken state.
        ASSERT_NO_FATAL_FAILURE(step.m_Change());
        EXPECT_EQ(step.m_bKept, Listed());
        EXPECT_EQ(step.m_bKept, IsKeptForRecruits(kept));
        // A command asks the same: a kept identity is no fresh one.
        EXPECT_EQ(!step.m_bKept && !IsRegistered(kept),
                  CCreateUnitCommand(Tag("SRN"), kept, home, false, false).IsValid());
    }
    EXPECT_FALSE(IsKeptForRecruits(later)) << "the last game's recruits are gone with it";
}

TEST_F(construction_commands, ARecruitedRegimentCostsMoneyMenAndWarWearinessAndComesOnItsFinishDay)
{
    int32_t const capital = CapitalOf("SRN");
    CCountry* const pSerrane = Country("SRN");
    CSubUnitDefinition const* const pInfantry = Preferred("SRN", SUBUNIT_INFANTRY);
    SetTreasury("SRN", CFixedPoint(5000));
    pSerrane->SetManpower(CFixedPoint(20));
    CFixedPoint const weariness = pSerrane->GetWarExhaustion();
    CFixedPoint const cost = pSerrane->GetBuildCost(pInfantry->GetType(), false);
    // Manpower taken per regiment comes from the game defines.
    CFixedPoint const men = CDefines::AccessInstance()->GetValue(CDefines::MANPOWER_PER_REGIMENT);
    // War weariness rises by the men taken divided by the maximum manpower, with the divisor kept
    // at least 1. With 1 man taken and a maximum of 10, weariness goes up by 0.1.
    CFixedPoint const most = pSerrane->GetMaxManpower() > CFixedPoint(1) ? pSerrane->GetMaxManpower() : CFixedPoint(1);
    // The build time is asked for this province, and the finish date below must be that many days
    // after today.
    int32_t const days = pSerrane->GetBuildTime(pInfantry->GetType(), &Province(capital));
    CID const unit = Fresh();
    Post(new CConstructUnitCommand(Tag("SRN"), pInfantry, unit, Fresh(), capital, -1));
    EXPECT_EQ(CFixedPoint(5000) - cost, pSerrane->GetTreasury());
    EXPECT_EQ(CFixedPoint(20) - men, pSerrane->GetManpower());
    EXPECT_EQ(weariness + men / most, pSerrane->GetWarExhaustion());
    ASSERT_TRUE(Province(capital).HasMilitaryConstruction());
    for (CConstruction const* pConstruction : Province(capital).GetConstructions())
    {
        EXPECT_EQ(Later(days), pConstruction->GetFinishedDate());
    }
    // While recruits are under way, no object holds the unit identity yet.
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(unit, CString()));
    // One recruitment at a time in a province.
    EXPECT_FALSE(CConstructUnitCommand(Tag("SRN"), pInfantry, Fresh(), Fresh(), capital, -1).IsValid());
}

TEST_F(construction_commands, AShipCostsNeitherMenNorWarWeariness)
{
    CCountry* const pSerrane = Country("SRN");
    CSubUnitDefinition const* const pShip = Preferred("SRN", SUBUNIT_LIGHT_SHIP);
    ASSERT_NE(nullptr, pShip);
    int32_t port = -1;
    // Takes the first owned province where the ship is buildable, the country may build it, and a
    // port exists.
    for (int32_t const id : pSerrane->GetOwnedProvinces())
    {
        if (port < 0 && Province(id).IsUnitBuildable(pShip) && pSerrane->CanBuild(&Province(id), pShip) && Province(id).GetPort() != nullptr)
        {
            port = id;
        }
    }
    // The test is skipped rather than failed when the sample world gives Serrane no such province.
    if (port < 0)
    {
        GTEST_SKIP() << "Serrane has no port to build ships in";
    }
    SetTreasury("SRN", CFixedPoint(5000));
    CFixedPoint const men = pSerrane->GetManpower();
    CFixedPoint const weariness = pSerrane->GetWarExhaustion();
    CFixedPoint const fleets = MonthsExpense("SRN", EXPENSE_FLEET);
    // The second argument marks a normal rather than a mercenary cost; ship costs are expected
    // under the fleet expense, with manpower and weariness untouched.
    CFixedPoint const cost = pSerrane->GetBuildCost(pShip->GetType(), false);
    Post(new CConstructUnitCommand(Tag("SRN"), pShip, Fresh(), Fresh(), port, -1));
    EXPECT_TRUE(Province(port).HasMilitaryConstruction());
    EXPECT_EQ(men, pSerrane->GetManpower());
    EXPECT_EQ(weariness, pSerrane->GetWarExhaustion());
    EXPECT_EQ(fleets + cost, MonthsExpense("SRN", EXPENSE_FLEET));
}

TEST_F(construction_commands, MercenariesStandAtOnceAndCostWhatWasAskedOfTheTreasury)
{
    // The test is skipped when no offers appear within the helper's rounds.
    if (!OfferMercenaries("SRN"))
    {
        GTEST_SKIP() << "no mercenaries are offered to Serrane's group";
    }
    int32_t const capital = CapitalOf("SRN");
    CCountry* const pSerrane = Country("SRN");
    CSubUnitDefinition const* const pCavalry = Preferred("SRN", SUBUNIT_CAVALRY);
    SetTreasury("SRN", CFixedPoint(5000));
    // The cost is read with the mercenary flag, and the treasury must drop by exactly that amount.
    CFixedPoint const cost = pSerrane->GetBuildCost(pCavalry->GetType(), true);
    // The number on offer is read before posting, because hiring must take exactly one offer away.
    int32_t const offered = CMercenaryGenerator::AccessInstance().GetNoAvailableSubunit(pSerrane->GetTechnologyGroup());
    CID const unit = Fresh();
    CID const regiment = Fresh();
    Post(new CConstructUnitCommand(Tag("SRN"), pCavalry, unit, regiment, capital, CapitalOf("CRV")));
    auto const* const pUnit = dynamic_cast<CUnit const*>(CReferenceObject::GetObjectFromID(unit, CString()));
    auto const* const pRegiment = dynamic_cast<CSubUnit const*>(CReferenceObject::GetObjectFromID(regiment, CString()));
    ASSERT_NE(nullptr, pUnit);
    ASSERT_NE(nullptr, pRegiment);
    // A mercenary unit is created at once in the capital, homed there and marked mercenary, with
    // no construction left behind. The mercenary province argument is CRV's capital, not the place
    // where the unit stands.
    EXPECT_EQ(&Province(capital), pUnit->GetLocation());
    EXPECT_TRUE(pRegiment->IsMercenary());
    EXPECT_EQ(&Province(capital), pRegiment->GetHome());
    EXPECT_FALSE(Province(capital).HasConstruction());
    EXPECT_EQ(CFixedPoint(5000) - cost, pSerrane->GetTreasury());
    EXPECT_EQ(offered - 1, CMercenaryGenerator::AccessInstance().GetNoAvailableSubunit(pSerrane->GetTechnologyGroup()));
}

// Empty armies and fleets

TEST_F(construction_commands, AnEmptyUnitNeedsACountryAPlaceAndAFreshIdentity)
{
    int32_t const capital = CapitalOf("SRN");
    int32_t const provinces = static_cast<int32_t>(m_pGame->GetProvinces().size());
    CID const taken = SomeUnitOf("SRN")->GetID();
    struct SCase
    {
        char const* m_pName;
        char const* m_pTag;
        CID m_Unit;
        int32_t m_nProvince;
        bool m_bValid;
    };
    // Fresh is called inside each case, so every case gets its own unused identity.
    std::vector<SCase> const cases = {
        { "an army at home", "SRN", Fresh(), capital, true },
        { "no country", "---", Fresh(), capital, false },
        { "no identity", "SRN", CID(), capital, false },
        { "an identity a unit holds", "SRN", taken, capital, false },
        { "province -1", "SRN", Fresh(), -1, false },
        { "a province past the map", "SRN", Fresh(), provinces, false },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(c.m_bValid, CCreateUnitCommand(Tag(c.m_pTag), c.m_Unit, c.m_nProvince, false, false).IsValid());
    }
}

TEST_F(construction_commands, AnEmptyArmyOrFleetStandsInTheProvinceButNotOnTheHostWhenForClientsOnly)
{
    int32_t const capital = CapitalOf("SRN");
    // Both an army and a fleet are created in turn, each with a new identity; the country's unit
    // count must grow by one each time, and each unit starts named and empty.
    for (bool const navy : { false, true })
    {
        CID const unit = Fresh();
        int32_t const before = Country("SRN")->GetUnits().GetCount();
        Post(new CCreateUnitCommand(Tag("SRN"), unit, capital, navy, false));
        auto const* const pUnit = dynamic_cast<CUnit const*>(CReferenceObject::GetObjectFromID(unit, CString()));
        ASSERT_NE(nullptr, pUnit);
        EXPECT_EQ(navy, pUnit->IsNavy());
        EXPECT_EQ(&Province(capital), pUnit->GetLocation());
        EXPECT_EQ(0, pUnit->GetSubUnits().GetCount());
        EXPECT_EQ(before + 1, Country("SRN")->GetUnits().GetCount());
        EXPECT_FALSE(pUnit->GetName().IsEmpty());
    }
    // With the last flag set, the command creates nothing on this side: no object takes the
    // identity and the count from Draws does not change.
    CID const clients = Fresh();
    int32_t const draws = Draws();
    Post(new CCreateUnitCommand(Tag("SRN"), clients, capital, false, true));
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(clients, CString()));
    EXPECT_EQ(draws, Draws());
}

// Preferred types

TEST_F(construction_commands, APreferredTypeMustBeOneTheCountrysTechnologyOffers)
{
    CCountry* const pSerrane = Country("SRN");
    CSubUnitDefinition const* pOffered = nullptr;
    // Keeps the last subunit type the country's technology makes available.
    for (CSubUnitDefinition const* pType : pSerrane->GetTechnologyStatus()->GetAvailableSubUnits())
    {
        pOffered = pType;
    }
    ASSERT_NE(nullptr, pOffered);
    CSubUnitDefinition const* pForeign = nullptr;
    // Keeps the last database type that the available list cannot find, that is, a type Serrane's
    // technology does not offer.
    for (CSubUnitDefinition const* pType : CSubUnitDataBase::AccessInstance()->GetSubUnits())
    {
        if (!pSerrane->GetTechnologyStatus()->GetAvailableSubUnits().Find(pType).IsValid())
        {
            pForeign = pType;
        }
    }
    ASSERT_NE(nullptr, pForeign);
    // Validity needs both an offered type and a real country; null types and the empty tag are
    // refused.
    EXPECT_TRUE(CChangePreferedUnit(pOffered, Tag("SRN")).IsValid());
    EXPECT_FALSE(CChangePreferedUnit(pForeign, Tag("SRN")).IsValid());
    EXPECT_FALSE(CChangePreferedUnit(nullptr, Tag("SRN")).IsValid());
    EXPECT_FALSE(CChangePreferedUnit(pOffered, Tag("---")).IsValid());

    Post(new CChangePreferedUnit(pOffered, Tag("SRN")));
    // Posting makes the offered type the preferred one for its own kind.
    EXPECT_EQ(pOffered, pSerrane->GetSubunitTypePreferred(pOffered->GetType()));
}

// Written forms

TEST_F(construction_commands, EveryCommandTravelsByteForByteAndDamagedFormsNeverHarm)
{
    int32_t const capital = CapitalOf("SRN");
    CBuilding const* const pBuilding = NewBuildingFor(Province(capital));
    CSubUnitDefinition const* const pInfantry = Preferred("SRN", SUBUNIT_INFANTRY);
    SetTreasury("SRN", CFixedPoint(5000));
    std::vector<std::unique_ptr<CCommand>> commands;
    // The list covers each command class, recruitment with and without a mercenary province, and
    // empty units with both flag combinations.
    commands.push_back(std::make_unique<CConstructBuildingCommand>(pBuilding, capital));
    commands.push_back(std::make_unique<CConstructUnitCommand>(Tag("SRN"), pInfantry, Fresh(), Fresh(), capital, -1));
    commands.push_back(std::make_unique<CConstructUnitCommand>(Tag("SRN"), pInfantry, Fresh(), Fresh(), capital, CapitalOf("CRV")));
    commands.push_back(std::make_unique<CCreateUnitCommand>(Tag("SRN"), Fresh(), capital, true, true));
    commands.push_back(std::make_unique<CCreateUnitCommand>(Tag("SRN"), Fresh(), capital, false, false));
    commands.push_back(std::make_unique<CChangePreferedUnit>(pInfantry, Tag("SRN")));
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        SCOPED_TRACE(commandtest::Written(*pCommand, false));
        // A failed round trip stops the loop before damaged forms of that command are tried.
        ASSERT_NO_FATAL_FAILURE(commandtest::ExpectRoundTrip(*pCommand));
        commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
    }
    // The mercenary marker of a poster that has none travels as -1.
    EXPECT_EQ(-1, CConstructUnitCommand(Tag("SRN"), pInfantry, Fresh(), Fresh(), capital, 0).GetMercenaryProvince());
    // Whatever the damaged forms started finishes without harm.
    RunDays(400);
}
