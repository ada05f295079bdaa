// Fog of war on a single-player game of the sample world played as SRN: what the player sees as a table of who holds
// a border province, allied armies, the fog switch, redraws only on a change, and a game that determines the fog
// every day keeping the digest of one that does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "support/samplegame.h"
#include "views/ingame/fogofwar.h"

namespace
{
constexpr uint32_t FOG_REDRAW_BIT = 0x002;
constexpr char FOG_PLAYER[] = "SRN";

// The screen's side of the game as the fog sees it: the player, and the redraws the provinces ask for.
class CFogIdler : public CRZ5Idler
{
public:
    explicit CFogIdler(CSession* pSession) : m_pSession(pSession) {}
    CSession* GetSession() override { return m_pSession; }
    CCountryTag GetPlayer() override { return CCurrentGameState::AccessInstance()->GetPlayer(); }
    void DetermineFogOfWar() override { fogofwar::Determine(*CCurrentGameState::AccessInstance(), GetPlayer()); }

private:
    CSession* m_pSession;
};

// A relation of the kind between the two countries, listed in the world's diplomacy while the object lives.
template<class TRelation>
class CHeldRelation
{
public:
    CHeldRelation(CCountryTag const& First, CCountryTag const& Second)
    {
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(First, Second, CCurrentGameState::AccessInstance()->GetDate());
        m_pRelation = CCurrentGameState::AccessInstance()->AccessDiplomacy().AddOwnedActive(std::move(pRelation));
    }
    ~CHeldRelation() { CCurrentGameState::AccessInstance()->AccessDiplomacy().DestroyRelation(m_pRelation); }
    CHeldRelation(CHeldRelation const&) = delete;
    CHeldRelation& operator=(CHeldRelation const&) = delete;

private:
    CRelation* m_pRelation;
};

// The country's view of the other fighting a war together, both ways, while the object lives.
class CHeldWarPartners
{
public:
    CHeldWarPartners(CCountryTag const& First, CCountryTag const& Second) : m_First(First), m_Second(Second)
    {
        Set(true);
    }
    ~CHeldWarPartners() { Set(false); }
    CHeldWarPartners(CHeldWarPartners const&) = delete;
    CHeldWarPartners& operator=(CHeldWarPartners const&) = delete;

private:
    void Set(bool bTogether) const
    {
        CGameState* const pGame = CCurrentGameState::AccessInstance();
        pGame->GetCountry(m_First)->GetRelation(m_Second)->SetFightingWarTogether(bTogether);
        pGame->GetCountry(m_Second)->GetRelation(m_First)->SetFightingWarTogether(bTogether);
    }
    CCountryTag m_First;
    CCountryTag m_Second;
};

// A new single-player game of the sample world as SRN, made once for the suite. Every case puts back what it
// changed, so the cases compare against the game as it started.
class FogOfWarSample : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadAndStartGame(s_pGame, FOG_PLAYER, CRZ5Date(1453, 5, 30));
    }
    static void TearDownTestSuite()
    {
        samplegame::EndGame(s_pGame);
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        CProvince::SetFogOfWarSwitch(true);
        m_pIdler = std::make_unique<CFogIdler>(&s_pGame->AccessSession());
        Game()->SetGraphicsOwner(m_pIdler.get());
        ASSERT_TRUE(Player().IsValid());
    }
    void TearDown() override
    {
        CProvince::SetFogOfWarSwitch(true);
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince != nullptr)
            {
                pProvince->FOW(false);
            }
        }
        if (s_pGame != nullptr)
        {
            Game()->SetGraphicsOwner(&s_pGame->AccessIdler());
        }
        m_pIdler.reset();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountryTag Player() { return Game()->GetPlayer(); }
    static std::vector<bool> Fogged() { return fogofwar::ComputeFogged(*Game(), Player()); }
    static bool IsPlayers(CCountryTag const& Tag) { return Tag.GetID() == Player().GetID(); }
    static std::vector<int32_t> Neighbours(CProvince const& Province)
    {
        std::vector<int32_t> Ids;
        CProvinceTemplate const* const pTemplate = Province.GetTemplate();
        for (int32_t i = 0; pTemplate != nullptr && i < pTemplate->GetNumberOfAdjacencies(); ++i)
        {
            Ids.push_back(pTemplate->GetNeighbour(i));
        }
        return Ids;
    }
    // Land held by another country, which the test can hand to others and give back.
    static bool IsForeignLand(CProvince const* pProvince)
    {
        return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand() &&
               pProvince->GetOwner().IsReal() && pProvince->GetController().IsReal() &&
               !IsPlayers(pProvince->GetOwner()) && !IsPlayers(pProvince->GetController());
    }
    // Countries of the database other than the player, in index order, that the test may hand land to.
    static std::vector<CCountryTag> OtherCountries(std::function<bool(CCountry const&)> const& Test)
    {
        std::vector<CCountryTag> Tags;
        for (CCountry* pCountry : Game()->GetCountries())
        {
            CCountryTag const Tag = pCountry != nullptr ? pCountry->GetCountryTag() : CCountryTag();
            if (Tag.IsValid() && Tag.IsReal() && !IsPlayers(Tag) && Test(*pCountry))
            {
                Tags.push_back(Tag);
            }
        }
        return Tags;
    }

    static bool s_bReady;
    static CHeadlessGame* s_pGame;
    std::unique_ptr<CFogIdler> m_pIdler;
};
bool FogOfWarSample::s_bReady = false;
CHeadlessGame* FogOfWarSample::s_pGame = nullptr;

