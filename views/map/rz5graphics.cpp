// The game's graphics object and its loading screens.
#include "views/map/rz5graphics.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/data/keywordids.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "game/rules/graphicalculturetype.h"
#include "game/map/map.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/objecttype.h"
#include "graphics/text/drawingfont.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3d9/texturefiles.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/flagobject.h"
#include "views/map/mapfiles.h"
#include "views/map/projection.h"
#include "views/map/provincetypes.h"
#include "views/map/rz5bitmapfont.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/shieldobject.h"
#include "views/province/cityscene.h"

CRZ5Graphics* CRZ5Graphics::_pRZ5Graphics = nullptr;

CRZ5Graphics::CRZ5Graphics(IDirect3D9* pDirect3D, HWND hWindow, CGraphicsSettings& Settings)
    : CGraphicsObject(pDirect3D, hWindow, Settings)
{
    // The static pointer is set before the loading screens load, so it is already valid during
    // construction.
    _pRZ5Graphics = this;
    // Without a device this records only the names, and every texture entry stays null.
    LoadLoadingScreens();
}

CRZ5Graphics::~CRZ5Graphics()
{
    // The city view is freed first, before the loading-screen textures are released.
    m_pCityView.reset();
    for (IDirect3DTexture9*& pTexture : m_LoadingScreens)
    {
        if (pTexture != nullptr)
        {
            pTexture->Release();
            pTexture = nullptr;
        }
    }
    // Cleared only if it still points here, so a pointer to a newer graphics object is left alone.
    if (_pRZ5Graphics == this)
    {
        _pRZ5Graphics = nullptr;
    }
}

std::unique_ptr<CPersistent> CRZ5Graphics::Create(CReader& Reader, int nKey)
{
    // Each game keyword builds its own type from this graphics object, masked shields also taking
    // the flag atlas; any other key falls back to the engine's factory.
    switch (nKey)
    {
    case KEYWORD_PROVINCE_TYPE:
        return std::make_unique<CProvinceType>(this);
    case KEYWORD_PROVINCE_WATER_TYPE:
        return std::make_unique<CProvinceWaterType>(this);
    case KEYWORD_MASKED_SHIELD_TYPE:
        return std::make_unique<CMaskedSpriteType>(*this, m_FlagAtlas);
    case KEYWORD_FLAG_TYPE:
        return std::make_unique<CFlagType>(this);
    case KEYWORD_BITMAPFONT:
        return std::make_unique<CRZ5BitmapFont>(*this);
    case KEYWORD_PROJECTION_TYPE:
        return std::make_unique<CProjectionType>(*this);
    default:
        return CGraphicsObject::Create(Reader, nKey);
    }
}

CProjectionObject* CRZ5Graphics::CreateProjectionObject(CGraphicsSet& Set, CString const& TypeName,
                                                     CProvinceCollisionObject* pSurface)
{
    // A 3D type with this name that is not a projection type counts as missing.
    auto* const pType = dynamic_cast<CProjectionType*>(Get3dType(TypeName));
    if (pType == nullptr)
    {
        // The list of reported names logs the error once per name for this graphics object; later
        // calls return null silently.
        if (std::find(m_ReportedProjectionTypes.begin(), m_ReportedProjectionTypes.end(), TypeName) ==
            m_ReportedProjectionTypes.end())
        {
            m_ReportedProjectionTypes.push_back(TypeName);
            Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "No projection type " << TypeName << "; the marker is left out.";
        }
        return nullptr;
    }
    auto* const pObject = new CProjectionObject(pType, pSurface);
    Set.Add3dObject(pObject);
    return pObject;
}

CRZ5SmallAvatar* CRZ5Graphics::CreateRZ5SmallAvatar(CString const& Model, CGraphicsSet& Set, CGraphicsSet& SecondSet)
{
    return new CRZ5SmallAvatar(Model, this, &Set, &SecondSet);
}

CRZ5MovingSmallAvatar* CRZ5Graphics::CreateRZ5MovingSmallAvatar(CConstruction* pConstruction, CString const& Model,
                                                                CGraphicsSet& Set, CGraphicsSet& SecondSet)
{
    return new CRZ5MovingSmallAvatar(pConstruction, Model, this, &Set, &SecondSet);
}

