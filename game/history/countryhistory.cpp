/*
 * Reads a country's history script into change entries, writes them back out, and applies or
 * undoes each change on the country. CCountryHistory::ReadMember turns each dated block into a
 * child CCountryHistoryEntry for the same country; CCountryHistoryEntry::ReadMember maps every
 * other key to one change object and adds it with AddHistory. Most changes save the value they
 * replace in Execute(true) and put it back in Execute(false), so an undo is only right after the
 * forward run of the same entry. Culture, elector and flag changes instead choose add or remove
 * from their key or value and the direction.
 */
#include "game/history/countryhistory.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The current value token's text, for keys whose value is a single name.
CString ValueText(CReader& reader)
{
    return CString(reader.GetValue().GetText());
}

// The empire of the current game state, used by the elector and emperor changes.
CEmpire& Empire()
{
    return CCurrentGameState::AccessInstance()->AccessEmpire();
}

// Logs "what", the offending text and the country; each "what" string ends in a space so the text
// follows it directly.
void LogUnknown(char const* what, CString const& text, CString const& country)
{
    Log(__FILE__, __LINE__, GameError.GetKey()) << what << text << " in " << country;
}
} // namespace

// Blocks

int CCountryHistoryEntry::GetToken() const
{
    return KEYWORD_COUNTRY;
}

CString CCountryHistoryEntry::GetCountryName() const
{
    return m_pCountry != nullptr ? m_pCountry->GetName() : CString("(no country)");
}

// An entry with no children writes nothing, so an empty dated block is dropped from the output.
void CCountryHistoryEntry::Write(CWriter& writer) const
{
    if (HasChildren())
    {
        CPersistent::Write(writer);
    }
}

void CCountryHistoryEntry::WriteMembers(CWriter& writer) const
{
    WriteChildren(writer);
}

// The history itself calls CPersistent::Write directly, so it is written even with no children.
void CCountryHistory::Write(CWriter& writer) const
{
    CPersistent::Write(writer);
}

void CCountryHistory::ReadMember(CReader& reader, int key)
{
    char const* const text = reader.GetKey().GetText();
    // Only a key that looks like a history date and opens a brace starts a dated block; anything
    // else falls through to the undated handling below.
    if (IsHistoryDateKey(text) && reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        CRZ5Date date;
        date.SetFromString(CString(text));
        // The block is read with the history's own country, so its changes act on the same
        // country.
        auto* const pBlock = new CCountryHistoryEntry(GetCountry());
        pBlock->Read(reader);
        SetJustOurDate(date);
        AddHistory(pBlock);
        return;
    }
    // Any other key is read as an undated change on the history itself.
    CCountryHistoryEntry::ReadMember(reader, key);
}

