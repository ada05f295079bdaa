// Guarantees, warnings and insults: what each changes, when each is valid and offered, who is told, the texts, and
// the written form.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/keywordids.h"
#include "game/diplomacy/guaranteeaction.h"
#include "game/diplomacy/insultaction.h"
#include "game/diplomacy/warningaction.h"
#include "game/province/province.h"
#include "tests/game/diplomacy/agreementfixture.h"

namespace
{
using agreementtest::agreement_game;

// Fixture for the three one-sided actions; the helpers build each action through Make and count
// active relations by token, so tests can check what a single send adds or replaces.
class one_sided_action : public agreement_game
{
protected:
    std::unique_ptr<CDiplomaticAction> Guarantee(char const* actor, char const* recipient)
    {
        // Each helper returns a new action from actor to recipient; the caller owns it through the
        // unique_ptr.
        return Make(KEYWORD_GUARANTEEACTION, actor, recipient);
    }
    std::unique_ptr<CDiplomaticAction> Warning(char const* actor, char const* recipient)
    {
        return Make(KEYWORD_WARNINGACTION, actor, recipient);
    }
    std::unique_ptr<CDiplomaticAction> Insult(char const* actor, char const* recipient)
    {
        return Make(KEYWORD_INSULTACTION, actor, recipient);
    }
    // Counts the active relations whose token equals the given one; with one guarantee and two
    // warnings active, KEYWORD_GUARANTEE gives 1. Tests compare the count before and after a send,
    // so relations the fixture already holds cancel out.
    int32_t ActiveOfKind(int token)
    {
        int32_t count = 0;
        for (CRelation const* pRelation : Diplomacy().GetActiveRelations())
        {
            count += pRelation->GetToken() == token ? 1 : 0;
        }
        return count;
    }
};

// A guarantee needs no answer and scores 0 for the computer; sending it makes one CGuarantee that
// both statuses share, with HRN as first, the action's date as start, and the relation value left
// as it was.
TEST_F(one_sided_action, guarantee_binds_both_statuses_without_asking)
{
    PlayAs("HRN");
    // Both relation values start at 20 so the check further down shows that a guarantee does not
    // change them.
    SetBoth("HRN", "EBH", CFixedPoint(20));
    int32_t const before = ActiveOfKind(KEYWORD_GUARANTEE);
    std::unique_ptr<CDiplomaticAction> const pAction = Guarantee("HRN", "EBH");
    EXPECT_FALSE(pAction->RequireAcceptance());
    EXPECT_EQ(pAction->GetAIAcceptance(), 0);
    Send(*pAction);

    CGuarantee const* const pGuarantee = Status("HRN", "EBH").GetGuarantee();
    ASSERT_NE(pGuarantee, nullptr);
    // The same pointer from both sides: the pair shares one object, and the two statuses tell the
    // guarantor from the guaranteed by direction.
    EXPECT_EQ(Status("EBH", "HRN").GetGuarantee(), pGuarantee);
    EXPECT_TRUE(Status("HRN", "EBH").IsGuaranting());
    EXPECT_TRUE(Status("EBH", "HRN").IsGuaranteed());
    EXPECT_EQ(pGuarantee->GetFirst(), Tag("HRN"));
    EXPECT_EQ(pGuarantee->GetStartDate(), pAction->GetDate());
    EXPECT_TRUE(IsActive(pGuarantee));
    EXPECT_EQ(ActiveOfKind(KEYWORD_GUARANTEE), before + 1);
    EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(20));
    // HRN is both the player and the actor, so it hears the actor's form of the message, once.
    EXPECT_EQ(Told("WEGUARAT"), 1);
    // The copy in the recipient's list asks for nothing.
    EXPECT_EQ(Incoming("EBH"), 1);

    // No second guarantee of the same country.
    DiplomatArrived("HRN", "EBH");
    // The diplomat has been marked as arrived, so the refusal here comes from the guarantee that
    // already exists, not from a diplomat still on the way.
    EXPECT_FALSE(Guarantee("HRN", "EBH")->IsValid());
    EXPECT_FALSE(WouldExecute(*Guarantee("HRN", "EBH")));
}

