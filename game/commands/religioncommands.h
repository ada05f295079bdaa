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
    void Set(CCountryTag const& country, CRef<CCardinal> const& cardinal)
    {
        m_Country = country;
        m_Cardinal = cardinal;
    }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game and a cardinal of the curia it may bribe.
    bool IsValid() const override;
    // One draw decides; the price is paid either way.
    void Execute() override;

    // The synchronised generator's call site of the bribe's outcome.
    static constexpr int32_t RANDOM_BRIBE = 25;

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
    void Set(CCountryTag const& country, int32_t province)
    {
        m_Country = country;
        m_nProvince = province;
    }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game with a faith, one of its own provinces where
    // nothing but recruitment is under way, a whole missionary and the price.
    bool IsValid() const override;
    // The missionary sets out; he is paid for now.
    void Execute() override;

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
    void Set(CCountryTag const& country, CArray<CFixedPoint> const& tolerance)
    {
        m_Country = country;
        m_Tolerance = tolerance;
    }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game and one value per religion.
    bool IsValid() const override;
    // The values replace the country's; its provinces feel them at once.
    void Execute() override;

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
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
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
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game that may convert now to a religion of the database.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CString m_Religion;
};
