// Test support: a new headless game on the sample world with its map, and the synchronised generator's next draws computed by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/system/system.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/sampletexts.h"

namespace worldgame
{
// The generator's steps, as the rules know them: state × 214013 + 2531011, the draw (state >> 16) & 0x7fff.
class CHandRandom
{
public:
    explicit CHandRandom(int32_t state)
        : m_nState(static_cast<uint32_t>(state))
    {
    }
    int32_t Next()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int32_t>((m_nState >> 16) & 0x7fffu);
    }

private:
    uint32_t m_nState;
};

// A new game of the sample world, map included, set up on its start date
// (1453.4.29 unless a test says otherwise) and run through its first monthly
// update as the headless game does.
class game_with_map : public ::testing::Test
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
        m_pHeadless = std::make_unique<CHeadlessGame>(StartDate());
        m_pGame = CCurrentGameState::AccessInstance();
        ASSERT_GT(m_pGame->GetProvinces().size(), 1u);
    }

    void TearDown() override
    {
        m_pHeadless.reset();
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    CCountry* Country(char const* text) const { return m_pGame->GetCountry(Tag(text)); }
    static int32_t GroupOf(CCountry const* pCountry)
    {
        return pCountry->GetTechnologyGroup() != nullptr ? pCountry->GetTechnologyGroup()->GetIndex() : 0;
    }
    // The generator as it stands, for computing its next draws by hand.
    static CHandRandom Hand() { return CHandRandom(CRandom::GetState()); }
    static int32_t Draws() { return CSystem::_nRandomCount; }

    std::unique_ptr<CHeadlessGame> m_pHeadless;
    CCurrentGameState* m_pGame = nullptr;
};
} // namespace worldgame
