// The game's senders on the sample world: each family's message reaches the player it concerns, with its type,
// values, countries and province, and no other player; the spread discoveries of a frame make one message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/sound.h"
#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/messages/message.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/trade/trademanagement.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"
#include "game/world/rz5idler.h"
#include "support/messagerecorder.h"
#include "support/text.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
using support::TextOf;

// What one player should hear of a deed: the type (none when nullptr), a piece of its values, its first and second
// country and the number of its province.
struct SHeard
{
    // Tag text of the country made this machine's player for the row; it must not be empty, so a
    // Witness or Stranger that finds no country fails the row at the ASSERT_FALSE in ExpectHeard
    // rather than testing nobody.
    std::string m_Player;
    // When nullptr, the player must hear nothing of the family; otherwise the one message heard
    // must start with this type followed by ':'.
    char const* m_pType;
    // A piece searched for anywhere in the message's recorded text, not a full match.
    std::string m_Values;
    std::string m_One;
    std::string m_Two;
    // Compared with the ID of the message's province; rows that expect silence leave it 0 because
    // it is never read.
    int32_t m_nProvince;
};

// Each test builds rows of players, runs a deed once per row with that player set, and checks what
// that player's machine was told; Stranger and Witness pick players by whether they have
// discovered a country's capital.
class message_senders : public worldgame::game_with_map
{
protected:
    std::string Name(char const* tag) const { return TextOf(Country(tag)->GetName()); }
    int32_t CapitalOf(char const* tag) const { return Country(tag)->GetCapital(); }
    // The first country that exists and does not know where the country's capital lies.
    std::string Stranger(char const* tag) const
    {
        // A country counts as a stranger by the capital province alone, not by any other province
        // of the country; an empty string comes back when every country knows it.
        CProvince const* const pCapital = m_pGame->GetProvince(CapitalOf(tag));
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            // Countries whose tag is not set are skipped, so a placeholder entry in the country
            // list is never chosen as a player.
            if (pCountry != nullptr && pCountry->Exists() && CMessage::IsTagSet(pCountry->GetCountryTag()) &&
                !pCapital->IsDiscovered(pCountry->GetCountryTag()))
            {
                return TextOf(pCountry->GetCountryTag().GetTagString());
            }
        }
        return std::string();
    }
    // The first country other than these that knows where the country's capital lies.
    std::string Witness(char const* tag, char const* other) const
    {
        // Passing the same tag twice, as Witness("SRN", "SRN") does, excludes only that one
        // country.
        CProvince const* const pCapital = m_pGame->GetProvince(CapitalOf(tag));
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            if (pCountry != nullptr && pCountry->Exists() && CMessage::IsTagSet(pCountry->GetCountryTag()) &&
                !pCountry->GetCountryTag().IsTag(tag) && !pCountry->GetCountryTag().IsTag(other) &&
                pCapital->IsDiscovered(pCountry->GetCountryTag()))
            {
                return TextOf(pCountry->GetCountryTag().GetTagString());
            }
        }
        return std::string();
    }

    // For each row: the row's country is this machine's player, the deed is done, and the row's message is
    // the only one of the expected kind that the player hears.
    void ExpectHeard(std::vector<SHeard> const& rows, std::function<void()> const& deed, char const* pFamilyPrefix)
    {
        // The deed runs again for every row, so each deed must be repeatable, and it sees whatever
        // state the previous rows left behind.
        for (SHeard const& row : rows)
        {
            SCOPED_TRACE(row.m_Player);
            ASSERT_FALSE(row.m_Player.empty());
            // The player is set before the deed because which message a machine gets is judged
            // against the player at the moment of sending.
            m_pGame->SetPlayer(Tag(row.m_Player.c_str()));
            // The recorder lives only for this row, so messages from earlier rows are not counted
            // here.
            support::CMessageRecorder told;
            deed();
            std::vector<CMessage const*> family;
            for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
            {
                // A message belongs to the family if its type starts with the prefix or equals the
                // row's type exactly; for the gift, prefix "GIFT" catches GIFTTOUS and
                // GIFTTOOTHER, while WEGIFT is caught only through the row's own type.
                if (TextOf(pMessage->GetType()->GetName()).rfind(pFamilyPrefix, 0) == 0 ||
                    (row.m_pType != nullptr && TextOf(pMessage->GetType()->GetName()) == row.m_pType))
                {
                    family.push_back(pMessage.get());
                }
            }
            if (row.m_pType == nullptr)
            {
                // gtest evaluates the streamed text only when the expectation fails, so front() is
                // reached only when the family is not empty.
                EXPECT_TRUE(family.empty()) << support::CMessageRecorder::TextOfMessage(*family.front());
                continue;
            }
            // Exactly one: a player who hears both its own form and the news form of a deed fails
            // here.
            ASSERT_EQ(family.size(), 1u);
            CMessage const& message = *family.front();
            std::string const text = support::CMessageRecorder::TextOfMessage(message);
            // rfind at position 0 returning 0 means the text begins with "TYPE:".
            EXPECT_EQ(text.rfind(std::string(row.m_pType) + ":", 0), 0u) << text;
            EXPECT_NE(text.find(row.m_Values), std::string::npos) << text;
            EXPECT_EQ(TextOf(message.GetTagOne().GetTagString()), row.m_One);
            EXPECT_EQ(TextOf(message.GetTagTwo().GetTagString()), row.m_Two);
            // Asserted first so that the province is never dereferenced when null.
            ASSERT_NE(message.GetProvince(), nullptr);
            EXPECT_EQ(message.GetProvince()->GetID(), row.m_nProvince);
        }
    }
};
} // namespace

