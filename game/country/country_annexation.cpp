// One country swallowing another: annexation, inheritance by a royal relative's country, the return of
// occupied land after a peace and the dead countries a country could release.
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"

#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/messages/messagehandler.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/trade/trademanagement.h"
#include "game/war/war.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"

namespace
{
// True only for a tag whose ID is above zero and below the size of the game's country list, so ID
// 0 never passes. Every caller checks this before it dereferences GetCountry for the tag.
bool IsCountryOfGame(CCurrentGameState const& game, CCountryTag const& tag)
{
    return tag.GetID() > 0 && static_cast<size_t>(tag.GetID()) < game.GetCountries().size();
}

// Returns nullptr for ID 0 and for any ID at or past the end of the province list. For example, a
// capital ID of 0 gives nullptr rather than a province.
CProvince* ProvinceOfGame(CCurrentGameState const& game, int32_t id)
{
    return id > 0 && static_cast<size_t>(id) < game.GetProvinces().size() ? game.GetProvince(id) : nullptr;
}

// A core the annexed country keeps: on its capital's continent and of its own culture group.
bool KeepsCore(CProvince const& province, CCountry const& target)
{
    CMap const* const pMap = CMap::AccessInstance();
    // A province or an annexed country that has no culture never keeps its core.
    if (target.GetPrimaryCulture() == nullptr || province.GetCulture() == nullptr)
    {
        return false;
    }
    // Both tests must hold: the province lies on the same continent as the target's capital and
    // its culture shares the group of the target's primary culture.
    return pMap->GetProvinceContinent(province.GetID()) == pMap->GetProvinceContinent(target.GetCapital()) &&
           province.GetCulture()->GetGroup() == target.GetPrimaryCulture()->GetGroup();
}

CString Localise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// The tag's country has discovered the country's capital.
bool IsCapitalKnownTo(CCurrentGameState const& game, CCountry const& country, CCountryTag const& tag)
{
    // A capital ID that fails the range check counts as unknown.
    CProvince const* const pCapital = ProvinceOfGame(game, country.GetCapital());
    return pCapital != nullptr && pCapital->IsDiscovered(tag);
}

// The treaty kinds that end with the annexed country, in the order they end.
void EndTreaties(CDiplomacy& diplomacy, CDiplomacyStatus& status)
{
    // Status getters that yield nullptr (no such treaty) are skipped in the loop below. The rest
    // are destroyed through the diplomacy in this fixed order.
    CRelation* const relations[] = {status.GetAlliance(),  status.GetDependency(), status.GetRoyalMarriage(),
                                    status.GetGuarantee(), status.GetWarning(),    status.GetTradeAgreement()};
    for (CRelation* pRelation : relations)
    {
        if (pRelation != nullptr)
        {
            diplomacy.DestroyRelation(pRelation);
        }
    }
}
} // namespace

