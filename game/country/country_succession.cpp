// The succession of rulers: new rulers and regents, retiring the old ruler, the names of new rulers with
// their regnal numbers, republican names and the date on which the history installed a ruler; the rarer ends of a
// ruler's death: inheritance, personal union and war of succession.
#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/country/romannumeral.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/history/countryhistory.h"
#include "game/history/historyentry.h"
#include "game/messages/messagehandler.h"
#include "game/messages/worldnews.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
char const REGENT_KEY[] = "REGENT";
// Each draw in this file passes its own channel value to CRandom::GetInteger.
constexpr CRandom::EDebugRandom RANDOM_REPUBLIC_NAME = 14;
constexpr CRandom::EDebugRandom RANDOM_MONARCH_NAME = 15;
constexpr CRandom::EDebugRandom RANDOM_SUCCESSION = 13;
constexpr CRandom::EDebugRandom RANDOM_UNION_INHERITANCE = 16;
// A claimant's weight in a war of succession: prestige counts 200 times.
constexpr int32_t CLAIM_PRESTIGE_WEIGHT = 200;
// The starting value of the best-claim search; a candidate must score above it to be chosen.
constexpr int32_t NO_CLAIM = -999999;
// A junior partner passes to the senior's country at the senior ruler's death
// by a chance in 100 of 10 per point of stability, 25 for a shared culture
// group and 10 for luck.
constexpr int32_t UNION_INHERITANCE_MODULUS = 100;
constexpr int32_t UNION_CHANCE_PER_STABILITY = 10;
constexpr int32_t UNION_CHANCE_CULTURE_GROUP = 25;
constexpr int32_t UNION_CHANCE_LUCK = 10;
// A republican name is drawn again while it is of the sex not wanted; past
// this many draws the first usable entry from the last draw on is taken, so
// the search ends on any table.
constexpr int32_t MAX_NAME_DRAWS = 64;

CString SuccessionLocalise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// An empty word never counts.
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
    // "Name #3" gives 3, "Name #12a" gives 12, and both "Name #" and "Name" give 0. Digits stop
    // being read once the number passes 100000.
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

bool SuccessionSameCultureGroup(CCountry const& first, CCountry const& second)
{
    CCulture const* const pFirst = first.GetPrimaryCulture();
    CCulture const* const pSecond = second.GetPrimaryCulture();
    // A culture without a group never matches, and neither does a missing culture on either side.
    return pFirst != nullptr && pSecond != nullptr && pFirst->GetGroup() != nullptr &&
           pFirst->GetGroup() == pSecond->GetGroup();
}
} // namespace

// The order matters. Led unions are settled while the old ruler is still current, because juniors
// take him as a former ruler. The name is drawn before GenerateStats, which receives it. The old
// name and regent flag are read before RemoveOldMonarch and SetCurrentMonarch replace him.
void CCountry::CreateNewMonarch()
{
    // 1.
    SettleLedUnions();

    // 2.
    CMonarch* const pMonarch = CMonarch::CreateMonarch();
    // Governments with republican names get a name with female entries excluded. Under other
    // governments, the drawn entry may make the ruler female.
    CString const name = m_pGovernment != nullptr && m_pGovernment->IsRepublicanName() ? GetNewRepublicName(false)
                                                                                         : GetNewMonarchName(pMonarch);
    pMonarch->SetHistoricalID();
    // A lucky country passes 2 to GenerateStats; others pass 0.
    pMonarch->GenerateStats(name, m_bLucky ? 2 : 0);

    // 3.
    BreakOldRoyalMarriages();
    m_bForceConverted = false;
    CString const oldName = m_pCurrentMonarch != nullptr ? m_pCurrentMonarch->GetName() : CString();
    bool const oldWasRegent = m_pCurrentMonarch != nullptr && m_pCurrentMonarch->IsRegent();
    RemoveOldMonarch();
    // Recorded, so the history gets a ruler entry because the pointer changes.
    SetCurrentMonarch(pMonarch, true);
    // 4.
    TellOfNewMonarch(*pMonarch, oldName, oldWasRegent);
}

