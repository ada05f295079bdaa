// Text formats: parsing templates into pieces, the pieces' output, and choosing among a key's alternatives.
#include "engine/text/textformat.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/functors.h"
#include "engine/system/log.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textlog.h"

namespace
{
    // The template language. A backslash escapes the next character outside forms.
    // "@text|conditions@" gives an attributed static piece, "$name$" the text of a parameter, and
    // "$name:format$" a parameter through a one-conversion format. "$key#name$" gives the text of
    // another key, which agrees with the parameter name.
    char const TextFormatEscape = '\\';
    char const AttributeMark = '@';
    char const ParameterMark = '$';
    char const ConditionSeparator = '|';
    char const FormatSeparator = ':';
    char const DependencyMark = '#';
    char const AlternativeSeparator = '~';
    // The pound sign of Latin-1 introduces an alternative's conditions.
    char const ConditionMark = static_cast<char>(0xA3);
    // Forms whose inside a '~' or a condition mark must not cut.
    char const* const FormMarks = "$@";

    // The only conversions accepted, each written as the first two characters of a format.
    char const ConversionMark = '%';
    char const IntegerConversion = 'd';
    char const StringConversion = 's';

    // Text shown in place of a format that does not start with '%'.
    char const* const UnknownTextFormat = "UNKNOWN TEXT FORMAT";
    char const* const UnknownFormat = "Unknown format: ";
    char const* const MissingParameter = "NO_TEXT_FOR_KEY ";

    // Scores of an alternative against a request; a match of language outweighs all grammar together.
    int const ScoreNoLanguage = 999;
    // Example with a German plural request: a German singular alternative scores at least 1000,
    // while an English plural alternative scores at most 112. Each grammar score is larger than
    // the ones below it combined: 100 is more than 10 + 2, and 10 is more than 2.
    int const ScoreLanguage = 1000;
    int const ScoreNumerus = 100;
    int const ScoreClause = 10;
    int const ScoreGender = 2;

    // Dependent pieces run other keys' texts, which the tables may chain into a loop or a fan of
    // exponential size. One formatting (from the outermost format down) may nest and run only so many of
    // them; once over the limit, every further dependent piece of that formatting stays empty.
    struct SFormattingBudget
    {
        // Count of CTextFormat::GetString calls currently open on this thread.
        int32_t m_FormatDepth = 0;
        // Count of dependent pieces currently being run, one inside another.
        int32_t m_DependentDepth = 0;
        // Dependent pieces started so far in this formatting. Finished ones are counted too.
        int32_t m_Evaluations = 0;
        // Once set, stays set until the outermost formatting ends.
        bool m_bExceeded = false;
    };
    // Each thread keeps its own budget, so formattings on different threads do not share counts.
    thread_local SFormattingBudget FormattingBudget;

    class CFormattingGuard
    {
    public:
        CFormattingGuard()
        {
            ++FormattingBudget.m_FormatDepth;
        }
        ~CFormattingGuard()
        {
            // Only the outermost formatting's end clears the budget, so the limits span the whole
            // nested run.
            if (--FormattingBudget.m_FormatDepth == 0)
            {
                FormattingBudget = SFormattingBudget();
            }
        }
        CFormattingGuard(CFormattingGuard const&) = delete;
        CFormattingGuard& operator=(CFormattingGuard const&) = delete;
    };

    class CDependentGuard
    {
    public:
        CDependentGuard()
        {
            ++FormattingBudget.m_DependentDepth;
            // Evaluations only ever grow within a formatting, which bounds fans as well as nesting
            // depth.
            ++FormattingBudget.m_Evaluations;
        }
        ~CDependentGuard()
        {
            // Only the depth shrinks on exit, so evaluations keep counting siblings.
            --FormattingBudget.m_DependentDepth;
        }
        CDependentGuard(CDependentGuard const&) = delete;
        CDependentGuard& operator=(CDependentGuard const&) = delete;
    };

    CString ReportMissingParameter(CString const& name)
    {
        Log(__FILE__, __LINE__, KernelDebug.GetKey()) << "Failed to find text key " << name << std::endl;
        // For a parameter named "count" this gives "NO_TEXT_FOR_KEY count".
        return CString(MissingParameter) + name;
    }

