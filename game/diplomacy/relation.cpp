// The relation kinds: their save form, expiry and how they bind the statuses of their two countries.
#include "game/diplomacy/relation.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/world/gamestate.h"

namespace
{
char const UNKNOWN_TAG[] = "XXX";

// The tag of a value that names a country of the database exactly; "---" otherwise.
CCountryTag LookUpTag(CString const& text)
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    // A missing database, or a text that is not exactly TAG_LENGTH characters long, gives the
    // empty tag "---".
    if (pCountries == nullptr || text.GetSize() != CCountryTag::TAG_LENGTH)
    {
        return CCountryTag();
    }
    CCountryTag const tag = pCountries->GetTag(text.GetCharPtr());
    // The ID must lie strictly between 0 and the country count, and must not be UNKNOWN_TAG. The
    // tag that the lookup returns must also carry the same text, so a lookup that yields some
    // other tag is refused.
    if (tag.GetID() <= 0 || tag.GetID() >= pCountries->GetCount() || tag.IsTag(UNKNOWN_TAG) ||
        !tag.IsTag(text.GetCharPtr()))
    {
        return CCountryTag();
    }
    return tag;
}

bool ReadRelationTag(CReader& reader, CCountryTag& tag)
{
    // A block where a tag is expected is reported and skipped whole, and the tag keeps its old
    // value.
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    CString text;
    reader.Read(text);
    CCountryTag const found = LookUpTag(text);
    // An unknown tag is reported and the target stays unchanged. The read value is still consumed
    // by Read above.
    if (found.GetID() == 0)
    {
        reader.ReportMalformed();
        return false;
    }
    tag = found;
    return true;
}

bool ReadRelationDate(CReader& reader, CRZ5Date& date)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    CString text;
    reader.Read(text);
    // A date is taken from the text as given. Only a block is refused.
    date.SetFromString(text);
    return true;
}

void ReadYes(CReader& reader, bool& flag)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    // Any token other than the yes keyword sets the flag false, and the token is then passed over.
    flag = reader.GetValue().Match(KEYWORD_YES);
    reader.SkipToken();
}

CRZ5Date Later(CRZ5Date date, int years, int months)
{
    // Years are added first, then months. Example: a start of 1500-03-01 with (20, 0) gives
    // 1520-03-01.
    date.AddYears(years);
    date.AddMonths(months);
    return date;
}
} // namespace

CRelation::~CRelation() = default;

void CRelation::Init(CCountryTag const& first, CCountryTag const& second, CRZ5Date const& date)
{
    m_First = first;
    m_Second = second;
    m_StartDate = date;
}

bool CRelation::HasValidCountries() const
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr)
    {
        return false;
    }
    auto const valid = [pCountries](CCountryTag const& tag)
    { return tag.GetID() > 0 && tag.GetID() < pCountries->GetCount() && !tag.IsTag(UNKNOWN_TAG); };
    // Both tags must lie strictly between 0 and the country count, must not be UNKNOWN_TAG, and
    // must differ from each other.
    return valid(m_First) && valid(m_Second) && m_First != m_Second;
}

bool CRelation::CanExpire(CRZ5Date const& /*today*/) const
{
    // The base kind never expires. Guarantee, warning, claim and subsidies override this.
    return false;
}

void CRelation::OnEnable()
{
}

void CRelation::OnDisable()
{
}

namespace
{
CDiplomacyStatus* RelationStatusOf(CCountryTag const& owner, CCountryTag const& target)
{
    CCountry* const pCountry = CountryOfCurrentGame(owner);
    return pCountry != nullptr ? pCountry->GetRelation(target) : nullptr;
}
} // namespace

CDiplomacyStatus* CRelation::FirstStatus() const
{
    // The first country's status towards the second. It is null if the tags fail HasValidCountries
    // or the first is not in the game.
    return HasValidCountries() ? RelationStatusOf(m_First, m_Second) : nullptr;
}

CDiplomacyStatus* CRelation::SecondStatus() const
{
    return HasValidCountries() ? RelationStatusOf(m_Second, m_First) : nullptr;
}

