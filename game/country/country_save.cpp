// The country's persistent form: the save block it writes and the keys of the save block and the country file it reads.
#include "game/country/country.h"

#include <memory>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryhistoryhooks.h"
#include "game/country/distribution.h"
#include "game/country/envoy.h"
#include "game/country/fixedlist.h"
#include "game/country/leader.h"
#include "game/country/loan.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/relation.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/graphicalculturetype.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/advisor.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Diplomacy entries are read from three-letter keys; a key whose tag is this one is never taken as
// a relation.
char const UNKNOWN_TAG[] = "XXX";
// These keys are written as plain strings rather than keywords, and ReadOtherKey recognises them
// by their text.
char const TRIGGERED_MODIFIER_KEY[] = "triggered_modifier";
char const AWAITING_ANSWER_KEY[] = "awaiting_answer";
char const OFFERED_LOAN_KEY[] = "offered_loan";

// A request waiting for the country's answer, in the block a command carries
// it in: its kind's keyword, then the action's members.
class CAwaitedRequestBlock : public CPersistent
{
public:
    // For writing, the block is given the request. For reading it starts empty and collects the
    // request that ReadMember builds.
    explicit CAwaitedRequestBlock(CDiplomaticAction const* pRequest = nullptr)
        : m_pWritten(pRequest)
    {
    }

    void WriteMembers(CWriter& writer) const override
    {
        // The action is written under its own kind's token, so on reading that kind's keyword
        // arrives as the key.
        writer.Write(m_pWritten->GetToken(), *m_pWritten);
    }

    // The first block naming a kind fills a new request of that kind; every
    // other key is reported and passed over.
    void ReadMember(CReader& reader, int key) override
    {
        // Only the first block is taken. An unknown kind, for which CreateEmptyAction gives null,
        // and any later key go to the base class, which reports them.
        if (m_pRead == nullptr && reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            m_pRead = CCountry::CreateEmptyAction(key);
            if (m_pRead != nullptr)
            {
                m_pRead->Read(reader);
                return;
            }
        }
        CPersistent::ReadMember(reader, key);
    }

    // Hands the read request to the caller; the block holds none afterwards.
    std::unique_ptr<CDiplomaticAction> TakeRead() { return std::move(m_pRead); }

private:
    CDiplomaticAction const* m_pWritten;
    std::unique_ptr<CDiplomaticAction> m_pRead;
};

// The type every country without one of its own takes.
char const DEFAULT_GRAPHICAL_CULTURE[] = "dozavere";

// Written as the date's string form, which ReadDate reads back alongside the engine's block form.
void WriteDate(CWriter& writer, int key, CRZ5Date const& date)
{
    writer.Write(key, date.GetRz5String());
}
} // namespace

