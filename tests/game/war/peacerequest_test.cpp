// Peace requests through the local session on the sample world's Brevaine War (Serrane and Skervold against Corvalle
// and its vassal Vellise): who may ask, what an accepted peace carries out, what a refusal costs, the computer
// opponent's answer, and the request's block on the wire.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/war/peaceoffer.h"
#include "game/war/war.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/game/diplomacy/delivered.h"
#include "tests/game/war/peacefixture.h"
#include "tests/game/world/sampleprovinces.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
using sampleprovinces::CASTRELLE;
using sampleprovinces::CORVAY;
using sampleprovinces::BREVAUX;
using peacetest::Letters;
using peacetest::Text;

// Parses peace terms from script text, so a test can hand in values the CPeaceOffer setters would
// not produce, such as a negative treasury or a province id beyond the map. ReadSimpleStatement
// runs on the reader before Read parses the offer.
CPeaceOffer TermsFromText(std::string const& text)
{
    support::CMemoryReader reader(text);
    reader->ReadSimpleStatement();
    CPeaceOffer offer;
    offer.Read(*reader);
    return offer;
}

// Serializes a command in text or binary form and returns the bytes. Tests compare these bytes
// across a round trip, or edit the text form before reading it back.
std::string WrittenCommand(CCommand const& command, bool binary)
{
    support::COutput output(binary);
    command.WriteCommand(*output);
    return output.Bytes();
}

// Reads bytes back through the command factory with a reader named "game". The result may be null,
// and the fuzz test checks for that before using it.
std::unique_ptr<CCommand> ReadCommand(std::string const& bytes, bool binary)
{
    support::CInput const input(bytes);
    CReader reader(input.MakeLexer(binary).release(), CString("game"));
    return CCommandFactory::ReadCommand(reader);
}

// Each test runs on the sample world with the war between Serrane and Corvalle already found in
// SetUp. Requests are built here, posted to the headless session and executed at once.
class peace_request : public worldgame::game_with_map
{
protected:
    // The base SetUp loads the world. The fatal-failure check stops the test before the war lookup
    // if that load failed. Each of the four belligerents then gets three more diplomats, so
    // requests are not turned down for lack of envoys unless a test uses them up.
    void SetUp() override
    {
        game_with_map::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_pWar = peace::WarBetween(Tag("SRN"), Tag("CRV"));
        ASSERT_NE(m_pWar, nullptr);
        for (char const* tag : {"SRN", "SKV", "CRV", "VLS"})
        {
            Country(tag)->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(3));
        }
    }

    // Looks up a province by id in the running game.
    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }

    // Every request is dated today, from actor to recipient, carrying the given terms.
    static CRequestPeaceAction Request(char const* actor, char const* recipient, CPeaceOffer const& terms)
    {
        return CRequestPeaceAction(Tag(actor), Tag(recipient), terms, CCurrentGameState::Today());
    }

    static CPeaceOffer Demand() { return DemandOrOffer(true); }
    static CPeaceOffer Offer() { return DemandOrOffer(false); }
    // The demand flag decides who pays the gold. On an accepted demand the recipient pays the
    // actor, and on an offer the actor pays the recipient, as the two gold tests check.
    static CPeaceOffer DemandOrOffer(bool demand)
    {
        CPeaceOffer terms;
        terms.SetIsDemanding(demand);
        return terms;
    }

    // The command carries a copy of the action; returns whether the session found it valid.
    bool Send(CRequestPeaceAction& action, CDiplomaticAction::EType type)
    {
        // An answer must refer to a request that has already arrived, so the action is delivered
        // first. A REQUEST skips this step.
        if (type != CDiplomaticAction::REQUEST)
        {
            actiontest::Deliver(action);
        }
        action.SetType(type);
        std::unique_ptr<CDiplomaticActionCommand> pCommand = action.CreateCommand();
        // Validity is read before Post, because release hands the command to the session and the
        // local pointer is empty afterwards.
        bool const valid = pCommand->IsValid();
        m_pHeadless->AccessSession().Post(pCommand.release(), false);
        // Posted commands are executed at once, so their effects are visible as soon as Send
        // returns.
        m_pHeadless->ExecutePostedCommands();
        return valid;
    }

    // The request goes out, then the recipient's answer comes back.
    bool Agree(CRequestPeaceAction action, CDiplomaticAction::EType answer = CDiplomaticAction::ACCEPTED)
    {
        // The action is taken by value, so the caller's copy keeps its type. Only the answer's
        // validity is returned; the result of the request step is ignored.
        Send(action, CDiplomaticAction::REQUEST);
        return Send(action, answer);
    }

    // True when WarBetween finds a war with the first country's tag given first. Tests check both
    // orders.
    bool AtWar(char const* first, char const* second) const
    {
        return peace::WarBetween(Tag(first), Tag(second)) != nullptr;
    }

    // Gives Serrane control of every province Corvalle owns, which brings Serrane's war score
    // against Corvalle to 100. The annexation and better-demand tests need that score. The owned
    // ids are copied first, so the loop walks a fixed set.
    void ConquerCorvalle()
    {
        CList<int32_t> const owned(Country("CRV")->GetOwnedProvinces());
        for (int32_t id : owned)
        {
            Province(id)->SetController(Tag("SRN"));
        }
        ASSERT_EQ(m_pWar->GetWarScore(Tag("SRN"), Tag("CRV")), 100);
    }

    // Set in SetUp. Tests that call TearDown and SetUp again get the new world's war here.
    CWar* m_pWar = nullptr;
};

