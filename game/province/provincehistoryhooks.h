// The province's link to its dated history: the history object and the entries its setters record.
#pragma once

#include <memory>

#include "engine/core/text.h"

class CPersistent;
class CProvince;
class CRZ5Date;

// The history subsystem installs these once; without them a province keeps no
// history object, records nothing and passes a saved "history" block over.
struct SProvinceHistoryHooks
{
    // A new, empty history bound to the province.
    std::unique_ptr<CPersistent> (*m_pCreate)(CProvince& province) = nullptr;
    void (*m_pClear)(CPersistent& history) = nullptr;
    bool (*m_pIsEmpty)(CPersistent const& history) = nullptr;
    // One change dated at the date: the change's save keyword id (a building's
    // own keyword id for buildings) and its value as text.
    void (*m_pRecord)(CProvince& province, int key, CString const& value, CRZ5Date const& date) = nullptr;
};
