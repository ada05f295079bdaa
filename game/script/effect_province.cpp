// The province effects: what each changes of its province and its line of description.
#include "game/script/effect_province.h"

#include <cstdint>
#include <memory>
#include <ostream>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/military/combat.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/tradegoods.h"
#include "game/trade/trademanagement.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{
CCountryTag Emperor()
{
    // With no running game the emperor is the empty tag, which then fails the IsPresentTag check
    // in the core effect.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->AccessEmpire().GetEmperor() : CCountryTag();
}
} // namespace

void CBuildingEffect::Assign(CToken const& value)
{
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    // An unknown building name, or no building database, leaves the building null; the add and
    // remove effects then neither describe nor do anything.
    m_pBuilding = pBuildings != nullptr ? pBuildings->GetBuilding(CString(value.GetText())) : nullptr;
}

void CAddCoreEffect::Assign(CToken const& value)
{
    // m_bEmperor is only set when the value is not this, so at most one flag is true; the province
    // number is read whatever the value was.
    m_bThis = value.GetType() == KEYWORD_THIS;
    m_bEmperor = !m_bThis && value.GetType() == KEYWORD_EMPEROR;
    m_nProvince = value.GetInt();
}

CString CAddCoreEffect::GetDesc(CEventScope& scope) const
{
    if (m_bEmperor)
    {
        // The emperor form always describes the scope's province.
        return effect::CLine("NEW_CORE_EFFECT_EMPEROR").ByKey("NEW", effect::ProvinceName(scope.GetProvince())).Get();
    }
    // The this form describes the scope's province; the numbered form describes the stored
    // province.
    int32_t const province = m_bThis ? scope.GetProvince() : m_nProvince;
    return effect::CLine("NEW_CORE_EFFECT").ByKey("NEW", effect::ProvinceName(province)).Get();
}

void CAddCoreEffect::Execute(CEventScope& scope) const
{
    // A nonzero stored number selects that province; otherwise the scope's province is used.
    CProvince* const pProvince = effect::ProvinceOf(m_nProvince != 0 ? m_nProvince : scope.GetProvince());
    CCountryTag tag = scope.GetCountry();
    // The core goes to the emperor, or to the parent scope's target country for this, or otherwise
    // to the scope's country.
    if (m_bEmperor)
    {
        tag = Emperor();
    }
    else if (m_bThis)
    {
        tag = scope.GetParentTargetCountry();
    }
    CCountry* const pCountry = CountryOfCurrentGame(tag);
    // A missing province, a country not in the current game, or a tag that is not present stops
    // the effect.
    if (pProvince == nullptr || pCountry == nullptr || !IsPresentTag(tag))
    {
        return;
    }
    pProvince->AddAsCore(tag, true);
    // The country's knowledge is refreshed after it gains the core.
    pCountry->RefreshKnowledge();
}

CString CRemCoreEffect::GetDesc(CEventScope& scope) const
{
    int32_t const province = m_bThis ? scope.GetProvince() : GetInt();
    return effect::CLine("LOSE_CORE_EFFECT").ByKey("LOSE", effect::ProvinceName(province)).Get();
}

void CRemCoreEffect::Execute(CEventScope& scope) const
{
    // With this, the parent scope's target country loses its core in the scope's province;
    // otherwise the scope's country loses its core in the province numbered by the value.
    if (m_bThis)
    {
        CCountryTag const tag = scope.GetParentTargetCountry();
        if (CProvince* const pProvince = effect::ScopeProvince(scope); pProvince != nullptr && IsPresentTag(tag))
        {
            pProvince->RemoveAsCore(tag, true);
        }
        return;
    }
    if (CProvince* const pProvince = effect::ProvinceOf(GetInt());
        pProvince != nullptr && IsPresentTag(scope.GetCountry()))
    {
        pProvince->RemoveAsCore(scope.GetCountry(), true);
    }
}

CString CProvinceCultureEffect::GetDesc(CEventScope& scope) const
{
    if (m_pCulture == nullptr)
    {
        return CString();
    }
    // The culture is named by its key, not by a display name.
    return effect::CLine("PCULTURE_CHANGE")
        .ByKey("NAME", m_pCulture->GetKey())
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CProvinceCultureEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pProvince != nullptr && m_pCulture != nullptr)
    {
        pProvince->SetCulture(m_pCulture, true);
    }
}