    // Drops every backslash and keeps the character after it; a backslash at the very end is dropped.
    CString Unescape(CString const& stretch)
    {
        // Example: the bytes a, backslash, $, b become "a$b", and a backslash followed by another
        // backslash becomes one backslash.
        std::string text;
        int const size = stretch.GetSize();
        for (int i = 0; i < size; ++i)
        {
            char const c = stretch[static_cast<unsigned int>(i)];
            if (c == TextFormatEscape)
            {
                ++i;
                if (i >= size)
                {
                    break;
                }
                text.push_back(stretch[static_cast<unsigned int>(i)]);
            }
            else
            {
                text.push_back(c);
            }
        }
        return CString(std::move(text));
    }

    // The text written back so that the parser makes it the same text again: a backslash before every
    // character that would otherwise start a form or an escape.
    CString EscapeText(CString const& text)
    {
        // Applying Unescape to the result gives the input back. For example, "50$" becomes
        // backslash, "50$" written as four bytes "50\$".
        std::string escaped;
        int const size = text.GetSize();
        for (int i = 0; i < size; ++i)
        {
            char const c = text[static_cast<unsigned int>(i)];
            if (c == TextFormatEscape || c == ParameterMark || c == AttributeMark)
            {
                escaped.push_back(TextFormatEscape);
            }
            escaped.push_back(c);
        }
        return CString(std::move(escaped));
    }

    // The literal rest of a one-conversion format, as printf would copy it: "%%" gives one '%'. Any other
    // '%' would be a further conversion, for which no argument exists: the format is refused (false).
    bool CopyFormatLiteral(std::string_view rest, std::string& output)
    {
        // Example: after "%d", the rest " %%" copies as " %", so the result for 5 is "5 %". A rest
        // of " of %s" is refused.
        for (size_t i = 0; i < rest.size(); ++i)
        {
            if (rest[i] != ConversionMark)
            {
                output.push_back(rest[i]);
                continue;
            }
            if (i + 1 >= rest.size() || rest[i + 1] != ConversionMark)
            {
                return false;
            }
            output.push_back(ConversionMark);
            ++i;
        }
        return true;
    }

    // The text up to its first zero byte.
    std::string_view UpToZero(CString const& text)
    {
        std::string_view const all(text.GetCharPtr(), static_cast<size_t>(text.GetSize()));
        // If no zero byte is present, find returns npos and substr keeps the whole text.
        return all.substr(0, all.find('\0'));
    }
}

// CTextFormatPart

CTextFormatPart::~CTextFormatPart() = default;

STextFormatCondition CTextFormatPart::GetCondition() const
{
    // Default for pieces without an attribute: the default condition.
    return STextFormatCondition();
}

CArray<CString> CTextFormatPart::GetKeyNames() const
{
    // By default a piece names no parameters.
    return CArray<CString>();
}

CTextFormatPart* CTextFormatPart::Create(CString const& name, CString const& format)
{
    // Only a format starting with '%' becomes a classic piece. Any other format prints the fixed
    // unknown-format text in its place.
    if (format.GetSize() > 0 && format[0u] == ConversionMark)
    {
        return new CClassicTextFormatPart(name, format);
    }
    return new CStaticTextFormatPart(UnknownTextFormat);
}

// CStaticTextFormatPart

CStaticTextFormatPart::CStaticTextFormatPart(CString const& stretch) : m_Text(Unescape(stretch))
{
}

CTextFormatPart* CStaticTextFormatPart::Clone() const
{
    // Copies of a CTextFormat clone each piece, so each format owns its own pieces.
    return new CStaticTextFormatPart(*this);
}

CString CStaticTextFormatPart::GetString(CTextParameters const&, STextFormatCondition const&) const
{
    return m_Text;
}

CString CStaticTextFormatPart::GetFormatString() const
{
    // Writes the text back escaped, so that parsing it again gives the same static piece.
    return EscapeText(m_Text);
}

CString const& CStaticTextFormatPart::GetText() const
{
    return m_Text;
}

// CAttributedStaticTextFormatPart

CAttributedStaticTextFormatPart::CAttributedStaticTextFormatPart(CString const& stretch,
                                                                 STextFormatCondition const& condition)
    : CStaticTextFormatPart(stretch), m_Condition(condition)
{
}

CTextFormatPart* CAttributedStaticTextFormatPart::Clone() const
{
    return new CAttributedStaticTextFormatPart(*this);
}

STextFormatCondition CAttributedStaticTextFormatPart::GetCondition() const
{
    return m_Condition;
}

