// Centres of trade, the merchants countries keep in them, and their management.
#include "game/messages/worldnews.h"
#include "game/trade/trademanagement.h"

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/rules/culture.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/province/provincehistoryhooks.h"
#include "game/rules/commonfolder.h"
#include "game/rules/religion.h"
#include "game/rules/tradegoods.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Read by ReadCoTColors through OpenCommonFile; without the file every centre keeps the white of
// its constructor.
char const COT_COLOURS_FILE[] = "cot_colors.txt";
// The placeholder country's tag: its merchants are never saved or read back, and provinces it owns
// are not valid for trade.
char const UNKNOWN_TAG[] = "XXX";

// Draw sites of the synchronised generator.
constexpr CRandom::EDebugRandom RANDOM_MERCHANT_COMPETE = 41;
constexpr CRandom::EDebugRandom RANDOM_MERCHANT_PLACE = 42;

// WholeDefine truncates this value, so a define of 5.9 counts as 5 merchants.
CFixedPoint Define(CDefines::EconomyDefines index)
{
    return CDefines::AccessInstance()->GetValue(index);
}

int32_t WholeDefine(CDefines::EconomyDefines index)
{
    return Define(index).GetTruncated();
}

CGameState* GameState()
{
    return CCurrentGameState::GetInstance();
}

// The first country's status towards the second, when both exist and it has been made.
CDiplomacyStatus const* StatusOf(CCountryTag const& from, CCountryTag const& to)
{
    // Null when the first country is absent from the current game or the second has an id of 0 or
    // less; callers read null as no embargo, war or claim.
    CCountry const* const pFrom = CountryOfCurrentGame(from);
    return pFrom != nullptr && to.GetID() > 0 ? pFrom->FindRelation(to) : nullptr;
}

bool Embargoes(CCountryTag const& from, CCountryTag const& to)
{
    CDiplomacyStatus const* const pStatus = StatusOf(from, to);
    return pStatus != nullptr && pStatus->IsEmbargoing();
}

CContinent const* ContinentOf(CProvince const* pProvince)
{
    CMap const* const pMap = CMap::AccessInstance();
    // Null for a null province or with no map; two nulls compare equal, so such provinces count as
    // lying on the same continent.
    return pProvince != nullptr && pMap != nullptr ? pMap->GetProvinceContinent(pProvince->GetID()) : nullptr;
}

CContinent const* CapitalContinentOf(CCountry const& country)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap != nullptr ? pMap->GetProvinceContinent(country.GetCapital()) : nullptr;
}

void RecordCentreChange(CProvince* pProvince, bool centre)
{
    SProvinceHistoryHooks const* const pHooks = CProvince::GetHistoryHooks();
    // Without an installed hook nothing is recorded; with one, the change is passed as "yes" or
    // "no" under the centre-of-trade key with today's date.
    if (pHooks != nullptr && pHooks->m_pRecord != nullptr)
    {
        pHooks->m_pRecord(*pProvince, KEYWORD_COT, CString(centre ? "yes" : "no"), CCurrentGameState::Today());
    }
}

// A province id of the map; null (reported) for anything else.
CProvince* ReadProvince(CReader& reader)
{
    int value = 0;
    reader.Read(value);
    CMap const* const pMap = CMap::AccessInstance();
    // Accepted ids run from 1 to one below the map's province count, and the slot must hold a
    // province; a rejected id has still been read.
    if (pMap == nullptr || value <= 0 || value >= pMap->GetMaxNumberOfProvinces() ||
        pMap->GetProvinces()[static_cast<size_t>(value)] == nullptr)
    {
        reader.ReportMalformed();
        return nullptr;
    }
    return pMap->GetProvinces()[static_cast<size_t>(value)];
}

// The date of a save: its text form, or the date's own block.
void ReadDate(CReader& reader, CRZ5Date& date)
{
    // A value opening a block goes to the date's own reader; any other value is read as text and
    // parsed by SetFromString.
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        date.Read(reader);
        return;
    }
    CString text;
    reader.Read(text);
    date.SetFromString(text);
}
} // namespace

// Merchants

void CCoTEnroute::WriteMembers(CWriter& writer) const
{
    // Always written as text, a form ReadDate accepts.
    writer.Write(KEYWORD_DATE, m_Date.GetRz5String());
}

void CCoTEnroute::ReadMember(CReader& reader, int key)
{
    if (key == KEYWORD_DATE)
    {
        ReadDate(reader, m_Date);
        return;
    }
    reader.SkipToken();
}

CCoTMerchant::~CCoTMerchant()
{
    // The merchant owns its enroutes; RemoveEnroute and DeleteEnroute free them too.
    DeleteEnroute();
}

void CCoTMerchant::AddEnroute(CRZ5Date const& arrival)
{
    m_Enroutes.Append(new CCoTEnroute(arrival));
}

void CCoTMerchant::RemoveEnroute(CCoTEnroute* pEnroute)
{
    // Freed only when this merchant's list held it, so a pointer the list lacks is left alone.
    if (m_Enroutes.Remove(pEnroute))
    {
        delete pEnroute;
    }
}

void CCoTMerchant::DeleteEnroute()
{
    for (CCoTEnroute* pEnroute : m_Enroutes)
    {
        delete pEnroute;
    }
    m_Enroutes.RemoveAll();
}

void CCoTMerchant::TakeEnroutes(CCoTMerchant& other)
{
    // Without this check the list would be appended to itself and then cleared, which loses every
    // entry.
    if (&other == this)
    {
        return;
    }
    for (CCoTEnroute* pEnroute : other.m_Enroutes)
    {
        m_Enroutes.Append(pEnroute);
    }
    // Clearing the other list hands ownership over, so the other merchant will not free the moved
    // enroutes.
    other.m_Enroutes.RemoveAll();
}

