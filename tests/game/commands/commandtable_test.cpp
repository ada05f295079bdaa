// The order table: every registered command class with its token, flags and written members, round-tripped through
// the factory, the binary and text forms and Clone; what an unbuilt command's validation says.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "engine/session/commandfiletransfer.h"
#include "engine/system/log.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/countrycommands.h"
#include "game/commands/economycommands.h"
#include "game/commands/leadercommands.h"
#include "game/commands/orders.h"
#include "game/commands/policycommands.h"
#include "game/commands/religioncommands.h"
#include "game/commands/setupcommands.h"
#include "game/commands/timecommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/countrydatabase.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "tests/game/commands/commandfiller.h"

using commandfiller::CFiller;
using commandfiller::KeysOfCommand;
using support::CInput;
using support::CLogRecorder;
using support::COutput;

namespace
{
// One row per command class: its token's keyword and id, its class, the
// flags its default constructor sets, and the keys of its written form with
// every member set. "C" stands for the common keys, "R" for the credentials
// of a matchmaking request.
struct SOrder
{
    // The string CLexer::GetString must return for the row's token, and the first key of the text
    // form, which is everything before the first '='.
    char const* m_Keyword;
    // The token id that FilledMakers and the factory are looked up by; the first test fails if two
    // rows share one.
    int m_nToken;
    // The class name that CheckUnbuiltRulesRefuseWithTheClassLogged expects in exactly one
    // MessagingDebug line, followed by " (", when validation refuses.
    char const* m_ClassName;
    // What IsAsynchronous reports on a command fresh from the factory. MakeCommand sets the
    // opposite value, so a round trip or clone that drops the flag shows up.
    bool m_bAsynchronous;
    // What MustSynch reports on a command fresh from the factory; nothing sets it in these tests.
    bool m_bMustSynch;
    // Space-separated words that ExpectedKeys expands and compares with the written keys in
    // sequence, so order matters. Unit rows put "C" last because their own members are written
    // before the common keys.
    char const* m_Keys;
};

// Its size must equal NUMBER_OF_ORDERS and the number of filled makers, and each token may appear
// only once. A new command class needs a row here and a class in commandfiller::AllCommandClasses.
// It also needs an entry in BUILT_ELSEWHERE unless its validation should refuse with the class
// name logged.
SOrder const ORDERS[] = {
    { "change_advisor", 638, "CChangeAdvisorCommand", false, false, "C country index advisor" },
    { "send_colonist", 577, "CSendColonistCommand", false, false, "C country location" },
    { "change_prefered_unit", 728, "CChangePreferedUnit", false, false, "C country unit" },
    { "constructbuilding", 377, "CConstructBuildingCommand", false, false, "C building province" },
    { "buildunit", 665, "CConstructUnitCommand", false, false, "C country province unit id regiment mercenary" },
    { "create_unit", 865, "CCreateUnitCommand", false, false, "C country province id navy client_only" },
    { "set_controller", 862, "CSetCountryControllerCommand", false, true, "C machineid country other" },
    { "clear_all_controllers", 863, "CClearAllControllersCommand", false, true, "C" },
    { "createvassal", 789, "CCreateVassalCommand", false, false, "C from to" },
    { "create_succession_war", 905, "CCreateSuccessionWarCommand", false, false, "C target first second" },
    { "discovercommand", 996, "CDiscoverCommand", false, false, "C country province" },
    { "diplomaticactioncommand", 688, "CDiplomaticActionCommand", false, false, "C" },
    { "take_bank_loan", 516, "CTakeBankLoanCommand", false, false, "C country id" },
    { "go_bankrupt", 547, "CGoBankruptCommand", false, false, "C country" },
    { "take_wartaxes", 634, "CTakeWartaxesCommand", false, false, "C country" },
    { "boost", 946, "CBoostCommand", false, false, "C country tag" },
    { "cancel_loan", 518, "CCancelLoanCommand", false, false, "C country loan" },
    { "extend_loan", 519, "CExtendLoanCommand", false, false, "C country loan" },
    { "pay_loan", 520, "CPayLoanCommand", false, false, "C country loan" },
    { "change_maintenance", 656, "CChangeMaintenanceCommand", false, false, "C country land_maintenance naval_maintenance" },
    { "change_investment", 657, "CChangeInvestmentCommand", false, false, "C country data" },
    { "send_merchant", 568, "CSendMerchantCommand", false, false, "C country location" },
    { "select_event_option", 796, "CSelectEventOptionCommand", false, false, "C event option scope" },
    { "startgame", 868, "CStartGame", false, true, "C" },
    { "quit", 869, "CQuit", false, true, "C" },
    { "selectbookmark", 389, "CSelectBookmark", false, true, "C bookmark" },
    { "clearbookmark", 390, "CClearBookmark", false, true, "C" },
    { "loadgame", 391, "CLoadGame", false, true, "C game" },
    { "loadgamestart", 392, "CLoadGameStart", false, true, "C" },
    { "resetgame", 396, "CResetGame", false, true, "C clear" },
    { "setdifficulty", 397, "CSetDifficulty", false, true, "C difficulty" },
    { "sethistoricaldate", 867, "CSetHistoryDate", false, true, "C date" },
    { "addplayer", 878, "CAddPlayer", false, true, "C name machineid value" },
    { "ai_will_do", 993, "CStartAICommand", false, false, "C country" },
    { "playerconnected", 882, "CPlayerConnected", false, true, "C name machineid value object" },
    { "setrandom", 886, "CSetRandomSeed", false, true, "C seed count" },
    { "pausegame", 887, "CPauseGame", false, true, "C name value option" },
    { "doautosave", 980, "CAutosave", false, false, "C start" },
    { "create_leader", 561, "CCreateLeaderCommand", false, false, "C country leader" },
    { "convert_king", 730, "CConvertKingCommand", false, false, "C country leader" },
    // A named leader is written whether or not he exists on the writing machine.
    { "assign_leader", 888, "CAssignLeaderCommand", false, false, "C leader unit" },
    { "conquercommand", 419, "CConquerProvinceCommand", false, false, "C province owner" },
    { "bribe_cardinal", 847, "CBribeCardinalCommand", false, false, "C country cardinal" },
    { "changeidea", 675, "CChangeIdea", false, false, "C country value idea" },
    { "changepolicies", 676, "CChangePolicies", false, false, "C country data" },
    { "changefog", 683, "CChangeFoG", false, false, "C country government" },
    { "send_missionary", 578, "CSendMissionaryCommand", false, false, "C country location" },
    { "changetolerance", 667, "CChangeTolerance", false, false, "C country data" },
    { "claimdefender", 669, "CClaimDefender", false, false, "C country" },
    { "convert", 670, "CConvert", false, false, "C country religion" },
    { "send_spy", 805, "CSpyCommand", false, false, "C target action country" },
    { "daily_tick", 591, "CDailyTickCommand", false, false, "C value range" },
    { "increase_game_speed", 596, "CIncreaseGameSpeedCommand", false, false, "C" },
    { "decrease_game_speed", 597, "CDecreaseGameSpeedCommand", false, false, "C" },
    { "move_order", 531, "CMoveOrderCommand", false, false, "unit province location clear C" },
    { "cancel_movement", 546, "CCancelMovementCommand", false, false, "unit C" },
    { "assault", 680, "CAssaultCommand", false, false, "unit C" },
    { "disband_unit", 853, "CDisbandCommand", false, false, "unit C" },
    { "disband_regiment", 854, "CDisbandRegimentCommand", false, false, "sub_unit C" },
    { "merge_units", 855, "CMergeCommand", false, false, "unit unit unit C" },
    { "reinforce", 856, "CReinforceCommand", false, false, "unit unit unit C" },
    { "transfer_subunit", 857, "CTransferSubUnitCommand", false, false, "unit sub_unit client_only C" },
    { "attack_natives", 860, "CAttackNativesCommand", false, false, "unit C" },
    { "burn_colony", 859, "CBurnColonyCommand", false, false, "unit C" },
    { "seize_colony", 858, "CSeizeColonyCommand", false, false, "unit C" },
    { "rename_unit", 873, "CRenameUnitCommand", false, false, "unit name C" },
    { "rename_sub_unit", 874, "CRenameSubUnitCommand", false, false, "sub_unit name C" },
    { "chatmessage", 332, "CChatBuffer::CSendChatMessage", false, false, "C chatbuffer countrychat" },
    { "writetochatbuffer", 330, "CChatBuffer::CWriteToChatBuffer", false, true, "C chatbuffer chattext user" },
    { "starttransfer", 345, "CStartFileTransfer", false, true, "C size handler data name" },
    { "sendchunk", 346, "CSendChunk", false, true, "C data handler" },
    { "chunkreceived", 347, "CChunkReceived", false, true, "C user up announcedone" },
    { "requestlogin", 211, "CRequestLogin", true, true, "C name password loginclient" },
    { "ingamelogin", 248, "CInGameLogin", true, true, "C R name password" },
    { "loginresponce", 212, "CLoginResult", true, true, "C loginclient loginresult user type" },
    { "logout", 216, "CLogout", true, true, "C R name" },
    { "request", 220, "CSimpleRequest", true, true, "C R type" },
    { "channellistreply", 219, "CSendChannelListing", true, true, "C channellist" },
    { "channeluserlist", 235, "CSendChannelUsers", true, true, "C handler userslist channel" },
    { "joinchannel", 223, "CJoinChannel", true, true, "C R user channel handler password" },
    { "message", 226, "CSendMessage", true, true, "C R chattext user" },
    { "distributechat", 228, "CDistributeChatMessage", true, true, "C standardchatmessage type" },
    { "chatuserschange", 237, "CChatUsersChange", true, true, "C user type channel" },
    { "gamelist", 239, "CSendGameListing", true, true, "C gamelist type" },
    { "announce", 240, "CAnnounceGame", true, true, "C R game type" },
    { "announcedone", 245, "CGameAnnounced", true, true, "C game" },
    { "removegame", 242, "CRemoveGame", true, true, "C R game" },
    { "joingame", 243, "CJoinGame", true, true, "C R game password type" },
    { "launch", 246, "CLaunchRequest", true, true, "C R game identity" },
    { "gamelaunched", 247, "CLaunchGame", true, true, "C" },
    { "keepalive", 249, "CKeepAlive", true, true, "C R" },
    { "updategame", 250, "CUpdateGame", true, true, "C R game identity" },
    { "alluserlist", 252, "CSendUserListing", true, true, "C userslist type" },
    { "finduser", 253, "CFindUser", true, true, "C R user type" },
    { "finduserresponce", 254, "CFindUserResponce", true, true, "C user type" },
    { "banuser", 255, "CBanUser", true, true, "C user type" },
    { "notconnected", 256, "CNotConnected", true, true, "C" },
    { "motd", 257, "CSendMessageOfTheDay", true, true, "C chattext" },
    { "updategamestatus", 258, "CUpdateGameStatus", true, true, "C R status identity winner userslist" },
    { "requeststartown", 282, "CReqestStartOwn", true, true, "C R game" },
    { "startown", 283, "CStartOwn", true, true, "C game" },
    { "changeowner", 284, "CChangeOwner", true, true, "C R newowner game" },
    { "requestusersgames", 304, "CRequestUsersGames", true, true, "C R user" },
    { "requestgame", 305, "CRequestGame", true, true, "C R game" },
    { "sendgame", 306, "CSendGame", true, true, "C game" },
};

// The time commands' rules are built with the time driver, the loan, bankruptcy, war-tax and maintenance
// commands' with the country's economy.
std::set<int> const BUILT_ELSEWHERE = { KEYWORD_DAILY_TICK,       KEYWORD_INCREASE_GAME_SPEED, KEYWORD_DECREASE_GAME_SPEED,
                                        KEYWORD_TAKE_BANK_LOAN,   KEYWORD_PAY_LOAN,            KEYWORD_EXTEND_LOAN,
                                        KEYWORD_CANCEL_LOAN,      KEYWORD_GO_BANKRUPT,         KEYWORD_TAKE_WARTAXES,
                                        KEYWORD_CHANGE_MAINTENANCE,
                                        KEYWORD_BOOST, KEYWORD_CHANGE_INVESTMENT,
                                        // The state religion's commands.
                                        KEYWORD_CLAIMDEFENDER,    KEYWORD_CONVERT,
                                        // The policy commands.
                                        KEYWORD_CHANGEIDEA, KEYWORD_CHANGEPOLICIES, KEYWORD_CHANGEFOG,
                                        // The religious commands about others: cardinals, missionaries, tolerance.
                                        KEYWORD_BRIBE_CARDINAL, KEYWORD_SEND_MISSIONARY, KEYWORD_CHANGETOLERANCE,
                                        // The court's command, the merchant's and the spy's.
                                        KEYWORD_CHANGE_ADVISOR,   KEYWORD_SEND_MERCHANT,       KEYWORD_SEND_SPY,
                                        // The event option's command and the diplomatic action's.
                                        KEYWORD_SELECT_EVENT_OPTION, KEYWORD_DIPLOMATICACTIONCOMMAND,
                                        // The commands that organise forces, and the leaders' commands.
                                        KEYWORD_DISBAND_UNIT,     KEYWORD_DISBAND_REGIMENT,    KEYWORD_MERGE_UNITS,
                                        KEYWORD_REINFORCE,        KEYWORD_TRANSFER_SUBUNIT,    KEYWORD_RENAME_UNIT,
                                        KEYWORD_RENAME_SUB_UNIT,  KEYWORD_CREATE_LEADER,       KEYWORD_CONVERT_KING,
                                        KEYWORD_ASSIGN_LEADER,
                                        // The discovery a diplomat brings.
                                        KEYWORD_DISCOVERCOMMAND,
                                        KEYWORD_CREATEVASSAL, KEYWORD_CREATE_SUCCESSION_WAR,
                                        // The province handed over and the colonists sent out.
                                        KEYWORD_CONQUERCOMMAND, KEYWORD_SEND_COLONIST,
                                        // The construction and recruitment commands.
                                        KEYWORD_CONSTRUCTBUILDING, KEYWORD_BUILDUNIT, KEYWORD_CREATE_UNIT, KEYWORD_CHANGE_PREFERED_UNIT,
                                        // The set-up commands that seat players and give them countries.
                                        KEYWORD_SET_CONTROLLER, KEYWORD_CLEAR_ALL_CONTROLLERS, KEYWORD_ADDPLAYER,
                                        KEYWORD_LOADGAMESTART,
                                        // The other set-up and session-control commands.
                                        KEYWORD_STARTGAME, KEYWORD_QUIT, KEYWORD_SELECTBOOKMARK, KEYWORD_CLEARBOOKMARK,
                                        KEYWORD_LOADGAME, KEYWORD_RESETGAME, KEYWORD_SETDIFFICULTY,
                                        KEYWORD_SETHISTORICALDATE, KEYWORD_AI_WILL_DO, KEYWORD_PLAYERCONNECTED,
                                        KEYWORD_SETRANDOM, KEYWORD_PAUSEGAME, KEYWORD_DOAUTOSAVE,
                                        // The unit's moves, sieges and actions against natives and colonies.
                                        KEYWORD_MOVE_ORDER, KEYWORD_CANCEL_MOVEMENT, KEYWORD_ASSAULT, KEYWORD_ATTACK_NATIVES, KEYWORD_BURN_COLONY, KEYWORD_SEIZE_COLONY,
                                        // Chat and file transfer.
                                        KEYWORD_CHATMESSAGE,      KEYWORD_WRITETOCHATBUFFER,   KEYWORD_STARTTRANSFER,
                                        KEYWORD_SENDCHUNK,        KEYWORD_CHUNKRECEIVED,
                                        // The matchmaking messages, served by the matchmaking server and tested with it.
                                        KEYWORD_ALLUSERLIST, KEYWORD_ANNOUNCE, KEYWORD_ANNOUNCEDONE,
                                        KEYWORD_BANUSER, KEYWORD_CHANGEOWNER, KEYWORD_CHANNELLISTREPLY,
                                        KEYWORD_CHANNELUSERLIST, KEYWORD_CHATUSERSCHANGE, KEYWORD_DISTRIBUTECHAT,
                                        KEYWORD_FINDUSER, KEYWORD_FINDUSERRESPONCE, KEYWORD_GAMELAUNCHED,
                                        KEYWORD_GAMELIST, KEYWORD_INGAMELOGIN, KEYWORD_JOINCHANNEL,
                                        KEYWORD_JOINGAME, KEYWORD_KEEPALIVE, KEYWORD_LAUNCH,
                                        KEYWORD_LOGINRESPONCE, KEYWORD_LOGOUT, KEYWORD_MESSAGE,
                                        KEYWORD_MOTD, KEYWORD_NOTCONNECTED, KEYWORD_REMOVEGAME,
                                        KEYWORD_REQUEST, KEYWORD_REQUESTGAME, KEYWORD_REQUESTLOGIN,
                                        KEYWORD_REQUESTSTARTOWN, KEYWORD_REQUESTUSERSGAMES, KEYWORD_SENDGAME,
                                        KEYWORD_STARTOWN, KEYWORD_UPDATEGAME, KEYWORD_UPDATEGAMESTATUS,
};
// A copy of a building command starts afresh: tick stamp, identity and flags of a new command.
int const FRESH_CLONE = KEYWORD_CONSTRUCTBUILDING;
// The matchmaking messages whose own members include a second identity,
// which a reader keeps in place of the command's.
std::set<int> const SECOND_IDENTITY = { KEYWORD_LAUNCH, KEYWORD_UPDATEGAME, KEYWORD_UPDATEGAMESTATUS };

// Expands a row's key words into the written keys it stands for, keeping their order. For example,
// "C R name" gives tickstamp, istargetasynchronous, identity, verifieduser, verifiedpass, name. An
// empty string gives an empty vector.
std::vector<std::string> ExpectedKeys(char const* Keys)
{
    std::vector<std::string> Result;
    std::istringstream Words(Keys);
    std::string Word;
    while (Words >> Word)
    {
        if (Word == "C")
        {
            // Appending at the end keeps the common keys at the place the word held, so "unit C"
            // expects them after "unit".
            Result.insert(Result.end(), { "tickstamp", "istargetasynchronous", "identity" });
        }
        else if (Word == "R")
        {
            Result.insert(Result.end(), { "verifieduser", "verifiedpass" });
        }
        else
        {
            Result.push_back(Word);
        }
    }
    return Result;
}

// The bytes a command writes to an in-memory output; bBinary chooses the binary lexer form or the
// text form.
std::string Written(CCommand const& Command, bool bBinary)
{
    COutput Output(bBinary);
    Command.WriteCommand(*Output);
    return Output.Bytes();
}

// Reads one command through the factory from the bytes, with the session name "game". The
// round-trip check expects that name back from GetSessionName. Null means the factory refused the
// bytes.
std::unique_ptr<CCommand> ReadBack(std::string const& Bytes, bool bBinary)
{
    CInput const Input(Bytes);
    CReader Reader(Input.MakeLexer(bBinary).release(), CString("game"));
    return CCommandFactory::ReadCommand(Reader);
}

// The dynamic class of a command.
std::type_info const& ClassOf(CCommand const& Command)
{
    // typeid on a reference to a polymorphic class gives the most-derived class, so two commands
    // compare equal only when they are of exactly the same class.
    return typeid(Command);
}

// Makes a command of a class with every member set.
using CMaker = std::function<std::unique_ptr<CCommand>(CFiller&)>;

// The general maker default-constructs the command. Only classes that expose a member list let the
// filler set each member through VisitMembers; the others keep their constructed values.
template<class T>
std::unique_ptr<CCommand> MakeFilled(CFiller& Filler)
{
    auto pCommand = std::make_unique<T>();
    if constexpr (commandfiller::CHasMemberList<T>)
    {
        T::VisitMembers(*pCommand, Filler);
    }
    return pCommand;
}

// The daily tick is built through its two-value constructor from two filler values, the first
// scaled by 7919.
template<>
std::unique_ptr<CCommand> MakeFilled<CDailyTickCommand>(CFiller& Filler)
{
    return std::make_unique<CDailyTickCommand>(Filler.Next() * 7919, Filler.Next());
}

// Builds a country chat message with fixed text, a sender, two recipients and a tag id from the
// filler. The chat buffer is found by CID(22, 26), which order_table::SetUpTestSuite creates, so
// this maker works only inside that suite. dynamic_cast yields null if the object under that id is
// not a chat buffer.
template<>
std::unique_ptr<CCommand> MakeFilled<CChatBuffer::CSendChatMessage>(CFiller& Filler)
{
    auto pMessage = std::make_unique<CCountryChatMessage>();
    pMessage->SetText(CString("Ships sighted"));
    pMessage->SetToAll(false);
    pMessage->SetSender(CString("Captain"));
    pMessage->AddRecipient(CString("First mate"));
    pMessage->AddRecipient(CString("Lookout"));
    pMessage->SetSenderTagID(Filler.Next());
    pMessage->SetCountryName(CString("Serrane"));
    CChatBuffer const* const pBuffer =
        dynamic_cast<CChatBuffer const*>(CReferenceObject::GetObjectFromID(CID(22, 26), CString()));
    // The message's ownership moves into the command; the buffer is only referred to, still owned
    // by the suite.
    return std::make_unique<CChatBuffer::CSendChatMessage>(std::move(pMessage), pBuffer, CString("game"));
}

// The standard chat line is filled on its own first and then copied into a new message owned by
// the command. The command's own members are visited after the constructor's zero and false values
// are set, so the filler replaces those values.
template<>
std::unique_ptr<CCommand> MakeFilled<CDistributeChatMessage>(CFiller& Filler)
{
    CStandardChatMessage Line;
    Filler.Fill(Line);
    auto pCommand =
        std::make_unique<CDistributeChatMessage>(std::make_unique<CStandardChatMessage>(Line), 0u, uint16_t{ 0 }, false);
    CDistributeChatMessage::VisitMembers(*pCommand, Filler);
    return pCommand;
}

// A fold over the class pack that default-constructs a temporary of each class only to ask for its
// token. emplace keeps the first maker when two classes share a token, so a duplicate shrinks the
// map, and the size check in the first test catches that.
template<class... T>
std::map<int, CMaker> MakersOf(commandfiller::SCommandClasses<T...>)
{
    std::map<int, CMaker> Makers;
    (Makers.emplace(T().GetSpecificTokenType(), &MakeFilled<T>), ...);
    return Makers;
}

// Built once on the first call, as a function-local static, and shared by every test afterwards.
std::map<int, CMaker> const& FilledMakers()
{
    static std::map<int, CMaker> const MAKERS = MakersOf(commandfiller::AllCommandClasses{});
    return MAKERS;
}

// The row's command with every member set, stamped, numbered and addressed.
std::unique_ptr<CCommand> MakeCommand(SOrder const& Order)
{
    // A new filler for every call, so one row's filling never continues from another row's.
    CFiller Filler;
    auto const Maker = FilledMakers().find(Order.m_nToken);
    // A token with no maker gives null; the callers either assert on it or use the result
    // directly.
    if (Maker == FilledMakers().end())
    {
        return nullptr;
    }
    std::unique_ptr<CCommand> pCommand = Maker->second(Filler);
    // 4321 differs from the factory's 0xFFFF, so a round trip that loses the tick stamp fails.
    pCommand->SetTickStamp(4321);
    // For the three matchmaking messages with a second identity, the command identity stays 0, the
    // factory default, because the reader keeps the member's identity in its place. Any other row
    // gets 98765, which a lost identity would show.
    pCommand->SetIdentity(SECOND_IDENTITY.count(Order.m_nToken) != 0 ? 0u : 98765u);
    // The opposite of the class's default, so the read-back and cloned flags prove that the value
    // travels rather than being reset.
    pCommand->SetAsynchronous(!Order.m_bAsynchronous);
    // The recipient address and port appear among no expected keys; only the clone check compares
    // them, directly.
    pCommand->SetRecipientAdress(0x0100007Fu);
    pCommand->SetRecipientPort(4242);
    return pCommand;
}

// The order table filled, a small country database for the tags, and the
// game's chat buffer for the chat command to name.
class order_table : public ::testing::Test
{
protected:
    // Runs once for the suite. Reference objects are initialised first, then any earlier country
    // database is dropped and rebuilt from commandfiller::COUNTRIES. The chat buffer is then
    // created under the id the chat maker looks up, and InitOrders registers the prototypes that
    // CreateCommand and FindPrototype use.
    static void SetUpTestSuite()
    {
        CReferenceObject::TotalInit(0, 1);
        // Dropping the instance first makes AccessInstance build a new database, so tags come only
        // from the filler's countries.
        CCountryDataBase::UninitialiseInstance();
        support::CMemoryReader Reader(commandfiller::COUNTRIES);
        CCountryDataBase::AccessInstance()->InitFromFile(Reader.get(), nullptr);
        _pChatBuffer = new CChatBuffer(CString("chat"), CID(22, 26));
        InitOrders();
    }
    // Undoes SetUpTestSuite in reverse order: prototypes first, then the chat buffer, the database
    // and the reference objects.
    static void TearDownTestSuite()
    {
        DeInitOrders();
        delete _pChatBuffer;
        _pChatBuffer = nullptr;
        CCountryDataBase::UninitialiseInstance();
        CReferenceObject::TotalCleanup();
    }

