// Test support of the command tests: fills every member of a command with a value that differs from its default, and reads a written command's keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reference.h"
#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/token.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "engine/session/commandfiletransfer.h"
#include "engine/session/commandmembers.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/countrycommands.h"
#include "game/commands/economycommands.h"
#include "game/commands/gamecommand.h"
#include "game/commands/leadercommands.h"
#include "game/commands/policycommands.h"
#include "game/commands/religioncommands.h"
#include "game/commands/setupcommands.h"
#include "game/commands/timecommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/countrydatabase.h"
#include "game/script/eventscope.h"
#include "support/memoryio.h"

namespace commandfiller
{
// The integer is stored as the fixed point's underlying value with no conversion, so the value is
// exact. For example, Raw(12346) holds 12346 underneath.
inline CFixedPoint Raw(int32_t nThousandths)
{
    CFixedPoint Value;
    Value.SetUnderlyingValue(nThousandths);
    return Value;
}

// The tags of the small country database the command tests load.
inline char const COUNTRIES[] = "REB = { }\nSRN = { }\nCRV = { }\nPAP = { }\n";
// Fills cycle through these three tags, so "REB" is never filled in.
inline char const* const TAGS[] = { "SRN", "CRV", "PAP" };

// A list of command classes, for the tests that go through every command.
template<class... T>
struct SCommandClasses
{
};

// The function is only ever named inside decltype, where it concatenates two class packs. Its body
// merely returns an empty list.
template<class... TFirst, class... TSecond>
SCommandClasses<TFirst..., TSecond...> JoinCommandClasses(SCommandClasses<TFirst...>, SCommandClasses<TSecond...>)
{
    return {};
}

// Every command class of the game.
using GameCommandClasses = SCommandClasses<
    CChangeAdvisorCommand, CSendColonistCommand, CChangePreferedUnit, CConstructBuildingCommand,
    CConstructUnitCommand, CCreateUnitCommand, CSetCountryControllerCommand, CClearAllControllersCommand,
    CCreateVassalCommand, CCreateSuccessionWarCommand, CDiscoverCommand, CDiplomaticActionCommand,
    CTakeBankLoanCommand, CGoBankruptCommand, CTakeWartaxesCommand, CBoostCommand, CCancelLoanCommand,
    CExtendLoanCommand, CPayLoanCommand, CChangeMaintenanceCommand, CChangeInvestmentCommand,
    CSendMerchantCommand, CSelectEventOptionCommand, CStartGame, CQuit, CSelectBookmark, CClearBookmark,
    CLoadGame, CLoadGameStart, CResetGame, CSetDifficulty, CSetHistoryDate, CAddPlayer, CStartAICommand,
    CPlayerConnected, CSetRandomSeed, CPauseGame, CAutosave, CCreateLeaderCommand, CConvertKingCommand,
    CAssignLeaderCommand, CConquerProvinceCommand, CBribeCardinalCommand, CChangeIdea, CChangePolicies,
    CChangeFoG, CSendMissionaryCommand, CChangeTolerance, CClaimDefender, CConvert, CSpyCommand,
    CDailyTickCommand, CIncreaseGameSpeedCommand, CDecreaseGameSpeedCommand, CMoveOrderCommand,
    CCancelMovementCommand, CAssaultCommand, CDisbandCommand, CDisbandRegimentCommand, CMergeCommand,
    CReinforceCommand, CTransferSubUnitCommand, CAttackNativesCommand, CBurnColonyCommand, CSeizeColonyCommand,
    CRenameUnitCommand, CRenameSubUnitCommand>;
// The engine's commands that the factory knows besides the game's: chat, file transfer, matchmaking.
using EngineCommandClasses = SCommandClasses<
    CChatBuffer::CSendChatMessage, CChatBuffer::CWriteToChatBuffer, CStartFileTransfer, CSendChunk,
    CChunkReceived, CRequestLogin, CInGameLogin, CLoginResult, CLogout, CSimpleRequest, CSendChannelListing,
    CSendChannelUsers, CJoinChannel, CSendMessage, CDistributeChatMessage, CChatUsersChange, CSendGameListing,
    CAnnounceGame, CGameAnnounced, CRemoveGame, CJoinGame, CLaunchRequest, CLaunchGame, CKeepAlive, CUpdateGame,
    CSendUserListing, CFindUser, CFindUserResponce, CBanUser, CNotConnected, CSendMessageOfTheDay,
    CUpdateGameStatus, CReqestStartOwn, CStartOwn, CChangeOwner, CRequestUsersGames, CRequestGame, CSendGame>;
// Every command class the factory knows.
using AllCommandClasses = decltype(JoinCommandClasses(GameCommandClasses{}, EngineCommandClasses{}));

// Every call gives the next value of a running count, so that no two members
// hold the same value and a member read into the wrong slot shows.
class CFiller
{
public:
    // Pre-increment means the first call returns 1.
    int32_t Next() { return ++m_nCount; }