TEST_F(message_senders, ADiplomaticOutcomeOnEachSideAndNoneForAStranger)
{
    // A third country that knows Hernia's capital, so it hears the gift as news about others.
    std::string const witness = Witness("HRN", "KLV");
    std::string const values = " ACTOR=" + Name("HRN") + " RECIPIENT=" + Name("KLV") + " MESSENGER=";
    // The actor's message points at the recipient's capital, while the recipient and the witness
    // get the actor's capital; all three carry HRN as first country and KLV as second.
    ExpectHeard({ { "HRN", "WEGIFT", values, "HRN", "KLV", CapitalOf("KLV") },
                  { "KLV", "GIFTTOUS", values, "HRN", "KLV", CapitalOf("HRN") },
                  { witness, "GIFTTOOTHER", values, "HRN", "KLV", CapitalOf("HRN") },
                  { Stranger("HRN"), nullptr, "", "", "", 0 } },
                [&] { diplomaticnews::Send(*Country("HRN"), *Country("KLV"), { "WEGIFT", "GIFTTOUS", "GIFTTOOTHER" }); },
                "GIFT");
}

TEST_F(message_senders, ARevoltIsToldToTheControllersPlayerOnly)
{
    CProvince* const pCapital = m_pGame->GetProvince(CapitalOf("SRN"));
    std::string const values = " PROV=" + TextOf(pCapital->GetName());
    // The revolt is raised in Serrane's capital; its message carries REB as both countries, and a
    // player of another country hears nothing.
    ExpectHeard({ { "SRN", "REVOLT", values, "REB", "REB", CapitalOf("SRN") }, { "KLV", nullptr, "", "", "", 0 } },
                [&] { ASSERT_NE(CRevoltManager::AccessInstance().CreateRevolt(pCapital, 1), nullptr); }, "REVOLT");
}

TEST_F(message_senders, ANewRulerIsToldInFullToItsOwnPlayerAndAsNewsToThoseWhoKnowTheCountry)
{
    std::string const witness = Witness("SRN", "SRN");
    // Prefix "NEWMON" covers both NEWMON and NEWMONOTHER, so each player must hear exactly its own
    // form: the ruler's values for Serrane, the country's name for the witness.
    ExpectHeard({ { "SRN", "NEWMON", " ADM=", "SRN", "---", CapitalOf("SRN") },
                  { witness, "NEWMONOTHER", " COUNTRY=" + Name("SRN"), "SRN", "---", CapitalOf("SRN") },
                  { Stranger("SRN"), nullptr, "", "", "", 0 } },
                [&] { Country("SRN")->CreateNewMonarch(); }, "NEWMON");
}

