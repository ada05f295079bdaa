// Graphics definition files: the top-level blocks, the type factory, readying types per load phase, and creating objects by type name.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/data/discfile.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "graphics/models/arrow.h"
#include "graphics/models/particles.h"
#include "graphics/models/scenequads.h"
#include "graphics/models/skinnedmesh.h"
#include "graphics/models/vqxatype.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/meshtype.h"
#include "graphics/render/primitives.h"
#include "graphics/sprites/sprite.h"
#include "graphics/sprites/tiledsprites.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/text/maptext.h"
#include "graphics/text/systemfont.h"
#include "graphics/text/textsprite.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"

namespace
{
char const* const GRAPHICS_SESSION = "gfx";
char const* const DEFINITION_EXTENSION = ".gfx";

CLogStream DefinitionErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// True only when the name is longer than the extension and ends with it, so a bare ".gfx" is
// rejected; for "ui.gfx" (6 > 4) the comparison starts at index 2.
bool IsDefinitionFileName(std::string const& Name)
{
    std::string const Extension = DEFINITION_EXTENSION;
    return Name.size() > Extension.size() && Name.compare(Name.size() - Extension.size(), Extension.size(), Extension) == 0;
}

// Works on a copy; the cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string LowerCase(std::string Text)
{
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

// The pairs of a table in order, for walks that may change the table.
template <class T>
std::vector<T*> TableCopy(CAssociativeArray<CString, T*>& Table)
{
    // Only the values are kept, in the order ForEach visits them; the keys are dropped.
    std::vector<T*> Copy;
    Table.ForEach([&Copy](T* pType) { Copy.push_back(pType); });
    return Copy;
}
} // namespace

// Top-level blocks of a definition file: each type block fills its own table, both font keywords
// share one reader, and any other key goes to the CPersistent base.
void CGraphicsObject::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SPRITE_TYPES:
        Reader.Read(m_2dTypes, *this);
        break;
    case KEYWORD_OBJECT_TYPES:
        Reader.Read(m_3dTypes, *this);
        break;
    case KEYWORD_LIGHT_TYPES:
        Reader.Read(m_LightTypes, *this);
        break;
    case KEYWORD_FONTS:
    case KEYWORD_BITMAPFONTS:
        ReadFontBlock(Reader);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

void CGraphicsObject::ReadFontBlock(CReader& Reader)
{
    // Either block may hold either kind; each font lands in its kind's table.
    CAssociativeArray<CString, CDrawingFont*> Fonts;
    // The fonts are read into a temporary table first so each can be sorted by its dynamic type
    // afterwards.
    Reader.Read(Fonts, *this);
    for (auto const& Pair : Fonts.GetPairs())
    {
        if (auto* const pBitmapFont = dynamic_cast<CBitmapFont*>(Pair.m_Value))
        {
            m_BitmapFonts.Add(Pair.m_Key, pBitmapFont);
        }
        else
        {
            m_Fonts.Add(Pair.m_Key, Pair.m_Value);
        }
    }
}

// The system-font table is searched first and linearly, so a system font shadows a bitmap font of
// the same name; if none matches, the answer is whatever the bitmap table gives for the name.
CDrawingFont* CGraphicsObject::GetFont(CString const& Name) const
{
    for (auto const& Pair : m_Fonts.GetPairs())
    {
        if (Pair.m_Key == Name)
        {
            if (auto* const pFont = dynamic_cast<CDrawingFont*>(Pair.m_Value))
            {
                return pFont;
            }
        }
    }
    return m_BitmapFonts.Get(Name);
}

// A missing type is built on demand with fixed construction values and registered under the name,
// so later calls with the same name reuse it. The result is null only when Instantiate gives null;
// otherwise the object is recorded as owned, gets its text, and hangs under the given parent or
// the 2D root.
C2dObject* CGraphicsObject::CreateTextSprite(CString const& TypeName, CString Text, CString FontName,
                                             CString TextureName, unsigned short nMaxWidth, unsigned short nMaxHeight,
                                             CVector2<unsigned int> Border, C2dObject* pParent,
                                             FontFormatting eFormat, bool bFixed)
{
    C2dObjectType* pType = GetSpriteType(TypeName);
    if (pType == nullptr)
    {
        pType = new CTextSpriteType(*this, nullptr, 1, CVector2<unsigned int>(120, 200));
        pType->SetName(TypeName);
        m_2dTypes.Add(TypeName, pType);
    }
    // The resolution is narrowed to unsigned short for the object's screen size.
    C2dObject* const pObject = pType->Instantiate(
        CVector2<unsigned short>(static_cast<unsigned short>(m_Resolution.x), static_cast<unsigned short>(m_Resolution.y)));
    if (pObject == nullptr)
    {
        return nullptr;
    }
    m_Owned2dObjects.push_back(pObject);
    pObject->SetText(this, Text, FontName, TextureName, nMaxWidth, nMaxHeight, Border, eFormat, bFixed);
    pObject->AttachTo(pParent != nullptr ? pParent : m_p2dRoot.get());
    return pObject;
}

// Type factory keyed by keyword: flare and gun-smoke keywords both build a flare type, mesh types
// get the effect pool and handler, and the animated mesh type forces the animation handler into
// being.
std::unique_ptr<CPersistent> CGraphicsObject::Create(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SPRITE_TYPE:
        return std::make_unique<CSpriteType>(*this);
    case KEYWORD_CORNERED_TILE_SPRITE_TYPE:
        return std::make_unique<CCorneredTileSpriteType>(*this);
    case KEYWORD_RESIZEABLE_SPRITE_TYPE:
        return std::make_unique<CResizeableSpriteType>(*this);
    case KEYWORD_PROGRESSBARTYPE:
        return std::make_unique<CProgressbarSpriteType>(*this);
    case KEYWORD_MESH_TYPE:
        return std::make_unique<CMeshType>(m_pEffectPool, &m_EffectHandler);
    case KEYWORD_LIGHT_TYPE:
        return std::make_unique<CLightType>();
    case KEYWORD_ANIMATED_MESH_TYPE:
        return std::make_unique<CAnimatedMeshType>(*this, &m_EffectHandler, &m_TextureHandler, &GetAnimationHandler());
    case KEYWORD_ANIMATED_TYPE:
        return std::make_unique<CVqxaType>(*this, m_pEffectPool, &m_EffectHandler);
    case KEYWORD_ARROW_TYPE:
        return std::make_unique<CArrowType>(*this);
    case KEYWORD_FLARE_TYPE:
    case KEYWORD_GUN_SMOKE:
        return std::make_unique<CFlareType>(*this);
    case KEYWORD_PARTICLE_TYPE:
        return std::make_unique<CParticleType>(*this);
    case KEYWORD_PROGRESSBAR3D_TYPE:
        return std::make_unique<CProgressbar3DType>(*this);
    case KEYWORD_PANEL_TYPE:
        return std::make_unique<CPanelType>(*this);
    case KEYWORD_FONT:
        return std::make_unique<CD3dFont>(*this);
    case KEYWORD_BITMAPFONT:
        return std::make_unique<CBitmapFont>(*this);
    case KEYWORD_TEXT_SPRITE_TYPE:
        return std::make_unique<CTextSpriteType>(*this);
    case KEYWORD_MAP_TEXT_TYPE:
        return std::make_unique<CMapTextType>(*this, &m_EffectHandler);
    case KEYWORD_ANIMATEDMAPTEXT:
        return std::make_unique<CAnimatedMapTextType>(*this);
    default:
        // Game-level types are not graphics: the reader skips a token, the skip is counted in
        // m_nPassedOverTypes, and null tells the caller nothing was built.
        if (IsGameTypeKeyword(nKey))
        {
            Reader.SkipToken();
            ++m_nPassedOverTypes;
            return nullptr;
        }
        // Keywords no case or game check matches fall through to the CFactory base.
        return CFactory::Create(Reader, nKey);
    }
}