// Does nothing when no game runs, the tag falls outside the country list, or the country would
// annex itself.
void CCountry::Annex(CCountryTag const& other)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !IsCountryOfGame(*pGame, other) || other.GetID() == m_Tag.GetID())
    {
        return;
    }
    CCountry& target = *pGame->GetCountry(other);
    CRZ5Date const today = CCurrentGameState::Today();
    // The cities as the target counted them before it lost its lands.
    int32_t const cities = target.GetNumOfCities();

    // 1. Cores far from the annexed country's heart are given up; its capital keeps its core.
    CList<int32_t> const cores(target.GetCoreProvinces());
    // The walk goes over a copy, so changes RemoveAsCore makes to the target's core list cannot
    // disturb it.
    for (int32_t id : cores)
    {
        CProvince* const pProvince = ProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && id != target.GetCapital() && !KeepsCore(*pProvince, target))
        {
            // Only the target's core is removed; cores other countries hold in the province stay.
            pProvince->RemoveAsCore(other, true);
        }
    }
    // 2.
    CList<int32_t> const owned(target.GetOwnedProvinces());
    for (int32_t id : owned)
    {
        if (CProvince* const pProvince = ProvinceOfGame(*pGame, id))
        {
            // Each owned province, walked from a copy, is conquered by the annexer with today's
            // date.
            pProvince->Conquer(m_Tag, today, true);
        }
    }
    // 3.
    while (!target.GetUnits().IsEmpty())
    {
        // The head is deleted until the list is empty. This loop ends only if DeleteUnit takes
        // each unit out of the target's list.
        pGame->DeleteUnit(*target.GetUnits().GetHead());
    }
    // 4.
    if (pGame->AccessEmpire().IsElector(other))
    {
        pGame->AccessEmpire().RemoveElector(other, true);
    }
    // 5.
    CList<int32_t> const controlled(target.GetControlledProvinces());
    for (int32_t id : controlled)
    {
        CProvince* const pProvince = ProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && pProvince->GetOwner().GetID() != other.GetID())
        {
            // Only provinces the target occupies but does not own go back to their owners.
            // Provinces whose owner is still the target are skipped.
            pProvince->SetController(pProvince->GetOwner(), today, true);
        }
    }
    // 6. The annexed country defends its faith no more.
    if (CReligion* const pReligion = target.m_pReligion;
        pReligion != nullptr && pReligion->GetDefender().GetID() == other.GetID())
    {
        pReligion->SetDefender(CCountryDataBase::AccessInstance()->GetTag("---"));
    }
    // 7. Its cardinals serve the annexer, or the papal state when the annexer's faith has no pope.
    CPapacy& papacy = pGame->AccessPapacy();
    CCountryTag const heirOfCardinals = m_pReligion != nullptr && m_pReligion->CanPlayWithPapacy()
                                            ? m_Tag
                                            : CCountryDataBase::AccessInstance()->GetTag("PAP");
    // The cardinals are walked from a copy. The papal controller is worked out again after each
    // cardinal that changes hands.
    for (CCardinal* pCardinal : CList<CCardinal*>(papacy.GetCardinals()))
    {
        if (pCardinal->GetController().GetID() == other.GetID())
        {
            pCardinal->SetNewController(heirOfCardinals);
            papacy.DetermineController();
        }
    }
    // 8. Inheritance sets the badboy back afterwards.
    if (target.GetReligion() != nullptr && !target.GetReligion()->CanBeAnnexed())
    {
        // Uses the city count taken before step 2. For example, a target with 4 cities adds 4
        // badboy when its religion cannot be annexed.
        m_Badboy += CFixedPoint(cities);
    }
    // 9.
    target.ReturnCourtToPools();
    // 10.
    target.m_bLucky = false;
    // The target's flag is cleared first, so the recount of lucky countries cannot pick it again.
    pGame->DetermineLuckyCountries();
    // 11. Every country leaves the annexed one's wars and treaties.
    CDiplomacy& diplomacy = pGame->AccessDiplomacy();
    for (CCountry* pCountry : pGame->GetCountries())
    {
        // The annexed country itself and empty slots in the list are skipped.
        if (pCountry == nullptr || pCountry->GetCountryTag().GetID() == other.GetID())
        {
            continue;
        }
        CDiplomacyStatus* const pStatus = pCountry->GetRelation(other);
        if (pStatus == nullptr)
        {
            continue;
        }
        if (CWar* const pWar = pStatus->GetWar())
        {
            // The target leaves the attacking side if it is listed there, and the defending side
            // otherwise.
            if (pWar->GetAttackers().Find(other).IsValid())
            {
                pWar->RemoveAttacker(other, true);
            }
            else
            {
                pWar->RemoveDefender(other, true);
            }
        }
        // The treaties are destroyed through the diplomacy before Clear empties the status.
        EndTreaties(diplomacy, *pStatus);
        pStatus->Clear();
    }
    // Who is at war with whom is read from the statuses just changed.
    for (CCountry* pCountry : pGame->GetCountries())
    {
        if (pCountry != nullptr)
        {
            // Runs as a second pass over every country, after all statuses toward the target have
            // been cleared.
            pCountry->RefreshWarFlags();
        }
    }
    // 12. Its merchants leave every centre of trade.
    for (CCenterOfTrade* pCenter : pGame->AccessTrade().GetCenters())
    {
        if (CCoTMerchant* const pMerchant = pCenter->GetMerchant(other))
        {
            // The merchant's level drops to zero and its merchants en route are deleted.
            pMerchant->SetLevel(0);
            pMerchant->DeleteEnroute();
        }
    }
    // Lands, treaties and subjects changed hands: the figures and modifiers that follow from them are built again,
    // as a loaded game builds them, so that a game saved now goes on as this one.
    pGame->RebuildDerivedState();
}

