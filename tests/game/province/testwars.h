// Test support: wars between countries bound into their statuses as the game binds them, ended all at once.
#pragma once

#include <memory>
#include <vector>

#include "game/country/countrytag.h"
#include "game/war/war.h"

namespace provincetest
{
class CTestWars
{
public:
    void War(CCountryTag const& attacker, CCountryTag const& defender)
    {
        m_Wars.push_back(std::make_unique<CWar>());
        m_Wars.back()->AddAttacker(attacker, false, true);
        m_Wars.back()->AddDefender(defender, false, true);
    }
    // Ends every war; a test's tear-down does it before the countries go.
    void Peace() { m_Wars.clear(); }

private:
    std::vector<std::unique_ptr<CWar>> m_Wars;
};
} // namespace provincetest