void CCountryHistoryEntry::ReadMember(CReader& reader, int key)
{
    // Each case leaves its change in pRecord and breaks, so the single AddHistory at the end adds
    // it. Cases that return early (a malformed monarch, an unknown key) add nothing.
    CHistoryEntry* pRecord = nullptr;
    switch (key)
    {
    case KEYWORD_PRIMARY_CULTURE:
    case KEYWORD_ADD_ACCEPTED_CULTURE:
    case KEYWORD_REMOVE_ACCEPTED_CULTURE:
    {
        // The three culture keys share one class; the stored key later decides whether Execute
        // sets, adds or removes.
        auto* const pChange = new CCountryCultureChange(m_pCountry, key);
        pChange->AssignMember(ValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_RELIGION:
    {
        auto* const pChange = new CCountryReligionChange(m_pCountry);
        pChange->AssignMember(ValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_CAPITAL:
    {
        int province = 0;
        reader.Read(province);
        auto* const pChange = new CCountryCapitalChange(m_pCountry);
        pChange->AssignProvince(province);
        pRecord = pChange;
        break;
    }
    case KEYWORD_MONARCH:
    {
        // A monarch must be a block; any other value is reported as malformed and no change is
        // recorded.
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            return;
        }
        CMonarch* const pMonarch = CMonarch::CreateMonarch();
        pMonarch->Read(reader);
        // A monarch read without being created is given a historical ID before the change takes
        // it.
        if (!pMonarch->IsCreated())
        {
            pMonarch->SetHistoricalID();
        }
        auto* const pChange = new CMonarchChange(m_pCountry);
        pChange->AssignMember(pMonarch);
        pRecord = pChange;
        break;
    }
    case KEYWORD_UNION:
    {
        unsigned int number = 0;
        // A union holds only a monarch ID number; CUnionMonarchChange::GetNew resolves it to a
        // monarch on each call.
        reader.Read(number);
        auto* const pChange = new CUnionMonarchChange(m_pCountry);
        pChange->AssignMember(CID(CMonarch::IDENTITY_TYPE, number));
        pRecord = pChange;
        break;
    }
    case KEYWORD_TECHNOLOGY_GROUP:
    {
        auto* const pChange = new CTechGroupChange(m_pCountry);
        pChange->AssignMember(ValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_GOVERNMENT:
    {
        auto* const pChange = new CGovernmentChange(m_pCountry);
        pChange->AssignMember(ValueText(reader));
        pRecord = pChange;
        break;
    }
    case KEYWORD_ELECTOR:
    {
        auto* const pChange = new CElectorChange(m_pCountry);
        // Only the exact text "yes" makes the country an elector; any other value records a
        // removal.
        pChange->AssignMember(ValueText(reader) == "yes");
        pRecord = pChange;
        break;
    }
    case KEYWORD_EMPEROR:
        // The emperor key's value is skipped; the key alone records the change.
        reader.SkipToken();
        pRecord = new CEmperorChange(m_pCountry);
        break;
    case KEYWORD_SET_COUNTRY_FLAG:
    case KEYWORD_CLR_COUNTRY_FLAG:
    {
        CString name;
        reader.Read(name);
        auto* const pChange = new CCountryFlagChange(m_pCountry, key);
        pChange->AssignMember(name);
        pRecord = pChange;
        break;
    }
    default:
    {
        // An unknown key is tried as a policy, then an idea, then a technology table, and only
        // with a plain value, never a block. The first match wins, so a name that is both a policy
        // and an idea becomes a policy change.
        CString const name(reader.GetKey().GetText());
        bool const bBlock = reader.GetValue().Match(TOKEN_OPEN_BRACE);
        CPolicyDataBase const* const pPolicies = CPolicyDataBase::GetInstance();
        CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
        CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
        CPolicyDefinition const* const pPolicy = pPolicies != nullptr ? pPolicies->GetPolicy(name) : nullptr;
        CIdea const* const pIdea = pIdeas != nullptr ? pIdeas->GetIdea(name) : nullptr;
        CTechnologyTable const* const pTable = pTechnology->GetTable(name);
        if (!bBlock && pPolicy != nullptr)
        {
            int position = 0;
            reader.Read(position);
            auto* const pChange = new CPolicyChange(m_pCountry, pPolicy);
            pChange->AssignMember(position);
            pRecord = pChange;
            break;
        }
        if (!bBlock && pIdea != nullptr)
        {
            auto* const pChange = new CIdeaChange(m_pCountry, pIdea);
            pChange->AssignMember(ValueText(reader) == "yes");
            pRecord = pChange;
            break;
        }
        if (!bBlock && pTable != nullptr)
        {
            int level = 0;
            reader.Read(level);
            auto* const pChange = new CTechnologyChange(m_pCountry, pTable);
            pChange->AssignMember(level);
            pRecord = pChange;
            break;
        }
        // A key matching none of them is logged with the file and line, and its value is passed
        // over so reading can go on.
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Unknown History Command ==>'" << name << "'<==  for Country"
                                                    << reader.GetFileName() << " line " << reader.GetLineNumber();
        PassOverUnknown(reader);
        return;
    }
    }
    AddHistory(pRecord);
}

// Cultures and religion

CCountryCultureChange::CCountryCultureChange(CCountry* pCountry, int key)
    : CCountryHistoryEntry(pCountry)
    , m_nKey(key)
    , m_pCulture(CNullCulture::GetNullCulture())
    , m_pReplaced(CNullCulture::GetNullCulture())
{
}

// An unknown culture is logged with a message that names the key, and the change keeps the null
// culture.
void CCountryCultureChange::AssignMember(CString const& text)
{
    CCultureDataBase const* const pDataBase = CCultureDataBase::GetInstance();
    CCulture const* const pCulture = pDataBase != nullptr ? pDataBase->GetCulture(text) : nullptr;
    if (pCulture != nullptr)
    {
        m_pCulture = pCulture;
        return;
    }
    char const* const what = m_nKey == KEYWORD_PRIMARY_CULTURE ? "Unknown primary culture "
                             : m_nKey == KEYWORD_ADD_ACCEPTED_CULTURE ? "Unknown add-culture "
                                                                      : "Unknown rem-culture ";
    LogUnknown(what, text, GetCountryName());
}

void CCountryCultureChange::Write(CWriter& writer) const
{
    // Written under its own stored key, so primary, add and remove changes keep their kind when
    // read back.
    writer.Write(m_nKey, CString(m_pCulture->GetTag()));
}

void CCountryCultureChange::Execute(bool bForwards)
{
    CCountry* const pCountry = GetCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    // The primary culture is replaced: forwards saves the current culture and sets the new one,
    // backwards puts the saved one back.
    if (m_nKey == KEYWORD_PRIMARY_CULTURE)
    {
        if (bForwards)
        {
            m_pReplaced = pCountry->GetPrimaryCulture();
            pCountry->SetPrimaryCulture(m_pCulture, false);
        }
        else
        {
            pCountry->SetPrimaryCulture(m_pReplaced, false);
        }
        return;
    }
    // Accepted cultures carry no saved state: an add runs AddAcceptedCulture forwards and
    // RemoveAcceptedCulture backwards, and a remove does the opposite. Example: a remove-culture
    // entry undone (bForwards false) compares false with false, which is true, so the culture is
    // added back.
    if ((m_nKey == KEYWORD_ADD_ACCEPTED_CULTURE) == bForwards)
    {
        pCountry->AddAcceptedCulture(m_pCulture, false);
    }
    else
    {
        pCountry->RemoveAcceptedCulture(m_pCulture, false);
    }
}

CCountryReligionChange::CCountryReligionChange(CCountry* pCountry)
    : CCountryHistoryEntry(pCountry)
    , m_pReligion(CNullReligion::GetNullReligion())
    , m_pReplaced(CNullReligion::GetNullReligion())
{
}

void CCountryReligionChange::AssignMember(CString const& text)
{
    CReligionDataBase const* const pDataBase = CReligionDataBase::GetInstance();
    // An unknown religion is logged, and the change keeps the null religion.
    CReligion* const pReligion = pDataBase != nullptr ? pDataBase->GetReligion(text) : nullptr;
    if (pReligion != nullptr)
    {
        m_pReligion = pReligion;
        return;
    }
    LogUnknown("Unknown religion ", text, GetCountryName());
}

int CCountryReligionChange::GetToken() const
{
    return KEYWORD_RELIGION;
}

void CCountryReligionChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_RELIGION, CString(m_pReligion->GetKey()));
}

void CCountryReligionChange::Execute(bool bForwards)
{
    if (GetCountry() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // Saves the current religion before replacing it, so the backwards run can restore it.
        m_pReplaced = GetCountry()->GetReligion();
        GetCountry()->SetReligion(m_pReligion, false);
    }
    else
    {
        GetCountry()->SetReligion(m_pReplaced, false);
    }
}

// Capital

int CCountryCapitalChange::GetToken() const
{
    return KEYWORD_CAPITAL;
}

void CCountryCapitalChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_CAPITAL, static_cast<int>(m_nProvince));
}

void CCountryCapitalChange::Execute(bool bForwards)
{
    if (GetCountry() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // Saves the current capital province before setting the new one, for the backwards run.
        m_nReplaced = GetCountry()->GetCapital();
        GetCountry()->SetCapital(m_nProvince, false);
    }
    else
    {
        GetCountry()->SetCapital(m_nReplaced, false);
    }
}

// Rulers

CMonarchChange::CMonarchChange(CCountry* pCountry)
    : CCountryHistoryEntry(pCountry)
    , m_pMonarch(CNullMonarch::GetNullMonarch())
    , m_pReplaced(CNullMonarch::GetNullMonarch())
{
}

void CMonarchChange::AssignMember(CMonarch* pMonarch)
{
    // A null monarch falls back to the null monarch, so Write and Execute can always dereference
    // m_pMonarch.
    m_pMonarch = pMonarch != nullptr ? pMonarch : CNullMonarch::GetNullMonarch();
}

int CMonarchChange::GetToken() const
{
    return KEYWORD_MONARCH;
}

void CMonarchChange::Write(CWriter& writer) const
{
    // The null monarch is not valid, so a change that holds it writes nothing.
    if (m_pMonarch->IsValid())
    {
        writer.Write(KEYWORD_MONARCH, static_cast<CPersistent const&>(*m_pMonarch));
    }
}

void CMonarchChange::Execute(bool bForwards)
{
    CCountry* const pCountry = GetCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // Forwards saves the current monarch, or the null monarch if there is none, and pushes a
        // valid one onto the previous-monarch list before the new one takes over. Backwards pops
        // that list only when a valid monarch was pushed, keeping the list in step with the
        // replacements.
        CMonarch* const pCurrent = pCountry->GetCurrentMonarch();
        m_pReplaced = pCurrent != nullptr ? pCurrent : CNullMonarch::GetNullMonarch();
        if (m_pReplaced->IsValid())
        {
            pCountry->AddPreviousMonarch(m_pReplaced);
        }
        pCountry->SetCurrentMonarch(m_pMonarch, false);
    }
    else
    {
        if (m_pReplaced->IsValid())
        {
            pCountry->RemoveLastPreviousMonarch();
        }
        pCountry->SetCurrentMonarch(m_pReplaced, false);
    }
}