TEST_F(message_senders, ADiscoveryIsToldToTheDiscoverersPlayer)
{
    // A province Serrane's player does not know yet.
    CProvince* pUnknown = nullptr;
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        // ID 0 is skipped; the first province Serrane has not discovered is taken.
        if (pProvince != nullptr && pProvince->GetID() > 0 && !pProvince->IsDiscovered(Tag("SRN")))
        {
            pUnknown = pProvince;
            break;
        }
    }
    ASSERT_NE(pUnknown, nullptr);
    // The expected piece includes the type, so the province's name must be the first value in the
    // text.
    std::string const values = "DISCOVER: PROV=" + TextOf(pUnknown->GetName());
    ExpectHeard({ { "SRN", "DISCOVER", values, "SRN", "SRN", pUnknown->GetID() }, { "KLV", nullptr, "", "", "", 0 } },
                [&] { pUnknown->Discover(Tag("SRN"), m_pGame->GetDate(), false, true); }, "DISCOVER");
}

TEST_F(message_senders, AStabilityChangeWithinTheBoundsIsToldToItsOwnPlayer)
{
    // Brings stability to the value of CFixedPoint() by adding the difference, so the rise and
    // drop below happen inside the bounds.
    Country("SRN")->IncreaseStability(CFixedPoint() - Country("SRN")->GetStability());
    // Trace: start s, +1 gives s+1 and STABINCREASE, -1 returns to s; with prefix "STABINCREASE"
    // any message about the drop falls outside the family, so only the rise is counted.
    ExpectHeard({ { "SRN", "STABINCREASE", "STABINCREASE: MONARCHNAME=", "SRN", "---", CapitalOf("SRN") },
                  { "KLV", nullptr, "", "", "", 0 } },
                [&] {
                    Country("SRN")->IncreaseStability(CFixedPoint(1));
                    Country("SRN")->IncreaseStability(CFixedPoint(-1));
                },
                "STABINCREASE");
    // From the top a rise ends at the bound without news; a drop from there is news.
    Country("SRN")->IncreaseStability(CFixedPoint(3) - Country("SRN")->GetStability());
    // From 3 the +2 stays at the bound without news and the -1 leaves 2 with STABDROP; prefix
    // "STAB" takes in both kinds, so the single message proves the capped rise said nothing.
    ExpectHeard({ { "SRN", "STABDROP", "STABDROP: MONARCHNAME=", "SRN", "---", CapitalOf("SRN") } },
                [&] {
                    Country("SRN")->IncreaseStability(CFixedPoint(2));
                    Country("SRN")->IncreaseStability(CFixedPoint(-1));
                },
                "STAB");
}

TEST_F(message_senders, TwentyFiveSpreadDiscoveriesMakeOneMessageNamingTwenty)
{
    m_pGame->SetPlayer(Tag("SRN"));
    support::CMessageRecorder told;
    // The graphics owner gathers the spread discoveries of a frame until ReportSpreadDiscoveries
    // sends them.
    CRZ5Idler* const pIdler = m_pGame->GetGraphicsOwner();
    ASSERT_NE(pIdler, nullptr);
    std::vector<CProvince*> spread;
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        // The first 25 provinces with a non-zero ID, in the order of the province list.
        if (pProvince != nullptr && pProvince->GetID() > 0 && spread.size() < 25)
        {
            spread.push_back(pProvince);
            pIdler->AddSpreadDiscovery(pProvince);
        }
    }
    ASSERT_EQ(spread.size(), 25u);
    // One report sends a single message for all 25 and empties the gathered list.
    pIdler->ReportSpreadDiscoveries();
    EXPECT_TRUE(pIdler->GetSpreadDiscoveries().IsEmpty());
    ASSERT_EQ(told.Messages().size(), 1u);
    CMessage const& message = *told.Messages().front();
    EXPECT_EQ(TextOf(message.GetType()->GetName()), "DISCOVERY_SPREAD");
    EXPECT_EQ(message.GetProvince(), spread.front());
    EXPECT_TRUE(message.GetTagOne() == Tag("SRN"));
    // Only the first 20 provinces, in the order they were added, appear in the text, formatted by
    // the same GetProvinceList the sender uses.
    CList<CProvince*> first20;
    for (size_t i = 0; i < 20; ++i)
    {
        first20.Append(spread[i]);
    }
    std::string const text = support::CMessageRecorder::TextOfMessage(message);
    EXPECT_EQ(text, "DISCOVERY_SPREAD: PROV=" + TextOf(CCountry::GetProvinceList(first20)) + " COUNTRY=" + Name("SRN"));
    // Nothing more to tell: no message.
    pIdler->ReportSpreadDiscoveries();
    EXPECT_EQ(told.Messages().size(), 1u);
}