// Shown only when a player is set and the country is either the player's own or has a capital the
// player has discovered. Other countries produce NEWMONOTHER. The player's own country produces
// NEWMON with the three skills and a verdict on them.
void CCountry::TellOfNewMonarch(CMonarch const& monarch, CString const& oldName, bool oldWasRegent)
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    CProvince const* const pCapital = ProvinceOfCurrentGame(m_nCapital);
    bool const own = CMessage::IsTagSet(player) && player == m_Tag;
    bool const known = own || (CMessage::IsTagSet(player) && pCapital != nullptr && pCapital->IsDiscovered(player));
    if (!known)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    bool const republic = m_pGovernment != nullptr && m_pGovernment->IsRepublicanName();
    CList<CMessageValue> values = GetStandardMessageList();
    values.Append(CMessageValue(CString("TITLE"),
                                m_pGovernment != nullptr ? m_pGovernment->GetRulerTitle(monarch.IsFemale()) : CString()));
    values.Append(CMessageValue(CString("RISE"), SuccessionLocalise(republic ? "MONARCH_HOW_PRES" : "MONARCH_HOW_KING")));
    values.Append(
        CMessageValue(CString("ACTION"), SuccessionLocalise(republic ? "MONARCH_ACTION_PRES" : "MONARCH_ACTION_KING")));
    CString mourn;
    // The mourning text is added only in monarchies and only for a predecessor who was not a
    // regent; otherwise MOURN is empty.
    if (!republic && !oldWasRegent)
    {
        CText text = CCreateText(__FILE__, __LINE__)(CString("NEWMON_MOURN"));
        text.Set(CString("OLD"), oldName);
        mourn = text.GetString();
    }
    values.Append(CMessageValue(CString("MOURN"), mourn));
    if (!own)
    {
        handler.DoMessage(handler.MakeMessage("NEWMONOTHER", values, m_Tag, nullptr, CCountryTag()), this,
                          &CCountry::MessageZoomToCapital);
        return;
    }
    int32_t const a = monarch.GetAdministrativeSkill();
    int32_t const m = monarch.GetMilitarySkill();
    int32_t const d = monarch.GetDiplomaticSkill();
    // The first match wins. 3/3/3 is inferior and 6/6/6 superior. With a=6, m=6, d=2, military
    // wins the tie, ahead of administrative, then diplomatic. 4/4/4 has no skill of 6 and is
    // average.
    char const* const stat = a <= 3 && m <= 3 && d <= 3             ? "NEWMON_INFERIOR"
                             : a > 5 && m > 5 && d > 5              ? "NEWMON_SUPERIOR"
                             : m >= 6 && m >= a && m >= d           ? "NEWMON_GOODMIL"
                             : a >= 6 && a >= m && a >= d           ? "NEWMON_GOODADM"
                             : d >= 6 && d >= a && d >= m           ? "NEWMON_GOODDIP"
                                                                    : "NEWMON_AVARAGE";
    CText statText = CCreateText(__FILE__, __LINE__)(CString(stat));
    statText.Set(CString("MONARCHNAME"), monarch.GetName());
    values.Append(CMessageValue(CString("ADM"), CString(std::to_string(a).c_str())));
    values.Append(CMessageValue(CString("MIL"), CString(std::to_string(m).c_str())));
    values.Append(CMessageValue(CString("DIP"), CString(std::to_string(d).c_str())));
    values.Append(CMessageValue(CString("STAT"), statText.GetString()));
    handler.DoMessage(handler.MakeMessage("NEWMON", values, m_Tag, nullptr, CCountryTag()), this,
                      &CCountry::MessageZoomToCapital);
}