// A warning also binds both statuses to one CWarning without asking. Here the player is the
// recipient, EBH, so the recipient's form of the message is the one counted.
TEST_F(one_sided_action, warning_binds_both_statuses_without_asking)
{
    PlayAs("EBH");
    int32_t const before = ActiveOfKind(KEYWORD_WARNING);
    std::unique_ptr<CDiplomaticAction> const pAction = Warning("HRN", "EBH");
    EXPECT_FALSE(pAction->RequireAcceptance());
    Send(*pAction);
    CWarning const* const pWarning = Status("HRN", "EBH").GetWarning();
    ASSERT_NE(pWarning, nullptr);
    EXPECT_EQ(Status("EBH", "HRN").GetWarning(), pWarning);
    EXPECT_TRUE(Status("HRN", "EBH").IsWarning());
    // Although the object is shared, IsWarning holds only on the warner's side: HRN towards EBH,
    // not EBH towards HRN.
    EXPECT_FALSE(Status("EBH", "HRN").IsWarning());
    EXPECT_EQ(pWarning->GetStartDate(), pAction->GetDate());
    EXPECT_EQ(ActiveOfKind(KEYWORD_WARNING), before + 1);
    EXPECT_EQ(Told("WARNTOUS"), 1);

    DiplomatArrived("HRN", "EBH");
    EXPECT_FALSE(Warning("HRN", "EBH")->IsValid());
}

TEST_F(one_sided_action, a_guarantee_or_warning_of_the_other_way_round_is_replaced)
{
    // The recipient guarantees and has warned the actor: the actor may still
    // guarantee and warn it; each new relation becomes the pair's one, and the
    // old one leaves the active relations rather than linger there unreferenced.
    CGuarantee* const pOldGuarantee = Bind<CGuarantee>("EBH", "HRN");
    CWarning* const pOldWarning = Bind<CWarning>("EBH", "HRN");
    // Counted after the old relations are bound, so equal counts at the end mean each new relation
    // took the place of an old one rather than being added beside it.
    int32_t const guarantees = ActiveOfKind(KEYWORD_GUARANTEE);
    int32_t const warnings = ActiveOfKind(KEYWORD_WARNING);
    ASSERT_TRUE(Status("HRN", "EBH").IsGuaranteed());
    std::unique_ptr<CDiplomaticAction> const pGuarantee = Guarantee("HRN", "EBH");
    std::unique_ptr<CDiplomaticAction> const pWarning = Warning("HRN", "EBH");
    // The reverse guarantee and warning do not block the actor; both actions stay valid.
    EXPECT_TRUE(pGuarantee->IsValid());
    EXPECT_TRUE(pWarning->IsValid());
    Send(*pGuarantee);
    // The first send's diplomat is marked as arrived so that the warning from the same actor can
    // go out.
    DiplomatArrived("HRN", "EBH");
    Send(*pWarning);

    EXPECT_FALSE(IsActive(pOldGuarantee));
    EXPECT_FALSE(IsActive(pOldWarning));
    EXPECT_EQ(ActiveOfKind(KEYWORD_GUARANTEE), guarantees);
    EXPECT_EQ(ActiveOfKind(KEYWORD_WARNING), warnings);
    EXPECT_TRUE(Status("HRN", "EBH").IsGuaranting());
    // The pair now holds one guarantee, running from HRN, so HRN is no longer the guaranteed side.
    EXPECT_FALSE(Status("HRN", "EBH").IsGuaranteed());
    EXPECT_EQ(Status("EBH", "HRN").GetGuarantee(), Status("HRN", "EBH").GetGuarantee());
    EXPECT_TRUE(Status("HRN", "EBH").IsWarning());
    EXPECT_EQ(Status("EBH", "HRN").GetWarning(), Status("HRN", "EBH").GetWarning());
}

