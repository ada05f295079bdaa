// The rows of the peace window's term list: a province to cede, a core to give up, a vassal to free, a country to
// release; each ticks its term in and out of the peace view's terms.
#pragma once

#include <string>

#include "game/country/countrytag.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"

class CCheckBox;
class CFixedWindow;
class CInGameIdler;
class CPeaceOffer;
class CPeaceView;
class CProvince;

// What the rows share: the window of the row's type, its tick box "select" bound to Select, set without notice to
// whether the terms hold the item when the row is made. A window or widget the interface lacks is logged once.
class CPeaceTermRow : public CStandardlistboxItem
{
public:
    ~CPeaceTermRow() override;
    // The box went down or up: the item goes into the terms or out of them, and the map follows.
    void Select() override;
    // The row's tick box; null when its window lacks it.
    CCheckBox* GetBox() const;
    // The text of an instant text box of the row ("<none>" without it), for what the row shows.
    std::string GetShown(char const* pBox) const;

protected:
    CPeaceTermRow(CInGameIdler& idler, CPeaceView& view, char const* pType);
    // Ticks the box (without notice) when the terms hold the item; writes the name, figure and shield.
    void Fill(CString const& name, CString const& figure, char const* pFigureBox, int32_t shield);
    virtual bool IsInTerms(CPeaceOffer const& terms) const = 0;
    virtual void Toggle(CPeaceOffer& terms) const = 0;
    CPeaceView& View() const { return m_View; }

private:
    CFixedWindow* Window() const;
    void Missing(char const* pWidget) const;

    CInGameIdler& m_Idler;
    std::string m_Type;
    CCheckBoxObserverGlue<CPeaceTermRow> m_BoxGlue;
    CPeaceView& m_View;
};

// A province the giver cedes; "score" shows twice its war value, twice again while its owner controls it.
class CSecedeProvinceItem final : public CPeaceTermRow
{
public:
    CSecedeProvinceItem(CInGameIdler& idler, CProvince* pProvince, CPeaceView& view);
    CProvince* GetProvince() const { return m_pProvince; }
    // The row's figure for a province of the war value, held by its owner or not: 2 or 4 times the value.
    static float ShareOf(int32_t warValue, bool bHeldByOwner);

private:
    bool IsInTerms(CPeaceOffer const& terms) const override;
    void Toggle(CPeaceOffer& terms) const override;
    CProvince* m_pProvince; // not owned
};

// A core claim the giver renounces; "score" shows half its war value, truncated.
class CRenounceCoreItem final : public CPeaceTermRow
{
public:
    CRenounceCoreItem(CInGameIdler& idler, CProvince* pProvince, CPeaceView& view);
    CProvince* GetProvince() const { return m_pProvince; }

private:
    bool IsInTerms(CPeaceOffer const& terms) const override;
    void Toggle(CPeaceOffer& terms) const override;
    CProvince* m_pProvince; // not owned
};

// A vassal of the giver set free; its flag in "shield", no figure.
class CCancelVassalItem final : public CPeaceTermRow
{
public:
    CCancelVassalItem(CInGameIdler& idler, CCountryTag const& country, CPeaceView& view);
    CCountryTag const& GetCountry() const { return m_Country; }

private:
    bool IsInTerms(CPeaceOffer const& terms) const override;
    void Toggle(CPeaceOffer& terms) const override;
    CCountryTag m_Country;
};

// A country the giver releases; its flag in "shield" and its release cost in "desc".
class CReleaseCountryItem final : public CPeaceTermRow
{
public:
    CReleaseCountryItem(CInGameIdler& idler, CCountryTag const& country, CPeaceView& view);
    CCountryTag const& GetCountry() const { return m_Country; }

private:
    bool IsInTerms(CPeaceOffer const& terms) const override;
    void Toggle(CPeaceOffer& terms) const override;
    CCountryTag m_Country;
};
