// Folding the rule databases into the digest: every value is hashed as a little-endian 32-bit number.
#include "game/rules/rulesdigest.h"

#include "engine/core/text.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/advisortype.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/spyaction.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/tradegoods.h"
#include "game/script/trigger.h"
#include "game/world/digest.h"

namespace
{
// CFold keeps one running hash and passes the hash so far to HashBytes with each value. The result
// therefore depends on every value folded and on the order they came in.
class CFold
{
public:
    explicit CFold(uint64_t hash)
        : m_nHash(hash)
    {
    }

    // The bytes are split off by shifting, lowest first, so the digest does not depend on the
    // host's byte order. For example, 258 (0x102) gives 02 01 00 00. A negative number converted
    // to uint32_t keeps its bits, so -1 gives FF FF FF FF.
    CFold& operator<<(int32_t value)
    {
        uint32_t const bits = static_cast<uint32_t>(value);
        unsigned char const bytes[4] = {
            static_cast<unsigned char>(bits & 0xFFu),
            static_cast<unsigned char>((bits >> 8) & 0xFFu),
            static_cast<unsigned char>((bits >> 16) & 0xFFu),
            static_cast<unsigned char>((bits >> 24) & 0xFFu),
        };
        m_nHash = HashBytes(bytes, 4, m_nHash);
        return *this;
    }
    // A fixed-point value is folded through its underlying raw value, so two values hash alike
    // only when their raw representations match.
    CFold& operator<<(CFixedPoint value) { return *this << value.GetUnderlyingValue(); }
    // A bool becomes the 32-bit number 1 or 0 and adds four bytes like any other value.
    CFold& operator<<(bool value) { return *this << static_cast<int32_t>(value ? 1 : 0); }
    // The length first, so that neighbouring texts cannot run into each other.
    CFold& operator<<(CString const& text)
    {
        *this << static_cast<int32_t>(text.GetSize());
        // For example, "ab" then "c" folds as 2, a, b, 1, c, while "a" then "bc" folds as 1, a, 2,
        // b, c, so the two sequences give different digests.
        m_nHash = HashBytes(text.GetCharPtr(), static_cast<uint32_t>(text.GetSize()), m_nHash);
        return *this;
    }