void CRelation::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_FIRST, m_First.GetTagString());
    writer.Write(KEYWORD_SECOND, m_Second.GetTagString());
    // A cancelled relation writes the cancel flag in place of its start date.
    if (m_bCancel)
    {
        writer.WriteTokenValue(KEYWORD_CANCEL, KEYWORD_YES);
    }
    else
    {
        writer.Write(KEYWORD_START_DATE, m_StartDate.GetRz5String());
    }
}

void CRelation::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_FIRST:
        // A failed tag read leaves the earlier value in place, and HasValidCountries later judges
        // the pair.
        ReadRelationTag(reader, m_First);
        break;
    case KEYWORD_SECOND:
        ReadRelationTag(reader, m_Second);
        break;
    case KEYWORD_START_DATE:
        ReadRelationDate(reader, m_StartDate);
        break;
    case KEYWORD_END_DATE:
        ReadRelationDate(reader, m_EndDate);
        break;
    case KEYWORD_CANCEL:
        ReadYes(reader, m_bCancel);
        break;
    default:
        // Other keys are passed over whole.
        reader.SkipToken();
        break;
    }
}

std::unique_ptr<CRelation> CRelation::Create(int token)
{
    // Each token makes one concrete kind. An unknown token gives null, so callers must test the
    // result.
    switch (token)
    {
    case KEYWORD_ALLIANCE: return std::make_unique<CAlliance>();
    case KEYWORD_GUARANTEE: return std::make_unique<CGuarantee>();
    case KEYWORD_ROYAL_MARRIAGE: return std::make_unique<CRoyalMarriage>();
    case KEYWORD_UNION: return std::make_unique<CUnion>();
    case KEYWORD_VASSAL: return std::make_unique<CVassal>();
    case KEYWORD_CASUS_BELLI: return std::make_unique<CCasusBelli>();
    case KEYWORD_TRADE_AGREEMENT: return std::make_unique<CTradeAgreement>();
    case KEYWORD_WARNING: return std::make_unique<CWarning>();
    case KEYWORD_SUBSIDIES: return std::make_unique<CSubsidies>();
    default: return nullptr;
    }
}

// Each kind binds both statuses through one of their pointers; disabling
// forgets the relation only where the status still refers to this one.
#define RZ5_BOTH_STATUSES(Class, Setter, Getter)                                                                   \
    void Class::OnEnable()                                                                                       \
    {                                                                                                            \
        for (CDiplomacyStatus* pStatus : {FirstStatus(), SecondStatus()})                                        \
        {                                                                                                        \
            if (pStatus != nullptr)                                                                              \
            {                                                                                                    \
                pStatus->Setter(this);                                                                           \
            }                                                                                                    \
        }                                                                                                        \
    }                                                                                                            \
    void Class::OnDisable()                                                                                      \
    {                                                                                                            \
        for (CDiplomacyStatus* pStatus : {FirstStatus(), SecondStatus()})                                        \
        {                                                                                                        \
            if (pStatus != nullptr && pStatus->Getter() == this)                                                 \
            {                                                                                                    \
                pStatus->Setter(nullptr);                                                                        \
            }                                                                                                    \
        }                                                                                                        \
    }

// The macro gives each kind its OnEnable and OnDisable. The identity test in OnDisable keeps a
// relation of the same kind that was set later from being cleared by an older one.
RZ5_BOTH_STATUSES(CAlliance, SetAlliance, GetAlliance)
RZ5_BOTH_STATUSES(CGuarantee, SetGuarantee, GetGuarantee)
RZ5_BOTH_STATUSES(CRoyalMarriage, SetRoyalMarriage, GetRoyalMarriage)
RZ5_BOTH_STATUSES(CTradeAgreement, SetTradeAgreement, GetTradeAgreement)
RZ5_BOTH_STATUSES(CWarning, SetWarning, GetWarning)
RZ5_BOTH_STATUSES(CSubsidies, SetSubsidies, GetSubsidies)
#undef RZ5_BOTH_STATUSES

namespace
{
// The junior partner's flags and overlord follow its statuses.
void UpdateSubjects(CCountryTag const& first, CCountryTag const& second)
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return;
    }
    // Each country of the two that is in the game updates from its statuses. A missing game state
    // does nothing.
    for (CCountryTag const& tag : {first, second})
    {
        if (CCountry* const pCountry = CountryOfCurrentGame(tag))
        {
            pCountry->UpdateSubjectStatus();
        }
    }
}
} // namespace

