// CDrawingFont: the name every font is filed under and the operations a font may leave alone.
#include "graphics/text/drawingfont.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"

void CDrawingFont::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_NAME)
    {
        Reader.Read(m_Name);
        return;
    }
    CPersistent::ReadMember(Reader, nKey);
}

void CDrawingFont::Render3d(CString const& /*Text*/, FontFormatting /*eFormat*/, int /*nMaxWidth*/,
                            CVector3<float> const& /*Position*/, CVector3<float> const& /*Up*/,
                            CVector3<float> const& /*Right*/, float /*fScale*/, float /*fAlpha*/)
{
}

void CDrawingFont::GetRequiredSize(CString const& /*Text*/, CString& /*Fitted*/, int /*nMaxWidth*/, int /*nMaxHeight*/,
                                   CVector2<unsigned int> const& /*Border*/)
{
}

void CDrawingFont::GetActualRequiredSize(CString const& /*Text*/, int /*nMaxWidth*/, int /*nMaxHeight*/,
                                         CVector2<unsigned int> const& /*Border*/, CVector2<short>& /*Size*/)
{
}

CVector2<int> OrientationOffset(EGuiOrientation eOrientation, CVector2<int> const& Area)
{
    switch (eOrientation)
    {
    case UPPER_RIGHT:
        return CVector2<int>(Area.x, 0);
    case LOWER_LEFT:
        return CVector2<int>(0, Area.y);
    case LOWER_RIGHT:
        return CVector2<int>(Area.x, Area.y);
    case CENTER:
        return CVector2<int>(Area.x / 2, Area.y / 2);
    case CENTER_UP:
        return CVector2<int>(Area.x / 2, 0);
    case CENTER_DOWN:
        return CVector2<int>(Area.x / 2, Area.y);
    default:
        return CVector2<int>(0, 0);
    }
}
