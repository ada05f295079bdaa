// Religious commands: missionaries, tolerance, the defender of the faith, conversion and bribing cardinals.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/session/commandmembers.h"
#include "game/commands/gamecommand.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

// The objects the commands refer to by identity.
class CCardinal;

// A country bribes a cardinal.
class CBribeCardinalCommand : public CGameCommand<CBribeCardinalCommand, KEYWORD_BRIBE_CARDINAL, false>
{
public:
    static constexpr char CLASS_NAME[] = "CBribeCardinalCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_CARDINAL, Self.m_Cardinal);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CRef<CCardinal> const& GetCardinal() const { return m_Cardinal; }

private:
    CCountryTag m_Country;
    CRef<CCardinal> m_Cardinal;
};

// A country sends a missionary to a province.
class CSendMissionaryCommand : public CGameCommand<CSendMissionaryCommand, KEYWORD_SEND_MISSIONARY, false>
{
public:
    static constexpr char CLASS_NAME[] = "CSendMissionaryCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LOCATION, Self.m_nProvince);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    int32_t GetProvince() const { return m_nProvince; }

private:
    CCountryTag m_Country;
    int32_t m_nProvince = 0;
};

// A country's tolerance of each religion, in the order of the religion array.
class CChangeTolerance : public CGameCommand<CChangeTolerance, KEYWORD_CHANGETOLERANCE, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangeTolerance";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_DATA, Self.m_Tolerance);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CArray<CFixedPoint> const& GetTolerance() const { return m_Tolerance; }

private:
    CCountryTag m_Country;
    CArray<CFixedPoint> m_Tolerance;
};

// A country claims to be defender of its faith.
class CClaimDefender : public CGameCommand<CClaimDefender, KEYWORD_CLAIMDEFENDER, false>
{
public:
    static constexpr char CLASS_NAME[] = "CClaimDefender";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    void SetCountry(CCountryTag const& country) { m_Country = country; }
    // A country of the game that may claim the title now.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
};

// A country takes a new state religion, which travels as its key.
class CConvert : public CGameCommand<CConvert, KEYWORD_CONVERT, false>
{
public:
    static constexpr char CLASS_NAME[] = "CConvert";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit.Optional(KEYWORD_RELIGION, !Self.m_Religion.IsEmpty(), Self.m_Religion);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CString const& GetReligion() const { return m_Religion; }
    void Set(CCountryTag const& country, CString const& religion)
    {
        m_Country = country;
        m_Religion = religion;
    }
    // A country of the game that may convert now to a religion of the database.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CString m_Religion;
};
