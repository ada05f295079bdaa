// CPositionEditor: steps, heights, turns and picks of the edited map object, and the positions file written safely.
#include "views/map/positioneditor.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"

CPositionEditor::CPositionEditor(CMap* pMap) : m_pMap(pMap) {}

CCountryTag CPositionEditor::ChooseEditorCountry()
{
    // Picks the first country id whose tag is valid and real. With no database or no such country,
    // an empty tag is returned.
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr)
    {
        return CCountryTag();
    }
    for (int32_t nID = 0; nID < pCountries->GetCount(); ++nID)
    {
        CCountryTag const tag = pCountries->IDToTag(nID);
        if (tag.IsValid() && tag.IsReal())
        {
            Log(__FILE__, __LINE__, GameSetup.GetKey())
                << "The position editor plays " << tag.GetTag() << std::endl;
            return tag;
        }
    }
    Log(__FILE__, __LINE__, GameError.GetKey()) << "The position editor finds no country to play" << std::endl;
    return CCountryTag();
}

float CPositionEditor::TurnDegrees(float fRadians, float fDegrees)
{
    // Stored radians become degrees via DEGREES_PER_RADIAN, plus the turn. Only one 360 correction
    // is made, so the result lies in [0, 360) only if the sum is within one turn of it. Example:
    // 355 degrees plus 10 gives 365, then 5.
    float fAngle = fRadians * DEGREES_PER_RADIAN + fDegrees;
    if (fAngle >= 360.0f)
    {
        fAngle -= 360.0f;
    }
    else if (fAngle < 0.0f)
    {
        fAngle += 360.0f;
    }
    return fAngle;
}

void CPositionEditor::Select(CProvinceTemplate* pProvince)
{
    m_pSelection = pProvince;
    // A mode is chosen only when none is set: land provinces start on their city, sea provinces on
    // their text. Clearing the selection keeps the mode.
    if (pProvince != nullptr && m_eMode == MODE_NONE)
    {
        m_eMode = pProvince->IsLand() ? MODE_CITY : MODE_TEXT;
    }
}

void CPositionEditor::Changed(bool bTextOnly)
{
    // Listeners are told nothing while no province is selected. Text-only changes (text scale,
    // text rotation) pass true.
    if (m_OnChanged && m_pSelection != nullptr)
    {
        m_OnChanged(*m_pSelection, bTextOnly);
    }
}

CMapPoint CPositionEditor::GetPosition() const
{
    if (m_pSelection == nullptr)
    {
        return CMapPoint();
    }
    switch (m_eMode)
    {
    case MODE_UNIT:
        // The unit point is a whole pixel, widened to floats so that all modes share one return
        // type.
        return CMapPoint(static_cast<float>(m_pSelection->GetUnitPoint().x),
                         static_cast<float>(m_pSelection->GetUnitPoint().y));
    case MODE_PORT:
        return m_pSelection->GetPort();
    case MODE_TRADE:
        return m_pSelection->GetTrade();
    case MODE_MANUFACTORY:
        return m_pSelection->GetManufactory();
    case MODE_TEXT:
        return m_pSelection->GetTextPosition();
    case MODE_CITY:
    // MODE_NONE and any unknown mode show the city position.
    case MODE_NONE:
    default:
        return m_pSelection->GetCity();
    }
}

void CPositionEditor::Step(int32_t nX, int32_t nY)
{
    if (m_pSelection == nullptr)
    {
        return;
    }
    CProvinceTemplate& province = *m_pSelection;
    // Unit points move in whole UNIT_STEP pixels. Every other mode moves its float position by
    // POSITION_STEP through GetPosition and StorePosition.
    if (m_eMode == MODE_UNIT)
    {
        CPixel const unit = province.GetUnitPoint();
        province.SetUnitPoint(CPixel(unit.x + nX * UNIT_STEP, unit.y + nY * UNIT_STEP));
        Changed();
        return;
    }
    CMapPoint point = GetPosition();
    point.x += static_cast<float>(nX) * POSITION_STEP;
    point.y += static_cast<float>(nY) * POSITION_STEP;
    // In MODE_NONE StorePosition stores nothing, so no change is reported.
    if (StorePosition(point))
    {
        Changed();
    }
}

