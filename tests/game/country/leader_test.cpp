// Military leaders: the block they are read from and written to, their identities, types, score and tooltip, the
// unit they command, the draw of their battle values and the price of recruiting one.
#include <gtest/gtest.h>

#include <string>

#include "game/country/leader.h"
#include "game/military/unit.h"
#include "game/world/gamelog.h"
#include "militaryfixture.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
using militarytest::military_world;

// Builds a new leader with CreateLeader and fills it from the block, read as text or, with binary
// set, in the binary form. Each call makes a separate leader, so reading the same block twice
// gives two objects.
CLeader* Read(std::string const& block, bool binary = false)
{
    CLeader* const pLeader = CLeader::CreateLeader();
    support::CMemoryReader reader(block, binary);
    pLeader->Read(*reader);
    return pLeader;
}

// Writes the leader as a top-level list in the same form that Read takes, so the two helpers pair
// up for round trips. The returned string holds the raw bytes, whichever form was chosen.
std::string Written(CLeader const& leader, bool binary = false)
{
    support::COutput output(binary);
    output->WriteTopLevelList(leader);
    return output.Bytes();
}

class leaders : public military_world
{
};
} // namespace

TEST_F(leaders, a_block_is_read_whole_and_written_back_in_its_order)
{
    CLeader const* const pLeader =
        Read("name = \"Corrain\" type = admiral rank = 4 siege = 1 fire = 2 shock = 3 manuever = 4 "
             "activation = \"1450.3.4\" death_date = \"1470.1.2\" id = { id = 7 idtype = 38 }");
    EXPECT_STREQ(pLeader->GetName().GetCharPtr(), "Corrain");
    EXPECT_EQ(pLeader->GetType(), LEADER_ADMIRAL);
    EXPECT_EQ(pLeader->GetSiege(), 1);
    EXPECT_EQ(pLeader->GetFire(), 2);
    EXPECT_EQ(pLeader->GetShock(), 3);
    EXPECT_EQ(pLeader->GetManuever(), 4);
    // Dates in the text count month and day from one, while CRZ5Date counts them from zero. So
    // "1450.3.4" reads as (1450, 2, 3) and "1470.1.2" reads as (1470, 0, 1).
    EXPECT_EQ(pLeader->GetActivation(), CRZ5Date(1450, 2, 3));
    EXPECT_EQ(pLeader->GetDeathDate(), CRZ5Date(1470, 0, 1));
    EXPECT_EQ(pLeader->GetID(), CID(CLeader::IDENTITY_TYPE, 7));
    EXPECT_TRUE(pLeader->IsCreated());
    // An identity that is read also registers the leader. A lookup by identity 7 then returns this
    // very object.
    EXPECT_EQ(CReferenceObject::GetObjectFromID(CID(CLeader::IDENTITY_TYPE, 7), CString()), pLeader);

    std::string const text = Written(*pLeader);
    // Name, type word, the four values in their fixed order, activation, identity; never the death date.
    size_t const name = text.find("name");
    size_t const type = text.find("admiral");
    size_t const manuever = text.find("manuever");
    size_t const fire = text.find("fire");
    size_t const shock = text.find("shock");
    size_t const siege = text.find("siege");
    size_t const activation = text.find("1450.3.4");
    size_t const id = text.find("id");
    ASSERT_NE(id, std::string::npos);
    EXPECT_LT(name, type);
    EXPECT_LT(type, manuever);
    EXPECT_LT(manuever, fire);
    EXPECT_LT(fire, shock);
    EXPECT_LT(shock, siege);
    EXPECT_LT(siege, activation);
    // Searching from the activation skips any earlier "id" in the text. This checks that an
    // identity word follows the activation.
    EXPECT_LT(activation, text.find("id", activation));
    EXPECT_EQ(text.find("death"), std::string::npos);
    // The block's rank = 4 does not appear in the output either.
    EXPECT_EQ(text.find("rank"), std::string::npos);

    // Both forms read back to the same bytes.
    for (bool binary : {false, true})
    {
        // Each form is written, read into a fresh leader and written again. Equal bytes show that
        // the reader takes back everything the writer emits, in text and in binary alike.
        std::string const bytes = Written(*pLeader, binary);
        CLeader const* const pCopy = Read(bytes, binary);
        EXPECT_EQ(Written(*pCopy, binary), bytes) << binary;
        EXPECT_EQ(pCopy->GetActivation(), pLeader->GetActivation());
        EXPECT_EQ(pCopy->GetType(), LEADER_ADMIRAL);
    }
}