bool CCoTMerchant::NeedSave() const
{
    // Records of id 0, of the placeholder tag, and records with no merchants and no enroutes are
    // left out of the save.
    return m_Country.GetID() != 0 && !m_Country.IsTag(UNKNOWN_TAG) && (m_nLevel > 0 || !m_Enroutes.IsEmpty());
}

void CCoTMerchant::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_LEVEL, static_cast<int>(m_nLevel));
    writer.Write(KEYWORD_VALUE, m_Value);
    for (CCoTEnroute const* pEnroute : m_Enroutes)
    {
        writer.Write(KEYWORD_ENROUTE, *pEnroute);
    }
}

void CCoTMerchant::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_LEVEL:
    {
        int level = 0;
        reader.Read(level);
        // A negative level is reported and the level already held is kept.
        if (level < 0)
        {
            reader.ReportMalformed();
            return;
        }
        m_nLevel = level;
        return;
    }
    case KEYWORD_VALUE:
        reader.Read(m_Value);
        return;
    case KEYWORD_ENROUTE:
    {
        // An enroute must be a block; anything else is reported and skipped.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        // Held by the unique_ptr while it is read, and handed to the list only after the read
        // ends.
        auto pEnroute = std::make_unique<CCoTEnroute>();
        reader.Read(*pEnroute);
        m_Enroutes.Append(pEnroute.release());
        return;
    }
    default:
        reader.SkipToken();
        return;
    }
}

// A centre

CCenterOfTrade::CCenterOfTrade()
    : m_Colour(1.0f, 1.0f, 1.0f, 1.0f)
{
    Init();
}

CCenterOfTrade::CCenterOfTrade(CProvince* pLocation)
    : m_Colour(1.0f, 1.0f, 1.0f, 1.0f)
    , m_pLocation(pLocation)
{
    Init();
}

CCenterOfTrade::~CCenterOfTrade() = default;

void CCenterOfTrade::Init()
{
    // One merchant per country, at the index equal to the tag's id, which GetMerchant relies on;
    // without a country database the centre has no merchants.
    m_Merchants.clear();
    if (CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance())
    {
        for (int32_t index = 0; index < pCountries->GetCount(); ++index)
        {
            m_Merchants.push_back(std::make_unique<CCoTMerchant>(pCountries->IDToTag(index)));
        }
    }
    m_Stagnation = CFixedPoint();
    m_nTotalLevel = 0;
    m_TotalValue = CFixedPoint();
}

CCoTMerchant* CCenterOfTrade::GetMerchant(CCountryTag const& tag) const
{
    // Null for an id outside the list, such as a country the database did not hold when this
    // centre was built.
    int32_t const index = tag.GetID();
    return index >= 0 && static_cast<size_t>(index) < m_Merchants.size() ? m_Merchants[static_cast<size_t>(index)].get()
                                                                        : nullptr;
}

void CCenterOfTrade::ExchangeMerchants(CCountryTag const& first, CCountryTag const& second)
{
    CCoTMerchant* const pFirst = GetMerchant(first);
    CCoTMerchant* const pSecond = GetMerchant(second);
    // An unknown tag, or the same tag given twice, changes nothing.
    if (pFirst == nullptr || pSecond == nullptr || pFirst == pSecond)
    {
        return;
    }
    // The levels are swapped, but enroutes only move from the first to the second, and each
    // merchant keeps its value.
    int32_t const level = pFirst->GetLevel();
    pFirst->SetLevel(pSecond->GetLevel());
    pSecond->SetLevel(level);
    pSecond->TakeEnroutes(*pFirst);
}

int32_t CCenterOfTrade::GetLevel(CCountryTag const& tag) const
{
    CCoTMerchant const* const pMerchant = GetMerchant(tag);
    return pMerchant != nullptr ? pMerchant->GetLevel() : 0;
}

void CCenterOfTrade::CalculateTotalLevel()
{
    // ResolveArrival and ProcessMonthlyIncome call this before reading m_nTotalLevel, so the total
    // matches the levels at that moment.
    int32_t total = 0;
    for (auto const& pMerchant : m_Merchants)
    {
        total += pMerchant->GetLevel();
    }
    m_nTotalLevel = total;
}

void CCenterOfTrade::CalculateTotalValue()
{
    // Sums the trade values of all member provinces, negative ones included.
    CFixedPoint total;
    for (CProvince const* pProvince : m_Provinces)
    {
        total += pProvince->GetTradeValue();
    }
    m_TotalValue = total;
}

void CCenterOfTrade::ClearMerchantValues()
{
    for (auto const& pMerchant : m_Merchants)
    {
        pMerchant->ClearValue();
    }
}

bool CCenterOfTrade::HasMonopoly(CCountryTag const& tag) const
{
    return GetLevel(tag) >= WholeDefine(CDefines::MONOPOLY_MERCHANTS);
}

bool CCenterOfTrade::HasAMonopoly() const
{
    int32_t const monopoly = WholeDefine(CDefines::MONOPOLY_MERCHANTS);
    for (auto const& pMerchant : m_Merchants)
    {
        if (pMerchant->GetLevel() >= monopoly)
        {
            return true;
        }
    }
    return false;
}