CString CAddBuildingEffect::GetDesc(CEventScope& scope) const
{
    if (m_pBuilding == nullptr)
    {
        return CString();
    }
    return effect::CLine("ADD_BUILDING")
        .ByKey("NAME", m_pBuilding->GetName())
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CAddBuildingEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pProvince != nullptr && m_pBuilding != nullptr)
    {
        pProvince->AddBuilding(m_pBuilding, true);
    }
}

CString CRemoveBuildingEffect::GetDesc(CEventScope& scope) const
{
    if (m_pBuilding == nullptr)
    {
        return CString();
    }
    return effect::CLine("REM_BUILDING")
        .ByKey("NAME", m_pBuilding->GetName())
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CRemoveBuildingEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pProvince != nullptr && m_pBuilding != nullptr)
    {
        pProvince->RemoveBuilding(m_pBuilding, true);
    }
}

void CTradeGoodsEffect::Assign(CToken const& value)
{
    CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::GetInstance();
    // An unknown goods name, or no goods database, leaves the goods null; description and
    // execution then do nothing.
    m_pGoods = pGoods != nullptr ? pGoods->GetTradeGoods(CString(value.GetText())) : nullptr;
}

CString CTradeGoodsEffect::GetDesc(CEventScope& scope) const
{
    if (m_pGoods == nullptr)
    {
        return CString();
    }
    return effect::CLine("GOODS_CHANGE")
        .ByKey("NAME", m_pGoods->GetName())
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CTradeGoodsEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pProvince != nullptr && m_pGoods != nullptr)
    {
        pProvince->SetTradeGoods(m_pGoods, true);
    }
}

CString CCoTEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("COT_CHANGE"));
}

void CCoTEffect::Execute(CEventScope& scope) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pGame == nullptr || pProvince == nullptr)
    {
        return;
    }
    // yes adds the scope's province as a trade center through the game's trade management; no
    // removes it.
    if (m_bYes)
    {
        pGame->AccessTrade().AddCenter(pProvince, true);
    }
    else
    {
        pGame->AccessTrade().RemoveCenter(pProvince, true);
    }
}

CString CDiscoverEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("DISCOVER"));
}

void CDiscoverEffect::Execute(CEventScope& scope) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CProvince* const pProvince = effect::ScopeProvince(scope);
    // The parent's country exactly as set there, without the owner of its province.
    CCountryTag const tag = scope.GetParent()->GetCountry();
    // Discovery needs a running game, a province and a present tag.
    if (pGame == nullptr || pProvince == nullptr || !IsPresentTag(tag))
    {
        return;
    }
    // yes discovers the province for the tag with today's date, and the last argument is false
    // during the tutorial; no undoes the discovery.
    if (m_bYes)
    {
        pProvince->Discover(tag, CCurrentGameState::Today(), true, !pGame->IsTutorial());
    }
    else
    {
        pProvince->UnDiscover(tag);
    }
}

void CChangeControllerEffect::Assign(CToken const& value)
{
    m_bThis = value.GetType() == KEYWORD_THIS;
    // For this, the tag is left empty and resolved at run time from the parent scope; any other
    // text is looked up in the country database.
    m_Target = m_bThis ? CCountryTag() : CCountryDataBase::AccessInstance()->GetTag(value.GetText());
}

CCountryTag CChangeControllerEffect::GetTarget(CEventScope const& scope) const
{
    return m_bThis ? scope.GetParentTargetCountry() : m_Target;
}

CString CChangeControllerEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("CHANGE_CONTROLLER_EFFECT")
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .AsText("WHO", effect::CountryName(GetTarget(scope)))
        .Get();
}

void CChangeControllerEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        // The controller becomes the tag that GetTarget resolves, dated today.
        pProvince->SetController(GetTarget(scope), CCurrentGameState::Today(), true);
    }
}

CString CCreateNativeEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("CREATE_NATIVE")
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .ByKey("SIZE", CString(m_Value))
        .Get();
}

void CCreateNativeEffect::Execute(CEventScope& scope) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (CProvince* const pProvince = effect::ScopeProvince(scope); pGame != nullptr && pProvince != nullptr)
    {
        // The whole-number value is passed as the size of the native uprising.
        pGame->CreateNativeUprising(pProvince, true, GetInt());
    }
}

CString CCreatePirateEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("CREATE_PIRATE")
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .ByKey("SIZE", CString(m_Value))
        .Get();
}

void CCreatePirateEffect::Execute(CEventScope& scope) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (CProvince* const pProvince = effect::ScopeProvince(scope); pGame != nullptr && pProvince != nullptr)
    {
        // The pirate call takes only the province; the value appears only in the description.
        pGame->CreatePirate(pProvince);
    }
}

