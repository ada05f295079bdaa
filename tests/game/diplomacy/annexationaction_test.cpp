// Demands for annexation: the vassal's score, acceptance and refusal, when the demand may be made, the descriptions
// and the written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/monarch.h"
#include "game/diplomacy/annexationaction.h"
#include "game/province/province.h"
#include "tests/game/diplomacy/dealsfixture.h"

namespace
{
// Harnwald made overlord of Ebersholt for these tests; both keep the Lanternine Rite.
char const OVERLORD[] = "HRN";
char const VASSAL[] = "EBH";

// Each test starts from a 20-year vassalage that scores the table's base row: relation 195, vassal
// stability 0, overlord badboy 3, monarch skills 5, and three diplomats for the overlord.
class annexation_demand : public dealstest::deals_game
{
protected:
    void SetUp() override
    {
        dealstest::deals_game::SetUp();
        SetDiplomats(OVERLORD, 3);
        // The vassalage is kept so tests can move its start date or end it.
        m_pVassalage = Bind<CVassal>(OVERLORD, VASSAL, YearsAgo(20));
        SetRelation(OVERLORD, VASSAL, 195);
        Country(VASSAL)->SetStability(CFixedPoint(0));
        Country(OVERLORD)->SetBadboy(CFixedPoint(3));
        Country(OVERLORD)->GetCurrentMonarch()->SetSkills(5, 5, 5);
        // The vassal must start with fewer provinces than the overlord, since LeaveOverlordShort
        // only takes provinces away from the overlord.
        ASSERT_LT(Country(VASSAL)->GetOwnedProvinces().GetCount(), Country(OVERLORD)->GetOwnedProvinces().GetCount());
    }

    // Twelve months for each year before today.
    static CRZ5Date YearsAgo(int32_t years) { return MonthsBefore(CCurrentGameState::Today(), 12 * years); }

    std::unique_ptr<CDemandAnnexationAction> Demand()
    {
        return std::make_unique<CDemandAnnexationAction>(Tag(OVERLORD), Tag(VASSAL), CCurrentGameState::Today());
    }

    // Expects exactly one incoming action on the vassal and casts it to the demand; the tests copy
    // it before they answer.
    CDemandAnnexationAction const& ArrivedRequest()
    {
        auto const& incoming = Country(VASSAL)->GetIncommingActions();
        EXPECT_EQ(incoming.GetCount(), 1);
        return *dynamic_cast<CDemandAnnexationAction const*>(*incoming.begin());
    }

    // Hands the overlord's provinces to a third country until the vassal owns the given number more.
    void LeaveOverlordShort(int32_t more)
    {
        // Iterates a copy of the overlord's list, since each conquest shrinks the live one.
        CList<int32_t> const owned = Country(OVERLORD)->GetOwnedProvinces();
        // The overlord's target count: with 5 vassal provinces and more = 2, the overlord keeps 3.
        int32_t const target = Country(VASSAL)->GetOwnedProvinces().GetCount() - more;
        for (int32_t const id : owned)
        {
            if (Country(OVERLORD)->GetOwnedProvinces().GetCount() <= target)
            {
                break;
            }
            // Moves the province to Kolvitz and records it so GiveBack can return it.
            m_pGame->GetProvince(id)->Conquer(Tag("KLV"), CCurrentGameState::Today(), false);
            m_Moved.push_back(id);
        }
        ASSERT_EQ(Country(VASSAL)->GetOwnedProvinces().GetCount() - Country(OVERLORD)->GetOwnedProvinces().GetCount(),
                  more);
    }

    // Returns every moved province to the overlord, so the next row starts from the same sizes.
    void GiveBack()
    {
        for (int32_t const id : m_Moved)
        {
            m_pGame->GetProvince(id)->Conquer(Tag(OVERLORD), CCurrentGameState::Today(), false);
        }
        m_Moved.clear();
    }

