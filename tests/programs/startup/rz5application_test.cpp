// The game application on the sample world without a screen: Init's loading, sound by the master volume, cursors,
// the session step, the map once and resetting the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/app/windowsinput.h"
#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/session/session.h"
#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "engine/text/textdatabase.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/messages/messagehandler.h"
#include "game/messages/messagetype.h"
#include "game/province/ownerarea.h"
#include "game/session/gameloading.h"
#include "game/session/headlessgame.h"
#include "game/world/gamelog.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/papacy.h"
#include "game/world/revoltmanager.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "programs/startup/rz5application.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "support/text.h"

namespace
{
// Each test runs on the sample data folder with the headless backend, a system instance, reference
// objects and orders set up. TearDown undoes these after destroying the application and the game
// state.
class game_application : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseHeadlessBackend(true);
        // The ASSERT stops SetUp, and with it the test, if the sample data folder cannot be used.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        CSystem::SetInstance(new CMSWIN_DX_System());
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
    }
    void TearDown() override
    {
        // The application is destroyed before the game state, world data, orders and system
        // instance it was built with.
        m_pApplication.reset();
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
        // The session step leaves the generator forbidden, so it is reset here for the next test.
        CRandom::SetForBidden(false);
        CSystem::SetInstance(nullptr);
        SetPlatformBackend(nullptr);
    }

    // The master volume is set before construction, because IsSoundDisabled already answers on a
    // fresh application. When an application already exists, the new one is built before the
    // assignment destroys the old one.
    CRZ5Application& Make(float fMasterVolume)
    {
        m_Settings.SetMasterVolume(fMasterVolume);
        m_pApplication = std::make_unique<CRZ5Application>(CSystem::AccessInstance(), m_Settings);
        return *m_pApplication;
    }

    CSystemSettings m_Settings;
    std::unique_ptr<CRZ5Application> m_pApplication;
};
} // namespace

TEST_F(game_application, TheMasterVolumeDecidesWhetherTheGameIsSilent)
{
    struct SCase
    {
        float m_fVolume;
        bool m_bSilent;
    };
    // Zero and small negative volumes keep sound on. In these cases silence starts between -0.01
    // and -0.02, so -0.005 and -0.01 still play.
    SCase const cases[] = {{0.5f, false}, {0.0f, false}, {-0.005f, false}, {-0.01f, false}, {-0.02f, true}, {-1.0f, true}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(Make(c.m_fVolume).IsSoundDisabled(), c.m_bSilent) << c.m_fVolume;
    }
}

TEST_F(game_application, InitLoadsTheWorldSilentlyAtTheStartWithTheBusyCursor)
{
    // -0.02 is the mildest value in the cases that silences the game. Init must then log the
    // reason once and install the null sound and music players.
    CRZ5Application& application = Make(-0.02f);
    support::CLogRecorder log;
    application.Init();
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Sound disabled (mastervolume is set to a negative value in settings.txt)."), 1);
    EXPECT_NE(dynamic_cast<CNullSound*>(CSound::AccessInstance()), nullptr);
    EXPECT_NE(dynamic_cast<CNullMusic*>(CMusic::AccessInstance()), nullptr);
    // The ten cursors reached the mouse, each from its file, and the busy one shows.
    auto const* const pMouse = dynamic_cast<CWindowsMouse const*>(application.AccessMouse());
    ASSERT_NE(pMouse, nullptr);
    EXPECT_EQ(pMouse->GetCursor(), gameloading::BUSY_CURSOR);
    EXPECT_EQ(log.Count(KernelRelease.GetKey(), "Error loading cursor"), 0);
    // Each of the ten handles must be non-null and differ from handle 0, or from handle 1 when i
    // is 0. This catches all cursors sharing one handle, but not two non-zero cursors sharing one.
    for (int32_t i = 0; i < 10; ++i)
    {
        EXPECT_NE(pMouse->GetCursorHandle(i), nullptr) << i;
        EXPECT_NE(pMouse->GetCursorHandle(i), pMouse->GetCursorHandle(i == 0 ? 1 : 0)) << i;
    }
    EXPECT_EQ(support::TextOf(CCurrentGameState::AccessInstance()->GetDate().GetRz5String()), "1453.5.30");
    EXPECT_GT(CCurrentGameState::AccessInstance()->GetProvinces().size(), 1u);
    // A non-zero version together with one checksum line shows that Init computed the checksum
    // while loading.
    EXPECT_NE(application.AccessVersion().GetData(), 0);
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Checksum is RZ5 v1.3"), 1);
}

TEST_F(game_application, WithSoundTheSystemsPlayersAreInstalled)
{
    CRZ5Application& application = Make(0.5f);
    support::CLogRecorder log;
    application.Init();
    // At volume 0.5, no "Sound disabled" line is logged and the installed sound player is not the
    // null one.
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Sound disabled"), 0);
    EXPECT_EQ(dynamic_cast<CNullSound*>(CSound::AccessInstance()), nullptr);
}