TEST_F(leaders, an_early_activation_and_a_missing_identity_are_not_written)
{
    // An activation in year 1 is left out of the output. With no id block the leader is not
    // created, and no identity is written.
    CLeader* const pLeader = Read("name = \"Lunac\" fire = 1 activation = \"1.5.5\"");
    std::string const text = Written(*pLeader);
    EXPECT_EQ(text.find("activation"), std::string::npos);
    EXPECT_EQ(text.find("id"), std::string::npos);
    EXPECT_FALSE(pLeader->IsCreated());
    // No type word for a value outside the four types.
    pLeader->SetType(static_cast<LeaderType>(9));
    EXPECT_EQ(Written(*pLeader).find("type"), std::string::npos);
}

TEST_F(leaders, an_unknown_type_word_is_logged_and_leaves_the_type)
{
    support::CLogRecorder log;
    // The first type word sets explorer. The unknown second word is logged once and leaves that
    // type in place, and reading still goes on to fire.
    CLeader const* const pLeader = Read("type = explorer type = colonel fire = 5");
    EXPECT_EQ(pLeader->GetType(), LEADER_EXPLORER);
    EXPECT_EQ(pLeader->GetFire(), 5);
    EXPECT_EQ(support::CountLines(log.Lines(), GameError.GetKey(), "unknown leader-type 'colonel' in file "), 1);
}

TEST_F(leaders, identities_of_other_kinds_are_refused_and_blocks_in_place_of_values_passed_over)
{
    support::CLogRecorder log;
    // Each block carries an identity the leader refuses: one of another kind, and one with id 0.
    // Each refusal leaves the leader uncreated and logs one line, two lines in all.
    CLeader const* const pRuler = Read("name = \"A\" id = { id = 3 idtype = 37 }");
    EXPECT_FALSE(pRuler->IsCreated());
    CLeader const* const pZero = Read("name = \"B\" id = { id = 0 idtype = 38 }");
    EXPECT_FALSE(pZero->IsCreated());
    EXPECT_EQ(support::CountLines(log.Lines(), GameError.GetKey(), "Leader identity out of range refused"), 2);

    // A braced block where a single value is expected is passed over whole. Fire keeps 0, the type
    // stays general, and the plain values after each block are still read.
    CLeader const* const pOdd = Read("fire = { 1 2 } name = { x } shock = 4 type = { general } siege = 2");
    EXPECT_EQ(pOdd->GetFire(), 0);
    EXPECT_EQ(pOdd->GetShock(), 4);
    EXPECT_EQ(pOdd->GetSiege(), 2);
    EXPECT_EQ(pOdd->GetType(), LEADER_GENERAL);
}

TEST_F(leaders, historical_identities_run_from_one_and_restart)
{
    // Two leaders take historical identities in call order, 1 and then 2. The index then names the
    // next free one, 3.
    CLeader* const pFirst = CLeader::CreateLeader();
    CLeader* const pSecond = CLeader::CreateLeader();
    pFirst->SetHistoricalID();
    pSecond->SetHistoricalID();
    EXPECT_EQ(pFirst->GetID(), CID(CLeader::IDENTITY_TYPE, 1));
    EXPECT_EQ(pSecond->GetID(), CID(CLeader::IDENTITY_TYPE, 2));
    EXPECT_EQ(CLeader::GetHistoricalLeaderIndex(), 3);
    CArmy army;
    army.SetLeader(pSecond);
    pSecond->SetUnit(&army);
    // Deleting the historical leaders resets the index to 1 and removes identity 1 from the
    // lookup. It also unbinds the army that pSecond commanded.
    CLeader::DeleteHistoricalLeaders();
    EXPECT_EQ(CLeader::GetHistoricalLeaderIndex(), 1);
    EXPECT_EQ(CReferenceObject::GetObjectFromID(CID(CLeader::IDENTITY_TYPE, 1), CString()), nullptr);
    EXPECT_FALSE(army.HasLeader()) << "a unit that outlives its leader is left without one";
}

