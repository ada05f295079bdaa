/*
 * Turns game facts about each province into a fill colour and a stripe colour for the chosen map
 * mode and writes them into the view's province records. ProvinceColourFacts gathers one
 * province's owner, controller, religion, trade, empire and diplomacy facts for a player and a
 * reference country. MapModeColours picks the two colours from those facts alone, so callers can
 * also pass facts directly. ColourMap and ColourMapFromGame walk the manager's records by province
 * id and then redraw the colour texture once, after the whole pass.
 */
#include "views/map/mapcolours.h"

#include "engine/core/colour.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/trade/trademanagement.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"
#include "views/map/provinceinterface.h"
#include "views/map/provincemanager.h"

namespace
{
// A fully opaque colour from the three channels, packed in the device's colour format.
uint32_t Argb(float r, float g, float b)
{
    return CColor(r, g, b, 1.0f).GetD3dColor();
}

std::pair<uint32_t, uint32_t> Both(uint32_t n)
{
    return {n, n};
}

// The fill is always the owner's colour, and the stripes show the controller only when occupied: a
// province owned by A and held by B fills with A and stripes with B. An unowned province gets
// MAP_COLOUR_NO_OWNER for both.
std::pair<uint32_t, uint32_t> CountryColours(SProvinceColourFacts const& Facts)
{
    if (!Facts.bHasOwner)
    {
        return Both(MAP_COLOUR_NO_OWNER);
    }
    return {Facts.nOwnerColour, Facts.bOccupied ? Facts.nControllerColour : Facts.nOwnerColour};
}

// NONE, and any standing not listed, falls through to grey.
uint32_t StandingColour(EMapStanding eStanding)
{
    switch (eStanding)
    {
    case EMapStanding::SELF:
        return Argb(0.0f, 0.9f, 0.0f);
    case EMapStanding::WAR_TOGETHER:
        return Argb(0.0f, 0.8f, 0.9f);
    case EMapStanding::DEPENDENCY:
        return Argb(0.0f, 0.7f, 0.0f);
    case EMapStanding::ALLIANCE:
        return Argb(0.0f, 0.7f, 0.7f);
    case EMapStanding::WAR:
        return Argb(0.7f, 0.0f, 0.0f);
    case EMapStanding::ROYAL_MARRIAGE:
        return Argb(0.0f, 0.5f, 0.5f);
    case EMapStanding::NONE:
        break;
    }
    return Argb(0.5f, 0.5f, 0.5f);
}

// An invalid first tag never matches, not even another invalid tag.
bool SameCountry(CCountryTag const& a, CCountryTag const& b)
{
    return a.IsValid() && a.GetID() == b.GetID();
}
} // namespace

// Returns the fill, then the stripes. The frontend mode ignores discovery; every other mode paints
// an undiscovered province in MAP_COLOUR_UNDISCOVERED before looking at any other fact.
std::pair<uint32_t, uint32_t> MapModeColours(EMapColouring eColouring, SProvinceColourFacts const& Facts)
{
    if (eColouring == EMapColouring::FRONTEND)
    {
        return CountryColours(Facts);
    }
    if (!Facts.bDiscovered)
    {
        return Both(MAP_COLOUR_UNDISCOVERED);
    }
    switch (eColouring)
    {
    case EMapColouring::COUNTRY:
        return CountryColours(Facts);
    case EMapColouring::RELIGION:
    {
        // The stripes take the controller's religion only for an owned province whose owner exists
        // and whose controller has a religion; otherwise fill and stripes match.
        uint32_t const nStripes = Facts.bHasOwner && Facts.bOwnerExists && Facts.bControllerHasReligion
                                      ? Facts.nControllerReligionColour
                                      : Facts.nReligionColour;
        return {Facts.nReligionColour, nStripes};
    }
    case EMapColouring::TRADE:
    {
        // A province without a located trade centre is grey; an owner that embargoes the player
        // darkens only the stripes.
        uint32_t const nFill = Facts.bHasTradeCentre ? Facts.nTradeColour : Argb(0.5f, 0.5f, 0.5f);
        return {nFill, Facts.bOwnerEmbargoesPlayer ? Argb(0.2f, 0.2f, 0.2f) : nFill};
    }
    case EMapColouring::EMPIRE:
        // Emperor is tested before elector, and elector before plain membership, so the emperor's
        // province gets the brightest shade even if it is also an elector.
        if (Facts.bHasOwner && Facts.bOwnerIsEmperor)
        {
            return Both(Argb(0.0f, 0.8f, 0.0f));
        }
        if (Facts.bHasOwner && Facts.bOwnerIsElector)
        {
            return Both(Argb(0.0f, 0.6f, 0.0f));
        }
        return Both(Facts.bInEmpire ? Argb(0.0f, 0.3f, 0.0f) : Argb(0.5f, 0.5f, 0.5f));
    case EMapColouring::ALLY:
    {
        uint32_t const nFill = StandingColour(Facts.eStanding);
        // Cores of the reference country get green stripes over whatever their standing fill is.
        return {nFill, Facts.bCoreOfReference ? Argb(0.0f, 0.9f, 0.0f) : nFill};
    }
    case EMapColouring::NONE:
    case EMapColouring::FRONTEND:
        break;
    }
    return Both(MAP_COLOUR_UNDISCOVERED);
}

