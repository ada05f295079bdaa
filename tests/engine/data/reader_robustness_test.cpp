// The reader and persistent objects under hostile input: random statements against a model, mutated and cut files, random bytes, deep nesting.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/persistent.h"
#include "engine/data/writer.h"
#include "tests/engine/data/formatfixture.h"
#include "tests/engine/data/fuzzfixture.h"

using formatfixture::BytesOf;
using formatfixture::TextOf;
using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;

namespace
{
// A lexer that gives up (by raising) once it has been asked for far more
// tokens than its input could hold, so that a reader looping without end
// fails the test instead of hanging it.
template<class TLexer>
class CCountingLexer : public TLexer
{
public:
    CCountingLexer(CFile* pFile, int64_t nLimit)
        : TLexer(pFile)
        , m_nLimit(nLimit)
    {
    }

    int GetTok() override
    {
        if (++m_nCalls > m_nLimit)
        {
            throw std::runtime_error("the reader kept asking for tokens");
        }
        return TLexer::GetTok();
    }

private:
    int64_t const m_nLimit;
    int64_t m_nCalls = 0;
};

// A reader over bytes held in memory whose lexer counts its calls.
class CBoundedReader
{
public:
    CBoundedReader(std::string const& Bytes, bool bBinary)
        : m_pBlob(std::make_unique<CBlob>())
    {
        m_pBlob->Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
        // Every token is fetched once and peeked at most once more; the end a few times.
        int64_t const nLimit = 4 * static_cast<int64_t>(Bytes.size()) + 64;
        CLexer* pLexer = nullptr;
        if (bBinary)
        {
            pLexer = new CCountingLexer<CBinLexer>(new CMemoryFile(m_pBlob.get(), false, FILETYPE_BINARY), nLimit);
        }
        else
        {
            pLexer = new CCountingLexer<CTextLexer>(new CMemoryFile(m_pBlob.get(), false, FILETYPE_TEXT), nLimit);
        }
        m_pReader = std::make_unique<CReader>(pLexer, CString("UNNAMED_SESSION"));
    }

    CReader& operator*() { return *m_pReader; }
    CReader* operator->() { return m_pReader.get(); }

private:
    std::unique_ptr<CBlob> m_pBlob;
    std::unique_ptr<CReader> m_pReader;
};

// An object with a member of every common kind and a child of its own kind.
class CSample : public CPersistent
{
public:
    CSample() = default;
    CSample(CSample const& Other)
        : CPersistent(Other)
        , m_Name(Other.m_Name)
        , m_nSize(Other.m_nSize)
        , m_fValue(Other.m_fValue)
        , m_bFlag(Other.m_bFlag)
        , m_Fixed(Other.m_Fixed)
        , m_Numbers(Other.m_Numbers)
        , m_Words(Other.m_Words)
        , m_pChild(Other.m_pChild != nullptr ? std::make_unique<CSample>(*Other.m_pChild) : nullptr)
    {
    }

    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_NAME:
            Reader.Read(m_Name);
            break;
        case KEYWORD_SIZE:
            Reader.Read(m_nSize);
            break;
        case KEYWORD_VALUE:
            Reader.Read(m_fValue);
            break;
        case KEYWORD_TYPE:
            Reader.Read(m_bFlag);
            break;
        case KEYWORD_KEY:
            Reader.Read(m_Fixed);
            break;
        case KEYWORD_DATA:
            Reader.Read(m_Numbers);
            break;
        case KEYWORD_FILE:
            Reader.Read(m_Words);
            break;
        case KEYWORD_COLOR:
            if (!Reader.GetValue().Match(TOKEN_OPEN_BRACE))
            {
                Reader.ReportUnexpected();
                break;
            }
            m_pChild = std::make_unique<CSample>();
            m_pChild->Read(Reader);
            break;
        default:
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }

    void WriteMembers(CWriter& Writer) const override
    {
        Writer.Write(KEYWORD_NAME, m_Name);
        Writer.Write(KEYWORD_SIZE, m_nSize);
        Writer.Write(KEYWORD_VALUE, m_fValue);
        Writer.Write(KEYWORD_TYPE, m_bFlag);
        Writer.Write(KEYWORD_KEY, m_Fixed);
        Writer.WriteUniformWithSpace(KEYWORD_DATA, m_Numbers);
        Writer.WriteUniform(KEYWORD_FILE, m_Words);
        Writer.Write(KEYWORD_COLOR, m_pChild.get());
    }