// A regent gets the localised regent name and 1 or -1 by luck for GenerateStats, with no union
// settling or marriage breaking. The old ruler is retired first, so he joins the former rulers.
void CCountry::CreateRegent()
{
    CMonarch* const pRegent = CMonarch::CreateMonarch();
    pRegent->SetHistoricalID();
    pRegent->GenerateStats(SuccessionLocalise(REGENT_KEY), m_bLucky ? 1 : -1);
    pRegent->SetRegent(true);
    RemoveOldMonarch();
    SetCurrentMonarch(pRegent, true);
    worldnews::TellRegent(*this);
}

void CCountry::RemoveOldMonarch()
{
    CMonarch* const pOld = m_pCurrentMonarch;
    // A null or invalid ruler is neither stored nor detached.
    if (!IsValidMonarch(pOld))
    {
        return;
    }
    // The old ruler joins the former rulers before his leader is handled. m_pCurrentMonarch is
    // left for the caller to replace.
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
            // Losing a ruler whose unit is in combat or under siege costs one stability.
            DecreaseStability(CFixedPoint(1));
        }
        pLeader->SetUnit(nullptr);
    }
    m_ActiveLeaders.Remove(pLeader);
}

void CCountry::AddPreviousMonarch(CMonarch* pMonarch)
{
    // A ruler already listed, as a shared union ruler can be, is not added twice.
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
    // The current ruler always comes last and is appended even when it is the null ruler.
    monarchs.push_back(m_pCurrentMonarch);
    return monarchs;
}

// Searches depth first: each child is tested, then searched, before the next child. A monarch
// entry matches by its ruler and a union entry by its new ruler. No match gives a default date.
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
        // A date found deeper counts only if its year is above 1.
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
    // all is false only under a religious government. No entry gives an empty name.
    CWeightedString const* const pEntry = m_MonarchNames.GetEntry(CRandom::GetInteger(RANDOM_MONARCH_NAME), all);
    if (pEntry == nullptr)
    {
        return CString();
    }
    // 2. and 3.
    int32_t highest = NumberAfterHash(pEntry->m_Text);
    CArray<CString> const words = Words(pEntry->m_Text);
    // Without a '#' word, numbered equals the word count. Only rulers with more words, whose
    // earlier words all match, are then compared.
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
            // Compares the words before the '#' position. A matching ruler's word at that position
            // is read as a Roman numeral.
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
        // Every '#' word becomes the numeral, and the words are joined with single spaces.
        name += StartsWithHash(words[index]) ? CString(CRomanNumeral(number)) : words[index];
    }
    if (pEntry->m_bNegative && pMonarch != nullptr)
    {
        // A negative entry makes the ruler female; it is never set back here.
        pMonarch->SetFemale(true);
    }
    return name;
}

CString CCountry::GetNewRepublicName(bool allowFemale)
{
    CArray<CWeightedString> const& entries = m_MonarchNames.GetEntries();
    CWeightedString const* pEntry = nullptr;
    // Each draw takes an unweighted entry, and a null draw ends with an empty name.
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
    // '#' words are dropped, and every other word is followed by a space.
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
        // A second draw on the same channel picks a leader name; with two names, a draw of 5 picks
        // the second.
        name += m_LeaderNames[static_cast<size_t>(draw) % m_LeaderNames.size()];
    }
    return name;
}

void CCountry::BreakOldRoyalMarriages()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    // Marriages the other country began stay.
    for (CCountry const* pOther : pGame->GetCountries())
    {
        if (pOther == nullptr || pOther == this)
        {
            continue;
        }
        CDiplomacyStatus* const pStatus = GetRelation(pOther->GetCountryTag());
        CRoyalMarriage* const pMarriage = pStatus != nullptr ? pStatus->GetRoyalMarriage() : nullptr;
        // Only marriages with this country as first party are destroyed, and each one brings world
        // news.
        if (pMarriage != nullptr && pMarriage->GetFirst().GetID() == m_Tag.GetID())
        {
            pGame->AccessDiplomacy().DestroyRelation(pMarriage);
            worldnews::TellTieEnded(*this, *pOther, false);
        }
    }
}

