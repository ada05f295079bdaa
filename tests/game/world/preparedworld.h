// Test support: the sample world with its map, set up from its history at a start date and prepared for its first
// day, without the first monthly update the running game adds: what the preparation alone leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/system/system.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/history/historydatabase.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/sampletexts.h"
#include "support/synchronisedseed.h"

namespace preparedworld
{
class prepared_world : public ::testing::Test
{
protected:
    // The start date; months and days counted from 0.
    virtual CRZ5Date StartDate() const { return CRZ5Date(1453, 4, 29); }

    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
        ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
        support::SeedSynchronised(0);
        CCountry::_nStartUnitIndex = 1;
        m_pGame = CCurrentGameState::AccessInstance();
        m_pGame->Initialise();
        m_pGame->SetDate(StartDate());
        if (CHistoryDataBase* const pHistory = CHistoryDataBase::GetInstance())
        {
            pHistory->ExecuteToStart(StartDate());
            pHistory->MoveIntoGameState(StartDate());
        }
        m_pGame->PrepareNewGame();
        ASSERT_GT(m_pGame->GetProvinces().size(), 1u);
    }

    void TearDown() override
    {
        m_pGame->Clear();
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    CCountry* Country(char const* text) const { return m_pGame->GetCountry(Tag(text)); }
    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }

    CCurrentGameState* m_pGame = nullptr;
};
} // namespace preparedworld
