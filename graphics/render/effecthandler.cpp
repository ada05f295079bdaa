// The effect cache: each effect file compiled once and handed out by a small handle.
#include "graphics/render/effecthandler.h"

#include <cctype>

#include "engine/system/log.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

CEffectHandler::~CEffectHandler()
{
    // Destruction releases every cached effect, the same as an explicit ReleaseAll.
    ReleaseAll();
}

void CEffectHandler::ReleaseAll()
{
    // Each effect is released once. The names, the index and the count are then cleared, so
    // handles start again from 1.
    for (ID3DXEffect* pEffect : m_Effects)
    {
        if (pEffect != nullptr)
        {
            pEffect->Release();
        }
    }
    m_Effects.clear();
    m_Names.clear();
    m_Index.clear();
    m_nEffects = 0;
}

std::string CEffectHandler::NormaliseFile(CString const& File)
{
    std::string Folded;
    for (char const* p = File.GetCharPtr(); *p != '\0'; ++p)
    {
        // Backslashes become slashes and every other character is lower-cased byte by byte. A
        // slash right after a slash is dropped, so Dir\Sub//X.fx folds to dir/sub/x.fx.
        char const c = *p == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (c == '/' && !Folded.empty() && Folded.back() == '/')
        {
            continue;
        }
        Folded += c;
    }
    std::string Result;
    size_t nAt = 0;
    while (nAt < Folded.size())
    {
        // A "./" step is skipped only at the start or after a slash, so "shaders/./water.fx"
        // becomes "shaders/water.fx" while "../water.fx" is kept whole.
        if (Folded.compare(nAt, 2, "./") == 0 && (nAt == 0 || Folded[nAt - 1] == '/'))
        {
            nAt += 2;
            continue;
        }
        Result += Folded[nAt++];
    }
    return Result;
}

int CEffectHandler::AddEffect(CString const& File, CString const& Name, IDirect3DDevice9* pDevice)
{
    // The cache key pairs the name with the normalised file, so differently spelled paths to one
    // file share an entry.
    std::pair<std::string, std::string> const Key(Name.GetCharPtr(), NormaliseFile(File));
    auto const Found = m_Index.find(Key);
    // An entry of 0 records an earlier failure; it is not returned, so the file is compiled again.
    if (Found != m_Index.end() && Found->second != 0)
    {
        return Found->second;
    }
    ID3DXEffect* pEffect = nullptr;
    ID3DXBuffer* pErrors = nullptr;
    HRESULT const Result =
        D3DXCreateEffectFromFileA(pDevice, File.GetCharPtr(), nullptr, nullptr, 0, nullptr, &pEffect, &pErrors);
    if (Result != 0 || pEffect == nullptr)
    {
        if (pErrors != nullptr)
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
                << "D3DXCreateEffectFromFile failed for file: " << File << " with error: "
                << static_cast<char const*>(pErrors->GetBufferPointer());
            pErrors->Release();
        }
        else
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
                << "D3DXCreateEffectFromFile failed for file: " << File << ". Couldn't open file.";
        }
        // The failure is remembered as 0, so the key exists but still leads to a retry.
        m_Index[Key] = 0;
        return 0;
    }
    if (pErrors != nullptr)
    {
        pErrors->Release();
    }
    // The handle equals the new effect count, which is its 1-based position: the first effect gets
    // 1.
    m_Effects.push_back(pEffect);
    m_Names.push_back(Name);
    ++m_nEffects;
    m_Index[Key] = m_nEffects;
    return m_nEffects;
}

ID3DXEffect* CEffectHandler::GetEffect(int nHandle) const
{
    if (nHandle <= 0 || nHandle > static_cast<int>(m_Effects.size()))
    {
        return nullptr;
    }
    // The bounds check above keeps nHandle - 1 inside the array.
    return m_Effects[static_cast<size_t>(nHandle - 1)];
}

ID3DXEffect* CEffectHandler::GetEffect(CString const& Name) const
{
    // A linear search; because one name can be added with several files, the earliest match wins.
    for (size_t i = 0; i < m_Names.size(); ++i)
    {
        if (m_Names[i] == Name)
        {
            return m_Effects[i];
        }
    }
    return nullptr;
}

void CEffectHandler::OnLostDevice()
{
    for (ID3DXEffect* pEffect : m_Effects)
    {
        // Every effect is told before the device resets; OnResetDevice must follow once the reset
        // has happened.
        pEffect->OnLostDevice();
    }
}

void CEffectHandler::OnResetDevice()
{
    for (ID3DXEffect* pEffect : m_Effects)
    {
        pEffect->OnResetDevice();
    }
}
