// The country's link to its dated history: the history object and the entries its setters record.
#pragma once

#include <memory>

#include "engine/core/text.h"

class CCountry;
class CPersistent;
class CRZ5Date;

// The history subsystem installs these once; without them a country keeps no
// history object, records nothing and passes a saved "history" block over.
struct SCountryHistoryHooks
{
    std::unique_ptr<CPersistent> (*m_pCreate)(CCountry& country) = nullptr;
    void (*m_pClear)(CPersistent& history) = nullptr;
    bool (*m_pIsEmpty)(CPersistent const& history) = nullptr;
    // One change dated at the date: the change's save keyword id (an idea's or
    // a policy's name goes in the value with the key 0) and its value as text.
    void (*m_pRecord)(CCountry& country, int key, CString const& value, CRZ5Date const& date) = nullptr;
};
