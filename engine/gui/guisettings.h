// The GUI block of the settings file: the interface language.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/text/textformatcondition.h"

// Read and written under "gui" inside the settings: "language" = the
// language's key, such as "l_english". The key is kept as written, so that a
// language this build has no number for still reaches the localisation
// loader; the text condition follows the thirteen known keys only.
class CGUISettings : public CPersistent
{
public:
    CGUISettings();

    CString const& GetLanguage() const { return m_Language; }
    // A known key also sets the condition's language; any other leaves it as it was.
    void SetLanguage(CString const& Language);
    // Languages 1 to 13 by their keys; any other number keeps no key, so
    // that nothing is written for it.
    void SetLanguage(int32_t nLanguage);
    // The condition the interface's texts are formatted for: English at first.
    STextFormatCondition const& GetTextCondition() const { return m_Condition; }

    // The key of a language from 1 to 13; empty for any other number.
    static CString GetLanguageKey(int32_t nLanguage);
    // The number of a language key; 0 for a key that names none.
    static int32_t GetLanguageNumber(CString const& Key);

    // Nothing is written while no key is kept.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    CString m_Language;
    STextFormatCondition m_Condition;
};
