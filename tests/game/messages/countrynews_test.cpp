// The slower news of the sample world, each family made by the game state that brings it: cores gained and lost,
// accepted cultures, lasting modifiers, the curia's controller and a cardinal's death, a leader's death, and ended
// royal marriages and personal unions reach the players they concern with their types, values, countries and
// province, and no other player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/messages/message.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/staticmodifier.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"
#include "support/messagerecorder.h"
#include "support/text.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
using support::TextOf;

// One message as a player heard it: its text ("TYPE: KEY=value ..."), its two countries, its province's number
// (0 without) and its object.
struct SCountryNews
{
    // The recorder's text of the message; Told keeps a message only when this text starts with the
    // family asked for.
    std::string m_Text;
    std::string m_One;
    std::string m_Two;
    // Told writes 0 here when the message has no province, so the number is never read through a
    // null pointer.
    int32_t m_nProvince;
    // The message's object; the leader test compares it with the army's id to show which unit a
    // click would lead to.
    CID m_Id;
};

// Each test names a player, lets Told run a set-up and a deed, and reads only the deed's messages;
// the same deed is often run again for other players to show they hear nothing.
class country_news : public worldgame::game_with_map
{
protected:
    void TearDown() override
    {
        // The player is cleared before the base tear down, so no later test starts with this
        // test's player set.
        m_pGame->SetPlayer(CCountryTag());
        game_with_map::TearDown();
    }

    std::string Name(char const* tag) const { return TextOf(Country(tag)->GetName()); }
    // The country's standard values as a message's text shows them.
    std::string Standard(char const* tag) const
    {
        std::string text;
        // Values are joined in list order as "KEY=value" with one space between them and none
        // before the first, which is how the expectations place them right after "TYPE: ".
        for (CMessageValue const& value : Country(tag)->GetStandardMessageList())
        {
            text += (text.empty() ? "" : " ") + TextOf(value.m_Key) + "=" + TextOf(value.m_Value);
        }
        return text;
    }
    // The capital's province number, the same number Told stores in m_nProvince.
    int32_t CapitalOf(char const* tag) const { return Country(tag)->GetCapital(); }
    static std::string Localised(char const* key)
    {
        // Resolves a text key to its localised string, so an expected value can be compared with
        // what a message carries.
        return TextOf(CCreateText(__FILE__, __LINE__)(CString(key)).GetString());
    }

    // With the country of the tag as this machine's player: the set-up, then the deed, and the messages of the deed
    // whose types start with the family and whose texts hold the piece.
    std::vector<SCountryNews> Told(char const* tag, std::function<void()> const& setUp,
                                   std::function<void()> const& deed, char const* pFamily,
                                   std::string const& piece = std::string())
    {
        // The player is set before anything runs, so every message of the set-up and the deed is
        // made with this player as the listener.
        m_pGame->SetPlayer(Tag(tag));
        // The recorder listens from here on; the set-up's own messages are dropped by the Clear
        // below, leaving only the deed's.
        support::CMessageRecorder told;
        setUp();
        told.Clear();
        deed();
        std::vector<SCountryNews> heard;
        for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
        {
            std::string const text = support::CMessageRecorder::TextOfMessage(*pMessage);
            // rfind with position 0 is a prefix test, so the family "CORE" takes both COREGAIN and
            // CORELOSS; an empty piece is found at 0 in any text and filters nothing.
            if (text.rfind(pFamily, 0) != 0 || text.find(piece) == std::string::npos)
            {
                continue;
            }
            // Tags are kept as their tag strings, so an unset tag shows as "---" in the
            // expectations.
            heard.push_back({ text, TextOf(pMessage->GetTagOne().GetTagString()),
                              TextOf(pMessage->GetTagTwo().GetTagString()),
                              pMessage->GetProvince() != nullptr ? pMessage->GetProvince()->GetID() : 0,
                              pMessage->m_MessageId });
        }
        // Messages stay in the order they were recorded, which is why the tests can read heard[0]
        // as the first change of the deed and heard[1] as the second.
        return heard;
    }