    // For example, the first call sets 1001.
    void Fill(int32_t& nValue) { nValue = 1000 + Next(); }
    // The value lies above the largest int32_t, so it cannot match an int32_t fill.
    void Fill(uint32_t& nValue) { nValue = 3000000000u + static_cast<uint32_t>(Next()); }
    // n % 50 keeps the value between 200 and 249, which stays inside uint8_t.
    void Fill(uint8_t& nValue) { nValue = static_cast<uint8_t>(200 + Next() % 50); }
    // Inverting the flag differs from any default without using the count.
    void Fill(bool& bValue) { bValue = !bValue; }
    // More digits than six significant ones hold, which the text form's six decimals still carry.
    void Fill(float& fValue) { fValue = 1234.5678f + static_cast<float>(Next() % 64); }
    // The underlying value is 12345 + n, and it is set through Raw so that no conversion rounds
    // it.
    void Fill(CFixedPoint& Value) { Value = Raw(12345 + Next()); }
    void Fill(CString& Value) { Value = CString(("Text " + std::to_string(Next())).c_str()); }
    // Two lines, so that a line break inside the text has to survive the round trip. Only m_Text
    // is filled.
    void Fill(SMultiLineText& Value) { Value.m_Text = CString(("First line\nLine " + std::to_string(Next())).c_str()); }
    void Fill(CCountryTag& Tag)
    {
        // Next() % 3 picks the tag. For example, n = 4 gives index 1, which is "CRV".
        Tag = CCountryDataBase::AccessInstance()->GetTag(TAGS[Next() % 3]);
    }
    // IDs use type offset 2 from 500 up, and references use offset 3 from 700 up, so no ID fill
    // equals a reference's ID.
    void Fill(CID& Identity) { Identity = CID(CID::LAST_STATIC_TYPE + 2, static_cast<uint32_t>(500 + Next())); }
    template<class T>
    void Fill(CRef<T>& Reference)
    {
        Reference = CRef<T>(CID(CID::LAST_STATIC_TYPE + 3, static_cast<uint32_t>(700 + Next())), CString("game"));
    }
    // The year is 1500 + n on a fixed month and day.
    void Fill(CRZ5Date& Date) { Date = CRZ5Date(1500 + Next(), 2, 13); }
    void Fill(COwnedBlob& Blob)
    {
        // The counted text is followed by escaped bytes, so the blob carries more than printable
        // text.
        std::string const Bytes = "payload " + std::to_string(Next()) + "\x01\xA7\xFF";
        auto pBlob = std::make_unique<CBlob>();
        pBlob->Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
        Blob = COwnedBlob(std::move(pBlob));
    }
    // Braced lists evaluate left to right, so a count of 4 gives {5, -6, 0}.
    void Fill(CArray<int>& Values) { Values = { Next(), -Next(), 0 }; }
    void Fill(CArray<CFixedPoint>& Values)
    {
        // Values a float would not carry exactly.
        Values = { Raw(1234567 + Next()), Raw(-700 - Next()) };
    }
    void Fill(CArray<CString>& Values)
    {
        // Clearing first leaves exactly two strings, whatever the member held before.
        Values.clear();
        Values.push_back(CString(("Alpha " + std::to_string(Next())).c_str()));
        Values.push_back(CString("Beta"));
    }
    // Two tags are appended after the name key, description key and date.
    void Fill(SBookmarkBlock& Bookmark)
    {
        Fill(Bookmark.m_NameKey);
        Fill(Bookmark.m_DescriptionKey);
        Fill(Bookmark.m_Date);
        CCountryTag Tag;
        Fill(Tag);
        Bookmark.m_Countries.Append(Tag);
        Fill(Tag);
        Bookmark.m_Countries.Append(Tag);
    }
    void Fill(CEventScope& Scope)
    {
        CCountryTag Country;
        Fill(Country);
        Scope.SetCountry(Country);
        int32_t Province = 0;
        Fill(Province);
        Scope.SetProvince(Province);
        uint32_t Seed = 0;
        Fill(Seed);
        Scope.SetSeed(Seed);
    }
    // The type is fixed. Each rating is 1 + Next() % 6, so it stays between 1 and 6.
    void Fill(SLeaderBlock& Leader)
    {
        Fill(Leader.m_Name);
        Leader.m_nType = SLeaderBlock::CONQUISTADOR;
        Leader.m_nManeuver = 1 + Next() % 6;
        Leader.m_nFire = 1 + Next() % 6;
        Leader.m_nShock = 1 + Next() % 6;
        Leader.m_nSiege = 1 + Next() % 6;
        Fill(Leader.m_Activation);
        Fill(Leader.m_Identity);
    }
    void Fill(CStandardChatMessage& Message)
    {
        CString Text;
        CString User;
        Fill(Text);
        Fill(User);
        Message = CStandardChatMessage(Text, User);
    }
    void Fill(CGameInfo& Game)
    {
        CString Name;
        CString Creator;
        CString Password;
        Fill(Name);
        Fill(Creator);
        Fill(Password);
        // The port is 1600 + n and the minute is n % 60. Both are derived from the running count.
        Game = CGameInfo(2, 0x0100007Fu, static_cast<uint16_t>(1600 + Next()), Name, Creator, false, Password,
                         CMetaserverDate(2007, 11, 3, 9, Next() % 60));
        Game.SetStatus(CGameInfo::GAMESTATUS_SAVED_LOBBY);
        Game.SetId(Next());
        Game.AddPlayer(Creator);
        Game.AddPlayer("Second player");
        COwnedBlob Blob;
        Fill(Blob);
        // The filled blob is copied into a new CBlob that the game then owns.
        Game.SetGame(std::make_unique<CBlob>(*Blob.Get()));
    }
    void Fill(CMetaserverUserInfo& User)
    {
        CString Name;
        Fill(Name);
        User = CMetaserverUserInfo(static_cast<uint32_t>(Next()), Name, 2, true, 1);
        // C++ leaves the order of argument evaluation unspecified. The seven counts are distinct,
        // but which argument receives which count is not fixed.
        User.SetLadderInfo(Next(), Next(), Next(), Next(), Next(), Next(), Next());
    }
    void Fill(CChannel& Channel)
    {
        CString Name;
        CString Password;
        Fill(Name);
        Fill(Password);
        Channel = CChannel(Name, 0, true);
        Channel.SetPassword(Password);
    }
    template<class T>
    void Fill(SKeyedElements<CArray<T>> const& Elements)
    {
        // Two filled elements are added to the keyed list.
        for (int i = 0; i < 2; ++i)
        {
            T Element;
            Fill(Element);
            Elements.m_Values.push_back(Element);
        }
    }

