// CMessageHandler: the singleton that owns the message types, reads and saves their files, and carries the click actions of messages.
#include "game/messages/messagehandler.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/setupcommands.h"
#include "game/messages/message.h"
#include "game/military/unit.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "port/platform/files.h"

namespace
{
// The written form stands at the margin: eight lines a type, none indented.
constexpr int TYPES_WRITER_LEVEL = 0;
// Appended to the target path, so the custom file is first written beside it as
// "interface\\messagetypes_custom.txt.tmp".
char const TEMPORARY_SUFFIX[] = ".tmp";
// Appended to a type's name to form the key of its map text: a type "COTGAIN" uses the key
// "COTGAIN_MAP".
char const MAP_TEXT_SUFFIX[] = "_MAP";
// The type of an identity that names no object.
constexpr uint32_t NO_OBJECT_TYPE = 65534;

// A function-local static, so the pointer exists at first use whatever the order of static setup.
// AccessInstance fills it and UninitialiseInstance empties it; a later AccessInstance then makes a
// fresh handler.
std::unique_ptr<CMessageHandler>& HandlerInstance()
{
    static std::unique_ptr<CMessageHandler> pInstance;
    return pInstance;
}

// Null without a current game or without a graphics owner; every caller checks this before use.
CRZ5Idler* CurrentIdler()
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
}
} // namespace

CMessageHandler::CMessageHandler()
    : m_Types(NO_OF_BUCKETS)
{
}

// RemoveAll runs in the body, before any member is destroyed. m_TypeList, declared after m_Types,
// is destroyed first, so the table is already empty when the types are freed.
CMessageHandler::~CMessageHandler()
{
    // The table only indexes: the list frees the types.
    m_Types.RemoveAll();
}

CMessageHandler& CMessageHandler::AccessInstance()
{
    std::unique_ptr<CMessageHandler>& pInstance = HandlerInstance();
    if (pInstance == nullptr)
    {
        pInstance = std::make_unique<CMessageHandler>();
    }
    return *pInstance;
}

void CMessageHandler::UninitialiseInstance()
{
    HandlerInstance().reset();
}

void CMessageHandler::InitTypes(CReader* pReader)
{
    // The reader is owned from here, so it is deleted on every return, including the null case.
    std::unique_ptr<CReader> const pOwned(pReader);
    if (pOwned == nullptr)
    {
        return;
    }
    while (!pOwned->IsAtFileEnd())
    {
        pOwned->ReadSimpleStatement();
        // The type is made under the statement's key before its body is known; if it is dropped
        // below, the unique_ptr frees it.
        auto pType = std::make_unique<CMessageType>(CString(pOwned->GetKey().GetText()));
        if (pOwned->GetValue().Match(TOKEN_OPEN_BRACE))
        {
            pType->Read(*pOwned);
        }
        else
        {
            // A type is a block: a bare value is a fault of the file like an unknown key.
            pOwned->ReportUnexpected();
        }
        // On a read error the half-read type is freed rather than kept, and the rest of the file
        // is skipped.
        if (!pOwned->IsOk())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Failed to read message types" << std::endl;
            return;
        }
        // A duplicate name keeps the earlier type; the new one, although fully read, is freed at
        // the end of this pass.
        if (m_Types.Find(pType->GetName()) == nullptr)
        {
            // The table takes the raw pointer before the move; the object itself does not move, so
            // the pointer stays valid once the vector owns it.
            m_Types.Add(pType.get());
            m_TypeList.push_back(std::move(pType));
        }
    }
}

bool CMessageHandler::SaveTypes() const
{
    return SaveTypes(CString(CUSTOM_TYPES_FILE));
}

bool CMessageHandler::SaveTypes(CString const& Path) const
{
    CString const Temporary = Path + TEMPORARY_SUFFIX;
    try
    {
        // The writer lives only inside the try, so it is gone before the temporary is renamed, and
        // any CException raised while writing or finishing lands in the catch.
        CWriter Writer(Temporary, false, false, TYPES_WRITER_LEVEL);
        for (std::unique_ptr<CMessageType> const& pType : m_TypeList)
        {
            Writer.Write(pType->GetName(), pType.get());
        }
        Writer.Finish();
    }
    catch (CException const& Exception)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Failed to save message types: " << Exception.GetInfo() << std::endl;
        // The partial temporary is removed so that no .tmp file is left beside the target.
        DeleteFileA(Temporary.GetCharPtr());
        return false;
    }
    std::string const From = PrepareFixedPath(Temporary.GetCharPtr());
    std::string const To = PrepareFixedPath(Path.GetCharPtr());
    // An empty prepared path counts as a failure, just as a failed rename does; in either case the
    // temporary is removed.
    if (From.empty() || To.empty() || std::rename(From.c_str(), To.c_str()) != 0)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Failed to save message types: " << Path << " could not be replaced" << std::endl;
        DeleteFileA(Temporary.GetCharPtr());
        return false;
    }
    return true;
}