CFixedPoint CCenterOfTrade::GetTradeIncome(CProvince const* pProvince, CCoTMerchant const* pMerchant) const
{
    // pMerchant is used before any check, so callers pass one of this centre's merchants.
    CCountry const* const pCountry = CountryOfCurrentGame(pMerchant->GetCountry());
    if (pProvince == nullptr || pCountry == nullptr)
    {
        return CFixedPoint();
    }
    CFixedPoint value = pProvince->GetTradeValue();
    // A negative trade value is clamped to zero, so no merchant's income falls below zero from it.
    if (value < CFixedPoint())
    {
        value = CFixedPoint();
    }
    int32_t share = pMerchant->GetLevel();
    // A monopolist also takes the centre's empty places.
    if (share >= WholeDefine(CDefines::MONOPOLY_MERCHANTS))
    {
        // Say MAX_MERCHANTS is 20, MONOPOLY_MERCHANTS 5 and the total level 12: a monopolist at
        // level 5 gets a share of 5 + 8 = 13, that is 13/20 of the value, while a merchant at
        // level 3 gets 3/20.
        share += WholeDefine(CDefines::MAX_MERCHANTS) - m_nTotalLevel;
    }
    CFixedPoint income = value * (CFixedPoint(static_cast<int>(share)) / Define(CDefines::MAX_MERCHANTS));
    income *= pCountry->GetTradeEfficiency();
    // Reduced by the overseas percentage only when the province and the capital lie on different
    // continents.
    if (ContinentOf(pProvince) != CapitalContinentOf(*pCountry))
    {
        income *= pCountry->GetOverseasIncomePercent();
    }
    return income;
}

int32_t CCenterOfTrade::ProcessMonthlyIncome()
{
    // Values are cleared and the total level recounted first, so the month's values hold only what
    // this pass adds.
    ClearMerchantValues();
    CalculateTotalLevel();
    int32_t earning = 0;
    // Each merchant's yearly income from GetTradeIncome is split into twelfths; its recorded value
    // is the twelfth multiplied back by 12.
    CFixedPoint const months(12);
    for (CProvince const* pProvince : m_Provinces)
    {
        CTradeGoods const* const pGoods = pProvince->GetTradeGoods();
        // Provinces with gold goods pay gold income; every other province, even one without goods,
        // pays trade income.
        IncomeType const type = pGoods != nullptr && pGoods->IsGoldType() ? INCOME_GOLD : INCOME_TRADE;
        for (auto const& pMerchant : m_Merchants)
        {
            CCountry* const pCountry = CountryOfCurrentGame(pMerchant->GetCountry());
            // Merchants without a level, or of a country gone from the game, earn nothing and are
            // not counted.
            if (pMerchant->GetLevel() <= 0 || pCountry == nullptr)
            {
                continue;
            }
            CFixedPoint income = GetTradeIncome(pProvince, pMerchant.get()) / months;
            CCountryTag const& controller = pProvince->GetController();
            CCountry* const pController = CountryOfCurrentGame(controller);
            // The merchant's country is skipped entirely here: neither its income nor the
            // merchant's value grows.
            if (pController != nullptr && Embargoes(controller, pMerchant->GetCountry()))
            {
                // The embargoing controller keeps the trade for itself.
                income *= pController->GetTradeEfficiency();
                pController->AddIncome(type, income);
            }
            else
            {
                pMerchant->AddValue(months * income);
                pCountry->AddIncome(type, income);
            }
            // Counted whoever receives the money, so the result is merchant-province pairs: three
            // earning merchants over four provinces give 12.
            ++earning;
        }
    }
    // Recomputed from the provinces after the income, and written with the save.
    CalculateTotalValue();
    return earning;
}

void CCenterOfTrade::DailyUpdate()
{
    CRZ5Date const today = CCurrentGameState::Today();
    for (auto const& pMerchant : m_Merchants)
    {
        if (pMerchant->GetNumberEnroute() < 1)
        {
            continue;
        }
        // Arrivals are gathered first because RemoveEnroute changes the list that the first loop
        // walks.
        CList<CCoTEnroute*> arrivals;
        for (CCoTEnroute* pEnroute : pMerchant->GetEnroutes())
        {
            if (pEnroute->GetDate() <= today)
            {
                arrivals.Append(pEnroute);
            }
        }
        CCountry* const pCountry = CountryOfCurrentGame(pMerchant->GetCountry());
        for (CCoTEnroute* pEnroute : arrivals)
        {
            // When the merchant's country has left the game, its arrivals are dropped unresolved.
            if (pCountry != nullptr)
            {
                // Each arrival is resolved by itself, so two arriving on the same day give two
                // attempts.
                ResolveArrival(*pMerchant, *pCountry);
            }
            pMerchant->RemoveEnroute(pEnroute);
        }
    }
}

