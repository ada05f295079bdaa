// CColonyConstruction: colonists settling a province, their outcome under the synchronised generator, and their
// place in the country's list of colonists on their way.
#include "game/province/colonyconstruction.h"

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/map/mappixel.h"
#include "game/map/provincetemplate.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The call site of both of the colonists' draws.
constexpr CRandom::EDebugRandom RANDOM_COLONIST = 9;
// The natives' draw is taken modulo these: computer opponents stir them up less often than players.
constexpr int32_t NATIVE_MODULUS_COMPUTER = 200;
// A failure raises the natives when the draw modulo the modulus is below their hostility. At
// hostility 5, residues 0 to 4 of 20 do so for a player, against 0 to 4 of 200 for a computer
// opponent.
constexpr int32_t NATIVE_MODULUS_PLAYER = 20;
// People a colonist brings.
constexpr int32_t COLONIST_PEOPLE = 100;
// Prestige per unit of the base tax of a province newly owned.
constexpr int32_t PRESTIGE_PER_TAX_THOUSANDTHS = 10;

// Animation name shown at the target while the colonists are on their way.
char const COLONY_ANIMATION[] = "build_colony";

// True only when a game state exists, both tags are valid and their ids match.
bool IsLocalPlayer(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr && tag.IsValid() && pGame->GetPlayer().IsValid() &&
           pGame->GetPlayer().GetID() == tag.GetID();
}

// Every neighbour of the province that the game holds, in adjacency order.
CArray<CProvince*> NeighboursOf(CProvince const& province)
{
    // A province without a template has no neighbours. Adjacencies the current game cannot resolve
    // are skipped.
    CArray<CProvince*> neighbours;
    if (province.GetTemplate() == nullptr)
    {
        return neighbours;
    }
    for (SAdjacency const& adjacency : province.GetTemplate()->GetAdjacencies())
    {
        if (CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo))
        {
            neighbours.push_back(pNeighbour);
        }
    }
    return neighbours;
}

// The colonist's news to the country's player: a click selects the target.
void SendColonistMessage(char const* type, CCountry const& country, CProvince& target)
{
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // Starts from the country's standard values and adds PROV; the message's other country tag is
    // left empty.
    CList<CMessageValue> values = country.GetStandardMessageList();
    values.Append(CMessageValue(CString("PROV"), target.GetName()));
    handler.DoMessage(handler.MakeMessage(type, values, country.GetCountryTag(), &target, CCountryTag()), &handler,
                      &CMessageHandler::SelectProvince);
}
} // namespace

// Neither a source nor a list is set until OnCreation.
CColonyConstruction::CColonyConstruction()
    : m_pSource(nullptr)
    , m_pListedIn(nullptr)
{
}

// Reaches only the country whose list holds it: a province may be deleted after the countries are gone (at the
// map's unload), and those let go of their lists first.
CColonyConstruction::~CColonyConstruction()
{
    LeaveCountryList();
}

// Each pointer is cleared before the list is emptied. Without this, a colonist destroyed later
// would call RemoveColonistConstruction on a country that has let go of its list.
void CColonyConstruction::ReleaseAll(CList<CColonyConstruction*>& listed)
{
    for (CColonyConstruction* pConstruction : listed)
    {
        pConstruction->m_pListedIn = nullptr;
    }
    listed.RemoveAll();
}

void CColonyConstruction::JoinCountryList()
{
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    // Already listed with this country: returning here keeps it on that list only once.
    if (pCountry == m_pListedIn)
    {
        return;
    }
    LeaveCountryList();
    // An unresolvable country leaves the construction on no list after the old one is left.
    if (pCountry != nullptr)
    {
        pCountry->AddColonistConstruction(this);
        m_pListedIn = pCountry;
    }
}

void CColonyConstruction::LeaveCountryList()
{
    if (m_pListedIn != nullptr)
    {
        m_pListedIn->RemoveColonistConstruction(this);
        m_pListedIn = nullptr;
    }
}

int32_t CColonyConstruction::GetToken() const
{
    return KEYWORD_COLONY_CONSTRUCTION;
}

