// CPeaceOffer: the terms of a peace between two countries at war, priced in war score points.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"

class CProvince;
class CReader;
class CWar;
class CWriter;

// Two countries meet in every operation: the first makes the offer, the
// second receives it. A demand means the first takes and the second gives; a
// plain offer the other way round. The terms are told from the giver's side.
// Givers and takers are derived from the war as it stands when they are
// computed, and never saved.
class CPeaceOffer : public CPersistent
{
public:
    // Empty: no flags, no gold, no terms.
    CPeaceOffer();
    // Everything, givers and takers included.
    CPeaceOffer(CPeaceOffer const& other);
    // The flags, the gold and the four term lists; this offer's givers and
    // takers stay as they were.
    CPeaceOffer& operator=(CPeaceOffer const& other);
    ~CPeaceOffer() override;

    bool IsDemanding() const { return m_bDemand; }
    void SetIsDemanding(bool bDemand) { m_bDemand = bDemand; }
    bool IsAnnex() const { return m_bAnnex; }
    void SetIsAnnex(bool bAnnex) { m_bAnnex = bAnnex; }
    bool IsBetter() const { return m_bBetter; }
    bool GetForceReligiousConversion() const { return m_bConversion; }
    void SetForceReligiousConversion(bool bConversion) { m_bConversion = bConversion; }
    bool GetBecomeVassal() const { return m_bVassal; }
    void SetBecomeVassal(bool bVassal) { m_bVassal = bVassal; }
    bool GetUnion() const { return m_bUnion; }
    void SetUnion(bool bUnion) { m_bUnion = bUnion; }
    int32_t GetGold() const { return m_nGold; }
    // A negative amount is stored as 0.
    void SetGold(int32_t gold) { m_nGold = gold < 0 ? 0 : gold; }

    // Add appends without looking for duplicates; Remove takes out the first
    // match; provinces are compared by pointer, tags by id.
    CList<CProvince*> const& GetProvinces() const { return m_Provinces; }
    void AddProvince(CProvince* pProvince) { m_Provinces.Append(pProvince); }
    void RemoveProvince(CProvince* pProvince) { m_Provinces.Remove(pProvince); }
    bool ContainsProvince(CProvince const* pProvince) const;
    CList<CProvince*> const& GetCoreClaims() const { return m_CoreClaims; }
    void AddCoreClaim(CProvince* pProvince) { m_CoreClaims.Append(pProvince); }
    void RemoveCoreClaim(CProvince* pProvince) { m_CoreClaims.Remove(pProvince); }
    bool ContainsCoreClaim(CProvince const* pProvince) const;
    CList<CCountryTag> const& GetVassalsToCancel() const { return m_VassalsToCancel; }
    void AddVassalToCancel(CCountryTag const& tag) { m_VassalsToCancel.Append(tag); }
    void RemoveVassalToCancel(CCountryTag const& tag) { m_VassalsToCancel.Remove(tag); }
    bool ContainsVassalToCancel(CCountryTag const& tag) const { return m_VassalsToCancel.Find(tag).IsValid(); }
    CList<CCountryTag> const& GetCountriesToRelease() const { return m_CountriesToRelease; }
    void AddCountryToRelease(CCountryTag const& tag) { m_CountriesToRelease.Append(tag); }
    void RemoveCountryToRelease(CCountryTag const& tag) { m_CountriesToRelease.Remove(tag); }
    bool ContainsCountryToRelease(CCountryTag const& tag) const { return m_CountriesToRelease.Find(tag).IsValid(); }

    CList<CCountryTag> const& GetGivers() const { return m_Givers; }
    CList<CCountryTag> const& GetTakers() const { return m_Takers; }
    // The givers and takers of the war between the two; both empty without a war.
    void SetGiversAndTakers(CCountryTag const& first, CCountryTag const& second);
    // The taker that controls the province gets it; otherwise the first taker.
    CCountryTag GetProvinceTaker(CProvince const* pProvince) const;

    // War score points.
    int32_t GetVassalCost(CCountryTag const& tag) const;
    int32_t GetReleaseCost(CCountryTag const& giver, CCountryTag const& released) const;
    // The sum of the terms. Vassalage and released countries are priced by
    // the first giver: with no giver computed they cost nothing.
    int32_t GetPeaceScore() const;
    bool IsWhitePeace() const;
    // A demand that asks clearly less than the war score allows.
    void DetermineBetter(CCountryTag const& first, CCountryTag const& second);
    // The localised terms, the taker first.
    CString CreateDescription(CCountryTag const& taker, CCountryTag const& giver) const;

    // The candidates of each kind of term; each appends to the list given and
    // computes the givers and takers of the two first.
    void BuildEligibleVassals(CCountryTag const& first, CCountryTag const& second, CList<CCountryTag>& vassals);
    void BuildEligibleNations(CCountryTag const& first, CCountryTag const& second, CList<CCountryTag>& nations);
    void BuildEligibleCores(CCountryTag const& first, CCountryTag const& second, CList<CProvince*>& cores);
    void BuildEligibleProvinces(CCountryTag const& first, CCountryTag const& second, CList<CProvince*>& provinces);

    // Every term stands in its candidate list as it is now (each candidate
    // used once), an annexation only where the taker could annex the giver
    // from the war, the gold is neither negative nor beyond what the game's
    // numbers hold, and every term read named a province or country of the
    // game: what a peace must meet to be carried out.
    bool AreTermsEligible(CCountryTag const& first, CCountryTag const& second) const;
    // A term read from a save or a command named no province or country of the game.
    bool HasUnreadableTerms() const { return m_bUnreadableTerms; }

    // demand, annex, better, religion, vassal, union, treasury, then the
    // provinces, cores, vassals to cancel and countries to release.
    void WriteMembers(CWriter& writer) const override;
    // The same keys in any order; the gold is read as it stands. A term
    // naming no province or country of the game is logged and left out, and
    // the offer counts as unreadable.
    void ReadMember(CReader& reader, int key) override;

private:
    // The giver's first entry; "---" when there is none.
    CCountryTag GetFirstGiver() const;
    void ReadProvince(CReader& reader, CList<CProvince*>& list, char const* what);
    void ReadCountry(CReader& reader, CList<CCountryTag>& list, char const* what);

    bool m_bDemand;
    bool m_bAnnex;
    bool m_bBetter;
    CList<CProvince*> m_Provinces;  // not owned
    CList<CProvince*> m_CoreClaims; // not owned
    int32_t m_nGold;
    bool m_bConversion;
    bool m_bVassal;
    CList<CCountryTag> m_VassalsToCancel;
    CList<CCountryTag> m_CountriesToRelease;
    bool m_bUnion;
    CList<CCountryTag> m_Givers;
    CList<CCountryTag> m_Takers;
    bool m_bUnreadableTerms;
};

namespace peace
{
// The war the first country's status towards the second points to; null
// when there is none or either is no country of the game.
CWar* WarBetween(CCountryTag const& first, CCountryTag const& second);
} // namespace peace