void CDependency::OnEnable()
{
    // Union and vassal share the one dependency pointer. The pointer is set before UpdateSubjects,
    // so the update reads the new dependency.
    for (CDiplomacyStatus* pStatus : {FirstStatus(), SecondStatus()})
    {
        if (pStatus != nullptr)
        {
            pStatus->SetDependency(this);
        }
    }
    UpdateSubjects(GetFirst(), GetSecond());
}

void CDependency::OnDisable()
{
    // Only a status that still points to this dependency is cleared, and both countries are
    // updated afterwards.
    for (CDiplomacyStatus* pStatus : {FirstStatus(), SecondStatus()})
    {
        if (pStatus != nullptr && pStatus->GetDependency() == this)
        {
            pStatus->SetDependency(nullptr);
        }
    }
    UpdateSubjects(GetFirst(), GetSecond());
}

int CAlliance::GetToken() const { return KEYWORD_ALLIANCE; }
int CGuarantee::GetToken() const { return KEYWORD_GUARANTEE; }
int CRoyalMarriage::GetToken() const { return KEYWORD_ROYAL_MARRIAGE; }
int CUnion::GetToken() const { return KEYWORD_UNION; }
int CVassal::GetToken() const { return KEYWORD_VASSAL; }
int CCasusBelli::GetToken() const { return KEYWORD_CASUS_BELLI; }
int CTradeAgreement::GetToken() const { return KEYWORD_TRADE_AGREEMENT; }
int CWarning::GetToken() const { return KEYWORD_WARNING; }
int CSubsidies::GetToken() const { return KEYWORD_SUBSIDIES; }

bool CGuarantee::CanExpire(CRZ5Date const& today) const
{
    // Strictly later: a guarantee started 1500-01-01 can expire on any day after 1520-01-01, but
    // not on that day.
    return Later(GetStartDate(), 20, 0) < today;
}

bool CWarning::CanExpire(CRZ5Date const& today) const
{
    return Later(GetStartDate(), 20, 0) < today;
}

bool CCasusBelli::CanExpire(CRZ5Date const& today) const
{
    // A claim lasts one year. Example: started 1600-06-01, it can expire after 1601-06-01.
    return Later(GetStartDate(), 1, 0) < today;
}

bool CSubsidies::CanExpire(CRZ5Date const& today) const
{
    // The duration counts months from the start. Example: 18 months from 1600-01-01 gives
    // 1601-07-01.
    return Later(GetStartDate(), 0, m_nDuration) < today;
}

void CCasusBelli::OnEnable()
{
    // A claim is listed only on the first country's status, and only once. Enabling it a second
    // time adds nothing.
    CDiplomacyStatus* const pStatus = FirstStatus();
    if (pStatus != nullptr && !pStatus->GetCasusBellis().Find(this).IsValid())
    {
        pStatus->GetCasusBellis().Append(this);
        pStatus->HasChanged();
    }
}

void CCasusBelli::OnDisable()
{
    if (CDiplomacyStatus* const pStatus = FirstStatus())
    {
        // The claim is removed only from the first status's list, the same list OnEnable adds to.
        pStatus->GetCasusBellis().Remove(this);
    }
}

void CSubsidies::WriteMembers(CWriter& writer) const
{
    CRelation::WriteMembers(writer);
    writer.Write(KEYWORD_AMOUNT, static_cast<int>(m_nAmount));
    writer.Write(KEYWORD_DURATION, static_cast<int>(m_nDuration));
}

void CSubsidies::ReadMember(CReader& reader, int key)
{
    int value = 0;
    switch (key)
    {
    case KEYWORD_AMOUNT:
        // The amount is taken as read, with no range test.
        reader.Read(value);
        m_nAmount = value;
        break;
    case KEYWORD_DURATION:
        reader.Read(value);
        // A negative duration is reported and the earlier duration is kept.
        if (value < 0)
        {
            reader.ReportMalformed();
            break;
        }
        m_nDuration = value;
        break;
    default:
        CRelation::ReadMember(reader, key);
        break;
    }
}

// CDiplomacyStatus

CDiplomacyStatus::CDiplomacyStatus(CCountryTag const& target) : m_Target(target)
{
    // A new status starts empty and is not marked changed.
    Clear();
    m_bChanged = false;
}

