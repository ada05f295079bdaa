// Test support for actions that need wars and treaties set by hand: the action fixture's sample-world game with
// wars the test owns and relations bound between two countries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace actiontest
{
class treaty_game : public action_game
{
protected:
    void TearDown() override
    {
        for (auto const& pair : m_WarPairs)
        {
            Status(pair.first, pair.second).SetWar(nullptr);
            Status(pair.second, pair.first).SetWar(nullptr);
        }
        m_WarPairs.clear();
        m_Wars.clear();
        action_game::TearDown();
    }

    CDiplomacy& Diplomacy() { return m_pGame->AccessDiplomacy(); }

    // Both statuses of the pair show a war (one the test owns).
    void AtWar(char const* first, char const* second)
    {
        m_Wars.push_back(std::make_unique<CWar>());
        Status(first, second).SetWar(m_Wars.back().get());
        Status(second, first).SetWar(m_Wars.back().get());
        m_WarPairs.emplace_back(first, second);
    }

    // A relation of the kind between the two from the date, listed and enabled.
    template <typename TRelation>
    TRelation* Bind(char const* first, char const* second, CRZ5Date const& since = CRZ5Date(1450, 0, 0))
    {
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(Tag(first), Tag(second), since);
        auto* const pBound = static_cast<TRelation*>(Diplomacy().AddOwnedActive(std::move(pRelation)));
        Country(first)->UpdateSubjectStatus();
        Country(second)->UpdateSubjectStatus();
        return pBound;
    }

private:
    std::vector<std::unique_ptr<CWar>> m_Wars;
    std::vector<std::pair<char const*, char const*>> m_WarPairs;
};
} // namespace actiontest