    void InitPostRead() override { m_bCompleted = true; }

    bool operator==(CSample const& Other) const
    {
        bool const bChildren = m_pChild == nullptr || Other.m_pChild == nullptr
                                   ? m_pChild == Other.m_pChild
                                   : *m_pChild == *Other.m_pChild;
        return m_Name == Other.m_Name && m_nSize == Other.m_nSize && m_fValue == Other.m_fValue &&
               m_bFlag == Other.m_bFlag && m_Fixed.GetUnderlyingValue() == Other.m_Fixed.GetUnderlyingValue() &&
               m_Numbers == Other.m_Numbers && m_Words == Other.m_Words && bChildren;
    }

    CString m_Name;
    int m_nSize = 0;
    float m_fValue = 0.0f;
    bool m_bFlag = false;
    CFixedPoint m_Fixed;
    CArray<int> m_Numbers;
    CArray<CString> m_Words;
    std::unique_ptr<CSample> m_pChild;
    bool m_bCompleted = false;
};

void PrintTo(CSample const& Sample, std::ostream* pStream)
{
    *pStream << "{name " << testing::PrintToString(TextOf(Sample.m_Name)) << " size " << Sample.m_nSize << " value "
             << Sample.m_fValue << " flag " << Sample.m_bFlag << " fixed " << Sample.m_Fixed.GetUnderlyingValue()
             << " numbers";
    for (int const nNumber : Sample.m_Numbers)
    {
        *pStream << " " << nNumber;
    }
    *pStream << " words";
    for (CString const& Word : Sample.m_Words)
    {
        *pStream << " " << testing::PrintToString(TextOf(Word));
    }
    if (Sample.m_pChild != nullptr)
    {
        *pStream << " child ";
        PrintTo(*Sample.m_pChild, pStream);
    }
    *pStream << "}";
}

// The first member in which the two differ, for the failure message.
std::string FirstDifference(CSample const& A, CSample const& B, std::string const& Path = "")
{
    if (A.m_Name != B.m_Name)
    {
        return Path + "name";
    }
    if (A.m_nSize != B.m_nSize)
    {
        return Path + "size";
    }
    if (A.m_fValue != B.m_fValue)
    {
        return Path + "value " + std::to_string(A.m_fValue) + " " + std::to_string(B.m_fValue);
    }
    if (A.m_bFlag != B.m_bFlag)
    {
        return Path + "flag";
    }
    if (A.m_Fixed.GetUnderlyingValue() != B.m_Fixed.GetUnderlyingValue())
    {
        return Path + "fixed";
    }
    if (A.m_Numbers != B.m_Numbers)
    {
        return Path + "numbers";
    }
    if (A.m_Words != B.m_Words)
    {
        return Path + "words";
    }
    if ((A.m_pChild == nullptr) != (B.m_pChild == nullptr))
    {
        return Path + "child";
    }
    return A.m_pChild != nullptr ? FirstDifference(*A.m_pChild, *B.m_pChild, Path + "child.") : std::string();
}

// Text a string member carries through both forms: no quote (it ends the
// string), no zero byte (it ends the token), no line end (refused on reading).
std::string RandomValueText(CFuzzRandom& Random, size_t nMaxLength)
{
    std::string Text = Random.Bytes(Random.Below(static_cast<uint32_t>(nMaxLength) + 1));
    for (char& c : Text)
    {
        if (c == '"' || c == '\0' || c == '\n')
        {
            c = 'q';
        }
    }
    return Text;
}

CString SampleCString(std::string const& Text)
{
    return CString(Text.data(), static_cast<int>(Text.size()));
}

CSample RandomSample(CFuzzRandom& Random, int nDepth)
{
    CSample Sample;
    Sample.m_Name = SampleCString(RandomValueText(Random, 200));
    Sample.m_nSize = static_cast<int32_t>(static_cast<uint32_t>(Random.Next()));
    // The text form writes a float with six decimals: eighths up to 500 keep all their digits in both forms.
    Sample.m_fValue = static_cast<float>(Random.Between(-4000, 4000)) / 8.0f;
    Sample.m_bFlag = Random.OneIn(2);
    Sample.m_Fixed.SetUnderlyingValue(Random.Between(-10000000, 10000000));
    for (uint32_t i = Random.Below(6); i > 0; --i)
    {
        Sample.m_Numbers.push_back(Random.Between(-100000, 100000));
    }
    for (uint32_t i = Random.Below(4); i > 0; --i)
    {
        Sample.m_Words.push_back(SampleCString(RandomValueText(Random, 40)));
    }
    if (nDepth > 0 && Random.OneIn(2))
    {
        Sample.m_pChild = std::make_unique<CSample>(RandomSample(Random, nDepth - 1));
    }
    return Sample;
}

