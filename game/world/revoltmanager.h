// CRevoltManager: revolts and the running identities of rebel and native armies and their regiments.
#pragma once

#include <cstdint>

#include "engine/data/id.h"

// One for the whole process, made on first use.
class CRevoltManager
{
public:
    // The identity type of rebel and native armies and regiments.
    static constexpr uint32_t IDENTITY_TYPE = 40;

    static CRevoltManager& AccessInstance();

    CRevoltManager(CRevoltManager const&) = delete;
    CRevoltManager& operator=(CRevoltManager const&) = delete;

    // {40, the running index}; the index then grows by one.
    CID GetNewRebelID();
    uint32_t GetRebelIDIndex() const { return m_nRebelIDIndex; }
    void SetRebelIDIndex(uint32_t index) { m_nRebelIDIndex = index; }

private:
    CRevoltManager() = default;

    uint32_t m_nRebelIDIndex = 1;
};