    // Owned by the suite, created in SetUpTestSuite and deleted in TearDownTestSuite.
    static CChatBuffer* _pChatBuffer;
};

CChatBuffer* order_table::_pChatBuffer = nullptr;

// A plain test without the fixture: it registers and removes the prototypes itself. The rows'
// tokens, the filler's classes and the factory's prototypes must all have the same count.
TEST(order_table_rows, EveryTokenOnceAndEveryClassRegistered)
{
    std::set<int> Tokens;
    for (SOrder const& Order : ORDERS)
    {
        EXPECT_TRUE(Tokens.insert(Order.m_nToken).second) << Order.m_Keyword;
        // The lexer must map each row's token back to the row's keyword, so a wrong id in the
        // table fails here.
        EXPECT_STREQ(CLexer::GetString(Order.m_nToken).GetCharPtr(), Order.m_Keyword);
    }
    EXPECT_EQ(Tokens.size(), static_cast<std::size_t>(NUMBER_OF_ORDERS));
    EXPECT_EQ(FilledMakers().size(), static_cast<std::size_t>(NUMBER_OF_ORDERS));

    // Clearing first means the count below reflects only what InitOrders registers, whatever state
    // earlier tests left.
    CCommandFactory::DeleteAllPrototypes();
    InitOrders();
    EXPECT_EQ(CCommandFactory::GetPrototypeCount(), NUMBER_OF_ORDERS);
    DeInitOrders();
    // DeInitOrders must remove every prototype; afterwards the factory gives null for every token
    // in the table.
    EXPECT_EQ(CCommandFactory::GetPrototypeCount(), 0);
    for (SOrder const& Order : ORDERS)
    {
        EXPECT_EQ(CCommandFactory::CreateCommand(Order.m_nToken, CString("game")), nullptr) << Order.m_Keyword;
    }
}

// The checks of one row; each test runs one of them over the whole table.

void CheckFactoryMakesANewCommandOfTheClass(SOrder const& Order)
{
    // The prototype must exist, and CreateCommand must return a separate new object, never the
    // prototype itself.
    CCommand const* const pPrototype = CCommandFactory::FindPrototype(Order.m_nToken);
    ASSERT_NE(pPrototype, nullptr);
    std::unique_ptr<CCommand> const pMade = CCommandFactory::CreateCommand(Order.m_nToken, CString("game"));
    ASSERT_NE(pMade, nullptr);
    EXPECT_NE(pMade.get(), pPrototype);
    // The filled maker's command is the reference for the class registered under the token in the
    // filler's class list.
    std::unique_ptr<CCommand> const pReference = MakeCommand(Order);
    ASSERT_NE(pReference, nullptr);
    EXPECT_EQ(ClassOf(*pMade), ClassOf(*pReference));
    EXPECT_EQ(pMade->GetSpecificTokenType(), Order.m_nToken);
    EXPECT_EQ(pMade->GetTokenType(), Order.m_nToken);
    // A new command starts with tick stamp 0xFFFF, identity 0 and no recipient address or port.
    EXPECT_EQ(pMade->GetTickStamp(), 0xFFFF);
    EXPECT_EQ(pMade->GetIdentity(), 0u);
    EXPECT_EQ(pMade->GetRecipientAdress(), 0u);
    EXPECT_EQ(pMade->GetRecipientPort(), 0);
    EXPECT_EQ(pMade->IsAsynchronous(), Order.m_bAsynchronous);
    EXPECT_EQ(pMade->MustSynch(), Order.m_bMustSynch);
}

void CheckWrittenFormHasTheKeysInOrder(SOrder const& Order)
{
    std::unique_ptr<CCommand> const pCommand = MakeCommand(Order);
    ASSERT_NE(pCommand, nullptr);
    // If the text had no '=', npos would make substr return the whole text, and the comparison
    // would still fail unless the text equals the keyword.
    std::string const Text = Written(*pCommand, false);
    EXPECT_EQ(Text.substr(0, Text.find('=')), Order.m_Keyword);
    // KeysOfCommand lists the written keys in order, so a missing, extra or moved member fails
    // this comparison.
    EXPECT_EQ(KeysOfCommand(Text), ExpectedKeys(Order.m_Keys)) << Text;
}

// The factory's default command gets the filled command's common values, so only the class's own
// members can make the two text forms differ.
void CheckFilledMembersChangeTheWrittenForm(SOrder const& Order)
{
    std::unique_ptr<CCommand> const pFilled = MakeCommand(Order);
    std::unique_ptr<CCommand> pDefault = CCommandFactory::CreateCommand(Order.m_nToken, CString("game"));
    ASSERT_NE(pDefault, nullptr);
    pDefault->SetTickStamp(pFilled->GetTickStamp());
    pDefault->SetIdentity(pFilled->GetIdentity());
    pDefault->SetAsynchronous(pFilled->IsAsynchronous());
    // Three common keys, plus two when the row names the credentials. The keys are lower case, so
    // " R" can only match the credentials word. For example, "C R game" gives six expected keys
    // against five common ones, so it has members; "C R" gives five against five, so it has none.
    std::size_t const nCommonKeys = ExpectedKeys("C").size() + (std::string(Order.m_Keys).find(" R") != std::string::npos ? 2 : 0);
    bool const bHasMembers = ExpectedKeys(Order.m_Keys).size() > nCommonKeys;
    // A class with own members must write differently once they are filled, and one without must
    // write the same; a filler value equal to a member's default would fail this check.
    EXPECT_EQ(Written(*pDefault, false) != Written(*pFilled, false), bHasMembers) << Written(*pFilled, false);
}

// A member lost in the binary form shows as a text mismatch here even if the binary bytes happen
// to match.
void CheckRoundTripsThroughBothFormsWithEveryMember(SOrder const& Order)
{
    std::unique_ptr<CCommand> const pCommand = MakeCommand(Order);
    for (bool const bBinary : { true, false })
    {
        SCOPED_TRACE(bBinary ? "binary" : "text");
        std::string const Bytes = Written(*pCommand, bBinary);
        std::unique_ptr<CCommand> const pRead = ReadBack(Bytes, bBinary);
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(ClassOf(*pRead), ClassOf(*pCommand));
        // The common members are compared one by one, so a loss is reported by name before the
        // byte comparisons.
        EXPECT_EQ(pRead->GetTickStamp(), pCommand->GetTickStamp());
        EXPECT_EQ(pRead->GetIdentity(), pCommand->GetIdentity());
        EXPECT_EQ(pRead->IsAsynchronous(), pCommand->IsAsynchronous());
        EXPECT_EQ(pRead->GetSessionName(), CString("game"));
        EXPECT_EQ(Written(*pRead, bBinary), Bytes);
        EXPECT_EQ(Written(*pRead, false), Written(*pCommand, false));
    }
}

// The clone goes to another session name; only its class and its written forms are checked against
// the original's.
void CheckCloneCopiesEveryMember(SOrder const& Order)
{
    std::unique_ptr<CCommand> const pCommand = MakeCommand(Order);
    std::unique_ptr<CCommand> const pClone = pCommand->Clone(CString("other"));
    ASSERT_NE(pClone, nullptr);
    EXPECT_NE(pClone.get(), pCommand.get());
    EXPECT_EQ(ClassOf(*pClone), ClassOf(*pCommand));
    // Only the building command's clone starts afresh with the factory's tick stamp and identity.
    // The original's common values are copied onto it so that the written comparison below covers
    // just the class's own members.
    if (Order.m_nToken == FRESH_CLONE)
    {
        EXPECT_EQ(pClone->GetTickStamp(), 0xFFFF);
        EXPECT_EQ(pClone->GetIdentity(), 0u);
        pClone->SetTickStamp(pCommand->GetTickStamp());
        pClone->SetIdentity(pCommand->GetIdentity());
        pClone->SetAsynchronous(pCommand->IsAsynchronous());
    }
    else
    {
        // Address and port are absent from the written form, so every other clone is checked for
        // them directly.
        EXPECT_EQ(pClone->GetRecipientAdress(), pCommand->GetRecipientAdress());
        EXPECT_EQ(pClone->GetRecipientPort(), pCommand->GetRecipientPort());
    }
    // Both forms must match, so a member that Clone drops fails whichever form carries it.
    EXPECT_EQ(Written(*pClone, true), Written(*pCommand, true));
    EXPECT_EQ(Written(*pClone, false), Written(*pCommand, false));
}

void CheckUnbuiltRulesRefuseWithTheClassLogged(SOrder const& Order)
{
    // Rows whose rules are built are skipped here; their validation may accept the filled command.
    if (BUILT_ELSEWHERE.count(Order.m_nToken) != 0)
    {
        return;
    }
    // The recorder is created before the command is made, so any MessagingDebug line logged while
    // filling counts toward the one expected.
    CLogRecorder Recorder;
    std::unique_ptr<CCommand> const pCommand = MakeCommand(Order);
    // With no rules built, validation must refuse and log exactly one line naming the class
    // followed by " (".
    EXPECT_FALSE(pCommand->IsValid());
    EXPECT_EQ(Recorder.Count(MessagingDebug.GetKey(), std::string(Order.m_ClassName) + " ("), 1);
}

void CheckEveryCutOfTheBinaryFormIsDropped(SOrder const& Order)
{
    // Captures the log lines that the refused reads write.
    CLogRecorder Recorder;
    std::string const Bytes = Written(*MakeCommand(Order), true);
    // Every proper prefix, from empty up to one byte short, must be refused; the full length is
    // left to the round-trip check.
    for (std::size_t nLength = 0; nLength < Bytes.size(); ++nLength)
    {
        EXPECT_EQ(ReadBack(Bytes.substr(0, nLength), true), nullptr) << "cut at " << nLength;
    }
}

// Needs a non-empty binary form, because the position is taken modulo its size.
void CheckFlippedBytesNeverMakeAForeignCommand(SOrder const& Order)
{
    CLogRecorder Recorder;
    std::string const Bytes = Written(*MakeCommand(Order), true);
    // Seeded from the token, so each row damages its bytes differently but the same way on every
    // run.
    uint64_t nState = static_cast<uint64_t>(Order.m_nToken) * 0x9E3779B97F4A7C15ull;
    for (int nRun = 0; nRun < 60; ++nRun)
    {
        std::string Damaged = Bytes;
        for (int nFlip = 0; nFlip < 2; ++nFlip)
        {
            // Each step advances a 64-bit linear congruential state. The position comes from the
            // bits from 33 up, taken modulo the size, and the new byte value from the top eight
            // bits. Two bytes are changed per run, and they may fall on the same position.
            nState = nState * 6364136223846793005ull + 1442695040888963407ull;
            Damaged[(nState >> 33) % Damaged.size()] = static_cast<char>(nState >> 56);
        }
        std::unique_ptr<CCommand> const pRead = ReadBack(Damaged, true);
        if (pRead != nullptr)
        {
            // A damaged form may still read, but only as a command whose token has a registered
            // prototype.
            EXPECT_NE(CCommandFactory::FindPrototype(pRead->GetSpecificTokenType()), nullptr);
        }
    }
}

// An ASSERT inside a check returns only from that check, so a failing row still lets the later
// rows run; SCOPED_TRACE names the row in each failure.
TEST_F(order_table, FactoryMakesANewCommandOfTheClass)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckFactoryMakesANewCommandOfTheClass(Order);
    }
}