    // The visitor of a command's member list.
    template<class T>
    void operator()(int /*nKey*/, T&& Value)
    {
        Fill(Value);
    }
    template<class T>
    void Optional(int /*nKey*/, bool /*bWrite*/, T&& Value)
    {
        Fill(Value);
    }
    template<class T>
    void Repeated(int /*nKey*/, CList<T>& Values)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Value-initialising the element makes a bool start false, which Fill then turns true.
            // Each of the three elements takes its own counts.
            T Value{};
            Fill(Value);
            Values.Append(Value);
        }
    }

private:
    int32_t m_nCount = 0;
};

// The concept holds only for classes with a static VisitMembers that accepts the command and a
// filler, so tests can pick out the command classes that list their members.
template<class T>
concept CHasMemberList = requires(T& Command, CFiller& Filler) { T::VisitMembers(Command, Filler); };

// The keys of the statements directly inside the first block of a text,
// found token by token so that no reading rule decides what is a key.
inline std::vector<std::string> KeysOfCommand(std::string const& Text)
{
    support::CMemoryReader Reader(Text);
    std::vector<CToken> Tokens;
    // The loop reads until ReadToken returns 0, collecting every token before any structure is
    // considered.
    while (Reader->ReadToken() != 0)
    {
        Tokens.push_back(Reader->GetLast());
    }
    std::vector<std::string> Keys;
    int32_t nDepth = 0;
    // Braces change the depth, and a token is a key only at depth 1 and only when the next token
    // is "=". For example, "cmd = { a = 1 b = { c = 2 } }" gives {"a", "b"}: "cmd" is at depth 0
    // and "c" at depth 2.
    for (std::size_t i = 0; i < Tokens.size(); ++i)
    {
        if (Tokens[i].Match(TOKEN_OPEN_BRACE))
        {
            ++nDepth;
        }
        else if (Tokens[i].Match(TOKEN_CLOSE_BRACE))
        {
            --nDepth;
        }
        else if (nDepth == 1 && i + 1 < Tokens.size() && Tokens[i + 1].Match(TOKEN_EQUALS))
        {
            Keys.push_back(Tokens[i].GetText());
        }
    }
    return Keys;
}
} // namespace commandfiller
