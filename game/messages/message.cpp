// CMessage: one report of the game to the player, with its type, named values, countries, province, action text and object.
#include "game/messages/message.h"

#include <cstring>

#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/messages/messagetype.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"

namespace
{
char const LOG_SUFFIX[] = "_LOG";
char const NO_COUNTRY_LETTERS[] = "XXX";
} // namespace

CMessageValue::CMessageValue(CString const& Key, CString const& Value)
    : m_Key(Key),
      m_Value(Value)
{
}

CMessageValue::CMessageValue(CMessageValue const& Other) = default;

CMessageValue& CMessageValue::operator=(CMessageValue const& Other) = default;

CMessageValue::~CMessageValue() = default;

CMessage::CMessage(CMessageType* pType, CList<CMessageValue> const& Values, CCountryTag const& TagOne,
                   CProvince* pProvince, CCountryTag const& TagTwo, CString const& Text, CID const& MessageId)
    : m_Values(Values),
      m_Text(Text),
      m_MessageId(MessageId),
      m_pType(pType != nullptr ? pType : CNullMessageType::GetType()),
      m_TagOne(TagOne),
      m_TagTwo(TagTwo),
      m_pProvince(pProvince)
{
    // Fixed now: a capital that moves later does not move the message.
    if (m_pProvince == nullptr)
    {
        if (IsTagSet(m_TagOne))
        {
            m_pProvince = CapitalOf(m_TagOne);
        }
        else if (IsTagSet(m_TagTwo))
        {
            m_pProvince = CapitalOf(m_TagTwo);
        }
    }
}

CMessage::CMessage(CMessage const& Other) = default;

CMessage::~CMessage() = default;

std::unique_ptr<CMessage> CMessage::Clone() const
{
    return std::make_unique<CMessage>(*this);
}

void CMessage::DoMessageFunction()
{
}

bool CMessage::IsTagSet(CCountryTag const& Tag)
{
    return Tag.GetID() != 0 && std::strcmp(Tag.GetTag(), NO_COUNTRY_LETTERS) != 0;
}

CProvince* CMessage::CapitalOf(CCountryTag const& Tag)
{
    CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
    CGameState* const pGame = CCurrentGameState::GetInstance();
    if (pCountries == nullptr || pGame == nullptr || Tag.GetID() < 0 ||
        Tag.GetID() >= static_cast<int32_t>(pCountries->GetCountries().size()))
    {
        return nullptr;
    }
    CCountry const* const pCountry = Tag.GetCountry();
    int32_t const nCapital = pCountry != nullptr ? pCountry->GetCapital() : -1;
    if (nCapital < 0 || nCapital >= static_cast<int32_t>(pGame->GetProvinces().size()))
    {
        return nullptr;
    }
    return pGame->GetProvince(nCapital);
}

CString CMessage::GetLogText() const
{
    CCreateText const CreateText(__FILE__, __LINE__);
    CText Text = CreateText(m_pType->GetName() + LOG_SUFFIX);
    STextFormatCondition const Condition = CSettings::AccessInstance().GetTextCondition();
    CTextDatabase const* const pTexts = CTextDatabase::AccessInstance();
    // Each value is a text of its own, or itself when it is no key (most are names and texts localised by the
    // sender: they go in as they are, without a text of their own); a later value of the same key shadows the
    // earlier one.
    for (CMessageValue const& Value : m_Values)
    {
        if (pTexts != nullptr && !pTexts->GetFormat(Value.m_Value))
        {
            Text.Set(Value.m_Key, Value.m_Value);
        }
        else
        {
            Text.Set(Value.m_Key, CreateText(Value.m_Value).GetString(Condition));
        }
    }
    CString const Line = Text.GetString(Condition);
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    CString const Date = pGame != nullptr ? pGame->GetDate().GetLongRZ5String() : CString();
    return Date + " " + Line;
}
