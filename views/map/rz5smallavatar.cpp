// The game's unit figures: shield and zoom switching, unit colours, and the repository over the animation folders.
#include "views/map/rz5smallavatar.h"

#include <algorithm>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "graphics/models/vqxatype.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "views/map/rz5graphics.h"
#include "views/map/shieldobject.h"

namespace
{
// SetYRotate turns the shield back against the figure only while the stored animation is exactly
// this name.
char const* const IDLE_ANIMATION = "idle";
char const* const AVATAR_TYPES_SESSION = "UNNAMED_SESSION";
char const* const AVATAR_MODEL_EXTENSION = ".vqxa";
char const* const AVATAR_TEXTURE_EXTENSION = ".dds";

// Returns the part of a path after its last slash or backslash, or the whole path when it has
// neither; for example "gfx/anims/a.vqxa" gives "a.vqxa".
std::string FileNameOf(std::string const& Path)
{
    size_t const At = Path.find_last_of("/\\");
    return At == std::string::npos ? Path : Path.substr(At + 1);
}

// A name that would break out of its quotes in the generated definition text.
bool BreaksDefinitionText(std::string const& Text)
{
    // A quote, any byte below 0x20 or DEL counts, because TypeText writes the full path inside the
    // quotes of an xfile value.
    return std::any_of(Text.begin(), Text.end(),
                       [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}
} // namespace

CRZ5SmallAvatar::CRZ5SmallAvatar(CString const& Model, CRZ5Graphics* pGraphics, CGraphicsSet* pSet,
                                 CGraphicsSet* pSecondSet)
    : CSmallAvatar(Model, pGraphics, pSet, pSecondSet), m_pOwnGraphics(pGraphics), m_pShieldSet(pSecondSet)
{
    // The shield is made once and lives as long as the avatar. It draws from the graphics' flag
    // atlas, has no type, and is not a stack shield, so it gets the larger 5 by 3 plate and no
    // retreat image.
    m_pShield = new CShield3dObject(*pGraphics, pGraphics->GetFlagTexturemap(), nullptr, false);
    // The shield is raised by SHIELD_HEIGHT. Once it is attached below, the offset is taken in the
    // avatar's frame, so it stays above the figure.
    m_pShield->SetTranslation(CVector3<float>(0.0f, SHIELD_HEIGHT, 0.0f));
    m_pShieldSet->Add3dObject(m_pShield);
    // The shield stays off until a zoom-out. It is detached from wherever adding it to the set put
    // it and attached to the avatar, so it follows the figure's moves and turns.
    m_pShield->Deactivate();
    m_pShield->Detach();
    m_pShield->AttachTo(this);
}

CRZ5SmallAvatar::~CRZ5SmallAvatar()
{
    // The shield is deleted through the graphics together with the set it was added to, so it
    // leaves that set before it goes.
    if (m_pShield != nullptr)
    {
        m_pOwnGraphics->Delete3dObject(m_pShield, *m_pShieldSet);
        m_pShield = nullptr;
    }
}

CGraphicalObject* CRZ5SmallAvatar::GetShownObject() const
{
    if (m_bZoomedOut)
    {
        return m_pShield;
    }
    return GetCurrent();
}

void CRZ5SmallAvatar::Activate()
{
    // Zoomed in, the base's own activation runs. Zoomed out, only the shield is turned on, the
    // animation objects stay off, and m_bActive still marks the avatar as on.
    if (!m_bZoomedOut)
    {
        CSmallAvatar::Activate();
        return;
    }
    m_bActive = true;
    m_pShield->Activate();
}

void CRZ5SmallAvatar::SetRenderMask(unsigned int nMask)
{
    CSmallAvatar::SetRenderMask(nMask);
    // The shield takes the same mask as the figure, so both are drawn on the same passes.
    m_pShield->SetRenderMask(nMask);
}

void CRZ5SmallAvatar::DeactivateAll()
{
    CSmallAvatar::DeactivateAll();
    if (m_pShield != nullptr)
    {
        m_pShield->Deactivate();
    }
}

bool CRZ5SmallAvatar::SetTexture(CString const& Name)
{
    // Remembers whether the base accepted a texture for the name. While it did, SetCountryTag
    // leaves the unit colours alone.
    m_bCountryTexture = CSmallAvatar::SetTexture(Name);
    return m_bCountryTexture;
}

void CRZ5SmallAvatar::SetCountryTag(CCountryTag* pTag)
{
    m_pCountryTag = pTag;
    // The shield gets the tag in every case, or a default-constructed tag when there is none. The
    // colours below apply only with a tag and no country texture.
    m_pShield->SetCountryTag(pTag != nullptr ? *pTag : CCountryTag());
    if (m_bCountryTexture || pTag == nullptr)
    {
        return;
    }
    // With no country database, or no country for the tag, the figure keeps the colours it had.
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    CCountry const* const pCountry = pCountries != nullptr ? pCountries->GetCountry(*pTag) : nullptr;
    if (pCountry == nullptr)
    {
        return;
    }
    CColor const First = pCountry->GetUnitColor(0);
    CColor const Second = pCountry->GetUnitColor(1);
    CColor const Third = pCountry->GetUnitColor(2);
    // Each of the idle, walk and fire objects that is a model gets the country's unit colours 0, 1
    // and 2. A null object or one of another kind fails the cast and is skipped.
    for (C3dVisibleObject* pObject : {GetIdle(), GetWalk(), GetFire()})
    {
        if (auto* const pFigure = dynamic_cast<CVqxaObject*>(pObject))
        {
            pFigure->SetColors(First, Second, Third);
        }
    }
}

bool CRZ5SmallAvatar::SetAnimation(CString const& Name, bool bLoop)
{
    // The name is stored before the zoom check so that SetZoomedOut(false) can replay it. Zoomed
    // out, nothing else changes and true is returned.
    m_Animation = Name;
    if (m_bZoomedOut)
    {
        return true;
    }
    return CSmallAvatar::SetAnimation(Name, bLoop);
}

void CRZ5SmallAvatar::SetYRotate(float fAngle)
{
    C3dObject::SetYRotate(fAngle);
    // For idle, the shield's own turn of −fAngle under the avatar's fAngle sums to none; for
    // example, avatar 90 and shield −90 leave the shield facing as before. Any other animation
    // gives the shield 0, so it turns with the avatar.
    m_pShield->SetYRotate(m_Animation == CString(IDLE_ANIMATION) ? -fAngle : 0.0f);
}

void CRZ5SmallAvatar::SetZoomedOut(bool bZoomedOut)
{
    // Outside the frustum, or while inactive, whatever shows now is turned off and m_bZoomedOut is
    // left as it was. A later call with the figure in view then does the switch.
    if (!GetInFrustum() || !IsActive())
    {
        CGraphicalObject* const pShown = GetShownObject();
        if (pShown != nullptr && pShown->IsActive())
        {
            pShown->Deactivate();
        }
        return;
    }
    // Work is done only on a change. Zooming out turns everything off and the shield on. Zooming
    // in clears the flag first, so SetAnimation reaches the base and restores the stored
    // animation, this time without looping.
    if (!m_bZoomedOut)
    {
        if (bZoomedOut)
        {
            DeactivateAll();
            m_pShield->Activate();
            m_bZoomedOut = true;
        }
    }
    else if (!bZoomedOut)
    {
        m_bZoomedOut = false;
        SetAnimation(m_Animation, false);
    }
    // In every case the object that should show ends up active: the animation object after zooming
    // in, or the shield if it was turned off while out of view.
    CGraphicalObject* const pShown = GetShownObject();
    if (pShown != nullptr && !pShown->IsActive())
    {
        pShown->Activate();
    }
}

std::vector<CString> CRZ5SmallAvatarRepository::AnimationFiles(char const* pExtension)
{
    CDirectorySettings const& Settings = CDirectorySettings::Current();
    int32_t const nGfx = CDirectorySettings::GFX;
    std::string const Extension = pExtension;
    std::vector<CDirectorySettings::SCollectedFile> const Files =
        Settings.CollectFiles(nGfx, CString(pExtension), CString(ANIMS_SUBFOLDER));
    std::string const ModFolder = std::string(Settings.GetModDirectory(nGfx).GetCharPtr()) + ANIMS_SUBFOLDER;
    // A file counts as the mod's when its path starts with the mod directory plus the anims
    // subfolder. With mod action none or an empty mod directory, every file counts as the game's.
    bool const bMod = Settings.GetModAction(nGfx) != CDirectorySettings::MOD_NONE && !Settings.GetModDirectory(nGfx).IsEmpty();
    std::vector<CString> ModPaths;
    std::vector<CString> GamePaths;
    for (CDirectorySettings::SCollectedFile const& File : Files)
    {
        std::string const Path = File.m_Path.GetCharPtr();
        std::string const Name = FileNameOf(Path);
        // A name is kept only if it is longer than the extension and ends in it, with a
        // case-sensitive comparison; a file named just ".vqxa" is skipped.
        if (Name.size() <= Extension.size() || Name.compare(Name.size() - Extension.size(), Extension.size(), Extension) != 0)
        {
            continue;
        }
        bool const bModFile = bMod && Path.compare(0, ModFolder.size(), ModFolder) == 0;
        (bModFile ? ModPaths : GamePaths).push_back(File.m_Path);
    }
    // The mod's paths come first and the game's after, each group in the order CollectFiles
    // returned them.
    ModPaths.insert(ModPaths.end(), GamePaths.begin(), GamePaths.end());
    return ModPaths;
}

CString CRZ5SmallAvatarRepository::TypeText(std::vector<CString> const& Paths)
{
    // The text is one objectTypes block with one animatedType entry per path. Each entry names the
    // type after the file and points xfile at the full path.
    std::string Text = "\nobjectTypes = {\n";
    for (CString const& Path : Paths)
    {
        std::string const Full = Path.GetCharPtr();
        std::string const Name = FileNameOf(Full);
        if (BreaksDefinitionText(Full))
        {
            Log(__FILE__, __LINE__, LOG_KEY_ERROR)
                << "The model file " << Path << " holds a quote or a control byte in its path and is skipped.";
            continue;
        }
        Text += "\nanimatedType ={ \n";
        // The last five characters, the length of ".vqxa", are cut, so "soldier.vqxa" is named
        // "soldier"; names from AnimationFiles are always longer than that.
        Text += "\nname = \"" + Name.substr(0, Name.size() - 5) + "\"";
        Text += "\nxfile = \"" + Full + "\"";
        Text += "\n}\n";
    }
    Text += "\n}\n";
    return CString(Text.c_str());
}

void CRZ5SmallAvatarRepository::ReadFromFolder(CString const&, CGraphicsObject& Graphics)
{
    // A fresh blob is made on each call and held in m_pText, so the text outlives this call while
    // the reader parses it.
    m_pText = std::make_unique<CBlob>();
    std::string const Text = TypeText(AnimationFiles(AVATAR_MODEL_EXTENSION)).GetCharPtr();
    m_pText->Append(Text.data(), static_cast<uint32_t>(Text.size()));
    // The memory file reads straight from the blob. The text lexer and the reader parse it under
    // the session name, and the graphics reads the types from that reader.
    CReader Reader(new CTextLexer(new CMemoryFile(m_pText.get(), false, FILETYPE_TEXT)), CString(AVATAR_TYPES_SESSION));
    Graphics.Read(Reader);
}

void CRZ5SmallAvatarRepository::ReadTexturesFromFolder(CString const&, CGraphicsObject& Graphics)
{
    for (CString const& Path : AnimationFiles(AVATAR_TEXTURE_EXTENSION))
    {
        std::string const Name = FileNameOf(Path.GetCharPtr());
        // Each texture is keyed by its file name without the last four characters, the length of
        // ".dds"; for example, "uniform.dds" is stored under "uniform" with its full path.
        m_Textures[CString(Name.substr(0, Name.size() - 4).c_str())] = Path;
    }
    m_pGraphics = &Graphics;
}
