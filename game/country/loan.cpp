// CLoan: construction, the bank test, the month's interest and the loan's save block.
#include "game/country/loan.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "game/country/countrydatabase.h"
#include "game/world/gamestate.h"

namespace
{
// The lender letters that mark the bank in IsBankLoan, alongside a lender whose index is 0.
char const BANK_TAG[] = "XXX";

// True when the current value is a single token. A brace block in its place is reported as
// malformed and skipped whole, and the caller then leaves its member unchanged.
bool IsScalar(CReader& reader)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    return true;
}
} // namespace

CLoan::CLoan()
    : m_nInterest(0)
    , m_nAmount(0)
    , m_bSettling(false)
{
}

CLoan::CLoan(CCountryTag const& lender, CID const& id, int32_t interest, int32_t amount, int32_t months,
             bool registered)
    : m_Lender(lender)
    , m_nInterest(interest)
    , m_nAmount(amount)
    , m_ExpiryDate(CCurrentGameState::Today())
    , m_bSettling(false)
{
    // The due date is today moved forward by the given months. Create runs only when asked, so a
    // loan can be built without registering an identity.
    m_ExpiryDate.AddMonths(months);
    if (registered)
    {
        Create(id, CString());
    }
}

CLoan::~CLoan() = default;

bool CLoan::IsBankLoan() const
{
    return m_Lender.GetID() == 0 || m_Lender.IsTag(BANK_TAG);
}

CFixedPoint CLoan::GetMonthlyInterest() const
{
    // Interest 6 on amount 1000 gives 6 / 1200 = 0.005, and 0.005 times 1000 gives 5 for the
    // month.
    return CFixedPoint(static_cast<int>(m_nInterest)) / CFixedPoint(1200) * CFixedPoint(static_cast<int>(m_nAmount));
}

void CLoan::WriteMembers(CWriter& writer) const
{
    // The base members, including the identity, are written first, ahead of the loan's own keys.
    CReferenceObject::WriteMembers(writer);
    writer.Write(KEYWORD_LENDER, m_Lender.GetTagString());
    writer.Write(KEYWORD_INTEREST, static_cast<int>(m_nInterest));
    writer.Write(KEYWORD_AMOUNT, static_cast<int>(m_nAmount));
    writer.Write(KEYWORD_EXPIRY_DATE, m_ExpiryDate.GetRz5String());
}

void CLoan::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_LENDER:
        if (IsScalar(reader))
        {
            CCountryDataBase const* const pDatabase = CCountryDataBase::GetInstance();
            CString const letters = reader.GetValue().GetString();
            // Without a country database the lender falls back to a default-constructed tag.
            m_Lender = pDatabase != nullptr ? pDatabase->GetTag(letters.GetCharPtr()) : CCountryTag();
        }
        return;
    case KEYWORD_INTEREST:
    case KEYWORD_AMOUNT:
        if (IsScalar(reader))
        {
            int value = 0;
            // One read serves both keys, and the value then goes to whichever member the key
            // names.
            reader.Read(value);
            (key == KEYWORD_INTEREST ? m_nInterest : m_nAmount) = value;
        }
        return;
    case KEYWORD_EXPIRY_DATE:
        // The date is accepted in two forms: a brace block read by the date itself, or a single
        // token parsed by SetFromString.
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            m_ExpiryDate.Read(reader);
            return;
        }
        m_ExpiryDate.SetFromString(reader.GetValue().GetString());
        return;
    default:
        CReferenceObject::ReadMember(reader, key);
        return;
    }
}

void CLoan::Read(CReader& reader)
{
    CReferenceObject::Read(reader);
    // Registration waits until the whole block has been read, so the loan is created under the
    // identity taken from the file.
    Create(GetID(), CString());
}
