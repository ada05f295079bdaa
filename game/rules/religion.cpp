// The religion database: reading religion.txt, resolving conversions, and the game state held in religions.
#include "game/rules/religion.h"

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/rules/modifierworth.h"
#include "game/world/gamelog.h"

namespace
{
// Keys of the null group and the null religion. The null group is built unlocalised, so its
// display name stays empty.
char const NULL_GROUP_NAME[] = "none";
char const NULL_RELIGION_NAME[] = "noreligion";
} // namespace

// Groups

CReligionGroup::CReligionGroup(CString const& name, int32_t index)
    : CReligionGroup(name, index, true)
{
}

// bLocalised false leaves m_DisplayName empty instead of looking the key up.
CReligionGroup::CReligionGroup(CString const& name, int32_t index, bool bLocalised)
    : m_Name(name)
    , m_DisplayName(bLocalised ? rules::LocalisedText(name) : CString())
    , m_nIndex(index)
{
}

CReligionGroup::~CReligionGroup() = default;

void CReligionGroup::RemoveReligion(CReligion const* pReligion)
{
    // The group's list holds non-const pointers, so the const is cast away to match the entry to
    // remove.
    m_Religions.Remove(const_cast<CReligion*>(pReligion));
}

CNullReligionGroup::CNullReligionGroup()
    : CReligionGroup(NULL_GROUP_NAME, -1, false)
{
}

CReligionGroup* CNullReligionGroup::GetNullReligionGroup()
{
    static CNullReligionGroup _NullGroup;
    return &_NullGroup;
}

// Religions

CReligion::CReligion(CString const& name, CReligionGroup* pGroup, int32_t index)
    : m_nIndex(index)
    , m_Name(name)
    , m_DisplayName(rules::LocalisedText(name))
    , m_nKeywordId(CLexer::AddDynamicToken(name))
    , m_pGroup(pGroup)
{
}

CReligion::~CReligion() = default;

void CReligion::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_COLOR:
        m_MapColor.Read(reader);
        return;
    case KEYWORD_ALLOWED_CONVERSION:
        for (CString const& name : rules::ReadNameList(reader))
        {
            // The names are only stored here. They become religions in PostReadConvertList, after
            // the whole file is read, so a conversion may name a religion that appears later in
            // the file.
            m_ConversionNames.push_back(name);
        }
        return;
    case KEYWORD_PROVINCE:
        rules::ReadBlockInto(reader, m_ProvinceModifier);
        return;
    case KEYWORD_COUNTRY:
        rules::ReadBlockInto(reader, m_CountryModifier);
        return;
    case KEYWORD_DATE:
        // A religion with a date starts disabled; EnableReligionsUpTo turns it on once a game's
        // date reaches that date.
        m_HistoricalDate.SetFromString(CString(reader.GetValue().GetText()));
        m_bEnabled = false;
        return;
    case KEYWORD_PAPACY:
        m_bPapacy = rules::IsYes(reader);
        return;
    case KEYWORD_ANNEX:
        m_bAnnex = rules::IsYes(reader);
        return;
    default:
        // Other keys are no rules of a religion; their values, blocks included, are passed over.
        reader.SkipToken();
        return;
    }
}

void CReligion::ResetModifiers()
{
    rules::ResetToCurrentKinds(m_ProvinceModifier);
    rules::ResetToCurrentKinds(m_CountryModifier);
}

CFixedPoint CReligion::GetQualityFor(SModifierCountryFacts const& country, SReligionWorthFacts const& facts) const
{
    // The base is added to the share, so a religion that no province follows keeps part of its
    // modifier's worth.
    CFixedPoint const base(fixed().SetUnderlyingValue(50));
    CFixedPoint share;
    if (facts.m_nOwnedProvinces > 0)
    {
        share = CFixedPoint(facts.m_nFollowingProvinces) / CFixedPoint(facts.m_nOwnedProvinces);
    }
    // Worked example: with 10 owned and 4 following provinces the share is 0.4, so the modifier's
    // worth is multiplied by the base plus 0.4. With no owned provinces the share stays 0.
    CFixedPoint quality = m_CountryModifier.GetQualityFor(country) * (base + share);
    if (m_bPapacy)
    {
        quality += CFixedPoint(10) * CFixedPoint(facts.m_nControlledCardinals);
    }
    if (facts.m_bCapitalFollows)
    {
        // Doubling comes after the cardinal bonus. A papal religion with 3 cardinals and a
        // following capital gets (worth times factor plus 30) times 2.
        quality *= CFixedPoint(2);
    }
    return quality;
}

void CReligion::PostReadConvertList()
{
    CReligionDataBase const* const pDataBase = CReligionDataBase::GetInstance();
    for (CString const& name : m_ConversionNames)
    {
        // Names are looked up in the singleton's table; when no database instance exists, every
        // name is dropped.
        CReligion* const pTarget = pDataBase != nullptr ? pDataBase->GetReligion(name) : nullptr;
        if (pTarget != nullptr && pTarget != this)
        {
            m_ConversionList.Append(pTarget);
        }
    }
    // The names are cleared once resolved, so a second call adds nothing.
    m_ConversionNames.clear();
}

