// CInGameIdler: the selection, the unit views and their panels, fog of war, and the map under the mouse.
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamehosts.h"

#include <algorithm>

#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/fogofwar.h"
#include "views/map/figurepick.h"
#include "views/map/graphicalmap.h"
#include "views/map/mapaxes.h"
#include "views/map/rz5camera.h"
#include "views/map/screentomap.h"
#include "views/map/selectionmarkers.h"

// The selection is built on its host, so the host must exist first. MakeUnitViews later
// dereferences m_pSelection and m_pUnitViewsHost, so this must run before it.
void CInGameIdler::MakeSelection()
{
    m_pSelectionHost = std::make_unique<CSelectionHost>(*this);
    m_pSelection = std::make_unique<CInGameSelection>(*m_pSelectionHost);
    m_pUnitViewsHost = std::make_unique<CUnitViewsHost>(*this);
}

void CInGameIdler::MakeUnitViews()
{
    m_pUnitViews = std::make_unique<CUnitViews>(*m_pUnitViewsHost, *m_pSelection, SViewWindows{m_pGui, &m_Set});
    // The multi-unit window is listed in m_Windows under its name, and its merge and reorganise
    // buttons are bound to Merge and Reorg. Without the window it is only reported, and the
    // buttons stay unbound.
    if (CFixedWindow* const pUnits = m_pUnitViews->GetMultiUnitWindow())
    {
        m_Windows.emplace_back("multi_unitpanel", pUnits);
        Bind(pUnits, "multi_unitpanel", "mergebutton", ClickGlue(&CInGameIdler::Merge));
        Bind(pUnits, "multi_unitpanel", "reorganizebutton", ClickGlue(&CInGameIdler::Reorg));
    }
    else
    {
        ReportMissing("multi_unitpanel");
    }
}

void CInGameIdler::UpdateSelectionMarkers()
{
    // Markers are created lazily on the first update after the graphical map has loaded, because
    // they are built on m_pMap.
    if (m_pMap == nullptr || !m_pMap->IsLoaded())
    {
        return;
    }
    if (m_pMarkers == nullptr)
    {
        m_pMarkers = std::make_unique<CSelectionMarkers>(*m_pMap);
    }
    m_pMarkers->Update(m_pSelection->GetSelectedUnits());
}

void CInGameIdler::FreeUnitViews()
{
    // Markers go first, then the selection is emptied. The multi-unit window is then taken out of
    // m_Windows before the views are reset, so m_Windows keeps no pointer obtained from them.
    m_pMarkers.reset();
    if (m_pSelection != nullptr)
    {
        m_pSelection->DeselectAll();
    }
    if (m_pUnitViews != nullptr)
    {
        // The panel's window goes with the views.
        CFixedWindow* const pUnits = m_pUnitViews->GetMultiUnitWindow();
        std::erase_if(m_Windows, [pUnits](auto const& entry) { return entry.second == pUnits; });
    }
    m_pUnitViews.reset();
}

// This and the selection calls below forward to m_pSelection without a null check, so they require
// MakeSelection to have run.
void CInGameIdler::Select(CSelectable* pSelectable)
{
    m_pSelection->Select(pSelectable);
}

void CInGameIdler::Deselect(CSelectable* pSelectable)
{
    m_pSelection->Deselect(pSelectable);
}

void CInGameIdler::DeselectAll()
{
    m_pSelection->DeselectAll();
}

void CInGameIdler::DeselectAsSoonAsPossible(CSelectable* pSelectable)
{
    m_pSelection->DeselectAsSoonAsPossible(pSelectable);
}

int32_t CInGameIdler::GetAmountSelected()
{
    return m_pSelection->GetAmountSelected();
}

bool CInGameIdler::IsSelected(CSelectable const* pSelectable) const
{
    return m_pSelection->IsSelected(pSelectable);
}

bool CInGameIdler::IsProvinceSelected(CProvince const* pProvince) const
{
    return m_pSelection->IsProvinceSelected(pProvince);
}

void CInGameIdler::SelectProvince(CProvince* pProvince)
{
    m_pSelection->SelectProvince(pProvince);
}

void CInGameIdler::SelectUnit(CUnit* pUnit)
{
    m_pSelection->SelectUnit(pUnit);
}

bool CInGameIdler::IsTrulyDragBoxing()
{
    return m_pSelection->IsTrulyDragBoxing();
}

void CInGameIdler::AddUnitView(CUnit* pUnit)
{
    // This and the unit-view calls below do nothing while the views are absent. The getters return
    // -1 or null in that case.
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->AddUnitView(pUnit);
    }
}

void CInGameIdler::RemoveUnitView(CUnit* pUnit)
{
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->RemoveUnitView(pUnit);
    }
}

void CInGameIdler::ShowReorganise()
{
    // Takes the same path as the reorganise button.
    Reorg();
}

