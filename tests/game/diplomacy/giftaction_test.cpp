// The gift: its price and the clamps of its factor, what it pays and how far it moves the relation (two draws of
// the game's generator), the messages of the three players, when it may be chosen and sent, its texts, and its
// written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/system/system.h"
#include "game/country/monarch.h"
#include "game/diplomacy/giftaction.h"
#include "game/province/province.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace
{
using actiontest::action_game;

// Turns a CString into a std::string, so the EXPECT_EQ checks below compare contents and not
// pointers.
std::string Text(CString const& text)
{
    return text.GetCharPtr();
}

class gift : public action_game
{
protected:
    std::unique_ptr<CSendGiftAction> Gift(char const* actor, char const* recipient)
    {
        std::unique_ptr<CDiplomaticAction> pAction = Make(KEYWORD_GIFTACTION, actor, recipient);
        // The fixture builds a plain CDiplomaticAction; dynamic_cast gives an empty pointer if the
        // keyword made some other type.
        return std::unique_ptr<CSendGiftAction>(dynamic_cast<CSendGiftAction*>(pAction.release()));
    }

    static int32_t SkillOf(CCountry const* pCountry)
    {
        // A country without a current monarch counts as skill 0.
        return pCountry->GetCurrentMonarch() != nullptr ? pCountry->GetCurrentMonarch()->GetDiplomaticSkill() : 0;
    }

    // The relation change the next two draws give an actor's gift.
    CFixedPoint NextChange(char const* actor) const
    {
        // Both values are drawn from the local hand taken from Hand(). gain = first % 25 (0 to
        // 24); weight = (second % 3 + skill) x 0.2. Example: draws 30 and 7 with skill 4 give gain
        // 5, weight (1 + 4) x 0.2 = 1, change 5.
        worldgame::CHandRandom hand = Hand();
        CFixedPoint const gain(hand.Next() % 25);
        CFixedPoint const weight = CFixedPoint(hand.Next() % 3 + SkillOf(Country(actor))) * CFixedPoint(0.2f);
        return gain * weight;
    }

    static CFixedPoint Clamped(CFixedPoint value)
    {
        // Relation values are expected to stay between -200 and 200, so predictions are clamped
        // the same way.
        return value > CFixedPoint(200) ? CFixedPoint(200) : value < CFixedPoint(-200) ? CFixedPoint(-200) : value;
    }
};
} // namespace

TEST(gift_price, TheWorkedPricesAndTheClampsOfTheFactor)
{
    struct SCase
    {
        int32_t m_nActorCities;
        int32_t m_nRecipientCities;
        int32_t m_nSkill;
        int32_t m_nThousandths;
    };
    // Each row gives actor cities, recipient cities, skill and the expected price in thousandths,
    // so 20000 is 20.0 ducats.
    for (SCase const& row : {
             SCase{ 12, 12, 0, 20000 },
             SCase{ 24, 12, 3, 26000 },
             SCase{ 6, 6, 3, 13000 },
             SCase{ 1, 30, 5, 6600 },
             SCase{ 30, 60, 9, 60000 },
             // One city or none: the small ratio twice, under the floor for any skill below 73.
             SCase{ 1, 1, 0, 6600 },
             SCase{ 0, 50, 72, 6600 },
             SCase{ 1, 1, 80, 7200 },
             // The ceiling.
             SCase{ 100, 1000, 20, 60000 },
             // A ratio below the floor of 0.2 counts as 0.2.
             SCase{ 24, 1, 0, 8000 },
         })
    {
        // PriceFor is static and needs no game, so the table can test the formula on its own.
        CFixedPoint const price = CSendGiftAction::PriceFor(row.m_nActorCities, row.m_nRecipientCities, row.m_nSkill);
        EXPECT_EQ(price.GetUnderlyingValue(), row.m_nThousandths)
            << row.m_nActorCities << " cities to " << row.m_nRecipientCities << ", skill " << row.m_nSkill;
        // Whatever the inputs, the price stays between 6.6 and 60.
        EXPECT_GE(price.GetUnderlyingValue(), 6600);
        EXPECT_LE(price.GetUnderlyingValue(), 60000);
    }
}