std::string WriteSample(CSample const& Sample, bool bBinary)
{
    formatfixture::COutput Output(bBinary);
    Output->Write(KEYWORD_PROVINCE, Sample);
    return Output.Bytes();
}

// Reads "province = { ... }" as written by WriteSample.
CSample ReadSample(CReader& Reader)
{
    CSample Sample;
    Reader.ReadSimpleStatement();
    if (Reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        Sample.Read(Reader);
    }
    return Sample;
}

// A statement of the model: what is written, and what reading it must do.
struct SStatementModel
{
    CSample m_Expected;
    bool m_bClean = true;
};

// Writes one random statement, valid or not for its key, and applies to the
// model what reading it must do.
void WriteRandomStatement(CWriter& Writer, CFuzzRandom& Random, SStatementModel& Model)
{
    CSample& Expected = Model.m_Expected;
    bool const bValid = !Random.OneIn(4);
    switch (Random.Below(8))
    {
    case 0:
        if (bValid)
        {
            std::string const Text = RandomValueText(Random, 100);
            Writer.Write(KEYWORD_NAME, SampleCString(Text));
            Expected.m_Name = SampleCString(Text);
        }
        else
        {
            // A number stands where a string is expected: its text is taken.
            int const nValue = Random.Between(-1000, 1000);
            Writer.Write(KEYWORD_NAME, nValue);
            Expected.m_Name = CString(nValue);
        }
        return;
    case 1:
        if (bValid)
        {
            int const nValue = static_cast<int32_t>(static_cast<uint32_t>(Random.Next()));
            Writer.Write(KEYWORD_SIZE, nValue);
            Expected.m_nSize = nValue;
        }
        else
        {
            Random.OneIn(2) ? Writer.Write(KEYWORD_SIZE, "abc") : Writer.Write(KEYWORD_SIZE, true);
            Model.m_bClean = false;
        }
        return;
    case 2:
        if (bValid)
        {
            float const fValue = static_cast<float>(Random.Between(-1000, 1000)) / 4.0f;
            Writer.Write(KEYWORD_VALUE, fValue);
            Expected.m_fValue = fValue;
        }
        else
        {
            Writer.Write(KEYWORD_VALUE, "abc");
            Model.m_bClean = false;
        }
        return;
    case 3:
        if (bValid)
        {
            bool const bValue = Random.OneIn(2);
            Writer.Write(KEYWORD_TYPE, bValue);
            Expected.m_bFlag = bValue;
        }
        else
        {
            Writer.Write(KEYWORD_TYPE, Random.Between(2, 9));
            Model.m_bClean = false;
        }
        return;
    case 4:
        if (bValid)
        {
            CFixedPoint Value;
            Value.SetUnderlyingValue(Random.Between(-1000000, 1000000));
            Writer.Write(KEYWORD_KEY, Value);
            Expected.m_Fixed = Value;
        }
        else
        {
            Writer.Write(KEYWORD_KEY, "abc");
            Model.m_bClean = false;
        }
        return;
    case 5:
        if (bValid)
        {
            CArray<int> Numbers;
            for (uint32_t i = Random.Below(5); i > 0; --i)
            {
                Numbers.push_back(Random.Between(-50, 50));
            }
            Writer.WriteUniformWithSpace(KEYWORD_DATA, Numbers);
            // Arrays append to what the member holds.
            Expected.m_Numbers.insert(Expected.m_Numbers.end(), Numbers.begin(), Numbers.end());
        }
        else
        {
            // A collection key without a block reads nothing and cannot swallow what follows.
            Writer.Write(KEYWORD_DATA, 5);
            Model.m_bClean = false;
        }
        return;
    case 6:
    {
        // A key the object does not know, with a value or a whole nested block.
        int const Unknown[] = {KEYWORD_MONTH, KEYWORD_PITCH, KEYWORD_X};
        int const nKey = Unknown[Random.Below(3)];
        if (Random.OneIn(2))
        {
            Writer.Write(nKey, Random.Between(0, 9));
        }
        else
        {
            CSample const Nested = RandomSample(Random, 2);
            Writer.Write(nKey, Nested);
        }
        Model.m_bClean = false;
        return;
    }
    default:
        if (bValid)
        {
            CSample const Child = RandomSample(Random, 2);
            Writer.Write(KEYWORD_COLOR, Child);
            Expected.m_pChild = std::make_unique<CSample>(Child);
        }
        else
        {
            Writer.Write(KEYWORD_COLOR, 7);
            Model.m_bClean = false;
        }
        return;
    }
}

