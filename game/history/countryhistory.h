// The country's time line: dated blocks and the change records of a country.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"
#include "game/history/historyentry.h"

// Declared only, since this header refers to these types by pointer or reference; their
// definitions are needed only where the changes are implemented.
class CCountry;
class CCulture;
class CGovernment;
class CIdea;
class CMonarch;
class CPolicyDefinition;
class CReader;
class CReligion;
class CTechnologyGroup;
class CTechnologyTable;
class CWriter;

// A dated block of one country, and the base of every country record.
class CCountryHistoryEntry : public CHistoryEntry
{
public:
    // The only constructor of the base, so every record kind must pass its country down through
    // it; the pointer is stored as given.
    explicit CCountryHistoryEntry(CCountry* pCountry) : m_pCountry(pCountry) {}
    // Lets code that holds a plain CHistoryEntry test for a country record and get it back as one
    // without a dynamic cast.
    bool IsCountryHistory() const override { return true; }
    CCountryHistoryEntry* GetCountryHistoryEntry() override { return this; }
    int GetToken() const override;
    CCountry* GetCountry() const { return m_pCountry; }
    void Write(CWriter& writer) const override;
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

protected:
    CString GetCountryName() const;

private:
    // Can be null: the database checks the country of each root before handing its entries to a
    // game.
    CCountry* m_pCountry;
};