void CCenterOfTrade::ResolveArrival(CCoTMerchant& record, CCountry& country)
{
    // Every arrival, failed or not, sets the stagnation back to the arrival value.
    m_Stagnation = Define(CDefines::MERCHANT_ARRIVAL_VALUE);
    // Recounted because an earlier arrival the same day may have changed levels.
    CalculateTotalLevel();
    int32_t const monopoly = WholeDefine(CDefines::MONOPOLY_MERCHANTS);
    // A country able to compete pushes out a rival's merchant instead of taking an empty place.
    if (country.CanWeCompeteIn(this))
    {
        CCountry* const pTarget = country.GetCompetitionTarget(this);
        if (pTarget == nullptr)
        {
            // The second choice found nobody: the competition fails.
            return;
        }
        int32_t const chance = country.GetCompeteChance(this, pTarget).GetTruncated();
        // The draw's remainder modulo 100 is compared with the truncated chance: a chance of 35
        // succeeds on draws below 35, and a chance of 0 only on a negative draw.
        int32_t const draw = CRandom::GetInteger(RANDOM_MERCHANT_COMPETE) % 100;
        if (draw >= chance)
        {
            worldnews::TellMerchant("MERCCOMPETEFAIL", country.GetCountryTag(), m_pLocation, country, pTarget,
                                    pTarget->GetName(), -1, nullptr);
            return;
        }
        CCoTMerchant* const pLoser = GetMerchant(pTarget->GetCountryTag());
        if (pLoser != nullptr)
        {
            // The target loses a merchant whether or not the winner gains one.
            pLoser->SetLevel(pLoser->GetLevel() - 1);
        }
        // A country that may not hold a monopoly stops one short of it: with a monopoly of 5, a
        // record at 4 gains nothing, though the target has still lost a level.
        bool const blocked = !country.MayHaveMonopoly() && record.GetLevel() >= monopoly - 1;
        if (record.GetLevel() < monopoly && !blocked)
        {
            record.SetLevel(record.GetLevel() + 1);
            // Reaching the monopoly level exactly refreshes the country's knowledge and modifiers.
            if (record.GetLevel() == monopoly)
            {
                country.RefreshKnowledge();
                country.CalculateModifier();
            }
        }
        // A loser now one below the monopoly held it before this loss, so its modifiers are
        // refreshed too.
        if (pLoser != nullptr && pLoser->GetLevel() == monopoly - 1)
        {
            pTarget->RefreshKnowledge();
            pTarget->CalculateModifier();
        }
        // A won competition lowers the winner's relation with the target by 5.
        country.ChangeRelation(pTarget->GetCountryTag(), CFixedPoint(-5));
        worldnews::TellMerchant("MERCTHEYLOOSE", country.GetCountryTag(), m_pLocation, country, pTarget,
                                pTarget->GetName(), -1, nullptr);
        worldnews::TellMerchant("MERCWELOOSE", pTarget->GetCountryTag(), m_pLocation, country, pTarget,
                                country.GetName(), pLoser != nullptr ? pLoser->GetLevel() : 0, nullptr);
        return;
    }
    // The reason names the monopoly only when the centre still has room, since then only the held
    // monopoly stopped the merchant.
    if (m_nTotalLevel >= WholeDefine(CDefines::MAX_MERCHANTS) || record.GetLevel() >= monopoly)
    {
        // A full centre, or a monopoly already held: the merchant goes home.
        worldnews::TellMerchant("MERCHANTFAIL", country.GetCountryTag(), m_pLocation, country, nullptr, CString(), -1,
                                m_nTotalLevel < WholeDefine(CDefines::MAX_MERCHANTS) ? "MERCHANT_FAIL_MONOPOLY"
                                                                                      : "MERCHANT_FAIL_REGULAR");
        return;
    }
    // Reached only with room left and no monopoly held, so a won draw always adds a level.
    int32_t chance = country.GetPlacementChance(this).GetTruncated();
    if (m_pLocation != nullptr && Embargoes(m_pLocation->GetController(), country.GetCountryTag()))
    {
        // An embargo by the seat's controller sets the chance to -1, which fails every draw of 0
        // or more.
        chance = -1;
    }
    int32_t const draw = CRandom::GetInteger(RANDOM_MERCHANT_PLACE) % 100;
    if (draw >= chance)
    {
        worldnews::TellMerchant("MERCHANTFAIL", country.GetCountryTag(), m_pLocation, country, nullptr, CString(), -1,
                                "MERCHANT_FAIL_REGULAR");
    }
    // The two tests share one draw, so exactly one of the failure and success messages is sent.
    if (draw < chance)
    {
        worldnews::TellMerchant("MERCHANTSUCCESS", country.GetCountryTag(), m_pLocation, country, nullptr, CString(),
                                -1, nullptr);
        record.SetLevel(record.GetLevel() + 1);
        if (record.GetLevel() == monopoly)
        {
            country.RefreshKnowledge();
            country.CalculateModifier();
        }
    }
}

void CCenterOfTrade::WriteMembers(CWriter& writer) const
{
    // A centre without a seat is written with 0, which ReadProvince rejects, so ReadMember of the
    // management drops it on loading.
    writer.Write(KEYWORD_LOCATION, m_pLocation != nullptr ? static_cast<int>(m_pLocation->GetID()) : 0);
    for (auto const& pMerchant : m_Merchants)
    {
        if (pMerchant->NeedSave())
        {
            // Each kept merchant goes under its country's tag text, which ReadMember turns back
            // into the merchant.
            writer.Write(pMerchant->GetCountry().GetTagString(), pMerchant.get());
        }
    }
    writer.Write(KEYWORD_STAGNATION, m_Stagnation);
    writer.Write(KEYWORD_VALUE, m_TotalValue);
    writer.Write(KEYWORD_LEVEL, static_cast<int>(m_nTotalLevel));
    // The members as the last assignment left them: a loaded game assigns
    // anew only at its next month, as the saved one would have.
    for (CProvince const* pProvince : m_Provinces)
    {
        // The seat is left out here; InitPostRead puts it back into the list.
        if (pProvince != m_pLocation)
        {
            writer.Write(KEYWORD_PROVINCE, static_cast<int>(pProvince->GetID()));
        }
    }
}