CString CAttributedStaticTextFormatPart::GetFormatString() const
{
    // Without a condition the text is written plain. It will parse back as a plain static piece
    // rather than an attributed one.
    CString const condition = m_Condition.GetFormatString();
    if (condition.IsEmpty())
    {
        return EscapeText(GetText());
    }
    return CString(AttributeMark) + EscapeText(GetText()) + CString(ConditionSeparator) + condition +
           CString(AttributeMark);
}

// CClassicTextFormatPart

CClassicTextFormatPart::CClassicTextFormatPart(CString const& name, CString const& format)
    : m_Name(name), m_Format(format)
{
}

CTextFormatPart* CClassicTextFormatPart::Clone() const
{
    return new CClassicTextFormatPart(*this);
}

CString CClassicTextFormatPart::GetString(CTextParameters const& parameters, STextFormatCondition const& request) const
{
    CTextPart const* const pParameter = parameters.Find(m_Name);
    if (pParameter == nullptr)
    {
        return ReportMissingParameter(m_Name);
    }
    // The format comes from the localisation tables, so it never reaches printf: only the one conversion
    // the template language knows, at the very start, is accepted and performed here.
    std::string_view const format(m_Format.GetCharPtr(), static_cast<size_t>(m_Format.GetSize()));
    std::string output;
    // Example: "%d kg" with a parameter whose integer is 5 gives "5 kg". "%5d", "%x" and a lone
    // "%" are not accepted and print "Unknown format: " followed by the format.
    bool bAccepted = format.size() >= 2 && format[0] == ConversionMark;
    if (bAccepted && format[1] == IntegerConversion)
    {
        output = CString(pParameter->GetInt()).GetString();
    }
    else if (bAccepted && format[1] == StringConversion)
    {
        // The string is cut at its first zero byte, so a zero byte inside the parameter cannot end
        // the output early.
        output = std::string(UpToZero(pParameter->GetString(request)));
    }
    else
    {
        bAccepted = false;
    }
    if (bAccepted)
    {
        bAccepted = CopyFormatLiteral(format.substr(2), output);
    }
    if (!bAccepted)
    {
        output = std::string(UnknownFormat) + std::string(UpToZero(m_Format));
    }
    // Holds every result, including the unknown-format message, to MAX_OUTPUT_LENGTH bytes.
    if (output.size() > static_cast<size_t>(MAX_OUTPUT_LENGTH))
    {
        output.resize(static_cast<size_t>(MAX_OUTPUT_LENGTH));
    }
    return CString(std::move(output));
}

CString CClassicTextFormatPart::GetFormatString() const
{
    return CString(ParameterMark) + m_Name + CString(FormatSeparator) + m_Format + CString(ParameterMark);
}

CArray<CString> CClassicTextFormatPart::GetKeyNames() const
{
    return CArray<CString>{m_Name};
}

// CDependentTextFormatPart

CDependentTextFormatPart::CDependentTextFormatPart(CTextDatabase& database, CString const& key, CString const& name)
    : m_Database(database), m_Key(key), m_Name(name)
{
}

CTextFormatPart* CDependentTextFormatPart::Clone() const
{
    return new CDependentTextFormatPart(*this);
}

CString CDependentTextFormatPart::GetString(CTextParameters const& parameters,
                                            STextFormatCondition const& request) const
{
    // Looking up the key enters it with no alternatives when it is unknown, even if the parameter
    // then turns out to be missing.
    CConditionalTextFormat const& format = m_Database.AccessFormat(m_Key);
    CTextPart const* const pParameter = parameters.Find(m_Name);
    if (pParameter == nullptr)
    {
        return ReportMissingParameter(m_Name);
    }
    // After the first overrun, every later dependent piece of this formatting stays empty without
    // logging again.
    if (FormattingBudget.m_bExceeded)
    {
        return CString();
    }
    // Checked before this piece is counted. m_DependentDepth holds the dependent pieces open
    // around this one, and m_Evaluations holds the ones already started.
    if (FormattingBudget.m_DependentDepth >= MAX_NESTING || FormattingBudget.m_Evaluations >= MAX_EVALUATIONS)
    {
        FormattingBudget.m_bExceeded = true;
        Log(__FILE__, __LINE__, TextWarnings.GetKey())
            << "Text key \"" << m_Key << "\" nests dependent texts too deeply; left empty." << std::endl;
        return CString();
    }
    // Numerus, clause and gender come from the parameter's choice, while the language stays that
    // of the request. The key's text therefore agrees with the parameter in the reader's language.
    STextFormatCondition const agreement = pParameter->GetCondition(request);
    STextFormatCondition const condition(agreement.m_Numerus, agreement.m_Clause, agreement.m_Gender,
                                         request.m_Language);
    // The guard lives across the nested GetString, so dependents reached inside it see the depth
    // raised by one.
    CDependentGuard const guard;
    return format.GetString(parameters, condition);
}