// Exactly five keywords count as game types; every other keyword answers false.
bool CGraphicsObject::IsGameTypeKeyword(int nKey)
{
    switch (nKey)
    {
    case KEYWORD_MASKED_SHIELD_TYPE:
    case KEYWORD_FLAG_TYPE:
    case KEYWORD_PROJECTION_TYPE:
    case KEYWORD_PROVINCE_TYPE:
    case KEYWORD_PROVINCE_WATER_TYPE:
        return true;
    default:
        return false;
    }
}

// Created on first use; the device and settings are bound only at that moment, so later calls
// return the same handler without rebinding.
CAnimationHandler& CGraphicsObject::GetAnimationHandler()
{
    if (m_pAnimationHandler == nullptr)
    {
        m_pAnimationHandler = std::make_unique<CAnimationHandler>();
        m_pAnimationHandler->SetDevice(m_pDevice, m_pSettings);
    }
    return *m_pAnimationHandler;
}

bool CGraphicsObject::ReadGraphicsDefinitionFile(CString const& Path)
{
    try
    {
        // Ownership of the lexer passes to the reader through release; the file object is handed
        // to the lexer as a raw pointer.
        auto pLexer = std::make_unique<CTextLexer>(new CBufferedInputDiscFile(Path, false));
        CReader Reader(pLexer.release(), CString(GRAPHICS_SESSION));
        Read(Reader);
        return true;
    }
    catch (CFileException const& Exception)
    {
        DefinitionErrorLog() << Exception.GetInfo();
        return false;
    }
}