    CVassal* m_pVassalage = nullptr;
    std::vector<int32_t> m_Moved;
};

// A score row: vassal stability, overlord badboy in thousandths, months since the vassalage began,
// how many more provinces the vassal has, the overlord's diplomatic skill, the relation, whether
// the two are at war, and the expected acceptance.
struct SAnnexationScoreRow
{
    char const* name;
    int32_t stabilityOfVassal;
    int32_t badboyThousandths;
    int32_t monthsOfVassalage;
    int32_t moreProvinces;
    int32_t diplomaticSkill;
    int32_t relation;
    bool atWar;
    int32_t expected;
};

TEST_F(annexation_demand, vassal_scores_by_stability_badboy_years_size_and_the_overlords_diplomacy)
{
    // From the rows: stability -1, -2 and -3 add 5, 10 and 20, while positive stability adds
    // nothing; badboy counts whole points, so 3.9 counts as 3; each full 24 months above twenty
    // years adds 1 (40 years add 10) and each one short takes 1 (4 years give -8); a vassal two
    // provinces larger costs 50; each skill point adds 3; a relation below 190, or a war, gives 0.
    SAnnexationScoreRow const rows[] = {
        {"stability 0, badboy 3, 20 years, skill 5: 5 - 3 + 0 + 15", 0, 3000, 240, 0, 5, 195, false, 17},
        {"stability -1", -1, 3000, 240, 0, 5, 195, false, 22},
        {"stability -2", -2, 3000, 240, 0, 5, 195, false, 27},
        {"stability -3", -3, 3000, 240, 0, 5, 195, false, 37},
        {"stability 3", 3, 3000, 240, 0, 5, 195, false, 17},
        {"badboy truncated", 0, 3900, 240, 0, 5, 195, false, 17},
        {"40 years add at most 10", 0, 3000, 480, 0, 5, 195, false, 27},
        {"4 years subtract 8", 0, 3000, 48, 0, 5, 195, false, 9},
        {"23 months are no whole period", 0, 3000, 263, 0, 5, 195, false, 17},
        {"a vassal two provinces larger loses 50", 0, 3000, 240, 2, 5, 195, false, -33},
        {"an overlord of no diplomatic skill", 0, 3000, 240, 0, 0, 195, false, 2},
        {"relation 190 is enough", 0, 3000, 240, 0, 5, 190, false, 17},
        {"relation 189 always declines", 0, 0, 480, 0, 9, 189, false, 0},
        {"a war between them always declines", -3, 0, 480, 0, 9, 200, true, 0},
    };
    for (SAnnexationScoreRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every field of the row is set afresh so rows don't depend on each other; the provinces
        // and the war are undone after the check.
        Country(VASSAL)->SetStability(CFixedPoint(row.stabilityOfVassal));
        Country(OVERLORD)->SetBadboy(Thousandths(row.badboyThousandths));
        m_pVassalage->Init(Tag(OVERLORD), Tag(VASSAL), MonthsBefore(CCurrentGameState::Today(), row.monthsOfVassalage));
        Country(OVERLORD)->GetCurrentMonarch()->SetSkills(row.diplomaticSkill, 5, 5);
        SetRelation(OVERLORD, VASSAL, row.relation);
        if (row.moreProvinces > 0)
        {
            ASSERT_NO_FATAL_FAILURE(LeaveOverlordShort(row.moreProvinces));
        }
        if (row.atWar)
        {
            AtWar(VASSAL, OVERLORD);
        }
        EXPECT_EQ(Demand()->GetAIAcceptance(), row.expected);
        // GiveBack and the war reset restore what this row changed before the next row runs.
        GiveBack();
        if (row.atWar)
        {
            Status(VASSAL, OVERLORD).SetWar(nullptr);
            Status(OVERLORD, VASSAL).SetWar(nullptr);
        }
    }
}

// The vassal's copy is accepted; the vassal then no longer exists, province 14 belongs to the
// overlord, and the overlord gains 50 thousandths of prestige.
TEST_F(annexation_demand, an_accepted_demand_annexes_the_vassal)
{
    PlayAs(OVERLORD);
    CFixedPoint const prestigeBefore = Country(OVERLORD)->GetPrestige();
    std::unique_ptr<CDemandAnnexationAction> const pDemand = Demand();
    EXPECT_TRUE(pDemand->IsSelecable());
    Send(*pDemand);
    EXPECT_TRUE(Country(VASSAL)->Exists()) << "the request alone changes nothing";
    // A copy, so the answer doesn't depend on the incoming list.
    CDemandAnnexationAction const request = ArrivedRequest();
    EXPECT_TRUE(request.RequireAcceptance());

    Answer(request, CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(Country(VASSAL)->Exists());
    EXPECT_EQ(m_pGame->GetProvince(14)->GetOwner(), Tag(OVERLORD));
    EXPECT_EQ(Country(OVERLORD)->GetPrestige(), prestigeBefore + Thousandths(50));
    EXPECT_EQ(Messages("ANNEXACCEPT"), 1);
    EXPECT_EQ(Logged(" ACTOR=Harnwald RECIPIENT=Ebersholt MESSENGER="), 1);
}

TEST_F(annexation_demand, a_refusal_costs_a_human_overlord_50_and_a_computer_nothing)
{
    // The computer pass runs first, then the human one; each pass resets the relation, the
    // diplomat to the vassal and the diplomat count, and empties the vassal's incoming list, so
    // both passes start alike.
    for (bool const human : {false, true})
    {
        SCOPED_TRACE(human ? "a human overlord" : "a computer-run overlord");
        if (human)
        {
            PlayAs(OVERLORD);
        }
        SetRelation(OVERLORD, VASSAL, 195);
        Status(OVERLORD, VASSAL).SendDiplomat(CRZ5Date());
        SetDiplomats(OVERLORD, 3);
        std::unique_ptr<CDemandAnnexationAction> const pDemand = Demand();
        Send(*pDemand);
        CDemandAnnexationAction const request = ArrivedRequest();
        Country(VASSAL)->ClearIncomingActions();
        Answer(request, CDiplomaticAction::DECLINED);
        EXPECT_TRUE(Country(VASSAL)->Exists());
        // A human overlord's refused demand takes 50 from both sides, from 195 to 145.
        EXPECT_EQ(RelationValue(OVERLORD, VASSAL), CFixedPoint(human ? 145 : 195));
        EXPECT_EQ(RelationValue(VASSAL, OVERLORD), CFixedPoint(human ? 145 : 195));
        EXPECT_EQ(Messages("ANNEXREJECT"), human ? 1 : 0);
    }
}

// Ending the vassalage between the request and the answer turns the acceptance into a no-op.
TEST_F(annexation_demand, an_answer_after_the_vassalage_ended_changes_nothing)
{
    std::unique_ptr<CDemandAnnexationAction> const pDemand = Demand();
    Send(*pDemand);
    CDemandAnnexationAction const request = ArrivedRequest();
    Unbind(m_pVassalage);
    std::unique_ptr<CDiplomaticAction> const pAnswer = request.Clone();
    pAnswer->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pAnswer));
    Send(*pAnswer);
    EXPECT_TRUE(Country(VASSAL)->Exists());
}

