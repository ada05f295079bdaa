// The in-game screen as the selection and the unit views see it, scripted: the mouse's map point and pick, the
// player's country, the session, and a written record of what the screen was asked to do; and a new sample game per
// test on the sample world loaded once per suite.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/updateable.h"
#include "support/samplegame.h"
#include "views/ingame/selection.h"
#include "views/ingame/unitviews.h"

namespace unitscreen
{
class CScriptedUnitScreen : public TSelectionHost, public TUnitViewsHost
{
public:
    // Without a GUI root in the windows the views make no windows.
    CScriptedUnitScreen(CCountryTag const& Player, CSession* pSession, SViewWindows const& Windows = SViewWindows())
        : m_Player(Player)
        , m_pSession(pSession)
    {
        m_pSelection = std::make_unique<CInGameSelection>(*this);
        m_pViews = std::make_unique<CUnitViews>(*this, *m_pSelection, Windows);
    }
    ~CScriptedUnitScreen() override
    {
        m_Dialogs.clear();
        m_pViews.reset();
        m_pSelection.reset();
    }

    CCountryTag GetPlayer() override { return m_Player; }
    CVector3<float> GetMouseMapPoint() override { return m_Mouse; }
    SMapPick PickUnderMouse() override
    {
        ++m_nPicks;
        return m_Pick;
    }
    bool HasUnitViews() const override { return !m_pViews->GetUnitViews().empty(); }
    void ClearSelectionViews() override
    {
        Note("ClearSelectionViews");
        m_pViews->DeleteAllUnitViews();
    }
    void AddUnitView(CUnit* pUnit) override { m_pViews->AddUnitView(pUnit); }
    void RemoveUnitView(CUnit* pUnit) override { m_pViews->RemoveUnitView(pUnit); }
    void SetCityView(CProvince* pProvince) override
    {
        Note("SetCityView");
        m_pCityView = pProvince;
    }
    void PlayInterfaceSound(char const* pName) override { m_Sounds.emplace_back(pName); }
    CSession* GetSession() override { return m_pSession; }
    void CenterToProvince(CProvince const* pProvince) const override { m_Centred.push_back(pProvince); }
    void MoveChatListBesideUnits(bool bBeside) override { m_bChatBeside = bBeside; }
    void PlaceProposalIcons() override { Note("PlaceProposalIcons"); }
    void PlaceProposalIconsBeside(int32_t /*nWidth*/) override { Note("PlaceProposalIconsBeside"); }
    void HideViewsForFight() override { Note("HideViewsForFight"); }
    // The panels' dialogs are kept here, unanswered, for the test to answer.
    void AddUpdateable(CUpdateable* pUpdateable) override { m_Dialogs.emplace_back(pUpdateable); }
    void ResetView() override { Note("ResetView"); }

    // The mouse pressed at one map point and released at another.
    void Drag(CVector3<float> const& From, CVector3<float> const& To, bool bShift = false)
    {
        m_Mouse = From;
        m_pSelection->OnLeftButtonDown();
        m_Mouse = To;
        m_pSelection->OnLeftButtonUp(bShift);
    }
    // A click where the map shows the pick.
    void Click(SMapPick const& Pick, bool bShift = false)
    {
        m_Pick = Pick;
        Drag(m_Mouse, m_Mouse, bShift);
    }
    void Note(char const* pCall) { m_Calls.emplace_back(pCall); }
    int32_t CountCalls(char const* pCall) const
    {
        int32_t n = 0;
        for (std::string const& Call : m_Calls)
        {
            n += Call == pCall ? 1 : 0;
        }
        return n;
    }

    CInGameSelection& Selection() { return *m_pSelection; }
    CUnitViews& Views() { return *m_pViews; }
    // The units of the unit list, in its order.
    std::vector<CUnit*> ListedUnits() const
    {
        std::vector<CUnit*> Units;
        for (auto const& pView : m_pViews->GetUnitViews())
        {
            Units.push_back(pView->GetUnit());
        }
        return Units;
    }