TEST_F(gift, ThePriceFollowsTheCountriesAsTheyStand)
{
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
    // The price takes the actor's cities, the recipient's cities and the recipient's monarch
    // skill, read when GetPrice is called.
    EXPECT_EQ(pGift->GetPrice(), CSendGiftAction::PriceFor(Country("SRN")->GetNumOfCities(),
                                                            Country("HRN")->GetNumOfCities(), SkillOf(Country("HRN"))));
    EXPECT_GT(Country("SRN")->GetNumOfCities(), 0);
}

TEST_F(gift, ItPaysThePriceAndMovesTheRelationByTwoDraws)
{
    SetDiplomats("SRN", 2);
    SetTreasury("SRN", CFixedPoint(300));
    SetTreasury("HRN", CFixedPoint(50));
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
    CFixedPoint const price = pGift->GetPrice();
    CFixedPoint const before = RelationValue("SRN", "HRN");
    // Predicted before Send, so it uses the same two draws the gift will consume.
    CFixedPoint const change = NextChange("SRN");
    int64_t const draws = Draws();
    Send(*pGift);
    // A gift consumes exactly two draws: one for the gain and one for the weight.
    EXPECT_EQ(Draws() - draws, 2);
    EXPECT_EQ(Country("SRN")->GetTreasury(), CFixedPoint(300) - price);
    EXPECT_EQ(Country("HRN")->GetTreasury(), CFixedPoint(50) + price);
    EXPECT_EQ(RelationValue("SRN", "HRN"), Clamped(before + change));
    // The change applies to both directions, which stay equal.
    EXPECT_EQ(RelationValue("HRN", "SRN"), RelationValue("SRN", "HRN"));
    // Nobody answers a gift: the copy that reached the recipient's list is only read there.
    EXPECT_EQ(Country("HRN")->GetIncommingActions().GetCount(), 1);
    EXPECT_FALSE((*Country("HRN")->GetIncommingActions().GetHead())->RequireAcceptance());
    // With no acceptance to give, the computer's acceptance score is 0.
    EXPECT_EQ(pGift->GetAIAcceptance(), 0);
}

TEST_F(gift, TheChangeStaysWithinItsSpreadAndTheRelationWithinItsBounds)
{
    // Many gifts from country to country: each change lies within 0 and 24 x (2 + skill) x 0.2.
    for (char const* actor : { "SRN", "HRN", "KLV", "EBH" })
    {
        // The largest change: gain 24 and a weight draw of 2. For skill 3 that is 24 x 5 x 0.2 =
        // 24.
        CFixedPoint const most = CFixedPoint(24 * (2 + SkillOf(Country(actor)))) * CFixedPoint(0.2f);
        for (int round = 0; round < 12; ++round)
        {
            std::unique_ptr<CSendGiftAction> const pGift = Gift(actor, "VRK");
            // The treasury is refilled each round, so a shortage of money never limits the gift.
            SetTreasury(actor, CFixedPoint(1000));
            CFixedPoint const before = RelationValue(actor, "VRK");
            CFixedPoint const change = NextChange(actor);
            EXPECT_GE(change, CFixedPoint(0));
            EXPECT_LE(change, most);
            // The command runs directly, twelve times in a row to the same recipient; the relation
            // is clamped at 200 each time.
            pGift->CreateCommand()->Execute();
            EXPECT_EQ(RelationValue(actor, "VRK"), Clamped(before + change));
            EXPECT_LE(RelationValue(actor, "VRK"), CFixedPoint(200));
        }
    }
}

TEST_F(gift, AComputerRunGiverPaysAtMostItsTreasuryAndTheRecipientGetsWhatWasPaid)
{
    // Three ducats are below any price, since the lowest price is 6.6, so the gift cannot be
    // chosen but is sent anyway.
    SetTreasury("SRN", CFixedPoint(3));
    SetTreasury("HRN", CFixedPoint(0));
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
    ASSERT_GT(pGift->GetPrice(), CFixedPoint(3));
    EXPECT_FALSE(pGift->IsSelecable());
    Send(*pGift);
    // A computer-run giver pays only what it has, and the recipient gets that amount rather than
    // the price.
    EXPECT_EQ(Country("SRN")->GetTreasury(), CFixedPoint(0));
    EXPECT_EQ(Country("HRN")->GetTreasury(), CFixedPoint(3));
}