// Relation 190 is the lowest that is offered; a vassalage of exactly ten years is not, but one
// month longer is; the vassal's religion must share the overlord's group; and a diplomat is
// needed.
TEST_F(annexation_demand, the_demand_is_offered_only_to_a_loyal_long_serving_vassal_at_peace)
{
    std::unique_ptr<CDemandAnnexationAction> const pDemand = Demand();
    EXPECT_TRUE(pDemand->IsValid());
    EXPECT_TRUE(pDemand->IsSelecable());
    EXPECT_EQ(std::string(pDemand->GetDescription().GetCharPtr()),
              "Our vassal has served us long and loyally: we may ask it to join our realm.");

    SetRelation(OVERLORD, VASSAL, 189);
    EXPECT_FALSE(pDemand->IsSelecable());
    EXPECT_TRUE(pDemand->IsValid());
    SetRelation(OVERLORD, VASSAL, 190);
    EXPECT_TRUE(pDemand->IsSelecable());

    m_pVassalage->Init(Tag(OVERLORD), Tag(VASSAL), YearsAgo(10));
    EXPECT_FALSE(pDemand->IsSelecable()) << "ten years exactly are not yet past";
    EXPECT_EQ(std::string(pDemand->GetDescription().GetCharPtr()),
              "Only a vassal that has served us for ten years and holds us in the highest regard may be asked to join "
              "our realm.");
    m_pVassalage->Init(Tag(OVERLORD), Tag(VASSAL), MonthsBefore(YearsAgo(10), 1));
    EXPECT_TRUE(pDemand->IsSelecable());

    Country(VASSAL)->SetReligion(Country("SKV")->GetReligion(), false);
    EXPECT_TRUE(pDemand->IsSelecable()) << "the Ember Communion shares the Lanternine group";
    Country(VASSAL)->SetReligion(Country("QSH")->GetReligion(), false);
    EXPECT_FALSE(pDemand->IsSelecable());
    Country(VASSAL)->SetReligion(Country(OVERLORD)->GetReligion(), false);
    EXPECT_TRUE(pDemand->IsSelecable());

    SetDiplomats(OVERLORD, 0);
    EXPECT_FALSE(pDemand->IsSelecable());
    EXPECT_EQ(std::string(pDemand->GetDescription().GetCharPtr()), "We have no diplomat to send.");
    SetDiplomats(OVERLORD, 1);

    // Someone else's vassal at war: neither valid nor offered.
    std::unique_ptr<CDemandAnnexationAction> const pOther =
        std::make_unique<CDemandAnnexationAction>(Tag(OVERLORD), Tag("VLS"), CCurrentGameState::Today());
    EXPECT_FALSE(pOther->IsValid());
    EXPECT_FALSE(pOther->IsSelecable());
    EXPECT_EQ(std::string(pOther->GetDescription().GetCharPtr()), "They are at war.");
    // A country that is no vassal of the overlord gets the same requirement text as a vassal of
    // too few years.
    std::unique_ptr<CDemandAnnexationAction> const pStranger =
        std::make_unique<CDemandAnnexationAction>(Tag(OVERLORD), Tag("KLV"), CCurrentGameState::Today());
    EXPECT_EQ(std::string(pStranger->GetDescription().GetCharPtr()),
              "Only a vassal that has served us for ten years and holds us in the highest regard may be asked to join "
              "our realm.");
}

// Checks the texts, that the keyword builds an empty action of this type, that the request and
// declined forms round-trip, and that damaged forms do no harm.
TEST_F(annexation_demand, names_descriptions_and_written_form)
{
    std::unique_ptr<CDemandAnnexationAction> const pDemand = Demand();
    EXPECT_EQ(std::string(pDemand->GetName().GetCharPtr()), "Demand annexation");
    EXPECT_EQ(std::string(pDemand->GetRequestDescription().GetCharPtr()),
              "Do you wish to demand that Ebersholt joins our realm peacefully?");
    EXPECT_EQ(pDemand->GetToken(), KEYWORD_ANNEXATIONACTION);
    std::unique_ptr<CDiplomaticAction> const pEmpty = CCountry::CreateEmptyAction(KEYWORD_ANNEXATIONACTION);
    ASSERT_NE(dynamic_cast<CDemandAnnexationAction*>(pEmpty.get()), nullptr);
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pDemand));
    pDemand->SetType(CDiplomaticAction::DECLINED);
    // A declined answer no longer asks for acceptance.
    EXPECT_FALSE(pDemand->RequireAcceptance());
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pDemand));
    actiontest::ExpectDamagedFormsAreHarmless(*pDemand);
}
} // namespace