// Null culture, religion, technology group, government and idea objects are left out. A save read
// back therefore leaves those members as they were before reading. Leaders precede units, and
// people come last.
void CCountry::WriteMembers(CWriter& writer) const
{
    SCountryHistoryHooks const* const pHooks = GetHistoryHooks();
    // History is written only when hooks can test it and report it non-empty.
    if (m_pHistory != nullptr && pHooks != nullptr && pHooks->m_pIsEmpty != nullptr && !pHooks->m_pIsEmpty(*m_pHistory))
    {
        writer.Write(KEYWORD_HISTORY, *m_pHistory);
    }
    writer.Write(KEYWORD_FLAGS, m_Flags);
    writer.Write(KEYWORD_CAPITAL, static_cast<int>(m_nCapital));
    if (m_pPrimaryCulture != nullptr && m_pPrimaryCulture != CNullCulture::GetNullCulture())
    {
        writer.Write(KEYWORD_PRIMARY_CULTURE, m_pPrimaryCulture->GetTag());
    }
    for (CCulture const* pCulture : m_AcceptedCultures)
    {
        writer.Write(KEYWORD_ACCEPTED_CULTURE, pCulture->GetTag());
    }
    if (m_pReligion != nullptr && m_pReligion != CNullReligion::GetNullReligion())
    {
        writer.Write(KEYWORD_RELIGION, m_pReligion->GetKey());
    }
    if (m_pTechnologyGroup != nullptr && m_pTechnologyGroup != CNullTechnologyGroup::GetNullTechnologyGroup())
    {
        writer.Write(KEYWORD_TECHNOLOGY_GROUP, m_pTechnologyGroup->GetKey());
    }
    // Written also without one, as the null type's name, so that a save read
    // back never takes the default a country file without the key gets.
    CGraphicalCultureType const* const pGraphicalCulture =
        m_pGraphicalCulture != nullptr ? m_pGraphicalCulture : CNullGraphicalCultureType::GetNullGraphicalCultureType();
    writer.Write(KEYWORD_GRAPHICAL_CULTURE, pGraphicalCulture->GetKey());
    WriteTechnology(writer);
    if (m_bLucky)
    {
        writer.WriteTokenValue(KEYWORD_LUCK, KEYWORD_YES);
    }
    if (m_bForceConverted)
    {
        writer.WriteTokenValue(KEYWORD_CONVERT, KEYWORD_YES);
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Membership of the empire's electors is saved with the country. Reading it back calls
    // AddElector.
    if (pGame != nullptr && pGame->AccessEmpire().IsElector(m_Tag))
    {
        writer.WriteTokenValue(KEYWORD_ELECTOR, KEYWORD_YES);
    }
    writer.Write(KEYWORD_PRESTIGE, m_Prestige);
    writer.Write(KEYWORD_STABILITY, m_Stability);
    writer.Write(KEYWORD_STABILITY_INVESTMENT, m_StabilityInvestment);
    writer.Write(KEYWORD_TREASURY, m_Treasury);
    writer.Write(KEYWORD_CURRENT_INCOME, m_CurrentIncome);
    writer.Write(KEYWORD_ESTIMATED_MONTHLY_INCOME, m_EstimatedMonthlyIncome);
    writer.Write(KEYWORD_INFLATION, m_Inflation);
    WriteDate(writer, KEYWORD_LAST_BANKRUPT, m_LastBankruptDate);
    WriteDate(writer, KEYWORD_WARTAX, m_WarTaxDate);
    writer.Write(KEYWORD_WAR_EXHAUSTION, m_WarExhaustion);
    writer.Write(KEYWORD_LAND_MAINTENANCE, m_LandMaintenanceSlider);
    writer.Write(KEYWORD_NAVAL_MAINTENANCE, m_NavalMaintenanceSlider);
    writer.Write(KEYWORD_ARMY_TRADITION, m_ArmyTradition);
    writer.Write(KEYWORD_NAVY_TRADITION, m_NavyTradition);
    {
        // Shares are written in setting order; KEYWORD_DISTRIBUTION reads them back by position.
        CArray<CFixedPoint> shares;
        for (CDistributionSetting const* pSetting : m_Distribution)
        {
            shares.push_back(pSetting->GetShare());
        }
        WriteFixedList(writer, KEYWORD_DISTRIBUTION, shares);
    }
    WriteFixedList(writer, KEYWORD_TOLERANCE, m_Tolerance);
    writer.Write(KEYWORD_LEDGER, m_Ledger);
    writer.Write(KEYWORD_CANCELLED_LOANS, static_cast<int>(m_nCancelledLoans));
    writer.Write(KEYWORD_LOAN_SIZE, static_cast<int>(m_nLoanSize));
    for (CLoan const* pLoan : m_Loans)
    {
        writer.Write(KEYWORD_LOAN, *pLoan);
    }
    // The loans this country offered and whose answer has not come yet: the
    // answer after a load finds its loan as in the running game.
    for (CLoan const* pLoan : m_OfferedLoans)
    {
        writer.Write(CString(OFFERED_LOAN_KEY), pLoan);
    }
    writer.Write(KEYWORD_BADBOY, m_Badboy);
    for (CIdea const* pIdea : m_Ideas)
    {
        if (pIdea != nullptr && pIdea != CNullIdea::GetNullIdea())
        {
            // Each idea is written under its own key with yes. ReadOtherKey finds it again through
            // the idea database.
            writer.Write(pIdea->GetKey(), KEYWORD_YES);
        }
    }
    if (m_pGovernment != nullptr && m_pGovernment != CNullGovernment::GetNullGovernment())
    {
        writer.Write(KEYWORD_GOVERNMENT, m_pGovernment->GetKey());
    }
    for (CEnvoy const* pEnvoy : m_Envoys)
    {
        // Each envoy kind is written under its own token; on reading, the amount goes to every
        // envoy with that token.
        writer.Write(pEnvoy->GetToken(), pEnvoy->GetAmount());
    }
    WriteDate(writer, KEYWORD_LAST_POLICY_CHANGE, m_LastPolicyChange);
    for (CPolicy const* pPolicy : m_Policies)
    {
        // The policy's name as the key, its position as a number.
        writer.WriteIndent();
        writer.Write(CToken(pPolicy->GetPolicyDefinition()->GetKey()));
        writer.WriteTokenType(TOKEN_EQUALS);
        // Read back in ReadOtherKey through the policy database and SetPolicyPosition.
        writer.Write(CToken(static_cast<int>(pPolicy->GetPosition())));
        writer.WriteTokenType(TOKEN_LINE_END);
    }
    for (CTimedModifier const* pTimed : m_TemporaryModifiers)
    {
        writer.Write(KEYWORD_MODIFIER, *pTimed);
    }
    // The triggered modifiers the last monthly test gave, so that a loaded
    // game carries them until the next test as the running game does.
    for (CTriggeredModifier const* pTriggered : m_TriggeredModifiers)
    {
        writer.WriteIndent();
        writer.Write(CToken(TOKEN_STRING, CString(TRIGGERED_MODIFIER_KEY)));
        writer.WriteTokenType(TOKEN_EQUALS);
        writer.Write(CToken(pTriggered->GetKey()));
        writer.WriteTokenType(TOKEN_LINE_END);
    }
    writer.Write(KEYWORD_MANPOWER, m_Manpower);
    // The leaders, whole, before the units they command.
    for (CLeader const* pLeader : m_ActiveLeaders)
    {
        // Written as a full block through its persistent form; reading matches it with an existing
        // leader by identity.
        writer.Write(KEYWORD_LEADER, *static_cast<CPersistent const*>(pLeader));
    }
    WriteUnits(writer);
    // Only statuses whose save form holds something: a status that is
    // absent reads back as a cleared one.
    for (CDiplomacyStatus const* pStatus : m_Diplomacy)
    {
        if (pStatus != nullptr && !pStatus->IsSaveEmpty())
        {
            // Keyed by the target's tag letters, which ReadOtherKey turns back into a status
            // through GetRelation.
            writer.Write(pStatus->GetTarget().GetTagString(), pStatus);
        }
    }
    for (CDiplomaticAction const* pRequest : m_AwaitedRequests)
    {
        // One block per request, each written under awaiting_answer.
        CAwaitedRequestBlock const block(pRequest);
        writer.Write(CString(AWAITING_ANSWER_KEY), &block);
    }
    WritePeople(writer);
}

// The people are written before the countries (in the history blocks); the
// country names them by identity.
void CCountry::WritePeople(CWriter& writer) const
{
    // Monarchs are saved by identity only; a missing or invalid one writes nothing.
    if (m_pCurrentMonarch != nullptr && m_pCurrentMonarch->IsValid())
    {
        CID identity = m_pCurrentMonarch->GetID();
        writer.Write(KEYWORD_MONARCH, identity);
    }
    for (CMonarch* pMonarch : m_PreviousMonarchs)
    {
        if (pMonarch != nullptr && pMonarch->IsValid())
        {
            CID identity = pMonarch->GetID();
            writer.Write(KEYWORD_PREVIOUS_MONARCH, identity);
        }
    }
    // An empty seat (the null advisor) is written as the null identity.
    for (CAdvisor* pAdvisor : m_Court)
    {
        // One entry per seat, so the number of seats survives a save.
        CID identity = pAdvisor->IsValid() ? pAdvisor->GetID() : CID();
        writer.Write(KEYWORD_ADVISOR, identity);
    }
}

namespace
{
// An identity that names no object of the type adds nothing.
template <typename T>
T* ReadPerson(CReader& reader)
{
    // dynamic_cast gives null for an identity of another type or one that names no object, and
    // callers then add nothing.
    CID identity;
    reader.Read(identity);
    return dynamic_cast<T*>(CReferenceObject::GetObjectFromID(identity, CString()));
}
} // namespace

void CCountry::ReadMember(CReader& reader, int key)
{
    // The plain numeric keys only set this pointer and share the read at the end. All keys the
    // switch does not know go to ReadOtherKey.
    CFixedPoint* pFixed = nullptr;
    switch (key)
    {
    case KEYWORD_HISTORY:
        // A history block is read only when the country has a history object; otherwise the value
        // is skipped whole.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE) || m_pHistory == nullptr)
        {
            reader.SkipToken();
            return;
        }
        m_pHistory->Read(reader);
        return;
    case KEYWORD_LEDGER:
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        m_Ledger.Read(reader);
        return;
    case KEYWORD_TECHNOLOGY:
        ReadTechnology(reader);
        return;
    case KEYWORD_GRAPHICAL_CULTURE:
    {
        // A block where a name belongs is reported and skipped, so its statements are not read as
        // the country's.
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        // A name the database does not hold leaves the member as it was.
        CGraphicalCultureTypeDataBase const* const pDatabase = CGraphicalCultureTypeDataBase::GetInstance();
        CString const name = reader.GetValue().GetString();
        if (CGraphicalCultureType* const pType = pDatabase != nullptr ? pDatabase->GetCultureType(name) : nullptr)
        {
            m_pGraphicalCulture = pType;
        }
        return;
    }
    case KEYWORD_PRIMARY_CULTURE:
    case KEYWORD_ACCEPTED_CULTURE:
    case KEYWORD_RELIGION:
    case KEYWORD_TECHNOLOGY_GROUP:
    case KEYWORD_GOVERNMENT:
    {
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        // Names the databases do not hold leave the member as it was.
        CString const name = reader.GetValue().GetString();
        if (key == KEYWORD_PRIMARY_CULTURE || key == KEYWORD_ACCEPTED_CULTURE)
        {
            CCultureDataBase const* const pDatabase = CCultureDataBase::GetInstance();
            CCulture const* const pCulture = pDatabase != nullptr ? pDatabase->GetCulture(name) : nullptr;
            if (pCulture != nullptr && key == KEYWORD_PRIMARY_CULTURE)
            {
                SetPrimaryCulture(pCulture, false);
            }
            else if (pCulture != nullptr)
            {
                AddAcceptedCulture(pCulture, false);
            }
        }
        else if (key == KEYWORD_RELIGION)
        {
            CReligionDataBase const* const pDatabase = CReligionDataBase::GetInstance();
            if (CReligion* const pReligion = pDatabase != nullptr ? pDatabase->GetReligion(name) : nullptr)
            {
                SetReligion(pReligion, false);
            }
        }
        else if (key == KEYWORD_TECHNOLOGY_GROUP)
        {
            // Assumes the technology database exists, unlike the other lookups here.
            if (CTechnologyGroup const* const pGroup = CTechnologyDataBase::AccessInstance()->GetGroup(name))
            {
                SetTechnologyGroup(pGroup, false);
            }
        }
        else
        {
            CGovernmentDataBase const* const pDatabase = CGovernmentDataBase::GetInstance();
            if (CGovernment const* const pGovernment = pDatabase != nullptr ? pDatabase->GetGovernment(name) : nullptr)
            {
                SetGovernment(pGovernment, false);
            }
        }
        return;
    }
    case KEYWORD_COLOR:
        ReadColor(reader);
        return;
    case KEYWORD_MONARCH_NAMES:
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            m_MonarchNames.Read(reader);
        }
        else
        {
            reader.ReportMalformed();
        }
        return;
    case KEYWORD_LEADER_NAMES:
        ReadNames(reader, m_LeaderNames);
        return;
    case KEYWORD_SHIP_NAMES:
        ReadNames(reader, m_ShipNames);
        return;
    case KEYWORD_FLAGS:
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            m_Flags.Read(reader);
        }
        else
        {
            reader.ReportMalformed();
        }
        return;
    case KEYWORD_CAPITAL:
    case KEYWORD_CANCELLED_LOANS:
    case KEYWORD_LOAN_SIZE:
    {
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        int value = 0;
        reader.Read(value);
        if (key == KEYWORD_CAPITAL)
        {
            // Only a province of the game (or 0, none) becomes the capital.
            if (!SetCapital(value, false))
            {
                reader.ReportMalformed();
            }
        }
        else if (key == KEYWORD_CANCELLED_LOANS)
        {
            m_nCancelledLoans = value;
        }
        else
        {
            // A loan size below 1 becomes 1: loan_size = 0 reads as 1, and 5 stays 5.
            m_nLoanSize = value < 1 ? 1 : value;
        }
        return;
    }
    case KEYWORD_LAST_BANKRUPT:
        ReadDate(reader, m_LastBankruptDate);
        return;
    case KEYWORD_WARTAX:
        ReadDate(reader, m_WarTaxDate);
        return;
    case KEYWORD_LAST_POLICY_CHANGE:
        ReadDate(reader, m_LastPolicyChange);
        return;
    case KEYWORD_MONARCH:
        // The monarch is set only when the identity resolves to a monarch.
        if (CMonarch* const pMonarch = ReadPerson<CMonarch>(reader))
        {
            SetCurrentMonarch(pMonarch, false);
        }
        return;
    case KEYWORD_ADVISOR:
    {
        // The court holds each advisor once, and no more than it has seats
        // for; the null identity is an empty seat.
        CID identity;
        reader.Read(identity);
        // The identity is read before the seat check, so its value is consumed even when the court
        // is full.
        if (!CanAddAdvisor())
        {
            return;
        }
        if (identity.IsNull())
        {
            m_Court.Append(CNullAdvisor::GetNullAdvisor());
            return;
        }
        auto* const pAdvisor = dynamic_cast<CAdvisor*>(CReferenceObject::GetObjectFromID(identity, CString()));
        // An advisor already at court, or an invalid one, is passed over.
        if (pAdvisor != nullptr && pAdvisor->IsValid() && m_Court.Find(pAdvisor) == m_Court.end())
        {
            m_Court.Append(pAdvisor);
        }
        return;
    }
    case KEYWORD_PREVIOUS_MONARCH:
        if (CMonarch* const pMonarch = ReadPerson<CMonarch>(reader))
        {
            m_PreviousMonarchs.Append(pMonarch);
        }
        return;
    case KEYWORD_LEADER:
    {
        // A leader's block: a new leader under the identity it carries, or
        // the leader read before under it (the ruler's own, read with him).
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        // A new leader reads the block. If it did not create an identity of its own, the leader
        // already known under that ID is used instead.
        CLeader* pLeader = CLeader::CreateLeader();
        pLeader->Read(reader);
        if (!pLeader->IsCreated())
        {
            pLeader = dynamic_cast<CLeader*>(CReferenceObject::GetObjectFromID(pLeader->GetID(), CString()));
            // A leader serves one country: one that another country lists is not taken again.
            CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
            for (CCountry const* pOther : pGame != nullptr ? pGame->GetCountries() : CArray<CCountry*>())
            {
                if (pLeader != nullptr && pOther != nullptr && pOther != this &&
                    pOther->GetActiveLeaders().Find(pLeader) != pOther->GetActiveLeaders().end())
                {
                    pLeader = nullptr;
                }
            }
        }
        if (pLeader == nullptr || !pLeader->IsCreated())
        {
            Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "A leader without an identity of his own is left out";
            return;
        }
        // A leader is added once only, and RecountLeaders then updates the counts from the list.
        if (m_ActiveLeaders.Find(pLeader) == m_ActiveLeaders.end())
        {
            m_ActiveLeaders.Append(pLeader);
            RecountLeaders();
        }
        return;
    }
    case KEYWORD_COLONISTS:
    case KEYWORD_MERCHANTS:
    case KEYWORD_MISSIONARIES:
    case KEYWORD_SPIES:
    case KEYWORD_DIPLOMATS:
    {
        CFixedPoint amount;
        reader.Read(amount);
        // The amount goes to every envoy whose token matches the key, and to none if none matches.
        for (CEnvoy* pEnvoy : m_Envoys)
        {
            if (pEnvoy->GetToken() == key)
            {
                pEnvoy->SetAmount(amount);
            }
        }
        return;
    }
    case KEYWORD_DISTRIBUTION:
    {
        // One share per budget setting: surplus values are dropped, missing ones leave the share.
        CArray<CFixedPoint> shares(static_cast<unsigned int>(m_Distribution.size()));
        for (size_t index = 0; index < m_Distribution.size(); ++index)
        {
            shares[index] = m_Distribution[index]->GetShare();
        }
        ReadFixedListInto(reader, shares);
        SetDistribution(shares);
        return;
    }
    case KEYWORD_ARMY:
    case KEYWORD_NAVY:
        ReadUnit(reader, key);
        return;
    case KEYWORD_INFANTRY:
    case KEYWORD_CAVALRY:
    case KEYWORD_ARTILLERY:
    case KEYWORD_BIG_SHIP:
    case KEYWORD_LIGHT_SHIP:
    case KEYWORD_GALLEY:
    case KEYWORD_TRANSPORT:
        ReadPreferredSubUnit(reader, key);
        return;
    case KEYWORD_HISTORICAL_IDEAS:
        ReadHistoricalIdeas(reader);
        return;
    case KEYWORD_HISTORICAL_UNITS:
        ReadHistoricalUnits(reader);
        return;
    case KEYWORD_LOAN:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        // A loan is taken as read, without the checks an offered loan passes.
        auto* const pLoan = new CLoan();
        pLoan->Read(reader);
        m_Loans.Append(pLoan);
        return;
    }
    case KEYWORD_MODIFIER:
        ReadTemporaryModifier(reader);
        return;
    case KEYWORD_TOLERANCE:
        ReadFixedList(reader, m_Tolerance);
        return;
    case KEYWORD_LUCK:
        // Only yes sets the flag, and nothing here clears it. SkipToken consumes the value either
        // way.
        if (reader.GetValue().Match(KEYWORD_YES))
        {
            m_bLucky = true;
        }
        reader.SkipToken();
        return;
    case KEYWORD_CONVERT:
        if (reader.GetValue().Match(KEYWORD_YES))
        {
            m_bForceConverted = true;
        }
        reader.SkipToken();
        return;
    case KEYWORD_ELECTOR:
        if (reader.GetValue().Match(KEYWORD_YES))
        {
            // Assumes a game exists while countries are read.
            CCurrentGameState::AccessInstance()->AccessEmpire().AddElector(m_Tag, false);
        }
        reader.SkipToken();
        return;
    case KEYWORD_MANPOWER: pFixed = &m_Manpower; break;
    case KEYWORD_TREASURY: pFixed = &m_Treasury; break;
    case KEYWORD_CURRENT_INCOME: pFixed = &m_CurrentIncome; break;
    case KEYWORD_STABILITY: pFixed = &m_Stability; break;
    case KEYWORD_STABILITY_INVESTMENT: pFixed = &m_StabilityInvestment; break;
    case KEYWORD_INFLATION: pFixed = &m_Inflation; break;
    case KEYWORD_LAND_MAINTENANCE: pFixed = &m_LandMaintenanceSlider; break;
    case KEYWORD_NAVAL_MAINTENANCE: pFixed = &m_NavalMaintenanceSlider; break;
    case KEYWORD_WAR_EXHAUSTION: pFixed = &m_WarExhaustion; break;
    case KEYWORD_ARMY_TRADITION: pFixed = &m_ArmyTradition; break;
    case KEYWORD_NAVY_TRADITION: pFixed = &m_NavyTradition; break;
    case KEYWORD_BADBOY: pFixed = &m_Badboy; break;
    case KEYWORD_PRESTIGE: pFixed = &m_Prestige; break;
    case KEYWORD_ESTIMATED_MONTHLY_INCOME: pFixed = &m_EstimatedMonthlyIncome; break;
    default:
        ReadOtherKey(reader);
        return;
    }
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        // A block where a number belongs: its statements are not the country's.
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    // Reads the number into whichever member the switch chose.
    reader.Read(*pFixed);
}

