// CRelation and its kinds: one treaty or claim between two countries; CDiplomacyStatus: one country's view of another.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

class CDiplomacyStatus;
class CWar;

// A relation is shared by the statuses of the countries it binds: enabling it
// makes them point to it, disabling makes them forget it. The world's
// diplomacy lists it while it holds.
class CRelation : public CPersistent
{
public:
    CRelation() = default;
    CRelation(CRelation const&) = default;
    CRelation& operator=(CRelation const&) = delete;
    ~CRelation() override;

    void Init(CCountryTag const& first, CCountryTag const& second, CRZ5Date const& date);

    CCountryTag const& GetFirst() const { return m_First; }
    CCountryTag const& GetSecond() const { return m_Second; }
    void SetFirst(CCountryTag const& tag) { m_First = tag; }
    void SetSecond(CCountryTag const& tag) { m_Second = tag; }
    CRZ5Date const& GetStartDate() const { return m_StartDate; }
    CRZ5Date const& GetEndDate() const { return m_EndDate; }
    bool IsCancelMarker() const { return m_bCancel; }
    void SetCancelMarker(bool bCancel) { m_bCancel = bCancel; }
    // Both countries are countries of the database, and not the same one.
    bool HasValidCountries() const;

    // True once the relation has run out by the date.
    virtual bool CanExpire(CRZ5Date const& today) const;
    // The keyword the relation is saved under.
    virtual int GetToken() const = 0;
    // Makes the statuses refer to the relation / forget it. Both do nothing
    // while a country is not one of the database.
    virtual void OnEnable();
    virtual void OnDisable();
    // A relation of the same kind with the same members.
    virtual std::unique_ptr<CRelation> Clone() const = 0;

    // first, second, then "cancel = yes" for an ending or the start date.
    void WriteMembers(CWriter& writer) const override;
    // first, second, start_date, end_date, cancel; other keys are passed over.
    void ReadMember(CReader& reader, int key) override;

    // A new relation of the kind the keyword names; null for any other keyword.
    static std::unique_ptr<CRelation> Create(int token);

protected:
    // The status of the first country towards the second and the other way round;
    // null when either is not a country of the game.
    CDiplomacyStatus* FirstStatus() const;
    CDiplomacyStatus* SecondStatus() const;

private:
    CCountryTag m_First;
    CCountryTag m_Second;
    CRZ5Date m_StartDate;
    CRZ5Date m_EndDate;
    bool m_bCancel = false;
};

class CAlliance : public CRelation
{
public:
    int GetToken() const override;
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CAlliance>(*this); }
};

class CGuarantee : public CRelation
{
public:
    bool CanExpire(CRZ5Date const& today) const override;
    int GetToken() const override;
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CGuarantee>(*this); }
};

class CRoyalMarriage : public CRelation
{
public:
    int GetToken() const override;
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CRoyalMarriage>(*this); }
};

// A union or a vassalage: first is the senior partner or the overlord.
class CDependency : public CRelation
{
public:
    void OnEnable() override;
    void OnDisable() override;
};

class CUnion : public CDependency
{
public:
    int GetToken() const override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CUnion>(*this); }
};

class CVassal : public CDependency
{
public:
    int GetToken() const override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CVassal>(*this); }
};

// Held by first against second; only first's status lists it.
class CCasusBelli : public CRelation
{
public:
    bool CanExpire(CRZ5Date const& today) const override;
    int GetToken() const override;
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CCasusBelli>(*this); }
};

class CTradeAgreement : public CRelation
{
public:
    int GetToken() const override;
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CTradeAgreement>(*this); }
};

class CWarning : public CRelation
{
public:
    bool CanExpire(CRZ5Date const& today) const override;
    int GetToken() const override;
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CWarning>(*this); }
};

// Paid by first to second, an amount a month for a number of months.
class CSubsidies : public CRelation
{
public:
    int32_t GetAmount() const { return m_nAmount; }
    void SetAmount(int32_t amount) { m_nAmount = amount; }
    int32_t GetDuration() const { return m_nDuration; }
    void SetDuration(int32_t months) { m_nDuration = months; }

    bool CanExpire(CRZ5Date const& today) const override;
    int GetToken() const override;
    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<CRelation> Clone() const override { return std::make_unique<CSubsidies>(*this); }
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    int32_t m_nAmount = 0;
    int32_t m_nDuration = 0;
};

// One country's view of another: the relation value, the treaties that bind
// the two (pointers to relations the world's diplomacy holds), war, claims,
// embargo, access and two dates.
class CDiplomacyStatus : public CPersistent
{
public:
    static constexpr int32_t MIN_VALUE = -200;
    static constexpr int32_t MAX_VALUE = 200;

    explicit CDiplomacyStatus(CCountryTag const& target);
    CDiplomacyStatus(CDiplomacyStatus const&) = delete;
    CDiplomacyStatus& operator=(CDiplomacyStatus const&) = delete;
    ~CDiplomacyStatus() override;

    CCountryTag const& GetTarget() const { return m_Target; }
    CFixedPoint const& GetValue() const { return m_Value; }
    // Clamped to -200..200.
    void SetValue(CFixedPoint const& value);

