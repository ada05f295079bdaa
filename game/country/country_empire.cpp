// The country as an elector of the empire: whom it wants as emperor.
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/world/gamestate.h"

namespace
{
// Starting best score for the scan in DeterminePreferredForEmperor. A candidate must score
// strictly above it to be chosen, so one scoring -10000 or less can never become the preference.
constexpr int32_t NO_SCORE = -10000;
// Flat bonuses and one penalty that GetEmperorCandidateScore adds at most once each, on top of the
// relation value, military power, badboy and prestige terms.
constexpr int32_t SAME_CULTURE_GROUP = 20;
constexpr int32_t SAME_RELIGION = 20;
constexpr int32_t ALLIANCE = 20;
constexpr int32_t ROYAL_MARRIAGE = 20;
constexpr int32_t DEPENDENCY = 30;
constexpr int32_t CASUS_BELLI = -10;

// A crown needs a ruler who is no regent and a government that is neither a
// church's nor a republic's.
bool CanWearCrown(CCountry const& country)
{
    CMonarch const* const pRuler = country.GetCurrentMonarch();
    CGovernment const* const pGovernment = country.GetGovernment();
    // A missing ruler does not block the crown, but a missing government does.
    return (pRuler == nullptr || !pRuler->IsRegent()) && pGovernment != nullptr && !pGovernment->IsReligious() &&
           !pGovernment->IsRepublicanName();
}

CReligionGroup const* ReligionGroup(CCountry const& country)
{
    return country.GetReligion() != nullptr ? country.GetReligion()->GetGroup() : nullptr;
}

bool SameCultureGroup(CCountry const& a, CCountry const& b)
{
    CCulture const* const pA = a.GetPrimaryCulture();
    CCulture const* const pB = b.GetPrimaryCulture();
    // Both primary cultures must exist and share a non-null group, so two cultures without a group
    // never count as alike.
    return pA != nullptr && pB != nullptr && pA->GetGroup() != nullptr && pA->GetGroup() == pB->GetGroup();
}
} // namespace

// Each term is truncated on its own before it is summed. Example: relation value 12.7 gives 12,
// alliance +20, same religion +20, military power 47 / 5 = 9.4 gives 9, badboy 3.9 gives -3,
// prestige 2.5 * 5 = 12.5 gives 12, for a total of 70.
int32_t CCountry::GetEmperorCandidateScore(CCountry const& candidate) const
{
    int32_t score = 0;
    if (CDiplomacyStatus const* const pRelation = FindRelation(candidate.GetCountryTag()))
    {
        score += pRelation->GetValue().GetTruncated();
        score += pRelation->HasAlliance() ? ALLIANCE : 0;
        score += pRelation->HasRoyalMarriage() ? ROYAL_MARRIAGE : 0;
        score += pRelation->HasDependency() ? DEPENDENCY : 0;
        score += pRelation->HasCasusBelli() ? CASUS_BELLI : 0;
    }
    score += SameCultureGroup(*this, candidate) ? SAME_CULTURE_GROUP : 0;
    // If this country has no religion, it earns no bonus even when the candidate has none either.
    score += m_pReligion != nullptr && candidate.GetReligion() == m_pReligion ? SAME_RELIGION : 0;
    score += (candidate.GetMilitaryPower() / CFixedPoint(5)).GetTruncated();
    score -= candidate.GetBadboy().GetTruncated();
    score += (candidate.GetPrestige() * CFixedPoint(5)).GetTruncated();
    return score;
}

void CCountry::DeterminePreferredForEmperor()
{
    // The preference is reset before any early return, so a non-elector or a missing game state
    // leaves a default tag rather than an old choice.
    m_PreferredForEmperor = CCountryTag();
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !pGame->AccessEmpire().IsElector(m_Tag))
    {
        return;
    }
    // A human-controlled elector who can wear the crown always votes for itself and skips the
    // scan.
    if (!pGame->IsControllerAI(m_Tag) && CanWearCrown(*this))
    {
        m_PreferredForEmperor = m_Tag;
        return;
    }
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    // The group may be null, and then only candidates whose group is also null pass the filter
    // below.
    CReligionGroup const* const pGroup = ReligionGroup(*this);
    int32_t best = NO_SCORE;
    for (int32_t index = 0; index < pCountries->GetCount(); ++index)
    {
        CCountryTag const tag = pCountries->IDToTag(index);
        // The loop stops once the database index runs past the game's country list.
        if (index >= static_cast<int32_t>(pGame->GetCountries().size()))
        {
            break;
        }
        CCountry const* const pCandidate = pGame->GetCountry(tag);
        if (pCandidate == nullptr || !pCandidate->Exists() || ReligionGroup(*pCandidate) != pGroup ||
            !CanWearCrown(*pCandidate))
        {
            continue;
        }
        int32_t const score = GetEmperorCandidateScore(*pCandidate);
        // The comparison is strict, so on a tie the candidate with the lower database index keeps
        // the vote.
        if (score > best)
        {
            best = score;
            m_PreferredForEmperor = tag;
        }
    }
}