    CCountryTag m_Player;
    CSession* m_pSession;
    CVector3<float> m_Mouse{0.0f, 0.0f, 0.0f};
    SMapPick m_Pick;
    int32_t m_nPicks = 0;
    CProvince* m_pCityView = nullptr;
    std::vector<std::string> m_Calls;
    std::vector<std::string> m_Sounds;
    mutable std::vector<CProvince const*> m_Centred;
    bool m_bChatBeside = false;
    std::vector<std::unique_ptr<CUpdateable>> m_Dialogs;

private:
    std::unique_ptr<CInGameSelection> m_pSelection;
    std::unique_ptr<CUnitViews> m_pViews;
};

// A new game of the sample world (start 1453.4.29) per test, the world and map loaded once per suite. The player is
// Serrane ("SRN"): an army in province 26, an army in 27 and a fleet in the port of 18 at the start.
class unit_screen_world : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(samplegame::LoadWorldAndMap()); }
    static void TearDownTestSuite() { samplegame::UnloadWorldAndMap(); }

    void SetUp() override
    {
        m_pHeadless = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        m_pGame = CCurrentGameState::AccessInstance();
        m_pScreen = std::make_unique<CScriptedUnitScreen>(Tag("SRN"), &m_pHeadless->AccessSession());
    }
    void TearDown() override
    {
        m_pScreen.reset();
        m_pHeadless.reset();
        CCurrentGameState::UninitialiseInstance();
    }

    static CCountryTag Tag(char const* pTag) { return CCountryDataBase::AccessInstance()->GetTag(pTag); }
    CCountry* Country(char const* pTag) const { return m_pGame->GetCountry(Tag(pTag)); }
    CProvince* Province(int32_t nId) const { return m_pGame->GetProvince(nId); }
    // The country's units of the kind, in its order.
    std::vector<CUnit*> Units(char const* pTag, bool bArmies) const
    {
        std::vector<CUnit*> Found;
        for (CUnit* pUnit : Country(pTag)->GetUnits())
        {
            if (pUnit->IsArmy() == bArmies)
            {
                Found.push_back(pUnit);
            }
        }
        return Found;
    }
    // A new empty unit of the country in the province, owned by the country as the game's units are.
    template<class TUnit>
    CUnit* NewUnit(char const* pTag, int32_t nProvince)
    {
        auto* const pUnit = new TUnit();
        pUnit->Create();
        Country(pTag)->AddUnit(pUnit);
        pUnit->SetLocation(Province(nProvince));
        return pUnit;
    }
    // Where the drag box looks for a unit: its province's unit point, a fleet in a land province at the port.
    static CVector3<float> BoxPoint(CUnit const* pUnit)
    {
        CProvinceTemplate const* const pTemplate = pUnit->GetLocation()->GetTemplate();
        if (pUnit->IsNavy() && pTemplate->IsLand())
        {
            return CVector3<float>(static_cast<float>(static_cast<int32_t>(pTemplate->GetPort().x)), 0.0f,
                                   static_cast<float>(static_cast<int32_t>(pTemplate->GetPort().y)));
        }
        return CVector3<float>(static_cast<float>(pTemplate->GetUnitPoint().x), 0.0f,
                               static_cast<float>(pTemplate->GetUnitPoint().y));
    }
    static SMapPick PickOf(CProvince* pProvince, std::vector<CUnit*> Units = {})
    {
        SMapPick Pick;
        Pick.m_pProvince = pProvince;
        Pick.m_Units = std::move(Units);
        return Pick;
    }
    std::vector<CUnit*> SelectedUnits() const { return m_pScreen->Selection().GetSelectedUnits(); }

    std::unique_ptr<CHeadlessGame> m_pHeadless;
    CCurrentGameState* m_pGame = nullptr;
    std::unique_ptr<CScriptedUnitScreen> m_pScreen;
};
} // namespace unitscreen
