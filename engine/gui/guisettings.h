// The GUI block of the settings file: the interface language.
#pragma once

#include "engine/core/text.h"
#include "engine/data/persistent.h"

// Read and written under "gui" inside the settings: "language" = the
// language's key, such as "l_english".
class CGUISettings : public CPersistent
{
public:
    CGUISettings();

    CString const& GetLanguage() const { return m_Language; }
    void SetLanguage(CString const& Language);

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    CString m_Language;
};
