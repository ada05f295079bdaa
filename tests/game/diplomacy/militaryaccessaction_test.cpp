// Military access and the offer of it: the recipient's scores, granting, refusing, giving up and revoking access,
// which requests are valid and offered, the texts, and the written form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/data/keywordids.h"
#include "game/diplomacy/militaryaccessaction.h"
#include "game/diplomacy/offermilitaryaccessaction.h"
#include "tests/game/diplomacy/agreementfixture.h"

namespace
{
using agreementtest::agreement_game;

// Fixture for asking for and offering military access. A value of true asks or offers, and false
// gives up or revokes. It can also fake a country's province count, and puts the real list back at
// tear-down.
class military_access : public agreement_game
{
protected:
    std::unique_ptr<CDiplomaticAction> Access(char const* actor, char const* recipient, bool value = true)
    {
        return Make(KEYWORD_MILACCESS, actor, recipient, value);
    }
    std::unique_ptr<CDiplomaticAction> Offer(char const* actor, char const* recipient, bool value = true)
    {
        return Make(KEYWORD_OFFERMILACCESS, actor, recipient, value);
    }
    // Each saved province list is restored before the base tear-down, so the game is left as the
    // fixture built it.
    void TearDown() override
    {
        for (auto& [pCountry, owned] : m_Owned)
        {
            pCountry->GetOwnedProvinces() = owned;
        }
        m_Owned.clear();
        agreement_game::TearDown();
    }

    // The country owns that many provinces, as far as the scores count them
    // (its own list comes back at tear-down).
    void SetProvinceCount(char const* tag, int32_t count)
    {
        CList<int32_t>& owned = Country(tag)->GetOwnedProvinces();
        m_Owned.emplace(Country(tag), owned);
        owned.RemoveAll();
        for (int32_t id = 1; id <= count; ++id)
        {
            owned.Append(id);
        }
    }

    // The original province list of each country changed by SetProvinceCount.
    std::map<CCountry*, CList<int32_t>> m_Owned;
};

// Only the recipient's relation and the two sizes set the score. At 0 the score is 50 and at +50
// it is 100. −49 and −49.9 both give 1, the latter read as −49. At −50 and below the size ratio
// decides: 7 against 2 gives 35, 7 against 3 gives 0, and 7 against 1 at −200 gives 5.
TEST_F(military_access, access_score)
{
    struct SRow
    {
        char const* name;
        int32_t valueRaw; // the recipient's relation towards the actor, thousandths
        int32_t actorProvinces;
        int32_t recipientProvinces;
        bool war;
        int32_t expected;
    };
    SRow const rows[] = {
        {"neutral", 0, 7, 7, false, 50},
        {"friendly enough to be sure", 50000, 7, 7, false, 100},
        {"just above the line", -49000, 7, 7, false, 1},
        {"a value truncated toward zero", -49900, 7, 7, false, 1},
        {"on the line, a much smaller recipient", -50000, 7, 2, false, 35},
        {"on the line, a recipient of half the size", -50000, 7, 3, false, 0},
        {"hostile, a small recipient", -200000, 7, 1, false, 5},
        {"friends at war", 200000, 7, 1, true, 0},
    };
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetValue("KLV", "HRN", Thousandths(row.valueRaw));
        // The actor's side is set to 200 on every row; if it were read, the hostile rows would
        // score higher than expected.
        SetValue("HRN", "KLV", CFixedPoint(200)); // the actor's side is not read
        SetProvinceCount("HRN", row.actorProvinces);
        SetProvinceCount("KLV", row.recipientProvinces);
        // War is never ended inside the loop, so the war row comes last and the rows before it run
        // at peace.
        if (row.war)
        {
            AtWar("HRN", "KLV");
        }
        EXPECT_EQ(Access("HRN", "KLV")->GetAIAcceptance(), row.expected);
    }
}

// Only the recipient's value counts: 200 gives 100, 0 gives 50, −3 gives 49 and −200 gives 0. War
// gives 0 even at 200, and that row comes last for the same reason as above.
TEST_F(military_access, offer_score)
{
    struct SRow
    {
        int32_t value;
        bool war;
        int32_t expected;
    };
    SRow const rows[] = {{200, false, 100}, {0, false, 50}, {-200, false, 0}, {-3, false, 49}, {200, true, 0}};
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.value);
        SetValue("KLV", "HRN", CFixedPoint(row.value));
        // The actor's side is held at −200; if it were read, the friendly rows would drop.
        SetValue("HRN", "KLV", CFixedPoint(-200));
        if (row.war)
        {
            AtWar("HRN", "KLV");
        }
        EXPECT_EQ(Offer("HRN", "KLV")->GetAIAcceptance(), row.expected);
    }
}

