// CMilitaryConstruction: a regiment or ship recruited, raised as a new army or fleet at the finish.
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/messages/messagehandler.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The pirates' tag: their recruits show no figure, and at the finish they get naval morale and may
// warn a neighbouring player.
char const PIRATES_TAG[] = "PIR";
char const ARMY_ANIMATION[] = "build_army";
char const NAVY_ANIMATION[] = "build_navy";
char const REGIMENT_TIP[] = "MIL_CONST_TIP";
char const SHIP_TIP[] = "SMIL_CONST_TIP";
} // namespace

CMilitaryConstruction::CMilitaryConstruction()
    : m_pDefinition(nullptr)
    , m_pMercenary(nullptr)
{
}

CMilitaryConstruction::~CMilitaryConstruction() = default;

void CMilitaryConstruction::SetID(CID const& unit, CID const& subUnit)
{
    m_UnitID = unit;
    m_SubUnitID = subUnit;
    // Each change of the two identities is reported through
    // CProvince::NoteConstructionListsChanged, as it is when the same keys are read.
    CProvince::NoteConstructionListsChanged();
}

int32_t CMilitaryConstruction::GetToken() const
{
    return KEYWORD_MILITARY_CONSTRUCTION;
}

bool CMilitaryConstruction::OnCreation()
{
    // The pirates' recruits show no figure.
    if (GetCountry().IsTag(PIRATES_TAG) || m_pDefinition == nullptr)
    {
        return true;
    }
    // A ship definition takes the navy figure, and every other definition takes the army figure.
    SetAnimation(CString(m_pDefinition->IsShip() ? NAVY_ANIMATION : ARMY_ANIMATION));
    return true;
}