TEST_F(leaders, the_types_lead_armies_or_fleets_and_some_explore)
{
    struct SCase
    {
        LeaderType type;
        bool army;
        bool explore;
        char const* name;
    };
    // Every type falls on one side of army versus navy, since IsNavy is checked as the negation of
    // IsArmy. A value outside the four types counts as an army leader that cannot explore and has
    // an empty type name.
    SCase const cases[] = {
        {LEADER_GENERAL, true, false, "General"},
        {LEADER_ADMIRAL, false, false, "Admiral"},
        {LEADER_CONQUISTADOR, true, true, "Conquistador"},
        {LEADER_EXPLORER, false, true, "Explorer"},
        {static_cast<LeaderType>(7), true, false, ""},
    };
    for (SCase const& item : cases)
    {
        CLeader leader;
        leader.SetType(item.type);
        EXPECT_EQ(leader.IsArmy(), item.army) << item.type;
        EXPECT_EQ(leader.IsNavy(), !item.army) << item.type;
        EXPECT_EQ(leader.CanExplore(), item.explore) << item.type;
        // The static CanExplore on a bare type must agree with the member on a leader of that
        // type.
        EXPECT_EQ(CLeader::CanExplore(item.type), item.explore) << item.type;
        EXPECT_STREQ(leader.GetTypeName().GetCharPtr(), item.name) << item.type;
    }
}

TEST_F(leaders, score_tooltip_and_copied_values)
{
    CLeader leader;
    // By the tooltip, the values set here are fire 3, shock 2, manoeuvre 4 and siege 1. The score
    // weighs fire and shock by 2 and siege by 4, then adds manoeuvre once: 2*3 + 4*1 + 2*2 + 4 =
    // 18.
    leader.SetValues(3, 2, 4, 1);
    EXPECT_EQ(leader.GetEvaluationScore(), CFixedPoint(2 * 3 + 4 * 1 + 2 * 2 + 4));
    EXPECT_STREQ(leader.GetTooltip().GetCharPtr(), "Fire: 3\nShock: 2\nSiege: 1\nManoeuvre: 4\n");

    CLeader copy;
    copy.SetActivation(CRZ5Date(1460, 0, 0));
    leader.SetName(CString("Vaudesse"));
    leader.SetType(LEADER_CONQUISTADOR);
    leader.SetActivation(CRZ5Date(1440, 0, 0));
    // CopyStats takes the name, the type and the four values, but the copy keeps its own
    // activation: 1460, not 1440. The copy's death date shows year 9999 because none was ever set.
    copy.CopyStats(&leader);
    EXPECT_STREQ(copy.GetName().GetCharPtr(), "Vaudesse");
    EXPECT_EQ(copy.GetType(), LEADER_CONQUISTADOR);
    EXPECT_EQ(copy.GetEvaluationScore(), leader.GetEvaluationScore());
    EXPECT_EQ(copy.GetActivation(), CRZ5Date(1460, 0, 0));
    EXPECT_EQ(copy.GetDeathDate().GetYear(), 9999);

    // The shared null leader reports invalid. An ordinary leader built without reading any block
    // reports valid.
    CNullLeader const* const pNull = CNullLeader::GetNullLeader();
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_TRUE(leader.IsValid());
}