CMonarch* CUnionMonarchChange::GetNew() const
{
    // Looked up by ID on each call; yields null when the ID names no object or an object that is
    // not a monarch.
    return dynamic_cast<CMonarch*>(CReferenceObject::GetObjectFromID(m_ID, CString()));
}

int CUnionMonarchChange::GetToken() const
{
    return KEYWORD_UNION;
}

void CUnionMonarchChange::Write(CWriter& writer) const
{
    // Writes the raw ID number, in the same form as the union key is read.
    writer.Write(KEYWORD_UNION, static_cast<unsigned int>(m_ID.GetID()));
}

// Policies, technology, ideas

int CPolicyChange::GetToken() const
{
    return KEYWORD_POLICY;
}

void CPolicyChange::Write(CWriter& writer) const
{
    writer.Write(m_pPolicy->GetKeywordId(), static_cast<int>(m_nPosition));
}

void CPolicyChange::Execute(bool bForwards)
{
    CCountry* const pCountry = GetCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    // Forwards saves the current position of this policy, then sets the new one; backwards sets
    // the saved position through the same call.
    int32_t position = m_nPosition;
    if (bForwards)
    {
        m_nReplaced = pCountry->GetPolicyPosition(m_pPolicy->GetKey());
    }
    else
    {
        position = m_nReplaced;
    }
    pCountry->SetPolicyPosition(m_pPolicy->GetKey(), position, false);
}

