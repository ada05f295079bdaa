// CEventScope, the country and province a script is about, and CEventTarget, the key of a statement that switches scope.
#pragma once

#include <cstdint>

#include "engine/core/random.h"
#include "engine/data/persistent.h"
#include "engine/data/token.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

// Conditions are evaluated, effects executed and events rolled in a scope. A
// scope is a small value, copied freely; its generator is its own, never the
// synchronised game generator. The parent is the scope in which the whole
// block was started (the keyword `this`); a copy keeps its source's parent.
class CEventScope : public CPersistent
{
public:
    // Country "---", province 0, the default date, valid, parent itself; the
    // seed is the first draw of a fresh local generator (41), and the
    // generator starts from it.
    CEventScope();
    // Copies everything, the generator's state and the parent pointer included.
    CEventScope(CEventScope const& other);
    CEventScope& operator=(CEventScope const& other);
    ~CEventScope() override;

    // `country` when the tag is present, `province` when not 0, `seed` always.
    void WriteMembers(CWriter& writer) const override;
    // `country`, `province` and `seed`; any other key is passed over.
    void ReadMember(CReader& reader, int key) override;

    CCountryTag const& GetCountry() const { return m_Country; }
    void SetCountry(CCountryTag const& tag) { m_Country = tag; }
    int32_t GetProvince() const { return m_nProvince; }
    void SetProvince(int32_t id) { m_nProvince = id; }
    CRZ5Date const& GetDate() const { return m_Date; }
    void SetDate(CRZ5Date const& date) { m_Date = date; }
    bool IsValid() const { return m_bValid; }
    void SetValid(bool valid) { m_bValid = valid; }
    bool IsUnknownTarget() const { return m_bUnknownTarget; }
    void SetUnknownTarget(bool unknown) { m_bUnknownTarget = unknown; }
    uint32_t GetSeed() const { return m_nSeed; }
    // Stores the seed; the generator is re-seeded only by ResetRandom.
    void SetSeed(uint32_t seed) { m_nSeed = seed; }
    CSimpleRandom& AccessRandom() { return m_Random; }
    CSimpleRandom const& GetRandom() const { return m_Random; }

    // The scope of `this`. Never null: a scope that stands alone is its own parent.
    CEventScope const* GetParent() const { return m_pParent; }
    void SetParent(CEventScope const* pParent) { m_pParent = pParent != nullptr ? pParent : this; }
    // Makes the scope its own parent (for a copy that must outlive its source).
    void MakeStandAlone() { m_pParent = this; }

    // Seeds the generator with the stored seed.
    void ResetRandom();
    // Whether the province is 0 or one of the map and the country one of the
    // database (or none): what a command checks of a scope it was sent.
    bool HasKnownIds() const;

    // Present when its id is not 0 and its text is not "XXX".
    bool HasCountry() const;
    // The parent's country when present; else the owner of the parent's
    // province when it has one; else the parent's country as it is.
    CCountryTag GetParentTargetCountry() const;

private:
    CCountryTag m_Country;
    int32_t m_nProvince = 0;
    CSimpleRandom m_Random;
    CRZ5Date m_Date;
    bool m_bValid = true;
    bool m_bUnknownTarget = false;
    uint32_t m_nSeed = 0;
    CEventScope const* m_pParent = nullptr; // not owned
};

// A tag that names a country: id not 0 and text not "XXX".
bool IsPresentTag(CCountryTag const& tag);

// The key of a scope-switching statement: a known country tag, a province
// number, or one of `owner`, `controller`, `emperor`, `ally`, `this`,
// `capital_scope` and `sea_zone`.
class CEventTarget
{
public:
    explicit CEventTarget(CToken const& key);

    CToken const& GetToken() const { return m_Token; }
    int32_t GetNumber() const { return m_nNumber; }
    CCountryTag const& GetTag() const { return m_Tag; }

    // The target's scope seen from the current one. Only the `ally` target
    // changes the current scope: its draw advances the current generator.
    CEventScope GetScope(CEventScope& current) const;

    // Whether the key makes a target at all: probed against a default scope,
    // which draws nothing from the game's generator.
    bool IsKnown() const;

private:
    CToken m_Token;
    int32_t m_nNumber = 0;
    CCountryTag m_Tag;
};