// Collects every entry whose lower-cased name ends in the extension, sorts the names so files are
// read in alphabetical order, and returns how many files read without a file exception. When the
// folder cannot be opened, the error is logged and 0 is returned.
int32_t CGraphicsObject::ReadGraphicsDefinitions(CString const& Folder)
{
    std::vector<std::string> Names;
    if (DIR* const pFolder = opendir_fixed(Folder.GetCharPtr()))
    {
        while (dirent const* const pEntry = readdir(pFolder))
        {
            std::string const Name = LowerCase(pEntry->d_name);
            if (IsDefinitionFileName(Name))
            {
                Names.push_back(Name);
            }
        }
        closedir(pFolder);
    }
    else
    {
        DefinitionErrorLog() << "No graphics definition folder " << Folder << ".";
        return 0;
    }
    std::sort(Names.begin(), Names.end());
    std::string Prefix = Folder.GetCharPtr();
    // A separator is added unless the folder already ends in one or is empty; "data/gfx" with
    // "a.gfx" gives "data/gfx/a.gfx".
    if (!Prefix.empty() && Prefix.back() != '/' && Prefix.back() != '\\')
    {
        Prefix += '/';
    }
    int32_t nRead = 0;
    for (std::string const& Name : Names)
    {
        nRead += ReadGraphicsDefinitionFile(CString((Prefix + Name).c_str())) ? 1 : 0;
    }
    return nRead;
}

// Every 3D type that is handed over shares the one used-render-block list of this graphics object.
void CGraphicsObject::HandOverRenderBlocks(C3dObjectType* pType)
{
    pType->SetUsedRenderBlocks(&m_UsedRenderBlocks);
}

// Readies every always-loaded type. With a device, scissor testing is on and depth testing off
// during initialisation, and the scissor rectangle is saved first and restored after; afterwards
// scissor testing ends up off and depth testing on. Without a device, the types are still
// initialised.
void CGraphicsObject::InitGraphics()
{
    RECT Scissor{};
    if (m_pDevice != nullptr)
    {
        m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
        m_pDevice->GetScissorRect(&Scissor);
    }
    for (C3dObjectType* pType : TableCopy(m_3dTypes))
    {
        // Only 3D types whose initialisation reports success receive the render-block list.
        if (pType->InitForDevice(*this, CObjectType::LOAD_ALWAYS))
        {
            HandOverRenderBlocks(pType);
        }
    }
    for (C2dObjectType* pType : TableCopy(m_2dTypes))
    {
        pType->InitForDevice(*this, CObjectType::LOAD_ALWAYS);
    }
    if (m_pDevice != nullptr)
    {
        m_pDevice->SetScissorRect(&Scissor);
        m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    }
}

// Always-loaded types are handled by InitGraphics, so that phase is ignored here; here 2D types
// come before 3D types.
void CGraphicsObject::InitLoadType(CObjectType::LOAD_TYPE eType)
{
    if (eType == CObjectType::LOAD_ALWAYS)
    {
        return;
    }
    for (C2dObjectType* pType : TableCopy(m_2dTypes))
    {
        if (pType->GetLoadType() == eType)
        {
            pType->InitForDevice(*this, eType);
        }
    }
    for (C3dObjectType* pType : TableCopy(m_3dTypes))
    {
        // The short circuit calls InitForDevice only for types of the requested phase.
        if (pType->GetLoadType() == eType && pType->InitForDevice(*this, eType))
        {
            HandOverRenderBlocks(pType);
        }
    }
}

// Mirrors InitLoadType for the same phase; nothing is done about the render-block list.
void CGraphicsObject::DeInitLoadType(CObjectType::LOAD_TYPE eType)
{
    if (eType == CObjectType::LOAD_ALWAYS)
    {
        return;
    }
    for (C2dObjectType* pType : TableCopy(m_2dTypes))
    {
        if (pType->GetLoadType() == eType)
        {
            pType->DeInitForDevice(*this, eType);
        }
    }
    for (C3dObjectType* pType : TableCopy(m_3dTypes))
    {
        if (pType->GetLoadType() == eType)
        {
            pType->DeInitForDevice(*this, eType);
        }
    }
}

// The type is initialised with the default phase and gets the render-block list whatever the
// initialisation returns, and only then is it registered under the name.
void CGraphicsObject::Add3dType(CString const& Name, C3dObjectType* pType)
{
    pType->InitForDevice(*this);
    HandOverRenderBlocks(pType);
    m_3dTypes.Add(Name, pType);
}