int CTechnologyChange::GetToken() const
{
    return KEYWORD_TECHNOLOGY;
}

void CTechnologyChange::Write(CWriter& writer) const
{
    writer.Write(m_pTable->GetKeywordID(), static_cast<int>(m_nLevel));
}

void CTechnologyChange::Execute(bool bForwards)
{
    CCountry* const pCountry = GetCountry();
    // A country without a technology status is left untouched in both directions.
    if (pCountry == nullptr || pCountry->GetTechnologyStatus() == nullptr)
    {
        return;
    }
    CTechnologyStatus* const pStatus = pCountry->GetTechnologyStatus();
    int32_t level = m_nLevel;
    if (bForwards)
    {
        // Saves the current level in this table, so the backwards run can restore it.
        m_nReplaced = pStatus->GetLevel(*m_pTable);
    }
    else
    {
        level = m_nReplaced;
    }
    pStatus->SetLevel(*m_pTable, level);
}

CTechGroupChange::CTechGroupChange(CCountry* pCountry)
    : CCountryHistoryEntry(pCountry)
    , m_pReplaced(CNullTechnologyGroup::GetNullTechnologyGroup())
    , m_pGroup(CNullTechnologyGroup::GetNullTechnologyGroup())
{
}

void CTechGroupChange::AssignMember(CString const& text)
{
    CTechnologyGroup const* const pGroup = CTechnologyDataBase::AccessInstance()->GetGroup(text);
    // A group the database returns as the null group counts as unknown as well, and is logged.
    if (pGroup != nullptr && pGroup != CNullTechnologyGroup::GetNullTechnologyGroup())
    {
        m_pGroup = pGroup;
        return;
    }
    LogUnknown("Unknown tech-group ", text, GetCountryName());
}

int CTechGroupChange::GetToken() const
{
    return KEYWORD_TECHNOLOGY_GROUP;
}

void CTechGroupChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_TECHNOLOGY_GROUP, CString(m_pGroup->GetKey()));
}

void CTechGroupChange::Execute(bool bForwards)
{
    if (GetCountry() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // Saves the current group before replacing it, for the backwards run.
        m_pReplaced = GetCountry()->GetTechnologyGroup();
        GetCountry()->SetTechnologyGroup(m_pGroup, false);
    }
    else
    {
        GetCountry()->SetTechnologyGroup(m_pReplaced, false);
    }
}