    // A city that another country owns, of a culture outside the group of the country's primary culture, with which
    // the country is not at war.
    CProvince* ForeignCityFor(char const* tag) const
    {
        CCountry const* const pCountry = Country(tag);
        // Returns the first province in the game's order that passes every check, or nullptr when
        // none does; entries that are null or have an id of 0 or less are skipped.
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            // The owner must be set and must not be the country; the province must not already be
            // its core; its culture must be known and lie outside the group of the country's
            // primary culture; and a relation with the owner, if there is one, must hold no war.
            if (pProvince == nullptr || pProvince->GetID() <= 0 || !pProvince->IsCity() ||
                !CMessage::IsTagSet(pProvince->GetOwner()) || pProvince->GetOwner() == Tag(tag) ||
                pProvince->IsCore(Tag(tag)) || pProvince->GetCulture() == nullptr ||
                pProvince->GetCulture()->GetGroup() == pCountry->GetPrimaryCulture()->GetGroup() ||
                (pCountry->FindRelation(pProvince->GetOwner()) != nullptr &&
                 pCountry->FindRelation(pProvince->GetOwner())->HasWar()))
            {
                continue;
            }
            return pProvince;
        }
        return nullptr;
    }

    // Steps the synchronised generator until its next draw, modulo the odds, is at most the limit.
    static void DrawUntilNextBelow(int32_t odds, int32_t limit)
    {
        // Hand().Next() is read as the coming draw and each GetInteger(0) advances the generator
        // by one, until the coming draw modulo the odds is at most the limit; the loop gives up
        // after 100000 steps.
        for (int32_t draws = 0; draws < 100000 && Hand().Next() % odds > limit; ++draws)
        {
            CRandom::GetInteger(0);
        }
        // A failed ASSERT here only returns from this helper, so the caller goes on; the failure
        // still marks the test.
        ASSERT_LE(Hand().Next() % odds, limit);
    }
};
} // namespace

TEST_F(country_news, CoresGainedAndLostAreToldToTheCountrysOwnPlayer)
{
    // Brevaux (27) has been Serrane's since 1447.6.1: 25 years later it is a core again.
    CProvince* const pBrevaux = m_pGame->GetProvince(27);
    // Serrane must own Brevaux for the years of ownership to make it a core.
    ASSERT_TRUE(pBrevaux->GetOwner() == Tag("SRN"));
    // A core of Kolvitz's abroad that no date keeps: lost.
    CProvince* const pAbroad = ForeignCityFor("KLV");
    ASSERT_NE(pAbroad, nullptr);
    // 1447 plus 25 years is 1472, so a date in 1473 lies past the mark.
    m_pGame->SetDate(CRZ5Date(1473, 0, 0));
    // The set-up puts both provinces back in their starting state on every Told call: Brevaux not
    // yet Serrane's core, the foreign city Kolvitz's core. Without it the second run of the deed
    // would find nothing to change.
    auto const setUp = [&] {
        if (pBrevaux->IsCore(Tag("SRN")))
        {
            pBrevaux->RemoveAsCore(Tag("SRN"), false);
        }
        if (!pAbroad->IsCore(Tag("KLV")))
        {
            pAbroad->AddAsCore(Tag("KLV"), false);
        }
    };
    // Both countries update in every run; the piece passed to Told picks out the one province
    // whose news is asked for.
    auto const deed = [&] {
        Country("SRN")->UpdateCores(false);
        Country("KLV")->UpdateCores(false);
    };
    std::string const brevaux = " PROV=" + TextOf(pBrevaux->GetName());
    std::string const abroad = " PROV=" + TextOf(pAbroad->GetName());

    std::vector<SCountryNews> heard = Told("SRN", setUp, deed, "CORE", brevaux);
    ASSERT_EQ(heard.size(), 1u);
    // A position of 0 from rfind means the text starts with this: the type, Serrane's standard
    // values, then the messenger.
    EXPECT_EQ(heard[0].m_Text.rfind("COREGAIN: " + Standard("SRN") + " MESSENGER=", 0), 0u) << heard[0].m_Text;
    EXPECT_NE(heard[0].m_Text.find(" MESSENGER="), std::string::npos) << heard[0].m_Text;
    EXPECT_EQ(heard[0].m_One, "SRN");
    EXPECT_EQ(heard[0].m_Two, "---");
    EXPECT_EQ(heard[0].m_nProvince, 27);
    EXPECT_TRUE(pBrevaux->IsCore(Tag("SRN")));

    heard = Told("KLV", setUp, deed, "CORE", abroad);
    ASSERT_EQ(heard.size(), 1u);
    // Unlike the gain, the loss carries no standard values before the messenger.
    EXPECT_EQ(heard[0].m_Text.rfind("CORELOSS: MESSENGER=", 0), 0u) << heard[0].m_Text;
    EXPECT_EQ(heard[0].m_One, "KLV");
    EXPECT_EQ(heard[0].m_Two, "---");
    EXPECT_EQ(heard[0].m_nProvince, pAbroad->GetID());
    EXPECT_FALSE(pAbroad->IsCore(Tag("KLV")));

    // The same changes made while another country is the player reach no one but their owner;
    // Halmvik, with no piece, hears no core news at all.
    EXPECT_TRUE(Told("KLV", setUp, deed, "CORE", brevaux).empty());
    EXPECT_TRUE(Told("SRN", setUp, deed, "CORE", abroad).empty());
    EXPECT_TRUE(Told("HRN", setUp, deed, "CORE").empty());
}