// An insult needs no answer. Each insult takes 50 off both relation values, 10 thousandths off the
// actor's prestige, and gives the recipient one more casus belli against the actor.
TEST_F(one_sided_action, insult_costs_relation_and_prestige_and_gives_the_recipient_a_claim)
{
    PlayAs("HRN");
    SetBoth("HRN", "KLV", CFixedPoint(30));
    // Prestige is raised by one half first; the checks compare against the value read right after
    // this, so only the insult's cost is measured.
    Country("HRN")->AddPrestige(CFixedPoint(1) / CFixedPoint(2));
    CFixedPoint const prestige = Country("HRN")->GetPrestige();
    ASSERT_FALSE(Status("KLV", "HRN").HasCasusBelli());
    // The actor's own claim is recorded instead of assumed, so the check only asks that the insult
    // leaves it as it was.
    bool const actorHadClaim = Status("HRN", "KLV").HasCasusBelli();
    std::unique_ptr<CDiplomaticAction> const pAction = Insult("HRN", "KLV");
    EXPECT_FALSE(pAction->RequireAcceptance());
    Send(*pAction);

    // From 30 on both sides: 30 − 50 = −20.
    EXPECT_EQ(RelationValue("HRN", "KLV"), CFixedPoint(-20));
    EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(-20));
    EXPECT_TRUE(Status("KLV", "HRN").HasCasusBelli());
    EXPECT_EQ(Status("KLV", "HRN").GetCasusBellis().GetCount(), 1);
    EXPECT_EQ(Status("HRN", "KLV").HasCasusBelli(), actorHadClaim);
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige - Thousandths(10));
    EXPECT_EQ(Told("WEINSU"), 1);

    // Insulting again repeats all three.
    DiplomatArrived("HRN", "KLV");
    // A repeated insult is not refused; the count of 2 shows that each insult adds a casus belli,
    // with no merging of duplicates.
    EXPECT_TRUE(WouldExecute(*Insult("HRN", "KLV")));
    Send(*Insult("HRN", "KLV"));
    // −20 − 50 = −70, and prestige falls by a second 10 thousandths to 20 in all.
    EXPECT_EQ(RelationValue("KLV", "HRN"), CFixedPoint(-70));
    EXPECT_EQ(Status("KLV", "HRN").GetCasusBellis().GetCount(), 2);
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige - Thousandths(20));
    EXPECT_EQ(Told("WEINSU"), 2);
}

