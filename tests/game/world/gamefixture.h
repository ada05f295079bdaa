// Test support for the game state: a new game on the sample world's countries, an idler that notes what the world tells it, and a local session.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "engine/system/version.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "port/platform/files.h"
#include "support/sampletexts.h"
#include "support/synchronisedseed.h"

namespace testgame
{
// Notes, in order, every call through which the world reaches the screen.
class CRecordingIdler : public CRZ5Idler
{
public:
    explicit CRecordingIdler(CSession* pSession)
        : m_pSession(pSession)
    {
    }

    CSession* GetSession() override { return m_pSession; }
    CCountryTag GetPlayer() override { return CCountryTag(); }
    bool OnMonthlyUpdate() override
    {
        m_Events.push_back("month " + Today());
        return false;
    }
    bool OnYearlyUpdate() override
    {
        m_Events.push_back("year " + Today());
        return false;
    }
    void DetermineFogOfWar() override { m_Events.push_back("day " + Today()); }
    void ShowInfoDialog(CString const& type, CString const& title, CString const& description) override
    {
        m_Events.push_back(std::string("dialog ") + type.GetCharPtr() + " " + title.GetCharPtr() + " " +
                           description.GetCharPtr());
    }

    std::vector<std::string> m_Events;

private:
    static std::string Today()
    {
        return CCurrentGameState::AccessInstance()->GetDate().GetRz5String().GetCharPtr();
    }

    CSession* m_pSession;
};

// A new game of the sample world's countries on 1453.5.30: no map, no
// humans, every country run by the computer, no opponents started. The
// synchronised generator starts from seed 0 with no draws, recorded as such.
// Every command class is registered, so that the local session can send
// commands through their binary form.
// The session is a local game (the master) unless the test makes a client.
class game_on_sample_world : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
        CCurrentGameState::UninitialiseInstance();
        m_pGame = CCurrentGameState::AccessInstance();
        m_pGame->Initialise();
        m_pGame->SetDate(CRZ5Date(1453, 4, 29));
        support::SeedSynchronised(0);
        m_pGame->ClearSynchChecks();
        UseMaster();
    }

    void TearDown() override
    {
        m_pGame->SetGraphicsOwner(nullptr);
        CCurrentGameState::UninitialiseInstance();
        m_pIdler.reset();
        m_pSession.reset();
        CMap::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    // This machine hosts a local game: the session master.
    void UseMaster()
    {
        UseSession(std::make_unique<CSession>(CString("test"), CString(), SESSION_BASIC_LOCAL, 0, 0, 0, 0,
                                              CVersion(CString()), false));
    }
    // This machine joined a game: a session that is not the master.
    void UseClient() { UseSession(std::make_unique<CSession>()); }

    void UseSession(std::unique_ptr<CSession> pSession)
    {
        m_pGame->SetGraphicsOwner(nullptr);
        m_pIdler.reset();
        m_pSession = std::move(pSession);
        m_pIdler = std::make_unique<CRecordingIdler>(m_pSession.get());
        m_pGame->SetGraphicsOwner(m_pIdler.get());
    }

    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    int32_t NumberOfCountries() const { return m_pGame->GetMaxNumberOfCountries(); }

    CCurrentGameState* m_pGame = nullptr;
    std::unique_ptr<CSession> m_pSession;
    std::unique_ptr<CRecordingIdler> m_pIdler;
};
} // namespace testgame