// Both leaders may make peace with each other, and the minor ally Skervold may make peace with
// Corvalle. A peace between Skervold and the vassal Vellise is refused as a separate peace. A
// peace between Serrane and Vellise is refused because the lesser partner can't make peace.
// Qeshar, which is outside the war, is refused with the plain description.
TEST_F(peace_request, OnlyALeaderMakesPeaceAndAVassalNotWithoutItsOverlord)
{
    struct SCase
    {
        char const* m_Actor;
        char const* m_Recipient;
        bool m_bValid;
        char const* m_Description;
    };
    // In every case validity and selectability agree, and the description tells why the action is
    // or is not possible.
    std::vector<SCase> const cases = {
        {"SRN", "CRV", true, "DECWARDESC"},
        {"CRV", "SKV", true, "DECWARDESC"},
        {"SKV", "CRV", true, "DECWARDESC"},
        {"SKV", "VLS", false, "NO_SEPARATE_PEACE"},
        {"SRN", "VLS", false, "LESSER_CANT_PEACE"},
        {"SRN", "QSH", false, "DECWARDESC"},
    };
    for (SCase const& c : cases)
    {
        CRequestPeaceAction const action = Request(c.m_Actor, c.m_Recipient, Demand());
        EXPECT_EQ(action.IsValid(), c.m_bValid) << c.m_Actor << " " << c.m_Recipient;
        EXPECT_EQ(action.IsSelecable(), c.m_bValid) << c.m_Actor << " " << c.m_Recipient;
        EXPECT_EQ(action.GetDescription(), Text(c.m_Description)) << c.m_Actor << " " << c.m_Recipient;
    }
    // These properties don't depend on the pair. A peace request is named by its title, has no
    // request text, uses the requestpeace keyword and needs an answer.
    CRequestPeaceAction const peace = Request("SRN", "CRV", Demand());
    EXPECT_EQ(peace.GetName(), Text("PEACETITLE"));
    EXPECT_TRUE(peace.GetRequestDescription().IsEmpty());
    EXPECT_EQ(peace.GetToken(), KEYWORD_REQUESTPEACE);
    EXPECT_TRUE(peace.RequireAcceptance());
}

// Once Serrane's request has gone out, its diplomat is en route. The same action then describes
// the arrival date and can't be selected again.
TEST_F(peace_request, ADiplomatOnTheWayOrNoneAtHomeIsTold)
{
    CRequestPeaceAction action = Request("SRN", "CRV", Demand());
    EXPECT_TRUE(Send(action, CDiplomaticAction::REQUEST));
    ASSERT_TRUE(Country("SRN")->HasDiplomatEnroute(Tag("CRV")));
    // The expected text is built the same way the description is, with DATE filled in from the
    // diplomat's arrival date in its long form.
    CText enroute = CCreateText(__FILE__, __LINE__)(CString("ENROUTE"));
    enroute.Set(CString("DATE"), Country("SRN")->GetDiplomatArrival(Tag("CRV")).GetLongRZ5String());
    EXPECT_EQ(action.GetDescription(), enroute.GetString());
    EXPECT_FALSE(action.IsSelecable());
    // The request is in Corvalle's incoming list; a request for the same pair is refused meanwhile.
    EXPECT_EQ(Country("CRV")->GetIncommingActions().GetCount(), 1);
    // A second command for the same pair, again typed REQUEST, is invalid while the first request
    // waits in Corvalle's list.
    std::unique_ptr<CDiplomaticActionCommand> const pSecond = action.CreateCommand();
    pSecond->GetAction().SetType(CDiplomaticAction::REQUEST);
    EXPECT_FALSE(pSecond->IsValid());

    CRequestPeaceAction const skervold = Request("SKV", "CRV", Demand());
    // Ten uses are meant to leave Skervold without diplomats. The description then reads
    // NODIPLOMATS and the action can't be selected, yet IsValid stays true, so a lack of envoys
    // only blocks selection.
    for (int32_t used = 0; used < 10; ++used)
    {
        Country("SKV")->UseEnvoy(ENVOY_DIPLOMATS);
    }
    EXPECT_EQ(skervold.GetDescription(), Text("NODIPLOMATS"));
    EXPECT_FALSE(skervold.IsSelecable());
    EXPECT_TRUE(skervold.IsValid());
}

