// CConstruction: a piece of work under way in one province for one country until a finish date (a regiment
// or ship recruited, a building built, colonists settling, a missionary converting). The province owns the
// constructions it lists, saves each under its kind's keyword, advances them every day and finishes them.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/province/selectable.h"
#include "game/world/date.h"

class CBuilding;
class CProvince;
class CReader;
class CSubUnitDefinition;
class CWriter;

class CConstruction : public CPersistent, public CSelectable
{
public:
    // The selectable kind of every construction.
    static constexpr int32_t SELECTABLE_CONSTRUCTION = 5;

    CConstruction();
    CConstruction(CConstruction const&) = delete;
    CConstruction& operator=(CConstruction const&) = delete;
    ~CConstruction() override;

    // An empty construction of the kind whose keyword is given (colony_construction, building_construction,
    // military_construction, missionary_construction); null for any other keyword.
    static std::unique_ptr<CConstruction> CreateOfKind(int32_t token);

    // The country the work is for; "---" until one is set. A kind may follow the change (the colonists on
    // their way move to the new country).
    virtual void SetCountry(CCountryTag const& tag) { m_Country = tag; }
    CCountryTag const& GetCountry() const { return m_Country; }

    // Stores both dates, the duration in days between them, and recomputes the progress for today.
    void SetDates(CRZ5Date const& start, CRZ5Date const& finish);
    CRZ5Date const& GetStartDate() const { return m_StartDate; }
    CRZ5Date const& GetFinishedDate() const { return m_FinishDate; }
    int32_t GetDuration() const { return m_nDuration; }
    // Percent of the duration elapsed at the last Update; 0 for a duration of 0.
    int32_t GetProgress() const { return m_nProgress; }

    // Stores the province and runs OnCreation. The province calls it when it takes the construction.
    void SetLocation(CProvince* pProvince);
    CProvince* GetLocation() const { return m_pLocation; }

    // True when the construction was read from a save game.
    bool IsLoaded() const { return m_bLoaded; }

    // The figure the map shows: the animation's name (empty while none is shown) with the progress bar.
    CString const& GetAnimation() const { return m_Animation; }
    // (Re)places the figure and its bar; the bar shows the current progress.
    void SetAnimation(CString const& name);

    // Places the figure; runs again for every construction after a game was loaded.
    virtual bool OnCreation() = 0;
    // Applies the result. The province removes and deletes a construction whose OnFinish returned true.
    virtual bool OnFinish() = 0;
    // The keyword of the kind, under which the province saves it.
    virtual int32_t GetToken() const = 0;

    int32_t GetType() const override { return SELECTABLE_CONSTRUCTION; }
    bool IsSelectable() const override { return false; }
    // Takes the construction out of the selection and clears its mark.
    void OnSelect(CSelectionList& selection) override;
    void OnDeSelect() override {}
    bool PerformAction(CProvince*, bool) override { return false; }
    CString GetName() const override { return CString(); }

    virtual bool IsBuilding() const { return false; }
    virtual bool IsMilitary() const { return false; }
    // The finish date as year.month.day here; the kinds give their own texts.
    CToolTip GetTooltip(CProvince* pProvince) const override;
    // Recomputes the progress for the date.
    virtual void Update(CRZ5Date const& today);

    // The building a building construction makes; null for every other kind.
    virtual CBuilding const* GetBuilding() const { return nullptr; }

    // Whether what was read can be finished (the kinds check their members); the province refuses, with a log
    // line, a construction read from a save that is not.
    virtual bool IsSound() const;

    // start_date, date, then country when one is set; the kinds add their own keys after these.
    void WriteMembers(CWriter& writer) const override;
    // Keys the construction does not know are skipped without a message.
    void ReadMember(CReader& reader, int key) override;
    // Sets the loaded flag and the dates read.
    void InitPostRead() override;

protected:
    // Reads one scalar value as text; a block where a value belongs is recorded as malformed and skipped.
    static bool ReadText(CReader& reader, CString& text);
    // Reads a province id and finds the province; null (recorded as malformed) for an id out of range.
    static CProvince* ReadProvince(CReader& reader);

private:
    CRZ5Date m_StartDate;
    CRZ5Date m_FinishDate;
    int32_t m_nDuration;
    CProvince* m_pLocation; // not owned
    CString m_Animation;
    int32_t m_nProgress;
    CCountryTag m_Country;
    bool m_bLoaded;
};

// The recruitment of one regiment or one ship; mercenaries hired are finished at once by their command.
class CMilitaryConstruction : public CConstruction
{
public:
    CMilitaryConstruction();
    ~CMilitaryConstruction() override;

    // The regiment or ship type raised at the finish.
    void SetUnit(CSubUnitDefinition const* pDefinition) { m_pDefinition = pDefinition; }
    CSubUnitDefinition const* GetSubUnit() const { return m_pDefinition; }
    // The identities the army or fleet and its regiment or ship get at the finish.
    void SetID(CID const& unit, CID const& subUnit);
    CID const& GetUnitID() const { return m_UnitID; }
    CID const& GetSubUnitID() const { return m_SubUnitID; }
    // The province the mercenaries were hired in; null for recruits.
    void SetMercenary(CProvince* pProvince) { m_pMercenary = pProvince; }
    CProvince* GetMercenary() const { return m_pMercenary; }

    bool OnCreation() override;
    bool OnFinish() override;
    int32_t GetToken() const override;
    bool IsMilitary() const override { return true; }
    CToolTip GetTooltip(CProvince* pProvince) const override;
    bool IsSound() const override;

    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    CSubUnitDefinition const* m_pDefinition; // not owned
    CID m_UnitID;
    CID m_SubUnitID;
    CProvince* m_pMercenary; // not owned
};

// The construction of one building; it goes on for the province's owner.
class CBuildingConstruction : public CConstruction
{
public:
    CBuildingConstruction();
    ~CBuildingConstruction() override;

    void SetBuilding(CBuilding const* pBuilding) { m_pBuilding = pBuilding; }
    CBuilding const* GetBuilding() const override { return m_pBuilding; }

    bool OnCreation() override;
    bool OnFinish() override;
    int32_t GetToken() const override;
    bool IsBuilding() const override { return true; }
    CToolTip GetTooltip(CProvince* pProvince) const override;
    bool IsSound() const override;

    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    CBuilding const* m_pBuilding; // not owned
};