TEST_F(country_news, AnAcceptedCultureGainedAndLostIsToldToTheCountrysOwnPlayer)
{
    // Brevaux is a core of Serrane's of its own culture; made rich it carries that culture, made Serrane's own
    // culture it no longer does.
    CProvince* const pBrevaux = m_pGame->GetProvince(27);
    // Brevaux's own culture, which the set-up restores before every run.
    CCulture const* const pBrevish = pBrevaux->GetCulture();
    CCountry* const pSerrane = Country("SRN");
    ASSERT_NE(pBrevish, nullptr);
    ASSERT_NE(pBrevish, pSerrane->GetPrimaryCulture());
    ASSERT_TRUE(pBrevaux->IsCore(Tag("SRN")));
    CFixedPoint const tax = pBrevaux->GetBaseTax();
    // A base tax of 1000 makes Brevaux weigh enough for its culture to be accepted at the next
    // update; an acceptance left over from an earlier run is removed first.
    auto const setUp = [&] {
        pBrevaux->SetCulture(pBrevish, false);
        pBrevaux->SetBaseTax(CFixedPoint(1000), false);
        if (pSerrane->IsAcceptedCulture(pBrevish))
        {
            pSerrane->RemoveAcceptedCulture(pBrevish, false);
        }
    };
    // Two updates around the culture change give two messages in order: the gain, then the loss
    // once no core of Serrane's carries the culture. The tax is put back last.
    auto const deed = [&] {
        pSerrane->UpdateCultures(false);
        pBrevaux->SetCulture(pSerrane->GetPrimaryCulture(), false);
        pSerrane->UpdateCultures(false);
        pBrevaux->SetBaseTax(tax, false);
    };
    // "CULTURE=" is not found inside "CULTURES=", so this piece matches only the key of the
    // culture itself.
    std::string const culture = "CULTURE=" + TextOf(pBrevish->GetName());

    std::vector<SCountryNews> const heard = Told("SRN", setUp, deed, "ACCEPTEDCULTURE", culture);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].m_Text.rfind("ACCEPTEDCULTUREGAINED: " + Standard("SRN"), 0), 0u) << heard[0].m_Text;
    // The gain lists the accepted cultures, here just Brevish, before the culture that was gained.
    EXPECT_NE(heard[0].m_Text.find(" CULTURES=" + TextOf(pBrevish->GetName()) + " " + culture), std::string::npos)
        << heard[0].m_Text;
    EXPECT_EQ(heard[1].m_Text.rfind("ACCEPTEDCULTURELOST: " + Standard("SRN"), 0), 0u) << heard[1].m_Text;
    EXPECT_EQ(heard[1].m_Text.find("CULTURES="), std::string::npos) << heard[1].m_Text;
    for (SCountryNews const& news : heard)
    {
        EXPECT_EQ(news.m_One, "SRN");
        EXPECT_EQ(news.m_Two, "---");
        EXPECT_EQ(news.m_nProvince, CapitalOf("SRN")) << "no province: the capital of the country";
    }
    // The deed ends with the culture lost, so the next run's set-up starts from the same state.
    EXPECT_FALSE(pSerrane->IsAcceptedCulture(pBrevish));
    EXPECT_TRUE(Told("KLV", setUp, deed, "ACCEPTEDCULTURE").empty());
}

