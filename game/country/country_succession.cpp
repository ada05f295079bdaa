// The succession of rulers: new rulers and regents, retiring the old ruler, the names of new rulers with
// their regnal numbers, republican names and the date on which the history installed a ruler.
#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/country/romannumeral.h"
#include "game/history/countryhistory.h"
#include "game/history/historyentry.h"
#include "game/military/unit.h"
#include "game/rules/government.h"

namespace
{
char const REGENT_KEY[] = "REGENT";
constexpr CRandom::EDebugRandom RANDOM_REPUBLIC_NAME = 14;
constexpr CRandom::EDebugRandom RANDOM_MONARCH_NAME = 15;
// A republican name is drawn again while it is of the sex not wanted; past
// this many draws the first usable entry from the last draw on is taken, so
// the search ends on any table.
constexpr int32_t MAX_NAME_DRAWS = 64;

CString Localise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

bool StartsWithHash(CString const& word)
{
    return word.GetSize() > 0 && word[0u] == '#';
}

// The words of a text split at single spaces (empty words dropped).
CArray<CString> Words(CString const& text)
{
    CArray<CString> words;
    for (CString const& word : text.Split(' '))
    {
        if (word.GetSize() > 0)
        {
            words.push_back(word);
        }
    }
    return words;
}

// The decimal number right after the first '#', 0 without one.
int32_t NumberAfterHash(CString const& text)
{
    int const hash = text.Find('#');
    if (hash < 0)
    {
        return 0;
    }
    int32_t number = 0;
    for (int index = hash + 1; index < text.GetSize(); ++index)
    {
        char const digit = text[static_cast<unsigned int>(index)];
        if (digit < '0' || digit > '9' || number > 100000)
        {
            break;
        }
        number = number * 10 + (digit - '0');
    }
    return number;
}

bool IsValidMonarch(CMonarch const* pMonarch)
{
    return pMonarch != nullptr && pMonarch->IsValid();
}
} // namespace

void CCountry::CreateNewMonarch()
{
    // 1. Unions this country leads end or pass on here once the relations
    //    between countries carry unions; until then a country leads none.

    // 2.
    CMonarch* const pMonarch = CMonarch::CreateMonarch();
    CString const name = m_pGovernment != nullptr && m_pGovernment->IsRepublicanName() ? GetNewRepublicName(false)
                                                                                         : GetNewMonarchName(pMonarch);
    pMonarch->SetHistoricalID();
    pMonarch->GenerateStats(name, m_bLucky ? 2 : 0);

    // 3.
    BreakOldRoyalMarriages();
    m_bForceConverted = false;
    RemoveOldMonarch();
    SetCurrentMonarch(pMonarch, true);
    // 4. The news of the new ruler goes to the player through the message handler.
}

void CCountry::CreateRegent()
{
    CMonarch* const pRegent = CMonarch::CreateMonarch();
    pRegent->SetHistoricalID();
    pRegent->GenerateStats(Localise(REGENT_KEY), m_bLucky ? 1 : -1);
    pRegent->SetRegent(true);
    RemoveOldMonarch();
    SetCurrentMonarch(pRegent, true);
}

void CCountry::RemoveOldMonarch()
{
    CMonarch* const pOld = m_pCurrentMonarch;
    if (!IsValidMonarch(pOld))
    {
        return;
    }
    AddPreviousMonarch(pOld);
    CLeader* const pLeader = pOld->GetLeader();
    if (pLeader == nullptr)
    {
        return;
    }
    if (CUnit* const pUnit = pLeader->GetUnit())
    {
        if (pUnit->InCombat() || pUnit->InSiege())
        {
            DecreaseStability(CFixedPoint(1));
        }
        pLeader->SetUnit(nullptr);
    }
    m_ActiveLeaders.Remove(pLeader);
}

void CCountry::AddPreviousMonarch(CMonarch* pMonarch)
{
    if (!m_PreviousMonarchs.Find(pMonarch).IsValid())
    {
        m_PreviousMonarchs.Append(pMonarch);
    }
}

CArray<CMonarch*> CCountry::GetAllMonarchs() const
{
    CArray<CMonarch*> monarchs;
    for (CMonarch* pMonarch : m_PreviousMonarchs)
    {
        monarchs.push_back(pMonarch);
    }
    monarchs.push_back(m_pCurrentMonarch);
    return monarchs;
}

