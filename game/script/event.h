// CEvent, a scripted happening with its condition, mean time to happen and options; CEventOption, one choice and its effects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/persistent.h"
#include "game/script/effect.h"
#include "game/script/meantimetohappen.h"
#include "game/script/trigger.h"

class CEventScope;
class CReader;

// One choice of an event: its name key, the computer opponent's weight and an
// effect block. An option block is an effect block with two extra keys.
class CEventOption : public CPersistent
{
public:
    CEventOption();
    CEventOption(CEventOption const&) = delete;
    CEventOption& operator=(CEventOption const&) = delete;
    ~CEventOption() override;

    // `name` and `ai_chance`; every other key is an effect statement.
    void ReadMember(CReader& reader, int key) override;

    void Execute(CEventScope& scope) const;
    // What the option will do, as the effect block describes itself.
    CString GetDesc(CEventScope& scope) const;
    // The weight within one day; 1 without an `ai_chance` block.
    float GetAIChance(CEventScope& scope) const;
    CString const& GetName() const { return m_Name; }
    CEffect const& GetEffect() const { return m_Effect; }

private:
    CAIMTTHChance m_AIChance;
    CEffect m_Effect;
    CString m_Name;
};

// An event is data: read once from its file and never changed or saved. Its
// `id` registers it under the identity {EVENT_ID_TYPE, id}, by which commands
// name it; an event without `id` has none and no command can resolve it.
class CEvent : public CReferenceObject
{
public:
    static constexpr uint32_t EVENT_ID_TYPE = 41;

    CEvent();
    CEvent(CEvent const&) = delete;
    CEvent& operator=(CEvent const&) = delete;
    ~CEvent() override;

    // `id`, `trigger`, `mean_time_to_happen`, `option`, `title` and `desc`.
    // Other keys are passed over without a message, a block whole. An `id`
    // that another object holds already is not taken: the event keeps no
    // identity and says so through IsDuplicate, for its reader to refuse it.
    void ReadMember(CReader& reader, int key) override;

    // The condition in the scope; true when the event has none.
    bool IsValid(CEventScope& scope) const;
    // The chance to happen within the days.
    float GetChance(CEventScope& scope, int32_t days) const;
    // Executes the option of the index; nothing for an index out of range.
    void Execute(CEventScope& scope, int32_t option) const;
    // The option's description; empty for an index out of range.
    CString GetEffectDescription(CEventScope& scope, int32_t option) const;

    // The number of `id`, 0 when the event has none.
    int32_t GetEventId() const { return m_nEventId; }
    bool IsDuplicate() const { return m_bDuplicate; }
    CString const& GetTitle() const { return m_Title; }
    CString const& GetDesc() const { return m_Desc; }
    std::vector<std::unique_ptr<CEventOption>> const& GetOptions() const { return m_Options; }
    int32_t GetNoOfOptions() const { return static_cast<int32_t>(m_Options.size()); }
    CAndTrigger const& GetTrigger() const { return m_Trigger; }
    CMeanTimeToHappen const& GetMeanTimeToHappen() const { return m_MeanTimeToHappen; }

    // The event registered under the number; null when none is.
    static CEvent* Find(int32_t id);

private:
    void ReadId(CReader& reader);

    CAndTrigger m_Trigger;
    std::vector<std::unique_ptr<CEventOption>> m_Options;
    CMeanTimeToHappen m_MeanTimeToHappen;
    CString m_Title;
    CString m_Desc;
    int32_t m_nEventId = 0;
    bool m_bDuplicate = false;
};
