// Test support for loans, subsidies, province sales, claims on thrones and demands for annexation: the action
// fixture's sample-world game with wars, marriages and vassals set by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "tests/game/diplomacy/treatyfixture.h"

namespace dealstest
{
class deals_game : public actiontest::treaty_game
{
protected:
    // Ends every relation of the pair's statuses of the kind the getter names.
    void Unbind(CRelation* pRelation)
    {
        CCountryTag const first = pRelation->GetFirst();
        CCountryTag const second = pRelation->GetSecond();
        Diplomacy().DestroyRelation(pRelation);
        m_pGame->GetCountry(first)->UpdateSubjectStatus();
        m_pGame->GetCountry(second)->UpdateSubjectStatus();
    }

    // Sets the first's relation value towards the second, and the second's towards the first.
    void SetRelation(char const* first, char const* second, int32_t value)
    {
        Country(first)->ChangeRelation(Tag(second), CFixedPoint(value) - RelationValue(first, second));
    }

    // The months between two dates as the game counts them.
    static CRZ5Date MonthsBefore(CRZ5Date date, int32_t months)
    {
        date.AddMonths(-months);
        return date;
    }
};
} // namespace dealstest