CFlagObject* CRZ5Graphics::CreateOnMapFlag(CCountryTag const& Tag, CGraphicsSet* pSet, CDisplayWindow* pWindow,
                                           CString const& TypeName)
{
    auto* const pType = dynamic_cast<CFlagType*>(Get3dType(TypeName));
    if (pType == nullptr)
    {
        // The same once-per-name logging as for projection types, kept in its own list.
        if (std::find(m_MissingTypesLogged.begin(), m_MissingTypesLogged.end(), TypeName) == m_MissingTypesLogged.end())
        {
            m_MissingTypesLogged.push_back(TypeName);
            Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "No flag type named " << TypeName << "; its flags are left out.";
        }
        return nullptr;
    }
    auto* const pFlag = new CFlagObject(*this, pSet, pWindow, Tag, pType, m_FlagAtlas);
    // Without a set the flag is added nowhere and is held only by the caller.
    if (pSet != nullptr)
    {
        pSet->Add3dObject(pFlag);
    }
    return pFlag;
}

void CRZ5Graphics::LoadFlagTextures()
{
    // Both singletons are dereferenced without a check, so the country database and the map must
    // exist before this call.
    m_FlagAtlas.CreatTexturesFromDisc(CString("gfx\\flags"), *CCountryDataBase::AccessInstance(), *this,
                                      CMap::AccessInstance()->NeedsUpdate());
}

void CRZ5Graphics::LoadLoadingScreens()
{
    // Textures from an earlier load are released before the names and entries are emptied
    // together.
    for (IDirect3DTexture9* pTexture : m_LoadingScreens)
    {
        if (pTexture != nullptr)
        {
            pTexture->Release();
        }
    }
    m_LoadingScreenNames.clear();
    m_LoadingScreens.clear();
    // The pictures of the game's folder and of a mod's, as the mod says.
    std::vector<CString> const Paths = CollectGraphicsFiles(CString(LOADING_SCREEN_SUBFOLDER), "dds");
    // Entries start null so their indices match Paths and the names even where a load fails or
    // there is no device.
    m_LoadingScreens.assign(Paths.size(), nullptr);
    for (size_t i = 0; i < Paths.size(); ++i)
    {
        // Only the file name, such as "a.dds" from a full path, is kept as the entry's name.
        m_LoadingScreenNames.emplace_back(std::filesystem::path(PrepareFixedPath(Paths[i].GetCharPtr())).filename().string().c_str());
        if (HasDevice())
        {
            std::string const Path = PrepareFixedPath(Paths[i].GetCharPtr());
            // Any non-zero result counts as failure and leaves the entry null.
            if (D3DXCreateTextureFromFileA(GetDevice(), Path.c_str(), &m_LoadingScreens[i]) != 0)
            {
                m_LoadingScreens[i] = nullptr;
            }
        }
    }
}

void CRZ5Graphics::DeleteLoadingScreens()
{
    // Starting at 1 keeps the first texture, which ShowLoadText's forward search wraps round to
    // once later entries are released.
    for (size_t i = 1; i < m_LoadingScreens.size(); ++i)
    {
        if (m_LoadingScreens[i] != nullptr)
        {
            m_LoadingScreens[i]->Release();
            m_LoadingScreens[i] = nullptr;
        }
    }
}

bool CRZ5Graphics::HasLoadingScreen(int32_t n) const
{
    // An index out of range or a released entry gives false.
    return n >= 0 && static_cast<size_t>(n) < m_LoadingScreens.size() && m_LoadingScreens[static_cast<size_t>(n)] != nullptr;
}

