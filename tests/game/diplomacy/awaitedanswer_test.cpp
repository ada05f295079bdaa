// Answers count only for requests that reached the recipient and still wait there, through saves too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/relation.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace
{
// Fixture for answers to an alliance proposal from SRN to HRN; its helpers build requests and
// answers but leave sending them to each test.
class awaited_answers : public actiontest::action_game
{
protected:
    // Gives SRN five diplomats first, then makes the alliance action from SRN to HRN; it is only
    // built here, so HRN waits for it only after a test sends it.
    std::unique_ptr<CDiplomaticAction> Proposal()
    {
        SetDiplomats("SRN", 5);
        return Make(KEYWORD_ALLIANCEACTION, "SRN", "HRN");
    }

    // Clones the request and changes only its type, so the answer carries the same actor,
    // recipient, value and date as the request it answers.
    static std::unique_ptr<CDiplomaticAction> AnswerTo(CDiplomaticAction const& request, CDiplomaticAction::EType type)
    {
        std::unique_ptr<CDiplomaticAction> pAnswer = request.Clone();
        pAnswer->SetType(type);
        return pAnswer;
    }

    bool Allied() const { return Status("SRN", "HRN").HasAlliance(); }
};

TEST_F(awaited_answers, AnAcceptanceOfAProposalNobodyMadeIsRefused)
{
    // The proposal is built but never sent, so HRN waits for nothing; an acceptance matching it
    // field for field is refused both when checked and when sent, and no alliance appears.
    std::unique_ptr<CDiplomaticAction> const pNeverSent = Proposal();
    std::unique_ptr<CDiplomaticAction> const pForged = AnswerTo(*pNeverSent, CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pForged));
    Send(*pForged);
    EXPECT_FALSE(Allied());
}

TEST_F(awaited_answers, OnlyTheAnswerOfTheWaitingRequestCountsAndOnlyOnce)
{
    std::unique_ptr<CDiplomaticAction> const pProposal = Proposal();
    Send(*pProposal);
    ASSERT_EQ(Country("HRN")->GetAwaitedRequests().GetCount(), 1);

    // Terms other than those proposed: the other value, another date, the other side answering.
    std::unique_ptr<CDiplomaticAction> const pOtherValue = AnswerTo(*pProposal, CDiplomaticAction::ACCEPTED);
    // Flipping the value alone is enough for the answer to stop matching the waiting request.
    pOtherValue->SetValue(false);
    EXPECT_FALSE(WouldExecute(*pOtherValue));
    std::unique_ptr<CDiplomaticAction> pOtherDate = Make(KEYWORD_ALLIANCEACTION, "SRN", "HRN");
    // Same actor and recipient as the proposal, but prepared with an earlier date.
    pOtherDate->Prepare(Tag("SRN"), Tag("HRN"), CRZ5Date(1400, 0, 0), true);
    pOtherDate->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pOtherDate));
    std::unique_ptr<CDiplomaticAction> const pReversed = Make(KEYWORD_ALLIANCEACTION, "HRN", "SRN");
    // HRN acting towards SRN with the proposal's own date: the parties are swapped, so it answers
    // nothing HRN is waiting for.
    pReversed->Prepare(Tag("HRN"), Tag("SRN"), pProposal->GetDate(), true);
    pReversed->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(WouldExecute(*pReversed));

    // Only this clone, which differs from the request in type alone, matches; executing it makes
    // the alliance and removes the request from HRN's list, so a later answer to the same
    // proposal, even a decline, is refused.
    std::unique_ptr<CDiplomaticAction> const pAcceptance = AnswerTo(*pProposal, CDiplomaticAction::ACCEPTED);
    ASSERT_TRUE(WouldExecute(*pAcceptance));
    Send(*pAcceptance);
    EXPECT_TRUE(Allied());
    EXPECT_EQ(Country("HRN")->GetAwaitedRequests().GetCount(), 0);
    EXPECT_FALSE(WouldExecute(*AnswerTo(*pProposal, CDiplomaticAction::DECLINED))) << "the request was answered";
}

TEST_F(awaited_answers, ARequestWaitsThroughASaveInBothFormsByteForByte)
{
    std::unique_ptr<CDiplomaticAction> const pProposal = Proposal();
    Send(*pProposal);
    // Runs text first, then binary, so the binary round saves the state the text load rebuilt;
    // each load must give back exactly the bytes that were saved and keep HRN's single waiting
    // request.
    for (bool const binary : { false, true })
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::string const bytes = Saved(binary);
        // The text form is checked for the waiting request in both rounds, since the binary bytes
        // are not searched as text.
        EXPECT_NE(Saved(false).find("awaiting_answer"), std::string::npos);
        CString problem;
        ASSERT_TRUE(m_pGame->LoadFromBytes(bytes, CString("awaited"), problem)) << problem.GetCharPtr();
        EXPECT_EQ(Saved(binary), bytes);
        ASSERT_EQ(Country("HRN")->GetAwaitedRequests().GetCount(), 1);
    }
    // After both reloads the plain acceptance still matches the restored request, so its terms
    // came through the saves intact.
    std::unique_ptr<CDiplomaticAction> const pAcceptance = AnswerTo(*pProposal, CDiplomaticAction::ACCEPTED);
    Send(*pAcceptance);
    EXPECT_TRUE(Allied());
}

TEST_F(awaited_answers, AWaitingRequestThatNamesNoKindOrAnotherCountryIsLeftOutOfALoad)
{
    std::unique_ptr<CDiplomaticAction> const pProposal = Proposal();
    Send(*pProposal);
    std::string const text = Saved(false);
    std::size_t const at = text.find("allianceaction");
    ASSERT_NE(at, std::string::npos);
    // Three damaged copies of the text save: the action keyword overwritten by another word of the
    // same fourteen letters, the first HRN after the recipient entry replaced by KLV, and the
    // keyword given a plain number ahead of the original rest of its block.
    std::string const cases[] = {
        std::string(text).replace(at, 14, "nokindatalllll"),
        std::string(text).replace(text.find("HRN", text.find("recipient", at)), 3, "KLV"),
        text.substr(0, at) + "allianceaction = 7\n" + text.substr(at + 14),
    };
    for (std::string const& damaged : cases)
    {
        CString problem;
        // Whether the load succeeds is not checked; what counts is that every country's waiting
        // list afterwards holds only requests that name that country as recipient and carry a
        // nonzero action token.
        m_pGame->LoadFromBytes(damaged, CString("damaged"), problem);
        for (CCountry const* pCountry : m_pGame->GetCountries())
        {
            if (pCountry == nullptr)
            {
                continue;
            }
            for (CDiplomaticAction const* pWaiting : pCountry->GetAwaitedRequests())
            {
                EXPECT_EQ(pWaiting->GetRecipient(), pCountry->GetCountryTag());
                EXPECT_NE(pWaiting->GetToken(), 0);
            }
        }
    }
}
} // namespace