// Owner and controller of a province while the object lives; the old ones come back after.
class CHeldProvince
{
public:
    CHeldProvince(CProvince& Province, CCountryTag const& Owner, CCountryTag const& Controller)
        : m_Province(Province), m_Owner(Province.GetOwner()), m_Controller(Province.GetController())
    {
        m_Province.SetOwner(Owner);
        m_Province.SetController(Controller);
    }
    ~CHeldProvince()
    {
        m_Province.SetOwner(m_Owner);
        m_Province.SetController(m_Controller);
    }
    CHeldProvince(CHeldProvince const&) = delete;
    CHeldProvince& operator=(CHeldProvince const&) = delete;

private:
    CProvince& m_Province;
    CCountryTag m_Owner;
    CCountryTag m_Controller;
};
} // namespace

TEST_F(FogOfWarSample, WhoHoldsABorderProvinceDecidesWhetherItAndItsNeighbourShow)
{
    // Two countries with no ties to the player: E takes the province and has no units, so that none of its armies
    // shows anything once it is an ally; F stands by.
    auto const Untied = [](CCountry const& Country) {
        CDiplomacyStatus const* const pTies = Country.FindRelation(Player());
        return pTies == nullptr ||
               (!pTies->HasAlliance() && !pTies->HasDependency() && !pTies->IsFightingWarTogether());
    };
    std::vector<CCountryTag> const Idle =
        OtherCountries([&](CCountry const& Country) { return Untied(Country) && Country.GetUnits().IsEmpty(); });
    ASSERT_FALSE(Idle.empty());
    CCountryTag const E = Idle[0];
    std::vector<CCountryTag> const Others = OtherCountries([&](CCountry const& Country) {
        return Untied(Country) && Country.GetCountryTag().GetID() != E.GetID();
    });
    ASSERT_FALSE(Others.empty());
    CCountryTag const F = Others[0];

    // A land province P of another country, with a neighbour N that shows only through P: while E holds P, both
    // are fogged.
    CProvince* pBorder = nullptr;
    int32_t nOutside = 0;
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (!IsForeignLand(pProvince))
        {
            continue;
        }
        std::vector<bool> Given;
        {
            CHeldProvince const Held(*pProvince, E, E);
            Given = Fogged();
        }
        if (!Given[static_cast<size_t>(pProvince->GetID())])
        {
            continue;
        }
        for (int32_t const nNeighbour : Neighbours(*pProvince))
        {
            if (Given[static_cast<size_t>(nNeighbour)])
            {
                pBorder = pProvince;
                nOutside = nNeighbour;
                break;
            }
        }
        if (pBorder != nullptr)
        {
            break;
        }
    }
    ASSERT_NE(pBorder, nullptr);
    std::vector<bool> const Before = Fogged();
    size_t const P = static_cast<size_t>(pBorder->GetID());
    size_t const N = static_cast<size_t>(nOutside);
    CCountryTag const Us = Player();

    struct SCase
    {
        char const* pName;
        CCountryTag Owner;
        CCountryTag Controller;
        std::function<std::shared_ptr<void>()> Ties;
        bool bProvinceShows;
        bool bNeighbourShows;
    };
    auto const NoTies = [] { return std::shared_ptr<void>(); };
    auto const WarPartners = [&] { return std::make_shared<CHeldWarPartners>(E, Us); };
    auto const Alliance = [&] { return std::make_shared<CHeldRelation<CAlliance>>(Us, E); };
    auto const Union = [&] { return std::make_shared<CHeldRelation<CUnion>>(Us, E); };
    auto const OurVassal = [&] { return std::make_shared<CHeldRelation<CVassal>>(Us, E); };
    auto const OurOverlord = [&] { return std::make_shared<CHeldRelation<CVassal>>(E, Us); };
    std::vector<SCase> const Cases = {
        {"ours", Us, Us, NoTies, true, true},
        {"ours, occupied by the enemy", Us, E, NoTies, true, true},
        {"the enemy's, controlled by us", E, Us, NoTies, true, true},
        {"a stranger's", E, E, NoTies, false, false},
        {"a war partner's", E, E, WarPartners, true, false},
        {"controlled by a war partner", F, E, WarPartners, true, false},
        {"an ally's without units", E, E, Alliance, true, false},
        {"a union partner's", E, E, Union, true, false},
        {"our vassal's", E, E, OurVassal, true, false},
        {"our overlord's", E, E, OurOverlord, false, false},
        {"a stranger's at war with nobody of ours", E, F, NoTies, false, false},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        std::vector<bool> Table;
        {
            CHeldProvince const Held(*pBorder, Case.Owner, Case.Controller);
            auto const Ties = Case.Ties();
            Table = Fogged();
        }
        ASSERT_EQ(Table.size(), static_cast<size_t>(Game()->GetMaxNumberOfProvinces()));
        EXPECT_EQ(!Table[P], Case.bProvinceShows);
        EXPECT_EQ(!Table[N], Case.bNeighbourShows);
    }
    // Everything was put back.
    EXPECT_EQ(Fogged(), Before);
    EXPECT_FALSE(IsPlayers(pBorder->GetOwner()));
}