// The root of one country's time line, marked top level; RecordCountry casts a country's history
// to this type and adds dated blocks to it.
class CCountryHistory : public CCountryHistoryEntry
{
public:
    explicit CCountryHistory(CCountry* pCountry) : CCountryHistoryEntry(pCountry) {}
    bool IsTopLevel() const override { return true; }
    void Write(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;
};

// primary_culture, add_accepted_culture, remove_accepted_culture.
class CCountryCultureChange : public CCountryHistoryEntry
{
public:
    // One class serves the three culture statements; the key given here decides which of them it
    // is.
    CCountryCultureChange(CCountry* pCountry, int key);
    void AssignCulture(CCulture const* pCulture) { m_pCulture = pCulture; }
    CCulture const* GetCulture() const { return m_pCulture; }
    void AssignMember(CString const& text);
    // Returns the key it was built with, so the change is written back as the same statement it
    // was read from.
    int GetToken() const override { return m_nKey; }
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    int m_nKey;
    CCulture const* m_pCulture;
    // Read back the same way as the religion change's replaced value below.
    CCulture const* m_pReplaced;
};

class CCountryReligionChange : public CCountryHistoryEntry
{
public:
    explicit CCountryReligionChange(CCountry* pCountry);
    void AssignMember(CString const& text);
    // The religion it sets and the one it replaced (known once it was executed).
    CReligion const* GetReligion() const { return m_pReligion; }
    CReligion const* GetReplaced() const { return m_pReplaced; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CReligion* m_pReligion;
    CReligion* m_pReplaced;
};

class CCountryCapitalChange : public CCountryHistoryEntry
{
public:
    explicit CCountryCapitalChange(CCountry* pCountry) : CCountryHistoryEntry(pCountry) {}
    // Takes a province id; both ids stay 0 until assigned or executed.
    void AssignProvince(int32_t province) { m_nProvince = province; }
    int32_t GetProvince() const { return m_nProvince; }
    int32_t GetReplaced() const { return m_nReplaced; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    int32_t m_nProvince = 0;
    int32_t m_nReplaced = 0;
};

// RecordCountry makes one of these, holding the country's current monarch, whenever a new ruler is
// recorded during play, because a ruler cannot be rebuilt from a text statement.
class CMonarchChange : public CCountryHistoryEntry
{
public:
    explicit CMonarchChange(CCountry* pCountry);
    void AssignMember(CMonarch* pMonarch);
    CMonarch* GetMonarch() const { return m_pMonarch; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CMonarch* m_pMonarch;
    CMonarch* m_pReplaced;
};

// Holds only an id, which GetNew looks up; executing it changes nothing in either direction.
class CUnionMonarchChange : public CCountryHistoryEntry
{
public:
    explicit CUnionMonarchChange(CCountry* pCountry) : CCountryHistoryEntry(pCountry) {}
    void AssignMember(CID const& id) { m_ID = id; }
    CMonarch* GetNew() const;
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool /*bForwards*/) override {}

private:
    CID m_ID;
};

class CPolicyChange : public CCountryHistoryEntry
{
public:
    // The policy is fixed when the change is made; only its position is assigned afterwards.
    CPolicyChange(CCountry* pCountry, CPolicyDefinition const* pPolicy) : CCountryHistoryEntry(pCountry), m_pPolicy(pPolicy) {}
    void AssignMember(int32_t position) { m_nPosition = position; }
    CPolicyDefinition const* GetPolicy() const { return m_pPolicy; }
    // The position it sets and the one it replaced (known once it was executed).
    int32_t GetPosition() const { return m_nPosition; }
    int32_t GetReplaced() const { return m_nReplaced; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CPolicyDefinition const* m_pPolicy;
    int32_t m_nPosition = 0;
    int32_t m_nReplaced = 0;
};

class CTechnologyChange : public CCountryHistoryEntry
{
public:
    // The table is fixed when the change is made; only the level is assigned afterwards.
    CTechnologyChange(CCountry* pCountry, CTechnologyTable const* pTable) : CCountryHistoryEntry(pCountry), m_pTable(pTable) {}
    void AssignMember(int32_t level) { m_nLevel = level; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CTechnologyTable const* m_pTable;
    int32_t m_nLevel = 0;
    int32_t m_nReplaced = 0;
};

class CTechGroupChange : public CCountryHistoryEntry
{
public:
    explicit CTechGroupChange(CCountry* pCountry);
    void AssignMember(CString const& text);
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CTechnologyGroup const* m_pReplaced;
    CTechnologyGroup const* m_pGroup;
};

class CGovernmentChange : public CCountryHistoryEntry
{
public:
    explicit CGovernmentChange(CCountry* pCountry);
    void AssignMember(CString const& text);
    CGovernment const* GetGovernment() const { return m_pGovernment; }
    CGovernment const* GetReplaced() const { return m_pReplaced; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CGovernment const* m_pGovernment;
    CGovernment const* m_pReplaced;
};

class CIdeaChange : public CCountryHistoryEntry
{
public:
    // The idea is fixed when the change is made; AssignMember only chooses whether it is added or
    // removed.
    CIdeaChange(CCountry* pCountry, CIdea const* pIdea) : CCountryHistoryEntry(pCountry), m_pIdea(pIdea) {}
    void AssignMember(bool bAdds) { m_bAdds = bAdds; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    // Starts false until the change has been executed.
    bool m_bHadIt = false;
    // An idea change adds its idea unless AssignMember(false) was called.
    bool m_bAdds = true;
    CIdea const* m_pIdea;
};

class CElectorChange : public CCountryHistoryEntry
{
public:
    explicit CElectorChange(CCountry* pCountry) : CCountryHistoryEntry(pCountry) {}
    void AssignMember(bool bElector) { m_bElector = bElector; }
    bool IsElector() const { return m_bElector; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    // False until assigned.
    bool m_bElector = false;
};

// Takes no assigned value; the only state it keeps is the tag it replaced.
class CEmperorChange : public CCountryHistoryEntry
{
public:
    explicit CEmperorChange(CCountry* pCountry) : CCountryHistoryEntry(pCountry) {}
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CCountryTag m_Replaced;
};

// set_country_flag and clr_country_flag.
class CCountryFlagChange : public CCountryHistoryEntry
{
public:
    // As with the culture change, the key decides whether the flag is set or cleared, and GetToken
    // hands it back for writing.
    CCountryFlagChange(CCountry* pCountry, int key) : CCountryHistoryEntry(pCountry), m_nKey(key) {}
    void AssignMember(CString const& name) { m_Name = name; }
    int GetToken() const override { return m_nKey; }
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    int m_nKey;
    CString m_Name;
};
