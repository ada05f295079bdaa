// CConstruction: dates and progress, the figure's state, the save form shared by every kind, and the kinds by keyword.
#include "game/province/construction.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "game/country/countrydatabase.h"
#include "game/province/colonyconstruction.h"
#include "game/province/missionaryconstruction.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// The tag that stands for no country alongside "---".
char const NO_COUNTRY_TAG[] = "XXX";
} // namespace

// Duration 0 until SetDates runs, so Update keeps the progress at 0. The location stays null until
// the province calls SetLocation.
CConstruction::CConstruction()
    : m_nDuration(0)
    , m_pLocation(nullptr)
    , m_nProgress(0)
    , m_bLoaded(false)
{
}

CConstruction::~CConstruction() = default;

// Any keyword outside the four kinds gives null, so the caller must check before reading members
// into the result.
std::unique_ptr<CConstruction> CConstruction::CreateOfKind(int32_t token)
{
    switch (token)
    {
    case KEYWORD_COLONY_CONSTRUCTION:
        return std::make_unique<CColonyConstruction>();
    case KEYWORD_BUILDING_CONSTRUCTION:
        return std::make_unique<CBuildingConstruction>();
    case KEYWORD_MILITARY_CONSTRUCTION:
        return std::make_unique<CMilitaryConstruction>();
    case KEYWORD_MISSIONARY_CONSTRUCTION:
        return std::make_unique<CMissionaryConstruction>();
    default:
        return nullptr;
    }
}

void CConstruction::SetDates(CRZ5Date const& start, CRZ5Date const& finish)
{
    m_StartDate = start;
    m_FinishDate = finish;
    // The duration comes out negative when the finish lies before the start, and IsSound then
    // refuses the construction.
    m_nDuration = finish.GetTotalDays() - start.GetTotalDays();
    // Progress is recomputed against today at once, so it is current even before the first daily
    // Update.
    Update(CCurrentGameState::Today());
}

void CConstruction::SetLocation(CProvince* pProvince)
{
    m_pLocation = pProvince;
    // Each kind's OnCreation reads the country (the pirates' check, the missionary's religion), so
    // the country must be set before this call.
    OnCreation();
}

void CConstruction::SetAnimation(CString const& name)
{
    m_Animation = name;
}

void CConstruction::OnSelect(CSelectionList& selection)
{
    // A construction is never selectable, so a selection that reaches one just drops it again.
    selection.Remove(this);
    SetSelected(false);
}

CToolTip CConstruction::GetTooltip(CProvince* /*pProvince*/) const
{
    return CToolTip{m_FinishDate.GetRz5String(), CString()};
}

void CConstruction::Update(CRZ5Date const& today)
{
    // Guards the division below, so a construction with equal dates shows 0 percent.
    if (m_nDuration == 0)
    {
        m_nProgress = 0;
        return;
    }
    // Single precision, as every machine computes it; the integer part.
    float const elapsed = static_cast<float>(today.GetTotalDays() - m_StartDate.GetTotalDays());
    float const share = elapsed / static_cast<float>(m_nDuration);
    float const percent = share * 100.0F;
    // The cast truncates toward zero. With a duration of 40 days and 10 elapsed, 10/40 = 0.25
    // gives 25. One day before the start gives -2.5, so -2, and past the finish the value goes
    // above 100.
    m_nProgress = static_cast<int32_t>(percent);
}

bool CConstruction::IsSound() const
{
    return m_nDuration >= 0;
}

void CConstruction::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_START_DATE, m_StartDate.GetRz5String());
    writer.Write(KEYWORD_DATE, m_FinishDate.GetRz5String());
    // Country ID 0 and the "XXX" tag are left out. ReadMember refuses ID 0, so only a country it
    // would accept is written.
    if (m_Country.GetID() != 0 && !m_Country.IsTag(NO_COUNTRY_TAG))
    {
        writer.Write(KEYWORD_COUNTRY, m_Country.GetTagString());
    }
}

void CConstruction::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_START_DATE:
    case KEYWORD_DATE:
    {
        CRZ5Date& date = key == KEYWORD_START_DATE ? m_StartDate : m_FinishDate;
        // A date may be saved as a block or as one year.month.day string, and both forms are read.
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            date.Read(reader);
            return;
        }
        date.SetFromString(reader.GetValue().GetString());
        return;
    }
    case KEYWORD_COUNTRY:
    {
        CString letters;
        if (!ReadText(reader, letters))
        {
            return;
        }
        CCountryDataBase* const pDatabase = CCountryDataBase::GetInstance();
        CCountryTag tag;
        // Only text of exactly the tag length is looked up. Anything else leaves the tag at ID 0,
        // which is reported as malformed below.
        if (pDatabase != nullptr && letters.GetSize() == CCountryTag::TAG_LENGTH)
        {
            tag = pDatabase->GetTag(letters.GetCharPtr());
        }
        // IDs from 1 up to one below the database's count are accepted. On any failure the country
        // stays as it was.
        if (pDatabase == nullptr || tag.GetID() <= 0 || tag.GetID() >= pDatabase->GetCount())
        {
            reader.ReportMalformed();
            return;
        }
        m_Country = tag;
        return;
    }
    default:
        // Another kind's key, or one this program does not know: passed over without a message.
        reader.SkipToken();
        return;
    }
}

void CConstruction::InitPostRead()
{
    m_bLoaded = true;
    // Recomputes the duration and progress from the dates ReadMember filled in; the loaded flag is
    // set before this.
    SetDates(CRZ5Date(m_StartDate), CRZ5Date(m_FinishDate));
}

bool CConstruction::ReadText(CReader& reader, CString& text)
{
    // A block where a scalar belongs is skipped whole, so reading resumes at the next key.
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    text = reader.GetValue().GetString();
    return true;
}

CProvince* CConstruction::ReadProvince(CReader& reader)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return nullptr;
    }
    int id = 0;
    // An id that finds no province is reported as malformed, and null is returned for the caller
    // to store.
    reader.Read(id);
    CProvince* const pProvince = ProvinceOfCurrentGame(id);
    if (pProvince == nullptr)
    {
        reader.ReportMalformed();
    }
    return pProvince;
}
