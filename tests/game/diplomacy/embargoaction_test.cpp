// The embargo: imposing and lifting it, whom it offends, who may impose it, the texts, and the written form.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/embargoaction.h"
#include "game/rules/religion.h"
#include "tests/game/diplomacy/agreementfixture.h"

namespace
{
using agreementtest::agreement_game;

class embargo : public agreement_game
{
protected:
    // Make receives the embargo keyword together with actor, recipient and the flag; true builds
    // an embargo (tag "EMBARGO") and false a lift (tag "REVOKEEMBARGO").
    std::unique_ptr<CDiplomaticAction> Embargo(char const* actor, char const* recipient, bool value = true)
    {
        return Make(KEYWORD_EMBARGOACTION, actor, recipient, value);
    }

    // The countries of the game the actor has a relation with.
    std::vector<CCountry*> Others(char const* actor)
    {
        std::vector<CCountry*> others;
        // Null entries and the actor itself are skipped, and a country is kept only when both
        // directions of the relation exist, so callers may dereference GetRelation on either side
        // without a check.
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            if (pCountry != nullptr && pCountry != Country(actor) &&
                Country(actor)->GetRelation(pCountry->GetCountryTag()) != nullptr &&
                pCountry->GetRelation(Tag(actor)) != nullptr)
            {
                others.push_back(pCountry);
            }
        }
        return others;
    }

    // The actor's relation value towards every other country of the game.
    std::map<std::string, CFixedPoint> ValuesOf(char const* actor)
    {
        std::map<std::string, CFixedPoint> values;
        // Keys are the tag strings, so the map is ordered by tag; the lookup below cannot return
        // null because Others already required the relation.
        for (CCountry* pCountry : Others(actor))
        {
            {
                values[pCountry->GetCountryTag().GetTagString().GetCharPtr()] =
                    Country(actor)->GetRelation(pCountry->GetCountryTag())->GetValue();
            }
        }
        return values;
    }
};

TEST_F(embargo, offends_the_recipient_and_everyone_of_its_faith)
{
    // Qeshar is the player and also the actor, which is why the actor's own message
    // OWNTRADEREFUSAL is the one counted below.
    PlayAs("QSH");
    // Qeshar (embrite) embargoes Harnwald (catholic): every catholic country,
    // Brevaine without land among them, minds it; the others do not.
    for (CCountry* pCountry : Others("QSH"))
    {
        {
            // Every relation starts at 50 on both sides, so the drops are exact: Harnwald ends at
            // 50 - 35 = 15 and each other catholic country at 50 - 10 = 40.
            SetBoth("QSH", pCountry->GetCountryTag().GetTagString().GetCharPtr(), CFixedPoint(50));
        }
    }
    std::map<std::string, CFixedPoint> const before = ValuesOf("QSH");
    // The actor's relation with itself is recorded to show that the faith penalty skips the actor.
    CFixedPoint const ownValue = Country("QSH")->GetRelation(Tag("QSH"))->GetValue();
    // Harnwald's own flag is recorded rather than assumed, so the check below only shows that the
    // action did not change it.
    bool const recipientEmbargoes = Status("HRN", "QSH").IsEmbargoing();
    std::unique_ptr<CDiplomaticAction> const pEmbargo = Embargo("QSH", "HRN");
    // An embargo asks nobody, so Send executes it without waiting for an answer.
    EXPECT_FALSE(pEmbargo->RequireAcceptance());
    Send(*pEmbargo);

    EXPECT_TRUE(Status("QSH", "HRN").IsEmbargoing());
    EXPECT_EQ(Status("HRN", "QSH").IsEmbargoing(), recipientEmbargoes) << "one-sided";
    // Religions are compared by pointer, so "same faith" here means the very same CReligion
    // object.
    CReligion const* const pCatholic = Country("HRN")->GetReligion();
    ASSERT_NE(pCatholic, nullptr);
    std::map<std::string, CFixedPoint> const after = ValuesOf("QSH");
    int catholics = 0;
    for (auto const& [tag, value] : before)
    {
        SCOPED_TRACE(tag);
        CCountry const* const pOther = Country(tag.c_str());
        CFixedPoint expected = value;
        // The recipient is tested first: although it is catholic itself, it takes only the 35 and
        // is not counted among the seven others.
        if (tag == "HRN")
        {
            expected = value - CFixedPoint(35);
        }
        else if (pOther->GetReligion() == pCatholic)
        {
            expected = value - CFixedPoint(10);
            ++catholics;
        }
        EXPECT_EQ(after.at(tag), expected);
        // The same value on the other side.
        EXPECT_EQ(pOther->GetRelation(Tag("QSH"))->GetValue(), expected);
    }
    EXPECT_EQ(catholics, 7) << "SRN, CRV, VLS, EBH, KLV, PAP and the landless BRV";
    // The self-relation keeps its value even though Qeshar is in no religion test above.
    EXPECT_EQ(Country("QSH")->GetRelation(Tag("QSH"))->GetValue(), ownValue);
    EXPECT_EQ(Told("OWNTRADEREFUSAL"), 1);
    // The log line names both countries by their full names.
    EXPECT_EQ(Logged(" ACTOR=Qeshar RECIPIENT=Harnwald MESSENGER="), 1);
    // The copy in the recipient's list asks for nothing.
    ASSERT_EQ(Incoming("HRN"), 1);
    EXPECT_FALSE((*Country("HRN")->GetIncommingActions().begin())->RequireAcceptance());
}

