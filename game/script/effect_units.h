// The unit effects: one new regiment or ship of the country's preferred type, in an army or fleet of its own.
#pragma once

#include "game/script/effect.h"

class CSubUnitDefinition;

// The value is a province id (or `this`, the parent scope's province): where
// the new unit stands. The type is the scope country's preferred one of the kind.
class CAddSubUnitEffect : public CIntEffect
{
public:
    // "ADD_SUB_UNIT_EFFECT" with "WHERE" and "UNIT"; empty when the country has no such type.
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

    // The country's type of the kind; the shared empty type when it has none.
    virtual CSubUnitDefinition const* GetType(CEventScope& scope) const = 0;

    // The id of the province the unit is put into.
    int32_t GetTargetProvince(CEventScope const& scope) const;

protected:
    CSubUnitDefinition const* GetPreferred(CEventScope const& scope, int32_t kind) const;
};

#define RZ5_DECLARE_SUBUNIT_EFFECT(Name)                                                                               \
    class Name : public CAddSubUnitEffect                                                                              \
    {                                                                                                                  \
    public:                                                                                                            \
        CSubUnitDefinition const* GetType(CEventScope& scope) const override;                                          \
    }

RZ5_DECLARE_SUBUNIT_EFFECT(CInfantryEffect);
RZ5_DECLARE_SUBUNIT_EFFECT(CCavalryEffect);
RZ5_DECLARE_SUBUNIT_EFFECT(CArtilleryEffect);
RZ5_DECLARE_SUBUNIT_EFFECT(CBigShipEffect);
RZ5_DECLARE_SUBUNIT_EFFECT(CLightShipEffect);
RZ5_DECLARE_SUBUNIT_EFFECT(CGalleyEffect);
RZ5_DECLARE_SUBUNIT_EFFECT(CTransportEffect);