CMessageType* CMessageHandler::GetMessageType(CString const& Name) const
{
    if (CMessageType* const pType = m_Types.Find(Name))
    {
        return pType;
    }
    Log(__FILE__, __LINE__, GameError.GetKey()) << "Failed to find message type: " << Name << std::endl;
    // The null type is one shared object, so callers such as Dispatch can read its switches
    // without a null check.
    return CNullMessageType::GetType();
}

CList<CMessageType*> CMessageHandler::GetTypes() const
{
    CList<CMessageType*> Types;
    // Raw pointers only: the handler keeps owning the types, which stay valid until
    // UninitialiseInstance.
    for (std::unique_ptr<CMessageType> const& pType : m_TypeList)
    {
        Types.Append(pType.get());
    }
    return Types;
}

int32_t CMessageHandler::GetNextNudge()
{
    // Starting from 0, calls give 1, 2, ..., 10. The eleventh call raises the counter to 11, which
    // passes nNudgeLimit and becomes 0.
    ++m_nNudge;
    if (m_nNudge > nNudgeLimit)
    {
        m_nNudge = 0;
    }
    return m_nNudge;
}

CProvince* CMessageHandler::GetMessageProvince(CMessage const& Message)
{
    if (Message.GetProvince() != nullptr)
    {
        return Message.GetProvince();
    }
    // Tag one wins whenever it is set, even when its capital is null; tag two is consulted only
    // when tag one is unset. With tag one "XXX" and tag two set, the second country's capital is
    // returned.
    if (CMessage::IsTagSet(Message.GetTagOne()))
    {
        return CMessage::CapitalOf(Message.GetTagOne());
    }
    if (CMessage::IsTagSet(Message.GetTagTwo()))
    {
        return CMessage::CapitalOf(Message.GetTagTwo());
    }
    return nullptr;
}

void CMessageHandler::SelectProvince(CMessage const& Message)
{
    CProvince* const pProvince = GetMessageProvince(Message);
    CRZ5Idler* const pIdler = CurrentIdler();
    if (pProvince == nullptr || pIdler == nullptr)
    {
        return;
    }
    // If the province is already selected, the current selection (which may hold more) is kept;
    // otherwise it is replaced by this province alone.
    if (!pIdler->IsProvinceSelected(pProvince))
    {
        pIdler->DeselectAll();
        pIdler->SelectProvince(pProvince);
    }
    // Centring happens in both cases.
    pIdler->CenterToProvince(pProvince);
}

void CMessageHandler::ZoomToProvince(CMessage const& Message)
{
    CProvince* const pProvince = GetMessageProvince(Message);
    CRZ5Idler* const pIdler = CurrentIdler();
    if (pProvince != nullptr && pIdler != nullptr)
    {
        pIdler->CenterToProvince(pProvince);
    }
}

void CMessageHandler::SelectUnit(CMessage const& Message)
{
    CID const& Id = Message.m_MessageId;
    // A null id, or an id of the no-object type, ends here before any lookup.
    if (Id.IsNull() || Id.GetType() == NO_OBJECT_TYPE)
    {
        return;
    }
    // The id comes from a message that may have outlived its unit, or names
    // another kind of object: only a unit is selected.
    CUnit* const pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(Id, CString()));
    CRZ5Idler* const pIdler = CurrentIdler();
    if (pUnit == nullptr || pIdler == nullptr)
    {
        return;
    }
    pIdler->DeselectAll();
    pIdler->SelectUnit(pUnit);
    // The view centres on the unit's own location, not on the message's province.
    pIdler->CenterToProvince(pUnit->GetLocation());
}

