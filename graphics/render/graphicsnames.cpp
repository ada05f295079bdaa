// The registry of graphics type names that code looks up.
#include "graphics/render/graphicsnames.h"

#include "graphics/render/graphicsobject.h"

namespace
{
// Each entry pairs the table to search with a name constant from the header, so a check over this
// list covers every name the code looks up; the entries here are one sprite type and one font.
constexpr SGraphicsName LOOKED_UP_NAMES[] = {
    {EGraphicsNameKind::SPRITE_TYPE, GraphicsNames::CURSOR},
    {EGraphicsNameKind::FONT, GraphicsNames::ANIMATED_MAP_TEXT_FONT},
};
} // namespace

std::span<SGraphicsName const> GetLookedUpGraphicsNames()
{
    return LOOKED_UP_NAMES;
}

// The name is turned into the engine string once, then only the table of its kind is asked. Sprite
// types are searched through GetSpriteType and object types through GetType. A kind outside the
// four enumerators answers false.
bool HasGraphicsName(CGraphicsObject const& Graphics, SGraphicsName const& Name)
{
    CString const Key(Name.pName);
    switch (Name.eKind)
    {
    case EGraphicsNameKind::SPRITE_TYPE:
        return Graphics.GetSpriteType(Key) != nullptr;
    case EGraphicsNameKind::OBJECT_TYPE:
        return Graphics.GetType(Key) != nullptr;
    case EGraphicsNameKind::LIGHT_TYPE:
        return Graphics.GetLightType(Key) != nullptr;
    case EGraphicsNameKind::FONT:
        return Graphics.GetFont(Key) != nullptr;
    }
    return false;
}
