// The sample world with its map and a new game at the start date, made once per test suite, for the tests of scripts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/script/trigger.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/memoryio.h"
#include "support/sampletexts.h"

namespace scriptworld
{
class script_world : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        ASSERT_TRUE(CHeadlessGame::LoadWorldData(problem)) << problem.GetCharPtr();
        ASSERT_TRUE(CHeadlessGame::LoadMap(problem)) << problem.GetCharPtr();
        _pGame = new CHeadlessGame(CRZ5Date(1453, 4, 29));
    }
    static void TearDownTestSuite()
    {
        delete _pGame;
        _pGame = nullptr;
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }
    void SetUp() override { ASSERT_NE(_pGame, nullptr); }

    static CCountryTag Tag(char const* tag) { return CCountryDataBase::AccessInstance()->GetTag(tag); }
    static CCountry& Country(char const* tag) { return *CCountryDataBase::AccessInstance()->GetCountry(Tag(tag)); }
    static CProvince& Province(int32_t id) { return *CCurrentGameState::AccessInstance()->GetProvince(id); }
    static int32_t Capital(char const* tag) { return Country(tag).GetCapital(); }
    static int32_t NoOfProvinces() { return static_cast<int32_t>(CCurrentGameState::AccessInstance()->GetProvinces().size()); }

    // The first land province without an owner; 0 when every one is owned.
    static int32_t FindUnownedLand()
    {
        for (int32_t id = 1; id < NoOfProvinces(); ++id)
        {
            CProvince const& province = Province(id);
            if (province.GetTemplate() != nullptr && province.GetTemplate()->IsLand() && !province.GetOwner().IsValid())
            {
                return id;
            }
        }
        return 0;
    }
    // A country with provinces and no ally.
    static CCountryTag FindCountryWithoutAllies()
    {
        for (CCountry const* pCountry : CCountryDataBase::AccessInstance()->GetCountries())
        {
            if (pCountry != nullptr && pCountry->GetCountryTag().IsValid() && pCountry->GetCountryTag().IsReal() &&
                pCountry->Exists() && pCountry->GetAllies().IsEmpty())
            {
                return pCountry->GetCountryTag();
            }
        }
        return CCountryTag();
    }

    // The condition block read from the text (the statements of one block, without braces).
    static std::unique_ptr<CAndTrigger> Parse(std::string const& text)
    {
        support::CMemoryReader reader(text);
        auto pTrigger = std::make_unique<CAndTrigger>();
        pTrigger->Read(*reader);
        return pTrigger;
    }
    static bool Holds(std::string const& text, CEventScope& scope) { return Parse(text)->Evaluate(scope); }
    // A scope is not returned by value: a copy of a scope that is its own
    // parent points at its source.
    static void SetScope(CEventScope& scope, char const* tag, int32_t province = 0)
    {
        scope.SetCountry(tag != nullptr ? Tag(tag) : CCountryTag());
        scope.SetProvince(province);
        scope.SetDate(CCurrentGameState::Today());
    }

    static inline CHeadlessGame* _pGame = nullptr;
};
} // namespace scriptworld