TEST_F(leaders, a_leader_commands_one_unit_and_the_old_one_is_left_without)
{
    CLeader leader;
    CLeader other;
    CArmy first;
    CArmy second;
    // A new army is led by the shared null leader, never by a null pointer.
    ASSERT_EQ(first.GetLeader(), CNullLeader::GetNullLeader());
    // HasLeader is false while the army holds the null leader, and the null leader itself is bound
    // to no unit.
    EXPECT_FALSE(first.HasLeader());
    EXPECT_EQ(first.GetLeader()->GetUnit(), nullptr);

    // Binding runs both ways: the army points to the leader, and the leader points back to the
    // army.
    first.SetLeader(&leader);
    EXPECT_EQ(first.AccessLeader(), &leader);
    EXPECT_EQ(leader.GetUnit(), &first) << "the unit binds its new leader";

    // Another army takes the same general: the first is left without one.
    second.SetLeader(&other);
    // Taking a leader already bound elsewhere releases the taking army's old leader and leaves the
    // first army with the null leader. As a result a leader is bound to at most one unit.
    second.SetLeader(&leader);
    EXPECT_EQ(leader.GetUnit(), &second);
    EXPECT_EQ(other.GetUnit(), nullptr) << "the old leader is released";
    EXPECT_FALSE(first.HasLeader());
    EXPECT_EQ(first.GetLeader(), CNullLeader::GetNullLeader());
    EXPECT_EQ(second.AccessLeader(), &leader);
    // CanSetLeader refuses a leader bound to another unit, even though SetLeader itself moves him,
    // as the calls above show.
    EXPECT_FALSE(first.CanSetLeader(&leader)) << "he commands another unit now";

    // The null leader and a null pointer both stand for none and release the leader.
    first.SetLeader(&leader);
    // Moving the leader back the other way leaves the second army with no leader in turn.
    EXPECT_FALSE(second.HasLeader());
    first.SetLeader(CNullLeader::GetNullLeader());
    EXPECT_FALSE(first.HasLeader());
    EXPECT_EQ(leader.GetUnit(), nullptr);
    first.SetLeader(&leader);
    // A null pointer is turned into the shared null leader rather than stored as it is.
    first.SetLeader(nullptr);
    EXPECT_EQ(first.GetLeader(), CNullLeader::GetNullLeader());
    EXPECT_EQ(leader.GetUnit(), nullptr);
    EXPECT_EQ(CNullLeader::GetNullLeader()->GetUnit(), nullptr) << "the shared null leader is never bound";

    // A unit that is deleted leaves its leader without a unit.
    CArmy* const pThird = new CArmy;
    pThird->SetLeader(&leader);
    // Deleting the army unbinds its leader, so the leader keeps no pointer to the freed unit.
    delete pThird;
    EXPECT_EQ(leader.GetUnit(), nullptr);
}

TEST_F(leaders, the_number_of_battle_points_follows_the_pool)
{
    CCountry& country = Country("SRN");
    // A lucky country draws for extra points, so luck is switched off here to make the counts
    // below exact.
    country.SetLucky(false);
    // Pool 0: one point, the even draw of step 4, then one draw per point.
    for (int32_t seed = 0; seed < 40; ++seed)
    {
        // Each seed starts from a fresh random state: the seed is set, the counter is zeroed and
        // the generator is resynchronised. Draws() then counts only this leader's draws.
        CSystem::_nSeed = seed;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CLeader leader;
        leader.GenerateRandomStats(country.GetCountryTag(), CFixedPoint());
        int32_t const points = leader.GetFire() + leader.GetShock() + leader.GetManuever() + leader.GetSiege();
        EXPECT_TRUE(points == 1 || points == 2) << seed;
        // With pool 0 the points total 1 or 2, and the number of draws is always one more than the
        // points.
        EXPECT_EQ(Draws(), 1 + points) << seed;
        EXPECT_LE(leader.GetSiege(), 1);
    }
    // Pool 100: ten passes of the pool loop (100, 90 .. 10), each adding a point
    // with its chance; 11 points to start, the even draw, then one draw per point.
    for (int32_t seed = 0; seed < 40; ++seed)
    {
        CSystem::_nSeed = seed;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CLeader leader;
        leader.GenerateRandomStats(country.GetCountryTag(), CFixedPoint(100));
        // Taking 11 off the draws, for the ten passes and the even draw, leaves one draw per
        // point. The count is at least 12 (11 plus the certain point at 100) and at most 22 (every
        // pass and the even draw each adding one).
        int32_t const pointDraws = Draws() - 11;
        EXPECT_GE(pointDraws, 11 + 1) << seed;  // the pass at 100 always adds one
        EXPECT_LE(pointDraws, 11 + 10 + 1) << seed;
        // Siege takes a point only while it is 0; the rest cap at 6.
        EXPECT_LE(leader.GetSiege(), 1) << seed;
        for (int32_t value : {leader.GetFire(), leader.GetShock(), leader.GetManuever()})
        {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 6);
        }
    }
    // A lucky country draws for two more points.
    CSystem::_nSeed = 5;
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
    CLeader plain;
    plain.GenerateRandomStats(country.GetCountryTag(), CFixedPoint());
    int32_t const plainDraws = Draws();
    country.SetLucky(true);
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
    CLeader lucky;
    lucky.GenerateRandomStats(country.GetCountryTag(), CFixedPoint());
    EXPECT_EQ(Draws(), plainDraws + 2);
    country.SetLucky(false);
}

