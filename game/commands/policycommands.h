// Policy commands: domestic policies, ideas and the form of government.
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

// A country puts an idea, which travels as its key, into an idea slot.
class CChangeIdea : public CGameCommand<CChangeIdea, KEYWORD_CHANGEIDEA, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangeIdea";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_VALUE, Self.m_nSlot);
        Visit.Optional(KEYWORD_IDEA, !Self.m_Idea.IsEmpty(), Self.m_Idea);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    int32_t GetSlot() const { return m_nSlot; }
    CString const& GetIdea() const { return m_Idea; }
    void Set(CCountryTag const& country, CString const& idea, int32_t slot)
    {
        m_Country = country;
        m_Idea = idea;
        m_nSlot = slot;
    }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game, one of its idea slots and an idea of the
    // database that the country does not hold in another slot.
    bool IsValid() const override;
    // Replacing an idea costs 3 stability and a revolt check.
    void Execute() override;

private:
    CCountryTag m_Country;
    int32_t m_nSlot = -1;
    CString m_Idea;
};

// A country's slider positions, one per policy in the order of the policy array.
class CChangePolicies : public CGameCommand<CChangePolicies, KEYWORD_CHANGEPOLICIES, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangePolicies";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_DATA, Self.m_Positions);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CArray<int> const& GetPositions() const { return m_Positions; }
    void Set(CCountryTag const& country, CArray<int> const& positions)
    {
        m_Country = country;
        m_Positions = positions;
    }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game that may change policy now, one position per slider.
    bool IsValid() const override;
    // Moves every slider; the next change waits, and stability falls by 1.
    void Execute() override;

private:
    CCountryTag m_Country;
    CArray<int> m_Positions;
};

// A country's new form of government, which travels as its key.
class CChangeFoG : public CGameCommand<CChangeFoG, KEYWORD_CHANGEFOG, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangeFoG";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit.Optional(KEYWORD_GOVERNMENT, !Self.m_Government.IsEmpty(), Self.m_Government);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CString const& GetGovernment() const { return m_Government; }
    void Set(CCountryTag const& country, CString const& government)
    {
        m_Country = country;
        m_Government = government;
    }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game and a government of the database.
    bool IsValid() const override;
    // The new government costs stability and delays the next policy change.
    void Execute() override;

private:
    CCountryTag m_Country;
    CString m_Government;
};
