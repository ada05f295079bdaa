// Test support for the trade, embargo, access, guarantee, warning and insult actions: the sample-world game of the
// action fixture with wars and treaties set by hand, and the relation values the scores read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace agreementtest
{
class agreement_game : public actiontest::action_game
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
        actiontest::action_game::TearDown();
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

    // A relation of the kind between the two, listed and enabled.
    template <typename TRelation>
    TRelation* Bind(char const* first, char const* second)
    {
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(Tag(first), Tag(second), CRZ5Date(1450, 0, 0));
        return static_cast<TRelation*>(Diplomacy().AddOwnedActive(std::move(pRelation)));
    }

    bool IsActive(CRelation const* pRelation)
    {
        for (CRelation const* pListed : Diplomacy().GetActiveRelations())
        {
            if (pListed == pRelation)
            {
                return true;
            }
        }
        return false;
    }

    // The first country's relation value towards the second, on that side only.
    void SetValue(char const* from, char const* to, CFixedPoint value) { Status(from, to).SetValue(value); }
    // The same value on both sides.
    void SetBoth(char const* first, char const* second, CFixedPoint value)
    {
        SetValue(first, second, value);
        SetValue(second, first, value);
    }

    // The diplomat the actor sent to the recipient has arrived.
    void DiplomatArrived(char const* actor, char const* recipient) { Status(actor, recipient).SendDiplomat(CRZ5Date()); }

    // Lines of the game log that are the message of exactly this key.
    int Told(std::string const& key) const
    {
        int count = 0;
        for (support::SLoggedLine const& line : Log().Lines())
        {
            count += line.m_nCategory == GameRelease.GetKey() && line.m_Text.rfind(key + ":", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    int32_t Incoming(char const* tag) const { return Country(tag)->GetIncommingActions().GetCount(); }

    std::vector<std::unique_ptr<CWar>> m_Wars;
    std::vector<std::pair<char const*, char const*>> m_WarPairs;
};
} // namespace agreementtest