// The statements of a random object body and the object they must give.
struct SRandomBody
{
    std::string m_Bytes;
    SStatementModel m_Model;
};

SRandomBody RandomBody(CFuzzRandom& Random, bool bBinary, int nStatements)
{
    SRandomBody Body;
    formatfixture::COutput Output(bBinary);
    for (int i = 0; i < nStatements; ++i)
    {
        WriteRandomStatement(*Output, Random, Body.m_Model);
    }
    Body.m_Bytes = Output.Bytes();
    return Body;
}
} // namespace

class ReaderRobustness : public testing::TestWithParam<bool>
{
protected:
    bool IsBinary() const { return GetParam(); }
};

TEST_P(ReaderRobustness, RandomStatementsReadAsTheModelSays)
{
    // Valid statements set their members, faulty ones are recorded and leave
    // the member, unknown keys are recorded and skipped with their blocks, and
    // the statements after any of them are read in step.
    CFuzzRandom Random(IsBinary() ? 0x5EAD'0002 : 0x5EAD'0001);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        SRandomBody const Body = RandomBody(Random, IsBinary(), Random.Between(0, 25));
        CBoundedReader Reader(Body.m_Bytes, IsBinary());
        CSample Sample;
        Sample.Read(*Reader);
        EXPECT_EQ(Sample, Body.m_Model.m_Expected)
            << "round " << nRound << ": " << FirstDifference(Sample, Body.m_Model.m_Expected);
        EXPECT_EQ(Reader->IsOk(), Body.m_Model.m_bClean) << "round " << nRound << "\n" << TextOf(Reader->GetErrors());
        EXPECT_EQ(Sample.m_bCompleted, Body.m_Model.m_bClean);
        EXPECT_FALSE(Reader->IsTruncated());
        EXPECT_TRUE(Reader->IsAtFileEnd());
    }
}

TEST_P(ReaderRobustness, ObjectsRoundTrip)
{
    CFuzzRandom Random(IsBinary() ? 0x5EAD'0004 : 0x5EAD'0003);
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        CSample const Original = RandomSample(Random, 3);
        std::string const Bytes = WriteSample(Original, IsBinary());
        CBoundedReader Reader(Bytes, IsBinary());
        CSample const Read = ReadSample(*Reader);
        EXPECT_EQ(Read, Original) << "round " << nRound;
        EXPECT_TRUE(Reader->IsOk()) << TextOf(Reader->GetErrors());
        EXPECT_TRUE(Read.m_bCompleted);
        // Written again, it is the same bytes.
        EXPECT_EQ(WriteSample(Read, IsBinary()), Bytes);
    }
}

TEST_P(ReaderRobustness, AStringValueChangedInTheFileIsReadAsChangedAndNothingElseMoves)
{
    CFuzzRandom Random(IsBinary() ? 0x5EAD'0006 : 0x5EAD'0005);
    std::string const Marker = "MARKER_OF_THE_NAME_VALUE";
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        CSample Original = RandomSample(Random, 2);
        Original.m_Name = SampleCString(Marker);
        std::string Bytes = WriteSample(Original, IsBinary());
        size_t const nAt = Bytes.find(Marker);
        ASSERT_NE(nAt, std::string::npos);
        // The binary payload carries its length: there the new text has as many bytes.
        std::string NewName = RandomValueText(Random, IsBinary() ? Marker.size() : 200);
        if (IsBinary())
        {
            NewName.resize(Marker.size(), 'p');
        }
        Bytes.replace(nAt, Marker.size(), NewName);
        CBoundedReader Reader(Bytes, IsBinary());
        CSample const Read = ReadSample(*Reader);
        CSample Expected(Original);
        Expected.m_Name = SampleCString(NewName);
        EXPECT_EQ(Read, Expected) << "round " << nRound;
        EXPECT_TRUE(Reader->IsOk()) << TextOf(Reader->GetErrors());
    }
}