TEST_F(game_application, TheMapIsPreparedOnceAndResetsKeepOrRemoveThePlayers)
{
    CRZ5Application& application = Make(-1.0f);
    application.Init();
    support::CLogRecorder log;
    // InitMap is called twice, yet the database line is logged once, so the second call does
    // nothing.
    application.InitMap();
    application.InitMap();
    EXPECT_TRUE(application.IsMapInitialised());
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "NativeTypeDatabase Initialized"), 1);
    // Both reset modes run on the same application. Each pass first puts the state back into a
    // played condition, because the previous pass's reset cleared it.
    for (bool const remove : {false, true})
    {
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        // Clearing the humans first leaves exactly one human before the reset, whatever the last
        // pass left.
        pGame->ClearHumans();
        CHuman human(CString("Anna"), 1);
        human.SetCountryTag(CCountryDataBase::AccessInstance()->GetTag("SRN"));
        pGame->AddHuman(human);
        pGame->SetDate(CRZ5Date(1460, 0, 0));
        // A game ran: its areas built, historical persons made and the running numbers moved on.
        COwnerArea::InitAllOwnerAreas();
        CAlliedArea::BuildAlliedAreas();
        ASSERT_TRUE(COwnerArea::IsBuilt());
        CAdvisor::CreateAdvisor()->SetHistoricalID();
        CCardinal::SetHistoricalCardinalIndex(5);
        CRevoltManager::AccessInstance().SetRebelIDIndex(9);
        CCountry::_nStartUnitIndex = 7;
        application.ResetGame(remove);
        // A reset with remove true drops the human player, while remove false keeps it. In both
        // modes the date returns to 1453.5.30, and every country ends with no owner or allied
        // areas.
        EXPECT_EQ(pGame->GetHumans().GetCount(), remove ? 0 : 1) << remove;
        EXPECT_EQ(support::TextOf(pGame->GetDate().GetRz5String()), "1453.5.30") << remove;
        EXPECT_FALSE(COwnerArea::IsBuilt()) << remove;
        int32_t areas = 0;
        for (CCountry const* pCountry : pGame->GetCountries())
        {
            areas += pCountry->GetOwnerAreaList().GetCount() + pCountry->GetAlliedAreaList().GetCount();
        }
        EXPECT_EQ(areas, 0) << remove;
        EXPECT_EQ(CAdvisor::GetNumberMade(), 0) << remove;
        EXPECT_EQ(CAdvisor::GetHistoricalAdvisorIndex(), 1) << remove;
        EXPECT_EQ(CCardinal::GetHistoricalCardinalIndex(), 1) << remove;
        EXPECT_EQ(CRevoltManager::AccessInstance().GetRebelIDIndex(), 1u) << remove;
        EXPECT_EQ(CCountry::_nStartUnitIndex, 1) << remove;
    }
}

// Update runs here without Init. It creates a master session and leaves the generator forbidden,
// even though it was allowed just before.
TEST_F(game_application, TheSessionStepLeavesTheGeneratorForbiddenAndSessionsAreReplaced)
{
    CRZ5Application& application = Make(-1.0f);
    CRandom::SetForBidden(false);
    application.Update();
    EXPECT_TRUE(CRandom::IsForbidden());
    ASSERT_NE(application.GetSession(), nullptr);
    EXPECT_TRUE(application.GetSession()->IsMaster());
    CSession metaserver;
    // Setting and then clearing the metaserver session, then replacing the session with a new one,
    // must still leave the next Update forbidding the generator.
    application.SetMetaserverSession(&metaserver);
    application.SetMetaserverSession(nullptr);
    application.SetNewSession(std::make_unique<CSession>());
    application.Update();
    EXPECT_TRUE(CRandom::IsForbidden());
}

// The mod extends the interface folder, so Init reads the mod's messagetypes_custom.txt as well as
// the game's own message types.
TEST_F(game_application, TheCustomMessageTypesAreReadFromTheModsInterfaceFolder)
{
    // The first definition of a type wins: no types are left from an earlier test.
    CMessageHandler::UninitialiseInstance();
    // A mod that extends the interface folder with the player's own message types.
    std::filesystem::path const mod = support::FreshTestFolder() / "interface";
    // The custom file sets popup and log off and onmap on. The checks below read these three
    // values back from the handler.
    support::WriteWholeFile(mod / "messagetypes_custom.txt", "ACCEPTEDCULTUREGAINED = { popup = no log = no onmap = yes }\n");
    CDirectorySettings::Init();
    CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::INTERFACE, CString("interface"),
                                                       CString(mod.c_str()), CDirectorySettings::MOD_EXTEND);
    Make(-1.0f).Init();
    CMessageType const* const pOwn = CMessageHandler::AccessInstance().GetMessageType(CString("ACCEPTEDCULTUREGAINED"));
    ASSERT_NE(pOwn, nullptr);
    EXPECT_FALSE(pOwn->GetPopup());
    EXPECT_FALSE(pOwn->GetLog());
    EXPECT_TRUE(pOwn->GetOnMap());
    // The types the mod does not name come from the game's shipped file.
    CMessageType const* const pShipped = CMessageHandler::AccessInstance().GetMessageType(CString("ACCEPTEDCULTURELOST"));
    ASSERT_NE(pShipped, nullptr);
    EXPECT_TRUE(pShipped->GetPopup());
    // The application, the message handler and the directory settings are torn down here, because
    // TearDown does not cover the last two.
    m_pApplication.reset();
    CMessageHandler::UninitialiseInstance();
    CDirectorySettings::Deinit();
}
