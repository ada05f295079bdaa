// CDrawingFont: the renderer's fonts as read from the graphics definition files, measuring and drawing text.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/maths.h"
#include "engine/core/rect.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/graphics/font.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/lostdeviceinterface.h"
#include "graphics/render/objecttype.h"

struct IDirect3DTexture9;

// A font of the renderer: the measuring interface the text buffer lays out
// with, and the drawing operations of the interface, the text sprites and the
// map. Bitmap fonts and system fonts implement it; fonts are filed and found
// by their name.
class CDrawingFont : public CFont, public CPersistent, public CLostDeviceInterface
{
public:
    CDrawingFont() = default;
    CDrawingFont(CDrawingFont const&) = delete;
    CDrawingFont& operator=(CDrawingFont const&) = delete;
    ~CDrawingFont() override = default;

    CString GetName() const override { return m_Name; }
    void ReadMember(CReader& Reader, int nKey) override;
    // Fonts are never written.
    void Write(CWriter&) const override {}

    // The text drawn into a texture (the one passed in when its size fits,
    // else a new one) of which the caller shows textureSize; size holds the
    // background's size on entry and the text box's on return. Null for nothing to show.
    virtual IDirect3DTexture9* RenderToTexture(IDirect3DTexture9* pTexture, CVector2<int>& TextureSize,
                                               CVector2<int>& Size, CString const& Text,
                                               IDirect3DTexture9* pBackground, unsigned int nMaxWidth,
                                               unsigned int nMaxHeight, CVector2<unsigned int> const& Border,
                                               FontFormatting eFormat, bool bFixedSize, unsigned int nFrames,
                                               bool bTiled) = 0;
    // One line of text as triangles in 3D; nothing here.
    virtual void Render3d(CString const& Text, FontFormatting eFormat, int nMaxWidth, CVector3<float> const& Position,
                          CVector3<float> const& Up, CVector3<float> const& Right, float fScale, float fAlpha);
    // A text block straight to the screen; answers (0, 0).
    virtual CVector2<int> RenderToScreen(CString const& Text, FontFormatting eFormat, EGuiOrientation eOrientation,
                                         CRect<int> Box, CVector2<int> Border, CVector2<int>& ParentSize) = 0;
    virtual int32_t GetHeightOfString(CString const& Text) const = 0;
    // The text shortened with an ellipsis so that it fits the box; nothing here.
    virtual void GetRequiredSize(CString const& Text, CString& Fitted, int nMaxWidth, int nMaxHeight,
                                 CVector2<unsigned int> const& Border);
    // The size the wrapped text needs; nothing here.
    virtual void GetActualRequiredSize(CString const& Text, int nMaxWidth, int nMaxHeight,
                                       CVector2<unsigned int> const& Border, CVector2<short>& Size);
    // SetColor keeps the colour it replaces for ResetColor.
    virtual void SetColor(CColor const& Colour) = 0;
    virtual CColor GetColor() const = 0;
    virtual void ResetColor() = 0;
    void OnLostDevice() override {}
    void OnResetDevice() override {}

protected:
    CString m_Name;
};

// The packed colour (alpha in the top byte) as a colour, each byte over 255.
CColor UnpackColour(uint32_t nPacked);
// Where the orientation's corner of an area of the size lies from its top left (halves truncated).
CVector2<int> OrientationOffset(EGuiOrientation eOrientation, CVector2<int> const& Area);

// The clear colour of text textures: transparent, the colour of old paper.
constexpr uint32_t TEXT_TEXTURE_CLEAR = 0x00FFFF99u;

// A line feed or a carriage return.
inline bool IsTextLineEnd(unsigned char c)
{
    return c == '\n' || c == '\r';
}

// Flags of the font engine's text calls.
namespace FontEngineFlags
{
constexpr uint32_t LEFT = 0x0;
constexpr uint32_t CENTER = 0x1;
constexpr uint32_t RIGHT = 0x2;
constexpr uint32_t VCENTER = 0x4;
constexpr uint32_t WORDBREAK = 0x10;
constexpr uint32_t SINGLELINE = 0x20;
constexpr uint32_t NOCLIP = 0x100;
constexpr uint32_t CALCRECT = 0x400;
} // namespace FontEngineFlags