void CInGameIdler::HideReorganise()
{
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->HideReorganise();
    }
}

int32_t CInGameIdler::GetGroup(CUnit* pUnit)
{
    return m_pUnitViews != nullptr ? m_pUnitViews->GetGroup(pUnit) : -1;
}

void CInGameIdler::Merge()
{
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->Merge();
    }
}

void CInGameIdler::Reorg()
{
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->Reorg();
    }
}

void CInGameIdler::UpdateCombatView()
{
    if (m_pUnitViews != nullptr)
    {
        m_pUnitViews->UpdateCombatView();
    }
}

CCombatView* CInGameIdler::GetCombatView() const
{
    return m_pUnitViews != nullptr ? m_pUnitViews->GetCombatView() : nullptr;
}

void CInGameIdler::DetermineFogOfWar()
{
    // Without a game state the fog is left as it is.
    if (CCurrentGameState* const pGameState = CCurrentGameState::GetInstance())
    {
        fogofwar::Determine(*pGameState, GetPlayer());
    }
}

// A null province, or one without a template, leaves the camera where it is. The centre's column
// is used as x unchanged, and its row is turned into the camera's z using the map height.
void CInGameIdler::CenterToProvince(CProvince const* pProvince) const
{
    CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
    if (pTemplate == nullptr)
    {
        return;
    }
    // The camera's ground counts up from the south edge, the map's rows down from the north.
    CPixel const& centre = pTemplate->GetCentre();
    int32_t const mapHeight = CMap::AccessInstance()->GetHeight();
    m_pCamera->Set2dPosition(CVector2<float>(static_cast<float>(centre.x),
                                             mapaxes::WorldZOfRow(static_cast<float>(centre.y), mapHeight)));
}

void CInGameIdler::GetMapPositionFromScreen(CVector2<float> const& screen, int32_t mapWidth, int32_t mapHeight,
                                            CVector3<float>& point, CPixel& pixel) const
{
    // The graphics device's resolution is preferred; the camera's screen size is used only when
    // there is no device.
    CPoint<int> const resolution =
        m_pGraphics != nullptr ? m_pGraphics->GetResolution() : CPoint<int>(m_pCamera->GetScreenWidth(),
                                                                            m_pCamera->GetScreenHeight());
    MapPositionFromScreen(*m_pCamera, resolution.x, resolution.y, screen, mapWidth, mapHeight, point, pixel);
}

CVector2<float> CInGameIdler::MouseScreenPosition() const
{
    // Without a mouse, the screen origin is returned.
    if (m_pMouse == nullptr)
    {
        return CVector2<float>(0.0f, 0.0f);
    }
    CPoint<int> const at = m_pMouse->GetAbsPos();
    return CVector2<float>(static_cast<float>(at.x), static_cast<float>(at.y));
}

CVector3<float> CInGameIdler::MouseMapPoint() const
{
    return CMap::AccessInstance()->GetCoordinatesFromMouse(MouseScreenPosition());
}

// Returns an empty pick when there is no game state, the map has no size, or no province lies
// under the mouse. Once the game has started, a province the player has not discovered is also not
// picked; before the start, any province can be.
SMapPick CInGameIdler::PickUnderMouse() const
{
    SMapPick pick;
    CMap const* const pMap = CMap::AccessInstance();
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    if (pGameState == nullptr || pMap->GetWidth() <= 0 || pMap->GetHeight() <= 0)
    {
        return pick;
    }
    CPixel const pixel = pMap->GetPixelFromPosition(MouseScreenPosition());
    CProvince* const pProvince = pMap->GetProvince(pMap->GetProvinceID(pixel.x, pixel.y));
    if (pProvince == nullptr)
    {
        return pick;
    }
    // GetPlayer is not const, hence the cast inside this const method.
    CCountryTag const player = const_cast<CInGameIdler*>(this)->GetPlayer();
    if (pGameState->HasGameStarted() && !pProvince->IsDiscovered(player))
    {
        return pick;
    }
    pick.m_pProvince = pProvince;
    // When the graphical map has unit avatars, units are found by ray tests against their figures,
    // and the fog rule is applied per province there.
    TUnitAvatars* const pAvatars = m_pMap != nullptr ? m_pMap->GetUnitAvatars() : nullptr;
    if (pAvatars != nullptr)
    {
        pick.m_Units = FiguresUnderMouse(*pProvince, *pAvatars);
        return pick;
    }
    // Without figures on a map the units standing in the province are under the mouse, unless fog hides them.
    if (!pProvince->HasFOW())
    {
        for (CUnit* pUnit : pProvince->GetUnits())
        {
            if (pUnit != nullptr)
            {
                pick.m_Units.push_back(pUnit);
            }
        }
    }
    return pick;
}