// A demand for Castrelle, 120 gold and vassalage, once accepted, is carried out in full and ends
// the war for all four countries.
TEST_F(peace_request, AnAcceptedDemandMovesProvincesGoldAndVassalageAndEndsTheWar)
{
    CCountry& serrane = *Country("SRN");
    CCountry& corvalle = *Country("CRV");
    // Corvalle is given 500 gold, enough to pay the 120 in full.
    corvalle.ChangeTreasury(CFixedPoint(500));
    CFixedPoint const serraneGold = serrane.GetTreasury();
    CFixedPoint const corvalleGold = corvalle.GetTreasury();
    CFixedPoint const serraneBadboy = serrane.GetBadboy();
    CFixedPoint const relation = serrane.GetRelation(Tag("CRV"))->GetValue();
    // Relations start below -100. Both directions are later expected at this value plus 300, so
    // they must start from the same value.
    ASSERT_LT(relation, CFixedPoint(-100));
    // Corvalle's badboy is raised by 3 before the baseline is taken. The accepted peace then
    // lowers it by one while Serrane's rises by one.
    corvalle.AddBadboy(CFixedPoint(3));
    CFixedPoint const corvalleBadboy = corvalle.GetBadboy();
    CPeaceOffer terms = Demand();
    terms.AddProvince(Province(CASTRELLE));
    terms.SetGold(120);
    terms.SetBecomeVassal(true);
    EXPECT_TRUE(Agree(Request("SRN", "CRV", terms)));

    // Castrelle's owner and controller both become Serrane.
    EXPECT_STREQ(Province(CASTRELLE)->GetOwner().GetTag(), "SRN");
    EXPECT_STREQ(Province(CASTRELLE)->GetController().GetTag(), "SRN");
    EXPECT_EQ(serrane.GetTreasury(), serraneGold + CFixedPoint(120));
    EXPECT_EQ(corvalle.GetTreasury(), corvalleGold - CFixedPoint(120));
    EXPECT_EQ(serrane.GetBadboy(), serraneBadboy + CFixedPoint(1));
    EXPECT_EQ(corvalle.GetBadboy(), corvalleBadboy - CFixedPoint(1));
    // Corvalle's overlord becomes Serrane, and Serrane's relation to Corvalle leads the vassalage.
    EXPECT_STREQ(corvalle.GetOverlord().GetTag(), "SRN");
    EXPECT_TRUE(serrane.GetRelation(Tag("CRV"))->IsLeadingVassal());
    EXPECT_EQ(serrane.GetRelation(Tag("CRV"))->GetValue(), relation + CFixedPoint(300));
    EXPECT_EQ(corvalle.GetRelation(Tag("SRN"))->GetValue(), relation + CFixedPoint(300));
    // Both leaders made peace: every country left the war.
    EXPECT_TRUE(m_pWar->GetAttackers().IsEmpty());
    EXPECT_TRUE(m_pWar->GetDefenders().IsEmpty());
    for (char const* attacker : {"SRN", "SKV"})
    {
        for (char const* defender : {"CRV", "VLS"})
        {
            EXPECT_FALSE(AtWar(attacker, defender)) << attacker << " " << defender;
            EXPECT_FALSE(AtWar(defender, attacker)) << attacker << " " << defender;
        }
    }
    // Once the war is over the answer no longer applies.
    CRequestPeaceAction again = Request("SRN", "CRV", Demand());
    // Send delivers the action first, but no war is left between the pair, so the answer is
    // invalid.
    EXPECT_FALSE(Send(again, CDiplomaticAction::ACCEPTED));
}

TEST_F(peace_request, ASeparatePeaceWithAMinorEnemyLeavesTheWarGoingOn)
{
    // Corvalle leads its side; Skervold is Serrane's ally and leaves alone.
    EXPECT_TRUE(Agree(Request("CRV", "SKV", Demand())));
    // Only Skervold leaves the war. Vellise stays at war with Serrane, yet it no longer fights
    // Skervold, because its overlord's peace covers it.
    EXPECT_EQ(Letters(m_pWar->GetAttackers()), (std::vector<std::string>{"SRN"}));
    EXPECT_EQ(Letters(m_pWar->GetDefenders()), (std::vector<std::string>{"CRV", "VLS"}));
    EXPECT_FALSE(AtWar("SKV", "CRV"));
    EXPECT_FALSE(AtWar("VLS", "SKV"));
    EXPECT_TRUE(AtWar("SRN", "CRV"));
    EXPECT_TRUE(AtWar("SRN", "VLS"));
}

// Skervold, a minor taker, forces its religion on Corvalle. Corvalle is marked force-converted,
// and only Skervold leaves the war.
TEST_F(peace_request, AMinorTakerLeavesAloneAndTheGiverAdoptsItsFaith)
{
    CCountry& corvalle = *Country("CRV");
    CReligion* const pSkervish = Country("SKV")->GetReligion();
    // The two religions must differ, or the conversion check below would prove nothing.
    ASSERT_NE(corvalle.GetReligion(), pSkervish);
    CPeaceOffer terms = Demand();
    terms.SetForceReligiousConversion(true);
    EXPECT_TRUE(Agree(Request("SKV", "CRV", terms)));
    EXPECT_EQ(corvalle.GetReligion(), pSkervish);
    EXPECT_TRUE(corvalle.IsForceConverted());
    EXPECT_EQ(Letters(m_pWar->GetAttackers()), (std::vector<std::string>{"SRN"}));
    EXPECT_EQ(Letters(m_pWar->GetDefenders()), (std::vector<std::string>{"CRV", "VLS"}));
    EXPECT_FALSE(AtWar("SKV", "CRV"));
}