// Checks each row's text form for the keyword and the expected keys in order.
TEST_F(order_table, WrittenFormHasTheKeysInOrder)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckWrittenFormHasTheKeysInOrder(Order);
    }
}

// Checks each row's filled members against a default command from the factory.
TEST_F(order_table, FilledMembersChangeTheWrittenForm)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckFilledMembersChangeTheWrittenForm(Order);
    }
}

// Needs every row to have a filled maker, since the check uses the made command without testing
// for null.
TEST_F(order_table, RoundTripsThroughBothFormsWithEveryMember)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckRoundTripsThroughBothFormsWithEveryMember(Order);
    }
}

// Runs the clone check on every row, including the one that starts afresh.
TEST_F(order_table, CloneCopiesEveryMember)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckCloneCopiesEveryMember(Order);
    }
}

// Rows in BUILT_ELSEWHERE pass trivially here.
TEST_F(order_table, UnbuiltRulesRefuseWithTheClassLogged)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckUnbuiltRulesRefuseWithTheClassLogged(Order);
    }
}

// Runs the cut check on the binary form of every row.
TEST_F(order_table, EveryCutOfTheBinaryFormIsDropped)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckEveryCutOfTheBinaryFormIsDropped(Order);
    }
}

// Sixty damaged binary forms per row, each read inside the suite with the prototypes registered.
TEST_F(order_table, FlippedBytesNeverMakeAForeignCommand)
{
    for (SOrder const& Order : ORDERS)
    {
        SCOPED_TRACE(Order.m_Keyword);
        CheckFlippedBytesNeverMakeAForeignCommand(Order);
    }
}
} // namespace