TEST_F(leaders, modifiers_add_to_the_values_within_zero_to_six_and_fleets_never_siege)
{
    CCountry& country = Country("SRN");
    GiveModifier(country, "great_leaders"); // fire +9, siege +2, shock -8, naval manoeuvre +2
    for (int32_t seed = 0; seed < 20; ++seed)
    {
        CSystem::_nSeed = seed;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CLeader general;
        general.GenerateRandomStats(country.GetCountryTag(), CFixedPoint(50));
        // Fire +9 goes past 6 whatever was drawn and is held at 6. Shock -8 is held at 0. Siege
        // adds 2 to the drawn 0 or 1, giving 2 or 3.
        EXPECT_EQ(general.GetFire(), 6) << seed;
        EXPECT_EQ(general.GetShock(), 0) << seed;
        EXPECT_GE(general.GetSiege(), 2) << seed;
        EXPECT_LE(general.GetSiege(), 3) << seed;

        // Reseeding with the same seed gives the admiral exactly the general's draws, so only the
        // type differs between them.
        CSystem::_nSeed = seed;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CLeader admiral;
        admiral.SetType(LEADER_ADMIRAL);
        admiral.GenerateRandomStats(country.GetCountryTag(), CFixedPoint(50));
        // An admiral gets no siege, even with the +2 siege modifier in place.
        EXPECT_EQ(admiral.GetSiege(), 0) << seed;
        EXPECT_EQ(admiral.GetFire(), 6) << seed;
        // The same draws: the admiral's manoeuvre is the general's plus 2, within 6.
        EXPECT_EQ(admiral.GetManuever(), std::min(general.GetManuever() + 2, 6)) << seed;
    }
}

TEST_F(leaders, the_recruitment_price_grows_with_inflation_and_the_leaders_of_the_type)
{
    CCountry& country = Country("SRN");
    for (int32_t id = 1; id <= 12; ++id)
    {
        // Each province gets base tax 40. The ASSERT below only needs the direct taxes to exceed
        // 50, at which point the base price is 50.
        OwnTaxed(country, id, CFixedPoint(40));
    }
    ASSERT_GE(country.GetDirectTaxes(), CFixedPoint(50)) << "the fixture's provinces must pay more than the cap";
    EXPECT_EQ(CLeader::GetRecruitPrice(LEADER_GENERAL, country.GetCountryTag()), CFixedPoint(50));

    country.AddInflation(CFixedPoint(10));
    ASSERT_EQ(country.GetInflation(), CFixedPoint(10));
    // Inflation of 10 raises the price by a tenth: 50 x 1.1 = 55.
    EXPECT_EQ(CLeader::GetRecruitPrice(LEADER_GENERAL, country.GetCountryTag()), CFixedPoint(55));

    CLeader first;
    CLeader second;
    CLeader admiral;
    admiral.SetType(LEADER_ADMIRAL);
    country.AddLeader(&first, CRZ5Date(1450, 0, 0), false);
    country.AddLeader(&second, CRZ5Date(1450, 0, 0), false);
    country.AddLeader(&admiral, CRZ5Date(1450, 0, 0), false);
    // 50 x 1.1 x 1.2 for the third general; 50 x 1.1 x 1.1 for the second admiral.
    EXPECT_EQ(CLeader::GetRecruitPrice(LEADER_GENERAL, country.GetCountryTag()), CFixedPoint(66));
    EXPECT_EQ(CLeader::GetRecruitPrice(LEADER_ADMIRAL, country.GetCountryTag()), Thousandths(60500));
    // The three leaders are locals of this test, so they are taken off the country before they go
    // out of scope.
    country.RemoveLeader(&first);
    country.RemoveLeader(&second);
    country.RemoveLeader(&admiral);

    // A country without provinces pays nothing; an unknown tag as well.
    EXPECT_EQ(CLeader::GetRecruitPrice(LEADER_GENERAL, Tag("CRV")), CFixedPoint());
    EXPECT_EQ(CLeader::GetRecruitPrice(LEADER_GENERAL, CCountryTag()), CFixedPoint());
}