// Renouncing a claim removes Corvalle's core on Brevaux. Cancelling the vassalage leaves Vellise
// without an overlord, and Corvalle's relation to it without a dependency.
TEST_F(peace_request, TheGiverRenouncesItsClaimsAndFreesItsVassals)
{
    CCountry& corvalle = *Country("CRV");
    CFixedPoint const corvallePrestige = corvalle.GetPrestige();
    CPeaceOffer terms = Demand();
    terms.AddCoreClaim(Province(BREVAUX));
    terms.AddVassalToCancel(Tag("VLS"));
    ASSERT_TRUE(corvalle.GetRelation(Tag("VLS"))->IsLeadingVassal());
    EXPECT_TRUE(Agree(Request("SRN", "CRV", terms)));
    EXPECT_FALSE(Province(BREVAUX)->IsCore(Tag("CRV")));
    EXPECT_FALSE(corvalle.GetRelation(Tag("VLS"))->HasDependency());
    EXPECT_FALSE(Country("VLS")->GetOverlord().IsValid());
    // Corvalle loses 60 in the fixed point's underlying units of prestige.
    EXPECT_EQ(corvalle.GetPrestige(), corvallePrestige - CFixedPoint(fixed().SetUnderlyingValue(60)));
}

// Here Corvalle is the actor and taker, and Serrane must release Brevaine. Brevaine comes into
// being on Brevaux, is allied to Corvalle and is marked force-converted.
TEST_F(peace_request, AReleasedCountryRisesFromTheGiversProvincesAsTheTakersAlly)
{
    CCountry& corvalle = *Country("CRV");
    CCountry& brevaine = *Country("BRV");
    // Brevaine must not exist yet, so its appearance after the peace is the peace's doing.
    ASSERT_FALSE(brevaine.Exists());
    CFixedPoint const prestige = corvalle.GetPrestige();
    CPeaceOffer terms = Demand();
    terms.AddCountryToRelease(Tag("BRV"));
    EXPECT_TRUE(Agree(Request("CRV", "SRN", terms)));
    EXPECT_TRUE(brevaine.Exists());
    EXPECT_STREQ(Province(BREVAUX)->GetOwner().GetTag(), "BRV");
    EXPECT_TRUE(corvalle.GetRelation(Tag("BRV"))->HasAlliance());
    EXPECT_TRUE(brevaine.IsForceConverted());
    // The actor pays 0.02 a province, the taker gains 0.05: here they are one country.
    EXPECT_EQ(corvalle.GetPrestige(), prestige + CFixedPoint(fixed().SetUnderlyingValue(30)));
}

// The loop runs twice. The second pass starts from a fresh world in which Corvay is a core of
// Serrane, and that lowers the expected badboy from 5 to 2.
TEST_F(peace_request, AnAnnexationAddsBadboyOnTopOfTheAnnexationsOwn)
{
    for (bool const capitalIsCore : {false, true})
    {
        SCOPED_TRACE(capitalIsCore);
        if (capitalIsCore)
        {
            // The first pass removed Corvalle, so the fixture is rebuilt before the second.
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
            Province(CORVAY)->AddAsCore(Tag("SRN"), false);
        }
        // Annexation needs Corvalle's land in Serrane's hands.
        ConquerCorvalle();
        // The helper readies Corvalle for annexation. The assert confirms that Serrane may now
        // annex it from the war.
        peacetest::LeaveAnnexable(*m_pGame, Tag("CRV"));
        ASSERT_TRUE(Country("SRN")->CanAnnexFromWar(Tag("CRV")));
        CCountry& serrane = *Country("SRN");
        CCountry& corvalle = *Country("CRV");
        CFixedPoint expected = serrane.GetBadboy() + CFixedPoint(capitalIsCore ? 2 : 5);
        // When Corvalle's religion can't be annexed, each of its cities adds one more point of
        // badboy.
        if (corvalle.GetReligion() != nullptr && !corvalle.GetReligion()->CanBeAnnexed())
        {
            expected += CFixedPoint(corvalle.GetNumOfCities());
        }
        CPeaceOffer terms = Demand();
        terms.SetIsAnnex(true);
        EXPECT_TRUE(Agree(Request("SRN", "CRV", terms)));
        EXPECT_FALSE(corvalle.Exists());
        EXPECT_STREQ(Province(CORVAY)->GetOwner().GetTag(), "SRN");
        EXPECT_EQ(serrane.GetBadboy(), expected);
    }
}

