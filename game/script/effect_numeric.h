// The numeric effects: a number added to a quantity of the scope's country or province.
#pragma once

#include "game/script/effect.h"

class CTechnologyTable;

// Declares a leaf effect of a value base with its own line and execution.
#define RZ5_DECLARE_LEAF_EFFECT(Name, Base)                                                                            \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
    public:                                                                                                            \
        CString GetDesc(CEventScope& scope) const override;                                                            \
        void Execute(CEventScope& scope) const override;                                                               \
    }

// Country quantities, decimal values.
RZ5_DECLARE_LEAF_EFFECT(CTreasuryEffect, CValueEffect);
RZ5_DECLARE_LEAF_EFFECT(CPrestigeEffect, CValueEffect);
RZ5_DECLARE_LEAF_EFFECT(CInflationEffect, CValueEffect);
RZ5_DECLARE_LEAF_EFFECT(CWarexhaustionEffect, CValueEffect);
RZ5_DECLARE_LEAF_EFFECT(CManpowerEffect, CValueEffect);
RZ5_DECLARE_LEAF_EFFECT(CArmyTraditionEffect, CValueEffect);
RZ5_DECLARE_LEAF_EFFECT(CNavyTraditionEffect, CValueEffect);
RZ5_DECLARE_LEAF_EFFECT(CBadboyEffect, CValueEffect);
// Province manpower, a decimal value.
RZ5_DECLARE_LEAF_EFFECT(CChangeManpowerEffect, CValueEffect);

// Whole numbers.
RZ5_DECLARE_LEAF_EFFECT(CStabilityEffect, CIntEffect);
RZ5_DECLARE_LEAF_EFFECT(CBaseTaxEffect, CIntEffect);
RZ5_DECLARE_LEAF_EFFECT(CCitySizeEffect, CIntEffect);
RZ5_DECLARE_LEAF_EFFECT(CNativeSizeEffect, CIntEffect);
RZ5_DECLARE_LEAF_EFFECT(CNativeFerocityEffect, CIntEffect);
RZ5_DECLARE_LEAF_EFFECT(CNativeHostilenessEffect, CIntEffect);
RZ5_DECLARE_LEAF_EFFECT(CLoanSizeEffect, CIntEffect);

// The five envoy pools: the value is added to one pool, kept within 0 and 5.
class CEnvoyEffect : public CIntEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

protected:
    CEnvoyEffect(int32_t pool, char const* descKey);

private:
    int32_t m_nPool;
    char const* m_DescKey;
};

class CColonistsEffect : public CEnvoyEffect
{
public:
    CColonistsEffect();
};
class CMerchantsEffect : public CEnvoyEffect
{
public:
    CMerchantsEffect();
};
class CMissionariesEffect : public CEnvoyEffect
{
public:
    CMissionariesEffect();
};
class CSpiesEffect : public CEnvoyEffect
{
public:
    CSpiesEffect();
};
class CDiplomatsEffect : public CEnvoyEffect
{
public:
    CDiplomatsEffect();
};

// Research points for a technology table named by the statement's key.
class CTechnologyInvestmentEffect : public CIntEffect
{
public:
    // The table belongs to the technology database.
    explicit CTechnologyInvestmentEffect(CTechnologyTable const* pTable);

    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

    CTechnologyTable const* GetTable() const { return m_pTable; }

private:
    CTechnologyTable const* m_pTable; // not owned
};