TEST_F(FogOfWarSample, AnAlliedArmyShowsItsProvinceAndEveryNeighbour)
{
    std::vector<bool> const Alone = Fogged();
    // An army of a country with units, standing where the player sees neither it nor any neighbour.
    CCountryTag Ally;
    CProvince* pCamp = nullptr;
    for (CCountryTag const& Tag : OtherCountries([](CCountry const& Country) { return !Country.GetUnits().IsEmpty(); }))
    {
        for (CUnit const* pUnit : Game()->GetCountry(Tag)->GetUnits())
        {
            CProvince* const pLocation = pUnit->GetLocation();
            if (pLocation == nullptr || !Alone[static_cast<size_t>(pLocation->GetID())])
            {
                continue;
            }
            std::vector<int32_t> const Around = Neighbours(*pLocation);
            if (!Around.empty() && std::all_of(Around.begin(), Around.end(),
                                               [&](int32_t n) { return Alone[static_cast<size_t>(n)]; }))
            {
                Ally = Tag;
                pCamp = pLocation;
                break;
            }
        }
        if (pCamp != nullptr)
        {
            break;
        }
    }
    ASSERT_NE(pCamp, nullptr);

    std::vector<bool> Allied;
    {
        CHeldRelation<CAlliance> const Alliance(Ally, Player());
        Allied = Fogged();
    }
    EXPECT_FALSE(Allied[static_cast<size_t>(pCamp->GetID())]);
    for (int32_t const nNeighbour : Neighbours(*pCamp))
    {
        EXPECT_FALSE(Allied[static_cast<size_t>(nNeighbour)]) << "neighbour " << nNeighbour;
    }
    // A royal marriage is no alliance: the army shows nothing.
    std::vector<bool> Married;
    {
        CHeldRelation<CRoyalMarriage> const Marriage(Ally, Player());
        Married = Fogged();
    }
    EXPECT_EQ(Married, Alone);
}

TEST_F(FogOfWarSample, WithTheSwitchOffEveryFlagIsClearedDiscoveredOrNot)
{
    int32_t nUndiscovered = 0;
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (pProvince != nullptr)
        {
            pProvince->FOW(true);
            nUndiscovered += pProvince->IsDiscovered(Player()) ? 0 : 1;
        }
    }
    ASSERT_GT(nUndiscovered, 0);
    m_pIdler->ResetNeedsUpdate();

    CProvince::SetFogOfWarSwitch(false);
    m_pIdler->DetermineFogOfWar();
    CProvince::SetFogOfWarSwitch(true);
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (pProvince != nullptr)
        {
            EXPECT_FALSE(pProvince->HasFOW()) << "province " << pProvince->GetID();
            EXPECT_FALSE(pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsFogged());
        }
    }
    EXPECT_NE(m_pIdler->NeedsUpdate() & FOG_REDRAW_BIT, 0u);
}

