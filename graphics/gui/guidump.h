// The widget-tree dump: one line per live GUI object, in input order, for tests and the screens that compare interfaces as text.
#pragma once

#include <string>

class CGui;
class CGuiObject;

namespace guidump
{
// "<kind> <type> shown=<0|1> state=<n> focus=<0|1> pos=<x>,<y>", the
// position on the screen, without a line end.
std::string DumpObject(CGui const& Gui, CGuiObject& Object);
// Every object's line with a line end each, front first.
std::string DumpWidgetTree(CGui const& Gui);
} // namespace guidump
