// The papacy: the cardinals (CCardinal) and the country that controls the curia (CPapacy).
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"

class CProvince;
class CReader;
class CWriter;

// A cardinal, registered with identity type 42.
class CCardinal : public CReferenceObject
{
public:
    static constexpr uint32_t IDENTITY_TYPE = 42;

    CCardinal() = default;

    CString const& GetName() const { return m_Name; }
    void SetName(CString const& name) { m_Name = name; }
    CProvince* GetHome() const { return m_pHome; }
    void SetHome(CProvince* pHome) { m_pHome = pHome; }
    CCountryTag const& GetController() const { return m_Controller; }
    // A change away from a real country counts as a change of hands.
    void SetNewController(CCountryTag const& tag);
    // The controller without counting a change of hands (a country's new tag).
    void SetController(CCountryTag const& tag) { m_Controller = tag; }
    int32_t GetChanges() const { return m_nChanges; }

    // What the country pays to bribe him: cheaper for the owner of his home,
    // dearer for every change of hands, a 25th for a controller outside the papacy.
    CFixedPoint GetBribePrice(CCountryTag const& tag) const;
    // The country's chance in percent, 1 to 95, of winning him with a bribe.
    int32_t GetBribeChance(CCountryTag const& tag) const;
    // Not by his own controller; by another whose treasury holds the price.
    bool CanBeBribedBy(CCountryTag const& tag) const;

    // The running number of historical cardinal identities, from 1.
    static int32_t GetHistoricalCardinalIndex() { return _nHistoricalCardinalIndex; }
    static void SetHistoricalCardinalIndex(int32_t index) { _nHistoricalCardinalIndex = index; }
    // The next historical identity (type 42); the running number grows by one.
    void SetHistoricalID();

    // name, location, badboy (the changes, when not 0), controller, id.
    void WriteMembers(CWriter& writer) const override;
    // The same keys back: a controller of the country database, a province of
    // the map, a change count not below 0 and a cardinal's identity; anything
    // else is malformed.
    void ReadMember(CReader& reader, int key) override;

private:
    static int32_t _nHistoricalCardinalIndex;

    CString m_Name;
    CProvince* m_pHome = nullptr; // not owned
    CCountryTag m_Controller;
    int32_t m_nChanges = 0;
};

class CPapacy : public CPersistent
{
public:
    // The college a new game seats.
    static constexpr int32_t COLLEGE_SIZE = 7;
    // The death odds in use when the defines' odds are too small.
    static constexpr int32_t DEFAULT_DEATH_ODDS = 3000;
    // Below this every draw kills (a draw modulo the odds is at most 1), and
    // since successors are walked the same day, the day would never end; 0
    // would divide by zero.
    static constexpr int32_t MIN_DEATH_ODDS = 3;

    CPapacy() = default;
    CPapacy(CPapacy const&) = delete;
    CPapacy& operator=(CPapacy const&) = delete;
    // Frees the list only: Clear deletes the cardinals.
    ~CPapacy() override;

    CList<CCardinal*> const& GetCardinals() const { return m_Cardinals; }
    CCountryTag const& GetCuriaController() const { return m_CuriaController; }
    // Seats the cardinal; the papacy deletes him in Clear.
    void AddCardinal(CCardinal* pCardinal);
    // Deletes the cardinals; the curia controller goes back to none.
    void Clear();
    // Deaths, replacements and the first college of a new game.
    void DailyUpdate();
    // The country that controls most cardinals controls the curia; the old
    // and the new controller recount their modifier and manpower on a change.
    void DetermineController();
    // A cardinal born in a province of the papacy's religions, drawn with the
    // owners' missionaries as weights, appended to the college; false, with
    // nothing drawn, when no province qualifies.
    bool MakeNewCardinal();
    // The country with most cardinals (the current controller counting a
    // quarter more, so that he keeps a tie); the current controller when no
    // country holds any.
    CCountryTag GetHighestAmount() const;
    // The defines' cardinal death odds, whole; below MIN_DEATH_ODDS the
    // default, logged the first time.
    int32_t GetDeathOdds();

    // controller, then one cardinal block per cardinal.
    void WriteMembers(CWriter& writer) const override;
    // The curia's controller, a country of the database or "---", and the
    // cardinals, each appended.
    void ReadMember(CReader& reader, int key) override;

private:
    CList<CCardinal*> m_Cardinals; // owned
    CCountryTag m_CuriaController;
    bool m_bReportedDeathOdds = false;
};
