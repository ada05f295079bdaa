// CBuildingConstruction: a building under way, put into its province at the finish.
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/messages/messagehandler.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// Animation name given to SetAnimation when the construction is created.
char const BUILD_ANIMATION[] = "build";
// Text key of the tooltip; the key is filled with BUILDING and DATE.
char const BUILDING_TIP[] = "BUILD_CONST_TIP";
} // namespace

// There is no building until ReadMember sets one. Without a building, the finish adds nothing, the
// tooltip falls back to the base one, and IsSound is false.
CBuildingConstruction::CBuildingConstruction()
    : m_pBuilding(nullptr)
{
}

CBuildingConstruction::~CBuildingConstruction() = default;

int32_t CBuildingConstruction::GetToken() const
{
    return KEYWORD_BUILDING_CONSTRUCTION;
}

bool CBuildingConstruction::OnCreation()
{
    SetAnimation(CString(BUILD_ANIMATION));
    return true;
}

// A finish without a location or a building still reports true, but adds nothing and sends no
// message.
bool CBuildingConstruction::OnFinish()
{
    CProvince* const pLocation = GetLocation();
    if (pLocation == nullptr || m_pBuilding == nullptr)
    {
        return true;
    }
    pLocation->AddBuilding(m_pBuilding, true);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const owner = pLocation->GetOwner();
    // Only the local player's own province gets the news. An invalid owner tag, or a missing game
    // state, sends nothing.
    if (pGame != nullptr && owner.IsValid() && owner.GetID() == pGame->GetPlayer().GetID())
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("NAME"), m_pBuilding->GetName()));
        values.Append(CMessageValue(CString("PROV"), pLocation->GetName()));
        // Clicking the message calls CRZ5Idler::OnMessageAction on the game's graphics owner.
        handler.DoMessage(handler.MakeMessage("BUILDING_DONE", values, owner, pLocation, owner), pGame->GetGraphicsOwner(),
                          &CRZ5Idler::OnMessageAction);
    }
    return true;
}

// The province argument is ignored; the text depends only on the building and the finish date.
CToolTip CBuildingConstruction::GetTooltip(CProvince* /*pProvince*/) const
{
    if (m_pBuilding == nullptr)
    {
        return CConstruction::GetTooltip(nullptr);
    }
    CText text = CCreateText(__FILE__, __LINE__)(CString(BUILDING_TIP));
    text.Set(CString("BUILDING"), m_pBuilding->GetName());
    text.Set(CString("DATE"), GetFinishedDate().GetLongRZ5String());
    return CToolTip{text.GetString(), m_pBuilding->GetFullDescription()};
}

// Sound only when the base construction is sound and a building is set.
bool CBuildingConstruction::IsSound() const
{
    return CConstruction::IsSound() && m_pBuilding != nullptr;
}

void CBuildingConstruction::WriteMembers(CWriter& writer) const
{
    CConstruction::WriteMembers(writer);
    // Writes 0 when no building is set. On reading, 0 names a building only if the database holds
    // a valid one at that index.
    writer.Write(KEYWORD_BUILDING, static_cast<int>(m_pBuilding != nullptr ? m_pBuilding->GetIndex() : 0));
}

// Other keys go to the base class. A braced block where an index should stand is reported and
// skipped. An index with no valid building behind it leaves no building and is also reported.
void CBuildingConstruction::ReadMember(CReader& reader, int key)
{
    if (key != KEYWORD_BUILDING)
    {
        CConstruction::ReadMember(reader, key);
        return;
    }
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    int index = 0;
    reader.Read(index);
    // Only an index the building database holds names a building.
    CBuildingDataBase const* const pDatabase = CBuildingDataBase::GetInstance();
    CBuilding const* const pBuilding = pDatabase != nullptr ? pDatabase->GetBuilding(index) : nullptr;
    m_pBuilding = pBuilding != nullptr && pBuilding->IsValid() ? pBuilding : nullptr;
    if (m_pBuilding == nullptr)
    {
        reader.ReportMalformed();
    }
}
