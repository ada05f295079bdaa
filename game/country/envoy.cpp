/*
 * Holds one envoy pool of a country: its type, the keyword token it is saved under, and an amount
 * that SetAmount keeps within 0..MAX_AMOUNT.
 */
#include "game/country/envoy.h"

#include "engine/data/keywordids.h"

CEnvoy::CEnvoy(EnvoyType type, int token)
    : m_nToken(token)
    , m_eType(type)
{
}

void CEnvoy::SetAmount(CFixedPoint amount)
{
    // For example, -1 becomes 0 and 7.5 becomes 5, while any value between them is stored as
    // given.
    if (amount <= CFixedPoint())
    {
        amount = CFixedPoint();
    }
    if (amount >= CFixedPoint(MAX_AMOUNT))
    {
        amount = CFixedPoint(MAX_AMOUNT);
    }
    m_Amount = amount;
}

int CEnvoy::GetTokenOf(EnvoyType type)
{
    switch (type)
    {
    case ENVOY_MERCHANTS:
        return KEYWORD_MERCHANTS;
    case ENVOY_MISSIONARIES:
        return KEYWORD_MISSIONARIES;
    case ENVOY_SPIES:
        return KEYWORD_SPIES;
    case ENVOY_DIPLOMATS:
        return KEYWORD_DIPLOMATS;
    case ENVOY_COLONISTS:
    default:
        return KEYWORD_COLONISTS;
    }
}
