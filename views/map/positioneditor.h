// CPositionEditor: what the map-object position editor does to the province it edits: moving, raising and turning
// the province's map objects in steps or to a picked pixel, and saving every province's positions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/map/mappixel.h"

class CMap;
class CProvinceTemplate;

// The editor works on the map's static province data, never on the game. After each change it calls the changed
// handler with the province and whether only the name text must be placed anew (a text rotation or scale).
class CPositionEditor
{
public:
    // Which of the selected province's objects is edited.
    enum EMode : int32_t
    {
        MODE_NONE = 0,
        MODE_CITY = 1,
        MODE_UNIT = 2,
        MODE_PORT = 3,
        MODE_TRADE = 4,
        MODE_MANUFACTORY = 5,
        MODE_TEXT = 6,
    };

    static constexpr float POSITION_STEP = 0.1f;
    static constexpr int32_t UNIT_STEP = 1;
    static constexpr float HEIGHT_STEP = 0.05f;
    static constexpr float SCALE_STEP = 0.1f;
    // The text grows while below the first and shrinks while above the second.
    static constexpr float SCALE_GROW_LIMIT = 3.0f;
    static constexpr float SCALE_SHRINK_LIMIT = 0.3f;
    static constexpr float DEGREES_PER_RADIAN = 57.295776f;
    static constexpr float FULL_TURN = 6.2831855f;
    static constexpr char const SAVED_LINE[] = "Positions saved!.\n";
    static constexpr char const SAVE_FAILED_LINE[] = "Positions could not be saved!.\n";

    using ChangedHandler = std::function<void(CProvinceTemplate& province, bool bTextOnly)>;

    // The map is not owned; null edits nothing.
    explicit CPositionEditor(CMap* pMap);

    void SetChangedHandler(ChangedHandler handler) { m_OnChanged = std::move(handler); }

    // Makes the province the selection; the first selection sets the mode (city for land, text for sea). Null
    // deselects.
    void Select(CProvinceTemplate* pProvince);
    CProvinceTemplate* GetSelection() const { return m_pSelection; }
    void SetMode(EMode eMode) { m_eMode = eMode; }
    EMode GetMode() const { return m_eMode; }

    // Steps of the edited position: 0.1 along x or y, the unit stack one pixel.
    void XPlus() { Step(1, 0); }
    void XMinus() { Step(-1, 0); }
    void ZPlus() { Step(0, 1); }
    void ZMinus() { Step(0, -1); }
    // Height of the city, centre of trade or manufactory by 0.05, or the text's scale by 0.1.
    void NudgeUp();
    void NudgeDown();
    void NudgeZero();
    // Turns the port or the text by the degrees, wrapping into 0 to 360.
    void Rotate(float fDegrees);
    // Moves the edited object to the pixel of the map (the mouse's pick on the selection). The port goes only onto
    // water: false when the pixel is outside the map or on land, and nothing moves.
    bool MoveTo(CPixel const& pixel);

    // The edited position as the boxes show it: the unit stack's pixel, else the point.
    CMapPoint GetPosition() const;
    // The rotation of the port or the text in whole degrees; 0 in other modes.
    int32_t GetRotationDegrees() const;
    // Whether the port of the selection stands on land (its warning).
    bool IsPortOnLand() const;

    // Writes every province's positions to the map's positions file: first to a file beside it, then moved over
    // it, so that a failed save leaves the old file whole. Answers the console's line.
    bool Save(std::string& consoleLine) const;
    // The positions file's path with the data folder's prefix resolved.
    std::string GetPositionsFile() const;

    // The country the editor plays: the first one that is neither a placeholder nor a reserved tag (rebels,
    // natives, pirates); an empty tag when there is none.
    static CCountryTag ChooseEditorCountry();
    // The angle in degrees after turning, wrapped into 0 to 360.
    static float TurnDegrees(float fRadians, float fDegrees);

private:
    void Step(int32_t nX, int32_t nY);
    // One height step up (1) or down (-1); for names, a scale step within the limits.
    void ChangeHeight(int32_t nDirection);
    // The point stored as the edited position of the mode (not the unit stack's pixel); false in another mode.
    bool StorePosition(CMapPoint const& point);
    void Changed(bool bTextOnly = false);

    CMap* m_pMap;
    CProvinceTemplate* m_pSelection = nullptr;
    EMode m_eMode = MODE_NONE;
    ChangedHandler m_OnChanged;
};