// A request for access waits in the recipient's incoming list. Only acceptance gives the actor
// access through the recipient, one way, and adds 10 to both relation values.
TEST_F(military_access, granted_request_opens_the_recipients_land_to_the_actor)
{
    PlayAs("KLV");
    SetBoth("HRN", "KLV", CFixedPoint(0));
    std::unique_ptr<CDiplomaticAction> const pRequest = Access("HRN", "KLV");
    EXPECT_TRUE(pRequest->RequireAcceptance());
    Send(*pRequest);
    EXPECT_FALSE(Status("HRN", "KLV").HasMilitaryAccess());
    EXPECT_EQ(Incoming("KLV"), 1);

    Answer(*pRequest, CDiplomaticAction::ACCEPTED);
    EXPECT_TRUE(Status("HRN", "KLV").HasMilitaryAccess());
    EXPECT_FALSE(Status("KLV", "HRN").HasMilitaryAccess());
    EXPECT_EQ(RelationValue("HRN", "KLV"), CFixedPoint(10));
    EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(10));
    EXPECT_EQ(Told("WEACCMIL"), 1);

    // An answer after access was granted meanwhile changes nothing.
    Answer(*pRequest, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(RelationValue("HRN", "KLV"), CFixedPoint(10));
}

// An accepted offer opens the actor's land: the recipient gets access through HRN, and the reverse
// direction stays closed.
TEST_F(military_access, accepted_offer_opens_the_actors_land_to_the_recipient)
{
    PlayAs("HRN");
    SetBoth("HRN", "KLV", CFixedPoint(0));
    std::unique_ptr<CDiplomaticAction> const pOffer = Offer("HRN", "KLV");
    EXPECT_TRUE(pOffer->RequireAcceptance());
    Send(*pOffer);
    Answer(*pOffer, CDiplomaticAction::ACCEPTED);
    EXPECT_TRUE(Status("KLV", "HRN").HasMilitaryAccess());
    EXPECT_FALSE(Status("HRN", "KLV").HasMilitaryAccess());
    EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(10));
    EXPECT_EQ(Told("OFFACCMILUS"), 1);
}

// Declining either request costs 10 on both sides when HRN is the player, and nothing when neither
// side is. The first row sets no player, so its pass is the computer-only case.
TEST_F(military_access, refusal_costs_ten_unless_both_are_run_by_the_computer)
{
    struct SRow
    {
        char const* name;
        char const* human; // nullptr: both computer-run
        int32_t expected;
    };
    SRow const rows[] = {{"two computer opponents", nullptr, 0}, {"a human actor", "HRN", -10}};
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.human != nullptr)
        {
            PlayAs(row.human);
        }
        for (int kind : {KEYWORD_MILACCESS, KEYWORD_OFFERMILACCESS})
        {
            SetBoth("HRN", "KLV", CFixedPoint(0));
            // Marking the diplomat as arrived before each request stops the previous kind's
            // diplomat from blocking it.
            DiplomatArrived("HRN", "KLV");
            std::unique_ptr<CDiplomaticAction> const pRequest = Make(kind, "HRN", "KLV", true);
            Send(*pRequest);
            Answer(*pRequest, CDiplomaticAction::DECLINED);
            EXPECT_EQ(RelationValue("HRN", "KLV"), CFixedPoint(row.expected));
            EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(row.expected));
            EXPECT_FALSE(Status("HRN", "KLV").HasMilitaryAccess());
            EXPECT_FALSE(Status("KLV", "HRN").HasMilitaryAccess());
        }
    }
    // One of each key in all, which fits messages reaching only the player set in the second row.
    EXPECT_EQ(Told("DECMILUS"), 1);
    EXPECT_EQ(Told("OFFDECMILUS"), 1);
}