void CRZ5Graphics::ShowLoadText(CString const& Text, bool bWholeFrame, bool bNextScreen)
{
    // The font is looked up only once; a missing font stays null and is not looked up again.
    if (!m_bLoadingFontLooked)
    {
        m_bLoadingFontLooked = true;
        m_pLoadingFont = GetFont(LOADING_FONT);
    }
    if (!bWholeFrame)
    {
        // Text alone draws into whatever frame is in progress, without beginning a scene of its
        // own.
        if (m_pLoadingFont != nullptr && HasDevice())
        {
            CVector2<int> Screen(0, 0);
            m_pLoadingFont->RenderToScreen(Text, FONT_CENTRE, CENTER, CRect<int>(), CVector2<int>(0, 0), Screen);
        }
        return;
    }
    auto const n = static_cast<int32_t>(m_LoadingScreens.size());
    if (bNextScreen)
    {
        // Advancing stops at the last entry rather than wrapping.
        ++m_nLoadingScreen;
        if (m_nLoadingScreen >= n)
        {
            m_nLoadingScreen = n - 1;
        }
    }
    // With no entries this stays -1, and DrawLoadingFrame then draws only the text.
    m_nShownScreen = -1;
    if (n > 0)
    {
        // From the current entry, the first that holds a texture; the last tried when none does.
        int32_t nIndex = std::clamp(m_nLoadingScreen, 0, n - 1);
        // With entries [texture, null, null] and current 1, it tries 1, then 2, then 0 and shows
        // 0; if every entry is null, the n tries end on the last index tried.
        for (int32_t nStep = 0; nStep < n; ++nStep)
        {
            if (m_LoadingScreens[static_cast<size_t>(nIndex)] != nullptr || nStep == n - 1)
            {
                break;
            }
            nIndex = (nIndex + 1) % n;
        }
        m_nShownScreen = nIndex;
    }
    DrawLoadingFrame(Text);
}

void CRZ5Graphics::DrawLoadingFrame(CString const& Text)
{
    if (!HasDevice() || !IsDeviceOK())
    {
        return;
    }
    IDirect3DDevice9* const pDevice = GetDevice();
    D3DXMATRIX Identity;
    D3DXMatrixIdentity(&Identity);
    pDevice->SetTransform(D3DTS_WORLD, &Identity);
    pDevice->SetTransform(D3DTS_VIEW, &Identity);
    D3DXMATRIX Projection;
    // Identity world and view with a 1024 by 768 orthographic projection place vertex units
    // directly on a virtual screen of that size centred on 0.
    D3DXMatrixOrthoLH(&Projection, 1024.0f, 768.0f, 0.0f, 1.0f);
    pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
    BeginScene(false);
    ClearScene();
    if (m_nShownScreen >= 0)
    {
        pDevice->SetTexture(0, m_LoadingScreens[static_cast<size_t>(m_nShownScreen)]);
        struct SScreenVertex
        {
            float x, y, z, u, v;
        };
        float const vX = 512.0f;
        float const vY = 512.0f;
        float const vZ = 0.5f;
        // The picture spans 1024 by 1024 units, so its top and bottom run 128 units past the
        // 768-high view and are cut off; v runs from 1 at the bottom to 0 at the top.
        SScreenVertex const Fan[4] = {{-vX, -vY, vZ, 0.0f, 1.0f}, {vX, -vY, vZ, 1.0f, 1.0f}, {vX, vY, vZ, 1.0f, 0.0f},
                                      {-vX, vY, vZ, 0.0f, 0.0f}};
        pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, Fan, sizeof(SScreenVertex));
    }
    // The text is drawn after the picture so it lies on top, in a strip near the bottom of the
    // real resolution.
    if (m_pLoadingFont != nullptr)
    {
        CPoint<int> const Screen = GetResolution();
        CVector2<int> Parent(1, 1);
        m_pLoadingFont->RenderToScreen(Text, FONT_CENTRE, CENTER, CRect<int>(0, Screen.y - 108, Screen.x, 100),
                                       CVector2<int>(0, 0), Parent);
    }
    // The frame is ended and presented at once rather than waiting for another draw.
    EndScene();
    PresentScene();
}

void CRZ5Graphics::LoadCityView(int32_t playerCulture)
{
    // Any previous city view is freed first.
    UnloadCityView();
    std::vector<CString> names;
    if (CGraphicalCultureTypeDataBase const* const pCultures = CGraphicalCultureTypeDataBase::GetInstance())
    {
        for (int32_t index = 0; index < pCultures->GetNumberOfTypes(); ++index)
        {
            CGraphicalCultureType const* const pType = pCultures->GetCultureType(index);
            // A null culture type still takes a slot, with an empty name, so positions in the list
            // stay aligned with culture indices such as playerCulture.
            names.push_back(pType != nullptr ? pType->GetName() : CString());
        }
    }
    m_pCityView = std::make_unique<CCityView>(*this, std::move(names));
    m_pCityView->LoadViews(playerCulture);
    // The view starts hidden once its scenes are loaded.
    m_pCityView->Hide();
}

void CRZ5Graphics::UnloadCityView()
{
    m_pCityView.reset();
}
