// CEventScope and CEventTarget: the scope of a script and the statements that switch it.
#include "game/script/eventscope.h"

#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/script/scriptreader.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"

namespace
{
CCountryTag EventScopeLookUpTag(char const* text)
{
    // Without a country database every text gives an empty tag.
    CCountryDataBase const* const pDataBase = CCountryDataBase::GetInstance();
    return pDataBase != nullptr ? pDataBase->GetTag(text) : CCountryTag();
}

// The first draw of a fresh local generator: the same on every machine.
uint32_t FirstSeed()
{
    // A freshly made generator always starts from the same state. Every scope built with the
    // default constructor therefore gets the same seed on every machine.
    CSimpleRandom fresh;
    return static_cast<uint32_t>(fresh.GetInteger());
}
} // namespace

bool IsPresentTag(CCountryTag const& tag)
{
    return tag.IsValid();
}

CEventScope::CEventScope()
    : m_nSeed(FirstSeed())
    , m_pParent(this)
{
    // The generator starts from the seed, so ResetRandom later returns it to this same state.
    m_Random.Seed(m_nSeed);
}

// A source that is its own parent leaves the copy pointing at the source, not at itself. A copy
// that must outlive its source needs MakeStandAlone, as Set and the command's copy constructor do.
CEventScope::CEventScope(CEventScope const& other)
    : CPersistent(other)
    , m_Country(other.m_Country)
    , m_nProvince(other.m_nProvince)
    , m_Random(other.m_Random)
    , m_Date(other.m_Date)
    , m_bValid(other.m_bValid)
    , m_bUnknownTarget(other.m_bUnknownTarget)
    , m_nSeed(other.m_nSeed)
    , m_pParent(other.m_pParent == &other ? &other : other.m_pParent)
{
}

CEventScope& CEventScope::operator=(CEventScope const& other)
{
    if (this != &other)
    {
        m_Country = other.m_Country;
        m_nProvince = other.m_nProvince;
        m_Random = other.m_Random;
        m_Date = other.m_Date;
        m_bValid = other.m_bValid;
        m_bUnknownTarget = other.m_bUnknownTarget;
        m_nSeed = other.m_nSeed;
        // The parent pointer is copied as it is, with the same effect as in the copy constructor.
        m_pParent = other.m_pParent;
    }
    return *this;
}

CEventScope::~CEventScope() = default;

void CEventScope::WriteMembers(CWriter& writer) const
{
    if (HasCountry())
    {
        writer.Write(KEYWORD_COUNTRY, m_Country.GetTagString());
    }
    if (m_nProvince != 0)
    {
        writer.Write(KEYWORD_PROVINCE, static_cast<int>(m_nProvince));
    }
    // The seed is always written but the generator's state is not; a receiving machine rebuilds
    // the generator with ResetRandom.
    writer.Write(KEYWORD_SEED, static_cast<unsigned int>(m_nSeed));
}

void CEventScope::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_COUNTRY:
        m_Country = EventScopeLookUpTag(reader.GetValue().GetText());
        break;
    case KEYWORD_SEED:
    {
        unsigned int seed = m_nSeed;
        // Only the stored seed changes here; the generator is re-seeded by ResetRandom alone.
        reader.Read(seed);
        m_nSeed = seed;
        break;
    }
    case KEYWORD_PROVINCE:
    {
        int province = 0;
        reader.Read(province);
        m_nProvince = province;
        break;
    }
    default:
        // Unknown keys are passed over, a block whole.
        reader.SkipToken();
        break;
    }
}

void CEventScope::ResetRandom()
{
    m_Random.Seed(m_nSeed);
}

bool CEventScope::HasKnownIds() const
{
    // A non-zero province must be an id the script reader knows; 0 always passes.
    if (m_nProvince != 0 && !scriptreader::IsProvinceId(m_nProvince))
    {
        return false;
    }
    CCountryDataBase const* const pDataBase = CCountryDataBase::GetInstance();
    int32_t const count = pDataBase != nullptr ? pDataBase->GetCount() : 0;
    // Country id 0 passes, while negative ids and ids at or past the database count fail. With no
    // database only 0 passes.
    return m_Country.GetID() == 0 || (m_Country.GetID() > 0 && m_Country.GetID() < count);
}

bool CEventScope::HasCountry() const
{
    return IsPresentTag(m_Country);
}