// Runs only when the country is part of some union. Each country it leads in union either passes
// to it by inheritance or gets its own ruler and leaves the union.
void CCountry::SettleLedUnions()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !IsInUnion())
    {
        return;
    }
    for (CCountry* pJunior : pGame->GetCountries())
    {
        if (pJunior == nullptr || pJunior == this)
        {
            continue;
        }
        CDiplomacyStatus* const pStatus = GetRelation(pJunior->GetCountryTag());
        if (pStatus == nullptr || !pStatus->IsLeadingUnion())
        {
            continue;
        }
        // 1.1 The draw is made only when a smaller computer-run junior could pass.
        bool inherits = false;
        if (pJunior->IsComputerRun() && pJunior->m_OwnedProvinces.GetCount() < m_OwnedProvinces.GetCount())
        {
            // Negative stability counts as 0. Stability 2, a shared culture group and luck make
            // 20+25+10=55, so draws with remainder 0 to 54 by 100 inherit. A chance of 100 or more
            // always inherits.
            int32_t chance = std::max(0, UNION_CHANCE_PER_STABILITY * m_Stability.GetTruncated());
            chance += SuccessionSameCultureGroup(*this, *pJunior) ? UNION_CHANCE_CULTURE_GROUP : 0;
            chance += m_bLucky ? UNION_CHANCE_LUCK : 0;
            inherits = CRandom::GetInteger(RANDOM_UNION_INHERITANCE) % UNION_INHERITANCE_MODULUS < chance;
        }
        // 1.2
        if (inherits && !m_bAtWar && !pJunior->m_bAtWar)
        {
            // Inheritance also needs both sides at peace. A failed draw or a war falls through to
            // the break-up below.
            pJunior->GetInheritedBy(m_Tag);
            continue;
        }
        // 1.3 The junior keeps the shared ruler among its own and crowns its own.
        pJunior->AddPreviousMonarch(m_pCurrentMonarch);
        // The shared ruler was listed just above, so the junior's own RemoveOldMonarch finds him
        // there and does not add him again. The union still stands while the junior crowns its
        // ruler and is destroyed only afterwards.
        pJunior->CreateNewMonarch();
        if (CDependency* const pUnion = pStatus->GetDependency())
        {
            pUnion->OnDisable();
            pGame->AccessDiplomacy().DestroyRelation(pUnion);
        }
        worldnews::TellTieEnded(*this, *pJunior, true);
    }
}

