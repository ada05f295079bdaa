// Lexers: the text script format and its binary twin cut into tokens, and the keyword tree they share.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/ternary.h"
#include "engine/core/text.h"
#include "engine/data/token.h"

class CFile;

// The keyword tree: every keyword and dynamic name mapped, ignoring case, to a
// separately allocated int that holds its id. It owns those ints.
class CTokenTreeContainer : public CTernary<int*>
{
public:
    CTokenTreeContainer() = default;
    CTokenTreeContainer(CTokenTreeContainer const&) = delete;
    CTokenTreeContainer& operator=(CTokenTreeContainer const&) = delete;
    ~CTokenTreeContainer() override;

    // Deletes every stored int, then removes all nodes.
    void DeleteAll();
};

// The dynamic keywords in the order of their creation; owns the tokens, so
// that the ones still held at process exit are freed with it.
class CDynamicTokenContainer : public CArray<CToken*>
{
public:
    CDynamicTokenContainer() = default;
    CDynamicTokenContainer(CDynamicTokenContainer const&) = delete;
    CDynamicTokenContainer& operator=(CDynamicTokenContainer const&) = delete;
    ~CDynamicTokenContainer();

    // Deletes every token and empties the array.
    void DeleteAll();
};

// Owns the file it reads, offers one token of look-ahead, and keeps the
// class-wide keyword tree. A token's text holds at most 255 characters: longer
// words, strings and binary payloads are cut to that, never copied past it.
class CLexer
{
public:
    // Opens the named file for reading through a buffered input disc file in
    // text mode; raises CFileException when it cannot be opened.
    explicit CLexer(CString const& FileName);
    // Takes ownership of an open file.
    explicit CLexer(CFile* pFile);
    CLexer(CLexer const&) = delete;
    CLexer& operator=(CLexer const&) = delete;
    virtual ~CLexer();

    // Fetches the next token into Tok(): 1 when one was fetched, 0 at the end of input.
    virtual int GetTok() = 0;
    virtual bool IsBinary() const = 0;

    // The next token without consuming it; its type is 19 when the input has ended.
    CToken* Peek();
    // The current token: the last one fetched.
    CToken* Tok() { return &m_Tok; }
    CToken const* Tok() const { return &m_Tok; }

    CString const& GetFileName() const;
    int32_t LineNumber() const;

    // The classification of the current token's text as a word.
    int isMultiCharTok() const;
    // The type of a character that is a token by itself in the text form, else 0.
    static int isSingleCharTok(char c);

    // Builds the keyword tree from the keyword table.
    static void InitTokens();
    // Frees the dynamic keywords and the keyword tree; the next lexer builds the tree again.
    static void DestroyTokens();
    // The keyword id of the word; a word that has none gets the next dynamic id
    // (1031 for the first). The empty word has none and gives 0.
    static int AddDynamicToken(CString const& Word);
    // The text of a token type: a structural character, a layout text, a
    // keyword or a dynamic keyword; the empty string for any other type.
    static CString GetString(int nType);
    static bool IsInitialised() { return _bIsInitialised; }

    // The classification of a word: a number (12) by its first character, else
    // its keyword id, else a number when it holds only digits, '.' and '-',
    // else a string (15).
    static int ClassifyWord(char const* Text);

protected:
    // Builds the keyword tree when no lexer has yet, and clears the current token.
    void Init();
    // Hands back the token that Peek fetched; true (with the kept result) when there was one.
    bool TakePeeked(int& nResult);

    std::unique_ptr<CFile> m_pFile;
    int m_nSavedResult = 0;
    bool m_bPeeked = false;
    CToken m_Tok;

    // ClassifyWord once the tree is known to be built: the lexers' own path.
    static int ClassifyBuiltWord(char const* Text);

private:
    static void EnsureTokens();
    // ClassifyBuiltWord for a word that is not a number by its first character, without the cache.
    static int ClassifyWordInTree(char const* Text);

    static bool _bIsInitialised;
    static CTokenTreeContainer _TokenTree;
    static CDynamicTokenContainer _DynamicTokens;
};

// The text script format: statements key=value, blocks in braces, comments
// from '#', ';' or '!' to the end of the line, strings in double quotes.
class CTextLexer : public CLexer
{
public:
    explicit CTextLexer(CString const& FileName);
    explicit CTextLexer(CFile* pFile);

    int GetTok() override;
    bool IsBinary() const override { return false; }

private:
    void ReadQuotedString();
    void ReadWord(char cFirst);
};

// The binary token format of commands: 16-bit little-endian codes, numbers,
// booleans and strings with their payloads, every other token a bare code.
class CBinLexer : public CLexer
{
public:
    explicit CBinLexer(CFile* pFile);

    int GetTok() override;
    bool IsBinary() const override { return true; }

private:
    // Reads up to n bytes; the count read (fewer when the input ends).
    int ReadBytes(unsigned char* pBuffer, int nCount);
    void ReadStringPayload();
};