CRZ5Date CCountry::FindInauguration(CMonarch const* pMonarch, CHistoryEntry const* pEntry)
{
    if (pEntry == nullptr)
    {
        return CRZ5Date();
    }
    for (CHistoryEntry const* pChild : pEntry->GetChildren())
    {
        if (pChild->GetToken() == KEYWORD_MONARCH)
        {
            auto const* const pChange = dynamic_cast<CMonarchChange const*>(pChild);
            if (pChange != nullptr && pChange->GetMonarch() == pMonarch)
            {
                return pChild->GetDate();
            }
        }
        else if (pChild->GetToken() == KEYWORD_UNION)
        {
            auto const* const pChange = dynamic_cast<CUnionMonarchChange const*>(pChild);
            if (pChange != nullptr && pChange->GetNew() == pMonarch)
            {
                return pChild->GetDate();
            }
        }
        CRZ5Date const found = FindInauguration(pMonarch, pChild);
        if (found.GetYear() > 1)
        {
            return found;
        }
    }
    return CRZ5Date();
}

CString CCountry::GetNewMonarchName(CMonarch* pMonarch)
{
    // 1.
    bool const all = m_pGovernment == nullptr || !m_pGovernment->IsReligious();
    CWeightedString const* const pEntry = m_MonarchNames.GetEntry(CRandom::GetInteger(RANDOM_MONARCH_NAME), all);
    if (pEntry == nullptr)
    {
        return CString();
    }
    // 2. and 3.
    int32_t highest = NumberAfterHash(pEntry->m_Text);
    CArray<CString> const words = Words(pEntry->m_Text);
    size_t numbered = words.size();
    for (size_t index = 0; index < words.size(); ++index)
    {
        if (StartsWithHash(words[index]))
        {
            numbered = index;
            break;
        }
    }
    // 4. Every earlier ruler of the same leading words raises the number.
    CArray<CMonarch*> rulers;
    for (CMonarch* pPrevious : m_PreviousMonarchs)
    {
        rulers.push_back(pPrevious);
    }
    rulers.push_back(m_pCurrentMonarch);
    for (CMonarch const* pRuler : rulers)
    {
        if (pRuler == nullptr)
        {
            continue;
        }
        CArray<CString> const rulerWords = Words(pRuler->GetName());
        if (rulerWords.size() <= numbered)
        {
            continue;
        }
        bool same = true;
        for (size_t index = 0; index < numbered && same; ++index)
        {
            same = rulerWords[index] == words[index];
        }
        if (same)
        {
            int32_t const number = CRomanNumeral(rulerWords[numbered]).GetArabic();
            if (number > highest)
            {
                highest = number;
            }
        }
    }
    // 5. and 6.
    int32_t const number = highest > 0 ? highest + 1 : 1;
    CString name;
    for (size_t index = 0; index < words.size(); ++index)
    {
        if (index > 0)
        {
            name += CString(" ");
        }
        name += StartsWithHash(words[index]) ? CString(CRomanNumeral(number)) : words[index];
    }
    if (pEntry->m_bNegative && pMonarch != nullptr)
    {
        pMonarch->SetFemale(true);
    }
    return name;
}

CString CCountry::GetNewRepublicName(bool allowFemale)
{
    CArray<CWeightedString> const& entries = m_MonarchNames.GetEntries();
    CWeightedString const* pEntry = nullptr;
    for (int32_t draw = 0; draw < MAX_NAME_DRAWS; ++draw)
    {
        pEntry = m_MonarchNames.GetNonWeightedEntry(CRandom::GetInteger(RANDOM_REPUBLIC_NAME));
        if (pEntry == nullptr)
        {
            return CString();
        }
        if (allowFemale || !pEntry->m_bNegative)
        {
            break;
        }
    }
    if (pEntry != nullptr && !allowFemale && pEntry->m_bNegative)
    {
        // No draw found a name of the wanted sex: the first after the last
        // draw in table order, or none when the table holds only the other sex.
        size_t const start = static_cast<size_t>(pEntry - entries.data());
        pEntry = nullptr;
        for (size_t step = 1; step <= entries.size(); ++step)
        {
            CWeightedString const& candidate = entries[(start + step) % entries.size()];
            if (!candidate.m_bNegative)
            {
                pEntry = &candidate;
                break;
            }
        }
        if (pEntry == nullptr)
        {
            return CString();
        }
    }
    CString name;
    for (CString const& word : Words(pEntry->m_Text))
    {
        if (!StartsWithHash(word))
        {
            name += word + CString(" ");
        }
    }
    if (!m_LeaderNames.empty())
    {
        int32_t const draw = CRandom::GetInteger(RANDOM_REPUBLIC_NAME);
        name += m_LeaderNames[static_cast<size_t>(draw) % m_LeaderNames.size()];
    }
    return name;
}

void CCountry::BreakOldRoyalMarriages()
{
    // The royal marriages this country began end here once the relations
    // between countries carry them; until then there are none to end.
}

bool CCountry::CanConvertRuler() const
{
    return IsValidMonarch(m_pCurrentMonarch) && !m_pCurrentMonarch->IsMilitaryLeader() &&
           !m_pCurrentMonarch->IsFemale() && !m_pCurrentMonarch->IsRegent() && !m_bLesserInUnion;
}