namespace
{
// Whether the country's status towards any other country of the game passes the test.
template<class TTest>
bool AnyStatus(CCountry const& country, TTest const& test)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    for (CCountry const* pOther : pGame->GetCountries())
    {
        if (pOther == nullptr || pOther == &country)
        {
            continue;
        }
        CDiplomacyStatus const* const pStatus = country.GetRelation(pOther->GetCountryTag());
        if (pStatus != nullptr && test(*pStatus))
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool CCountry::IsInUnion() const
{
    // True for either side of a union, leading or lesser.
    return AnyStatus(*this, [](CDiplomacyStatus const& status) { return status.HasUnion(); });
}

bool CCountry::IsLesserPartnerInUnion() const
{
    return AnyStatus(*this, [](CDiplomacyStatus const& status) { return status.IsLesserInUnion(); });
}

bool CCountry::HasRoyalMarriageWith(CCountryTag const& tag) const
{
    // The country's own tag always gives false, without a relation lookup.
    CDiplomacyStatus const* const pStatus = tag.GetID() != m_Tag.GetID() ? GetRelation(tag) : nullptr;
    return pStatus != nullptr && pStatus->HasRoyalMarriage();
}

int32_t CCountry::CountRoyalMarriages() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    int32_t count = 0;
    if (pGame == nullptr)
    {
        return count;
    }
    for (CCountry const* pOther : pGame->GetCountries())
    {
        // Counts the other countries bound to this one by a royal marriage.
        if (pOther != nullptr && pOther != this && HasRoyalMarriageWith(pOther->GetCountryTag()))
        {
            ++count;
        }
    }
    return count;
}

bool CCountry::IsAtWarWith(CCountryTag const& tag) const
{
    CDiplomacyStatus const* const pStatus = tag.GetID() != m_Tag.GetID() ? GetRelation(tag) : nullptr;
    return pStatus != nullptr && pStatus->HasWar();
}

bool CCountry::CanConvertRuler() const
{
    // Needs a valid ruler who is not a military leader, not female and not a regent, in a country
    // that is not the lesser partner of a union.
    return IsValidMonarch(m_pCurrentMonarch) && !m_pCurrentMonarch->IsMilitaryLeader() &&
           !m_pCurrentMonarch->IsFemale() && !m_pCurrentMonarch->IsRegent() && !m_bLesserInUnion;
}

namespace
{
// A country whose ruler may pass on a throne: a ruler who is not a regent.
bool HasReigningRuler(CCountry const& country)
{
    CMonarch const* const pRuler = country.GetCurrentMonarch();
    return IsValidMonarch(pRuler) && !pRuler->IsRegent();
}

int32_t ClaimScore(CCountry const& claimant)
{
    // Prestige is multiplied before truncation: prestige 0.5 and tax income 12.7 give 100 + 12 =
    // 112.
    return (claimant.GetPrestige() * CFixedPoint(CLAIM_PRESTIGE_WEIGHT)).GetTruncated() +
           claimant.GetTaxIncome().GetTruncated();
}
} // namespace

// Heirs are other countries with a reigning ruler, at least as many provinces, no war and a royal
// marriage to this country. Returns false when there are none.
bool CCountry::PassByInheritance()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    // A lucky relative has two chances.
    CArray<CCountryTag> candidates;
    for (CCountry const* pOther : pGame->GetCountries())
    {
        if (pOther == nullptr || pOther == this || !HasReigningRuler(*pOther) ||
            pOther->m_OwnedProvinces.GetCount() < m_OwnedProvinces.GetCount() || pOther->m_bAtWar ||
            !HasRoyalMarriageWith(pOther->GetCountryTag()))
        {
            continue;
        }
        candidates.push_back(pOther->GetCountryTag());
        if (pOther->m_bLucky)
        {
            candidates.push_back(pOther->GetCountryTag());
        }
    }
    if (candidates.empty())
    {
        return false;
    }
    int32_t const draw = CRandom::GetInteger(RANDOM_SUCCESSION);
    // A lucky heir is listed twice. With A, B, B and a draw of 7, 7 % 3 = 1 picks B.
    GetInheritedBy(candidates[static_cast<size_t>(draw) % candidates.size()]);
    return true;
}

// Seniors are other countries with a reigning ruler that are in no union, not at war with this
// country and married to it. One is drawn, and this country becomes its junior partner.
bool CCountry::EnterPersonalUnion()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    CArray<CCountry*> candidates;
    for (CCountry* pOther : pGame->GetCountries())
    {
        if (pOther == nullptr || pOther == this || !HasReigningRuler(*pOther) || pOther->IsInUnion() ||
            pOther->IsAtWarWith(m_Tag) || !HasRoyalMarriageWith(pOther->GetCountryTag()))
        {
            continue;
        }
        candidates.push_back(pOther);
    }
    if (candidates.empty())
    {
        return false;
    }
    int32_t const draw = CRandom::GetInteger(RANDOM_SUCCESSION);
    CCountry& senior = *candidates[static_cast<size_t>(draw) % candidates.size()];
    CRZ5Date const today = CCurrentGameState::Today();

    // 1.
    CDiplomacy& diplomacy = pGame->AccessDiplomacy();
    auto pUnion = std::make_unique<CUnion>();
    pUnion->Init(senior.GetCountryTag(), m_Tag, today);
    // The union and the alliance both name the senior first and this country second. The diplomacy
    // takes ownership of both.
    diplomacy.AddOwnedActive(std::move(pUnion));
    auto pAlliance = std::make_unique<CAlliance>();
    pAlliance->Init(senior.GetCountryTag(), m_Tag, today);
    diplomacy.AddOwnedActive(std::move(pAlliance));
    // 2. Both countries share one ruler from now on.
    RemoveOldMonarch();
    BreakOldRoyalMarriages();
    CMonarch* const pShared = senior.GetCurrentMonarch();
    // Passing false here writes no ruler entry; the union entry below records the shared ruler's
    // id instead.
    SetCurrentMonarch(pShared, false);
    // 3.
    Record(KEYWORD_UNION, CString(static_cast<int>(pShared->GetID().GetID())));
    // 4.
    worldnews::TellPersonalUnion(*this, senior);
    return true;
}