SProvinceColourFacts ProvinceColourFacts(CProvince const& Province, CCountryTag const& Player,
                                         CCountryTag const& Reference)
{
    SProvinceColourFacts Facts;
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    // Looks a tag up only when the database exists and the id lies below its count; anything else
    // yields null instead of a lookup.
    auto const Country = [pCountries](CCountryTag const& Tag) -> CCountry* {
        return pCountries != nullptr && Tag.IsValid() && Tag.GetID() < pCountries->GetCount()
                   ? pCountries->GetCountry(Tag)
                   : nullptr;
    };
    Facts.bDiscovered = Province.IsDiscovered(Player);
    CCountryTag const& Owner = Province.GetOwner();
    CCountryTag const& Controller = Province.GetController();
    CCountry* const pOwner = Country(Owner);
    // An invalid controller means the owner holds the province, so bOccupied below stays false.
    CCountry* const pController = Controller.IsValid() ? Country(Controller) : pOwner;
    Facts.bHasOwner = Owner.IsValid() && pOwner != nullptr;
    if (pOwner != nullptr)
    {
        Facts.nOwnerColour = pOwner->GetMapColor().GetD3dColor();
        Facts.bOwnerExists = pOwner->Exists();
    }
    Facts.bOccupied = pController != nullptr && pController != pOwner;
    Facts.nControllerColour = pController != nullptr ? pController->GetMapColor().GetD3dColor() : Facts.nOwnerColour;
    if (CReligion const* pReligion = Province.GetReligion(); pReligion != nullptr)
    {
        Facts.nReligionColour = pReligion->GetMapColor().GetD3dColor();
    }
    if (pController != nullptr && pController->GetReligion() != nullptr)
    {
        Facts.bControllerHasReligion = true;
        Facts.nControllerReligionColour = pController->GetReligion()->GetMapColor().GetD3dColor();
    }
    // A trade centre counts only when it has a location.
    if (CCenterOfTrade const* pCentre = Province.GetCenterOfTrade(); pCentre != nullptr && pCentre->GetLocation() != nullptr)
    {
        Facts.bHasTradeCentre = true;
        Facts.nTradeColour = pCentre->GetMapColor().GetD3dColor();
    }
    if (pOwner != nullptr)
    {
        CDiplomacyStatus const* const pToPlayer = pOwner->GetRelation(Player);
        Facts.bOwnerEmbargoesPlayer = pToPlayer != nullptr && pToPlayer->IsEmbargoing();
    }
    // Emperor and elector facts are read only for an owned province while a game state exists.
    if (CCurrentGameState* const pState = CCurrentGameState::GetInstance(); pState != nullptr && Facts.bHasOwner)
    {
        CEmpire& Empire = pState->AccessEmpire();
        Facts.bOwnerIsEmperor = SameCountry(Empire.GetEmperor(), Owner);
        Facts.bOwnerIsElector = Empire.IsElector(Owner);
    }
    Facts.bInEmpire = Province.IsInEmpire();
    // The relation checks run in a fixed order, so a relation that is both a joint war and an
    // alliance reports WAR_TOGETHER. Without a matching relation the standing keeps its default.
    if (Facts.bHasOwner && SameCountry(Reference, Owner))
    {
        Facts.eStanding = EMapStanding::SELF;
    }
    else if (CDiplomacyStatus const* pRelation = pOwner != nullptr ? pOwner->GetRelation(Reference) : nullptr;
             pRelation != nullptr)
    {
        if (pRelation->IsFightingWarTogether())
        {
            Facts.eStanding = EMapStanding::WAR_TOGETHER;
        }
        else if (pRelation->HasDependency())
        {
            Facts.eStanding = EMapStanding::DEPENDENCY;
        }
        else if (pRelation->HasAlliance())
        {
            Facts.eStanding = EMapStanding::ALLIANCE;
        }
        else if (pRelation->HasWar())
        {
            Facts.eStanding = EMapStanding::WAR;
        }
        else if (pRelation->HasRoyalMarriage())
        {
            Facts.eStanding = EMapStanding::ROYAL_MARRIAGE;
        }
    }
    Facts.bCoreOfReference = Reference.IsValid() && Province.IsCore(Reference);
    return Facts;
}