namespace
{
// The province's siege, held for the length of the call; null without one.
std::shared_ptr<CCombat> SiegeOf(CProvince const* pProvince)
{
    // The result is null unless the province reports a siege and its combat is of the siege type,
    // which is what allows the static cast in Execute.
    if (pProvince == nullptr || !pProvince->HasSiege())
    {
        return nullptr;
    }
    std::shared_ptr<CCombat> pCombat = pProvince->GetSiege();
    if (pCombat == nullptr || pCombat->GetCombatType() != COMBAT_SIEGE)
    {
        return nullptr;
    }
    return pCombat;
}
} // namespace

CString CChangeSiegeEffect::GetDesc(CEventScope& scope) const
{
    if (SiegeOf(effect::ScopeProvince(scope)) == nullptr)
    {
        return CString();
    }
    effect::CLine line("CHANGE_SIEGE");
    line.ByKey("WHERE", effect::ProvinceName(scope.GetProvince()));
    int32_t const steps = GetInt();
    // One step or fewer reads as minor, two as average and three as major; four or more adds no
    // SIZE key.
    if (steps < 2)
    {
        line.ByKey("SIZE", CString("SIEGE_MINOR"));
    }
    else if (steps < 3)
    {
        line.ByKey("SIZE", CString("SIEGE_AVERAGE"));
    }
    else if (steps < 4)
    {
        line.ByKey("SIZE", CString("SIEGE_MAJOR"));
    }
    return line.Get();
}

void CChangeSiegeEffect::Execute(CEventScope& scope) const
{
    if (std::shared_ptr<CCombat> const pSiege = SiegeOf(effect::ScopeProvince(scope)))
    {
        // The cast relies on SiegeOf having checked the combat type; the whole-number value is the
        // change passed to the siege's results.
        static_cast<CSiegeCombat*>(pSiege.get())->ChangeResults(GetInt());
    }
}

int32_t CCreateRevoltEffect::GetSize(CProvince const& province) const
{
    // The fixed-point product, computed wide: a product beyond the fixed-point range would wrap into a
    // meaningless (possibly enormous) number of regiments, so it raises nothing instead.
    int64_t const raw = static_cast<int64_t>(GetInt()) * province.GetManpower().GetUnderlyingValue();
    // Both factors in thousandths once: the product is in thousandths and must fit the fixed-point range.
    if (raw > INT32_MAX || raw < -static_cast<int64_t>(INT32_MAX))
    {
        // For example, a value of 1000 against an underlying manpower of 3,000,000 gives
        // 3,000,000,000, which is above INT32_MAX, so the size is 0.
        return 0;
    }
    // Dividing by the resolution turns the product into a whole regiment count, truncated toward
    // zero; for example, 3 times a manpower of 2.5 gives 7.
    return static_cast<int32_t>(raw / CFixedPoint::GetResolution());
}

CString CCreateRevoltEffect::GetDesc(CEventScope& scope) const
{
    CProvince const* const pProvince = effect::ScopeProvince(scope);
    // Without a province the size shown is 0.
    return effect::CLine("CREATE_REVOLT")
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .ByKey("SIZE", CString(pProvince != nullptr ? GetSize(*pProvince) : 0))
        .Get();
}

void CCreateRevoltEffect::Execute(CEventScope& scope) const
{
    CProvince* const pProvince = effect::ScopeProvince(scope);
    if (pProvince == nullptr)
    {
        return;
    }
    int32_t const size = GetSize(*pProvince);
    // Sizes of zero or below, including those from an out-of-range product, are logged and raise
    // no revolt.
    if (size <= 0)
    {
        // The revolt manager would still raise one regiment for it.
        Log(__FILE__, __LINE__, GameError.GetKey()) << "create_revolt " << GetInt() << " in " << pProvince->GetName().GetCharPtr()
                   << " raises no rebels (size " << size << ")" << std::endl;
        return;
    }
    // Only a positive size reaches the revolt manager.
    CRevoltManager::AccessInstance().CreateRevolt(pProvince, size);
}

void CSetProvinceFlagEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        // The flag named when the effect was read is set on the province; the clearing effect
        // below takes the same name.
        pProvince->GetFlags().SetFlag(m_FlagName);
    }
}

void CClrProvinceFlagEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        pProvince->GetFlags().ClearFlag(m_FlagName);
    }
}