TEST_F(message_senders, ACentreOfTradeIsToldToThoseWhoKnowItsProvince)
{
    // A province of Serrane's that is no centre's seat.
    CTradeManagement& trade = m_pGame->AccessTrade();
    CProvince* pSeat = nullptr;
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        // A Serrane-owned province without a centre, so that adding one is a real gain and
        // removing it a real loss.
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetOwner() == Tag("SRN") &&
            trade.FindCenter(pProvince) == nullptr)
        {
            pSeat = pProvince;
            break;
        }
    }
    ASSERT_NE(pSeat, nullptr);
    std::string const witness = Witness("SRN", "SRN");
    std::string const values = " PROV=" + TextOf(pSeat->GetName());
    // Both passes run the same add-then-remove deed; only the type differs, and since it is also
    // the family prefix the gained pass ignores COTREMOVE and the removed pass ignores COTGAIN.
    for (bool const gained : { true, false })
    {
        SCOPED_TRACE(gained ? "gained" : "removed");
        char const* const pType = gained ? "COTGAIN" : "COTREMOVE";
        ExpectHeard({ { "SRN", pType, values, "SRN", "---", pSeat->GetID() },
                      { witness, pType, values, "SRN", "---", pSeat->GetID() },
                      { Stranger("SRN"), nullptr, "", "", "", 0 } },
                    [&] {
                        // Removing right after adding leaves the province without a centre, so
                        // every row and pass starts from the same state.
                        trade.AddCenter(pSeat, false);
                        trade.RemoveCenter(pSeat, false);
                    },
                    pType);
    }
}

TEST_F(message_senders, ARegencyIsToldToItsOwnPlayerAndAsNewsToThoseWhoKnowTheCountry)
{
    std::string const witness = Witness("SRN", "SRN");
    std::string const values = " ACTOR=" + Name("SRN");
    ExpectHeard({ { "SRN", "REGENT", values, "SRN", "---", CapitalOf("SRN") },
                  { witness, "REGENTOTHER", values, "SRN", "---", CapitalOf("SRN") },
                  { Stranger("SRN"), nullptr, "", "", "", 0 } },
                [&] { Country("SRN")->CreateRegent(); }, "REGENT");
}

TEST_F(message_senders, AnElectedEmperorIsToldToThoseWhoKnowItsCapital)
{
    CEmpire& empire = m_pGame->AccessEmpire();
    // One election beforehand learns which country wins; the rows are built from it and expect
    // each later election in the deed to give the same emperor's news.
    empire.ElectNewEmperor();
    CCountryTag const emperor = empire.GetEmperor();
    ASSERT_TRUE(CMessage::IsTagSet(emperor));
    std::string const tag = TextOf(emperor.GetTagString());
    std::string const values = " COUNTRY=" + Name(tag.c_str());
    ExpectHeard({ { tag, "EMPEROR", values, tag, "---", CapitalOf(tag.c_str()) },
                  { Witness(tag.c_str(), tag.c_str()), "EMPEROR", values, tag, "---", CapitalOf(tag.c_str()) },
                  { Stranger(tag.c_str()), nullptr, "", "", "", 0 } },
                [&] { empire.ElectNewEmperor(); }, "EMPEROR");
}