// Modes 1 to 5 choose the country, religion, empire, trade and ally colourings with their paired
// values. Any other number gives NONE, which the colouring functions treat as a request to change
// nothing.
SMapModeSettings MapModeSettings(int32_t nMapMode)
{
    switch (nMapMode)
    {
    case 1:
        return {EMapColouring::COUNTRY, 2, 0xffbeu};
    case 2:
        return {EMapColouring::RELIGION, 3, 0xffbau};
    case 3:
        return {EMapColouring::EMPIRE, 5, 0xffbau};
    case 4:
        return {EMapColouring::TRADE, 4, 0xffbau};
    case 5:
        return {EMapColouring::ALLY, 6, 0xffbau};
    default:
        break;
    }
    return {EMapColouring::NONE, 0, 0xffffu};
}

SMapModeSettings FrontendMapModeSettings()
{
    return {EMapColouring::FRONTEND, 2, 0xff9au};
}

void ColourProvinces(EMapColouring eColouring, std::vector<CProvinceInterface*> const& Records,
                     ProvinceColourFactsFn const& Facts)
{
    // NONE or an empty facts function leaves every record untouched.
    if (eColouring == EMapColouring::NONE || !Facts)
    {
        return;
    }
    // The index is the province id and starts at 1, so entry 0 and null entries get no colours; a
    // vector of size 10 colours ids 1 to 9.
    for (size_t i = 1; i < Records.size(); ++i)
    {
        CProvinceInterface* const pRecord = Records[i];
        if (pRecord == nullptr)
        {
            continue;
        }
        auto const [nFill, nStripes] = MapModeColours(eColouring, Facts(static_cast<int32_t>(i)));
        pRecord->SetColors(nFill, nStripes);
    }
}

void ColourProvincesFromGame(EMapColouring eColouring, std::vector<CProvinceInterface*> const& Records,
                             CCountryTag const& Reference)
{
    CCurrentGameState const* const pState = CCurrentGameState::GetInstance();
    CMap const* const pMap = CMap::AccessInstance();
    CCountryTag const Player = pState != nullptr ? pState->GetPlayer() : CCountryTag();
    // An invalid reference falls back to the player. Discovery and embargo still use the player.
    CCountryTag const Seen = Reference.IsValid() ? Reference : Player;
    int32_t const nProvinces = pMap->GetMaxNumberOfProvinces();
    ColourProvinces(eColouring, Records, [&](int32_t nID) {
        // Ids outside 1 to max − 1, or ids without a province, get default facts instead of a
        // lookup.
        if (nID <= 0 || nID >= nProvinces || pMap->GetProvince(nID) == nullptr)
        {
            return SProvinceColourFacts{};
        }
        return ProvinceColourFacts(*pMap->GetProvince(nID), Player, Seen);
    });
}

namespace
{
// Raw pointers to the manager's records, indexed by province id; the manager keeps them. Entry 0
// is cleared so it is never coloured.
std::vector<CProvinceInterface*> RecordsOf(CProvinceManager const& Manager)
{
    std::vector<CProvinceInterface*> Records;
    Records.reserve(Manager.GetProvinces().size());
    for (auto const& pRecord : Manager.GetProvinces())
    {
        Records.push_back(pRecord.get());
    }
    if (!Records.empty())
    {
        Records[0] = nullptr;
    }
    return Records;
}
} // namespace

// Colours every record, then redraws the colour texture once for the whole pass; NONE skips both
// steps.
void ColourMap(CProvinceManager& Manager, EMapColouring eColouring, ProvinceColourFactsFn const& Facts)
{
    if (eColouring == EMapColouring::NONE)
    {
        return;
    }
    ColourProvinces(eColouring, RecordsOf(Manager), Facts);
    Manager.UpdateColorTexture();
}

// The same as ColourMap, with the facts read from the current game for the reference country.
void ColourMapFromGame(CProvinceManager& Manager, EMapColouring eColouring, CCountryTag const& Reference)
{
    if (eColouring == EMapColouring::NONE)
    {
        return;
    }
    ColourProvincesFromGame(eColouring, RecordsOf(Manager), Reference);
    Manager.UpdateColorTexture();
}
