// The base of every exception the engine raises, the assertion hook and the memory profiler.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

// A failure the caller cannot handle where it happens. Thrown by value and
// caught by reference; whoever catches it logs GetInfo and carries on.
// Every member of the family derives directly from it and keeps its GetInfo.
class CException
{
public:
    // The source line and file where it was raised, and what went wrong.
    CException(int nLine, CString const& File, CString Description);
    CException(CException const& Other) = default;
    CException& operator=(CException const& Other) = default;
    virtual ~CException() = default;

    // "Exception in: <file>, line: <line>. Description: <description>"
    virtual CString GetInfo() const;

    int32_t GetLine() const { return m_nLine; }
    CString const& GetFile() const { return m_File; }
    CString const& GetDescription() const { return m_Description; }

private:
    int32_t m_nLine;
    CString m_File;
    CString m_Description;
};

// The members of the family: each adds nothing but its name, so that a caller
// may catch one kind and let the others pass.
class CFileException : public CException
{
public:
    using CException::CException;
};

class CClockException : public CException
{
public:
    using CException::CException;
};

class CChoiceException : public CException
{
public:
    using CException::CException;
};

class CSoundException : public CException
{
public:
    using CException::CException;
};

class CDatabaseException : public CException
{
public:
    using CException::CException;
};

class CD3DException : public CException
{
public:
    using CException::CException;
};

class CAnimatedMeshCreationFailedException : public CException
{
public:
    using CException::CException;
};

// The assertion hook engine checks call (message, source file, line). This
// build keeps no active assertions: it does nothing and answers 0.
int _AssertDebug(char const* Message, char const* File, unsigned int nLine);

// Measures nothing in this build; callers print its answers as kilobytes.
class CMemoryProfiler
{
public:
    void Start();
    double Stop();
    double GetMemoryDifference() const;
    double GetTotalMemory() const;
};