TEST_P(ReaderRobustness, AFileCutInsideItsBlockIsReportedAsTruncated)
{
    CFuzzRandom Random(IsBinary() ? 0x5EAD'0008 : 0x5EAD'0007);
    for (int nRound = 0; nRound < 5; ++nRound)
    {
        std::string const Bytes = WriteSample(RandomSample(Random, 2), IsBinary());
        // The first byte of the opening brace's token and the last of the closing one's.
        size_t const nOpen = IsBinary() ? Bytes.find(std::string{'\x03', '\0'}) : Bytes.find('{');
        size_t const nClose = IsBinary() ? Bytes.size() - 1 : Bytes.rfind('}');
        ASSERT_NE(nOpen, std::string::npos);
        for (size_t nCut = 0; nCut <= Bytes.size(); ++nCut)
        {
            CBoundedReader Reader(Bytes.substr(0, nCut), IsBinary());
            CSample const Read = ReadSample(*Reader);
            bool const bInside = nCut > nOpen + (IsBinary() ? 1 : 0) && nCut <= nClose;
            EXPECT_EQ(Reader->IsTruncated(), bInside) << "cut at " << nCut;
            if (bInside)
            {
                EXPECT_FALSE(Reader->IsOk());
                EXPECT_FALSE(Read.m_bCompleted);
                // The cut statement may add entries of its own around the one of the end.
                int nEndEntries = 0;
                for (CReaderErrorEntry const& Entry : Reader->GetErrorList())
                {
                    nEndEntries += TextOf(Entry.GetKind()) == READER_ERROR_UNEXPECTED &&
                                   TextOf(Entry.GetToken()) == READER_TRUNCATED_TOKEN;
                }
                EXPECT_EQ(nEndEntries, 1) << "cut at " << nCut;
            }
        }
    }
}

TEST_P(ReaderRobustness, MutatedFilesAreReadToTheirEnd)
{
    CFuzzRandom Random(IsBinary() ? 0x5EAD'000A : 0x5EAD'0009);
    for (int nRound = 0; nRound < 400; ++nRound)
    {
        std::string const Bytes = Mutate(WriteSample(RandomSample(Random, 3), IsBinary()), Random);
        CBoundedReader Reader(Bytes, IsBinary());
        // A stray closing brace ends an object early: the rest is read by the next one.
        CSample Sample;
        do
        {
            Sample.Read(*Reader);
        } while (!Reader->IsAtFileEnd());
        if (Reader->IsOk())
        {
            EXPECT_TRUE(Sample.m_bCompleted) << "round " << nRound;
        }
        for (CReaderErrorEntry const& Entry : Reader->GetErrorList())
        {
            EXPECT_TRUE(TextOf(Entry.GetKind()) == READER_ERROR_MALFORMED ||
                        TextOf(Entry.GetKind()) == READER_ERROR_UNEXPECTED);
        }
    }
}

TEST_P(ReaderRobustness, RandomBytesAreReadToTheirEnd)
{
    CFuzzRandom Random(IsBinary() ? 0x5EAD'000C : 0x5EAD'000B);
    for (int nRound = 0; nRound < 150; ++nRound)
    {
        std::string Bytes = Random.Bytes(Random.Below(1500));
        if (!IsBinary() && Random.OneIn(2))
        {
            Bytes = Random.Text(fuzzfixture::StructuralCharacters() + "abxyz", Bytes.size());
        }
        CBoundedReader Reader(Bytes, IsBinary());
        CSample Sample;
        do
        {
            Sample.Read(*Reader);
        } while (!Reader->IsAtFileEnd());
        if (Reader->IsTruncated())
        {
            EXPECT_FALSE(Reader->IsOk()) << "round " << nRound;
        }
    }
}