    bool HasAlliance() const { return m_pAlliance != nullptr; }
    CAlliance* GetAlliance() const { return m_pAlliance; }
    void SetAlliance(CAlliance* pAlliance);
    bool HasRoyalMarriage() const { return m_pRoyalMarriage != nullptr; }
    CRoyalMarriage* GetRoyalMarriage() const { return m_pRoyalMarriage; }
    void SetRoyalMarriage(CRoyalMarriage* pMarriage);
    bool HasTradeAgreement() const { return m_pTradeAgreement != nullptr; }
    CTradeAgreement* GetTradeAgreement() const { return m_pTradeAgreement; }
    void SetTradeAgreement(CTradeAgreement* pAgreement);
    CGuarantee* GetGuarantee() const { return m_pGuarantee; }
    void SetGuarantee(CGuarantee* pGuarantee);
    // The target guarantees the owner / the owner guarantees the target.
    bool IsGuaranteed() const;
    bool IsGuaranting() const;
    CWarning* GetWarning() const { return m_pWarning; }
    void SetWarning(CWarning* pWarning);
    bool IsWarned() const;
    bool IsWarning() const;
    bool HasDependency() const { return m_pDependency != nullptr; }
    CDependency* GetDependency() const { return m_pDependency; }
    void SetDependency(CDependency* pDependency);
    bool HasUnion() const;
    bool IsLeadingUnion() const;
    bool IsLesserInUnion() const;
    bool IsLeadingVassal() const;
    bool IsLesserInVassal() const;
    bool HasSubsidies() const { return m_pSubsidies != nullptr; }
    CSubsidies* GetSubsidies() const { return m_pSubsidies; }
    void SetSubsidies(CSubsidies* pSubsidies) { m_pSubsidies = pSubsidies; }
    // The owner pays the target / the target pays the owner.
    bool PaySubsidies() const;
    bool RecievesSubsidies() const;
    bool HasWar() const { return m_pWar != nullptr; }
    CWar* GetWar() const { return m_pWar; }
    void SetWar(CWar* pWar);
    CRZ5Date const& GetLastWar() const { return m_LastWar; }
    void SetLastWar(CRZ5Date const& date) { m_LastWar = date; }
    bool HasPermanentCasusBelli() const { return m_bPermanentCasusBelli; }
    void SetPermanentCasusBelli(bool bHas);
    bool HasCasusBelli() const { return m_bPermanentCasusBelli || !m_CasusBellis.IsEmpty(); }
    CList<CCasusBelli*>& GetCasusBellis() { return m_CasusBellis; }
    CList<CCasusBelli*> const& GetCasusBellis() const { return m_CasusBellis; }
    bool IsEmbargoing() const { return m_bEmbargoing; }
    void SetEmbargoing(bool bEmbargoing);
    bool HasMilitaryAccess() const { return m_bMilitaryAccess; }
    void SetMilitaryAccess(bool bAccess);
    bool IsFightingWarTogether() const { return m_bFightingWarTogether; }
    void SetFightingWarTogether(bool bTogether) { m_bFightingWarTogether = bTogether; }
    void SendDiplomat(CRZ5Date const& arrival) { m_LastSendDiplomat = arrival; }
    CRZ5Date const& GetGetlastEnroute() const { return m_LastSendDiplomat; }
    // A treaty of friendship of either side, access, or subsidies.
    bool HasFriendlyAgreement() const;
    // War, a claim of the owner's, or the owner's embargo.
    bool HasHostileAgreement() const;
    // Not at war, and today lies in the five years from the last war on.
    bool HasTruce(CRZ5Date const& today) const;
    // Ends the guarantee, warning, subsidies and claims whose time has run out by today.
    void CheckExpirations();
    // Returns the changed flag and clears it.
    bool HasChanged();
    // No relations, no war, value 0, no claims or flags, default dates.
    void Clear();
    // Takes over the other status's value, treaties, war, claims and flags
    // (the dates stay), then clears the other: a country's view of a tag
    // passes to another tag when two countries exchange their tags.
    void TakeOverFrom(CDiplomacyStatus& other);
    // Nothing the save form holds differs from a cleared status.
    bool IsSaveEmpty() const;

    // value (truncated), trade_refusal, military_access, and the two dates when set.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    CCountryTag m_Target;
    CSubsidies* m_pSubsidies = nullptr;
    CAlliance* m_pAlliance = nullptr;
    CDependency* m_pDependency = nullptr;
    CRoyalMarriage* m_pRoyalMarriage = nullptr;
    CTradeAgreement* m_pTradeAgreement = nullptr;
    CGuarantee* m_pGuarantee = nullptr;
    CWarning* m_pWarning = nullptr;
    CWar* m_pWar = nullptr;
    CFixedPoint m_Value;
    CList<CCasusBelli*> m_CasusBellis;
    bool m_bPermanentCasusBelli = false;
    bool m_bEmbargoing = false;
    bool m_bMilitaryAccess = false;
    CRZ5Date m_LastSendDiplomat;
    CRZ5Date m_LastWar;
    bool m_bFightingWarTogether = false;
    bool m_bChanged = false;
};
