// Widget types: the shared base, position types, layouts and value readers.
#include "graphics/gui/guitype.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/gui/guisettings.h"
#include "engine/text/internationalizedtext.h"
#include "graphics/gui/gui.h"

CGuiType::~CGuiType() = default;

void CGuiType::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_NAME)
    {
        Reader.Read(m_Name);
        return;
    }
    // An unknown key's block is passed over whole, so its inner keys cannot
    // be taken for the type's own.
    Reader.SkipToken();
}

void CPositionType::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_POSITION)
    {
        Reader.Read(m_Position);
        return;
    }
    // Every key but the position, the name included, goes to the base.
    CGuiType::ReadMember(Reader, nKey);
}

// Deletes every position type read, named or not; the name tree only points into this array.
CLayoutType::~CLayoutType()
{
    for (CPositionType* pType : m_Owned)
    {
        delete pType;
    }
}

void CLayoutType::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_POSITION_TYPE)
    {
        // Each position type enters the owned array before it is read, so one without a name,
        // which never enters the name tree, is still deleted with the layout.
        auto* const pType = new CPositionType();
        m_Owned.push_back(pType);
        Reader.Read(*pType);
        if (!pType->GetName().IsEmpty())
        {
            m_Positions.Add(pType->GetName(), pType);
        }
        return;
    }
    CGuiType::ReadMember(Reader, nKey);
}

namespace guitype
{
void ReadFormat(CReader& Reader, FontFormatting& eFormat)
{
    CString Word;
    Reader.Read(Word);
    // Words are matched exactly, so "center" or "Centre" leaves the format as it was.
    if (Word == CString("left"))
    {
        eFormat = FONT_LEFT;
    }
    else if (Word == CString("right"))
    {
        eFormat = FONT_RIGHT;
    }
    else if (Word == CString("centre"))
    {
        eFormat = FONT_CENTRE;
    }
}

CString LocaliseKey(CString const& Key, CGui* pGui, char const* pSource, int nLine)
{
    if (Key.IsEmpty())
    {
        return Key;
    }
    // Without a root the text is chosen for singular, subject, masculine English.
    STextFormatCondition Condition(STextFormatCondition::SINGULAR, STextFormatCondition::SUBJECT,
                                   STextFormatCondition::MASCULINE, STextFormatCondition::ENGLISH);
    if (pGui != nullptr)
    {
        Condition = pGui->GetSettings().GetTextCondition();
    }
    return CCreateText(CString(pSource), nLine)(Key).GetString(Condition);
}

CString ReadString(CReader& Reader)
{
    CString Value;
    Reader.Read(Value, false);
    return Value;
}
} // namespace guitype

bool guitype::FindPosition(CGui* pGui, char const* pName, CVector2<int>& At)
{
    // The cast turns a name of some other type class into a miss rather than a wrong point.
    auto const* const pType =
        pGui != nullptr ? dynamic_cast<CPositionType const*>(pGui->GetGuiType(CString(pName))) : nullptr;
    if (pType == nullptr)
    {
        return false;
    }
    At = CVector2<int>(pType->GetPosition().x, pType->GetPosition().y);
    return true;
}

CVector2<int> guitype::PositionOf(CGui* pGui, char const* pName)
{
    // A missing type and a type at (0,0) give the same answer; FindPosition tells them apart.
    CVector2<int> At(0, 0);
    FindPosition(pGui, pName, At);
    return At;
}
