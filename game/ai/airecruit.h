// CAIRecruitMinister: keeps the country's army, war fleet and transports at strength and recruits its leaders.
#pragma once

#include <cstdint>

#include "game/ai/aiplan.h"
#include "game/country/countrytypes.h"
#include "game/military/subunit.h"

class CCountry;
class CProvince;
class CSubUnitDefinition;

class CAIRecruitMinister : public CAIPlan
{
public:
    static constexpr float RECRUIT_PLAN_VALUE = 9999.0f;
    // Jobs taken in turn while the country may build ships.
    static constexpr int32_t NO_OF_JOBS = 3;
    // The share of the monthly income the army may cost; a quarter of it at peace.
    static constexpr float INCOME_SHARE = 0.3f;
    static constexpr int32_t PEACE_DIVISOR = 4;
    // Above this share of the income already spent on forces and interest, no more regiments.
    static constexpr float MAX_BURDEN = 0.66f;
    // The cavalry share is a percentage, capped here; artillery is taken in this many cases of 100.
    static constexpr int32_t MAX_CAVALRY_PERCENT = 66;
    static constexpr int32_t ARTILLERY_PERCENT = 10;
    // Above this share of inland-sea ports the war fleet is made of galleys.
    static constexpr float GALLEY_PORT_RATIO = 0.75f;
    // Light ships are taken instead of big ones when a draw of 100 is at most this.
    static constexpr int32_t LIGHT_SHIP_DRAW = 49;

    explicit CAIRecruitMinister(CAIKing& king);

    // Value 9999, started, the money need asked for, the first turn tomorrow.
    void Start() override;
    // Every day: while started, the money need and one job; then the leaders.
    void NotifyTick() override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_BUILDARMY; }

    float GetMoney() const override { return m_fMoney; }
    void AddMoney(float amount) override { m_fMoney += amount; }
    void RemoveMoney(float amount) override { m_fMoney -= amount; }
    float GetMoneyNeed() const { return m_fMoneyNeed; }
    int32_t GetJobCounter() const { return m_nJobCounter; }

    // The money need grows to the dearest unit or leader plus 1; the king is asked for the growth, or for what the
    // purse lacks of the need while no request is pending.
    void UpdateMoneyNeeds();
    // A purchase: the purse pays it to the king's pool and the king is asked for it again.
    void UseMoney(float cost);
    // At most one regiment, one war ship, one transport each.
    void MaintainTrooplevels();
    void MaintainFleet();
    void MaintainTPC();
    // At most one leader recruited or the ruler made a general.
    void RecruitLeaders();

    // The jobs of the day.
    enum EJob : int32_t
    {
        JOB_FLEET = 0,
        JOB_ARMY = 1,
        JOB_TRANSPORTS = 2,
    };
    static EJob JobOfDay(int32_t counter, bool mayBuildShips);
    // What the income carries: the share of the monthly income over the upkeep of one regiment, a quarter of it when
    // calm (at peace, no war prepared, no enemy); at least 1.
    static int32_t IncomeTarget(float monthlyIncome, float regimentUpkeep, bool calm);
    // No more regiments: above twice the land force limit, or with any regiment while the forces and interest
    // already take more than MAX_BURDEN of the income.
    static bool IsArmyFull(int32_t regiments, float landForceLimit, float burden);
    // The target against an enemy with the regiments: a tenth more than they have.
    static int32_t EnemyTarget(int32_t target, int32_t enemyRegiments);
    // The chance of cavalry in percent: its share of fire and shock, at most MAX_CAVALRY_PERCENT.
    static int32_t CavalryPercent(float cavalryFire, float cavalryShock, float infantryFire, float infantryShock);
    // How many ships of the type the war fleet keeps: a galley fleet the whole naval limit, other ships half of it.
    static int32_t FleetLimit(int32_t navalForceLimit, SubUnitType type);
    // What the leaders' step looks at.
    struct SLeaderFacts
    {
        bool m_bAtWar = false;
        // The ruler is no military leader, his skill is above ten times the army tradition and he may be converted.
        bool m_bRulerFitToLead = false;
        int32_t m_nRegiments = 0;
        int32_t m_nShips = 0;
        int32_t m_nGenerals = 0;
        int32_t m_nAdmirals = 0;
        int32_t m_nExplorers = 0;
        int32_t m_nConquistadors = 0;
        bool m_bHasPort = false;
        bool m_bMayExplore = false;
        int32_t m_nOwnerAreas = 0;
    };
    // The leaders' step: the ruler made a general, a leader type to recruit, or nothing.
    static constexpr int32_t CHOOSE_NO_LEADER = -1;
    static constexpr int32_t CHOOSE_CONVERT_RULER = NO_OF_LEADER_TYPES;
    static int32_t ChooseLeader(SLeaderFacts const& facts);
    // The arm a regiment is raised of, drawn from the technology's fire and shock.
    SubUnitType ChooseArm(CCountry const& country);

    // The regiments the army aims at (income and enemies), and how many it has with those under construction.
    int32_t CalcTargetRegiments(CCountry const& country) const;
    int32_t CountRegiments(CCountry const& country) const;
    // The fleet limit of the type MaintainFleet chose last; -1 before it chose one.
    int32_t GetLastFleetLimit() const { return m_nLastFleetLimit; }
    SubUnitType GetLastShipType() const { return m_eLastShipType; }
    // The value of a province for a regiment (0: not a candidate); W is the war mode.
    float RateBarrack(CCountry const& country, CProvince const& province, bool warMode, bool mercenariesOffered) const;

private:
    // Posts the construction of the definition in the province (mercenaries from the offering province when not 0)
    // and books its cost.
    void Construct(CCountry const& country, CSubUnitDefinition const* pDefinition, CProvince const& province,
                   int32_t mercenaryProvince);
    // The own country's military constructions of the type in its provinces.
    int32_t CountConstructions(CCountry const& country, SubUnitType type) const;
    // Whether the country's king counts the country as a foe: at war, a war prepared against it, or an enemy.
    bool IsFoe(CCountry const& own, CCountry const& other) const;
    // Posts the recruitment when the country may recruit the type and the purse holds its price.
    void RecruitIfPossible(CCountry const& country, LeaderType type);

    float m_fMoney = 0.0f;
    float m_fMoneyNeed = 0.0f;
    int32_t m_nJobCounter = 0;
    int32_t m_nLastFleetLimit = -1;
    SubUnitType m_eLastShipType = SUBUNIT_BIG_SHIP;
};