// Always returns true, so the province removes the construction whether or not anything was
// raised. A missing location, definition or country ends it with no unit.
bool CMilitaryConstruction::OnFinish()
{
    CProvince* const pLocation = GetLocation();
    CCountryTag const& tag = GetCountry();
    CCountry* const pCountry = CountryOfCurrentGame(tag);
    if (pLocation == nullptr || m_pDefinition == nullptr || !m_pDefinition->IsValid() || pCountry == nullptr)
    {
        return true;
    }
    // A country that owns no province any more raises nothing; the rebels, natives and pirates do.
    if (tag.IsReal() && !pCountry->Exists())
    {
        return true;
    }
    bool const regiment = m_pDefinition->IsRegiment();
    // IsRegiment picks an army holding a regiment; any other definition gets a navy holding a
    // ship.
    CUnit* const pUnit = regiment ? static_cast<CUnit*>(new CArmy) : new CNavy;
    pUnit->Create(m_UnitID, CString());
    // The unit joins the country before it is placed. Unit and sub-unit take the identities stored
    // by SetID or read from the save.
    pCountry->AddUnit(pUnit);
    pUnit->SetLocation(pLocation);

    CSubUnit* const pSubUnit = regiment ? static_cast<CSubUnit*>(new CRegiment) : new CShip;
    pSubUnit->Create(m_SubUnitID, CString());
    bool const mercenary = m_pMercenary != nullptr;
    // A hired sub-unit is named after the province it was hired in, and a recruit after the
    // province it was raised in.
    pSubUnit->SetName(pCountry->GenerateName(m_pDefinition, mercenary ? m_pMercenary : pLocation, mercenary));
    pUnit->SetName(pCountry->GenerateUnitName(!regiment));
    pSubUnit->SetDefinition(m_pDefinition);
    // Mercenaries too call the province where they were raised home.
    pSubUnit->SetHome(pLocation);
    pSubUnit->SetMercenary(mercenary);
    pUnit->AddSubUnit(pSubUnit);

    if (tag.IsTag(PIRATES_TAG))
    {
        pSubUnit->SetMorale(pCountry->GetNavalMorale());
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
        CProvinceTemplate const* const pTemplate = pLocation->GetTemplate();
        // Runs only with a valid player and a template. The first neighbouring province the player
        // owns sends one message, and the break stops any more, so the player gets at most one
        // warning per pirate unit raised.
        for (size_t index = 0; pTemplate != nullptr && player.IsValid() && index < pTemplate->GetAdjacencies().size();
             ++index)
        {
            int32_t const to = pTemplate->GetAdjacencies()[index].m_nTo;
            CProvince const* const pNeighbour = ProvinceOfCurrentGame(to);
            if (pNeighbour != nullptr && pNeighbour->GetOwner().GetID() == player.GetID())
            {
                CMessageHandler& handler = CMessageHandler::AccessInstance();
                CCountry const* const pPlayer = CountryOfCurrentGame(player);
                CList<CMessageValue> values =
                    pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
                values.Append(CMessageValue(CString("PROV"), pLocation->GetName()));
                values.Append(
                    CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
                handler.DoMessage(handler.MakeMessage("PIRATES", values, tag, pLocation, CCountryTag()), &handler,
                                  &CMessageHandler::ZoomToProvince);
                break;
            }
        }
    }
    // Placement and the combat manager's notice come last, after the unit holds its named
    // sub-unit, so the combat manager sees a complete unit in its province.
    pUnit->NotifyPlaced();
    if (CCurrentGameState* const pGame = CCurrentGameState::GetInstance())
    {
        pGame->AccessCombatManager().NewUnitArrived(pUnit, pLocation);
    }
    return true;
}

CToolTip CMilitaryConstruction::GetTooltip(CProvince* /*pProvince*/) const
{
    // With no definition, the base tooltip shows just the finish date.
    if (m_pDefinition == nullptr)
    {
        return CConstruction::GetTooltip(nullptr);
    }
    // Ships use SHIP_TIP and every other definition REGIMENT_TIP. Both are filled with the type's
    // name and the long finish date.
    CText text = CCreateText(__FILE__, __LINE__)(CString(m_pDefinition->IsShip() ? SHIP_TIP : REGIMENT_TIP));
    text.Set(CString("TYPE"), m_pDefinition->GetName());
    text.Set(CString("DATE"), GetFinishedDate().GetLongRZ5String());
    return CToolTip{text.GetString(), CString()};
}

bool CMilitaryConstruction::IsSound() const
{
    // Besides a valid definition, both identities must be set and must differ, since OnFinish
    // gives one to the army or fleet and the other to its regiment or ship.
    return CConstruction::IsSound() && m_pDefinition != nullptr && m_pDefinition->IsValid() && !m_UnitID.IsNull() &&
           !m_SubUnitID.IsNull() && m_UnitID != m_SubUnitID;
}

void CMilitaryConstruction::WriteMembers(CWriter& writer) const
{
    CConstruction::WriteMembers(writer);
    // Without a definition an empty type is written.
    writer.Write(KEYWORD_TYPE, m_pDefinition != nullptr ? m_pDefinition->GetKey() : CString());
    CID unit = m_UnitID;
    CID subUnit = m_SubUnitID;
    writer.Write(KEYWORD_UNIT, unit);
    writer.Write(KEYWORD_REGIMENT, subUnit);
    if (m_pMercenary != nullptr)
    {
        // The mercenary province is saved by its id and restored through ReadProvince.
        writer.Write(KEYWORD_MERCENARY, static_cast<int>(m_pMercenary->GetID()));
    }
}

void CMilitaryConstruction::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_TYPE:
    {
        CString name;
        if (ReadText(reader, name))
        {
            CSubUnitDataBase const* const pDatabase = CSubUnitDataBase::AccessInstance();
            // An unknown name or a missing database leaves the definition null, which IsSound
            // refuses. A block instead of a name keeps the previous definition.
            m_pDefinition = pDatabase != nullptr ? pDatabase->GetSubUnit(name) : nullptr;
        }
        return;
    }
    case KEYWORD_UNIT:
        reader.Read(m_UnitID);
        CProvince::NoteConstructionListsChanged();
        return;
    case KEYWORD_REGIMENT:
        reader.Read(m_SubUnitID);
        CProvince::NoteConstructionListsChanged();
        return;
    case KEYWORD_MERCENARY:
        m_pMercenary = ReadProvince(reader);
        return;
    default:
        // start_date, date and country go to the base, which skips every other key.
        CConstruction::ReadMember(reader, key);
        return;
    }
}