CCountryTag CEventScope::GetParentTargetCountry() const
{
    // The answer is about the parent, not this scope, so a copy reports the country of the scope
    // the block started in.
    CEventScope const& parent = *m_pParent;
    if (parent.HasCountry())
    {
        return parent.m_Country;
    }
    if (parent.m_nProvince != 0)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(parent.m_nProvince);
        if (pProvince != nullptr)
        {
            return pProvince->GetOwner();
        }
        // A parent province missing from the game gives an empty tag, not the parent's country.
        return CCountryTag();
    }
    return parent.m_Country;
}

CEventTarget::CEventTarget(CToken const& key)
    : m_Token(key)
    , m_nNumber(key.GetInt())
{
    // The tag is looked up only for a string token whose number is 0. A numeric key such as 123
    // becomes a province number instead.
    if (m_nNumber == 0 && key.GetType() == TOKEN_STRING)
    {
        m_Tag = EventScopeLookUpTag(key.GetText());
    }
}

CEventScope CEventTarget::GetScope(CEventScope& current) const
{
    // The result starts as a copy of the current scope, so the date, seed, generator and parent
    // carry over.
    CEventScope result(current);
    if (IsPresentTag(m_Tag))
    {
        result.SetCountry(m_Tag);
        return result;
    }
    // A province number clears the country, so the province's owner becomes the deciding country
    // afterwards.
    if (m_nNumber != 0)
    {
        result.SetCountry(CCountryTag());
        result.SetProvince(m_nNumber);
        return result;
    }
    switch (m_Token.GetType())
    {
    case KEYWORD_OWNER:
    case KEYWORD_CONTROLLER:
    {
        // For owner and controller the result keeps only the country, with province 0. A missing
        // province gives an empty tag.
        CProvince const* const pProvince = ProvinceOfCurrentGame(current.GetProvince());
        CCountryTag tag;
        if (pProvince != nullptr)
        {
            tag = m_Token.GetType() == KEYWORD_OWNER ? pProvince->GetOwner() : pProvince->GetController();
        }
        result.SetCountry(tag);
        result.SetProvince(0);
        break;
    }
    case KEYWORD_EMPEROR:
    {
        CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
        result.SetCountry(pGame != nullptr ? pGame->AccessEmpire().GetEmperor() : CCountryTag());
        result.SetProvince(0);
        break;
    }
    case KEYWORD_ALLY:
    {
        std::vector<CCountryTag> allies;
        CCountry const* const pCountry = CountryOfCurrentGame(current.GetCountry());
        if (pCountry != nullptr)
        {
            for (CCountryTag const& tag : pCountry->GetAllies())
            {
                allies.push_back(tag);
            }
        }
        // With no allies the result is marked invalid instead of switching scope.
        if (allies.empty())
        {
            result.SetValid(false);
            break;
        }
        int const draw = current.AccessRandom().GetInteger();
        // For example, three allies and a draw of 7 choose allies[1].
        result.SetCountry(allies[static_cast<size_t>(draw) % allies.size()]);
        break;
    }
    case KEYWORD_THIS:
    {
        CEventScope const& parent = *current.GetParent();
        result.SetCountry(parent.GetCountry());
        result.SetProvince(parent.GetProvince());
        break;
    }
    case KEYWORD_CAPITAL_SCOPE:
    {
        CCountry const* const pCountry = CountryOfCurrentGame(current.GetCountry());
        result.SetCountry(CCountryTag());
        result.SetProvince(pCountry != nullptr ? pCountry->GetCapital() : 0);
        break;
    }
    case KEYWORD_SEA_ZONE:
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(current.GetProvince());
        result.SetCountry(CCountryTag());
        result.SetProvince(pProvince != nullptr && pProvince->GetTemplate() != nullptr
                               ? pProvince->GetTemplate()->GetSeaZoneForPort()
                               : 0);
        break;
    }
    default:
        // Any other key marks the result as an unknown target and invalid, which IsKnown reports.
        result.SetUnknownTarget(true);
        result.SetValid(false);
        break;
    }
    return result;
}

bool CEventTarget::IsKnown() const
{
    // The probe draws only from its own generator, so the check leaves every other scope alone.
    CEventScope probe;
    return !GetScope(probe).IsUnknownTarget();
}