    uint64_t GetHash() const { return m_nHash; }

private:
    uint64_t m_nHash;
};

// The values that differ from their kind's base value, by index.
void FoldModifier(CFold& fold, CModifier const& modifier)
{
    // A modifier folds its entry count and icon, then an index and value for each entry that
    // differs from its kind's base value. Entries at base value add nothing. With 5 entries where
    // only entry 3 differs, the fold is 5, the icon, 3 and that value. The index keeps equal
    // values at different kinds apart.
    fold << modifier.GetEntryCount() << modifier.GetIcon();
    for (ModifierType index = 0; index < modifier.GetEntryCount(); ++index)
    {
        CModifierEntry const& entry = modifier.GetEntry(index);
        if (entry.GetValue() != entry.GetDefinition()->GetBaseValue())
        {
            fold << index << entry.GetValue();
        }
    }
}

void FoldModifierKinds(CFold& fold)
{
    // The kind list goes in before any modifier because modifiers are folded by index into it. A
    // changed keyword or flag at some index therefore changes the digest even when no modifier's
    // numbers change.
    fold << CModifier::GetNumberOfEntries();
    for (ModifierType index = 0; index < CModifier::GetNumberOfEntries(); ++index)
    {
        CModifierDefinition const& kind = *CModifier::GetDefinition(index);
        fold << kind.GetKeyword() << static_cast<int32_t>(kind.GetCategory()) << kind.IsPercent()
             << kind.IsGoodWhenPositive();
    }
}

void FoldLevel(CFold& fold, CTechnology const& level)
{
    fold << level.GetAverageYear() << level.GetAllowedIdeas() << level.GetTradeEfficiency()
         << level.GetProductionEfficiency() << level.GetLandMorale() << level.GetNavalMorale()
         << level.MayHaveMonopoly() << level.MayPlaceMerchants() << level.MayBlockade()
         << level.HasReducedNavalAttrition() << level.GetSpriteLevel();
    // Fire and shock are folded for each of the NO_OF_SUBUNIT_TYPES categories, so every level
    // adds the same number of values here.
    for (int32_t category = 0; category < NO_OF_SUBUNIT_TYPES; ++category)
    {
        fold << level.GetFire(category) << level.GetShock(category);
    }
    // The count precedes the indexes so that the sub-unit list cannot run into the building flags
    // folded after it.
    fold << level.GetAvailableSubUnits().GetCount();
    for (CSubUnitDefinition const* pUnit : level.GetAvailableSubUnits())
    {
        fold << pUnit->GetIndex();
    }
    for (int32_t i = 0; i < level.GetNumberOfBuildingFlags(); ++i)
    {
        fold << level.IsBuildingAvailable(i);
    }
    for (int32_t i = 0; i < level.GetNumberOfGovernmentFlags(); ++i)
    {
        fold << level.IsGovernmentAvailable(i);
    }
}

void FoldTechnology(CFold& fold)
{
    // Unlike the folds from FoldPoliciesAndGovernments on, technology, sub-unit types and named
    // modifiers are reached through AccessInstance with no null test.
    CTechnologyDataBase const& database = *CTechnologyDataBase::AccessInstance();
    // Each table folds its level count before its levels, so the levels of one table cannot be
    // mistaken for those of the next.
    fold << database.GetNumberOfTechnologies();
    for (CTechnologyTable const* pTable : database.GetTables())
    {
        fold << pTable->GetKey() << pTable->GetNumberOfLevels() << pTable->GetSpeedModifier()
             << pTable->GetCostModifier();
        for (int32_t level = 0; level < pTable->GetNumberOfLevels(); ++level)
        {
            FoldLevel(fold, *pTable->GetTech(level));
        }
    }
    fold << database.GetNumberOfGroups();
    for (int32_t index = 0; index < database.GetNumberOfGroups(); ++index)
    {
        CTechnologyGroup const& group = *database.GetGroup(index);
        fold << group.GetKey() << group.GetModifier();
    }
}

void FoldUnitTypes(CFold& fold)
{
    CSubUnitDataBase const& database = *CSubUnitDataBase::AccessInstance();
    fold << database.GetCount();
    for (CSubUnitDefinition const* pUnit : database.GetSubUnits())
    {
        // The technology group is folded by its index rather than its key, so moving a group to
        // another index changes the digest.
        fold << pUnit->GetKey() << pUnit->GetIndex() << static_cast<int32_t>(pUnit->GetType())
             << pUnit->GetTechnologyGroup()->GetIndex() << pUnit->GetManeuver() << pUnit->GetOffensiveMorale()
             << pUnit->GetDefensiveMorale() << pUnit->GetOffensiveFire() << pUnit->GetDefensiveFire()
             << pUnit->GetOffensiveShock() << pUnit->GetDefensiveShock() << pUnit->GetHullSize()
             << pUnit->GetBaseCannons() << pUnit->GetSailSpeed();
    }
}

void FoldNamedModifiers(CFold& fold)
{
    CArray<CStaticModifier*> const& statics = CStaticModifierDataBase::AccessInstance()->GetModifiers();
    fold << static_cast<int32_t>(statics.size());
    for (CStaticModifier const* pModifier : statics)
    {
        fold << pModifier->GetKey();
        FoldModifier(fold, *pModifier);
    }
    CArray<CTriggeredModifier*> const& triggered = CTriggeredModifierDataBase::AccessInstance()->GetModifiers();
    fold << static_cast<int32_t>(triggered.size());
    for (CTriggeredModifier const* pModifier : triggered)
    {
        // A triggered modifier contributes only its trigger's child count, not the contents of the
        // trigger.
        fold << pModifier->GetKey() << pModifier->GetTrigger().GetNoOfChildren();
        FoldModifier(fold, *pModifier);
    }
}
// The rule databases of the common folder, each only when loaded.
void FoldPoliciesAndGovernments(CFold& fold)
{
    // Each database below is folded only when GetInstance finds it. A database that was never
    // created adds nothing, not even a zero count.
    if (CPolicyDataBase const* pPolicies = CPolicyDataBase::GetInstance())
    {
        fold << pPolicies->GetNumberOfPolicies();
        for (CPolicyDefinition const* pPolicy : pPolicies->GetPolicies())
        {
            fold << pPolicy->GetKey();
            FoldModifier(fold, pPolicy->GetLeftModifier());
            FoldModifier(fold, pPolicy->GetStepModifier());
            FoldModifier(fold, pPolicy->GetRightModifier());
        }
    }
    if (CGovernmentDataBase const* pGovernments = CGovernmentDataBase::GetInstance())
    {
        fold << pGovernments->GetNumberOfGovernments();
        for (CGovernment const* pGovernment : pGovernments->GetGovernments())
        {
            fold << pGovernment->GetKey() << pGovernment->GetAdministrativeEfficiency()
                 << pGovernment->GetLimitingPolicy()->GetIndex() << pGovernment->GetLimitingPolicy()->IsValid()
                 << pGovernment->IsMaxPolicy() << pGovernment->GetLimitingPosition() << pGovernment->IsReligious()
                 << pGovernment->IsRepublicanName() << pGovernment->AllowRoyalMarriage();
            // Every government folds its conversion cost to every government, itself included, in
            // array order. With 3 governments that makes 9 values in all, 3 per government.
            for (CGovernment const* pTarget : pGovernments->GetGovernments())
            {
                fold << pGovernment->GetConversionCostModifier(pTarget);
            }
            FoldModifier(fold, *pGovernment);
        }
    }
}

void FoldPeoplesAndFaiths(CFold& fold)
{
    if (CCultureDataBase const* pCultures = CCultureDataBase::GetInstance())
    {
        // Cultures are folded group by group by tag, with a count before each group's list of
        // cultures.
        fold << static_cast<int32_t>(pCultures->GetGroups().size());
        for (CCultureGroup const* pGroup : pCultures->GetGroups())
        {
            fold << pGroup->GetTag() << pGroup->GetCultures().GetCount();
            for (CCulture const* pCulture : pGroup->GetCultures())
            {
                fold << pCulture->GetTag();
            }
        }
    }
    if (CReligionDataBase const* pReligions = CReligionDataBase::GetInstance())
    {
        fold << pReligions->GetNumberOfReligions();
        for (CReligion const* pReligion : pReligions->GetReligions())
        {
            // The historical year goes in as a 32-bit number and the map colour as its D3D colour
            // value. The conversion targets follow as indexes after their count.
            fold << pReligion->GetKey() << pReligion->GetGroup()->GetKey() << pReligion->CanPlayWithPapacy()
                 << pReligion->CanBeAnnexed() << static_cast<int32_t>(pReligion->GetHistoricalDate().GetYear())
                 << static_cast<int32_t>(pReligion->GetMapColor().GetD3dColor())
                 << pReligion->GetConversionList().GetCount();
            for (CReligion const* pTarget : pReligion->GetConversionList())
            {
                fold << pTarget->GetIndex();
            }
            FoldModifier(fold, pReligion->GetLocalModifier());
            FoldModifier(fold, pReligion->GetGlobalModifier());
        }
    }
    if (CIdeaDataBase const* pIdeas = CIdeaDataBase::GetInstance())
    {
        // The leading count is the total number of ideas. Each idea also folds its own index,
        // which ties it to its place in the idea database.
        fold << pIdeas->GetNumberOfIdeas();
        for (CIdeaGroup const* pGroup : pIdeas->GetGroups())
        {
            fold << pGroup->GetKey();
            for (CIdea const* pIdea : pGroup->GetIdeas())
            {
                fold << pIdea->GetKey() << pIdea->GetIndex() << pIdea->MayExplore()
                     << pIdea->MayAttackReligiousEnemies();
                FoldModifier(fold, *pIdea);
            }
        }
    }
}

void FoldEconomy(CFold& fold)
{
    if (CBuildingDataBase const* pBuildings = CBuildingDataBase::GetInstance())
    {
        fold << pBuildings->GetNumberOfBuildings();
        for (CBuilding const* pBuilding : pBuildings->GetBuildings())
        {
            // Of the prerequisites, blockers and bonus goods, only the list sizes are folded.
            fold << pBuilding->GetKey() << pBuilding->GetBaseCost() << pBuilding->GetBaseTimeInMonths()
                 << pBuilding->IsOnlyInCapital() << pBuilding->IsOnlyInPort() << pBuilding->IsManufactory()
                 << pBuilding->Confirm() << pBuilding->GetPreRequisites().GetCount()
                 << pBuilding->GetBlockers().GetCount() << pBuilding->GetBonusGoods().GetCount();
            FoldModifier(fold, *pBuilding);
        }
    }
    if (CTradeGoodsDataBase const* pGoods = CTradeGoodsDataBase::GetInstance())
    {
        fold << pGoods->GetNumberOfTradeGoods();
        for (CTradeGoods const* pOne : pGoods->GetAllTradeGoods())
        {
            fold << pOne->GetKey() << pOne->GetBasePrice() << pOne->GetMinimumDemand() << pOne->GetMaximumDemand()
                 << pOne->GetWarDemand() << pOne->IsGoldType() << pOne->IsPlantation() << pOne->HasPlantationDemand()
                 << static_cast<int32_t>(pOne->GetBuildings().size());
            // Each weighted building folds as the building's index followed by its weight.
            for (auto const& pWeighted : pOne->GetBuildings())
            {
                fold << pWeighted->GetBuilding()->GetIndex() << pWeighted->GetValue();
            }
        }
    }
    if (CAdvisorTypeDataBase const* pAdvisors = CAdvisorTypeDataBase::GetInstance())
    {
        fold << pAdvisors->GetNumberOfEntries();
        for (CAdvisorType const* pType : pAdvisors->GetAdvisorTypes())
        {
            fold << pType->GetKey();
            FoldModifier(fold, *pType);
        }
    }
    if (CSpyActionDataBase const* pSpies = CSpyActionDataBase::GetInstance())
    {
        fold << static_cast<int32_t>(pSpies->GetSpyActions().size());
        for (CSpyAction const* pAction : pSpies->GetSpyActions())
        {
            fold << pAction->GetKey() << pAction->GetBaseCost() << pAction->GetDifficulty() << pAction->GetBadboy()
                 << pAction->GetPrestigeCost() << pAction->IsOnlyInCapital() << pAction->IsOnlyInPort();
        }
    }
}
} // namespace

namespace rules
{
// The parts are folded in this fixed order onto the hash passed in, so the result continues that
// hash. Another starting value or another call order gives another digest.
uint64_t HashDatabases(uint64_t hash)
{
    CFold fold(hash);
    FoldModifierKinds(fold);
    FoldTechnology(fold);
    FoldUnitTypes(fold);
    FoldNamedModifiers(fold);
    FoldPoliciesAndGovernments(fold);
    FoldPeoplesAndFaiths(fold);
    FoldEconomy(fold);
    return fold.GetHash();
}
} // namespace rules