// Moves lists only when already listed. Before OnCreation or after OnFinish, a change of country
// joins nothing.
void CColonyConstruction::SetCountry(CCountryTag const& tag)
{
    CConstruction::SetCountry(tag);
    if (m_pListedIn != nullptr)
    {
        JoinCountryList();
    }
}

bool CColonyConstruction::OnCreation()
{
    SetAnimation(CString(COLONY_ANIMATION));
    // A source read from a save or given by SetFrom is kept; only a missing one takes the target.
    if (m_pSource == nullptr)
    {
        m_pSource = GetLocation();
    }
    JoinCountryList();
    return true;
}

bool CColonyConstruction::OnFinish()
{
    // Leaves the list first, so the country no longer holds it even when the early return below is
    // taken.
    LeaveCountryList();
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    CProvince* const pTarget = GetLocation();
    // Every finishing colonist draws, whatever follows, so that every machine draws alike.
    int32_t const draw = CRandom::GetInteger(RANDOM_COLONIST);
    if (pCountry == nullptr || pTarget == nullptr)
    {
        return true;
    }
    // A chance of 0.35 gives 35, so residues 0 to 34 of the draw succeed. A chance of 1 gives 100,
    // which residues 0 to 99 all fall below.
    int32_t const percent = (pCountry->GetColonistChance(pTarget) * CFixedPoint(100)).GetTruncated();
    if (draw % 100 < percent)
    {
        Succeed(*pCountry, *pTarget);
    }
    else
    {
        Fail(*pCountry, *pTarget);
    }
    return true;
}

void CColonyConstruction::Succeed(CCountry& country, CProvince& target)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CRZ5Date const today = CCurrentGameState::Today();
    CCountryTag const tag = country.GetCountryTag();
    // Neighbours are gathered once and reused for modifiers, discovery and relations.
    CArray<CProvince*> const neighbours = NeighboursOf(target);
    // Only an unowned target gets the owner, the prestige, a trade centre and recalculated
    // neighbour modifiers. An owned target is only grown.
    if (!target.GetOwner().IsValid())
    {
        target.SetOwner(tag, today, true);
        CFixedPoint prestigePerTax;
        // The raw fixed-point value is set directly, so the prestige gained grows linearly with
        // the target's base tax.
        prestigePerTax.SetUnderlyingValue(PRESTIGE_PER_TAX_THOUSANDTHS);
        country.AddPrestige(prestigePerTax * target.GetBaseTax());
        pGame->AccessTrade().AssignProvinceToCenter(&target);
        for (CProvince* pNeighbour : neighbours)
        {
            pNeighbour->CalculateModifier();
        }
    }
    // Every success adds COLONIST_PEOPLE, then lets the province check its growth.
    target.AddCitySize(CFixedPoint(COLONIST_PEOPLE));
    target.AtCityGrowth();
    if (target.IsCity())
    {
        // Once a city, the natives are absorbed: a native size of 3 adds 300 to the city, and the
        // native size is then set to zero.
        target.AddCitySize(CFixedPoint(COLONIST_PEOPLE) * target.GetNativeSize());
        target.SetNativeSize(CFixedPoint(), true);
    }
    if (target.HasPort() && target.GetTemplate() != nullptr)
    {
        CProvince* const pSea = ProvinceOfCurrentGame(target.GetTemplate()->GetSeaZoneForPort());
        if (pSea != nullptr && !pSea->IsDiscovered(tag))
        {
            // The last argument is true only when the colonists belong to the local player.
            pSea->Discover(tag, today, true, IsLocalPlayer(tag));
        }
    }
    // Computer-controlled countries also discover every neighbouring land province without a port.
    if (pGame->IsControllerAI(tag))
    {
        for (CProvince* pNeighbour : neighbours)
        {
            CProvinceTemplate const* const pTemplate = pNeighbour->GetTemplate();
            if (pTemplate != nullptr && pTemplate->IsLand() && !pTemplate->HasPort())
            {
                pNeighbour->Discover(tag, today, true, false);
            }
        }
    }
    if (target.IsColony())
    {
        // Culture and religion change only when the country has one and it differs from the
        // province's.
        if (country.GetPrimaryCulture() != nullptr && target.GetCulture() != country.GetPrimaryCulture())
        {
            target.SetCulture(country.GetPrimaryCulture(), true);
        }
        if (country.GetReligion() != nullptr && target.GetReligion() != country.GetReligion())
        {
            target.SetReligion(country.GetReligion(), true);
        }
    }
    // Each owned neighbouring province lowers relations with its owner by 1. Two neighbours with
    // the same owner cost 2.
    for (CProvince const* pNeighbour : neighbours)
    {
        CCountryTag const& owner = pNeighbour->GetOwner();
        if (owner.IsValid())
        {
            country.ChangeRelation(owner, CFixedPoint(-1));
        }
    }
    // Runs after ownership and discovery may have changed.
    pGame->RefreshKnowledge();
    if (IsLocalPlayer(tag))
    {
        SendColonistMessage("COLSUCCESS", country, target);
    }
}