TEST_F(embargo, lifting_raises_the_relation_by_fifteen_and_touches_nobody_else)
{
    PlayAs("HRN");
    // The embargo is set by hand, so the lift has something to revoke.
    Status("KLV", "HRN").SetEmbargoing(true);
    SetBoth("KLV", "HRN", CFixedPoint(-60));
    // PAP starts at 0 as a bystander, to show that lifting carries no faith effect like the
    // embargo does.
    SetBoth("KLV", "PAP", CFixedPoint(0));
    std::unique_ptr<CDiplomaticAction> const pLift = Embargo("KLV", "HRN", false);
    EXPECT_TRUE(WouldExecute(*pLift));
    Send(*pLift);
    EXPECT_FALSE(Status("KLV", "HRN").IsEmbargoing());
    // -60 + 15 = -45, and the same value appears on both sides.
    EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(-45));
    EXPECT_EQ(RelationValue("HRN", "KLV"), CFixedPoint(-45));
    EXPECT_EQ(RelationValue("KLV", "PAP"), CFixedPoint(0));
    // Harnwald is the player and the recipient here, so only the recipient's message is told, and
    // neither the actor's nor a third party's.
    EXPECT_EQ(Told("TRADEALLOW"), 1);
    EXPECT_EQ(Told("OWNTRADEALLOW") + Told("TRADEALLOWOTHER"), 0);
}

TEST_F(embargo, validity_and_what_the_interface_offers)
{
    struct SRow
    {
        char const* name;
        bool embargoing;
        char const* bond; // "", "vassal" (the recipient is the actor's overlord), "union" (its senior partner)
        bool value;
        bool valid;
    };
    // Each row gives the embargo flag before the action, the bond, whether the action imposes or
    // lifts, and the expected validity; a bond forbids imposing an embargo but not lifting one.
    SRow const rows[] = {
        {"embargo", false, "", true, true},
        {"second embargo", true, "", true, false},
        {"lift", true, "", false, true},
        {"lift without an embargo", false, "", false, false},
        {"embargo of the overlord", false, "vassal", true, false},
        {"embargo of the senior union partner", false, "union", true, false},
        {"lifting one's embargo of the overlord", true, "vassal", false, true},
    };
    // Two diplomats make selectability depend on validity alone inside the loop.
    SetDiplomats("KLV", 2);
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The flag is set in every row because all rows reuse the same pair of countries.
        Status("KLV", "HRN").SetEmbargoing(row.embargoing);
        CRelation* pBond = nullptr;
        if (std::string(row.bond) == "vassal")
        {
            pBond = Bind<CVassal>("HRN", "KLV");
        }
        else if (std::string(row.bond) == "union")
        {
            pBond = Bind<CUnion>("HRN", "KLV");
        }
        std::unique_ptr<CDiplomaticAction> const pAction = Embargo("KLV", "HRN", row.value);
        EXPECT_EQ(pAction->IsValid(), row.valid);
        EXPECT_EQ(pAction->IsSelecable(), row.valid);
        // An answer is never valid: nobody is asked.
        std::unique_ptr<CDiplomaticAction> const pAnswer = pAction->Clone();
        pAnswer->SetType(CDiplomaticAction::ACCEPTED);
        EXPECT_FALSE(pAnswer->IsValid());
        if (pBond != nullptr)
        {
            // The bond is destroyed so that the next row starts without a bond.
            Diplomacy().DestroyRelation(pBond);
        }
    }
    Status("KLV", "HRN").SetEmbargoing(false);
    SetDiplomats("KLV", 0);
    // With no diplomats the action stays valid but cannot be selected: validity does not look at
    // diplomats, selectability does.
    EXPECT_TRUE(Embargo("KLV", "HRN")->IsValid());
    EXPECT_FALSE(Embargo("KLV", "HRN")->IsSelecable());
}