// Corvalle's treasury is set to exactly 30 against a demand of 100. As a computer-run giver, it
// ends with nothing, and Serrane gains only the 30.
TEST_F(peace_request, AComputerRunGiverPaysWhatItHasAndTheTakerReceivesThat)
{
    CCountry& serrane = *Country("SRN");
    CCountry& corvalle = *Country("CRV");
    ASSERT_TRUE(corvalle.IsComputerRun());
    // The change is 30 minus the current treasury, which leaves exactly 30 whatever Corvalle held.
    corvalle.ChangeTreasury(CFixedPoint(30) - corvalle.GetTreasury());
    CFixedPoint const serraneGold = serrane.GetTreasury();
    CPeaceOffer terms = Demand();
    terms.SetGold(100);
    EXPECT_TRUE(Agree(Request("SRN", "CRV", terms)));
    EXPECT_EQ(corvalle.GetTreasury(), CFixedPoint());
    EXPECT_EQ(serrane.GetTreasury(), serraneGold + CFixedPoint(30));
}

// With an offer the gold flows the other way. Serrane pays 75 to Corvalle, and the accepted peace
// leaves the war inactive.
TEST_F(peace_request, AnOfferIsPaidByTheActor)
{
    CCountry& serrane = *Country("SRN");
    CCountry& corvalle = *Country("CRV");
    // Serrane gets 400 more so it can pay the 75.
    serrane.ChangeTreasury(CFixedPoint(400));
    CFixedPoint const serraneGold = serrane.GetTreasury();
    CFixedPoint const corvalleGold = corvalle.GetTreasury();
    CPeaceOffer terms = Offer();
    terms.SetGold(75);
    EXPECT_TRUE(Agree(Request("SRN", "CRV", terms)));
    EXPECT_EQ(serrane.GetTreasury(), serraneGold - CFixedPoint(75));
    EXPECT_EQ(corvalle.GetTreasury(), corvalleGold + CFixedPoint(75));
    EXPECT_FALSE(m_pWar->IsActive());
}

TEST_F(peace_request, TermsBeyondTheCandidatesNegativeGoldAndUnknownProvincesAreRefused)
{
    // Each case's terms are invalid, both for IsValid and in the session. Treasuries, Corvay's
    // owner and the war stay as they were.
    support::CLogRecorder recorder;
    CCountry& serrane = *Country("SRN");
    CCountry& corvalle = *Country("CRV");
    // Corvalle holds gold, so an unchanged treasury after each case shows that nothing was paid.
    corvalle.ChangeTreasury(CFixedPoint(300));
    struct SCase
    {
        char const* m_Name;
        char const* m_Terms;
    };
    std::vector<SCase> const cases = {
        {"the enemy's capital", "terms={ demand=yes province=20 }"},
        {"a province of a third country", "terms={ demand=yes province=44 }"},
        {"negative gold", "terms={ demand=yes treasury=-250 }"},
        {"gold beyond what the game's numbers hold", "terms={ demand=yes treasury=2147484 }"},
        {"a province beyond the map", "terms={ demand=yes province=4000 treasury=10 }"},
        {"a country of no name", "terms={ demand=yes country=\"QQQ\" }"},
    };
    for (SCase const& c : cases)
    {
        CFixedPoint const serraneGold = serrane.GetTreasury();
        CFixedPoint const corvalleGold = corvalle.GetTreasury();
        CRequestPeaceAction action = Request("SRN", "CRV", Demand());
        // The parsed terms replace the action's own terms after construction, bypassing the
        // setters.
        action.AccessTerms() = TermsFromText(c.m_Terms);
        EXPECT_FALSE(action.IsValid()) << c.m_Name;
        EXPECT_FALSE(Send(action, CDiplomaticAction::ACCEPTED)) << c.m_Name;
        EXPECT_EQ(serrane.GetTreasury(), serraneGold) << c.m_Name;
        EXPECT_EQ(corvalle.GetTreasury(), corvalleGold) << c.m_Name;
        EXPECT_STREQ(Province(CORVAY)->GetOwner().GetTag(), "CRV") << c.m_Name;
        EXPECT_TRUE(m_pWar->IsActive()) << c.m_Name;
    }
    // Terms that were right when asked and are not any more when answered: Corvalle took Castrelle back.
    CPeaceOffer terms = Demand();
    terms.AddProvince(Province(CASTRELLE));
    CRequestPeaceAction action = Request("SRN", "CRV", terms);
    EXPECT_TRUE(Send(action, CDiplomaticAction::REQUEST));
    // Corvalle retakes control of Castrelle between the request and the answer. The answer is
    // checked against the map as it stands when answered, so it is refused and Castrelle stays
    // with Corvalle.
    Province(CASTRELLE)->SetController(Tag("CRV"));
    EXPECT_FALSE(Send(action, CDiplomaticAction::ACCEPTED));
    EXPECT_STREQ(Province(CASTRELLE)->GetOwner().GetTag(), "CRV");
    EXPECT_TRUE(m_pWar->IsActive());
}