CString CDependentTextFormatPart::GetFormatString() const
{
    return CString(ParameterMark) + m_Key + CString(DependencyMark) + m_Name + CString(ParameterMark);
}

// CTextTextFormatPart

CTextTextFormatPart::CTextTextFormatPart(CString const& name) : m_Name(name)
{
}

CTextFormatPart* CTextTextFormatPart::Clone() const
{
    return new CTextTextFormatPart(*this);
}

CString CTextTextFormatPart::GetString(CTextParameters const& parameters, STextFormatCondition const& request) const
{
    CTextPart const* const pParameter = parameters.Find(m_Name);
    if (pParameter == nullptr)
    {
        return ReportMissingParameter(m_Name);
    }
    // The parameter's text is returned unchanged, with no cut at a zero byte and no length limit
    // here. CTextFormat::GetString cuts it at its first zero byte.
    return pParameter->GetString(request);
}

CString CTextTextFormatPart::GetFormatString() const
{
    return CString(ParameterMark) + m_Name + CString(ParameterMark);
}

CArray<CString> CTextTextFormatPart::GetKeyNames() const
{
    return CArray<CString>{m_Name};
}

// CTextFormat

CTextFormat::CTextFormat(CTextDatabase& database, CString const& text) : m_pDatabase(&database)
{
    // The template is parsed once, when the format is built. GetString only runs the pieces.
    Parse(text);
}

CTextFormat::CTextFormat(CTextFormat const& other) : m_pDatabase(other.m_pDatabase)
{
    m_Parts.reserve(other.m_Parts.size());
    for (CTextFormatPart const* pPart : other.m_Parts)
    {
        m_Parts.push_back(pPart->Clone());
    }
}

CTextFormat::~CTextFormat()
{
    // The format owns its pieces, created in Parse or by Clone, and deletes them here.
    m_Parts.ForEach(Delete<CTextFormatPart>());
    m_Parts.clear();
}

