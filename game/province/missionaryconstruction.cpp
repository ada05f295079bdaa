// CMissionaryConstruction: a missionary converting a province, its figure, its outcome and its tooltip.
#include "game/province/missionaryconstruction.h"

#include <cstddef>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{

// The news goes to the owner's player; the game's log keeps it.
void TellOwner(CProvince const& province, bool success)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const& player = pGame->GetPlayer();
    // The message goes only to a valid player with an ID above 0, and only for a province that
    // player owns. Every other owner is passed over.
    if (!player.IsValid() || player.GetID() <= 0 || province.GetOwner().GetID() != player.GetID())
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountry const* const pPlayer = CountryOfCurrentGame(player);
    CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
    values.Append(CMessageValue(CString("PROV"), province.GetName()));
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_GOV"))));
    // MISSSUCC or MISSFAIL, with the province and the governor's title as values, and the province
    // as the place the message zooms to.
    handler.DoMessage(handler.MakeMessage(success ? "MISSSUCC" : "MISSFAIL", values, province.GetOwner(),
                                          const_cast<CProvince*>(&province), CCountryTag()),
                      &handler, &CMessageHandler::ZoomToProvince);
}
} // namespace

CMissionaryConstruction::CMissionaryConstruction() = default;

CMissionaryConstruction::~CMissionaryConstruction() = default;

int32_t CMissionaryConstruction::GetChancePercent(CCountryTag const& country, CProvince const* pProvince)
{
    CCountry const* const pCountry = CountryOfCurrentGame(country);
    // The chance is scaled to percent and truncated, so a chance of 0.375 gives 37. A country not
    // in the game gives 0.
    return pCountry != nullptr ? (CFixedPoint(100) * pCountry->GetMissionaryChance(pProvince)).GetTruncated() : 0;
}

bool CMissionaryConstruction::OnCreation()
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CReligion const* const pReligion = pCountry != nullptr ? pCountry->GetReligion() : nullptr;
    CReligionGroup const* const pGroup = pReligion != nullptr ? pReligion->GetGroup() : nullptr;
    // With no country, religion or group, the name is just "_missionary".
    SetAnimation((pGroup != nullptr ? pGroup->GetKey() : CString()) + CString("_missionary"));
    return true;
}

bool CMissionaryConstruction::OnFinish()
{
    CProvince* const pLocation = GetLocation();
    int32_t const percent = GetChancePercent(GetCountry(), pLocation);
    // Drawn before anything is asked, so that every machine draws once per missionary.
    bool const success = CRandom::GetInteger(RANDOM_MISSIONARY) % 100 < percent;
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    // A missing country or location, or a province already of the country's faith, ends the
    // missionary with no message and no revolt, although the draw was already made.
    if (pCountry == nullptr || pLocation == nullptr || pLocation->GetReligion() == pCountry->GetReligion())
    {
        return true;
    }
    // The owner hears of the outcome before it is applied.
    TellOwner(*pLocation, success);
    if (!success)
    {
        // Base tax 7 gives 7/3 ≈ 2.33, plus 1 is 3.33, truncated to a revolt of 3. Any base tax
        // below 3 gives 1.
        int32_t const size = (CFixedPoint(1) + pLocation->GetBaseTax() / CFixedPoint(3)).GetTruncated();
        CRevoltManager::AccessInstance().CreateRevolt(pLocation, size);
        return true;
    }
    CReligion const* const pOld = pLocation->GetReligion();
    // The old religion is read before SetReligion replaces it, since its CanBeAnnexed decides
    // whether the culture changes too.
    if (pOld != nullptr && pOld->CanBeAnnexed() && pCountry->GetPrimaryCulture() != nullptr)
    {
        pLocation->SetCulture(pCountry->GetPrimaryCulture(), true);
    }
    pLocation->SetReligion(pCountry->GetReligion(), true);
    return true;
}

int32_t CMissionaryConstruction::GetToken() const
{
    return KEYWORD_MISSIONARY_CONSTRUCTION;
}

CToolTip CMissionaryConstruction::GetTooltip(CProvince* pProvince) const
{
    CText text = CCreateText(__FILE__, __LINE__)(CString("MIS_CONST_TIP"));
    // The chance is shown for the province asked about, falling back on the construction's own
    // location.
    text.Set(CString("CHANCE"), CString(GetChancePercent(GetCountry(), pProvince != nullptr ? pProvince : GetLocation())));
    text.Set(CString("DATE"), GetFinishedDate().GetLongRZ5String());
    return CToolTip{ text.GetString(), CString() };
}

bool CMissionaryConstruction::IsSound() const
{
    // The country must also exist in the current game, since OnFinish and GetChancePercent look it
    // up there.
    return CConstruction::IsSound() && CountryOfCurrentGame(GetCountry()) != nullptr;
}