CGovernmentChange::CGovernmentChange(CCountry* pCountry)
    : CCountryHistoryEntry(pCountry)
    , m_pGovernment(CNullGovernment::GetNullGovernment())
    , m_pReplaced(CNullGovernment::GetNullGovernment())
{
}

void CGovernmentChange::AssignMember(CString const& text)
{
    CGovernmentDataBase const* const pDataBase = CGovernmentDataBase::GetInstance();
    CGovernment const* const pGovernment = pDataBase != nullptr ? pDataBase->GetGovernment(text) : nullptr;
    if (pGovernment != nullptr)
    {
        m_pGovernment = pGovernment;
        return;
    }
    LogUnknown("Unknown government ", text, GetCountryName());
}

int CGovernmentChange::GetToken() const
{
    return KEYWORD_GOVERNMENT;
}

void CGovernmentChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_GOVERNMENT, CString(m_pGovernment->GetKey()));
}

void CGovernmentChange::Execute(bool bForwards)
{
    if (GetCountry() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // Saves the current government before replacing it, for the backwards run.
        m_pReplaced = GetCountry()->GetGovernment();
        GetCountry()->SetGovernment(m_pGovernment, false);
    }
    else
    {
        GetCountry()->SetGovernment(m_pReplaced, false);
    }
}

int CIdeaChange::GetToken() const
{
    return KEYWORD_IDEA;
}

void CIdeaChange::Write(CWriter& writer) const
{
    // The idea is written under its own key, with yes for an add and no for a removal.
    writer.Write(m_pIdea->GetKey(), m_bAdds ? KEYWORD_YES : KEYWORD_NO);
}

void CIdeaChange::Execute(bool bForwards)
{
    CCountry* const pCountry = GetCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    bool bAdd = m_bAdds;
    if (bForwards)
    {
        auto const& ideas = pCountry->GetIdeas();
        // Forwards records whether the country already had the idea; backwards restores that
        // presence instead of reversing m_bAdds. Example: an add of an idea the country already
        // had is undone by adding it again, so the idea stays.
        m_bHadIt = std::find(ideas.begin(), ideas.end(), m_pIdea) != ideas.end();
    }
    else
    {
        bAdd = m_bHadIt;
    }
    if (bAdd)
    {
        pCountry->AddIdea(m_pIdea, false);
    }
    else
    {
        pCountry->RemoveIdea(m_pIdea, false);
    }
}

// Empire and flags

int CElectorChange::GetToken() const
{
    return KEYWORD_ELECTOR;
}

void CElectorChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_ELECTOR, m_bElector);
}

void CElectorChange::Execute(bool bForwards)
{
    if (GetCountry() == nullptr)
    {
        return;
    }
    CCountryTag const tag = GetCountry()->GetCountryTag();
    // An elector entry adds forwards and removes backwards; a non-elector entry removes forwards
    // and adds backwards.
    if (m_bElector == bForwards)
    {
        Empire().AddElector(tag, false);
    }
    else
    {
        Empire().RemoveElector(tag, false);
    }
}

int CEmperorChange::GetToken() const
{
    return KEYWORD_EMPEROR;
}

void CEmperorChange::Write(CWriter& writer) const
{
    writer.Write(KEYWORD_EMPEROR, true);
}

void CEmperorChange::Execute(bool bForwards)
{
    if (GetCountry() == nullptr)
    {
        return;
    }
    if (bForwards)
    {
        // Saves the current emperor's tag, so the backwards run can restore it.
        m_Replaced = Empire().GetEmperor();
        Empire().SetEmperor(GetCountry()->GetCountryTag(), false);
    }
    else
    {
        Empire().SetEmperor(m_Replaced, false);
    }
}

void CCountryFlagChange::Write(CWriter& writer) const
{
    // The set or clear key as a label, then the flag name.
    writer.WriteLabel(m_nKey);
    writer.WriteString(m_Name);
}

void CCountryFlagChange::Execute(bool bForwards)
{
    if (GetCountry() == nullptr)
    {
        return;
    }
    // A set runs SetFlag forwards and ClearFlag backwards; a clear does the opposite.
    if ((m_nKey == KEYWORD_SET_COUNTRY_FLAG) == bForwards)
    {
        GetCountry()->GetFlags().SetFlag(m_Name);
    }
    else
    {
        GetCountry()->GetFlags().ClearFlag(m_Name);
    }
}