TEST_F(FogOfWarSample, FlagsFollowTheTableOnDiscoveredProvincesAndRedrawOnlyWhenTheyChange)
{
    // An undiscovered province keeps whatever flag it had, either way.
    std::vector<CProvince*> Undiscovered;
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (pProvince != nullptr && !pProvince->IsDiscovered(Player()))
        {
            Undiscovered.push_back(pProvince);
        }
    }
    ASSERT_GE(Undiscovered.size(), 2u);
    Undiscovered[0]->FOW(true);
    Undiscovered[1]->FOW(false);

    m_pIdler->DetermineFogOfWar();
    std::vector<bool> const Table = Fogged();
    int32_t nFogged = 0;
    int32_t nClear = 0;
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->IsDiscovered(Player()))
        {
            EXPECT_EQ(pProvince->HasFOW(), Table[static_cast<size_t>(pProvince->GetID())]);
            (pProvince->HasFOW() ? nFogged : nClear) += 1;
        }
    }
    EXPECT_GT(nFogged, 0);
    EXPECT_GT(nClear, 0);
    EXPECT_TRUE(Undiscovered[0]->HasFOW());
    EXPECT_FALSE(Undiscovered[1]->HasFOW());

    // Nothing changed: a second pass asks for nothing.
    m_pIdler->ResetNeedsUpdate();
    m_pIdler->DetermineFogOfWar();
    EXPECT_EQ(m_pIdler->NeedsUpdate(), 0u);
    EXPECT_TRUE(m_pIdler->GetNeedsUpdateProvinces().empty());

    // One fogged province of another country's that the player has discovered, handed to the player: exactly the
    // flags that change are redrawn.
    CProvince* pGiven = nullptr;
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (IsForeignLand(pProvince) && pProvince->IsDiscovered(Player()) && pProvince->HasFOW())
        {
            pGiven = pProvince;
            break;
        }
    }
    ASSERT_NE(pGiven, nullptr);
    std::vector<bool> Before;
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        Before.push_back(pProvince != nullptr && pProvince->HasFOW());
    }
    std::set<int32_t> Changed;
    std::deque<int> Queued;
    uint32_t nMask = 0;
    {
        CHeldProvince const Held(*pGiven, Player(), Player());
        m_pIdler->ResetNeedsUpdate();
        m_pIdler->DetermineFogOfWar();
        nMask = m_pIdler->NeedsUpdate();
        Queued = m_pIdler->GetNeedsUpdateProvinces();
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->HasFOW() != Before[static_cast<size_t>(pProvince->GetID())])
            {
                Changed.insert(pProvince->GetID());
            }
        }
    }
    EXPECT_TRUE(Changed.count(pGiven->GetID()) == 1);
    EXPECT_EQ(nMask, FOG_REDRAW_BIT);
    EXPECT_EQ(std::set<int32_t>(Queued.begin(), Queued.end()), Changed);
    EXPECT_EQ(Queued.size(), Changed.size());
}

// Two games of the sample world run the same days, one determining the fog of war every day: the fog is this
// machine's view and the game state ends the same.
class FogOfWarDigest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_bLoaded = samplegame::LoadWorldAndMap(); }
    static void TearDownTestSuite()
    {
        CCurrentGameState::UninitialiseInstance();
        CEventManager::UninitialiseInstance();
        CMap::UninitialiseInstance();
        samplegame::UnloadWorldAndMap();
    }
    static bool s_bLoaded;
};
bool FogOfWarDigest::s_bLoaded = false;

TEST_F(FogOfWarDigest, DeterminingTheFogEveryDayKeepsTheGamesDigest)
{
    ASSERT_TRUE(s_bLoaded);
    constexpr int32_t DAYS = 90;
    auto const Run = [](bool bFog) {
        CEventManager::AccessInstance().ReadEvents();
        CHeadlessGame::SetLocalCountry(CString(FOG_PLAYER));
        auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 5, 30));
        CHeadlessGame::SetLocalCountry(CString());
        CGameState* const pState = CCurrentGameState::AccessInstance();
        int32_t nFlagged = 0;
        pGame->RunDays(DAYS, [&](int32_t) {
            if (bFog)
            {
                fogofwar::Determine(*pState, pState->GetPlayer());
                nFlagged = 0;
                for (CProvince* pProvince : pState->GetProvinces())
                {
                    nFlagged += pProvince != nullptr && pProvince->HasFOW() ? 1 : 0;
                }
            }
        });
        EXPECT_TRUE(!bFog || nFlagged > 0);
        uint64_t const nDigest = ComputeDigest(*pState);
        pGame.reset();
        CEventManager::UninitialiseInstance();
        return nDigest;
    };
    uint64_t const nPlain = Run(false);
    uint64_t const nFogged = Run(true);
    EXPECT_EQ(FormatDigest(nFogged).GetCharPtr(), std::string(FormatDigest(nPlain).GetCharPtr()));
}