TEST_F(gift, APlayersGiftIsPaidEvenBeyondTheTreasury)
{
    // As the player, the actor pays the full price and its treasury goes below zero.
    PlayAs("SRN");
    SetTreasury("SRN", CFixedPoint(3));
    SetTreasury("HRN", CFixedPoint(0));
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
    CFixedPoint const price = pGift->GetPrice();
    Send(*pGift);
    EXPECT_EQ(Country("SRN")->GetTreasury(), CFixedPoint(3) - price);
    EXPECT_EQ(Country("HRN")->GetTreasury(), price);
}

TEST_F(gift, AGiftBetweenCountriesAtWarChangesNothing)
{
    // SRN and CRV must already be at war; otherwise this test would prove nothing.
    ASSERT_TRUE(Status("SRN", "CRV").HasWar());
    SetTreasury("SRN", CFixedPoint(300));
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "CRV");
    EXPECT_FALSE(pGift->IsValid());
    EXPECT_FALSE(pGift->IsSelecable());
    CFixedPoint const relation = RelationValue("SRN", "CRV");
    int64_t const draws = Draws();
    Send(*pGift);
    EXPECT_EQ(Country("SRN")->GetTreasury(), CFixedPoint(300));
    EXPECT_EQ(RelationValue("SRN", "CRV"), relation);
    // An invalid gift does not touch the generator, send a diplomat, or add an entry to the
    // recipient's list.
    EXPECT_EQ(Draws(), draws);
    EXPECT_FALSE(Country("SRN")->HasDiplomatEnroute(Tag("CRV")));
    EXPECT_TRUE(Country("CRV")->GetIncommingActions().IsEmpty());
}

TEST_F(gift, EachPlayerIsToldOnceByHisPartInIt)
{
    // KLV has seen the giver's capital and YSK has not; this decides whether a third party is
    // told.
    ASSERT_TRUE(m_pGame->GetProvince(Country("SRN")->GetCapital())->IsDiscovered(Tag("KLV")));
    ASSERT_FALSE(m_pGame->GetProvince(Country("SRN")->GetCapital())->IsDiscovered(Tag("YSK")));
    struct SCase
    {
        char const* m_Player;
        char const* m_Told;
    };
    int sent = 0;
    for (SCase const& row : { SCase{ "SRN", "WEGIFT" }, SCase{ "HRN", "GIFTTOUS" }, SCase{ "KLV", "GIFTTOOTHER" },
                              SCase{ "YSK", nullptr } })
    {
        SCOPED_TRACE(row.m_Player);
        PlayAs(row.m_Player);
        SetTreasury("SRN", CFixedPoint(300));
        std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
        CFixedPoint const change = NextChange("SRN");
        // The message gives the price with two decimals.
        std::string const value = Text(CString(pGift->GetPrice(), 2));
        std::size_t const before = MessagesTold().Lines().size();
        pGift->CreateCommand()->Execute();
        ++sent;
        int told = 0;
        std::vector<std::string> const lines = MessagesTold().Lines();
        for (std::size_t line = before; line < lines.size(); ++line)
        {
            std::string const& logged = lines[line];
            for (char const* key : { "WEGIFT:", "GIFTTOUS:", "GIFTTOOTHER:" })
            {
                // rfind(key, 0) == 0 is a starts-with test on the logged line.
                if (logged.rfind(key, 0) == 0)
                {
                    ++told;
                    // Whatever the message key is, it must be the one expected for this player's
                    // part.
                    EXPECT_EQ(logged.rfind(std::string(row.m_Told != nullptr ? row.m_Told : "") + ":", 0), 0u)
                        << logged;
                    EXPECT_NE(logged.find(" VALUE=" + value + " "), std::string::npos) << logged;
                    // The change is reported as a positive amount; the direction goes in INCDEC.
                    EXPECT_NE(logged.find(" CHANGE=" + Text(CString(change.Abs(), 2)) + " "), std::string::npos)
                        << logged;
                    EXPECT_NE(logged.find(" INCDEC=increased"), std::string::npos) << logged;
                    EXPECT_NE(logged.find(" MESSENGER=The Chancellery "), std::string::npos) << logged;
                    EXPECT_NE(logged.find(" ACTOR=" + Text(Country("SRN")->GetName()) + " "), std::string::npos);
                }
            }
        }
        // The giver, the recipient and the third party that knows the giver hear once; YSK hears
        // nothing.
        EXPECT_EQ(told, row.m_Told != nullptr ? 1 : 0);
    }
    EXPECT_EQ(sent, 4);
}