TEST_F(country_news, ALastingModifierComingAndGoingIsToldToTheCountrysOwnPlayer)
{
    // The emperor carries the imperial dignity while stable.
    CEmpire& empire = m_pGame->AccessEmpire();
    // An emperor must exist, since the dignity only goes with the imperial title.
    empire.ElectNewEmperor();
    ASSERT_TRUE(CMessage::IsTagSet(empire.GetEmperor()));
    std::string const emperor = TextOf(empire.GetEmperor().GetTagString());
    CCountry* const pEmperor = Country(emperor.c_str());
    CTriggeredModifier const* const pDignity =
        CTriggeredModifierDataBase::AccessInstance()->GetTriggeredModifier(CString("imperial_dignity"));
    ASSERT_NE(pDignity, nullptr);
    // Raising stability by the gap to the level sets it to that level, for example from 1 to -3 by
    // adding -4; the modifiers are then checked again.
    auto const stability = [&](int32_t level) {
        pEmperor->IncreaseStability(CFixedPoint(level) - pEmperor->GetStability());
        pEmperor->MaintainTriggeredModifiers();
    };
    // At -3 the set-up leaves the dignity off, so the deed's rise to 3 gains it and the fall to -3
    // loses it again.
    auto const setUp = [&] { stability(-3); };
    auto const deed = [&] {
        stability(3);
        stability(-3);
    };
    std::string const name = " NAME=" + TextOf(pDignity->GetName());

    std::vector<SCountryNews> const heard = Told(emperor.c_str(), setUp, deed, "TRIGMOD", name);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].m_Text.rfind("TRIGMOD: " + Standard(emperor.c_str()), 0), 0u) << heard[0].m_Text;
    // The gained modifier carries its effect and an explanation; the lost one has no explanation.
    EXPECT_NE(heard[0].m_Text.find(name + " EFFECT=" + TextOf(pDignity->GetFullDescription()) + " EXPLANATION="),
              std::string::npos)
        << heard[0].m_Text;
    EXPECT_EQ(heard[1].m_Text.rfind("TRIGMODLOST: " + Standard(emperor.c_str()), 0), 0u) << heard[1].m_Text;
    EXPECT_EQ(heard[1].m_Text.find("EXPLANATION="), std::string::npos) << heard[1].m_Text;
    for (SCountryNews const& news : heard)
    {
        EXPECT_EQ(news.m_One, emperor);
        EXPECT_EQ(news.m_Two, "---");
    }
    // Kolvitz is the bystander unless Kolvitz is the emperor, then Serrane.
    char const* const other = emperor == "KLV" ? "SRN" : "KLV";
    EXPECT_TRUE(Told(other, setUp, deed, "TRIGMOD").empty());
}

