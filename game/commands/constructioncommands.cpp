// Construction and recruitment commands: the building command's copy, which starts afresh.
#include "game/commands/constructioncommands.h"

std::unique_ptr<CCommand> CConstructBuildingCommand::Clone(CString const& /*SessionName*/) const
{
    auto pCopy = std::make_unique<CConstructBuildingCommand>();
    pCopy->m_nBuilding = m_nBuilding;
    pCopy->m_nProvince = m_nProvince;
    return pCopy;
}