TEST_F(gift, WhenItMayBeChosen)
{
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
    CFixedPoint const price = pGift->GetPrice();
    struct SCase
    {
        char const* m_Name;
        int32_t m_nDiplomats;
        CFixedPoint m_Treasury;
        bool m_bSelectable;
    };
    // The limit is inclusive: the exact price is enough, one thousandth less is not, and no
    // diplomat is never enough.
    for (SCase const& row : { SCase{ "enough of both", 1, price + CFixedPoint(1), true },
                              SCase{ "the price exactly", 1, price, true },
                              SCase{ "a thousandth short", 1, price - Thousandths(1), false },
                              SCase{ "no diplomat", 0, price * 2, false } })
    {
        SCOPED_TRACE(row.m_Name);
        SetDiplomats("SRN", row.m_nDiplomats);
        SetTreasury("SRN", row.m_Treasury);
        EXPECT_EQ(pGift->IsSelecable(), row.m_bSelectable);
        // Validity ignores money and diplomats; only the choice depends on them.
        EXPECT_TRUE(pGift->IsValid());
    }
    // A diplomat on the way does not stop the choice, but the command of a new request.
    SetDiplomats("SRN", 3);
    SetTreasury("SRN", price * 3);
    // The sent gift leaves a diplomat on the way to Harnwald.
    Send(*pGift);
    EXPECT_TRUE(pGift->IsSelecable());
    // Even while it can still be chosen, a second request is refused at command time.
    EXPECT_FALSE(WouldExecute(*pGift));
}

TEST_F(gift, TheTextsAreTheLocalisedOnes)
{
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
    // Names and requests show the price with one decimal, unlike the two used in messages.
    std::string const cost = Text(CString(pGift->GetPrice(), 1));
    EXPECT_EQ(Text(pGift->GetName()), "Send a gift (" + cost + " ducats)");
    EXPECT_EQ(Text(pGift->GetTag()), "SENDGIFT");
    EXPECT_EQ(Text(pGift->GetRequestDescription()), "Send " + Text(Country("HRN")->GetName()) + " a gift of " + cost +
                                                         " ducats?");
    // Built directly with the game's date, the action has the same name as one made through the
    // fixture.
    EXPECT_EQ(Text(CSendGiftAction(Tag("SRN"), Tag("HRN"), m_pGame->GetDate()).GetName()),
              "Send a gift (" + cost + " ducats)");
    // The name of a worked price.
    EXPECT_EQ(Text(CString(CSendGiftAction::PriceFor(24, 12, 3), 1)), "26.0");

    SetDiplomats("SRN", 2);
    // Exactly the price counts as enough for the positive description, and one thousandth less
    // gives the treasury reason.
    SetTreasury("SRN", pGift->GetPrice());
    EXPECT_EQ(Text(pGift->GetDescription()), "A gift of money will warm their opinion of us.");
    SetTreasury("SRN", pGift->GetPrice() - Thousandths(1));
    EXPECT_EQ(Text(pGift->GetDescription()), "Our treasury cannot pay for a worthy gift.");
    SetDiplomats("SRN", 0);
    EXPECT_EQ(Text(pGift->GetDescription()), "We have no diplomat to send.");
    std::unique_ptr<CSendGiftAction> const pAtWar = Gift("SRN", "CRV");
    SetDiplomats("SRN", 2);
    // War outranks the other reasons even with diplomats present.
    EXPECT_EQ(Text(pAtWar->GetDescription()), "We are at war with them.");
    // A diplomat on the way comes first: today is 30 May 1453, he arrives a month later.
    SetTreasury("SRN", CFixedPoint(500));
    Send(*pGift);
    // With a diplomat on the way, his arrival is reported ahead of the missing diplomats.
    SetDiplomats("SRN", 0);
    EXPECT_EQ(Text(pGift->GetDescription()), "Our diplomat is still on the way and arrives on 30 June, 1453.");
}

TEST_F(gift, ItsBlockRoundTripsAndDamagedFormsNeverHarm)
{
    std::unique_ptr<CSendGiftAction> const pGift = Gift("SRN", "HRN");
    // Unlike the embargo test, only the request form is written and read back here.
    actiontest::ExpectRoundTrip(*pGift);
    actiontest::ExpectDamagedFormsAreHarmless(*pGift);
}