// Claimants are other countries with a reigning ruler that are not at war with this one, not a
// lesser union partner and married to it. At least two are needed. A regent takes over only once
// both claimants are found.
bool CCountry::ClaimSuccessionWar()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    CArray<CCountry*> candidates;
    for (CCountry* pOther : pGame->GetCountries())
    {
        if (pOther == nullptr || pOther == this || !HasReigningRuler(*pOther) || IsAtWarWith(pOther->GetCountryTag()) ||
            pOther->IsLesserPartnerInUnion() || !HasRoyalMarriageWith(pOther->GetCountryTag()))
        {
            continue;
        }
        candidates.push_back(pOther);
    }
    if (candidates.size() < 2)
    {
        return false;
    }
    // The strongest claim first; the first found wins a tie.
    CCountry* pFirst = nullptr;
    int32_t best = NO_CLAIM;
    for (CCountry* pCandidate : candidates)
    {
        int32_t const score = ClaimScore(*pCandidate);
        if (score > best)
        {
            best = score;
            pFirst = pCandidate;
        }
    }
    // If the first claimant has an invalid tag, the claim ends with false.
    if (pFirst == nullptr || !pFirst->GetCountryTag().IsValid())
    {
        return false;
    }
    // The second claimant is not at war with the first.
    CCountry* pSecond = nullptr;
    best = NO_CLAIM;
    for (CCountry* pCandidate : candidates)
    {
        // Claimants at war with the first are passed over. Without any other claimant the claim
        // fails and no regent is made.
        if (pCandidate == pFirst || pFirst->IsAtWarWith(pCandidate->GetCountryTag()))
        {
            continue;
        }
        int32_t const score = ClaimScore(*pCandidate);
        if (score > best)
        {
            best = score;
            pSecond = pCandidate;
        }
    }
    if (pSecond == nullptr)
    {
        return false;
    }
    // A country that is neither the local player's nor computer-run gets only the regent here.
    CreateRegent();
    // The local player chooses the side in the succession dialog; a
    // computer-run country's claimants go to war by a command, which only the
    // session master posts.
    if (pGame->GetPlayer().GetID() == m_Tag.GetID())
    {
        if (CRZ5Idler* const pIdler = pGame->GetGraphicsOwner())
        {
            pIdler->OnSuccessionClaim(pFirst->GetCountryTag(), pSecond->GetCountryTag());
        }
    }
    if (pGame->GetPlayer().GetID() != m_Tag.GetID() && IsComputerRun() && pGame->IsMasterMachine())
    {
        CRZ5Idler* const pIdler = pGame->GetGraphicsOwner();
        if (CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr)
        {
            auto* const pCommand = new CCreateSuccessionWarCommand();
            pCommand->SetClaim(m_Tag, pFirst->GetCountryTag(), pSecond->GetCountryTag());
            pSession->Post(pCommand, false);
        }
    }
    return true;
}
