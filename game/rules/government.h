// Governments (governments.txt): each a modifier for its country, with the conversions it allows, the policy it
// holds within a limit, and its flags for royal marriages, republican titles and religion.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"

class CCountry;
class CPolicyDefinition;
class CReader;

class CGovernment : public CModifier
{
public:
    // One pair of allowed_conversion as read: a government's key and its cost factor.
    struct FoGConversion
    {
        CString m_Name;
        CFixedPoint m_Factor;
    };

    CGovernment(CString const& name, int32_t index);

    void ReadMember(CReader& reader, int key) override;

    // The localised key; the localised key + "_desc".
    CString GetName() const override;
    virtual CString GetDesc() const;
    // The localised key + "_ruler", + "_ruler_female" for a female ruler.
    virtual CString GetRulerTitle(bool bFemale) const;
    // The years between policy changes, then the modifier's own lines.
    CString GetFullDescription() const override;
    virtual bool IsValid() const { return true; }

    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }

    // True when the cost factor towards the target is above 0.
    bool IsConversionAllowed(CGovernment const* pTarget) const;
    // The cost factor towards the target; 0 for one outside the database.
    CFixedPoint GetConversionCostModifier(CGovernment const* pTarget) const;
    // The number of governments, the null one included, this one may turn into.
    int32_t GetNumberOfLegalConversions() const;
    CArray<FoGConversion> const& GetConversionNames() const { return m_ConversionNames; }

    CFixedPoint GetAdministrativeEfficiency() const { return m_AdmEfficiency; }
    // The whole years that must pass after a policy change before the next.
    int32_t GetYearsBetweenPolicyChanges() const { return m_AdmEfficiency.GetTruncated(); }

    // The penalty of the policy limit for a country at the position on the
    // limiting policy: one entry of global revolt risk, one point per step
    // beyond the limit, 0 within it or when no policy is limited.
    CModifier GetLimitApplied(int32_t position) const;
    // The same for the country's own slider on the limiting policy; a country
    // without that slider is taken to stand within the limit.
    CModifier GetLimitApplied(CCountry const& country) const;
    CPolicyDefinition const* GetLimitingPolicy() const { return m_pLimitingPolicy; }
    int32_t GetLimitingPosition() const { return m_nLimitingPosition; }
    bool IsMaxPolicy() const { return m_bMaxPolicy; }

    bool IsReligious() const { return m_bReligious; }
    bool IsRepublicanName() const { return m_bRepublicanName; }
    bool AllowRoyalMarriage() const { return m_bRoyalMarriage; }

    // Turns the pairs read into one cost factor per government of the database.
    void PostReadConvertLists();

private:
    void ReadConversions(CReader& reader);
    void ReadPolicyLimit(CReader& reader, bool bMaximum);

    CFixedPoint m_AdmEfficiency;
    CPolicyDefinition const* m_pLimitingPolicy; // not owned
    bool m_bMaxPolicy = false;
    int32_t m_nLimitingPosition = 0;
    CArray<CFixedPoint> m_ConversionCosts;
    CArray<FoGConversion> m_ConversionNames;
    int32_t m_nKeywordId;
    CString m_Name;
    int32_t m_nIndex;
    bool m_bRepublicanName = false;
    bool m_bRoyalMarriage = true;
    bool m_bReligious = false;
};

// "nogovernment", index 0; not valid.
class CNullGovernment : public CGovernment
{
public:
    static CGovernment* GetNullGovernment();
    bool IsValid() const override { return false; }

private:
    CNullGovernment();
};

class CGovernmentDataBase : public CRuleDataBaseSingleton<CGovernmentDataBase>
{
public:
    CGovernmentDataBase();
    ~CGovernmentDataBase();
    CGovernmentDataBase(CGovernmentDataBase const&) = delete;
    CGovernmentDataBase& operator=(CGovernmentDataBase const&) = delete;

    // One government per statement from index 1; the policies must be loaded before.
    void InitFromFile(CReader* pReader);

    // The government at the index; null outside the array.
    CGovernment* GetGovernment(int32_t index) const { return m_Governments.Get(index); }
    // The government of that key, or null.
    CGovernment* GetGovernment(CString const& name) const { return m_Governments.Find(name); }
    CArray<CGovernment*> const& GetGovernments() const { return m_Governments.GetRecords(); }
    int32_t GetNumberOfGovernments() const { return m_Governments.GetCount(); }

private:
    CRuleTable<CGovernment> m_Governments;
};
