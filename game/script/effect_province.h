// The province effects: cores, culture, buildings, trade goods, centre of trade, discovery, controller, flags and native uprisings.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/effect_country.h"

class CBuilding;
class CProvince;
class CTradeGoods;

// Effects that name a building; an unknown name leaves none and the effect does nothing.
class CBuildingEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CBuilding const* GetBuilding() const { return m_pBuilding; }

protected:
    CBuilding const* m_pBuilding = nullptr; // not owned
};

// In a country scope the value is a province id and the core the country's;
// `this` gives the scope's province a core of the parent scope's country,
// `emperor` one of the emperor.
class CAddCoreEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    bool m_bEmperor = false;
    int32_t m_nProvince = 0;
};

class CRemCoreEffect : public CIntEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CProvinceCultureEffect : public CCultureEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CAddBuildingEffect : public CBuildingEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CRemoveBuildingEffect : public CBuildingEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CTradeGoodsEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CTradeGoods const* m_pGoods = nullptr; // not owned
};

// yes: the province becomes a centre of trade; otherwise it stops being one.
class CCoTEffect : public CBoolEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// yes: the parent scope's country discovers the province; otherwise it forgets it.
class CDiscoverEffect : public CBoolEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CChangeControllerEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    // The parent scope's target country for `this`, else the stored tag.
    CCountryTag GetTarget(CEventScope const& scope) const;

private:
    CCountryTag m_Target;
};

// The natives of the province rise, the value a factor of their strength.
class CCreateNativeEffect : public CIntEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// A pirate ship is built off the province (a sea zone), posted by the
// session master while the computer opponents run; the value is not used.
class CCreatePirateEffect : public CIntEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The province's siege moves the value's steps; the siege keeps its progress within 0 and 14.
class CChangeSiegeEffect : public CIntEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// Rebels rise in the province: value x base manpower regiments, the product cut to a whole number.
class CCreateRevoltEffect : public CIntEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    // The revolt's size in the province; 0 where the product lies beyond the range of a fixed-point value.
    int32_t GetSize(CProvince const& province) const;
};

class CSetProvinceFlagEffect : public CFlagEffect
{
public:
    void Execute(CEventScope& scope) const override;
};

class CClrProvinceFlagEffect : public CFlagEffect
{
public:
    void Execute(CEventScope& scope) const override;
};