void CMessageHandler::AddText(CProvince const* pProvince, CString const& Text)
{
    CRZ5Idler* const pIdler = CurrentIdler();
    // A missing idler or province is treated like a missing map, so both produce the same log
    // line.
    CRZ5Idler::EMapText const eShown =
        pIdler != nullptr && pProvince != nullptr ? pIdler->ShowMapText(CString(MAP_TEXT_TYPE), pProvince, Text)
                                                  : CRZ5Idler::MAP_TEXT_NO_MAP;
    // Any other result means the text was shown, and nothing is logged.
    if (eShown == CRZ5Idler::MAP_TEXT_NO_MAP)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Map text skipped, no graphical map: " << Text << std::endl;
    }
    else if (eShown == CRZ5Idler::MAP_TEXT_NO_TYPE)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Map text skipped, no graphics type " << MAP_TEXT_TYPE << ": " << Text << std::endl;
    }
}

CString CMessageHandler::GetLocalizedTitle(CString const& Key) const
{
    // The text condition is read from the settings on every call, so a change to it applies to the
    // next title.
    return CCreateText(__FILE__, __LINE__)(Key).GetString(CSettings::AccessInstance().GetTextCondition());
}

namespace
{
// The suffix of a type's settings name.
constexpr char SETUP_SUFFIX[] = "_SETUP";
} // namespace

CString CMessageHandler::GetMessageSetupText(CMessageType const* pType) const
{
    // A type named "COTGAIN" gives the key "COTGAIN_SETUP"; pType must not be null.
    CString const Key = pType->GetName() + SETUP_SUFFIX;
    return GetLocalizedTitle(Key);
}

void CMessageHandler::Dispatch(CMessage const& Message, SKeptMessageMaker const& MakeKept)
{
    CGameState* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler* const pIdler = pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
    // When the handler is disabled or there is no idler, nothing happens at all: no game-log line,
    // no count and no listener call.
    if (pIdler == nullptr || !m_bEnabled)
    {
        return;
    }
    CMessageType const* const pType = Message.GetType();
    // A pausing type shows a popup even when its popup switch is off.
    if (pType->GetPopup() || pType->GetPausePopup())
    {
        // MakeKept builds a fresh copy for each output that keeps one, so the popup and the
        // message log each own their own copy.
        bool const bShown = pIdler->ShowMessagePopup(MakeKept(Message));
        // The pause is the local player's own request, carried out when the session executes it.
        CSession* const pSession = pIdler->GetSession();
        // The pause is requested only if the popup was actually shown, in single player, when the
        // game is not already paused and there is a session to post to.
        if (bShown && pType->GetPausePopup() && !pIdler->IsMultiplayer() && !pIdler->IsPaused() && pSession != nullptr)
        {
            pSession->Post(new CPauseGame(pGame->GetLocalHuman().GetName(), false, true), false);
        }
    }
    // The type's switch alone is not enough: the idler must also be showing map texts.
    if (pType->GetOnMap() && pIdler->ShowsMapTexts())
    {
        ShowMapTextOf(Message);
    }
    if (pType->GetLog())
    {
        pIdler->LogMessage(MakeKept(Message));
    }
    // This line is written for every message that passed the first check, whatever the type's
    // switches say.
    Log(__FILE__, __LINE__, GameRelease.GetKey()) << Message.GetLogText() << std::endl;
    ++m_nDispatched;
    if (m_pListener != nullptr)
    {
        // The listener runs last, after all outputs and after the count.
        m_pListener->OnMessageDispatched(Message);
    }
}

void CMessageHandler::ShowMapTextOf(CMessage const& Message)
{
    CProvince const* const pPlace = GetMessageProvince(Message);
    if (pPlace == nullptr)
    {
        return;
    }
    CCreateText const CreateText(__FILE__, __LINE__);
    CText Text = CreateText(Message.GetType()->GetName() + MAP_TEXT_SUFFIX);
    // A value is itself a key: a value that is no key shows as itself.
    for (CMessageValue const& Value : Message.m_Values)
    {
        // Each value is localised through the same CCreateText before it is set into the frame.
        Text.Set(Value.m_Key, CreateText(Value.m_Value));
    }
    // Formatted with the settings' text condition, as GetLocalizedTitle is; the place is already
    // known to be non-null, so AddText can only skip for a missing idler or map type.
    AddText(pPlace, Text.GetString(CSettings::AccessInstance().GetTextCondition()));
}
