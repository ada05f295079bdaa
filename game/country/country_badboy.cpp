// Badboy and its limit, and the texts of a country's standing: badboy and prestige levels and the
// diplomatic description, one line per kind of tie.
#include "game/country/country.h"

#include "engine/text/internationalizedtext.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/rules/modifier.h"
#include "game/war/war.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace
{
// The parameter name that ListLine fills with the country list.
char const LIST_PARAMETER[] = "LIST";
// The colour prefix put before the first line of the description and every second line after it.
char const FIRST_LINE_COLOUR[] = "\xa7W";
// The colour prefix for the lines in between.
char const SECOND_LINE_COLOUR[] = "\xa7Y";

CString Localised(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// The key's text with the list of country names as its "LIST"; a list text
// that no table holds stands for itself.
CString ListLine(char const* key, CList<CCountryTag> const& tags, CList<CCountryTag> const& marked)
{
    // The marked tags are passed to GetCountryList along with the list, and the result fills the
    // LIST parameter of the key's text.
    CText line = CCreateText(__FILE__, __LINE__)(CString(key));
    line.Set(CString(LIST_PARAMETER), CCreateText(__FILE__, __LINE__)(CCountry::GetCountryList(tags, marked)));
    return line.GetString();
}

// The badboy level by the share of the limit, strictly below each step.
struct SBadboyStep
{
    CFixedPoint m_Below;
    int32_t m_nLevel;
};
// Read in order; the first step the share falls below wins. For example, a share of 0.5 gives
// level 4, and 1.5 falls past every step to level 9.
SBadboyStep const BADBOY_STEPS[] = {
    {CFixedPoint(0.01), 0}, {CFixedPoint(0.1), 1}, {CFixedPoint(0.2), 2}, {CFixedPoint(0.4), 3}, {CFixedPoint(0.6), 4},
    {CFixedPoint(0.8), 5},  {CFixedPoint(1.0), 6}, {CFixedPoint(1.2), 7}, {CFixedPoint(1.4), 8},
};
// The level for a share of 1.4 or more.
constexpr int32_t HIGHEST_BADBOY_LEVEL = 9;

// The prestige level, strictly above each step; the second-lowest step ends at -0.8.
struct SPrestigeStep
{
    CFixedPoint m_Above;
    int32_t m_nLevel;
};
// Read from the top down; the first step the prestige exceeds wins. For example, 0.2 gives level
// 7, -0.75 gives level 2, and exactly -0.8 falls through to level 1.
SPrestigeStep const PRESTIGE_STEPS[] = {
    {CFixedPoint(0.9), 11},  {CFixedPoint(0.7), 10},  {CFixedPoint(0.5), 9},  {CFixedPoint(0.3), 8},
    {CFixedPoint(0.1), 7},   {CFixedPoint(-0.1), 6},  {CFixedPoint(-0.3), 5}, {CFixedPoint(-0.5), 4},
    {CFixedPoint(-0.7), 3},  {CFixedPoint(-0.8), 2},
};
constexpr int32_t LOWEST_PRESTIGE_LEVEL = 1;

// The lists of the diplomatic description, in the order of its lines after the wars.
enum EDescriptionList : int32_t
{
    // The order must match both DESCRIPTION_KEYS and the holds array in
    // GetDiplomaticDescriptionArray.
    LIST_TRUCE,
    LIST_ALLIED,
    LIST_LEADS_UNION,
    LIST_IN_UNION,
    LIST_ROYAL_MARRIAGE,
    LIST_LEADS_VASSAL,
    LIST_IS_VASSAL,
    LIST_CASUS_BELLI,
    LIST_GUARANTEED,
    LIST_GUARANTEEING,
    LIST_WARNED,
    LIST_WARNING,
    LIST_PAYS_SUBSIDIES,
    LIST_GETS_SUBSIDIES,
    LIST_TRADE_AGREEMENT,
    LIST_IS_EMBARGOED,
    LIST_IS_EMBARGOING,
    LIST_GIVES_ACCESS,
    LIST_HAS_ACCESS,
    NO_OF_DESCRIPTION_LISTS
};
// The keys are indexed by EDescriptionList, one per list.
char const* const DESCRIPTION_KEYS[NO_OF_DESCRIPTION_LISTS] = {
    "TRUCEWITH", "ALLIEDWITH", "LEADUNIONS", "INUNION",        "ROYALMARRIAGE",   "LEADVASSAL",      "AMVASSAL",
    "HASCBON",   "GUARANTEED", "GUARANTING", "WARNED",         "WARNING",         "PAYSUB",          "GETSUB",
    "CD_AGREEMENTS", "CD_ISEMBARGOED", "CD_ISEMBARGOING", "CD_GIVESACCESS", "CD_HASACCESS",
};
} // namespace

void CCountry::SetBadboy(CFixedPoint badboy)
{
    // A negative value is clamped to zero.
    m_Badboy = badboy < CFixedPoint() ? CFixedPoint() : badboy;
}

void CCountry::AddBadboy(CFixedPoint amount)
{
    // The sum passes through SetBadboy, so it never goes below zero.
    SetBadboy(m_Badboy + amount);
}

CFixedPoint CCountry::GetBadboyLimit() const
{
    CDefines* const pDefines = CDefines::AccessInstance();
    // Without the defines the base is zero and the limit is the modifier alone.
    CFixedPoint const base = pDefines != nullptr ? pDefines->GetValue(CDefines::BADBOY_LIMIT_BASE) : CFixedPoint();
    return base + GetGlobalModifier().GetValue(MODIFIER_BADBOY_LIMIT);
}

bool CCountry::IsSuperBadboy() const
{
    // Only countries not run by the computer can be super badboys, and only when strictly above
    // the limit.
    return !IsComputerRun() && m_Badboy > GetBadboyLimit();
}

CString CCountry::GetBadboyDescription() const
{
    // A zero limit divides to -0.001, the lowest level.
    CFixedPoint const share = m_Badboy / GetBadboyLimit();
    int32_t level = HIGHEST_BADBOY_LEVEL;
    for (SBadboyStep const& step : BADBOY_STEPS)
    {
        if (share < step.m_Below)
        {
            level = step.m_nLevel;
            break;
        }
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    bool const own = pGame != nullptr && pGame->GetPlayer().GetID() == m_Tag.GetID();
    // The key is the prefix plus the level number. For example, the player's country at level 4
    // reads "BADBOY4" and any other country reads "BADBOYOTHER4".
    return Localised(CString(own ? "BADBOY" : "BADBOYOTHER") + CString(static_cast<int>(level)));
}

CString CCountry::GetPrestigeDescription() const
{
    int32_t level = LOWEST_PRESTIGE_LEVEL;
    for (SPrestigeStep const& step : PRESTIGE_STEPS)
    {
        if (m_Prestige > step.m_Above)
        {
            level = step.m_nLevel;
            break;
        }
    }
    // For example, level 7 reads "bg_prestige_7".
    return Localised(CString("bg_prestige_") + CString(static_cast<int>(level)));
}

CArray<CString> CCountry::GetDiplomaticDescriptionArray() const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    CArray<CString> lines;
    if (pGame == nullptr || pCountries == nullptr)
    {
        return lines;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    CList<CWar*> wars;
    CList<CCountryTag> lists[NO_OF_DESCRIPTION_LISTS];
    // Walks no further than the smaller of the game's country capacity and the database's count.
    int32_t const count = pGame->GetMaxNumberOfCountries() < pCountries->GetCount() ? pGame->GetMaxNumberOfCountries()
                                                                                     : pCountries->GetCount();
    // Starts at 1, so ID 0 is never listed.
    for (int32_t index = 1; index < count; ++index)
    {
        CCountryTag const tag = pCountries->IDToTag(index);
        CCountry const* const pOther = pGame->GetCountry(tag);
        CDiplomacyStatus const* const pStatus = FindRelation(tag);
        if (pOther == nullptr || !pOther->Exists() || pStatus == nullptr)
        {
            continue;
        }
        // Being embargoed and giving access are read from the other country's status toward this
        // one.
        CDiplomacyStatus const* const pTheirs = pOther->FindRelation(m_Tag);
        // A war shared with several enemies is kept once.
        if (pStatus->HasWar() && !wars.Find(pStatus->GetWar()).IsValid())
        {
            wars.Append(pStatus->GetWar());
        }
        // Each entry answers the list of the same enum index.
        bool const holds[NO_OF_DESCRIPTION_LISTS] = {
            pStatus->HasTruce(today),
            pStatus->HasAlliance(),
            pStatus->IsLeadingUnion(),
            pStatus->IsLesserInUnion(),
            pStatus->HasRoyalMarriage(),
            pStatus->IsLeadingVassal(),
            pStatus->IsLesserInVassal(),
            pStatus->HasCasusBelli(),
            pStatus->IsGuaranteed(),
            pStatus->IsGuaranting(),
            pStatus->IsWarned(),
            pStatus->IsWarning(),
            pStatus->PaySubsidies(),
            pStatus->RecievesSubsidies(),
            pStatus->HasTradeAgreement(),
            pTheirs != nullptr && pTheirs->IsEmbargoing(),
            pStatus->IsEmbargoing(),
            pTheirs != nullptr && pTheirs->HasMilitaryAccess(),
            pStatus->HasMilitaryAccess(),
        };
        for (int32_t list = 0; list < NO_OF_DESCRIPTION_LISTS; ++list)
        {
            if (holds[list])
            {
                lists[list].Append(tag);
            }
        }
    }

    // Each war names the opposing side, its leader first; every opposing
    // leader is marked in every war line.
    CList<CCountryTag> leaders;
    CArray<CList<CCountryTag>> enemies;
    for (CWar const* pWar : wars)
    {
        // The enemies are the side this country is not on.
        bool const attacking = pWar->GetAttackers().Find(m_Tag).IsValid();
        CList<CCountryTag> const& side = attacking ? pWar->GetDefenders() : pWar->GetAttackers();
        enemies.emplace_back();
        for (CCountryTag const& enemy : side)
        {
            enemies.back().Append(enemy);
        }
        if (!side.IsEmpty())
        {
            // The first country of a side is taken as its leader.
            leaders.Append(*side.begin());
        }
    }
    for (CList<CCountryTag> const& side : enemies)
    {
        // Each war line is written before the treaty lines, one line per war.
        lines.push_back(ListLine("ATWARWITH", side, leaders));
    }
    CList<CCountryTag> const unmarked;
    for (int32_t list = 0; list < NO_OF_DESCRIPTION_LISTS; ++list)
    {
        if (!lists[list].IsEmpty())
        {
            // The other lists follow in enum order, empty ones skipped and nobody marked.
            lines.push_back(ListLine(DESCRIPTION_KEYS[list], lists[list], unmarked));
        }
    }
    return lines;
}

CString CCountry::GetDiplomaticDescription() const
{
    CString text;
    bool first = true;
    for (CString const& line : GetDiplomaticDescriptionArray())
    {
        text += CString(first ? FIRST_LINE_COLOUR : SECOND_LINE_COLOUR);
        text += line;
        text += CString("\n");
        // The colours alternate; for example, three lines get the first, second, then first
        // colour.
        first = !first;
    }
    return text;
}
