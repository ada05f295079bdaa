// The order table's registration, in the fixed order of the game's command vocabulary.
#include "game/commands/orders.h"

#include <memory>

#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "engine/session/commandfiletransfer.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/countrycommands.h"
#include "game/commands/economycommands.h"
#include "game/commands/leadercommands.h"
#include "game/commands/policycommands.h"
#include "game/commands/religioncommands.h"
#include "game/commands/setupcommands.h"
#include "game/commands/timecommands.h"
#include "game/commands/unitcommands.h"

namespace
{
// One default-constructed instance of each command class becomes the factory's prototype, so every
// registered T needs a default constructor.
template<class T>
void Register()
{
    // The prototype is handed to the factory as a std::unique_ptr.
    CCommandFactory::AddPrototype(std::make_unique<T>());
}
} // namespace

// The calls keep the fixed order of the game's command vocabulary. NUMBER_OF_ORDERS in the header
// counts every class once, so it must stay in step with the classes registered here and by
// RegisterMetaserverMessages.
void InitOrders()
{
    // Game commands about advisors, colonists, construction, controllers, diplomacy and the
    // economy come first.
    Register<CChangeAdvisorCommand>();
    Register<CSendColonistCommand>();
    Register<CChangePreferedUnit>();
    Register<CConstructBuildingCommand>();
    Register<CConstructUnitCommand>();
    Register<CCreateUnitCommand>();
    Register<CSetCountryControllerCommand>();
    Register<CClearAllControllersCommand>();
    Register<CCreateVassalCommand>();
    Register<CCreateSuccessionWarCommand>();
    Register<CDiscoverCommand>();
    Register<CDiplomaticActionCommand>();
    Register<CTakeBankLoanCommand>();
    Register<CGoBankruptCommand>();
    Register<CTakeWartaxesCommand>();
    Register<CBoostCommand>();
    Register<CCancelLoanCommand>();
    Register<CExtendLoanCommand>();
    Register<CPayLoanCommand>();
    Register<CChangeMaintenanceCommand>();
    Register<CChangeInvestmentCommand>();
    Register<CSendMerchantCommand>();
    Register<CSelectEventOptionCommand>();
    // From CStartGame to CAutosave come the session and set-up commands: start, quit, bookmarks,
    // loading, difficulty, players, the random seed, pause and autosave.
    Register<CStartGame>();
    Register<CQuit>();
    Register<CSelectBookmark>();
    Register<CClearBookmark>();
    Register<CLoadGame>();
    Register<CLoadGameStart>();
    Register<CResetGame>();
    Register<CSetDifficulty>();
    Register<CSetHistoryDate>();
    Register<CAddPlayer>();
    Register<CStartAICommand>();
    Register<CPlayerConnected>();
    Register<CSetRandomSeed>();
    Register<CPauseGame>();
    Register<CAutosave>();
    // The leader commands follow, then conquest, religion, policy, spying, the daily tick, game
    // speed and the unit orders.
    Register<CCreateLeaderCommand>();
    Register<CConvertKingCommand>();
    Register<CAssignLeaderCommand>();
    Register<CConquerProvinceCommand>();
    Register<CBribeCardinalCommand>();
    Register<CChangeIdea>();
    Register<CChangePolicies>();
    Register<CChangeFoG>();
    Register<CSendMissionaryCommand>();
    Register<CChangeTolerance>();
    Register<CClaimDefender>();
    Register<CConvert>();
    Register<CSpyCommand>();
    Register<CDailyTickCommand>();
    Register<CIncreaseGameSpeedCommand>();
    Register<CDecreaseGameSpeedCommand>();
    Register<CMoveOrderCommand>();
    Register<CCancelMovementCommand>();
    Register<CAssaultCommand>();
    Register<CDisbandCommand>();
    Register<CDisbandRegimentCommand>();
    Register<CMergeCommand>();
    Register<CReinforceCommand>();
    Register<CTransferSubUnitCommand>();
    Register<CAttackNativesCommand>();
    Register<CBurnColonyCommand>();
    Register<CSeizeColonyCommand>();
    Register<CRenameUnitCommand>();
    Register<CRenameSubUnitCommand>();
    // The engine's chat and file-transfer commands are registered after every game command.
    Register<CChatBuffer::CSendChatMessage>();
    Register<CChatBuffer::CWriteToChatBuffer>();
    Register<CStartFileTransfer>();
    Register<CSendChunk>();
    Register<CChunkReceived>();
    // The matchmaking messages are registered last, through their own function.
    RegisterMetaserverMessages();
}

void DeInitOrders()
{
    // This pairs with InitOrders: afterwards the factory holds no prototypes.
    CCommandFactory::DeleteAllPrototypes();
}