TEST_F(embargo, a_forged_answer_changes_nothing)
{
    SetBoth("KLV", "HRN", CFixedPoint(0));
    // An answer nobody asked for: sending it must neither set the embargo nor change the relation.
    std::unique_ptr<CDiplomaticAction> const pAnswer = Embargo("KLV", "HRN");
    pAnswer->SetType(CDiplomaticAction::ACCEPTED);
    Send(*pAnswer);
    EXPECT_FALSE(Status("KLV", "HRN").IsEmbargoing());
    EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(0));
}

TEST_F(embargo, tags_names_and_descriptions)
{
    SetDiplomats("KLV", 2);
    std::unique_ptr<CDiplomaticAction> const pEmbargo = Embargo("KLV", "HRN");
    std::unique_ptr<CDiplomaticAction> const pLift = Embargo("KLV", "HRN", false);
    EXPECT_EQ(pEmbargo->GetToken(), KEYWORD_EMBARGOACTION);
    EXPECT_STREQ(pEmbargo->GetTag().GetCharPtr(), "EMBARGO");
    EXPECT_STREQ(pLift->GetTag().GetCharPtr(), "REVOKEEMBARGO");
    EXPECT_STREQ(pEmbargo->GetName().GetCharPtr(), "Declare an Embargo");
    EXPECT_STREQ(pLift->GetName().GetCharPtr(), "Lift the Embargo");
    EXPECT_STREQ(pEmbargo->GetDescription().GetCharPtr(),
                 "Close our markets to their merchants, and their faith will not forget it.");
    EXPECT_STREQ(pLift->GetDescription().GetCharPtr(), "Open our markets to their merchants again.");
    EXPECT_STREQ(pEmbargo->GetRequestDescription().GetCharPtr(), "Shall we declare an embargo on Harnwald?");
    EXPECT_STREQ(pLift->GetRequestDescription().GetCharPtr(), "Shall we lift our embargo on Harnwald?");
    // While KLV is Harnwald's vassal, the embargo's description switches to the refusal text.
    CVassal* const pBond = Bind<CVassal>("HRN", "KLV");
    EXPECT_STREQ(pEmbargo->GetDescription().GetCharPtr(), "We cannot close our markets to those we answer to.");
    Diplomacy().DestroyRelation(pBond);
    SetDiplomats("KLV", 0);
    // Once the bond is gone and there are no diplomats, the lift's description gives the diplomat
    // reason instead.
    EXPECT_STREQ(pLift->GetDescription().GetCharPtr(), "We have no diplomat to send.");
}

TEST_F(embargo, written_form_round_trips_and_damage_is_harmless)
{
    // Both flags times three types give six forms, and each must read back unchanged.
    for (bool const value : {true, false})
    {
        for (auto const type : {CDiplomaticAction::REQUEST, CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
        {
            SCOPED_TRACE(std::to_string(value) + " " + std::to_string(type));
            std::unique_ptr<CDiplomaticAction> const pAction = Embargo("KLV", "HRN", value);
            pAction->SetType(type);
            ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pAction));
        }
    }
    // Only an embargo request is damaged; it checks that corrupted written forms do no harm.
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectDamagedFormsAreHarmless(*Embargo("KLV", "HRN")));
}
} // namespace
