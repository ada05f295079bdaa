// COutLiner: opening and closing the outliner and its configuration window.
#include "views/outliner/outliner.h"

#include "game/settings/settings.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

COutLiner::COutLiner(CInGameIdler& idler)
    : m_Panel(idler.GetGui(), &idler.GetSet(), "outliner"),
      m_Config(idler.GetGui(), &idler.GetSet(), "outliner_configuration"),
      m_CloseGlue(*this, &COutLiner::HideConfig, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    m_Config.Bind("close_button", m_CloseGlue);
}

void COutLiner::Show()
{
    m_Panel.Show();
    CList<int>& visible = CSettings::AccessInstance().GetVisibleOutlinerTypes();
    if (!visible.Find(OPEN_ENTRY).IsValid())
    {
        visible.Append(OPEN_ENTRY);
    }
}

void COutLiner::Hide()
{
    m_Panel.Hide();
    CSettings::AccessInstance().GetVisibleOutlinerTypes().Remove(OPEN_ENTRY);
}

void COutLiner::ShowConfig()
{
    m_Config.Show();
    m_Config.MoveToFront();
}

void COutLiner::HideConfig()
{
    m_Config.Hide();
}