// The caller must have checked m_pSelection: it is dereferenced without a test. Unit and none
// modes return false.
bool CPositionEditor::StorePosition(CMapPoint const& point)
{
    CProvinceTemplate& province = *m_pSelection;
    switch (m_eMode)
    {
    case MODE_PORT:
        province.SetPort(point);
        return true;
    case MODE_TRADE:
        province.SetTrade(point);
        return true;
    case MODE_MANUFACTORY:
        province.SetManufactory(point);
        return true;
    case MODE_TEXT:
        province.SetTextPosition(point);
        return true;
    case MODE_CITY:
        province.SetCity(point);
        return true;
    default:
        return false;
    }
}

void CPositionEditor::NudgeUp()
{
    ChangeHeight(1);
}

void CPositionEditor::NudgeDown()
{
    ChangeHeight(-1);
}

void CPositionEditor::ChangeHeight(int32_t nDirection)
{
    if (m_pSelection == nullptr)
    {
        return;
    }
    CProvinceTemplate& province = *m_pSelection;
    float const fHeight = static_cast<float>(nDirection) * HEIGHT_STEP;
    switch (m_eMode)
    {
    case MODE_CITY:
        province.SetCityNudge(province.GetCityNudge() + fHeight);
        break;
    case MODE_TRADE:
        province.SetTradeNudge(province.GetTradeNudge() + fHeight);
        break;
    case MODE_MANUFACTORY:
        province.SetManufactoryNudge(province.GetManufactoryNudge() + fHeight);
        break;
    case MODE_TEXT:
    {
        float const fScale = province.GetTextScale();
        // The limit is checked before the step, so the scale can pass SCALE_GROW_LIMIT or
        // SCALE_SHRINK_LIMIT by at most one SCALE_STEP. A text-only change is reported even when
        // the scale stayed put.
        if (nDirection > 0 ? fScale < SCALE_GROW_LIMIT : fScale > SCALE_SHRINK_LIMIT)
        {
            province.SetTextScale(fScale + static_cast<float>(nDirection) * SCALE_STEP);
        }
        Changed(true);
        return;
    }
    default:
        break;
    }
    Changed();
}

void CPositionEditor::NudgeZero()
{
    if (m_pSelection == nullptr)
    {
        return;
    }
    CProvinceTemplate& province = *m_pSelection;
    switch (m_eMode)
    {
    case MODE_CITY:
        province.SetCityNudge(0.0f);
        break;
    case MODE_TRADE:
        province.SetTradeNudge(0.0f);
        break;
    case MODE_MANUFACTORY:
        province.SetManufactoryNudge(0.0f);
        break;
    case MODE_TEXT:
        // In text mode, zeroing restores the text scale to 1 instead of a height.
        province.SetTextScale(1.0f);
        Changed(true);
        return;
    default:
        break;
    }
    Changed();
}

int32_t CPositionEditor::GetRotationDegrees() const
{
    // Only ports and text have a rotation; every other mode reads 0.
    if (m_pSelection == nullptr || (m_eMode != MODE_PORT && m_eMode != MODE_TEXT))
    {
        return 0;
    }
    float const fRadians = m_eMode == MODE_PORT ? m_pSelection->GetPortRotation() : m_pSelection->GetTextRotation();
    // A turn stored from whole degrees reads back a hair under them: the nearest thousandth is what was meant.
    return static_cast<int32_t>(std::floor(TurnDegrees(fRadians, 0.0f) * 1000.0f + 0.5f) / 1000.0f);
}