void CCountry::ReadColor(CReader& reader)
{
    CColor color;
    // Errors are counted before and after reading. A colour that added any error is dropped whole,
    // so a partly read colour never replaces the old one.
    int32_t const errorsBefore = reader.GetErrorList().GetCount();
    color.Read(reader);
    if (reader.GetErrorList().GetCount() != errorsBefore)
    {
        return;
    }
    // The map colour also becomes the first unit colour, and the map colour is marked as defined.
    m_MapColor = color;
    m_UnitColors[UNIT_COLOR_0] = color;
    m_bMapColorDefined = true;
}

void CCountry::ReadNames(CReader& reader, CArray<CString>& names)
{
    reader.Read(names);
}

void CCountry::ReadDate(CReader& reader, CRZ5Date& date)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        // The engine date's own block form.
        date.Read(reader);
        return;
    }
    // The string form WriteDate produces.
    date.SetFromString(reader.GetValue().GetString());
}

void CCountry::ReadFixedList(CReader& reader, CArray<CFixedPoint>& values)
{
    // Clear of the member name, this passes to the shared list reader.
    ReadFixedListInto(reader, values);
}

void CCountry::ReadAwaitedRequest(CReader& reader)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    // The block reads one request and the function takes ownership of it. A rejected request is
    // freed when pRequest leaves scope.
    CAwaitedRequestBlock block;
    block.Read(reader);
    std::unique_ptr<CDiplomaticAction> pRequest = block.TakeRead();
    // Only a request to this country from another country of the game can
    // wait for its answer.
    if (pRequest == nullptr || !pRequest->IsRequest() || pRequest->GetRecipient() != m_Tag ||
        pRequest->GetActorCountry() == nullptr || pRequest->GetActor() == m_Tag)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "A request awaiting an answer of " << m_Tag.GetTagString()
                                               << " is left out: it names no kind or not this country";
        return;
    }
    // AwaitAnswer takes ownership.
    AwaitAnswer(std::move(pRequest));
}