void CCenterOfTrade::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_LOCATION:
        // A rejected id leaves the location as it was.
        if (CProvince* const pProvince = ReadProvince(reader))
        {
            m_pLocation = pProvince;
        }
        return;
    case KEYWORD_PROVINCE:
        // Rejected ids and provinces already listed are passed over.
        if (CProvince* const pProvince = ReadProvince(reader); pProvince != nullptr && !m_Provinces.Find(pProvince).IsValid())
        {
            m_Provinces.Append(pProvince);
        }
        return;
    case KEYWORD_STAGNATION:
        reader.Read(m_Stagnation);
        return;
    case KEYWORD_VALUE:
        reader.Read(m_TotalValue);
        return;
    case KEYWORD_LEVEL:
    {
        int level = 0;
        reader.Read(level);
        if (level < 0)
        {
            reader.ReportMalformed();
            return;
        }
        m_nTotalLevel = level;
        return;
    }
    default:
        break;
    }
    // A country's record under its tag.
    CString const text = reader.GetKey().GetString();
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    // Only keys of tag length are tried; the tag found must spell the key itself, be neither id 0
    // nor the placeholder, and have a merchant here, else the statement is skipped below.
    if (pCountries != nullptr && text.GetSize() == CCountryTag::TAG_LENGTH)
    {
        CCountryTag const tag = pCountries->GetTag(text.GetCharPtr());
        CCoTMerchant* const pMerchant = GetMerchant(tag);
        if (tag.GetID() != 0 && !tag.IsTag(UNKNOWN_TAG) && tag.IsTag(text.GetCharPtr()) && pMerchant != nullptr)
        {
            if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
            {
                reader.ReportMalformed();
                reader.SkipToken();
                return;
            }
            // A repeated block replaces the earlier one.
            pMerchant->DeleteEnroute();
            // Reset before reading, so a repeated block replaces the earlier one instead of adding
            // to it.
            pMerchant->SetLevel(0);
            pMerchant->ClearValue();
            reader.Read(*pMerchant);
            return;
        }
    }
    reader.SkipToken();
}

CCenterOfTrade* CNullCenter::GetNullCenter()
{
    // One instance, made on the first call and returned by every call.
    static CNullCenter* const _pNullCenter = new CNullCenter();
    return _pNullCenter;
}

// The management

CTradeManagement::~CTradeManagement()
{
    // The provinces may be gone already: only the centres are freed.
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        // Unlike Clear, provinces that point at these centres are not touched.
        delete pCenter;
    }
}

void CTradeManagement::Clear()
{
    // Only provinces still pointing at this centre are unlinked, so a province already moved to
    // another centre keeps that link.
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        for (CProvince* pProvince : pCenter->GetProvinces())
        {
            if (pProvince->GetCenterOfTrade() == pCenter)
            {
                pProvince->SetCenterOfTrade(nullptr);
            }
        }
        delete pCenter;
    }
    m_Centers.RemoveAll();
    // The candidate and stagnated lists go too, leaving no province pointers behind.
    m_Candidates.RemoveAll();
    m_Stagnated.RemoveAll();
}

bool CTradeManagement::IsValidProvince(CProvince const* pProvince)
{
    // Valid means owned by a country whose id is not 0 and whose tag is not the placeholder.
    return pProvince != nullptr && pProvince->GetOwner().GetID() != 0 && !pProvince->GetOwner().IsTag(UNKNOWN_TAG);
}

int32_t CTradeManagement::GetCentersNeeded() const
{
    CGameState const* const pState = GameState();
    int32_t const perCentre = WholeDefine(CDefines::PROVINCES_PER_CENTER);
    if (pState == nullptr || perCentre <= 0)
    {
        // A define of 0 would divide by zero: no centre is asked for.
        return 0;
    }
    int32_t valid = 0;
    for (CProvince const* pProvince : pState->GetProvinces())
    {
        valid += IsValidProvince(pProvince) ? 1 : 0;
    }
    // Integer division: 250 valid provinces at 40 per centre ask for 6 centres.
    return valid / perCentre;
}

void CTradeManagement::CreateSortedProvinceList()
{
    m_Candidates.RemoveAll();
    CGameState const* const pState = GameState();
    if (pState == nullptr)
    {
        return;
    }
    for (CProvince* pProvince : pState->GetProvinces())
    {
        // Passed over: recently stagnated provinces, colonies, provinces without a real owner and
        // existing seats.
        if (pProvince == nullptr || m_Stagnated.Find(pProvince).IsValid() || pProvince->IsColony() ||
            !IsValidProvince(pProvince) || pProvince->IsCenterOfTradeSeat())
        {
            continue;
        }
        CWeightedProvince candidate;
        candidate.m_pProvince = pProvince;
        candidate.m_Weight = pProvince->GetTradeImportance();
        // From the tail towards the head past lighter entries: heaviest first,
        // and among equal weights the earlier province first.
        auto position = m_Candidates.GetTail();
        while (position.IsValid() && position->m_Weight < candidate.m_Weight)
        {
            --position;
        }
        m_Candidates.InsertAfter(candidate, position);
    }
}

CWeightedProvince CTradeManagement::GetNextCandidate()
{
    // An empty list gives a default candidate, whose null province AddNewCenter tests.
    if (m_Candidates.IsEmpty())
    {
        return CWeightedProvince();
    }
    CWeightedProvince const head = *m_Candidates.GetHead();
    m_Candidates.RemoveHead();
    return head;
}

void CTradeManagement::AddNewCenter()
{
    CWeightedProvince const candidate = GetNextCandidate();
    if (candidate.m_pProvince == nullptr)
    {
        return;
    }
    CCenterOfTrade* const pCenter = AddCenter(candidate.m_pProvince, true);
    if (CCoTMerchant* const pOwner = pCenter->GetMerchant(candidate.m_pProvince->GetOwner()))
    {
        // The owner of the new seat starts with one merchant there.
        pOwner->SetLevel(1);
    }
}