// Names with no 3D type are skipped. Each found type is de-initialised, its first pair is dropped
// from a rebuilt table, and the type is deleted only after the table no longer lists it there.
void CGraphicsObject::UnloadTypes(CArray<CString> const& Names)
{
    for (CString const& Name : Names)
    {
        C3dObjectType* const pType = m_3dTypes.Get(Name);
        if (pType == nullptr)
        {
            continue;
        }
        pType->DeInitForDevice(*this);
        // The table removes the last pair of a name; the first one is wanted.
        CAssociativeArray<CString, C3dObjectType*> Kept;
        bool bRemoved = false;
        for (auto const& Pair : m_3dTypes.GetPairs())
        {
            if (!bRemoved && Pair.m_Value == pType)
            {
                bRemoved = true;
                continue;
            }
            Kept.Add(Pair.m_Key, Pair.m_Value);
        }
        m_3dTypes = Kept;
        delete pType;
    }
}

CLightType* CGraphicsObject::GetLightType(CString const& Name) const
{
    return m_LightTypes.Get(Name);
}

// Each name is logged at most once, whatever its kind, so a sprite type and an object type with
// the same name give one message; the search of earlier names is linear.
void CGraphicsObject::ReportMissingType(char const* pKind, CString const& Name)
{
    for (CString const& Reported : m_ReportedMissingNames)
    {
        if (Reported == Name)
        {
            return;
        }
    }
    m_ReportedMissingNames.push_back(Name);
    DefinitionErrorLog() << "No " << pKind << " named \"" << Name << "\".";
}

// Returns null for an unknown type or a failed Instantiate. A non-empty Text leads to a centred,
// wrapped SetText at zero position and size, and bAlwaysInFront wins over pParent when choosing
// the parent.
C2dObject* CGraphicsObject::CreateVisible2dObj(CString const& Name, C2dObject* pParent, bool bAlwaysInFront,
                                               CString& Text)
{
    C2dObjectType* const pType = GetSpriteType(Name);
    if (pType == nullptr)
    {
        ReportMissingType("sprite type", Name);
        return nullptr;
    }
    C2dObject* const pObject = pType->Instantiate(
        CVector2<unsigned short>(static_cast<unsigned short>(m_Resolution.x), static_cast<unsigned short>(m_Resolution.y)));
    if (pObject == nullptr)
    {
        return nullptr;
    }
    m_Owned2dObjects.push_back(pObject);
    if (!Text.IsEmpty())
    {
        pObject->SetText(this, CString(), Text, CString(), 0, 0, CVector2<unsigned int>(0, 0), FONT_CENTRE, true);
    }
    if (bAlwaysInFront)
    {
        pObject->AttachTo(m_pAlwaysInFrontRoot.get());
    }
    else
    {
        pObject->AttachTo(pParent != nullptr ? pParent : m_p2dRoot.get());
    }
    return pObject;
}

// The object is added to the set only when the type exists and Instantiate gives an object;
// otherwise null is returned.
C3dVisibleObject* CGraphicsObject::CreateVisible3dObj(CString const& Name, CGraphicsSet& Set)
{
    C3dObjectType* const pType = GetType(Name);
    if (pType == nullptr)
    {
        ReportMissingType("object type", Name);
        return nullptr;
    }
    C3dVisibleObject* const pObject = pType->Instantiate();
    if (pObject != nullptr)
    {
        Set.Add3dObject(pObject);
    }
    return pObject;
}

CLight* CGraphicsObject::CreateLight(CString const& Name, CGraphicsSet& Set)
{
    // Builds the light through the name-only overload, then registers it with the set when it is
    // not null.
    CLight* const pLight = CreateLight(Name);
    if (pLight != nullptr)
    {
        Set.AddLight(pLight);
    }
    return pLight;
}

// Built directly rather than from a type; the object is recorded as owned and hangs under the
// given parent or the 2D root.
C2dPieChart* CGraphicsObject::Create2dPieChart(C2dObject* pParent)
{
    auto* const pChart = new C2dPieChart(
        CVector2<unsigned short>(static_cast<unsigned short>(m_Resolution.x), static_cast<unsigned short>(m_Resolution.y)),
        this);
    m_Owned2dObjects.push_back(pChart);
    pChart->AttachTo(pParent != nullptr ? pParent : m_p2dRoot.get());
    return pChart;
}

C2dLineObject* CGraphicsObject::Create2dLineObject(C2dObject* pParent)
{
    auto* const pLine = new C2dLineObject(
        CVector2<unsigned short>(static_cast<unsigned short>(m_Resolution.x), static_cast<unsigned short>(m_Resolution.y)),
        this);
    m_Owned2dObjects.push_back(pLine);
    pLine->AttachTo(pParent != nullptr ? pParent : m_p2dRoot.get());
    return pLine;
}

// AttachTo appends the object as the root's last child and does not detach it first.
void CGraphicsObject::AppendToOrigo(C2dObject* pObject)
{
    pObject->AttachTo(m_p2dRoot.get());
}