CNullReligion::CNullReligion()
    : CReligion(NULL_RELIGION_NAME, CNullReligionGroup::GetNullReligionGroup(), 0)
{
    // The null religion puts itself into the null group, so the group lists it like any other
    // religion.
    GetGroup()->AddReligion(this);
}

CNullReligion::~CNullReligion()
{
    // Statics are destroyed in the reverse order in which their construction finished. The group
    // finishes construction during this religion's constructor, so the group is still alive when
    // this destructor removes the religion.
    GetGroup()->RemoveReligion(this);
}

CReligion* CNullReligion::GetNullReligion()
{
    static CNullReligion _NullReligion;
    return &_NullReligion;
}

// The database

CReligionDataBase::CReligionDataBase() = default;

CReligionDataBase::~CReligionDataBase() = default;

void CReligionDataBase::Clear()
{
    // m_Groups holds raw pointers to the null group and to the groups in m_OwnedGroups, which
    // alone owns them. Clearing both drops the file's groups while the static null group survives.
    m_Religions.Clear();
    m_Groups.clear();
    m_OwnedGroups.clear();
}

void CReligionDataBase::InitFromFile(CReader* pReader)
{
    Clear();
    // Before any file record, the null religion takes index 0 in the table and the null group
    // takes the first slot of m_Groups.
    m_Religions.AddNull(CNullReligion::GetNullReligion(), true);
    CNullReligion::GetNullReligion()->ResetModifiers();
    m_Groups.push_back(CNullReligionGroup::GetNullReligionGroup());
    // Without a reader the database holds only the null entries, which are still logged.
    if (pReader == nullptr)
    {
        LogReligions();
        return;
    }
    CReader& reader = *pReader;
    int32_t nextIndex = 1;
    while (!reader.IsAtFileEnd())
    {
        if (!rules::ReadBlockStatement(reader, "religion group"))
        {
            continue;
        }
        // The null group fills slot 0 of m_Groups, so the file's first group gets index 1, even
        // though the null group's own index is -1.
        int32_t const groupIndex = static_cast<int32_t>(m_Groups.size());
        m_OwnedGroups.push_back(std::make_unique<CReligionGroup>(reader.GetKey().GetString(), groupIndex));
        CReligionGroup* const pGroup = m_OwnedGroups.back().get();
        m_Groups.push_back(pGroup);
        // Religions are read until the group's list ends; the closing brace is consumed below.
        while (!reader.IsAtListEnd())
        {
            if (!rules::ReadBlockStatement(reader, "religion"))
            {
                continue;
            }
            CReligion* const pReligion = m_Religions.Adopt(
                std::make_unique<CReligion>(reader.GetKey().GetString(), pGroup, nextIndex++), reader);
            // The religion joins its group before its block is read, and it keeps its group
            // pointer from construction.
            pGroup->AddReligion(pReligion);
            pReligion->Read(reader);
        }
        // The group's closing brace.
        reader.ReadToken();
    }
    // Conversions are resolved only after all groups are read. The null group is visited too, but
    // its religion has no names to resolve.
    for (CReligionGroup const* pGroup : m_Groups)
    {
        for (CReligion* pReligion : pGroup->GetReligions())
        {
            pReligion->PostReadConvertList();
        }
    }
    LogReligions();
}

void CReligionDataBase::LogReligions() const
{
    // The position counts m_Groups, so the null group is logged as #0.
    int32_t position = 0;
    for (CReligionGroup const* pGroup : m_Groups)
    {
        // Each group gets one log line, and its religions' display names are appended to the same
        // stream.
        CLogStream line = Log(__FILE__, __LINE__, GameSetup.GetKey());
        line << "Religion Group #" << position++ << " tag = " << pGroup->GetKey()
             << " name = " << pGroup->GetName() << " ===>";
        for (CReligion const* pReligion : pGroup->GetReligions())
        {
            line << pReligion->GetName() << " ";
        }
    }
}

CReligionGroup* CReligionDataBase::GetGroup(CString const& name) const
{
    // A linear search in group order. The null group's key "none" is found too, and the first of
    // two equal keys wins.
    for (CReligionGroup* pGroup : m_Groups)
    {
        if (pGroup->GetKey() == name)
        {
            return pGroup;
        }
    }
    return nullptr;
}

void CReligionDataBase::ResetGameState()
{
    for (CReligion* pReligion : m_Religions.GetRecords())
    {
        // Every religion gets a default-constructed tag as defender, and its amount drops to 0.
        pReligion->SetDefender(CCountryTag());
        pReligion->SetAmount(0);
        // Enable only ever sets the flag. ResetGameState must run before EnableReligionsUpTo, or
        // the disabling here would undo the religions just enabled.
        if (pReligion->IsHistoricallyRestricted())
        {
            pReligion->Disable();
        }
    }
}

void CReligionDataBase::EnableReligionsUpTo(CRZ5Date const& date)
{
    for (CReligion* pReligion : m_Religions.GetRecords())
    {
        // The comparison is inclusive, so a religion dated exactly at the given date is enabled.
        // Nothing is disabled here, so a religion enabled earlier stays enabled.
        if (pReligion->GetHistoricalDate() <= date)
        {
            pReligion->Enable();
        }
    }
}
