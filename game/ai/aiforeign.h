// CAIForeignMinister: a computer opponent's diplomacy: the proposals it sends, the war targets it rates and declares
// war on, and the peace terms it offers and demands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/ai/aiagent.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"

class CAIKing;
class COwnerArea;
class CDiplomaticAction;
class CPeaceOffer;
class CProvince;

// What the rating of a war against one target reads from the world; the rating itself is a rule of these figures
// and one draw.
struct SWarFacts
{
    // What rules a war out.
    float m_fOwnWarExhaustion = 0.0f;
    float m_fOwnStability = 0.0f;
    bool m_bTargetSuperBadboy = false;
    bool m_bTruce = false;
    bool m_bDeclarable = true;
    bool m_bNeighbour = false;
    bool m_bBothHavePorts = false;
    int32_t m_nTargetOwned = 0;
    int32_t m_nTargetControlled = 0;
    // The emperor's view.
    bool m_bOwnIsEmperor = false;
    bool m_bTargetCapitalInEmpire = false;
    bool m_bPermanentCasusBelli = false;
    int32_t m_nTargetsEnemiesInEmpire = 0;
    // The weighing.
    bool m_bSameTechnologyGroup = false;
    float m_fTargetBadboy = 0.0f;
    float m_fRelation = 0.0f;
    bool m_bCasusBelli = false;
    // Each side's military power, one added, with its allies (and the target's overlord when it is a vassal).
    float m_fOwnSidePower = 1.0f;
    float m_fTargetSidePower = 1.0f;
    bool m_bTargetAtWar = false;
    bool m_bThreat = false;
    bool m_bEnemy = false;
    int32_t m_nOwnOwned = 0;
    // The own ruler's military skill less the target ruler's.
    int32_t m_nMilitarySkillLead = 0;
    bool m_bAllied = false;
    bool m_bRoyalMarriage = false;
    bool m_bDependency = false;
    float m_fTargetWarExhaustion = 0.0f;
    bool m_bSameReligion = false;
    bool m_bOtherReligionGroup = false;
    float m_fDiplomaticDistance = 0.0f;
};

// What the will to make peace with one enemy reads from the world.
struct SPeaceFacts
{
    // The own country's war score against the enemy, -100..100.
    int32_t m_nWarScore = 0;
    int32_t m_nCapacity = 0;
    int32_t m_nMonthsSinceLastAction = 0;
    int32_t m_nMonthsSinceStart = 0;
    // Shares of the owned provinces occupied, in percent.
    int32_t m_nOwnOccupied = 0;
    int32_t m_nEnemyOccupied = 0;
    bool m_bEnemyNeighbour = false;
    // The enemy's provinces that are own cores, and those of them the enemy still controls.
    int32_t m_nOwnCoresOfEnemy = 0;
    int32_t m_nOwnCoresEnemyHolds = 0;
};

// The minister lives on the session master only, like every agent; it changes the world only by posting commands
// and draws only the opponents' generator.
class CAIForeignMinister : public CAIMinister
{
public:
    // Chooses among range values (0 for a range of 0 or less).
    using CDraw = std::function<int32_t(int32_t range)>;

    // A candidate is posted only above this score.
    static constexpr float POSTING_SCORE = 50.0f;
    // A war target is kept only above this evaluation, and only this much above the one it replaces.
    static constexpr float LEAST_WAR_TARGET_SCORE = 20.0f;
    static constexpr float WAR_TARGET_MARGIN = 40.0f;
    // Giving up the access through a country the king prepares war against.
    static constexpr float GIVE_UP_ACCESS_SCORE = 90000.0f;
    // The score of an annexation demanded in a peace.
    static constexpr float ANNEXATION_PEACE_SCORE = 99999.0f;

    explicit CAIForeignMinister(CAIKing& king);
    ~CAIForeignMinister() override;
    CAIForeignMinister(CAIForeignMinister const&) = delete;
    CAIForeignMinister& operator=(CAIForeignMinister const&) = delete;

    CString GetName() const override;
    // Listens to wars and peace (nothing to do there) and asks for its first turn in 1 to 3 days.
    void Start() override;
    void Cleanup() override;
    // The turn: the war target kept up to date, the candidates of the turn, the war target handed to the king, and
    // one declaration of war or the best candidate posted.
    void NotifyTick() override;
    // The next turn in 10 to 24 days.
    void SetNextTick();

    // The minister keeps the better of the action and its best candidate (strictly better wins) and deletes the
    // other.
    void Propose(std::unique_ptr<CDiplomaticAction> pAction, float score);
    CDiplomaticAction const* GetBestCandidate() const { return m_pBestCandidate.get(); }
    float GetBestScore() const { return m_fBestScore; }
    void ClearBestCandidate();
    // At war the best candidate is posted above POSTING_SCORE; at peace a declaration of war (or a claim on the
    // throne) on the king's first war target the garrison is ready for comes instead, else the same.
    void PostDecision(bool atWar);