CDiplomacyStatus::~CDiplomacyStatus() = default;

void CDiplomacyStatus::SetValue(CFixedPoint const& value)
{
    CFixedPoint clamped = value;
    // Example: a value below MIN_VALUE is stored as MIN_VALUE, and the status is marked changed
    // even when the value is the same.
    if (clamped < CFixedPoint(MIN_VALUE))
    {
        clamped = CFixedPoint(MIN_VALUE);
    }
    if (clamped > CFixedPoint(MAX_VALUE))
    {
        clamped = CFixedPoint(MAX_VALUE);
    }
    m_Value = clamped;
    m_bChanged = true;
}

void CDiplomacyStatus::SetAlliance(CAlliance* pAlliance)
{
    m_pAlliance = pAlliance;
    m_bChanged = true;
}

void CDiplomacyStatus::SetRoyalMarriage(CRoyalMarriage* pMarriage)
{
    m_pRoyalMarriage = pMarriage;
    m_bChanged = true;
}

void CDiplomacyStatus::SetTradeAgreement(CTradeAgreement* pAgreement)
{
    m_pTradeAgreement = pAgreement;
    m_bChanged = true;
}

void CDiplomacyStatus::SetGuarantee(CGuarantee* pGuarantee)
{
    m_pGuarantee = pGuarantee;
    m_bChanged = true;
}

void CDiplomacyStatus::SetWarning(CWarning* pWarning)
{
    m_pWarning = pWarning;
    m_bChanged = true;
}

void CDiplomacyStatus::SetDependency(CDependency* pDependency)
{
    m_pDependency = pDependency;
    m_bChanged = true;
}

void CDiplomacyStatus::SetWar(CWar* pWar)
{
    m_pWar = pWar;
    m_bChanged = true;
}

void CDiplomacyStatus::SetPermanentCasusBelli(bool bHas)
{
    m_bPermanentCasusBelli = bHas;
    m_bChanged = true;
}

void CDiplomacyStatus::SetEmbargoing(bool bEmbargoing)
{
    m_bEmbargoing = bEmbargoing;
    m_bChanged = true;
}

void CDiplomacyStatus::SetMilitaryAccess(bool bAccess)
{
    m_bMilitaryAccess = bAccess;
    m_bChanged = true;
}

bool CDiplomacyStatus::IsGuaranteed() const
{
    // True when the target is the guarantee's first country. IsGuaranting is true when it is the
    // second. The two exclude each other while the countries differ.
    return m_pGuarantee != nullptr && m_pGuarantee->GetFirst() == m_Target;
}

bool CDiplomacyStatus::IsGuaranting() const
{
    return m_pGuarantee != nullptr && m_pGuarantee->GetSecond() == m_Target;
}

bool CDiplomacyStatus::IsWarned() const
{
    return m_pWarning != nullptr && m_pWarning->GetFirst() == m_Target;
}

bool CDiplomacyStatus::IsWarning() const
{
    return m_pWarning != nullptr && m_pWarning->GetSecond() == m_Target;
}

bool CDiplomacyStatus::HasUnion() const
{
    // Union and vassal share m_pDependency, so the dependency's token tells them apart.
    return m_pDependency != nullptr && m_pDependency->GetToken() == KEYWORD_UNION;
}

bool CDiplomacyStatus::IsLeadingUnion() const
{
    // True when the target is the union's second country. IsLesserInUnion is true when it is the
    // first.
    return HasUnion() && m_pDependency->GetSecond() == m_Target;
}

bool CDiplomacyStatus::IsLesserInUnion() const
{
    return HasUnion() && m_pDependency->GetFirst() == m_Target;
}

bool CDiplomacyStatus::IsLeadingVassal() const
{
    return m_pDependency != nullptr && m_pDependency->GetToken() == KEYWORD_VASSAL &&
           m_pDependency->GetSecond() == m_Target;
}

bool CDiplomacyStatus::IsLesserInVassal() const
{
    return m_pDependency != nullptr && m_pDependency->GetToken() == KEYWORD_VASSAL &&
           m_pDependency->GetFirst() == m_Target;
}

bool CDiplomacyStatus::PaySubsidies() const
{
    // True when the target is the subsidies' second country. RecievesSubsidies is true when it is
    // the first.
    return m_pSubsidies != nullptr && m_pSubsidies->GetSecond() == m_Target;
}