void CCountry::ReadOfferedLoan(CReader& reader)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    // Held by unique_ptr, so a rejected loan is freed on return. release passes ownership to
    // AddOfferedLoan only once every check has passed.
    auto pLoan = std::make_unique<CLoan>();
    pLoan->Read(reader);
    // Only a loan of this country's own offer, under an identity of its own,
    // can wait for an answer; anything else would hand out money nobody lent.
    CID const& identity = pLoan->GetID();
    if (pLoan->GetLender().GetID() != m_Tag.GetID() || !identity.IsDynamic() ||
        FindOfferedLoan(identity) != nullptr || FindLoan(identity) != nullptr || pLoan->GetAmount() <= 0 ||
        pLoan->GetInterest() < 0)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "A loan offered by " << m_Tag.GetTagString()
                                               << " is left out: it is not this country's or its identity is taken";
        return;
    }
    AddOfferedLoan(pLoan.release());
}

void CCountry::ReadOtherKey(CReader& reader)
{
    // Tried in order: awaiting answer, offered loan, triggered modifier, policy, idea, then a
    // country tag. The first match consumes the value.
    CToken const& key = reader.GetKey();
    // Policies and ideas come first among the other keys; neither database
    // exists in this build. Then a country's tag: its diplomacy entry, whose
    // record does not exist yet either.
    CString const text = key.GetString();
    if (text == AWAITING_ANSWER_KEY)
    {
        ReadAwaitedRequest(reader);
        return;
    }
    if (text == OFFERED_LOAN_KEY)
    {
        ReadOfferedLoan(reader);
        return;
    }
    if (text == TRIGGERED_MODIFIER_KEY)
    {
        CTriggeredModifierDataBase const* const pTriggered = CTriggeredModifierDataBase::AccessInstance();
        CTriggeredModifier* const pModifier =
            const_cast<CTriggeredModifier*>(pTriggered->GetTriggeredModifier(reader.GetValue().GetString()));
        // An unknown name is dropped; the next monthly test decides again.
        if (pModifier != nullptr && !m_TriggeredModifiers.Find(pModifier).IsValid())
        {
            m_TriggeredModifiers.Append(pModifier);
        }
        reader.SkipToken();
        return;
    }
    // A name the policy database holds is never tried as an idea or a tag.
    if (CPolicyDataBase const* pPolicies = CPolicyDataBase::GetInstance();
        pPolicies != nullptr && pPolicies->GetPolicy(text) != nullptr)
    {
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        int position = 0;
        reader.Read(position);
        SetPolicyPosition(text, position, false);
        return;
    }
    if (CIdeaDataBase const* pIdeas = CIdeaDataBase::GetInstance(); pIdeas != nullptr)
    {
        if (CIdea const* const pIdea = pIdeas->GetIdea(text))
        {
            AddIdea(pIdea, false);
            reader.SkipToken();
            return;
        }
    }
    if (text.GetSize() == CCountryTag::TAG_LENGTH)
    {
        CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(key.GetText());
        // The database's tag is used only when its ID is nonzero, it is not the unknown tag, and
        // it carries exactly the key's letters.
        if (tag.GetID() != 0 && !tag.IsTag(UNKNOWN_TAG) && tag.IsTag(key.GetText()))
        {
            // GetRelation creates the status on first use, so reading a save fills entries not yet
            // present.
            CDiplomacyStatus* const pStatus = GetRelation(tag);
            if (pStatus == nullptr || !reader.GetValue().Match(TOKEN_OPEN_BRACE))
            {
                reader.ReportMalformed();
                reader.SkipToken();
                return;
            }
            pStatus->Read(reader);
            return;
        }
    }
    Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Unknown tag ==>'" << text << "'<==  in country file "
                                           << reader.GetFileName() << " # " << reader.GetLineNumber();
    // The value is passed over whole, so that a block's statements are not
    // taken for the country's; in a save game, which holds only what the
    // program wrote, the key is damage.
    if (reader.IsStrict())
    {
        reader.ReportUnexpected();
        return;
    }
    reader.SkipToken();
}