    // What keeps proposals to a human player from coming too often: 10 for every month of the 24 after the last
    // diplomat sent there; nothing towards a country the computer runs.
    float GetSpamPenalty(CCountryTag const& tag) const;

    // How much a war on the target is worth; -1 when it is out of the question.
    float EvaluateWar(CCountryTag const& tag);
    SWarFacts GatherWarFacts(CCountryTag const& tag) const;
    // The rule of the evaluation; the draw is taken only for a positive value.
    static bool IsWarRuledOut(SWarFacts const& facts);
    static float RateWar(SWarFacts const& facts, CDraw const& draw);
    // The target becomes the war target when it is rated above LEAST_WAR_TARGET_SCORE and more than
    // WAR_TARGET_MARGIN above the war target kept; the rating.
    float ProposeWar(CCountryTag const& tag);
    static bool BeatsWarTarget(float evaluation, float kept);
    CCountryTag const& GetWarTarget() const { return m_WarTarget; }
    float GetWarTargetScore() const { return m_fWarTargetScore; }
    void SetWarTarget(CCountryTag const& tag, float score);
    // Step one of the turn: a target that is gone or at war with the own country is forgotten.
    void ForgetSettledWarTarget();

    // Appends the countries through whose land the own country needs military access: towards its own areas
    // without a port, from its enemies' home areas at war and from its own home area.
    void CheckAccessNeeded(CCountryList* pList) const;
    CCountryList const& GetAccessNeeded() const { return m_AccessNeeded; }

    // The share of the country's provinces others control, in percent; 0 for a country that does not exist.
    static int32_t PercOccupied(CCountryTag const& tag);

    // The peace scores kept per country of the country database (by tag id); an id outside the database reads 0 and
    // stores nothing.
    int32_t GetDesiredPeaceLevel(CCountryTag const& tag) const;
    void SetDesiredPeaceLevel(CCountryTag const& tag, int32_t level);
    int32_t GetLastPeaceOffer(CCountryTag const& tag) const;
    void SetLastPeaceOffer(CCountryTag const& tag, int32_t score);
    int32_t GetNumberOfPeaceLevels() const { return static_cast<int32_t>(m_DesiredPeaceLevels.size()); }

    // The candidates of a turn at peace and at war.
    void GetBestPeaceProposal();
    void GetBestWarProposal();

    // Peace with one enemy: whether to make it now and how.
    void ConsiderPeace(CCountryTag const& enemy);
    SPeaceFacts GatherPeaceFacts(CCountryTag const& enemy) const;
    // The chance values (against a draw of 0..99, halved) of a losing and of a winning side.
    static int32_t LosingPeaceWill(SPeaceFacts const& facts);
    static int32_t WinningPeaceWill(SPeaceFacts const& facts);
    // A winning side that has not won much offers a white peace rather than demand.
    static bool IsSoftWin(SPeaceFacts const& facts);
    void OfferWhitePeace(CCountryTag const& enemy);
    void DemandPeace(CCountryTag const& enemy, bool unionAllowed);
    void SueForPeace(CCountryTag const& enemy, bool unused);
    // The terms DemandPeace and SueForPeace propose at the war score, their givers and takers not yet set.
    CPeaceOffer MakeDemandTerms(CCountryTag const& enemy, int32_t warScore, bool unionAllowed) const;
    CPeaceOffer MakeSuingTerms(CCountryTag const& enemy, int32_t warScore) const;

    // A choice among range values from the opponents' generator (0 for a range of 0 or less).
    static int32_t DrawChoice(int32_t range);

private:
    CCountry* OwnCountry() const;
    // The terms become a candidate request to the enemy with the score, when they may be sent now.
    void ProposePeace(CCountryTag const& enemy, CPeaceOffer terms, float score);
    // The terms' givers and takers are set and their price becomes the desired peace level towards the enemy.
    void CompleteTerms(CCountryTag const& enemy, CPeaceOffer& terms);
    // The candidates towards one country at peace.
    void ProposeAtPeace(CCountry const& own, CCountry const& target);
    // Warnings to the king's enemies.
    void ProposeWarnings(CCountry const& own);
    // Whether a country may be visited at all this turn; the second test after the peace levels are reset.
    bool IsCapitalKnown(CCountry const& target) const;
    bool IsReachable(CCountry const& own, CCountry const& target) const;
    // Examines the areas on the best path and lists their owners.
    void ListAccessAlong(CCountry const& own, COwnerArea* pFrom, COwnerArea* pTo, CCountryList& list) const;

    // One entry per country of the country database, by tag id.
    std::vector<int32_t> m_DesiredPeaceLevels;
    std::vector<int32_t> m_LastPeaceOffers;
    std::unique_ptr<CDiplomaticAction> m_pBestCandidate;
    float m_fBestScore = 0.0f;
    CCountryTag m_WarTarget;
    float m_fWarTargetScore = 0.0f;
    CCountryList m_AccessNeeded;
};