TEST_F(country_news, ANewCuriaControllerIsToldToItselfAndToThoseWhoKnowItsCapital)
{
    CPapacy& papacy = m_pGame->AccessPapacy();
    ASSERT_FALSE(papacy.GetCardinals().IsEmpty());
    // Every cardinal gets the same controller before the controller is determined, so that country
    // is sure to control the curia.
    auto const controlAll = [&](char const* tag) {
        for (CCardinal* pCardinal : papacy.GetCardinals())
        {
            pCardinal->SetController(Tag(tag));
        }
        papacy.DetermineController();
    };
    // Hernia's control in the set-up makes Serrane's in the deed a change of controller.
    auto const setUp = [&] { controlAll("HRN"); };
    auto const deed = [&] { controlAll("SRN"); };
    CCountry const* const pSerrane = Country("SRN");
    CMonarch const* const pRuler = pSerrane->GetCurrentMonarch();
    ASSERT_NE(pSerrane->GetGovernment(), nullptr);
    CStaticModifier const* const pEffect =
        CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString("curia_controller"));
    ASSERT_NE(pEffect, nullptr);
    // The expected values: the new controller's name, the ruler title of Serrane's government for
    // a female ruler only when a ruler exists and is female, and the modifier's full description.
    std::string const values =
        ": CONTROLLER=" + Name("SRN") + " MONARCHTITLE=" +
        TextOf(pSerrane->GetGovernment()->GetRulerTitle(pRuler != nullptr && pRuler->IsFemale())) +
        " EFFECT=" + TextOf(pEffect->GetFullDescription());

    std::string witness;
    std::string stranger;
    CProvince const* const pCapital = m_pGame->GetProvince(CapitalOf("SRN"));
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        // Serrane is the controller and Hernia the old one, so neither can stand as a bystander;
        // countries that don't exist or have no tag are skipped.
        if (pCountry == nullptr || !pCountry->Exists() || !CMessage::IsTagSet(pCountry->GetCountryTag()) ||
            pCountry->GetCountryTag() == Tag("SRN") || pCountry->GetCountryTag() == Tag("HRN"))
        {
            continue;
        }
        // A country that has discovered Serrane's capital is a witness, any other a stranger; the
        // first of each in the game's order is kept.
        std::string& slot = pCapital->IsDiscovered(pCountry->GetCountryTag()) ? witness : stranger;
        slot = slot.empty() ? TextOf(pCountry->GetCountryTag().GetTagString()) : slot;
    }
    // Both kinds of bystander must exist in the sample world for the three rows to mean anything.
    ASSERT_FALSE(witness.empty());
    ASSERT_FALSE(stranger.empty());
    struct SCuriaRow
    {
        std::string m_Player;
        char const* m_pType;
    };
    // The family "CURIACONTROLLER" also takes the "CURIACONTROLLEROTHER" type; a null type marks
    // the row whose player hears nothing.
    for (SCuriaRow const& row : { SCuriaRow{ "SRN", "CURIACONTROLLER" }, SCuriaRow{ witness, "CURIACONTROLLEROTHER" },
                                  SCuriaRow{ stranger, nullptr } })
    {
        SCOPED_TRACE(row.m_Player);
        std::vector<SCountryNews> const heard = Told(row.m_Player.c_str(), setUp, deed, "CURIACONTROLLER");
        if (row.m_pType == nullptr)
        {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        // The whole text must match, so any extra value in the message would show here.
        EXPECT_EQ(heard[0].m_Text, row.m_pType + values);
        EXPECT_EQ(heard[0].m_One, "SRN");
        // The second country is the papacy's tag.
        EXPECT_EQ(heard[0].m_Two, "PAP");
        EXPECT_EQ(heard[0].m_nProvince, CapitalOf("SRN"));
    }
    EXPECT_TRUE(papacy.GetCuriaController() == Tag("SRN"));
}