void CCountry::WriteTechnology(CWriter& writer) const
{
    // Nothing is written when the country has no technology status.
    if (m_pTechnologyStatus != nullptr)
    {
        writer.Write(KEYWORD_TECHNOLOGY, *static_cast<CPersistent const*>(m_pTechnologyStatus));
    }
}

void CCountry::ReadTechnology(CReader& reader)
{
    if (m_pTechnologyStatus == nullptr || !reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    // Saves made before the status wrote its own block hold a flat list of numbers.
    CToken const& first = reader.PeekNext();
    bool const flat = first.Match(TOKEN_NUMBER) || first.Match(TOKEN_FLOAT) || first.Match(TOKEN_UNSIGNED);
    if (!flat)
    {
        m_pTechnologyStatus->Read(reader);
        return;
    }
    ReadFlatTechnology(reader);
}

void CCountry::ReadFlatTechnology(CReader& reader)
{
    CArray<CFixedPoint> values;
    ::ReadFixedList(reader, values);
    CArray<CTechnologyTable*> const& tables = CTechnologyDataBase::AccessInstance()->GetTables();
    // Values pair up per table, in the database's table order. For example, [3, 0.5, 7, 0.2] gives
    // table 0 level 3 with progress 0.5, and table 1 level 7 with progress 0.2. Reading stops at
    // the shorter of the two, and an odd trailing value is ignored.
    for (size_t index = 0; index < tables.size() && 2 * index + 1 < values.size(); ++index)
    {
        CFixedPoint const level = values[2 * index];
        // A level is a whole number within the table.
        if (level.GetUnderlyingValue() % CFixedPoint::GetResolution() != 0 || level < CFixedPoint() ||
            level.GetTruncated() >= tables[index]->GetNumberOfLevels())
        {
            reader.ReportMalformed();
            continue;
        }
        m_pTechnologyStatus->SetLevel(*tables[index], level.GetTruncated());
        m_pTechnologyStatus->SetProgress(*tables[index], values[2 * index + 1]);
    }
}

void CCountry::ReadTemporaryModifier(CReader& reader)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    // Held by unique_ptr, so a dropped modifier is freed on return.
    auto pTimed = std::make_unique<CTimedModifier>();
    pTimed->Read(reader);
    // A name the static modifiers do not hold adds nothing and is dropped.
    if (pTimed->GetModifier() == nullptr)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "A temporary modifier of " << m_Tag.GetTagString()
                                               << " names no static modifier and is dropped";
        return;
    }
    m_TemporaryModifiers.Append(pTimed.release());
}

void CCountry::InitPostRead()
{
    // Only a country that read no graphical culture falls back to the default type and gets the
    // log entry.
    if (m_pGraphicalCulture != nullptr)
    {
        return;
    }
    CGraphicalCultureTypeDataBase const* const pDatabase = CGraphicalCultureTypeDataBase::GetInstance();
    m_pGraphicalCulture = pDatabase != nullptr ? pDatabase->GetCultureType(CString(DEFAULT_GRAPHICAL_CULTURE)) : nullptr;
    Log(__FILE__, __LINE__, GameError.GetKey()) << "No gfxculturetype set for " << m_Tag.GetTagString();
}
