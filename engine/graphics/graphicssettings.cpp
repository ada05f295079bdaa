// The graphics block of the settings file: screen size and full-screen choice.
#include "engine/graphics/graphicssettings.h"

#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"

CGraphicsSettings::CGraphicsSettings()
    : m_Size(DEFAULT_WIDTH, DEFAULT_HEIGHT),
      m_bFullscreen(false),
      m_bInitialised(false)
{
}

std::pair<int, int> CGraphicsSettings::GetSize() const
{
    return { m_Size.x, m_Size.y };
}

void CGraphicsSettings::SetSize(int nWidth, int nHeight)
{
    m_Size = CPoint<int>(nWidth, nHeight);
}

bool CGraphicsSettings::IsFullscreen() const
{
    return m_bFullscreen;
}

void CGraphicsSettings::SetFullscreen(bool bFullscreen)
{
    m_bFullscreen = bFullscreen;
}

void CGraphicsSettings::Init()
{
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Graphics adapter: none (headless)" << std::endl;
    if (m_Size.x <= 0 || m_Size.y <= 0)
    {
        m_Size = CPoint<int>(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    }
    Log(__FILE__, __LINE__, KernelRelease.GetKey())
        << "Display mode: " << m_Size.x << "x" << m_Size.y << (m_bFullscreen ? " full screen" : " windowed")
        << std::endl;
    m_bInitialised = true;
}

void CGraphicsSettings::WriteMembers(CWriter& Writer) const
{
    Writer.Write(KEYWORD_SIZE, m_Size);
    Writer.Write(KEYWORD_FULL_SCREEN, m_bFullscreen);
}

void CGraphicsSettings::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_FULL_SCREEN:
        Reader.Read(m_bFullscreen);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}