void CTextFormat::Parse(CString const& text)
{
    enum EState
    {
        // Outside any form; escapes are recognised only here.
        PLAIN,
        // After '@', up to '|' or the closing '@'.
        ATTRIBUTED_TEXT,
        // After '|' in an attributed form, up to the closing '@'.
        CONDITIONS,
        // After '$', reading a name, up to ':', '#' or the closing '$'.
        PARAMETER,
        // After ':', reading a format, up to '#' or the closing '$'.
        FORMAT,
    };

    char const* const pText = text.GetCharPtr();
    int const size = text.GetSize();
    int i = 0;
    int start = 0;
    EState state = PLAIN;
    // Set after '#'. From then on the stretch is the parameter name and `name` holds the key.
    bool bDependent = false;
    CString name;
    CString attributedText;
    STextFormatCondition condition;

    // The bytes from start up to, but not including, i.
    auto stretch = [&]() { return CString(pText + start, i - start); };
    auto appendStatic = [&]()
    {
        if (i > start)
        {
            m_Parts.push_back(new CStaticTextFormatPart(stretch()));
        }
    };
    // Uses whatever attributedText and condition hold at this moment, which is why both are reset
    // when a form begins or ends.
    auto appendAttributed = [&]() { m_Parts.push_back(new CAttributedStaticTextFormatPart(attributedText, condition)); };
    auto appendDependent = [&]()
    {
        if (i > start)
        {
            // A dependent form with an empty parameter name, such as "$key#$", adds nothing.
            m_Parts.push_back(new CDependentTextFormatPart(*m_pDatabase, name, stretch()));
        }
    };

    while (i < size)
    {
        char const c = pText[i];
        switch (state)
        {
        case PLAIN:
            if (c == TextFormatEscape)
            {
                // Both the backslash and the next byte stay in the stretch. CStaticTextFormatPart
                // removes the backslash when it unescapes.
                i += 2;
                continue;
            }
            if (c == AttributeMark)
            {
                appendStatic();
                start = i + 1;
                // Each form has its own text: one written without any must not repeat the previous form's.
                attributedText = CString();
                state = ATTRIBUTED_TEXT;
            }
            else if (c == ParameterMark)
            {
                appendStatic();
                start = i + 1;
                state = PARAMETER;
            }
            break;
        case ATTRIBUTED_TEXT:
            // "@Hi@" gives an attributed piece with the default condition. "@@" gives none.
            if (c == AttributeMark)
            {
                if (i > start)
                {
                    attributedText = stretch();
                    appendAttributed();
                }
                condition = STextFormatCondition();
                start = i + 1;
                state = PLAIN;
            }
            else if (c == ConditionSeparator)
            {
                // The text before '|' is kept, and the conditions that follow fill `condition`.
                if (i > start)
                {
                    attributedText = stretch();
                }
                start = i + 1;
                state = CONDITIONS;
            }
            break;
        case CONDITIONS:
            if (c == AttributeMark)
            {
                if (i > start)
                {
                    condition.SetFromString(stretch());
                    appendAttributed();
                }
                condition = STextFormatCondition();
                start = i + 1;
                state = PLAIN;
            }
            else if (c == ConditionSeparator)
            {
                if (i > start)
                {
                    condition.SetFromString(stretch());
                }
                start = i + 1;
            }
            break;
        case PARAMETER:
            if (c == FormatSeparator)
            {
                // After '#', a ':' is taken as part of the parameter name.
                if (!bDependent)
                {
                    name = stretch();
                    start = i + 1;
                    state = FORMAT;
                }
            }
            else if (c == DependencyMark)
            {
                name = stretch();
                start = i + 1;
                bDependent = true;
            }
            else if (c == ParameterMark)
            {
                // "$$" adds nothing. "$name$" gives a text piece.
                if (bDependent)
                {
                    appendDependent();
                    bDependent = false;
                }
                else if (i > start)
                {
                    name = stretch();
                    m_Parts.push_back(new CTextTextFormatPart(name));
                }
                start = i + 1;
                state = PLAIN;
            }
            break;
        case FORMAT:
            // A '#' inside a format starts a dependent form whose key is the name written before
            // ':'.
            if (c == DependencyMark)
            {
                start = i + 1;
                bDependent = true;
            }
            else if (c == ParameterMark)
            {
                if (bDependent)
                {
                    appendDependent();
                    bDependent = false;
                }
                else if (i > start)
                {
                    m_Parts.push_back(CTextFormatPart::Create(name, stretch()));
                }
                start = i + 1;
                state = PLAIN;
            }
            break;
        }
        ++i;
    }

    // An escape in the last place steps past the end.
    i = std::min(i, size);
    // Bytes left after the loop become one static piece. If a form was still open, for example
    // "Costs $price", they are logged too.
    if (i > start)
    {
        CString const rest = stretch();
        m_Parts.push_back(new CStaticTextFormatPart(rest));
        if (state != PLAIN)
        {
            Log(__FILE__, __LINE__, TextWarnings.GetKey()) << "TEXT ERROR: " << rest << std::endl;
        }
    }
}

CString CTextFormat::GetString(CTextParameters const& parameters, STextFormatCondition const& request) const
{
    // Marks a formatting on this thread. When the outermost one returns, the dependent budget is
    // cleared.
    CFormattingGuard const guard;
    std::string text;
    for (CTextFormatPart const* pPart : m_Parts)
    {
        // Each piece's output is cut at its first zero byte before it is appended.
        text += UpToZero(pPart->GetString(parameters, request));
    }
    return CString(std::move(text));
}

STextFormatCondition CTextFormat::GetCondition() const
{
    // Only a format made of exactly one piece passes on that piece's condition. All other formats
    // give the default condition.
    if (m_Parts.size() != 1)
    {
        return STextFormatCondition();
    }
    return m_Parts[0]->GetCondition();
}

int CTextFormat::GetNoOfParts() const
{
    return static_cast<int>(m_Parts.size());
}

CTextFormatPart const& CTextFormat::GetPart(int index) const
{
    // at throws for an index outside the pieces.
    return *m_Parts.at(static_cast<size_t>(index));
}

// CConditionalTextFormat

CConditionalTextFormat::SConditionalFormat::SConditionalFormat(STextFormatCondition const& condition,
                                                               CTextFormat const& format)
    : m_Condition(condition), m_Format(format)
{
}

// The text and condition arguments are not used. The format always starts with no alternatives.
CConditionalTextFormat::CConditionalTextFormat(CTextDatabase& database, CString const&, STextFormatCondition const&)
    : m_Database(database)
{
}

