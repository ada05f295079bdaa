// Events and their options: reading the event blocks, the condition, the chance, and executing and describing an option.
#include "game/script/event.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/script/eventscope.h"
#include "game/script/scriptreader.h"

CEventOption::CEventOption() = default;

CEventOption::~CEventOption() = default;

void CEventOption::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_NAME:
        if (scriptreader::HasBlockValue(reader))
        {
            scriptreader::LogError(reader, CString("An option's name is a key, not a block"));
            scriptreader::SkipValue(reader);
            return;
        }
        m_Name = reader.GetValue().GetString();
        return;
    case KEYWORD_AI_CHANCE:
        if (!scriptreader::HasBlockValue(reader))
        {
            scriptreader::LogError(reader, CString("An option's ai_chance needs a block"));
            return;
        }
        m_AIChance.Read(reader);
        return;
    default:
        m_Effect.ReadMember(reader, key);
        return;
    }
}

void CEventOption::Execute(CEventScope& scope) const
{
    m_Effect.Execute(scope);
}

CString CEventOption::GetDesc(CEventScope& scope) const
{
    return m_Effect.GetCompleteDesc(scope);
}

float CEventOption::GetAIChance(CEventScope& scope) const
{
    return m_AIChance.GetChance(scope, 1);
}

CEvent::CEvent() = default;

// Options and conditions go with the event; the base takes it out of the registry.
CEvent::~CEvent() = default;

CEvent* CEvent::Find(int32_t id)
{
    return dynamic_cast<CEvent*>(
        CReferenceObject::GetObjectFromID(CID(EVENT_ID_TYPE, static_cast<uint32_t>(id)), CString()));
}

void CEvent::ReadId(CReader& reader)
{
    if (scriptreader::HasBlockValue(reader))
    {
        scriptreader::LogError(reader, CString("An event's id is a number, not a block"));
        scriptreader::SkipValue(reader);
        return;
    }
    if (IsCreated())
    {
        // A second id replaces the first.
        Destroy();
    }
    m_nEventId = reader.GetValue().GetInt();
    CID const identity(EVENT_ID_TYPE, static_cast<uint32_t>(m_nEventId));
    // Two events under one identity would make every command that names it
    // run the options of whichever was read last: the later one is refused.
    m_bDuplicate = CReferenceObject::GetObjectFromID(identity, CString()) != nullptr;
    if (!m_bDuplicate)
    {
        Create(identity, CString());
    }
}

void CEvent::ReadMember(CReader& reader, int key)
{
    bool const block = scriptreader::HasBlockValue(reader);
    switch (key)
    {
    case KEYWORD_ID:
        ReadId(reader);
        return;
    case KEYWORD_TRIGGER:
        if (block)
        {
            // A second trigger block adds its conditions to the first.
            m_Trigger.Read(reader);
            return;
        }
        break;
    case KEYWORD_MEAN_TIME_TO_HAPPEN:
        if (block)
        {
            m_MeanTimeToHappen.Read(reader);
            return;
        }
        break;
    case KEYWORD_OPTION:
        if (block)
        {
            auto pOption = std::make_unique<CEventOption>();
            pOption->Read(reader);
            m_Options.push_back(std::move(pOption));
            return;
        }
        break;
    case KEYWORD_TITLE:
        if (!block)
        {
            m_Title = reader.GetValue().GetString();
            return;
        }
        break;
    case KEYWORD_DESC:
        if (!block)
        {
            m_Desc = reader.GetValue().GetString();
            return;
        }
        break;
    default:
        break;
    }
    // Anything else is passed over, a block to its closing brace, so that its
    // statements never become the event's.
    scriptreader::LogError(reader, CString("Unknown event key '") + CString(reader.GetKey().GetText()) + CString("'"));
    scriptreader::SkipValue(reader);
}

bool CEvent::IsValid(CEventScope& scope) const
{
    return m_Trigger.Evaluate(scope);
}

float CEvent::GetChance(CEventScope& scope, int32_t days) const
{
    return m_MeanTimeToHappen.GetChance(scope, days);
}

void CEvent::Execute(CEventScope& scope, int32_t option) const
{
    if (option < 0 || option >= GetNoOfOptions())
    {
        return;
    }
    m_Options[static_cast<size_t>(option)]->Execute(scope);
}

CString CEvent::GetEffectDescription(CEventScope& scope, int32_t option) const
{
    if (option < 0 || option >= GetNoOfOptions())
    {
        return CString();
    }
    return m_Options[static_cast<size_t>(option)]->GetDesc(scope);
}