bool CDiplomacyStatus::RecievesSubsidies() const
{
    return m_pSubsidies != nullptr && m_pSubsidies->GetFirst() == m_Target;
}

bool CDiplomacyStatus::HasFriendlyAgreement() const
{
    // The military access flag counts as friendly along with every pointer except war and warning.
    return m_pRoyalMarriage != nullptr || m_pTradeAgreement != nullptr || m_pAlliance != nullptr ||
           m_pDependency != nullptr || m_bMilitaryAccess || m_pGuarantee != nullptr || m_pSubsidies != nullptr;
}

bool CDiplomacyStatus::HasHostileAgreement() const
{
    // Any war, claim or embargo makes the status hostile.
    return m_pWar != nullptr || HasCasusBelli() || m_bEmbargoing;
}

bool CDiplomacyStatus::HasTruce(CRZ5Date const& today) const
{
    if (m_pWar != nullptr)
    {
        return false;
    }
    // Example: a last war dated 1600-03-01 gives a truce from that day until 1605-02-28. A war in
    // progress is never a truce.
    return m_LastWar <= today && today < Later(m_LastWar, 5, 0);
}

bool CDiplomacyStatus::HasChanged()
{
    // Reading the flag resets it, so only the first caller after a change sees true.
    bool const bChanged = m_bChanged;
    m_bChanged = false;
    return bChanged;
}

void CDiplomacyStatus::Clear()
{
    m_pSubsidies = nullptr;
    m_pAlliance = nullptr;
    m_pDependency = nullptr;
    m_pRoyalMarriage = nullptr;
    m_pTradeAgreement = nullptr;
    m_pGuarantee = nullptr;
    m_pWarning = nullptr;
    m_pWar = nullptr;
    m_Value = CFixedPoint();
    m_CasusBellis.RemoveAll();
    m_bPermanentCasusBelli = false;
    m_bEmbargoing = false;
    m_bMilitaryAccess = false;
    m_bFightingWarTogether = false;
    m_LastWar = CRZ5Date();
    m_LastSendDiplomat = CRZ5Date();
}

void CDiplomacyStatus::TakeOverFrom(CDiplomacyStatus& other)
{
    // Without this guard, taking over from itself would copy nothing and then Clear would wipe the
    // status.
    if (&other == this)
    {
        return;
    }
    // The target, the last war date and the last diplomat date are not copied, and the other
    // status clears them.
    m_Value = other.m_Value;
    m_pGuarantee = other.m_pGuarantee;
    m_pWarning = other.m_pWarning;
    m_pRoyalMarriage = other.m_pRoyalMarriage;
    m_pTradeAgreement = other.m_pTradeAgreement;
    m_pAlliance = other.m_pAlliance;
    m_pDependency = other.m_pDependency;
    m_pWar = other.m_pWar;
    m_bPermanentCasusBelli = other.m_bPermanentCasusBelli;
    m_bFightingWarTogether = other.m_bFightingWarTogether;
    m_bEmbargoing = other.m_bEmbargoing;
    m_bMilitaryAccess = other.m_bMilitaryAccess;
    m_pSubsidies = other.m_pSubsidies;
    // The claims are relations of the world's diplomacy that move to the new
    // tag with the others; a load lists them where they then stand.
    m_CasusBellis = other.m_CasusBellis;
    // Both statuses are marked changed: this one for what it took, the other for being cleared.
    m_bChanged = true;
    other.Clear();
    other.m_bChanged = true;
}

void CDiplomacyStatus::CheckExpirations()
{
    CCurrentGameState* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    // Expired relations are gathered first and handled afterwards. Destroying or disabling one
    // changes these pointers and the claim list while the loop would still be reading them.
    CList<CRelation*> expired;
    // Only guarantees, warnings and subsidies are tested here, along with the claims below. Other
    // kinds never expire through this path.
    for (CRelation* pRelation : {static_cast<CRelation*>(m_pGuarantee), static_cast<CRelation*>(m_pWarning),
                                 static_cast<CRelation*>(m_pSubsidies)})
    {
        if (pRelation != nullptr && pRelation->CanExpire(today))
        {
            expired.Append(pRelation);
        }
    }
    for (CCasusBelli* pClaim : m_CasusBellis)
    {
        if (pClaim->CanExpire(today))
        {
            expired.Append(pClaim);
        }
    }
    CDiplomacy& diplomacy = pGameState->AccessDiplomacy();
    for (CRelation* pRelation : expired)
    {
        // A relation the diplomacy owns is destroyed. Any other relation is taken out of the
        // active set and unbound from its statuses.
        if (diplomacy.IsOwned(pRelation))
        {
            diplomacy.DestroyRelation(pRelation);
        }
        else
        {
            // One the history owns only leaves the game.
            diplomacy.RemActive(pRelation);
            pRelation->OnDisable();
        }
    }
}

