// The province's time line: dated blocks and the change records of a province.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/history/historyentry.h"

class CBuilding;
class CCulture;
class CProvince;
class CReader;
class CReligion;
class CTechnologyGroup;
class CToken;
class CTradeGoods;
class CWriter;

// A dated block of one province, and the base of every province record.
class CProvinceHistoryEntry : public CHistoryEntry
{
public:
    explicit CProvinceHistoryEntry(CProvince* pProvince) : m_pProvince(pProvince) {}
    bool IsProvinceHistory() const override { return true; }
    CProvinceHistoryEntry* GetProvinceHistoryEntry() override { return this; }
    int GetToken() const override;
    CProvince* GetProvince() const { return m_pProvince; }
    // A block without records writes nothing (it has no statement of its own).
    void Write(CWriter& writer) const override;
    void WriteMembers(CWriter& writer) const override;
    // One record statement: a keyword of the table or a building's name.
    void ReadMember(CReader& reader, int key) override;

protected:
    // The province's name for log lines.
    CString GetProvinceName() const;

private:
    CProvince* m_pProvince;
};

// The root of one province's time line.
class CProvinceHistory : public CProvinceHistoryEntry
{
public:
    explicit CProvinceHistory(CProvince* pProvince) : CProvinceHistoryEntry(pProvince) {}
    bool IsTopLevel() const override { return true; }
    void Write(CWriter& writer) const override;
    // A date key reads a dated block; any other key a record at the root.
    void ReadMember(CReader& reader, int key) override;
};

// A numeric record: the value it sets and the whole number it replaced.
class CProvinceNumberChange : public CProvinceHistoryEntry
{
public:
    CProvinceNumberChange(CProvince* pProvince, int key) : CProvinceHistoryEntry(pProvince), m_nKey(key) {}
    void AssignMember(CFixedPoint value) { m_Value = value; }
    CFixedPoint GetValue() const { return m_Value; }
    int GetToken() const override { return m_nKey; }
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    int m_nKey;
    CFixedPoint m_Value;
    CFixedPoint m_Replaced;
};

// Ferocity and hostileness of the natives.
class CProvinceIntegerChange : public CProvinceHistoryEntry
{
public:
    CProvinceIntegerChange(CProvince* pProvince, int key) : CProvinceHistoryEntry(pProvince), m_nKey(key) {}
    void AssignMember(int32_t value) { m_nValue = value; }
    int GetToken() const override { return m_nKey; }
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    int m_nKey;
    int32_t m_nValue = 0;
    int32_t m_nReplaced = 0;
};

// Owner, controller, add_core and remove_core.
class CProvinceTagChange : public CProvinceHistoryEntry
{
public:
    CProvinceTagChange(CProvince* pProvince, int key) : CProvinceHistoryEntry(pProvince), m_nKey(key) {}
    // Looks the text up as a country tag, logging an unknown one.
    void AssignMember(CString const& text);
    void AssignCountry(CCountryTag const& tag) { m_Tag = tag; }
    CCountryTag const& GetCountry() const { return m_Tag; }
    int GetToken() const override { return m_nKey; }
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    int m_nKey;
    CCountryTag m_Tag;
    CCountryTag m_ReplacedOwner;
    CCountryTag m_ReplacedController;
};

using COwnerChange = CProvinceTagChange;

class CProvinceCultureChange : public CProvinceHistoryEntry
{
public:
    explicit CProvinceCultureChange(CProvince* pProvince);
    void AssignCulture(CCulture const* pCulture) { m_pCulture = pCulture; }
    void AssignMember(CString const& text);
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CCulture const* m_pCulture;
    CCulture const* m_pReplaced;
};

class CProvinceReligionChange : public CProvinceHistoryEntry
{
public:
    explicit CProvinceReligionChange(CProvince* pProvince);
    void AssignReligion(CReligion const* pReligion) { m_pReligion = pReligion; }
    void AssignMember(CString const& text);
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CReligion const* m_pReligion;
    CReligion const* m_pReplaced;
};

class CTradeGoodsChange : public CProvinceHistoryEntry
{
public:
    explicit CTradeGoodsChange(CProvince* pProvince);
    void AssignGoods(CTradeGoods const* pGoods) { m_pGoods = pGoods; }
    void AssignMember(CString const& text);
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CTradeGoods const* m_pGoods;
    CTradeGoods const* m_pReplaced;
};

class CCapitalChange : public CProvinceHistoryEntry
{
public:
    explicit CCapitalChange(CProvince* pProvince) : CProvinceHistoryEntry(pProvince) {}
    void AssignMember(CString const& name) { m_Name = name; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CString m_Name;
    CString m_Replaced;
};

class CEmpireStatusChange : public CProvinceHistoryEntry
{
public:
    explicit CEmpireStatusChange(CProvince* pProvince) : CProvinceHistoryEntry(pProvince) {}
    void AssignMember(bool bInEmpire) { m_bInEmpire = m_bInEmpire || bInEmpire; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    bool m_bInEmpire = false;
};

// A centre of trade made (yes) or removed (no) in the province; executed
// backwards it undoes that.
class CCoTChange : public CProvinceHistoryEntry
{
public:
    explicit CCoTChange(CProvince* pProvince) : CProvinceHistoryEntry(pProvince) {}
    void AssignMember(bool bCentre) { m_bCentre = m_bCentre || bCentre; }
    bool IsCentre() const { return m_bCentre; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    bool m_bCentre = false;
};

class CBuildingChange : public CProvinceHistoryEntry
{
public:
    CBuildingChange(CProvince* pProvince, CBuilding const* pBuilding)
        : CProvinceHistoryEntry(pProvince)
        , m_pBuilding(pBuilding)
    {
    }
    void AssignMember(bool bAdds) { m_bAdds = bAdds; }
    CBuilding const* GetBuilding() const { return m_pBuilding; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    // Logs a capital-only building that now stands outside its owner's capital.
    void CheckCapitalOnly() const;

    bool m_bHadIt = false;
    bool m_bAdds = true;
    CBuilding const* m_pBuilding;
};

// Discovery by a technology group or by one country.
class CDiscoverChange : public CProvinceHistoryEntry
{
public:
    explicit CDiscoverChange(CProvince* pProvince);
    // A technology group's name, else a country tag.
    void AssignMember(CString const& text);
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;
    CTechnologyGroup const* GetGroup() const { return m_pGroup; }
    CCountryTag const& GetCountry() const { return m_Country; }

private:
    CCountryTag m_Country;
    CTechnologyGroup const* m_pGroup;
    bool m_bHadDiscovered = false;
    CRZ5Date m_Replaced = EndOfTime;
};