// Giving up access needs no answer. The actor loses its access through the recipient, the
// recipient keeps its own, and the recipient's relation falls from 30 to 10.
TEST_F(military_access, giving_up_access_takes_effect_on_the_request)
{
    PlayAs("KLV");
    Status("HRN", "KLV").SetMilitaryAccess(true);
    Status("KLV", "HRN").SetMilitaryAccess(true);
    SetBoth("HRN", "KLV", CFixedPoint(30));
    std::unique_ptr<CDiplomaticAction> const pCancel = Access("HRN", "KLV", false);
    EXPECT_FALSE(pCancel->RequireAcceptance());
    Send(*pCancel);
    EXPECT_FALSE(Status("HRN", "KLV").HasMilitaryAccess());
    EXPECT_TRUE(Status("KLV", "HRN").HasMilitaryAccess()) << "the recipient's own access stays";
    EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(10));
    EXPECT_EQ(Told("CANCMILUS"), 1);

    // A second cancellation finds nothing to give up.
    DiplomatArrived("HRN", "KLV");
    // With the access already gone, a second cancellation would not be carried out.
    EXPECT_FALSE(WouldExecute(*Access("HRN", "KLV", false)));
}

// Revoking an offer closes access in both directions, not just the actor's land, and the actor's
// relation falls from 30 to 10.
TEST_F(military_access, revoking_the_offer_ends_access_both_ways)
{
    Status("HRN", "KLV").SetMilitaryAccess(true);
    Status("KLV", "HRN").SetMilitaryAccess(true);
    SetBoth("HRN", "KLV", CFixedPoint(30));
    std::unique_ptr<CDiplomaticAction> const pRevoke = Offer("HRN", "KLV", false);
    EXPECT_FALSE(pRevoke->RequireAcceptance());
    Send(*pRevoke);
    EXPECT_FALSE(Status("KLV", "HRN").HasMilitaryAccess());
    EXPECT_FALSE(Status("HRN", "KLV").HasMilitaryAccess());
    EXPECT_EQ(RelationValue("HRN", "KLV"), CFixedPoint(10));

    DiplomatArrived("HRN", "KLV");
    EXPECT_FALSE(WouldExecute(*Offer("HRN", "KLV", false)));
}

// Giving up or revoking typed as ACCEPTED is invalid, and sending it leaves both accesses in
// place.
TEST_F(military_access, giving_up_or_revoking_counts_only_as_a_request)
{
    Status("HRN", "KLV").SetMilitaryAccess(true);
    Status("KLV", "HRN").SetMilitaryAccess(true);
    for (int kind : {KEYWORD_MILACCESS, KEYWORD_OFFERMILACCESS})
    {
        std::unique_ptr<CDiplomaticAction> const pAnswer = Make(kind, "HRN", "KLV", false);
        pAnswer->SetType(CDiplomaticAction::ACCEPTED);
        EXPECT_FALSE(pAnswer->IsValid());
        Send(*pAnswer);
    }
    EXPECT_TRUE(Status("HRN", "KLV").HasMilitaryAccess());
    EXPECT_TRUE(Status("KLV", "HRN").HasMilitaryAccess());
}

// Asking is valid only while the actor lacks access through the recipient; giving up needs that
// access. Offering needs the recipient to lack access through the actor; revoking needs the
// recipient to have it.
TEST_F(military_access, validity_and_what_the_interface_offers)
{
    SetDiplomats("HRN", 2);
    EXPECT_TRUE(Access("HRN", "KLV")->IsSelecable());
    EXPECT_TRUE(Offer("HRN", "KLV")->IsSelecable());
    EXPECT_FALSE(Access("HRN", "KLV", false)->IsValid());
    EXPECT_FALSE(Offer("HRN", "KLV", false)->IsValid());

    // The actor's access decides the request, the recipient's the offer.
    Status("HRN", "KLV").SetMilitaryAccess(true);
    EXPECT_FALSE(Access("HRN", "KLV")->IsValid());
    EXPECT_TRUE(Access("HRN", "KLV", false)->IsSelecable());
    EXPECT_TRUE(Offer("HRN", "KLV")->IsValid());
    EXPECT_FALSE(Offer("HRN", "KLV", false)->IsValid());
    Status("HRN", "KLV").SetMilitaryAccess(false);
    Status("KLV", "HRN").SetMilitaryAccess(true);
    EXPECT_TRUE(Access("HRN", "KLV")->IsValid());
    EXPECT_FALSE(Offer("HRN", "KLV")->IsValid());
    EXPECT_TRUE(Offer("HRN", "KLV", false)->IsSelecable());
    Status("KLV", "HRN").SetMilitaryAccess(false);

    // War: still valid, but not offered; the recipient scores it 0.
    AtWar("HRN", "KLV");
    for (int kind : {KEYWORD_MILACCESS, KEYWORD_OFFERMILACCESS})
    {
        std::unique_ptr<CDiplomaticAction> const pRequest = Make(kind, "HRN", "KLV", true);
        EXPECT_TRUE(pRequest->IsValid());
        EXPECT_FALSE(pRequest->IsSelecable());
        EXPECT_EQ(pRequest->GetAIAcceptance(), 0);
    }
}