bool CDiplomacyStatus::IsSaveEmpty() const
{
    // This matches what WriteMembers leaves out: a zero value, no flags, and dates of year 1 or
    // earlier.
    return m_Value == CFixedPoint() && !m_bEmbargoing && !m_bMilitaryAccess && m_LastSendDiplomat.GetYear() <= 1 &&
           m_LastWar.GetYear() <= 1;
}

void CDiplomacyStatus::WriteMembers(CWriter& writer) const
{
    // The monthly drift moves the value by thousandths, and a loaded game must
    // go on from the same value: a value with a fraction is written in full,
    // in the binary form as its decimal text (a number there is read whole).
    if (m_Value == CFixedPoint(m_Value.GetTruncated()))
    {
        // Example: a value of 12.000 is written as the number 12. A value of 12.345 goes on to the
        // branches below.
        writer.Write(KEYWORD_VALUE, static_cast<int>(m_Value.GetTruncated()));
    }
    else if (writer.IsBinary())
    {
        // In the binary form, a value with a fraction is written as its decimal text, which
        // ReadMember parses back whole.
        writer.Write(KEYWORD_VALUE, CToken(m_Value).GetString());
    }
    else
    {
        writer.Write(KEYWORD_VALUE, m_Value);
    }
    if (m_bEmbargoing)
    {
        writer.WriteTokenValue(KEYWORD_TRADE_REFUSAL, KEYWORD_YES);
    }
    if (m_bMilitaryAccess)
    {
        writer.WriteTokenValue(KEYWORD_MILITARY_ACCESS, KEYWORD_YES);
    }
    if (m_LastSendDiplomat.GetYear() > 1)
    {
        writer.Write(KEYWORD_LAST_SEND_DIPLOMAT, m_LastSendDiplomat.GetRz5String());
    }
    if (m_LastWar.GetYear() > 1)
    {
        writer.Write(KEYWORD_LAST_WAR, m_LastWar.GetRz5String());
    }
}

void CDiplomacyStatus::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_VALUE:
    {
        // A block where a value is expected is reported and skipped whole, and the value stays
        // unchanged.
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            break;
        }
        // Written as a whole number: the binary form would otherwise read it as
        // thousandths. The text form also takes a decimal.
        if (reader.IsBinary() && reader.GetValue().GetType() == TOKEN_STRING)
        {
            CFixedPoint value;
            // Text that does not parse is reported and the value stays unchanged. SetValue clamps
            // any value that does parse.
            if (reader.GetValue().ReadValue(value))
            {
                SetValue(value);
            }
            else
            {
                reader.ReportMalformed();
            }
        }
        else if (reader.IsBinary())
        {
            int value = 0;
            reader.Read(value);
            // A binary number is always a whole value. Example: 12 reads as 12.000, not as
            // thousandths.
            SetValue(CFixedPoint(value));
        }
        else
        {
            CFixedPoint value;
            reader.Read(value);
            SetValue(value);
        }
        break;
    }
    case KEYWORD_TRADE_REFUSAL:
        ReadYes(reader, m_bEmbargoing);
        break;
    case KEYWORD_MILITARY_ACCESS:
        // Every flag read here goes through ReadYes, so any token other than yes clears it.
        ReadYes(reader, m_bMilitaryAccess);
        break;
    case KEYWORD_LAST_SEND_DIPLOMAT:
        ReadRelationDate(reader, m_LastSendDiplomat);
        break;
    case KEYWORD_LAST_WAR:
        ReadRelationDate(reader, m_LastWar);
        break;
    default:
        // Unknown keys are skipped whole.
        reader.SkipToken();
        break;
    }
}