// Once Corvalle is fully conquered, a 25-gold demand counts as better. Declining it costs one
// point of stability, which takes Corvalle from 1 to 0, and the war goes on.
TEST_F(peace_request, DecliningABetterDemandCostsStability)
{
    ConquerCorvalle();
    CCountry& corvalle = *Country("CRV");
    corvalle.SetStability(CFixedPoint(1));
    CPeaceOffer terms = Demand();
    terms.SetGold(25);
    CRequestPeaceAction const better = Request("SRN", "CRV", terms);
    // The clone must exist; a copy works out better from the war, as a later test shows.
    ASSERT_TRUE(better.Clone() != nullptr);
    Agree(better, CDiplomaticAction::DECLINED);
    EXPECT_EQ(corvalle.GetStability(), CFixedPoint());
    EXPECT_TRUE(m_pWar->IsActive());

    // Terms worth the whole margin are not better: refusing them costs nothing.
    CPeaceOffer dear = Demand();
    // At 25 gold a point (250 gold is priced 10 in the acceptance test), 1500 gold is 60 points.
    // Declining that costs no stability.
    dear.SetGold(60 * 25);
    CRequestPeaceAction plain = Request("SRN", "CRV", dear);
    Send(plain, CDiplomaticAction::DECLINED);
    EXPECT_EQ(corvalle.GetStability(), CFixedPoint());

    // A better flag that comes with the command counts for nothing: the war decides.
    actiontest::Deliver(plain);
    plain.SetType(CDiplomaticAction::DECLINED);
    std::unique_ptr<CDiplomaticActionCommand> const pCommand = plain.CreateCommand();
    std::string text = WrittenCommand(*pCommand, false);
    std::string::size_type const flag = text.find("better=no");
    ASSERT_NE(flag, std::string::npos) << text;
    // The 9 is the length of "better=no".
    text.replace(flag, 9, "better=yes");
    std::unique_ptr<CCommand> const pForged = ReadCommand(text, false);
    ASSERT_NE(pForged, nullptr);
    ASSERT_TRUE(pForged->IsValid());
    pForged->Execute();
    EXPECT_EQ(corvalle.GetStability(), CFixedPoint());
}

// An action fresh from its constructor has no givers and isn't better. Its clone fills in the
// givers (Corvalle and Vellise), the takers (Serrane and Skervold) and the better flag from the
// current war.
TEST_F(peace_request, EveryCopyWorksOutGiversTakersAndBetterFromTheWarAsItStands)
{
    ConquerCorvalle();
    CPeaceOffer terms = Demand();
    terms.SetIsAnnex(true);
    CRequestPeaceAction const action = Request("SRN", "CRV", terms);
    EXPECT_TRUE(action.GetTerms().GetGivers().IsEmpty());
    EXPECT_FALSE(action.GetTerms().IsBetter());
    std::unique_ptr<CDiplomaticAction> const pCopy = action.Clone();
    auto const& copy = static_cast<CRequestPeaceAction const&>(*pCopy);
    EXPECT_EQ(Letters(copy.GetTerms().GetGivers()), (std::vector<std::string>{"CRV", "VLS"}));
    EXPECT_EQ(Letters(copy.GetTerms().GetTakers()), (std::vector<std::string>{"SRN", "SKV"}));
    EXPECT_TRUE(copy.GetTerms().IsBetter());
    EXPECT_TRUE(copy.GetValue());
}

