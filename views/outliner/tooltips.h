// The interface's tooltip chain: one ordered table of tests on the hovered object, each with the producer of its
// tooltip, and the placement every tooltip but the chat shield's gets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/maths.h"
#include "views/outliner/tooltiprequest.h"

class CGuiObject;

namespace interfacetooltips
{
// What a test compares: the object's name, its scope, the start of its name, or only its condition.
enum class ETooltipMatch : uint8_t
{
    NAME,
    SCOPE,
    NAME_PREFIX,
    CONDITION,
};

// One test of the chain. It matches when one of its strings equals the compared text (case-sensitive; unused
// strings are null) and its condition, when it has one, holds. Numbers run 1 to 42; a number with several rows
// keeps them in the order they are tried.
struct STooltipRule
{
    static constexpr size_t MAX_STRINGS = 8;

    int32_t m_nTest;
    ETooltipMatch m_eMatch;
    std::array<char const*, MAX_STRINGS> m_Strings;
    bool (*m_pCondition)(STooltipRequest const& Request);
    TTooltipProducer m_pProducer;
    // False: the producer's own position and placement stand.
    bool m_bPlaced;
};

// The chain in the order it is tried; its last row matches every object.
std::vector<STooltipRule> const& GetTooltipChain();
// The object's name is asked once per request and handed in: an interface object makes it anew on each call.
bool Matches(STooltipRule const& Rule, STooltipRequest const& Request, CString const& Name);
// The first row that matches the object; never null for an object.
STooltipRule const* FindTooltipRule(STooltipRequest const& Request);
// The producer of every row whose texts are not written yet: an empty tooltip.
CToolTip EmptyTooltip(STooltipRequest const& Request);
// The chain's tooltip for the request's object, placed unless its row keeps the producer's placement.
CToolTip MakeInterfaceTooltip(STooltipRequest const& Request, int32_t nScreenHeight);

// The anchor moved by the object's screen position (16-bit wrap-around); above it when the anchor ends lower than
// four fifths of the screen, else 64 pixels below it.
CToolTip PlaceTooltip(CToolTip Tooltip, CVector2<short> const& ObjectAtScreen, int32_t nScreenHeight);

// The front end's chain: an object of the game setup screen (scope "gamesetup") is explained by that screen, the
// settings' "difficulty_value" by what the difficulty does to players and computer, nothing else. Every tooltip is
// placed by PlaceFrontEndTooltip. A null object has no tooltip.
CToolTip MakeFrontEndTooltip(CGuiObject* pObject, std::function<CToolTip(CGuiObject*)> const& SetupTooltip,
                             int32_t nDifficulty, int32_t nScreenHeight);
// The front end's placement: the anchor is the object's screen position, whatever the producer set; above it when
// that lies lower than four fifths of the screen, else 64 pixels below it.
CToolTip PlaceFrontEndTooltip(CToolTip Tooltip, CVector2<short> const& ObjectAtScreen, int32_t nScreenHeight);

// How far below its object a tooltip hangs, and the share of the screen's height below which it stands above.
constexpr int32_t BELOW_OFFSET = 64;
constexpr float ABOVE_FROM_HEIGHT = 0.8f;
} // namespace interfacetooltips