TEST_F(message_senders, AnAdvanceIsToldToItsOwnPlayerWithTheTableForItsClick)
{
    CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTable(CString("naval_tech"));
    ASSERT_NE(pTable, nullptr);
    CDistributeTechnology research(Country("SRN"), pTable);
    research.SetShare(CFixedPoint(1));
    int32_t const before = research.GetLevel();
    // Built from the level before the loop, so it matches only the first pass (Serrane's);
    // Klavia's pass, which starts one level higher, is checked only for silence.
    std::string const level = " LEVEL=" + std::to_string(before + 1) + " ";
    for (char const* player : { "SRN", "KLV" })
    {
        SCOPED_TRACE(player);
        m_pGame->SetPlayer(Tag(player));
        support::CMessageRecorder told;
        int32_t const reached = research.GetLevel();
        // A very large amount still yields one level, as the assertion below requires.
        research.Apply(CFixedPoint(1000000));
        ASSERT_EQ(research.GetLevel(), reached + 1) << "one level a month at most";
        CMessage const* const pTech = told.Find("TECH");
        if (std::string(player) != "SRN")
        {
            EXPECT_EQ(pTech, nullptr);
            continue;
        }
        ASSERT_NE(pTech, nullptr);
        EXPECT_NE(support::CMessageRecorder::TextOfMessage(*pTech).find(level), std::string::npos)
            << support::CMessageRecorder::TextOfMessage(*pTech);
        // The message's text field holds the table's name, which the click on the message uses.
        EXPECT_EQ(TextOf(pTech->m_Text), "naval_tech");
        EXPECT_TRUE(pTech->GetTagOne() == Tag("SRN"));
    }
}

namespace
{
// Keeps the sounds it is asked to play; reports the one sound it is told as playing.
class CAdvanceSoundRecorder : public CNullSound
{
public:
    using CNullSound::Play;
    // Records every played id instead of making sound.
    void Play(int nId) override { m_Played.push_back(nId); }
    // Only the one id set in m_nPlaying reports as playing.
    bool IsPlaying(int nId) override { return nId == m_nPlaying; }

    std::vector<int> m_Played;
    // -1 means no sound is playing.
    int m_nPlaying = -1;
};
} // namespace

TEST_F(message_senders, AnAdvanceOfThePlayersCountrySoundsUnlessItsSoundIsPlaying)
{
    // Registered under "techadvance" below, next to "click" as 3, so the recorder's ids can be
    // told apart.
    constexpr int ADVANCE_SOUND = 7;
    auto* const pSound = new CAdvanceSoundRecorder();
    CSound::SetInstance(pSound);
    CSound::ClearNames();
    CSound::AddNameIdRelation(CString("click"), 3);
    CSound::AddNameIdRelation(CString("techadvance"), ADVANCE_SOUND);
    // Each advance in a table of its own, so that none runs out of levels.
    struct SAdvance
    {
        char const* m_pTable;
        char const* m_pPlayer;
        int m_nPlaying;
        std::vector<int> m_Played;
    };
    // Trace of the rows: nothing playing plays the advance sound; the click (3) playing still
    // plays it; the advance sound itself playing plays nothing; Klavia as player, with Serrane
    // advancing, plays nothing.
    for (SAdvance const& advance :
         { SAdvance{ "land_tech", "SRN", -1, { ADVANCE_SOUND } }, SAdvance{ "naval_tech", "SRN", 3, { ADVANCE_SOUND } },
           SAdvance{ "trade_tech", "SRN", ADVANCE_SOUND, {} }, SAdvance{ "production_tech", "KLV", -1, {} } })
    {
        SCOPED_TRACE(std::string(advance.m_pTable) + " " + advance.m_pPlayer + " playing " +
                     std::to_string(advance.m_nPlaying));
        CTechnologyTable const* const pTable =
            CTechnologyDataBase::AccessInstance()->GetTable(CString(advance.m_pTable));
        ASSERT_NE(pTable, nullptr);
        // The research is always Serrane's; only the player changes between rows.
        CDistributeTechnology research(Country("SRN"), pTable);
        research.SetShare(CFixedPoint(1));
        m_pGame->SetPlayer(Tag(advance.m_pPlayer));
        pSound->m_Played.clear();
        pSound->m_nPlaying = advance.m_nPlaying;
        int32_t const reached = research.GetLevel();
        research.Apply(CFixedPoint(1000000));
        ASSERT_EQ(research.GetLevel(), reached + 1);
        EXPECT_EQ(pSound->m_Played, advance.m_Played);
    }
    // The recorder is detached and the names cleared so later tests do not see them.
    CSound::SetInstance(nullptr);
    CSound::ClearNames();
}
