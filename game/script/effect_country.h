// The country effects: religion, cultures, ideas, government, technology group, tag, flags, capital and policy sliders.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/effect.h"

class CCulture;
class CGovernment;
class CIdea;
class CPolicyDefinition;
class CReligion;
class CTechnologyGroup;

// Effects that name a culture; an unknown name leaves no culture and the effect does nothing.
class CCultureEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CCulture const* GetCulture() const { return m_pCulture; }

protected:
    CCulture const* m_pCulture = nullptr; // not owned
};

// Effects that name a flag: the text is kept as written.
class CFlagEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString const& GetFlagName() const { return m_FlagName; }

protected:
    CString m_FlagName;
};

// The province's religion in a province scope, else the country's.
class CReligionEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    CReligion* GetReligion() const { return m_pReligion; }

private:
    CReligion* m_pReligion = nullptr; // not owned
};

class CEnableReligionEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CReligion* m_pReligion = nullptr; // not owned
};

class CPrimaryCultureEffect : public CCultureEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CAddAcceptedCultureEffect : public CCultureEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CRemAcceptedCultureEffect : public CCultureEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CAddIdeaEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CIdea const* m_pIdea = nullptr; // not owned
};

class CRemIdeaEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CIdea const* m_pIdea = nullptr; // not owned
};

class CGovernmentEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CGovernment const* m_pGovernment = nullptr; // not owned
};

class CTechnologyGroupEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CTechnologyGroup const* m_pGroup = nullptr; // not owned
};

// The scope's country and the country of the new tag exchange their tags.
class CChangeTagEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    CCountryTag const& GetNewTag() const { return m_NewTag; }

private:
    CCountryTag m_NewTag;
};

class CSetCountryFlagEffect : public CFlagEffect
{
public:
    void Execute(CEventScope& scope) const override;
};

class CClrCountryFlagEffect : public CFlagEffect
{
public:
    void Execute(CEventScope& scope) const override;
};

// The value is the new capital's province id.
class CCapitalEffect : public CIntEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// Moves one policy slider by the value's steps, within -5 and 5.
class CPolicyEffect : public CIntEffect
{
public:
    // The definition belongs to the policy database.
    explicit CPolicyEffect(CPolicyDefinition const* pPolicy);

    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    CPolicyDefinition const* GetPolicy() const { return m_pPolicy; }

private:
    CPolicyDefinition const* m_pPolicy; // not owned
};
