// The names of graphics types that code looks up by name, kept in one registry so that a test can hold them against the definition files.
#pragma once

#include <cstdint>
#include <span>

class CGraphicsObject;

// Which table of the graphics object a name is looked up in.
enum class EGraphicsNameKind : int32_t
{
    SPRITE_TYPE = 0,
    OBJECT_TYPE = 1,
    LIGHT_TYPE = 2,
    FONT = 3,
};

struct SGraphicsName
{
    EGraphicsNameKind eKind;
    char const* pName;
};

namespace GraphicsNames
{
// The mouse pointer's picture.
inline constexpr char CURSOR[] = "cursor";
// The font of the rising map texts.
inline constexpr char ANIMATED_MAP_TEXT_FONT[] = "AnimatedMapText";
} // namespace GraphicsNames

// Every name the code looks up; code that looks a new name up adds it here.
std::span<SGraphicsName const> GetLookedUpGraphicsNames();
// Whether the graphics object's table of the kind holds the name.
bool HasGraphicsName(CGraphicsObject const& Graphics, SGraphicsName const& Name);