TEST_F(country_news, ACardinalsDeathIsToldToThePlayersOfThePapacysReligion)
{
    CPapacy& papacy = m_pGame->AccessPapacy();
    ASSERT_FALSE(papacy.GetCardinals().IsEmpty());
    // The odds the daily update draws against; the set-up lines the generator up so the draw
    // modulo these odds is at most 1.
    int32_t const odds = papacy.GetDeathOdds();
    std::string dead;
    // Serrane's cardinal is the first to draw, and the draw kills him.
    auto const setUp = [&] {
        // The head of the list is taken as the first to draw; its name is kept before it dies.
        CCardinal* const pFirst = *papacy.GetCardinals().GetHead();
        pFirst->SetController(Tag("SRN"));
        dead = TextOf(pFirst->GetName());
        DrawUntilNextBelow(odds, 1);
    };
    auto const deed = [&] { papacy.DailyUpdate(); };
    struct SCardinalRow
    {
        char const* m_pPlayer;
        std::string m_Explanation;
    };
    // Other players' explanation names Serrane as the old controller.
    CText others = CCreateText(__FILE__, __LINE__)(CString("NEW_CARDINAL_EXPL"));
    others.Set(CString("OLD"), Country("SRN")->GetName());
    // Halmvik keeps the embrite faith, which has no part in the papacy.
    for (SCardinalRow const& row :
         { SCardinalRow{ "SRN", Localised("NEW_CARDINAL_EXPL_OURS") },
           SCardinalRow{ "KLV", TextOf(others.GetString()) }, SCardinalRow{ "HLV", std::string() } })
    {
        SCOPED_TRACE(row.m_pPlayer);
        std::vector<SCountryNews> const heard = Told(row.m_pPlayer, setUp, deed, "CARDINALDEATH");
        if (row.m_Explanation.empty())
        {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        // Only the first matching message is checked, so more than one is allowed here.
        ASSERT_FALSE(heard.empty());
        // The successor is read as the last cardinal of the list after the death.
        CCardinal const* const pSuccessor = *papacy.GetCardinals().GetTail();
        EXPECT_EQ(heard[0].m_Text.rfind("CARDINALDEATH: " + Standard(row.m_pPlayer), 0), 0u) << heard[0].m_Text;
        EXPECT_NE(heard[0].m_Text.find(" NAME=" + dead + " EXPLANATION=" + row.m_Explanation + " ORIGIN="),
                  std::string::npos)
            << heard[0].m_Text;
        EXPECT_NE(heard[0].m_Text.find(" NEWNAME=" + TextOf(pSuccessor->GetName()) + " CONTROLLER="),
                  std::string::npos)
            << heard[0].m_Text;
        // The papacy is the first country of the message, with no second country.
        EXPECT_EQ(heard[0].m_One, "PAP");
        EXPECT_EQ(heard[0].m_Two, "---");
    }
}

TEST_F(country_news, ALeadersDeathIsToldToItsCountrysPlayerWithTheUnitHeLedForItsClick)
{
    CCountry* const pSerrane = Country("SRN");
    // One army, placed at Serrane's capital, serves every row; the leader is new in each row.
    CArmy* const pArmy = new CArmy();
    pArmy->Create(CID(), CString("First Army"));
    pArmy->SetCountry(Tag("SRN"));
    pSerrane->AddUnit(pArmy);
    pArmy->SetLocation(m_pGame->GetProvince(CapitalOf("SRN")));
    struct SLeaderRow
    {
        char const* m_pPlayer;
        bool m_bLeadsUnit;
        bool m_bHeard;
    };
    for (SLeaderRow const& row : { SLeaderRow{ "SRN", true, true }, SLeaderRow{ "SRN", false, true },
                                   SLeaderRow{ "KLV", true, false } })
    {
        SCOPED_TRACE(std::string(row.m_pPlayer) + (row.m_bLeadsUnit ? " with a unit" : " without a unit"));
        // Each row makes its own leader, since the one of the row before has died.
        CLeader* const pLeader = CLeader::CreateLeader();
        pLeader->SetName(CString("Aldo Vessin"));
        pLeader->SetType(LEADER_GENERAL);
        auto const setUp = [&] {
            // Only he serves; his years make the next draw fatal.
            while (!pSerrane->GetActiveLeaders().IsEmpty())
            {
                // Every active leader is removed so that only this leader's death can come from
                // the check.
                pSerrane->RemoveLeader(*pSerrane->GetActiveLeaders().GetHead());
            }
            // The generator is lined up before the leader is added; the limits are those the
            // set-up's comment relies on.
            DrawUntilNextBelow(9125, 500);
            pSerrane->AddLeader(pLeader, CRZ5Date(m_pGame->GetDate().GetYear() - 600, 0, 0), false);
            if (row.m_bLeadsUnit)
            {
                pLeader->SetUnit(pArmy);
            }
        };
        std::vector<SCountryNews> const heard =
            Told(row.m_pPlayer, setUp, [&] { pSerrane->CheckLeaderDeaths(); }, "LEADERDIED");
        // Whoever the player is, the leader is gone from the active leaders and no longer leads a
        // unit.
        EXPECT_FALSE(pSerrane->GetActiveLeaders().Find(pLeader).IsValid()) << "he died";
        EXPECT_EQ(pLeader->GetUnit(), nullptr);
        if (!row.m_bHeard)
        {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].m_Text.rfind("LEADERDIED: " + Standard("SRN"), 0), 0u) << heard[0].m_Text;
        EXPECT_NE(heard[0].m_Text.find(" NAME=Aldo Vessin TYPE=" + TextOf(pLeader->GetTypeName()) + " MESSENGER="),
                  std::string::npos)
            << heard[0].m_Text;
        EXPECT_EQ(heard[0].m_One, "SRN");
        // Unlike most country news here, the second country is Serrane too.
        EXPECT_EQ(heard[0].m_Two, "SRN");
        // The message's object is the army only when he led it, and an empty id otherwise.
        EXPECT_TRUE(heard[0].m_Id == (row.m_bLeadsUnit ? pArmy->GetID() : CID()));
    }
}