void CCountry::GetInheritedBy(CCountryTag const& heir)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Uses the same guards as Annex: no game, a tag outside the list, or the country itself as its
    // own heir ends the call.
    if (pGame == nullptr || !IsCountryOfGame(*pGame, heir) || heir.GetID() == m_Tag.GetID())
    {
        return;
    }
    CCountry& inheritor = *pGame->GetCountry(heir);
    // 1.-2. The news; the application shows it, the game's log keeps it.
    CCountry const* const pPlayer = IsCountryOfGame(*pGame, pGame->GetPlayer()) ? pGame->GetCountry(pGame->GetPlayer()) : nullptr;
    // "INHERITWE" when the player is the heir, and "INHERITOTHER" when the player has discovered
    // the heir's capital. Otherwise no message is made.
    char const* const news = pPlayer == &inheritor ? "INHERITWE"
                             : pPlayer != nullptr && IsCapitalKnownTo(*pGame, inheritor, pPlayer->GetCountryTag())
                                 ? "INHERITOTHER"
                                 : nullptr;
    if (news != nullptr)
    {
        // The gender comes from the inherited country's monarch, but the title comes from the
        // heir's government. The result reads as the localised "MY", a space, then the ruler
        // title.
        bool const female = m_pCurrentMonarch != nullptr && m_pCurrentMonarch->IsFemale();
        CString title = Localise("MY");
        title += " ";
        if (inheritor.GetGovernment() != nullptr)
        {
            title += inheritor.GetGovernment()->GetRulerTitle(female);
        }
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("MONARCHTITLE"), title));
        values.Append(CMessageValue(CString("MESSENGER"), Localise("MESSAGE_HEAD_CHAN")));
        values.Append(CMessageValue(CString("INHERITED"), GetName()));
        values.Append(CMessageValue(CString("COUNTRY"), inheritor.GetName()));
        CMessage const message = handler.MakeMessage(news, values, heir, nullptr, m_Tag);
        if (pPlayer == &inheritor)
        {
            // The player's own inheritance gets the plain message. Other players' messages carry
            // the heir and a zoom to its capital.
            handler.DoMessage(message);
        }
        else
        {
            handler.DoMessage(message, &inheritor, &CCountry::MessageZoomToCapital);
        }
    }
    // 3. The electoral vote passes to the heir.
    CEmpire& empire = pGame->AccessEmpire();
    if (empire.IsElector(m_Tag))
    {
        // The vote is removed first and given to the heir only if the heir is not already an
        // elector. In that case the vote is simply lost.
        empire.RemoveElector(m_Tag, true);
        if (!empire.IsElector(heir))
        {
            empire.AddElector(heir, true);
        }
    }
    // 4. The heir learns the inherited country's map.
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->IsDiscovered(m_Tag) &&
            !pProvince->IsDiscovered(heir))
        {
            // Only provinces the inherited country knows and the heir does not are discovered for
            // the heir.
            pProvince->Discover(heir, CCurrentGameState::Today(), false, false);
        }
    }
    // 5.
    for (int32_t id : m_OwnedProvinces)
    {
        CProvince* const pProvince = ProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && !pProvince->IsCore(heir))
        {
            // The heir gains a core on every owned province before Annex runs. Annex's core
            // removal only touches the inherited country's own cores.
            pProvince->AddAsCore(heir, true);
        }
    }
    // 6. Inheritance adds no badboy.
    CFixedPoint const badboy = inheritor.m_Badboy;
    inheritor.Annex(m_Tag);
    // Restoring the saved value undoes the step 8 addition and any other badboy change Annex
    // makes.
    inheritor.m_Badboy = badboy;
}

void CCountry::GiveBackOccupiedProvinces(CCountryTag tag)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    // Walks a copy of the controlled list, so SetController may change m_ControlledProvinces
    // during the loop.
    for (int32_t id : CList<int32_t>(m_ControlledProvinces))
    {
        CProvince* const pProvince = ProvinceOfGame(*pGame, id);
        if (pProvince != nullptr && pProvince->GetOwner().GetID() == tag.GetID())
        {
            pProvince->SetController(tag, today, true);
        }
    }
}

bool CCountry::CanAnnexFromWar(CCountryTag const& tag) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !IsCountryOfGame(*pGame, tag) || tag.GetID() == m_Tag.GetID())
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = FindRelation(tag);
    CCountry const& target = *pGame->GetCountry(tag);
    CProvince const* const pCapital = ProvinceOfGame(*pGame, target.GetCapital());
    // Requires a war with the tag, no province still under the target's control, and the target's
    // capital held by this country.
    if (pStatus == nullptr || !pStatus->HasWar() || !target.GetControlledProvinces().IsEmpty() ||
        pCapital == nullptr || pCapital->GetController().GetID() != m_Tag.GetID())
    {
        return false;
    }
    // For example, a target owning 3 provinces whose religion cannot be annexed fails this test,
    // while one owning a single province passes.
    return (target.GetReligion() != nullptr && target.GetReligion()->CanBeAnnexed()) ||
           target.GetOwnedProvinces().GetCount() <= 1;
}

CList<CCountryTag> CCountry::GetPossibleVassals() const
{
    CList<CCountryTag> vassals;
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return vassals;
    }
    for (int32_t id : m_OwnedProvinces)
    {
        // The capital is skipped; only the cores in other owned provinces are read.
        CProvince const* const pProvince = id != m_nCapital ? ProvinceOfGame(*pGame, id) : nullptr;
        if (pProvince == nullptr)
        {
            continue;
        }
        for (CCountryTag const& core : pProvince->GetCores())
        {
            // Each candidate is listed once, and the country's own tag never is.
            if (!IsCountryOfGame(*pGame, core) || core.GetID() == m_Tag.GetID() || vassals.Find(core).IsValid())
            {
                continue;
            }
            CCountry const& candidate = *pGame->GetCountry(core);
            CProvince const* const pCapital = ProvinceOfGame(*pGame, candidate.GetCapital());
            // A candidate qualifies only when it owns no province and this country owns the
            // candidate's capital.
            if (candidate.GetOwnedProvinces().IsEmpty() && pCapital != nullptr &&
                pCapital->GetOwner().GetID() == m_Tag.GetID())
            {
                vassals.Append(core);
            }
        }
    }
    return vassals;
}

bool CCountry::MayReleaseVassals() const
{
    // Returns false while at war, even when some candidates exist.
    return !IsAtWar() && !GetPossibleVassals().IsEmpty();
}