TEST_P(ReaderRobustness, FactoryCollectionsOfRandomKeysOwnOrFreeEveryObject)
{
    // One statement of a factory's key gives one object; any other key and any
    // bare value makes none, and the statements after it are read in step.
    CFuzzRandom Random(IsBinary() ? 0x5EAD'000E : 0x5EAD'000D);
    class CColourFactory : public CFactory
    {
    public:
        using CFactory::Create;
        std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override
        {
            if (nKey == KEYWORD_COLOR)
            {
                return std::make_unique<CSample>();
            }
            return CFactory::Create(Reader, nKey);
        }
    };
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        formatfixture::COutput Output(IsBinary());
        Output->WriteLabel(KEYWORD_CHANNEL);
        Output->WriteStartList();
        int nObjects = 0;
        bool bClean = true;
        for (uint32_t i = Random.Below(10); i > 0; --i)
        {
            switch (Random.Below(3))
            {
            case 0:
                Output->Write(KEYWORD_COLOR, RandomSample(Random, 1));
                ++nObjects;
                break;
            case 1:
                Output->Write(KEYWORD_MONTH, RandomSample(Random, 1));
                bClean = false;
                break;
            default:
                Output->Write(KEYWORD_COLOR, Random.Between(0, 9));
                bClean = false;
                break;
            }
        }
        Output->WriteEndList();
        Output->Write(KEYWORD_SIZE, 77);
        std::string Bytes = Output.Bytes();
        bool const bMutated = Random.OneIn(2);
        if (bMutated)
        {
            Bytes = Mutate(Bytes, Random);
        }

        CBoundedReader Reader(Bytes, IsBinary());
        CColourFactory Factory;
        CArray<CSample*> Objects;
        Reader->ReadSimpleStatement();
        Reader->Read(Objects, Factory);
        if (!bMutated)
        {
            EXPECT_EQ(static_cast<int>(Objects.size()), nObjects) << "round " << nRound;
            EXPECT_EQ(Reader->IsOk(), bClean);
            Reader->ReadSimpleStatement();
            EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_SIZE);
            EXPECT_STREQ(Reader->GetValue().GetText(), "77");
        }
        while (!Reader->IsAtFileEnd())
        {
            Reader->ReadSimpleStatement();
        }
        for (CSample* pObject : Objects)
        {
            delete pObject;
        }
    }
}

TEST_P(ReaderRobustness, BlobsOfRandomTextAreRecordedNotRaised)
{
    CFuzzRandom Random(IsBinary() ? 0x5EAD'0010 : 0x5EAD'000F);
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        CBlob Original(std::vector<uint8_t>{});
        std::string const Data = Random.Bytes(Random.Below(600));
        Original.Append(Data.data(), static_cast<uint32_t>(Data.size()));
        formatfixture::COutput Output(IsBinary());
        Output->Write(KEYWORD_DATA, &Original);
        std::string Bytes = Output.Bytes();
        bool const bMutated = Random.OneIn(2);
        if (bMutated)
        {
            Bytes = Mutate(Bytes, Random);
        }
        CBoundedReader Reader(Bytes, IsBinary());
        Reader->ReadSimpleStatement();
        CBlob Read;
        EXPECT_NO_THROW(Reader->Read(&Read));
        if (!bMutated)
        {
            EXPECT_EQ(BytesOf(Read), Data) << "round " << nRound;
            EXPECT_TRUE(Reader->IsOk());
        }
        else if (!Reader->IsOk())
        {
            // A text that is no Base64 appends nothing.
            EXPECT_TRUE(Read.GetSize() == 0 || !Reader->GetErrorList().IsEmpty());
        }
    }
}