TEST_F(country_news, AnEndedMarriageOrUnionIsToldToThePartnersPlayer)
{
    // The senior partner owns no more provinces than the lesser, so the union ends without a draw.
    char const* senior = "SRN";
    char const* lesser = "KLV";
    // Ties keep SRN as senior; the country with more provinces becomes the lesser.
    if (Country(senior)->GetOwnedProvinces().GetCount() > Country(lesser)->GetOwnedProvinces().GetCount())
    {
        std::swap(senior, lesser);
    }
    // Each relation runs from the senior to the lesser partner, starting today, and the diplomacy
    // takes ownership of it.
    auto const relate = [&](std::unique_ptr<CRelation> pRelation) {
        pRelation->Init(Tag(senior), Tag(lesser), CCurrentGameState::Today());
        m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pRelation));
    };
    CMonarch const* const pRuler = Country(senior)->GetCurrentMonarch();
    ASSERT_NE(pRuler, nullptr);
    // The name of the senior's ruler before any deed; the union's deed replaces that ruler, yet
    // the message still names him.
    std::string const king = TextOf(pRuler->GetName());
    struct STieRow
    {
        char const* m_pType;
        std::function<void()> m_Deed;
    };
    std::vector<STieRow> const ties = {
        { "RMEND",
          [&] {
              relate(std::make_unique<CRoyalMarriage>());
              Country(senior)->BreakOldRoyalMarriages();
          } },
        { "PUEND",
          [&] {
              relate(std::make_unique<CUnion>());
              // A new ruler of the senior partner settles the unions it leads first.
              Country(senior)->CreateNewMonarch();
          } },
    };
    for (STieRow const& tie : ties)
    {
        SCOPED_TRACE(tie.m_pType);
        // No set-up: every Told call runs the deed again, making a fresh relation and, for the
        // union, a fresh ruler.
        std::vector<SCountryNews> const heard = Told(lesser, [] {}, tie.m_Deed, tie.m_pType);
        ASSERT_EQ(heard.size(), 1u);
        // The lesser partner's values as they stand after its own new ruler came with the union's end.
        EXPECT_EQ(heard[0].m_Text,
                  tie.m_pType + (": " + Standard(lesser) + " COUNTRY=" + Name(senior) + " KING=" + king));
        EXPECT_EQ(heard[0].m_One, senior);
        EXPECT_EQ(heard[0].m_Two, lesser);
        // The province is the senior partner's capital.
        EXPECT_EQ(heard[0].m_nProvince, CapitalOf(senior));
        // These two calls run the deed again too, so each tie is made and ended three times.
        EXPECT_TRUE(Told(senior, [] {}, tie.m_Deed, tie.m_pType).empty());
        EXPECT_TRUE(Told("HRN", [] {}, tie.m_Deed, tie.m_pType).empty());
    }
}