// Casts a ray through the mouse and tests the figures in the province and its neighbours.
// figurepick::Order then arranges the hits, each carrying the unit, whether it is an army, and its
// distance along the ray.
std::vector<CUnit*> CInGameIdler::FiguresUnderMouse(CProvince& province, TUnitAvatars& avatars) const
{
    CPoint<int> const resolution =
        m_pGraphics != nullptr ? m_pGraphics->GetResolution() : CPoint<int>(m_pCamera->GetScreenWidth(),
                                                                            m_pCamera->GetScreenHeight());
    figurepick::SRay const ray =
        figurepick::RayFromScreen(*m_pCamera, resolution.x, resolution.y, MouseScreenPosition());
    // A figure may stand over the border: the neighbours' figures are tried as well.
    std::vector<CProvince*> candidates{&province};
    if (CProvinceTemplate const* const pTemplate = province.GetTemplate())
    {
        CMap const* const pMap = CMap::AccessInstance();
        for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
        {
            CProvince* const pNeighbour = pMap->GetProvince(pTemplate->GetNeighbour(i));
            // The find keeps a province that appears twice among the adjacencies from being tested
            // twice.
            if (pNeighbour != nullptr &&
                std::find(candidates.begin(), candidates.end(), pNeighbour) == candidates.end())
            {
                candidates.push_back(pNeighbour);
            }
        }
    }
    CCountryTag const player = const_cast<CInGameIdler*>(this)->GetPlayer();
    // Only reached from PickUnderMouse after it checked the game state, so the instance is not
    // null here.
    bool const started = CCurrentGameState::GetInstance()->HasGameStarted();
    std::vector<figurepick::SHit> hits;
    for (CProvince* pCandidate : candidates)
    {
        // Fog and undiscovered land show no figures.
        if (pCandidate->HasFOW() || (started && !pCandidate->IsDiscovered(player)))
        {
            continue;
        }
        for (CUnit* pUnit : pCandidate->GetUnits())
        {
            CGraphicalObject* const pFigure = pUnit != nullptr ? avatars.GetAvatar(*pUnit) : nullptr;
            float distance = 0.0f;
            if (pFigure != nullptr && figurepick::RayHitsFigure(ray, *pFigure, distance))
            {
                hits.push_back(figurepick::SHit{pUnit, pUnit->IsArmy(), distance});
            }
        }
    }
    return figurepick::Order(std::move(hits));
}

void CInGameIdler::HandleMapMouse(CInputEvent const& event)
{
    // Events already taken by the GUI, and events that are not mouse events, are ignored.
    if (event.IsTaken() || event.GetType() != CInputEvent::MOUSE_EVENT)
    {
        return;
    }
    bool const shift = m_pKeyBoard != nullptr && m_pKeyBoard->IsShiftDown();
    // A left press and a left release go to the selection; the release also carries the shift
    // state.
    if (event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_LEFT)
    {
        if (event.GetMouseType() == CInputEvent::MOUSE_BUTTON_PRESSED)
        {
            m_pSelection->OnLeftButtonDown();
        }
        else if (event.GetMouseType() == CInputEvent::MOUSE_BUTTON_RELEASED)
        {
            m_pSelection->OnLeftButtonUp(shift);
        }
    }
    else if (event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_RIGHT &&
             event.GetMouseType() == CInputEvent::MOUSE_BUTTON_RELEASED)
    {
        // A right release asks the selection for an order against the province under the mouse,
        // which may be null.
        CProvince* const pTarget = PickUnderMouse().m_pProvince;
        CInGameSelection::EOrder const order = m_pSelection->OnRightButtonUp(pTarget, shift);
        if (order != CInGameSelection::EOrder::NONE && m_pMarkers != nullptr)
        {
            // The marker stands on the target province and is drawn as legal only for
            // EOrder::LEGAL.
            m_pMarkers->ShowOrder(*pTarget, order == CInGameSelection::EOrder::LEGAL);
        }
    }
}

void CInGameIdler::UpdateUnitPanels()
{
    // Nothing is updated before MakeUnitViews or after FreeUnitViews.
    if (m_pUnitViews == nullptr)
    {
        return;
    }
    // 11. and 12. The panels and the battle and siege windows.
    m_pUnitViews->UpdatePanels();
    // 13. The reorganise button wants two selected units.
    m_pUnitViews->EnableReorganiseBySelection();
}

void CInGameIdler::UpdateUnitList()
{
    if (m_pUnitViews == nullptr)
    {
        return;
    }
    CCountryTag const player = GetPlayer();
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    // Without a set player, the views are updated with a null country.
    CCountry const* const pCountry = IsTagSet(player) ? pCountries->GetCountry(player) : nullptr;
    m_pUnitViews->UpdateUnitViewsAndButtons(pCountry);
}