TEST(ReaderRobustnessText, SmallCompositesAndValueListsOfRandomTokensEndInStep)
{
    // Value lists read to their own brace whatever they hold; the composites
    // of a fixed shape do so when they have it, and never crash otherwise.
    CFuzzRandom Random(0x5EAD'0011);
    char const* const Pieces[] = {"1", "-2", "0.5", "x", "y", "=", "\"s\"", "yes", "1e39", "nan", "-", "65536"};
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        std::string Body;
        for (uint32_t i = Random.Below(8); i > 0; --i)
        {
            Body += std::string(" ") + Pieces[Random.Below(12)];
        }
        uint32_t const nKind = Random.Below(9);
        CBoundedReader Reader("v = {" + Body + " } next = 1", false);
        Reader->ReadSimpleStatement();
        switch (nKind)
        {
        case 0:
        {
            CPoint<int> Point;
            Reader->Read(Point);
            break;
        }
        case 1:
        {
            CPoint<float> Point;
            Reader->Read(Point);
            break;
        }
        case 2:
        {
            CVector3<float> Vector;
            Reader->Read(Vector);
            break;
        }
        case 3:
        {
            CVector4<float> Vector;
            Reader->Read(Vector);
            break;
        }
        case 4:
        {
            CArray<float> Values;
            Reader->Read(Values);
            break;
        }
        case 5:
        {
            CArray<unsigned short> Values;
            Reader->Read(Values);
            break;
        }
        case 6:
        {
            CArray<CFixedPoint> Values;
            Reader->ReadUniform(Values);
            break;
        }
        case 7:
        {
            CArray<CFixedPoint> Values(3);
            Reader->ReadUniformIntoArray(Values);
            EXPECT_EQ(Values.size(), 3u);
            break;
        }
        default:
        {
            CList<int> Values;
            Reader->ReadUniform(Values);
            break;
        }
        }
        if (nKind >= 4)
        {
            Reader->ReadSimpleStatement();
            EXPECT_STREQ(Reader->GetKey().GetText(), "next") << nKind << Body;
        }
        while (!Reader->IsAtFileEnd())
        {
            Reader->ReadSimpleStatement();
        }
    }
}

// key = { key = { ... size = 1 } } size = 5, nDepth blocks deep, in either form.
std::string DeeplyNested(int nKey, int nDepth, bool bBinary)
{
    // Built token by token: the writer would indent the text form by the depth.
    formatfixture::COutput Output(bBinary);
    CToken const Key(TOKEN_STRING, CLexer::GetString(nKey));
    CToken const Blank(TOKEN_BLANK, " ");
    for (int i = 0; i < nDepth; ++i)
    {
        bBinary ? Output->WriteTokenType(nKey) : Output->Write(Key);
        Output->WriteTokenType(TOKEN_EQUALS);
        Output->WriteTokenType(TOKEN_OPEN_BRACE);
        Output->Write(Blank);
    }
    Output->Write(KEYWORD_SIZE, 1);
    for (int i = 0; i < nDepth; ++i)
    {
        Output->WriteTokenType(TOKEN_CLOSE_BRACE);
        Output->Write(Blank);
    }
    Output->Write(KEYWORD_SIZE, 5);
    return Output.Bytes();
}

TEST_P(ReaderRobustness, UnknownBlocksNestedDeeplyAreSkippedWithoutRecursion)
{
    CBoundedReader Reader(DeeplyNested(KEYWORD_MONTH, 30000, IsBinary()), IsBinary());
    CSample Sample;
    Sample.Read(*Reader);
    EXPECT_EQ(Sample.m_nSize, 5);
    EXPECT_FALSE(Reader->IsOk());
    EXPECT_FALSE(Reader->IsTruncated());
    EXPECT_TRUE(Reader->IsAtFileEnd());
}

TEST_P(ReaderRobustness, ObjectsNestedDeeplyDoNotExhaustTheStack)
{
    // Each level is an object reading its child: the depth of the data must
    // not decide the depth of the program's stack.
    int const nDepth = 30000;
    CBoundedReader Reader(DeeplyNested(KEYWORD_COLOR, nDepth, IsBinary()), IsBinary());
    CSample Sample;
    Sample.Read(*Reader);
    // The levels beyond the limit are refused as one unexpected block; the
    // statement after the whole nest is read in step.
    EXPECT_EQ(Sample.m_nSize, 5);
    EXPECT_TRUE(Reader->IsAtFileEnd());
    EXPECT_FALSE(Reader->IsTruncated());
    ASSERT_EQ(Reader->GetErrorList().GetCount(), 1);
    EXPECT_EQ(TextOf(Reader->GetErrorList().GetHead()->GetInfo()), "Unexpected token: color, near line: 1");
    EXPECT_FALSE(Sample.m_bCompleted);
    int nLevels = 0;
    for (CSample const* pLevel = &Sample; pLevel != nullptr; pLevel = pLevel->m_pChild.get())
    {
        ++nLevels;
    }
    EXPECT_EQ(nLevels, CPersistent::MAX_READ_NESTING + 1);
    // Freed level by level, so that the test's own destructors do not recurse either.
    while (Sample.m_pChild != nullptr)
    {
        Sample.m_pChild = std::move(Sample.m_pChild->m_pChild);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ReaderRobustness, testing::Values(false, true),
                         [](testing::TestParamInfo<bool> const& Info) { return Info.param ? "Binary" : "Text"; });
