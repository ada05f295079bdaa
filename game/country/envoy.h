// CEnvoy: one of a country's five envoy pools (colonists, merchants, missionaries, spies, diplomats).
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "game/country/countrytypes.h"

class CEnvoy
{
public:
    // No pool holds more than this.
    static constexpr int32_t MAX_AMOUNT = 5;

    // Amount 0; the token is the keyword the pool is saved under.
    CEnvoy(EnvoyType type, int token);

    EnvoyType GetType() const { return m_eType; }
    int GetToken() const { return m_nToken; }
    CFixedPoint GetAmount() const { return m_Amount; }
    // Kept within 0..5.
    void SetAmount(CFixedPoint amount);
    void AddAmount(CFixedPoint delta) { SetAmount(m_Amount + delta); }

    // The save keyword of a pool type; "colonists" outside the five.
    static int GetTokenOf(EnvoyType type);

private:
    int m_nToken;
    EnvoyType m_eType;
    CFixedPoint m_Amount;
};
