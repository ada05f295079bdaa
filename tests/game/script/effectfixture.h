// Test support: effect blocks read from text and run in scopes of the sample world, with the logged lines kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/system/log.h"
#include "game/military/combat.h"
#include "game/province/province.h"
#include "game/script/effect.h"
#include "game/script/eventscope.h"
#include "game/world/gamelog.h"
#include "game/world/sampleworldgame.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace effecttest
{
// The sample world on 1453.4.29, with its map; effect blocks read from text.
class sample_world_effects : public worldgame::game_with_map
{
protected:
    void SetUp() override
    {
        worldgame::game_with_map::SetUp();
        CLogger::SetInstance(new support::CLineKeeper(&m_Lines));
    }

    void TearDown() override
    {
        CLogger::SetInstance(nullptr);
        worldgame::game_with_map::TearDown();
    }

    // The block's statements, as an event option's body holds them.
    static std::unique_ptr<CEffect> ReadEffect(std::string const& text)
    {
        support::CMemoryReader reader(text);
        auto pEffect = std::make_unique<CEffect>();
        pEffect->Read(*reader);
        return pEffect;
    }

    // A scope that stands alone: its own parent.
    static CEventScope Scope(char const* tag, int32_t province = 0)
    {
        CEventScope scope;
        if (tag != nullptr)
        {
            scope.SetCountry(Tag(tag));
        }
        scope.SetProvince(province);
        return scope;
    }

    static std::string Describe(std::string const& text, char const* tag, int32_t province = 0)
    {
        std::unique_ptr<CEffect> const pEffect = ReadEffect(text);
        CEventScope scope = Scope(tag, province);
        return support::TextOf(pEffect->GetCompleteDesc(scope));
    }

    static void Run(std::string const& text, char const* tag, int32_t province = 0)
    {
        std::unique_ptr<CEffect> const pEffect = ReadEffect(text);
        CEventScope scope = Scope(tag, province);
        pEffect->Execute(scope);
    }

    int ErrorLines(std::string const& text) const
    {
        return support::CountLines(m_Lines, GameError.GetKey(), text);
    }

    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }

    // A siege of the province at the progress given; the province sees it for as long as the pointer lives.
    std::shared_ptr<CSiegeCombat> Besiege(int32_t id, int32_t progress) const
    {
        auto pSiege = std::make_shared<CSiegeCombat>();
        pSiege->ChangeResults(progress);
        Province(id)->SetSiege(pSiege);
        return pSiege;
    }

    std::vector<support::SLoggedLine> m_Lines;
};
} // namespace effecttest
