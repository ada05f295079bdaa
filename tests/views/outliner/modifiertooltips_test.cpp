// The modifier icons' tooltips on the sample game played as SRN: a triggered modifier before a timed one, the timed
// modifier nearest the list's tail with its short end date on the country's icons, the long date on the province
// panel's icons, and nothing for a modifier no longer held.
#include <gtest/gtest.h>

#include <string>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/staticmodifier.h"
#include "views/ingame/ingamescreen.h"
#include "views/outliner/interfacetooltips.h"
#include "views/province/provinceview.h"

namespace
{
// A modifier icon as the views make it: its type's name and the modifier's name as its scope.
class CModifierIcon : public CGuiObject
{
public:
    CModifierIcon(char const* pName, char const* pScope) : CGuiObject(nullptr, nullptr), m_pName(pName)
    {
        SetScope(CString(pScope));
    }
    CString GetName() const override { return CString(m_pName); }
    void Update(CMouse* /*pMouse*/) override {}
    void Show() override {}
    void Hide() override {}
    char const* GetKindName() const override { return "modifier"; }
    void OnCollideWithMouseLine() override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    bool IsExclusive() override { return false; }

private:
    char const* m_pName;
};

class ModifierIcons : public ingamescreen::IngameScreen
{
protected:
    CString CountryIcon(char const* pScope) const
    {
        CModifierIcon Icon("modifier_icon", pScope);
        STooltipRequest Request;
        Request.m_pObject = &Icon;
        Request.m_pIdler = m_pIdler.get();
        Request.m_pPlayer = Player();
        return interfacetooltips::CountryModifierTooltip(Request).m_MainText;
    }
    CString ProvinceIcon(char const* pScope) const
    {
        CModifierIcon Icon("province_modifier", pScope);
        STooltipRequest Request;
        Request.m_pObject = &Icon;
        Request.m_pIdler = m_pIdler.get();
        Request.m_pPlayer = Player();
        return interfacetooltips::ProvinceModifierTooltip(Request).m_MainText;
    }
    static CStaticModifier const* Static(char const* pName)
    {
        return CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString(pName));
    }
    static CString TimedText(CStaticModifier const& Modifier, CString const& Date)
    {
        return Modifier.GetName() + CString("\n(") + Date + CString(")\n") + Modifier.GetFullDescription();
    }
};

TEST_F(ModifierIcons, ACountryIconShowsTheTriggeredModifierElseTheLastTimedOneOfItsName)
{
    Build();
    CTriggeredModifierDataBase const* const pTriggered = CTriggeredModifierDataBase::AccessInstance();
    ASSERT_NE(pTriggered, nullptr);
    ASSERT_FALSE(pTriggered->GetModifiers().empty());
    CTriggeredModifier const& Charter = *pTriggered->GetModifiers()[0];
    EXPECT_EQ(CountryIcon(Charter.GetKey().GetCharPtr()),
              Charter.GetName() + CString("\n(TODO: trigger explained here)\n") + Charter.GetFullDescription());

    EXPECT_TRUE(CountryIcon("looted").IsEmpty()) << "a modifier the country does not hold";
    EXPECT_TRUE(CountryIcon("").IsEmpty());
    ASSERT_NE(Static("looted"), nullptr);
    Player()->AddTemporaryModifier(CString("looted"), 10);
    Player()->AddTemporaryModifier(CString("looted"), 300);
    Player()->AddTemporaryModifier(CString("blockaded"), 20);
    CRZ5Date End = Game()->GetDate();
    End.AddDays(300);
    EXPECT_EQ(CountryIcon("looted"), TimedText(*Static("looted"), End.GetRz5String()))
        << "the one nearer the list's tail decides";
    // The short date: year, month and day joined by points.
    std::string const Short = End.GetRz5String().GetCharPtr();
    EXPECT_EQ(Short, std::to_string(End.GetYear()) + "." + std::to_string(End.GetMonthOfYear() + 1) + "." +
                         std::to_string(End.GetDayOfMonth() + 1));
}

TEST_F(ModifierIcons, AProvinceIconShowsTheShownProvincesTimedModifierWithTheLongDate)
{
    Build();
    CProviceView* const pPanel = m_pIdler->GetProvinceView();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(ProvinceIcon("looted").IsEmpty()) << "no province shown";
    CProvince* const pCapital = Game()->GetProvince(Player()->GetCapital());
    ASSERT_NE(pCapital, nullptr);
    CRZ5Date const End(1600, 2, 0); // 1 March 1600: month and day count from zero
    pCapital->AddTimedModifier(Static("looted"), End);
    pPanel->ChangeProvince(pCapital);
    EXPECT_EQ(ProvinceIcon("looted"), TimedText(*Static("looted"), End.GetLongRZ5String()));
    EXPECT_EQ(End.GetRz5String(), CString("1600.3.1")) << "the country icon's form of the same day";
    EXPECT_NE(End.GetLongRZ5String().Find(CString("1600")), -1);
    EXPECT_TRUE(ProvinceIcon("blockaded").IsEmpty());
    pPanel->ChangeProvince(nullptr);
}
} // namespace
