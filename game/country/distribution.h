// The budget sliders: each shares out part of a country's month's income to the treasury, stability or a technology.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "game/world/date.h"

class CCountry;
class CTechnologyTable;
struct CToolTip;

class CDistributionSetting
{
public:
    explicit CDistributionSetting(CCountry* pCountry);
    virtual ~CDistributionSetting();
    CDistributionSetting(CDistributionSetting const&) = delete;
    CDistributionSetting& operator=(CDistributionSetting const&) = delete;

    CFixedPoint GetShare() const { return m_Share; }
    void SetShare(CFixedPoint share) { m_Share = share; }
    CCountry* GetCountry() const { return m_pCountry; }

    // Spends income times the share; returns the part that goes to the treasury.
    virtual CFixedPoint Apply(CFixedPoint income) = 0;
    // Nothing more can be bought with this slider.
    virtual bool IsMaxed() const = 0;
    virtual CString GetTag() const = 0;
    // Progress towards the next step, normally 0 to 1.
    virtual CFixedPoint GetProgress() const = 0;
    // The tooltip of the slider at that share: what a month's estimated income would buy.
    virtual CToolTip GetProgressDescription(CFixedPoint share) const = 0;
    virtual int32_t GetLevel() const { return 0; }
    virtual CRZ5Date GetDefaultETA() const { return CRZ5Date(); }
    // The localised title.
    virtual CString GetName() const = 0;

protected:
    CFixedPoint Invest(CFixedPoint income) const { return income * m_Share; }

private:
    CFixedPoint m_Share;
    CCountry* m_pCountry; // not owned
};

class CDistributeTreasury : public CDistributionSetting
{
public:
    using CDistributionSetting::CDistributionSetting;
    CFixedPoint Apply(CFixedPoint income) override;
    bool IsMaxed() const override { return false; }
    CString GetTag() const override;
    CFixedPoint GetProgress() const override;
    CToolTip GetProgressDescription(CFixedPoint share) const override;
    CString GetName() const override;
};

class CDistributeStability : public CDistributionSetting
{
public:
    using CDistributionSetting::CDistributionSetting;
    CFixedPoint Apply(CFixedPoint income) override;
    // Stability 3 or more.
    bool IsMaxed() const override;
    CString GetTag() const override;
    CFixedPoint GetProgress() const override;
    CToolTip GetProgressDescription(CFixedPoint share) const override;
    CString GetName() const override;
};

class CDistributeTechnology : public CDistributionSetting
{
public:
    CDistributeTechnology(CCountry* pCountry, CTechnologyTable const* pTable);
    CTechnologyTable const* GetTable() const { return m_pTable; }
    CFixedPoint Apply(CFixedPoint income) override;
    // The country has the table's last level.
    bool IsMaxed() const override;
    CString GetTag() const override;
    CFixedPoint GetProgress() const override;
    CToolTip GetProgressDescription(CFixedPoint share) const override;
    int32_t GetLevel() const override;
    // The finishing date with no money from the slider.
    CRZ5Date GetDefaultETA() const override;
    CString GetName() const override;

private:
    CFixedPoint GetSpeedModifier() const;

    CTechnologyTable const* m_pTable; // not owned
};