CConditionalTextFormat::CConditionalTextFormat(CConditionalTextFormat const& other) : m_Database(other.m_Database)
{
    m_Alternatives.reserve(other.m_Alternatives.size());
    for (SConditionalFormat const* pAlternative : other.m_Alternatives)
    {
        // Deep copy: each alternative, with its parsed format, is copied, so the copy shares no
        // pointers with the original.
        m_Alternatives.push_back(new SConditionalFormat(*pAlternative));
    }
}

CConditionalTextFormat::~CConditionalTextFormat()
{
    m_Alternatives.ForEach(Delete<SConditionalFormat>());
    m_Alternatives.clear();
}

void CConditionalTextFormat::AddAlternative(CString const& text, STextFormatCondition const& condition)
{
    CTextFormat const format(m_Database, text);
    m_Alternatives.push_back(new SConditionalFormat(condition, format));
}

void CConditionalTextFormat::AddLanguageAlternative(CString const& text, STextFormatCondition::ELanguage language)
{
    // An empty text adds no alternative.
    if (text.IsEmpty())
    {
        return;
    }
    CString const marks(FormMarks);
    // Splits at '~' outside "$...$" and "@...@" forms. For example, "A~B£c" gives "A", and "B"
    // with conditions parsed from "c".
    CArray<CString> const alternatives = text.SplitTopLevel(AlternativeSeparator, marks, marks);
    for (CString const& alternative : alternatives)
    {
        int const conditionStart = alternative.FindTopLevel(ConditionMark, 0, marks, marks);
        CString body = alternative;
        STextFormatCondition condition;
        if (conditionStart >= 0)
        {
            body = alternative.GetSubstring(0, conditionStart);
            condition = STextFormatCondition(alternative.GetSubstring(conditionStart + 1, alternative.GetSize()));
        }
        // The language always comes from the caller, overriding any language written in the
        // conditions.
        condition.m_Language = language;
        AddAlternative(body, condition);
    }
}

int CConditionalTextFormat::GetMaxLanguage() const
{
    // With no alternatives the result is 0, which AddRow treats as not yet filled.
    int language = 0;
    for (SConditionalFormat const* pAlternative : m_Alternatives)
    {
        language = std::max(language, static_cast<int>(pAlternative->m_Condition.m_Language));
    }
    return language;
}

int CConditionalTextFormat::GetNoOfAlternatives() const
{
    return static_cast<int>(m_Alternatives.size());
}

CConditionalTextFormat::SConditionalFormat const& CConditionalTextFormat::GetAlternative(int index) const
{
    return *m_Alternatives.at(static_cast<size_t>(index));
}

CTextFormat const& CConditionalTextFormat::CalculateBestFormat(STextFormatCondition const& request) const
{
    if (m_Alternatives.empty())
    {
        // A key without alternatives prints the database's empty format.
        return m_Database.GetEmptyFormat();
    }
    if (m_Alternatives.size() == 1)
    {
        // A single alternative is used whatever its condition.
        return m_Alternatives[0]->m_Format;
    }
    SConditionalFormat const* pBest = m_Alternatives[0];
    // Starting at 0 with a strict comparison means a tie keeps the earlier alternative, and the
    // first alternative is chosen when every score is 0.
    int bestScore = 0;
    for (SConditionalFormat const* pAlternative : m_Alternatives)
    {
        STextFormatCondition const& offered = pAlternative->m_Condition;
        int score = 0;
        // CODE on either side adds 999 to every such alternative, so a CODE request still prefers
        // a CODE alternative, which gains 1000 more.
        if (request.m_Language == STextFormatCondition::CODE || offered.m_Language == STextFormatCondition::CODE)
        {
            score += ScoreNoLanguage;
        }
        if (request.m_Language == offered.m_Language)
        {
            score += ScoreLanguage;
        }
        if (request.m_Numerus == offered.m_Numerus)
        {
            score += ScoreNumerus;
        }
        if (request.m_Clause == offered.m_Clause)
        {
            score += ScoreClause;
        }
        if (request.m_Gender == offered.m_Gender)
        {
            score += ScoreGender;
        }
        if (score > bestScore)
        {
            bestScore = score;
            pBest = pAlternative;
        }
    }
    return pBest->m_Format;
}

CString CConditionalTextFormat::GetString(CTextParameters const& parameters, STextFormatCondition const& request) const
{
    // The same request chooses the alternative and is passed on to its pieces.
    return CalculateBestFormat(request).GetString(parameters, request);
}

STextFormatCondition CConditionalTextFormat::GetCondition(STextFormatCondition const& request) const
{
    // The condition of whichever alternative the request would print.
    return CalculateBestFormat(request).GetCondition();
}