CCenterOfTrade* CTradeManagement::FindCenter(CProvince const* pProvince) const
{
    // A linear search by seat; the management keeps at most one centre per seat.
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        if (pCenter->GetLocation() == pProvince)
        {
            return pCenter;
        }
    }
    return nullptr;
}

CCenterOfTrade* CTradeManagement::AddCenter(CProvince* pProvince, bool record)
{
    if (pProvince == nullptr)
    {
        return nullptr;
    }
    // A second centre in the same seat would split its merchants and income.
    if (CCenterOfTrade* const pExisting = FindCenter(pProvince))
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Centre of trade in " << pProvince->GetName() << " exists already; none added";
        return pExisting;
    }
    // The management owns the centre from here on; Clear or the destructor frees it.
    auto* const pCenter = new CCenterOfTrade(pProvince);
    m_Centers.Append(pCenter);
    // The province leaves its previous centre before joining this one, so it is never a member of
    // two.
    if (CCenterOfTrade* const pOld = pProvince->GetCenterOfTrade(); pOld != nullptr && pOld->IsValid())
    {
        pOld->RemoveProvince(pProvince);
    }
    pProvince->SetCenterOfTrade(pCenter);
    pCenter->AddProvince(pProvince);
    if (record)
    {
        RecordCentreChange(pProvince, true);
    }
    worldnews::TellCentreOfTrade(*pProvince, true);
    return pCenter;
}

void CTradeManagement::RemoveCenter(CProvince* pProvince, bool record)
{
    if (pProvince == nullptr)
    {
        return;
    }
    // The change is recorded even when no centre stands in that province.
    if (record)
    {
        RecordCentreChange(pProvince, false);
    }
    CCenterOfTrade* const pCenter = FindCenter(pProvince);
    if (pCenter == nullptr)
    {
        return;
    }
    // Taken out of the list before its members are reassigned, so none of them can choose it
    // again.
    m_Centers.Remove(pCenter);
    pProvince->SetCenterOfTrade(nullptr);
    // A copy, so the walk does not use the list of the centre being torn down while members move.
    CList<CProvince*> const members = pCenter->GetProvinces();
    for (CProvince* pMember : members)
    {
        pMember->SetCenterOfTrade(nullptr);
        AssignProvinceToCenter(pMember);
    }
    worldnews::TellCentreOfTrade(*pProvince, false);
    delete pCenter;
}

CArray<CFixedPoint> CTradeManagement::GetSeatWeights() const
{
    CArray<CFixedPoint> weights;
    for (CCenterOfTrade const* pCenter : m_Centers)
    {
        CProvince const* const pLocation = pCenter->GetLocation();
        // A seat weighs twice its province's trade importance; a centre without a seat weighs 0.
        weights.push_back(pLocation != nullptr ? CFixedPoint(2) * pLocation->GetTradeImportance() : CFixedPoint());
    }
    return weights;
}

void CTradeManagement::AssignProvinceToCenter(CProvince* pProvince)
{
    if (!IsValidProvince(pProvince) || pProvince->IsCenterOfTradeSeat())
    {
        return;
    }
    // The weights are built anew for a single province; AssignAll builds them once for all.
    AssignProvinceToCenter(pProvince, GetSeatWeights());
}

void CTradeManagement::AssignProvinceToCenter(CProvince* pProvince, CArray<CFixedPoint> const& seatWeights)
{
    if (!IsValidProvince(pProvince) || pProvince->IsCenterOfTradeSeat())
    {
        return;
    }
    CCountryTag const& owner = pProvince->GetOwner();
    CMap const* const pMap = CMap::AccessInstance();
    // Starts far below any usual attraction; the test is strictly greater, so on a tie the earlier
    // centre keeps the province.
    CFixedPoint best(-1000000);
    CCenterOfTrade* pChoice = nullptr;
    size_t index = 0;
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        size_t const centre = index++;
        CProvince const* const pLocation = pCenter->GetLocation();
        if (pLocation == nullptr)
        {
            continue;
        }
        CCountryTag const& seatOwner = pLocation->GetOwner();
        CCountry const* const pSeatOwner = CountryOfCurrentGame(seatOwner);
        // Falls back to computing the weight when the array is shorter than the centre list, such
        // as for a centre added after it was built.
        CFixedPoint weight =
            centre < seatWeights.size() ? seatWeights[centre] : CFixedPoint(2) * pLocation->GetTradeImportance();
        // With a seat importance of 10 (weight 20), the same owner (+25), no war (+5) and no claim
        // (+2), the weight is 52 before culture and religion.
        if (pLocation->IsDiscovered(owner))
        {
            if (seatOwner.GetID() == owner.GetID())
            {
                weight += CFixedPoint(25);
            }
            CDiplomacyStatus const* const pRelation = StatusOf(owner, seatOwner);
            bool const war = pRelation != nullptr && pRelation->HasWar();
            bool const claim = pRelation != nullptr && pRelation->HasCasusBelli();
            weight += war ? CFixedPoint() : CFixedPoint(5);
            weight += claim ? CFixedPoint() : CFixedPoint(2);
            if (pRelation != nullptr && pRelation->HasDependency())
            {
                weight += CFixedPoint(5);
            }
            if (pRelation != nullptr && pRelation->HasRoyalMarriage())
            {
                weight += CFixedPoint(2);
            }
            if (pRelation != nullptr && pRelation->IsEmbargoing())
            {
                weight -= CFixedPoint(50);
            }
            if (pSeatOwner != nullptr && pSeatOwner->IsAcceptedCulture(pProvince->GetCulture()))
            {
                weight += CFixedPoint(25);
            }
            CReligion const* const pSeatReligion = pSeatOwner != nullptr ? pSeatOwner->GetReligion() : nullptr;
            CReligion const* const pReligion = pProvince->GetReligion();
            if (pSeatReligion != nullptr && pReligion != nullptr && pSeatReligion->GetGroup() != pReligion->GetGroup())
            {
                weight -= CFixedPoint(10);
            }
            if (pSeatReligion != nullptr && pSeatReligion == pReligion)
            {
                weight += CFixedPoint(5);
            }
        }
        else if (!pProvince->IsDiscovered(seatOwner))
        {
            // When neither side has discovered the other, the penalty is 999.9 on the same
            // continent and 9999.9 across continents.
            weight -= ContinentOf(pProvince) == ContinentOf(pLocation) ? CFixedPoint(999.9) : CFixedPoint(9999.9);
        }
        // Each point of stagnation costs three points of weight, so stagnating centres draw fewer
        // provinces.
        weight -= CFixedPoint(3) * pCenter->GetStagnation();
        CFixedPoint const distance =
            pMap != nullptr ? pMap->GetDistance(pProvince->GetID(), pLocation->GetID()) : CFixedPoint();
        // Weight 52 at distance 4 gives an attraction of 13; at distances of 1 or less the weight
        // stands undivided.
        CFixedPoint const attraction = distance > CFixedPoint(1) ? weight / distance : weight;
        if (attraction > best)
        {
            best = attraction;
            pChoice = pCenter;
        }
    }
    // The province leaves its current centre even when no centre was chosen, and then keeps a null
    // centre.
    CCenterOfTrade* const pCurrent = pProvince->GetCenterOfTrade();
    if (pCurrent != nullptr && pCurrent->IsValid())
    {
        pCurrent->RemoveProvince(pProvince);
    }
    pProvince->SetCenterOfTrade(pChoice);
    if (pChoice != nullptr)
    {
        pChoice->AddProvince(pProvince);
    }
}