// All three actions are refused as an answer, stay valid but are not offered when no diplomat is
// free, and are neither valid nor offered during a war.
TEST_F(one_sided_action, nothing_at_war_and_nothing_as_an_answer)
{
    // Two free diplomats, so every action is both valid and offered at the start of each pass.
    SetDiplomats("HRN", 2);
    for (int kind : {KEYWORD_GUARANTEEACTION, KEYWORD_WARNINGACTION, KEYWORD_INSULTACTION})
    {
        SCOPED_TRACE(kind);
        std::unique_ptr<CDiplomaticAction> const pAction = Make(kind, "HRN", "KLV");
        EXPECT_TRUE(pAction->IsValid());
        EXPECT_TRUE(pAction->IsSelecable());
        // An answer to a request nobody is asked is refused: the machine of
        // the recipient could otherwise act in the actor's name.
        for (auto const type : {CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
        {
            // Answers are made on clones, so the original stays a request for the checks that
            // follow.
            std::unique_ptr<CDiplomaticAction> const pAnswer = pAction->Clone();
            pAnswer->SetType(type);
            EXPECT_FALSE(pAnswer->IsValid());
        }
        // Without diplomats the action is still valid, only not offered; the count goes back to 2
        // for the next kind.
        SetDiplomats("HRN", 0);
        EXPECT_TRUE(pAction->IsValid());
        EXPECT_FALSE(pAction->IsSelecable());
        SetDiplomats("HRN", 2);
    }
    // The relation starts at 0, so any effect of the forged answer would show in the value read
    // afterwards.
    SetBoth("HRN", "KLV", CFixedPoint(0));
    std::unique_ptr<CDiplomaticAction> const pForged = Insult("HRN", "KLV");
    pForged->SetType(CDiplomaticAction::ACCEPTED);
    Send(*pForged);
    // Still 0: the insult typed as ACCEPTED is not carried out when sent.
    EXPECT_EQ(RelationValue("HRN", "KLV"), CFixedPoint(0));

    AtWar("HRN", "KLV");
    for (int kind : {KEYWORD_GUARANTEEACTION, KEYWORD_WARNINGACTION, KEYWORD_INSULTACTION})
    {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(Make(kind, "HRN", "KLV")->IsValid());
        EXPECT_FALSE(Make(kind, "HRN", "KLV")->IsSelecable());
        // At war, the description gives the reason instead of the usual text.
        EXPECT_STREQ(Make(kind, "HRN", "KLV")->GetDescription().GetCharPtr(), "We are at war with them.");
    }
}

// Each player hears the form of the message that fits its part: the actor's, the recipient's, a
// third party's, or nothing when that party has not discovered the actor's capital.
TEST_F(one_sided_action, each_player_hears_the_message_of_its_own_part)
{
    // The player of the actor, of the recipient, a third player who knows the
    // actor's capital, and one who does not.
    CProvince const* const pCapital = m_pGame->GetProvince(Country("HRN")->GetCapital());
    ASSERT_NE(pCapital, nullptr);
    char const* knowing = nullptr;
    char const* unknowing = nullptr;
    // Picks the first listed country that has discovered HRN's capital and the first that has not;
    // the test needs one of each.
    for (char const* tag : {"EBH", "SRN", "CRV", "QSH", "VSR", "YSK"})
    {
        bool const knows = pCapital->IsDiscovered(Tag(tag));
        if (knows && knowing == nullptr)
        {
            knowing = tag;
        }
        if (!knows && unknowing == nullptr)
        {
            unknowing = tag;
        }
    }
    ASSERT_NE(knowing, nullptr);
    ASSERT_NE(unknowing, nullptr);
    // One row per listening player: the expected message key for each action, and the province the
    // message should point to.
    struct SRow
    {
        char const* player;
        char const* guarantee;
        char const* warning;
        char const* insult;
        int32_t province; // where the message points
    };
    SRow const rows[] = {
        {"HRN", "WEGUARAT", "WEWARN", "WEINSU", Country("KLV")->GetCapital()},
        {"KLV", "GUARATOUS", "WARNTOUS", "INSUTOUS", Country("HRN")->GetCapital()},
        {knowing, "GUARATOOTHER", "WARNTOOTHER", "INSUOTHER", Country("HRN")->GetCapital()},
        {unknowing, nullptr, nullptr, nullptr, 0},
    };
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.player);
        m_pGame->SetPlayer(Tag(row.player));
        // The loop walks a copy of the active list because it destroys entries as it goes;
        // clearing guarantees and warnings lets the next row send them again as valid actions.
        for (CRelation* pRelation : CList<CRelation*>(Diplomacy().GetActiveRelations()))
        {
            if (pRelation->GetToken() == KEYWORD_GUARANTEE || pRelation->GetToken() == KEYWORD_WARNING)
            {
                Diplomacy().DestroyRelation(pRelation);
            }
        }
        // Sizes are taken before the sends, so only this row's log lines and messages are counted.
        std::size_t const lines = Log().Lines().size();
        std::size_t const messages = MessagesTold().Messages().size();
        for (int kind : {KEYWORD_GUARANTEEACTION, KEYWORD_WARNINGACTION, KEYWORD_INSULTACTION})
        {
            // Marking the diplomat as arrived before each send stops the previous action from
            // blocking the next one.
            DiplomatArrived("HRN", "KLV");
            Send(*Make(kind, "HRN", "KLV"));
        }
        int told = 0;
        for (std::size_t i = lines; i < Log().Lines().size(); ++i)
        {
            // Only log lines of the GameRelease category count, so other logging cannot disturb
            // the expected total of 3.
            told += Log().Lines()[i].m_nCategory == GameRelease.GetKey() ? 1 : 0;
        }
        if (row.guarantee == nullptr)
        {
            EXPECT_EQ(told, 0);
            continue;
        }
        EXPECT_EQ(told, 3);
        // Each names the actor first and the recipient second, at the row's province.
        ASSERT_EQ(MessagesTold().Messages().size(), messages + 3);
        char const* const types[] = { row.guarantee, row.warning, row.insult };
        for (std::size_t i = 0; i < 3; ++i)
        {
            CMessage const& message = *MessagesTold().Messages()[messages + i];
            std::string const text = support::CMessageRecorder::TextOfMessage(message);
            // rfind from position 0 tests for a prefix: the text must start with the expected key
            // followed by ": ".
            EXPECT_EQ(text.rfind(std::string(types[i]) + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(" ACTOR=Harnwald RECIPIENT=Kolvitz MESSENGER=The Chancellery"), std::string::npos) << text;
            EXPECT_TRUE(message.GetTagOne() == Tag("HRN"));
            EXPECT_TRUE(message.GetTagTwo() == Tag("KLV"));
            ASSERT_NE(message.GetProvince(), nullptr);
            EXPECT_EQ(message.GetProvince()->GetID(), row.province);
        }
    }
}

// Each action has a fixed tag, name and request text. The description, though, changes when the
// relation already exists or no diplomat is free.
TEST_F(one_sided_action, tags_names_and_descriptions)
{
    SetDiplomats("HRN", 2);
    struct SRow
    {
        int kind;
        char const* tag;
        char const* name;
        char const* description;
        char const* request;
    };
    SRow const rows[] = {
        {KEYWORD_GUARANTEEACTION, "GUARANT", "Guarantee Independence",
         "Let the world know that whoever attacks them answers to us.",
         "Shall we guarantee the independence of Ebersholt?"},
        {KEYWORD_WARNINGACTION, "WARN", "Send a Warning",
         "Warn them that an attack on their neighbours will not go unanswered.",
         "Shall we send a warning to Ebersholt?"},
        {KEYWORD_INSULTACTION, "INSULT", "Insult", "Send them words no court forgives, at some cost to our standing.",
         "Shall we insult Ebersholt?"},
    };
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.tag);
        std::unique_ptr<CDiplomaticAction> const pAction = Make(row.kind, "HRN", "EBH");
        EXPECT_EQ(pAction->GetToken(), row.kind);
        EXPECT_STREQ(pAction->GetTag().GetCharPtr(), row.tag);
        EXPECT_STREQ(pAction->GetName().GetCharPtr(), row.name);
        EXPECT_STREQ(pAction->GetDescription().GetCharPtr(), row.description);
        EXPECT_STREQ(pAction->GetRequestDescription().GetCharPtr(), row.request);
    }
    // Binding a guarantee and a warning from HRN to EBH is what switches those two descriptions to
    // their "already" texts.
    Bind<CGuarantee>("HRN", "EBH");
    Bind<CWarning>("HRN", "EBH");
    EXPECT_STREQ(Guarantee("HRN", "EBH")->GetDescription().GetCharPtr(), "We already guarantee their independence.");
    EXPECT_STREQ(Warning("HRN", "EBH")->GetDescription().GetCharPtr(), "We have already warned them.");
    SetDiplomats("HRN", 0);
    EXPECT_STREQ(Insult("HRN", "EBH")->GetDescription().GetCharPtr(), "We have no diplomat to send.");
}

// Every kind is written and read back in all three types. Damaged written forms are checked only
// on the request form.
TEST_F(one_sided_action, written_form_round_trips_and_damage_is_harmless)
{
    for (int kind : {KEYWORD_GUARANTEEACTION, KEYWORD_WARNINGACTION, KEYWORD_INSULTACTION})
    {
        for (auto const type : {CDiplomaticAction::REQUEST, CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
        {
            // The trace shows kind and type as numbers, so a failure names the pair that broke.
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(type));
            std::unique_ptr<CDiplomaticAction> const pAction = Make(kind, "HRN", "KLV");
            pAction->SetType(type);
            ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pAction));
        }
        ASSERT_NO_FATAL_FAILURE(actiontest::ExpectDamagedFormsAreHarmless(*Make(kind, "HRN", "KLV")));
    }
}
} // namespace