// In a war over Vellise's succession, a demand with a union leaves Serrane leading a union over
// Vellise under one shared monarch, and gains prestige. The same demand without a union costs
// prestige. The second pass runs on a fresh world.
TEST_F(peace_request, ASuccessionWarEndsInAUnionOrCostsTheWinnerPrestige)
{
    for (bool const withUnion : {true, false})
    {
        SCOPED_TRACE(withUnion);
        if (!withUnion)
        {
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        m_pWar->SetSuccessionTarget(Tag("VLS"));
        CCountry& serrane = *Country("SRN");
        // Prestige starts at zero, so the result is compared to fixed values: 400 or -500 in
        // underlying units.
        serrane.SetPrestige(CFixedPoint());
        CPeaceOffer terms = Demand();
        terms.SetUnion(withUnion);
        EXPECT_TRUE(Agree(Request("SRN", "CRV", terms)));
        if (withUnion)
        {
            EXPECT_EQ(serrane.GetPrestige(), CFixedPoint(fixed().SetUnderlyingValue(400)));
            EXPECT_TRUE(serrane.GetRelation(Tag("VLS"))->IsLeadingUnion());
            EXPECT_EQ(Country("VLS")->GetCurrentMonarch(), serrane.GetCurrentMonarch());
        }
        else
        {
            EXPECT_EQ(serrane.GetPrestige(), CFixedPoint(fixed().SetUnderlyingValue(-500)));
        }
    }
}

TEST_F(peace_request, TheComputerOpponentWeighsTermsAgainstTheWarScore)
{
    // Seeding std::rand makes any random draws taken by the acceptance repeat from run to run.
    std::srand(7);
    // Terms above 100 points are never accepted.
    CPeaceOffer dear = Demand();
    // At 25 gold a point, 2525 gold is 101 points, just above the limit, so the answer is 0.
    dear.SetGold(101 * 25);
    EXPECT_EQ(Request("SRN", "CRV", dear).GetAIAcceptance(), 0);

    // A demand: 100 - (price + war score + 100) / 3 - capacity, and 50 more for a war score above both.
    m_pGame->SetDate(CRZ5Date(1460, 0, 0));
    ConquerCorvalle();
    CPeaceOffer gold = Demand();
    gold.SetGold(250);
    // Corvalle's score is -100 after the conquest. That is not above both, so the extra 50 doesn't
    // apply.
    int32_t const warScore = m_pWar->GetWarScore(Tag("CRV"), Tag("SRN"));
    ASSERT_EQ(warScore, -100);
    // Worked through: 250 gold is a price of 10, so asked is (10 - 100 + 100) / 3 = 10/3. The
    // acceptance is 100 minus 10/3 minus Corvalle's war capacity, truncated.
    CFixedPoint const asked = (CFixedPoint(10 + warScore) + CFixedPoint(100)) / CFixedPoint(3);
    EXPECT_EQ(Request("SRN", "CRV", gold).GetAIAcceptance(),
              (CFixedPoint(100) - asked - CFixedPoint(Country("CRV")->CalcCapacityForWar())).GetTruncated());

    // A war just begun with nothing decided is never ended by the computer.
    auto* const pWar = new CWar();
    m_pGame->GetCurrentWars().Append(pWar);
    pWar->AddAttacker(Tag("QSH"), true, false);
    pWar->AddDefender(Tag("VSR"), true, false);
    pWar->SetLastAction(CCurrentGameState::Today());
    ASSERT_EQ(pWar->GetWarScore(Tag("VSR"), Tag("QSH")), 0);
    // Eight asks under different random draws all get 0.
    for (int32_t draw = 0; draw < 8; ++draw)
    {
        EXPECT_EQ(Request("QSH", "VSR", Demand()).GetAIAcceptance(), 0);
    }
    // A year on, a white peace weighs the months since the last action.
    m_pGame->SetDate(CRZ5Date(1461, 0, 0));
    CCountry const& vessarah = *Country("VSR");
    CFixedPoint const weariness = vessarah.IsNeighbour(Tag("QSH")) ? CFixedPoint(fixed().SetUnderlyingValue(2500))
                                                                    : CFixedPoint(6);
    EXPECT_EQ(Request("QSH", "VSR", Demand()).GetAIAcceptance(),
              (CFixedPoint(12) * weariness + CFixedPoint(100 - vessarah.CalcCapacityForWar())).GetTruncated());
}

// An accepted demand written in text and in binary form reads back as a valid requestpeace answer
// with the same gold and province. Writing it again yields the same bytes.
TEST_F(peace_request, TheRequestTravelsInBothFormsByteForByte)
{
    CPeaceOffer terms = Demand();
    terms.AddProvince(Province(CASTRELLE));
    terms.AddCoreClaim(Province(BREVAUX));
    terms.AddVassalToCancel(Tag("VLS"));
    terms.SetGold(90);
    terms.SetBecomeVassal(true);
    CRequestPeaceAction action = Request("SRN", "CRV", terms);
    // Delivering the action and typing it ACCEPTED makes the command carry an answer, not a
    // request.
    actiontest::Deliver(action);
    action.SetType(CDiplomaticAction::ACCEPTED);
    std::unique_ptr<CDiplomaticActionCommand> const pCommand = action.CreateCommand();
    for (bool const binary : {false, true})
    {
        std::string const bytes = WrittenCommand(*pCommand, binary);
        std::unique_ptr<CCommand> const pRead = ReadCommand(bytes, binary);
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(WrittenCommand(*pRead, binary), bytes);
        auto const& read = static_cast<CDiplomaticActionCommand const&>(*pRead).GetAction();
        ASSERT_EQ(read.GetToken(), KEYWORD_REQUESTPEACE);
        auto const& request = static_cast<CRequestPeaceAction const&>(read);
        EXPECT_EQ(request.GetTerms().GetGold(), 90);
        EXPECT_EQ(request.GetTerms().GetProvinces().GetCount(), 1);
        EXPECT_EQ(request.GetType(), CDiplomaticAction::ACCEPTED);
        EXPECT_TRUE(pRead->IsValid());
    }
    std::string const text = WrittenCommand(*pCommand, false);
    EXPECT_NE(text.find("requestpeace="), std::string::npos) << text;
    // In the text form, last_command_date comes before the terms block.
    EXPECT_LT(text.find("last_command_date="), text.find("terms="));
}

// Command bytes cut at every third byte, or randomly mutated, are read back. Anything readable is
// checked, and anything valid is written, described, weighed and executed, all without crashing.
TEST_F(peace_request, MutatedAndCutRequestsNeverCrash)
{
    support::CLogRecorder recorder;
    CPeaceOffer terms = Demand();
    terms.AddProvince(Province(CASTRELLE));
    terms.AddCoreClaim(Province(BREVAUX));
    terms.AddCountryToRelease(Tag("BRV"));
    terms.SetGold(40);
    CRequestPeaceAction action = Request("SRN", "CRV", terms);
    action.SetType(CDiplomaticAction::ACCEPTED);
    std::unique_ptr<CDiplomaticActionCommand> const pCommand = action.CreateCommand();
    // The fixed seed makes the mutations the same on every run.
    fuzzfixture::CFuzzRandom random(77);
    for (bool const binary : {false, true})
    {
        std::string const bytes = WrittenCommand(*pCommand, binary);
        for (size_t cut = 0; cut < bytes.size(); cut += 3)
        {
            // A cut command may not read at all. A command that does read is only checked for
            // validity.
            std::unique_ptr<CCommand> const pRead = ReadCommand(bytes.substr(0, cut), binary);
            if (pRead != nullptr)
            {
                (void)pRead->IsValid();
            }
        }
        for (int32_t round = 0; round < 300; ++round)
        {
            std::unique_ptr<CCommand> const pRead = ReadCommand(fuzzfixture::Mutate(bytes, random), binary);
            // Only commands that pass the validity check go on to be written, described and
            // executed.
            if (pRead != nullptr && pRead->IsValid())
            {
                (void)WrittenCommand(*pRead, binary);
                auto const* pAction = dynamic_cast<CDiplomaticActionCommand const*>(pRead.get());
                if (pAction != nullptr)
                {
                    (void)pAction->GetAction().GetDescription();
                    (void)pAction->GetAction().GetAIAcceptance();
                }
                // Whatever passes the check is carried out as the session would.
                pRead->Execute();
            }
        }
    }
}
} // namespace

