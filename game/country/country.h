// CCountry: one country of the world.
#pragma once

#include <cstdint>

#include "engine/data/persistent.h"
#include "game/country/countrytag.h"

class CCountry : public CPersistent
{
public:
    explicit CCountry(CCountryTag const& tag);
    ~CCountry() override;
    CCountry(CCountry const&) = delete;
    CCountry& operator=(CCountry const&) = delete;

    CCountryTag GetCountryTag() const { return m_Tag; }
    CString GetName() const;

private:
    CCountryTag m_Tag;
};