void CPositionEditor::Rotate(float fDegrees)
{
    if (m_pSelection == nullptr || (m_eMode != MODE_PORT && m_eMode != MODE_TEXT))
    {
        return;
    }
    CProvinceTemplate& province = *m_pSelection;
    float const fStored = m_eMode == MODE_PORT ? province.GetPortRotation() : province.GetTextRotation();
    float const fAngle = TurnDegrees(fStored, fDegrees);
    // The wrapped degrees go back to radians through FULL_TURN per 360 degrees. A port turn is a
    // full change; a text turn is text-only.
    float const fRadians = fAngle / 360.0f * FULL_TURN;
    if (m_eMode == MODE_PORT)
    {
        province.SetPortRotation(fRadians);
        Changed();
    }
    else
    {
        province.SetTextRotation(fRadians);
        Changed(true);
    }
}

bool CPositionEditor::IsPortOnLand() const
{
    if (m_pSelection == nullptr || m_pMap == nullptr || !m_pSelection->HasPort())
    {
        return false;
    }
    CMapPoint const& port = m_pSelection->GetPort();
    // The port point is truncated to a whole pixel. A pixel with no terrain is not counted as
    // land.
    CTerrain const* const pTerrain =
        m_pMap->GetTerrain(CPixel(static_cast<int32_t>(port.x), static_cast<int32_t>(port.y)));
    return pTerrain != nullptr && !pTerrain->IsWater();
}

bool CPositionEditor::MoveTo(CPixel const& pixel)
{
    // Pixels on or left of column 0, or on or above row 0, are refused.
    if (m_pSelection == nullptr || pixel.x <= 0 || pixel.y <= 0)
    {
        return false;
    }
    CProvinceTemplate& province = *m_pSelection;
    CMapPoint const point(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
    switch (m_eMode)
    {
    case MODE_PORT:
    {
        CTerrain const* const pTerrain = m_pMap != nullptr ? m_pMap->GetTerrain(pixel) : nullptr;
        CProvinceTemplate const* const pSea = m_pMap != nullptr ? m_pMap->GetProvinceTemplate(pixel) : nullptr;
        // A port can only be placed on water terrain whose province is not land. That sea
        // province's id becomes the port's sea zone before the point is stored.
        if (pTerrain == nullptr || !pTerrain->IsWater() || pSea == nullptr || pSea->IsLand())
        {
            return false;
        }
        province.SetSeaZoneForPort(pSea->GetID());
        province.SetPort(point);
        break;
    }
    case MODE_UNIT:
        province.SetUnitPoint(pixel);
        break;
    default:
        // In MODE_NONE nothing is stored, so the move fails without reporting a change.
        if (!StorePosition(point))
        {
            return false;
        }
        break;
    }
    Changed();
    return true;
}

std::string CPositionEditor::GetPositionsFile() const
{
    // An empty string means there is nowhere to save; Save checks for it.
    if (m_pMap == nullptr || m_pMap->GetPositionsPath().IsEmpty())
    {
        return std::string();
    }
    return PrepareFixedPath(m_pMap->GetPositionsPath().GetCharPtr());
}

bool CPositionEditor::Save(std::string& consoleLine) const
{
    // The failure line is set first, so every early return reports a failure.
    consoleLine = SAVE_FAILED_LINE;
    std::string const file = GetPositionsFile();
    if (file.empty())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The map names no positions file to write" << std::endl;
        return false;
    }
    // The positions are written to a ".tmp" file beside the real one, and the rename below
    // replaces the real file only after a complete write. A failed write therefore leaves the old
    // file as it was.
    std::string const temporary = file + ".tmp";
    std::error_code error;
    if (!m_pMap->WritePositions(CString(temporary.c_str())))
    {
        // The error_code overloads do not throw; a leftover temporary file that cannot be removed
        // is not reported.
        std::filesystem::remove(temporary, error);
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The positions could not be written to " << temporary
                                                    << std::endl;
        return false;
    }
    std::filesystem::rename(temporary, file, error);
    if (error)
    {
        std::error_code ignored;
        // A separate error_code keeps the rename's error for the message below.
        std::filesystem::remove(temporary, ignored);
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "The positions could not replace " << file << ": " << error.message() << std::endl;
        return false;
    }
    consoleLine = SAVED_LINE;
    return true;
}
