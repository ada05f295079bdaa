// The widget-tree dump.
#include "graphics/gui/guidump.h"

#include "graphics/gui/gui.h"
#include "graphics/gui/guiobject.h"

namespace guidump
{
// An empty type name prints as "-", so every line keeps the same space-separated fields; for
// example a shown, unfocused box at (12,-3) gives "instanttextbox sample_title_text shown=1
// state=0 focus=0 pos=12,-3".
std::string DumpObject(CGui const& Gui, CGuiObject& Object)
{
    CVector2<short> const Position = Object.GetPositionAtScreen();
    CString const Name = Object.GetName();
    std::string Line = Object.GetKindName();
    Line += ' ';
    Line += Name.IsEmpty() ? std::string("-") : Name.GetString();
    Line += " shown=" + std::to_string(Object.IsShownObject() ? 1 : 0);
    Line += " state=" + std::to_string(Object.GetStateForDump());
    // Focus is matched by address against the root's focused object.
    Line += " focus=" + std::to_string(Gui.GetFocused() == &Object ? 1 : 0);
    Line += " pos=" + std::to_string(Position.x) + "," + std::to_string(Position.y);
    return Line;
}

std::string DumpWidgetTree(CGui const& Gui)
{
    // A root with no live objects gives an empty string.
    std::string Text;
    for (CGuiObject* pObject : Gui.GetObjects())
    {
        Text += DumpObject(Gui, *pObject);
        Text += '\n';
    }
    return Text;
}
} // namespace guidump