void CTradeManagement::AssignAll()
{
    CGameState const* const pState = GameState();
    if (pState == nullptr)
    {
        return;
    }
    // Built once, so every province is weighed against the same seat weights.
    CArray<CFixedPoint> const seatWeights = GetSeatWeights();
    // Starts at id 1; slot 0 holds no province.
    for (size_t id = 1; id < pState->GetProvinces().size(); ++id)
    {
        AssignProvinceToCenter(pState->GetProvinces()[id], seatWeights);
    }
}

void CTradeManagement::ReadCoTColors()
{
    std::unique_ptr<CReader> pReader;
    try
    {
        pReader = OpenCommonFile(CString(COT_COLOURS_FILE));
    }
    catch (...)
    {
        // A file that cannot be opened clears the colours, so AssignColors changes no centre.
        m_Colours.RemoveAll();
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "No " << COT_COLOURS_FILE << ": the centres of trade stay white";
        return;
    }
    if (pReader != nullptr)
    {
        ReadCoTColors(*pReader);
    }
}

void CTradeManagement::ReadCoTColors(CReader& reader)
{
    m_Colours.RemoveAll();
    while (!reader.IsAtFileEnd())
    {
        reader.ReadSimpleStatement();
        // Only "color" blocks are kept, in file order; every other statement is skipped.
        if (reader.GetKey().GetType() == KEYWORD_COLOR && reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            CColor colour;
            colour.Read(reader);
            m_Colours.Append(colour);
        }
        else
        {
            reader.SkipToken();
        }
    }
}

void CTradeManagement::AssignColors()
{
    // Paired by position: the n-th centre takes the n-th colour, and centres beyond the last
    // colour keep theirs.
    auto colour = m_Colours.GetHead();
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        if (!colour.IsValid())
        {
            return;
        }
        pCenter->SetMapColor(*colour);
        ++colour;
    }
}

void CTradeManagement::DailyUpdate()
{
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        pCenter->DailyUpdate();
    }
}

CFixedPoint CTradeManagement::GetMonthlyStagnation(CCenterOfTrade const& centre, int32_t earning)
{
    CFixedPoint const half(0.5);
    CFixedPoint step;
    int32_t const level = centre.GetTotalLevel();
    if (centre.HasAMonopoly())
    {
        step += CFixedPoint(1);
    }
    // The level thresholds add up: a level of 20 loses all three halves, 1.5 in all.
    if (level >= 20)
    {
        step -= half;
    }
    if (level > 15)
    {
        step -= half;
    }
    if (level > 12)
    {
        step -= half;
    }
    if (level <= 7)
    {
        step += CFixedPoint(1);
    }
    if (earning >= 6)
    {
        step -= half;
    }
    else if (earning >= 2)
    {
        step += CFixedPoint(1.15);
    }
    else
    {
        step += CFixedPoint(2);
    }
    // A yearly step spread over 12 months: level 14, no monopoly and 3 earning pairs give -0.5 +
    // 1.15 = 0.65, about 0.054 a month; level 20 with 6 pairs gives -2, about -0.167.
    return step / CFixedPoint(12);
}

void CTradeManagement::ExchangeMerchants(CCountryTag const& first, CCountryTag const& second)
{
    for (CCenterOfTrade* pCentre : m_Centers)
    {
        pCentre->ExchangeMerchants(first, second);
    }
}