// A diplomat still on the way from an earlier send leaves the next request offered but stops it
// from being carried out; with no diplomats at all, it is not offered either.
TEST_F(military_access, a_diplomat_on_the_way_leaves_the_action_offered_but_the_request_refused)
{
    SetDiplomats("HRN", 3);
    Send(*Offer("HRN", "KLV"));
    std::unique_ptr<CDiplomaticAction> const pRequest = Access("HRN", "KLV");
    EXPECT_TRUE(pRequest->IsSelecable());
    EXPECT_FALSE(WouldExecute(*pRequest));
    SetDiplomats("HRN", 0);
    EXPECT_FALSE(pRequest->IsSelecable());
}

// Tags, names and request texts depend on kind and value; descriptions also depend on the current
// access, on war and on free diplomats.
TEST_F(military_access, tags_names_and_descriptions)
{
    SetDiplomats("HRN", 2);
    struct SRow
    {
        int kind;
        bool value;
        char const* tag;
        char const* name;
        char const* description;
        char const* request;
    };
    SRow const rows[] = {
        {KEYWORD_MILACCESS, true, "MILACC", "Ask for Military Access",
         "Ask for the right to march our armies through their lands.", "Shall we ask Kolvitz for military access?"},
        {KEYWORD_MILACCESS, false, "CANCELMILACC", "Give up Military Access",
         "Ask for the right to march our armies through their lands.",
         "Shall we give up our military access through Kolvitz?"},
        {KEYWORD_OFFERMILACCESS, true, "OFFERMILACC", "Offer Military Access",
         "Offer them the right to march their armies through our lands.",
         "Shall we offer Kolvitz military access through our lands?"},
        {KEYWORD_OFFERMILACCESS, false, "REVOKEMILACC", "Revoke Military Access", "Revoke Military Access",
         "Shall we close our lands to the armies of Kolvitz?"},
    };
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.tag);
        std::unique_ptr<CDiplomaticAction> const pAction = Make(row.kind, "HRN", "KLV", row.value);
        EXPECT_EQ(pAction->GetToken(), row.kind);
        EXPECT_STREQ(pAction->GetTag().GetCharPtr(), row.tag);
        EXPECT_STREQ(pAction->GetName().GetCharPtr(), row.name);
        EXPECT_STREQ(pAction->GetDescription().GetCharPtr(), row.description);
        EXPECT_STREQ(pAction->GetRequestDescription().GetCharPtr(), row.request);
    }
    Status("HRN", "KLV").SetMilitaryAccess(true);
    EXPECT_STREQ(Access("HRN", "KLV", false)->GetDescription().GetCharPtr(),
                 "Give up the right to march through their lands.");
    Status("HRN", "KLV").SetMilitaryAccess(false);
    AtWar("HRN", "KLV");
    // At war the request's description gives the war as the reason.
    EXPECT_STREQ(Access("HRN", "KLV")->GetDescription().GetCharPtr(), "We are at war with them.");
    SetDiplomats("HRN", 0);
    EXPECT_STREQ(Offer("HRN", "KLV")->GetDescription().GetCharPtr(), "We have no diplomat to send.");
}

// All twelve combinations of kind, value and type are written and read back. The damaged forms are
// checked only on the asking or offering request.
TEST_F(military_access, written_form_round_trips_and_damage_is_harmless)
{
    for (int kind : {KEYWORD_MILACCESS, KEYWORD_OFFERMILACCESS})
    {
        for (bool const value : {true, false})
        {
            for (auto const type :
                 {CDiplomaticAction::REQUEST, CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
            {
                SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(value) + " " + std::to_string(type));
                std::unique_ptr<CDiplomaticAction> const pAction = Make(kind, "HRN", "KLV", value);
                pAction->SetType(type);
                ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pAction));
            }
        }
        ASSERT_NO_FATAL_FAILURE(actiontest::ExpectDamagedFormsAreHarmless(*Make(kind, "HRN", "KLV", true)));
    }
}
} // namespace
