// Reading the effect file's outer syntax and writing the GLSL text of each stage.
#include "shell/d3dx/effectdialect.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Mvask
{
namespace
{
// Only a '#' that is the first token on its line becomes a Directive. Any character that starts no
// word, number, string or comment becomes a one-character Punctuation token, so "<=" arrives as
// "<" followed by "=".
enum class ETokenKind
{
    Word,
    Number,
    Punctuation,
    String,
    Directive,
};

// m_nBegin and m_nEnd are a half-open byte range into the source. Text() uses them to cut the
// original spelling, including the spaces and comments between tokens. m_nLine is the line on
// which the token starts.
struct SToken
{
    ETokenKind m_eKind;
    std::string m_Text;
    size_t m_nBegin;
    size_t m_nEnd;
    int32_t m_nLine;
};

bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

class CSyntaxError : public std::runtime_error
{
public:
    CSyntaxError(int32_t nLine, std::string const& Text)
        : std::runtime_error("line " + std::to_string(nLine) + ": " + Text)
    {
    }
};

// Single pass over the bytes. Each '\n' bumps the line count and marks the next token as the first
// on its line. Whitespace and comments produce no token. An unclosed block comment or string
// throws.
std::vector<SToken> Tokenize(std::string const& Source)
{
    std::vector<SToken> Tokens;
    size_t i = 0;
    int32_t nLine = 1;
    bool bLineStart = true;
    size_t const n = Source.size();
    while (i < n)
    {
        char const c = Source[i];
        if (c == '\n')
        {
            ++nLine;
            ++i;
            bLineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
        {
            ++i;
            continue;
        }
        // The line comment stops at the '\n' without consuming it, so the next iteration counts
        // the line and sets bLineStart again.
        if (c == '/' && i + 1 < n && Source[i + 1] == '/')
        {
            while (i < n && Source[i] != '\n')
            {
                ++i;
            }
            continue;
        }
        if (c == '/' && i + 1 < n && Source[i + 1] == '*')
        {
            // An unclosed comment is reported at the line where it opened. Newlines inside the
            // comment are still counted so that later tokens keep correct line numbers.
            int32_t const nStart = nLine;
            i += 2;
            while (i < n && !(Source[i] == '*' && i + 1 < n && Source[i + 1] == '/'))
            {
                nLine += Source[i] == '\n' ? 1 : 0;
                ++i;
            }
            if (i >= n)
            {
                throw CSyntaxError(nStart, "comment not closed");
            }
            i += 2;
            continue;
        }
        size_t const nBegin = i;
        int32_t const nTokenLine = nLine;
        ETokenKind eKind = ETokenKind::Punctuation;
        // bLineStart is cleared by every token, so a '#' after other tokens on the same line falls
        // through to the punctuation branch.
        if (c == '#' && bLineStart)
        {
            // A directive runs to the end of its line; a backslash continues it.
            while (i < n && Source[i] != '\n')
            {
                // A backslash-newline pair is skipped as two characters and counts a line. The
                // directive's text keeps both characters, and the tokens after it keep correct
                // lines.
                if (Source[i] == '\\' && i + 1 < n && Source[i + 1] == '\n')
                {
                    ++nLine;
                    ++i;
                }
                ++i;
            }
            eKind = ETokenKind::Directive;
        }
        else if (IsWordStart(c))
        {
            while (i < n && IsWordCharacter(Source[i]))
            {
                ++i;
            }
            eKind = ETokenKind::Word;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                 (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(Source[i + 1])) != 0))
        {
            // A number runs over letters, digits, '_', '.', and a sign directly after e or E, so
            // "1.5e-3f" and "0x1F" are one token each. Source[i - 1] is only read once i has
            // passed the first character, because the first character always satisfies the earlier
            // tests.
            while (i < n && (IsWordCharacter(Source[i]) || Source[i] == '.' ||
                             ((Source[i] == '-' || Source[i] == '+') && (Source[i - 1] == 'e' || Source[i - 1] == 'E'))))
            {
                ++i;
            }
            eKind = ETokenKind::Number;
        }
        else if (c == '"')
        {
            ++i;
            // A string ends at the next quote. A backslash does not escape it, and a newline
            // before the closing quote is an error.
            while (i < n && Source[i] != '"' && Source[i] != '\n')
            {
                ++i;
            }
            if (i >= n || Source[i] != '"')
            {
                throw CSyntaxError(nTokenLine, "string not closed");
            }
            ++i;
            eKind = ETokenKind::String;
        }
        else
        {
            // Everything else is a single character.
            ++i;
        }
        bLineStart = false;
        // m_Text is the exact source slice, so a directive's text includes its continuation lines
        // verbatim.
        Tokens.push_back({eKind, Source.substr(nBegin, i - nBegin), nBegin, i, nTokenLine});
    }
    return Tokens;
}

// The argument is taken by value and returned lowered. The cast to unsigned char keeps bytes above
// 127 valid for tolower.
std::string Lower(std::string Text)
{
    for (char& c : Text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return Text;
}

// Holds references to the source text and the output. Tokenize runs in the member initializer, so
// its errors are thrown from the constructor and still reach the catch in ParseEffectSource. The
// source string must outlive the parser, because Text() slices it.
class CParser
{
public:
    CParser(std::string const& Source, SEffectSource& Out) : m_Source(Source), m_Tokens(Tokenize(Source)), m_Out(Out)
    {
    }

    // Each branch advances m_nAt, which guarantees the loop ends. A word that merely starts with
    // "technique", in any case (for example "Technique11"), opens a technique. A stray ';' is
    // skipped. Everything else is read as a statement: a declaration, a sampler, or a function.
    void Run()
    {
        while (m_nAt < m_Tokens.size())
        {
            SToken const& Token = m_Tokens[m_nAt];
            if (Token.m_eKind == ETokenKind::Directive)
            {
                AddDeclaration(Token.m_Text, Token.m_nLine);
                ++m_nAt;
            }
            else if (Token.m_eKind == ETokenKind::Word && Lower(Token.m_Text).starts_with("technique"))
            {
                ReadTechnique();
            }
            else if (Token.m_Text == "struct")
            {
                ReadStruct();
            }
            else if (Token.m_Text == ";")
            {
                ++m_nAt;
            }
            else
            {
                ReadStatement();
            }
        }
    }

private:
    SToken const& At(size_t nIndex) const
    {
        if (nIndex >= m_Tokens.size())
        {
            throw CSyntaxError(m_Tokens.empty() ? 1 : m_Tokens.back().m_nLine, "unexpected end of text");
        }
        return m_Tokens[nIndex];
    }
    SToken const& Take() { return At(m_nAt++); }
    // Peek is false at the end of input. Loops of the form while (!Peek(x)) therefore terminate
    // through the throw in the Take or At inside them.
    bool Peek(char const* pText) const { return m_nAt < m_Tokens.size() && m_Tokens[m_nAt].m_Text == pText; }
    void Expect(char const* pText)
    {
        SToken const& Token = Take();
        if (Token.m_Text != pText)
        {
            throw CSyntaxError(Token.m_nLine, std::string("'") + pText + "' expected, '" + Token.m_Text + "' found");
        }
    }
    std::string TakeWord()
    {
        SToken const& Token = Take();
        if (Token.m_eKind != ETokenKind::Word)
        {
            throw CSyntaxError(Token.m_nLine, "a name expected, '" + Token.m_Text + "' found");
        }
        return Token.m_Text;
    }
    // Source text from the start of token nFirst through the end of token nLast inclusive, with
    // the original spacing and comments. Both indices must be valid and nFirst must not exceed
    // nLast.
    std::string Text(size_t nFirst, size_t nLast) const
    {
        return m_Source.substr(m_Tokens[nFirst].m_nBegin, m_Tokens[nLast].m_nEnd - m_Tokens[nFirst].m_nBegin);
    }
    // m_bFunction stays false, so BuildStageSource copies this text into every stage.
    void AddDeclaration(std::string Text, int32_t nLine)
    {
        SEffectItem Item;
        Item.m_Text = std::move(Text);
        Item.m_nLine = nLine;
        m_Out.m_Items.push_back(std::move(Item));
    }

    // From the token after '{': the index of the matching '}'.
    size_t MatchingBrace(size_t nIndex) const
    {
        // Depth starts at 1 for the '{' already passed. For "{ a { b } }" called at the index of
        // a, the inner '}' drops the depth to 1 and the outer one returns at 0. An unbalanced
        // brace throws through At.
        int32_t nDepth = 1;
        for (;; ++nIndex)
        {
            std::string const& Text = At(nIndex).m_Text;
            if (Text == "{")
            {
                ++nDepth;
            }
            else if (Text == "}" && --nDepth == 0)
            {
                return nIndex;
            }
        }
    }

    // "< ... >" from the current token, counting its entries.
    int32_t SkipAnnotations()
    {
        // Counts ';' between '<' and '>'. For example, <string UIName = "x"; float Min = 0;>
        // counts 2. Without a '<' it returns 0 and does not move.
        int32_t nCount = 0;
        if (!Peek("<"))
        {
            return 0;
        }
        ++m_nAt;
        while (!Peek(">"))
        {
            nCount += Take().m_Text == ";" ? 1 : 0;
        }
        ++m_nAt;
        return nCount;
    }

    void ReadStruct()
    {
        size_t const nFirst = m_nAt;
        // Consumes the tokens through the first '{'. MatchingBrace then finds the closing brace,
        // and a ';' must follow it.
        while (Take().m_Text != "{")
        {
        }
        m_nAt = MatchingBrace(m_nAt) + 1;
        Expect(";");
        // After Expect, m_nAt - 1 is that ';', so the whole struct including the ';' becomes one
        // declaration, placed at the line of "struct".
        AddDeclaration(Text(nFirst, m_nAt - 1), m_Tokens[nFirst].m_nLine);
    }

    void ReadTechnique()
    {
        // This line is kept so that a technique with no pass is reported where it starts.
        int32_t const nLine = Take().m_nLine;
        // Each technique has its own allocation, so its address, and the addresses of its passes,
        // do not change when m_Techniques grows. The effect object uses these addresses as
        // handles.
        auto Technique = std::make_unique<SEffectTechnique>();
        // The name is optional. An unnamed technique keeps an empty name.
        if (m_nAt < m_Tokens.size() && m_Tokens[m_nAt].m_eKind == ETokenKind::Word)
        {
            Technique->m_Name = Take().m_Text;
        }
        Technique->m_nAnnotations = SkipAnnotations();
        Expect("{");
        while (!Peek("}"))
        {
            SToken const& Token = Take();
            // Inside a technique only "pass", in any case, is accepted.
            if (Lower(Token.m_Text) != "pass")
            {
                throw CSyntaxError(Token.m_nLine, "'pass' expected, '" + Token.m_Text + "' found");
            }
            Technique->m_Passes.push_back(ReadPass());
        }
        ++m_nAt;
        if (Technique->m_Passes.empty())
        {
            throw CSyntaxError(nLine, "technique '" + Technique->m_Name + "' has no pass");
        }
        m_Out.m_Techniques.push_back(std::move(Technique));
    }

    // Each state has the form Name [index] = value ;. The bracketed index is discarded, and the
    // value tokens are joined by single spaces. Program states are not stored; they only set the
    // entry names.
    SEffectPass ReadPass()
    {
        SEffectPass Pass;
        if (m_nAt < m_Tokens.size() && m_Tokens[m_nAt].m_eKind == ETokenKind::Word)
        {
            Pass.m_Name = Take().m_Text;
        }
        Pass.m_nAnnotations = SkipAnnotations();
        Expect("{");
        while (!Peek("}"))
        {
            SEffectPassState State;
            // The line is read before TakeWord consumes the name.
            State.m_nLine = At(m_nAt).m_nLine;
            State.m_Name = TakeWord();
            if (Peek("["))
            {
                while (Take().m_Text != "]")
                {
                }
            }
            Expect("=");
            std::vector<SToken const*> Value;
            while (!Peek(";"))
            {
                Value.push_back(&Take());
            }
            ++m_nAt;
            for (SToken const* pToken : Value)
            {
                State.m_Value += (State.m_Value.empty() ? "" : " ") + pToken->m_Text;
            }
            std::string const Name = Lower(State.m_Name);
            bool const bVertex = Name == "vertexprogram" || Name == "vertexshader";
            bool const bFragment = Name == "fragmentprogram" || Name == "pixelshader";
            if (bVertex || bFragment)
            {
                // "compile profile Entry()": the entry is the name before "(".
                std::string Entry;
                // For "VertexShader = compile vs_2_0 MainVS();" the tokens are compile, vs_2_0,
                // MainVS, "(" and ")". The first word followed by "(" is MainVS. If no word is
                // followed by "(", the entry stays empty, which means the pass has no program for
                // that stage.
                for (size_t i = 0; i + 1 < Value.size(); ++i)
                {
                    if (Value[i]->m_eKind == ETokenKind::Word && Value[i + 1]->m_Text == "(")
                    {
                        Entry = Value[i]->m_Text;
                        break;
                    }
                }
                (bVertex ? Pass.m_VertexEntry : Pass.m_FragmentEntry) = Entry;
                continue;
            }
            Pass.m_States.push_back(std::move(State));
        }
        ++m_nAt;
        return Pass;
    }

    // Scans from the current token to the first ';' or '{' outside parentheses. On the way it
    // notes whether '=' or sampler_state appeared. The result is one of three cases: a declaration
    // ended by ';', a sampler with a state block, or a function body.
    void ReadStatement()
    {
        size_t const nFirst = m_nAt;
        int32_t nParentheses = 0;
        bool bSeenEquals = false;
        bool bSamplerState = false;
        size_t i = nFirst;
        for (;; ++i)
        {
            std::string const& Text = At(i).m_Text;
            if (Text == "(")
            {
                ++nParentheses;
            }
            else if (Text == ")")
            {
                --nParentheses;
            }
            else if (Text == "=")
            {
                bSeenEquals = true;
            }
            else if (Text == "<" && !bSeenEquals && nParentheses == 0)
            {
                while (At(++i).m_Text != ">")
                {
                }
            }
            else if (Text == "sampler_state")
            {
                bSamplerState = true;
            }
            else if (nParentheses == 0 && (Text == ";" || Text == "{"))
            {
                break;
            }
        }
        // At this point the scan stopped at ';' or '{' with no parentheses open.
        if (m_Tokens[i].m_Text == ";")
        {
            ReadDeclaration(nFirst, i);
            m_nAt = i + 1;
            return;
        }
        // i + 1 is the first token inside the '{'.
        size_t const nClose = MatchingBrace(i + 1);
        // For sampler2D s = sampler_state { Texture = <t>; }; the declaration is read only up to
        // the '{'. The state block is skipped, and the trailing ';' is taken when present.
        if (bSamplerState)
        {
            ReadDeclaration(nFirst, i);
            m_nAt = nClose + 1;
            if (Peek(";"))
            {
                ++m_nAt;
            }
            return;
        }
        // A function body must directly follow ')', as in "vec4 Shade(vec3 n) {". Any other brace
        // is rejected.
        if (i == nFirst || m_Tokens[i - 1].m_Text != ")")
        {
            throw CSyntaxError(m_Tokens[i].m_nLine, "'{' where no function begins");
        }
        SEffectItem Item;
        Item.m_bFunction = true;
        Item.m_nLine = m_Tokens[nFirst].m_nLine;
        Item.m_Text = Text(nFirst, nClose);
        // The first token followed by "(" is the name, and the token before it is the return type.
        // "vec4 MainVS()" gives MainVS and vec4. When the name is the first token, the return type
        // is empty.
        for (size_t j = nFirst; j < i; ++j)
        {
            if (m_Tokens[j + 1].m_Text == "(")
            {
                Item.m_Name = m_Tokens[j].m_Text;
                Item.m_ReturnType = j > nFirst ? m_Tokens[j - 1].m_Text : std::string();
                break;
            }
        }
        if (Item.m_Name.empty())
        {
            throw CSyntaxError(Item.m_nLine, "a function without a name");
        }
        // Every word in the body is recorded, including keywords, locals and types.
        // BuildStageSource keeps only those that name functions.
        for (size_t j = i; j < nClose; ++j)
        {
            if (m_Tokens[j].m_eKind == ETokenKind::Word)
            {
                Item.m_Identifiers.insert(m_Tokens[j].m_Text);
            }
        }
        m_Out.m_Items.push_back(std::move(Item));
        m_nAt = nClose + 1;
    }

    // The tokens from nFirst up to the ';' or '{' at nEnd.
    void ReadDeclaration(size_t nFirst, size_t nEnd)
    {
        static char const* const kStorage[] = {"varying", "attribute", "const", "in", "out", "invariant", "precision"};
        for (char const* pStorage : kStorage)
        {
            if (m_Tokens[nFirst].m_Text == pStorage)
            {
                AddDeclaration(Text(nFirst, nEnd), m_Tokens[nFirst].m_nLine);
                return;
            }
        }
        SEffectParameter Parameter;
        size_t i = nFirst;
        // Leading shared, uniform, extern and static are skipped in any case, and shared is
        // recorded. The first other token must be the type, followed by the name as a word.
        for (; i < nEnd; ++i)
        {
            std::string const Word = Lower(m_Tokens[i].m_Text);
            if (Word == "shared")
            {
                Parameter.m_bShared = true;
            }
            else if (Word != "uniform" && Word != "extern" && Word != "static")
            {
                break;
            }
        }
        if (i + 1 >= nEnd || m_Tokens[i].m_eKind != ETokenKind::Word || m_Tokens[i + 1].m_eKind != ETokenKind::Word)
        {
            throw CSyntaxError(m_Tokens[nFirst].m_nLine, "a declaration expected");
        }
        Parameter.m_Type = m_Tokens[i].m_Text;
        Parameter.m_Name = m_Tokens[i + 1].m_Text;
        // "texture", "Texture2D" and similar names in any case mark a texture, which gets no GLSL
        // declaration.
        Parameter.m_bTexture = Lower(Parameter.m_Type).starts_with("texture");
        i += 2;
        if (i < nEnd && m_Tokens[i].m_Text == "[")
        {
            if (i + 2 >= nEnd || m_Tokens[i + 1].m_eKind != ETokenKind::Number || m_Tokens[i + 2].m_Text != "]")
            {
                throw CSyntaxError(m_Tokens[i].m_nLine, "an array needs a size");
            }
            std::string const& Size = m_Tokens[i + 1].m_Text;
            // The size must be plain digits, at most four of them, before atoi. "0x10" and "12345"
            // therefore become 0 and fail the range check, as does "0"; "4096" passes.
            bool const bDigits = Size.size() <= 4 && Size.find_first_not_of("0123456789") == std::string::npos;
            Parameter.m_nElements = bDigits ? std::atoi(Size.c_str()) : 0;
            if (Parameter.m_nElements <= 0 || Parameter.m_nElements > 4096)
            {
                throw CSyntaxError(m_Tokens[i].m_nLine, "an array size from 1 to 4096 expected");
            }
            i += 3;
        }
        // The token after the colon, for example WORLDVIEWPROJECTION, is kept as the semantic.
        if (i + 1 < nEnd && m_Tokens[i].m_Text == ":")
        {
            Parameter.m_Semantic = m_Tokens[i + 1].m_Text;
            i += 2;
        }
        if (i < nEnd && m_Tokens[i].m_Text == "<")
        {
            for (++i; i < nEnd && m_Tokens[i].m_Text != ">"; ++i)
            {
                Parameter.m_nAnnotations += m_Tokens[i].m_Text == ";" ? 1 : 0;
            }
            ++i;
        }
        std::string Initial;
        // The initializer is kept from the '=' to the token before ';'. For "float Gain = 0.5;"
        // the emitted line is "uniform float Gain = 0.5;". A sampler or texture drops everything
        // after its '='.
        if (i < nEnd && m_Tokens[i].m_Text == "=" && !Lower(Parameter.m_Type).starts_with("sampler") &&
            !Parameter.m_bTexture)
        {
            Initial = " " + Text(i, nEnd - 1);
        }
        else if (i < nEnd && m_Tokens[i].m_Text != "=")
        {
            throw CSyntaxError(m_Tokens[i].m_nLine, "'" + m_Tokens[i].m_Text + "' after a declaration");
        }
        // Parameter names must be unique with exact case. The check is against parameters already
        // read, so the second declaration is the one reported.
        if (m_Out.FindParameter(Parameter.m_Name) != nullptr)
        {
            throw CSyntaxError(m_Tokens[nFirst].m_nLine, "'" + Parameter.m_Name + "' declared twice");
        }
        // Qualifiers, semantic and annotations are dropped, and the type is written as given.
        // "shared float4x4 WVP : WORLDVIEWPROJECTION;" becomes "uniform float4x4 WVP;".
        if (!Parameter.m_bTexture)
        {
            std::string Declaration = "uniform " + Parameter.m_Type + " " + Parameter.m_Name;
            if (Parameter.m_nElements > 0)
            {
                Declaration += "[" + std::to_string(Parameter.m_nElements) + "]";
            }
            AddDeclaration(Declaration + Initial + ";", m_Tokens[nFirst].m_nLine);
        }
        // Textures are recorded as parameters even though they produce no declaration.
        m_Out.m_Parameters.push_back(std::move(Parameter));
    }

    std::string const& m_Source;
    std::vector<SToken> m_Tokens;
    SEffectSource& m_Out;
    size_t m_nAt = 0;
};
} // namespace

// Linear search with exact, case-sensitive comparison, returning the first match. The pointer is
// into m_Parameters and remains valid only while that vector does not grow.
SEffectParameter const* SEffectSource::FindParameter(std::string const& Name) const
{
    for (SEffectParameter const& Parameter : m_Parameters)
    {
        if (Parameter.m_Name == Name)
        {
            return &Parameter;
        }
    }
    return nullptr;
}

// Items, parameters and techniques are appended to Out as they are read, so after a failure Out
// may hold a partial result. Error is written only on failure.
bool ParseEffectSource(std::string const& Source, SEffectSource& Out, std::string& Error)
{
    try
    {
        CParser Parser(Source, Out);
        Parser.Run();
        return true;
    }
    catch (CSyntaxError const& Failure)
    {
        Error = Failure.what();
        return false;
    }
}

// First gathers all function names. It then widens the reached set from Entry until a full sweep
// adds nothing: if MainPS uses Light and Light uses Fresnel, both are added, in one sweep or two
// depending on source order. Entry is in the set even if no function has that name.
std::string BuildStageSource(SEffectSource const& Source, std::string const& Entry, bool bVertex)
{
    std::set<std::string> Functions;
    for (SEffectItem const& Item : Source.m_Items)
    {
        if (Item.m_bFunction)
        {
            Functions.insert(Item.m_Name);
        }
    }
    std::set<std::string> Reached{Entry};
    for (bool bGrew = true; bGrew;)
    {
        bGrew = false;
        for (SEffectItem const& Item : Source.m_Items)
        {
            if (!Item.m_bFunction || Reached.count(Item.m_Name) == 0)
            {
                continue;
            }
            for (std::string const& Name : Item.m_Identifiers)
            {
                if (Functions.count(Name) != 0 && Reached.insert(Name).second)
                {
                    bGrew = true;
                }
            }
        }
    }
    // Declarations and reached functions are emitted in source order. Each one is preceded by
    // #line with its source line, so compiler messages point into the effect file.
    std::string Text = "#version 120\n";
    Text += bVertex ? "#define VERTEX_PROGRAM 1\n" : "#define FRAGMENT_PROGRAM 1\n";
    std::string ReturnType;
    for (SEffectItem const& Item : Source.m_Items)
    {
        if (Item.m_bFunction && Reached.count(Item.m_Name) == 0)
        {
            continue;
        }
        // When the entry's return type is exactly "vec4", main assigns the result to gl_Position
        // or gl_FragColor. Any other return type calls the entry as a statement. In both cases the
        // entry is called with no arguments.
        if (Item.m_bFunction && Item.m_Name == Entry)
        {
            ReturnType = Item.m_ReturnType;
        }
        Text += "#line " + std::to_string(Item.m_nLine) + "\n" + Item.m_Text + "\n";
    }
    Text += "void main()\n{\n    ";
    if (ReturnType == "vec4")
    {
        Text += bVertex ? "gl_Position = " : "gl_FragColor = ";
    }
    Text += Entry + "();\n}\n";
    return Text;
}
} // namespace Mvask
