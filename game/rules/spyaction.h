// Spy actions (spies.txt): what a spy may be sent to do, what it costs and what its discovery costs the sender.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/rules/ruledatabase.h"

class CAndTrigger;
class CEffect;
class CReader;

// What a spy's chances against a province depend on besides the action.
struct SSpyTargetFacts
{
    bool m_bOwnersCapital = false;
    bool m_bHasPort = false;
    // global_spy_defence and spy_efficiency of the province's controller, local_spy_defence of the province.
    CFixedPoint m_ControllerSpyDefence;
    CFixedPoint m_ControllerSpyEfficiency;
    CFixedPoint m_LocalSpyDefence;
};

class CSpyAction : public CPersistent
{
public:
    explicit CSpyAction(CString const& name);
    ~CSpyAction() override;

    // The `effect`, `trigger` and `ai_will_do` blocks are read with the effect
    // and condition languages.
    void ReadMember(CReader& reader, int key) override;

    // The localised name, and the localised text of the name + "_desc".
    virtual CString GetName() const;
    CString GetDescriptionOfEffect() const;
    CString const& GetKey() const { return m_Name; }
    int32_t GetKeywordId() const { return m_nToken; }

    bool IsOnlyInCapital() const { return m_bCapitalOnly; }
    bool IsOnlyInPort() const { return m_bPortOnly; }
    int32_t GetDifficulty() const { return m_nDifficulty; }
    CFixedPoint GetPrestigeCost() const { return m_Prestige; }
    // The cost before the sender's modifiers.
    int32_t GetBaseCost() const { return m_nCost; }
    int32_t GetBadboy() const { return m_nBadboy; }

    // The cost for a sender whose spies_cost modifier is given: cost × (1 + spies_cost), truncated.
    int32_t GetCost(CFixedPoint senderSpiesCost) const;
    // Percent, 1 to 99: 100 × (1 − 0.1 × difficulty − the defences); 0 when
    // the action needs a capital or a port the province is not or has not.
    int32_t GetSuccessChance(SSpyTargetFacts const& target) const;
    // Percent, 1 to 99: 100 × (0.5 + the controller's spy efficiency − the sender's).
    int32_t GetDiscoverChance(SSpyTargetFacts const& target, CFixedPoint senderSpyEfficiency) const;
    // Whether the file gave the action each of its script blocks.
    bool HasEffect() const { return m_bHasEffect; }
    bool HasTrigger() const { return m_bHasTrigger; }
    bool HasAIWillDo() const { return m_bHasAIWillDo; }
    // What a successful spy does, in the scope of the province and its owner.
    CEffect const& GetEffect() const { return *m_pEffect; }
    // The test of the sender and the province, and the computer opponent's test.
    CAndTrigger const& GetTrigger() const { return *m_pTrigger; }
    CAndTrigger const& GetAIWillDo() const { return *m_pAIWillDo; }

private:
    CString m_Name;
    bool m_bCapitalOnly = false;
    bool m_bPortOnly = false;
    int32_t m_nToken;
    int32_t m_nDifficulty = 0;
    CFixedPoint m_Prestige;
    int32_t m_nCost = 0;
    int32_t m_nBadboy = 0;
    bool m_bHasEffect = false;
    bool m_bHasTrigger = false;
    bool m_bHasAIWillDo = false;
    std::unique_ptr<CEffect> m_pEffect;
    std::unique_ptr<CAndTrigger> m_pTrigger;
    std::unique_ptr<CAndTrigger> m_pAIWillDo;
};

class CSpyActionDataBase : public CRuleDataBaseSingleton<CSpyActionDataBase>
{
public:
    CSpyActionDataBase();
    ~CSpyActionDataBase();
    CSpyActionDataBase(CSpyActionDataBase const&) = delete;
    CSpyActionDataBase& operator=(CSpyActionDataBase const&) = delete;

    // One action per statement, in file order from index 0.
    void InitFromFile(CReader* pReader);

    // The action of that name, or null.
    CSpyAction* GetSpyAction(CString const& name) const { return m_Actions.Find(name); }
    // The action at the index; null outside the array.
    CSpyAction* GetSpyAction(int32_t index) const { return m_Actions.Get(index); }
    CArray<CSpyAction*> const& GetSpyActions() const { return m_Actions.GetRecords(); }

private:
    CRuleTable<CSpyAction> m_Actions;
};