// A pair of countries holds one dependency: the vassalage or union the peace
// sets up takes the place of whatever bound the two before, instead of
// leaving the old one active, saved and unknown to their status.
TEST_F(peace_request, ThePeacesVassalageOrUnionReplacesTheDependencyThePairHeld)
{
    // The term is a union if m_bUnionTerm is set, and vassalage otherwise. The old dependency runs
    // from m_pOldFirst to m_pOldSecond and is a union when m_bOldIsUnion is set.
    struct SCase
    {
        char const* m_pName;
        bool m_bUnionTerm;
        char const* m_pOldFirst;
        char const* m_pOldSecond;
        bool m_bOldIsUnion;
    };
    SCase const cases[] = {
        {"vassalage over a former vassal", false, "SRN", "CRV", false},
        {"vassalage over the former senior of a union", false, "CRV", "SRN", true},
        {"union over a vassal", true, "SRN", "VLS", false},
        {"union over a former senior partner", true, "VLS", "SRN", true},
    };
    for (SCase const& one : cases)
    {
        SCOPED_TRACE(one.m_pName);
        // Every case starts on a fresh world, so no case sees a dependency left by another.
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        CDiplomacy& diplomacy = m_pGame->AccessDiplomacy();
        // The old dependency is built as a union or a vassalage, given the pair and today's date,
        // and handed to the diplomacy's active list.
        std::unique_ptr<CDependency> pOld;
        if (one.m_bOldIsUnion)
        {
            pOld = std::make_unique<CUnion>();
        }
        else
        {
            pOld = std::make_unique<CVassal>();
        }
        pOld->Init(Tag(one.m_pOldFirst), Tag(one.m_pOldSecond), CCurrentGameState::Today());
        diplomacy.AddOwnedActive(std::move(pOld));

        CPeaceOffer terms = Demand();
        // The peace binds Serrane to Vellise when it is a union (Vellise is the succession target)
        // and to Corvalle when it is a vassalage.
        char const* const bound = one.m_bUnionTerm ? "VLS" : "CRV";
        if (one.m_bUnionTerm)
        {
            m_pWar->SetSuccessionTarget(Tag("VLS"));
            terms.SetUnion(true);
        }
        else
        {
            terms.SetBecomeVassal(true);
        }
        ASSERT_TRUE(Agree(Request("SRN", "CRV", terms)));

        // Gathers every active dependency between Serrane and the bound country, in either order.
        // Exactly one must remain: of the new kind, led by Serrane, and held by both sides'
        // relations.
        std::vector<CDependency*> between;
        for (CRelation* pRelation : diplomacy.GetActiveRelations())
        {
            auto* const pDependency = dynamic_cast<CDependency*>(pRelation);
            bool const pair = pDependency != nullptr &&
                              ((pDependency->GetFirst() == Tag("SRN") && pDependency->GetSecond() == Tag(bound)) ||
                               (pDependency->GetFirst() == Tag(bound) && pDependency->GetSecond() == Tag("SRN")));
            if (pair)
            {
                between.push_back(pDependency);
            }
        }
        ASSERT_EQ(between.size(), 1u);
        EXPECT_EQ(between[0]->GetFirst(), Tag("SRN"));
        EXPECT_EQ(between[0]->GetToken(), one.m_bUnionTerm ? KEYWORD_UNION : KEYWORD_VASSAL);
        EXPECT_EQ(Country("SRN")->GetRelation(Tag(bound))->GetDependency(), between[0]);
        EXPECT_EQ(Country(bound)->GetRelation(Tag("SRN"))->GetDependency(), between[0]);
        EXPECT_TRUE(one.m_bUnionTerm ? Country("SRN")->GetRelation(Tag(bound))->IsLeadingUnion()
                                     : Country("SRN")->GetRelation(Tag(bound))->IsLeadingVassal());
        // Serrane has no overlord afterwards, so an old dependency led by the other country no
        // longer binds it.
        EXPECT_FALSE(Country("SRN")->GetOverlord().IsValid());
    }
}
