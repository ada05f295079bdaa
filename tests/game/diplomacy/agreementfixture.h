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
#include "tests/game/diplomacy/treatyfixture.h"

namespace agreementtest
{
class agreement_game : public actiontest::treaty_game
{
protected:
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

    // The messages of exactly this type to this machine's player.
    int Told(std::string const& key) const { return Messages(key); }

    int32_t Incoming(char const* tag) const { return Country(tag)->GetIncommingActions().GetCount(); }
};
} // namespace agreementtest