void CTradeManagement::MonthlyUpdate()
{
    // Seats are gathered first because RemoveCenter changes m_Centers during its work.
    CList<CProvince*> stagnating;
    for (CCenterOfTrade const* pCenter : m_Centers)
    {
        if (pCenter->GetStagnation() >= CFixedPoint(STAGNATION_LIMIT) && pCenter->GetLocation() != nullptr)
        {
            stagnating.Append(pCenter->GetLocation());
        }
    }
    for (CProvince* pLocation : stagnating)
    {
        RemoveCenter(pLocation, true);
        // Remembered so that CreateSortedProvinceList passes the seat over as a candidate.
        m_Stagnated.Append(pLocation);
    }
    // At most one centre is added per month, however many are lacking.
    if (m_Centers.GetCount() < GetCentersNeeded())
    {
        CreateSortedProvinceList();
        AddNewCenter();
    }
    // Every province is weighed anew each month, after the seats have changed.
    AssignAll();
    // Stagnation builds up month by month while a centre lacks merchants, and
    // an arriving merchant sets it back; it never falls below that value.
    CFixedPoint const floor =
        Define(CDefines::MERCHANT_ARRIVAL_VALUE) < CFixedPoint() ? Define(CDefines::MERCHANT_ARRIVAL_VALUE) : CFixedPoint();
    // The floor is the arrival value when that is negative, else zero.
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        // Income comes first because its count of earning pairs feeds the month's stagnation step.
        int32_t const earning = pCenter->ProcessMonthlyIncome();
        CFixedPoint stagnation = pCenter->GetStagnation() + GetMonthlyStagnation(*pCenter, earning);
        pCenter->SetStagnation(stagnation < floor ? floor : stagnation);
    }
    // Only the oldest entry goes each month, so after several centres stagnate together the list
    // stays above the limit for some months.
    if (m_Stagnated.GetCount() > MAX_STAGNATED)
    {
        m_Stagnated.RemoveHead();
    }
    // Reapplied because removals and additions shift the centres' positions, which pick their
    // colours.
    AssignColors();
}

void CTradeManagement::WriteMembers(CWriter& writer) const
{
    for (CCenterOfTrade const* pCenter : m_Centers)
    {
        writer.Write(KEYWORD_COT, *pCenter);
    }
    for (CProvince const* pProvince : m_Stagnated)
    {
        writer.Write(KEYWORD_STAGNATED, static_cast<int>(pProvince->GetID()));
    }
}

void CTradeManagement::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_COT:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        auto pCenter = std::make_unique<CCenterOfTrade>();
        reader.Read(*pCenter);
        CProvince* const pLocation = pCenter->GetLocation();
        // Dropped here, freed by the unique_ptr, when it has no seat or its seat already has a
        // centre.
        if (pLocation == nullptr || FindCenter(pLocation) != nullptr)
        {
            // A centre without a seat, or a second one in a seat, is dropped.
            reader.ReportMalformed();
            return;
        }
        m_Centers.Append(pCenter.release());
        return;
    }
    case KEYWORD_STAGNATED:
        if (CProvince* const pProvince = ReadProvince(reader))
        {
            m_Stagnated.Append(pProvince);
        }
        return;
    default:
        reader.SkipToken();
        return;
    }
}

void CTradeManagement::InitPostRead()
{
    // First every member's link is cleared, so links left from before the read cannot decide who
    // keeps a province.
    for (CCenterOfTrade const* pCenter : m_Centers)
    {
        for (CProvince* pProvince : pCenter->GetProvinces())
        {
            pProvince->SetCenterOfTrade(nullptr);
        }
    }
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        CProvince* const pLocation = pCenter->GetLocation();
        // Removed and inserted again, so the seat is listed once whether or not the save named it.
        pCenter->RemoveProvince(pLocation);
        pCenter->InsertProvince(pLocation);
        // Seats are linked before the last pass, so a seat listed by another centre stays with its
        // own.
        pLocation->SetCenterOfTrade(pCenter);
    }
    // A province a save lists twice, or lists beside its own seat, belongs to
    // the first centre that names it.
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        // A copy, because RemoveProvince changes the centre's list during the walk.
        CList<CProvince*> const members = pCenter->GetProvinces();
        for (CProvince* pProvince : members)
        {
            if (pProvince->GetCenterOfTrade() != nullptr && pProvince->GetCenterOfTrade() != pCenter)
            {
                pCenter->RemoveProvince(pProvince);
                continue;
            }
            pProvince->SetCenterOfTrade(pCenter);
        }
    }
    AssignColors();
}

void CTradeManagement::AssignUnassigned()
{
    CGameState const* const pState = GameState();
    if (pState == nullptr)
    {
        return;
    }
    for (CCenterOfTrade* pCenter : m_Centers)
    {
        CProvince* const pLocation = pCenter->GetLocation();
        // Seats are linked to their own centres first, so the reassignment below never moves a
        // seat.
        if (pLocation->GetCenterOfTrade() == pCenter)
        {
            continue;
        }
        if (CCenterOfTrade* const pOld = pLocation->GetCenterOfTrade(); pOld != nullptr && pOld->IsValid())
        {
            pOld->RemoveProvince(pLocation);
        }
        pLocation->SetCenterOfTrade(pCenter);
        pCenter->RemoveProvince(pLocation);
        pCenter->InsertProvince(pLocation);
    }
    // Each province with no centre, or with one that is not valid, is weighed against the current
    // seats.
    for (size_t id = 1; id < pState->GetProvinces().size(); ++id)
    {
        CProvince* const pProvince = pState->GetProvinces()[id];
        CCenterOfTrade const* const pCenter = pProvince != nullptr ? pProvince->GetCenterOfTrade() : nullptr;
        if (pCenter == nullptr || !pCenter->IsValid())
        {
            AssignProvinceToCenter(pProvince);
        }
    }
    AssignColors();
}