void CColonyConstruction::Fail(CCountry const& country, CProvince& target)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const tag = country.GetCountryTag();
    // The natives can rise only where they exist and the target holds units or has an owner.
    // Otherwise the failure only sends its message.
    if ((!target.GetUnits().IsEmpty() || target.GetOwner().IsValid()) && target.GetNativeSize() > CFixedPoint())
    {
        int32_t const modulus = pGame->IsControllerAI(tag) ? NATIVE_MODULUS_COMPUTER : NATIVE_MODULUS_PLAYER;
        // This second draw happens only on this path, so both machines must reach it alike.
        if (CRandom::GetInteger(RANDOM_COLONIST) % modulus < target.GetNativeHostileness())
        {
            // A rising replaces the failure message.
            pGame->CreateNativeUprising(&target, true, 1);
            return;
        }
    }
    if (IsLocalPlayer(tag))
    {
        SendColonistMessage("COLFAIL", country, target);
    }
}

CToolTip CColonyConstruction::GetTooltip(CProvince* pProvince) const
{
    CProvince* const pTarget = GetLocation();
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    // Seen from the target, the tooltip shows the chance. From anywhere else, such as a ship, it
    // names the target.
    CText main = CCreateText(__FILE__, __LINE__)(CString(pProvince == pTarget ? "COL_CONST_TIP" : "COL_CONST_TIP_FROM_SHIP"));
    main.Set(CString("DATE"), GetFinishedDate().GetLongRZ5String());
    if (pProvince == pTarget)
    {
        // The chance shows as 0 when the country or the target cannot be resolved; it is printed
        // as a percentage with 2 decimals.
        CFixedPoint const chance = pCountry != nullptr && pTarget != nullptr ? pCountry->GetColonistChance(pTarget) : CFixedPoint();
        main.Set(CString("CHANCE"), CString(chance * CFixedPoint(100), 2));
    }
    else
    {
        main.Set(CString("LOCATION"), pTarget != nullptr ? pTarget->GetName() : CString());
    }
    CText origin = CCreateText(__FILE__, __LINE__)(CString("COL_ORIG"));
    origin.Set(CString("COUNTRY"), GetCountry().GetName());
    CString text = main.GetString();
    text += "\n";
    text += origin.GetString();
    return CToolTip{ text, CString() };
}

void CColonyConstruction::WriteMembers(CWriter& writer) const
{
    CConstruction::WriteMembers(writer);
    // Falls back to the location. With neither a source nor a location, no from key is written,
    // and the next OnCreation takes the target.
    CProvince const* const pSource = m_pSource != nullptr ? m_pSource : GetLocation();
    if (pSource != nullptr)
    {
        writer.Write(KEYWORD_FROM, static_cast<int>(pSource->GetID()));
    }
}

void CColonyConstruction::ReadMember(CReader& reader, int key)
{
    if (key != KEYWORD_FROM)
    {
        CConstruction::ReadMember(reader, key);
        return;
    }
    // A province that cannot be read leaves the source null, which OnCreation then replaces with
    // the target.
    m_pSource = ReadProvince(reader);
}
