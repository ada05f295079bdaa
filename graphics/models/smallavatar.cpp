// Small avatars: building the figure from its three animation types (falling back to "dozavere_1_walk"), switching and picking, and the repository that generates the types' definition text and maps country textures.
#include "graphics/models/smallavatar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"

// The type each animation falls back to when the model has no type of its own for it; if this type
// is missing as well, that animation stays null.
char const* const CSmallAvatar::FALLBACK_TYPE = "dozavere_1_walk";
// Owns the installed repository; replacing or resetting it deletes the one held before.
std::unique_ptr<CSmallAvatarRepository> CSmallAvatarRepository::_pInstance;

namespace
{
// The three names that SetAnimation and AnimationNamed accept; any other name matches none of the
// objects.
char const* const ANIMATION_IDLE = "idle";
char const* const ANIMATION_WALK = "walk";
char const* const ANIMATION_FIRE = "fire";
// Session name handed to the reader of the generated definition text.
char const* const AVATAR_SESSION = "UNNAMED_SESSION";
// ReadFromFolder strips the last five characters of each name and ReadTexturesFromFolder the last
// four, the lengths of these two extensions.
char const* const MODEL_EXTENSION = ".vqxa";
char const* const TEXTURE_EXTENSION = ".dds";

// A name that would break out of its quotes in the generated definition text.
bool IsUnsafeForDefinitionText(std::string const& Name)
{
    // The byte is read as unsigned, so bytes of 0x80 and above (as in UTF-8 names) are not taken
    // for control bytes; a double quote, any byte below 0x20, and 0x7F count as unsafe.
    return std::any_of(Name.begin(), Name.end(),
                       [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Bare file names with the extension, sorted so that the generated text and the order of the
// texture map do not depend on how the file system lists the folder.
std::vector<std::string> SortedFileNames(CString const& Folder, char const* pExtension)
{
    std::vector<std::string> Names;
    for (CString const& Name : CSystem::AccessInstance()->GetFileNames(Folder, CString(pExtension)))
    {
        Names.emplace_back(Name.GetCharPtr());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}
} // namespace

// Each animation is created in the first set and then moved under the avatar. The figure starts on
// idle with all three hidden until Activate is called.
CSmallAvatar::CSmallAvatar(CString const& Model, CGraphicsObject* pGraphics, CGraphicsSet* pSet,
                           CGraphicsSet* pSecondSet)
    : m_pGraphics(pGraphics), m_pSet(pSet), m_pSecondSet(pSecondSet)
{
    m_pWalk = MakeAnimation(Model, "_walk");
    m_pIdle = MakeAnimation(Model, "_idle");
    m_pFire = MakeAnimation(Model, "_fire");
    for (C3dVisibleObject* pObject : {m_pWalk, m_pFire, m_pIdle})
    {
        if (pObject != nullptr)
        {
            // Detached from wherever creation placed it, then attached under the avatar so it
            // follows the avatar's transform.
            pObject->Detach();
            pObject->AttachTo(this);
        }
    }
    m_pCurrent = m_pIdle;
    DeactivateAll();
}

CSmallAvatar::~CSmallAvatar()
{
    for (C3dVisibleObject** ppObject : {&m_pWalk, &m_pFire, &m_pIdle})
    {
        if (*ppObject != nullptr)
        {
            // Deleted through the same set they were created in; the pointers are nulled so
            // nothing is left pointing at freed objects.
            m_pGraphics->Delete3dObject(*ppObject, *m_pSet);
            *ppObject = nullptr;
        }
    }
    m_pCurrent = nullptr;
}

// Example: model "x" with suffix "_walk" asks for the type "x_walk". If that type is unknown it
// uses FALLBACK_TYPE, and if that is unknown too it returns null, which is why every loop over the
// three objects checks for null.
C3dVisibleObject* CSmallAvatar::MakeAnimation(CString const& Model, char const* pSuffix)
{
    CString const Name = Model + CString(pSuffix);
    // A missing fallback leaves the animation empty.
    CString const Type = m_pGraphics->GetType(Name) != nullptr ? Name : CString(FALLBACK_TYPE);
    if (m_pGraphics->GetType(Type) == nullptr)
    {
        return nullptr;
    }
    return m_pGraphics->CreateVisible3dObj(Type, *m_pSet);
}

// Only the current animation is shown. The flag is what lets SetAnimation show a newly chosen one
// at once.
void CSmallAvatar::Activate()
{
    m_bActive = true;
    if (m_pCurrent != nullptr)
    {
        m_pCurrent->Activate();
    }
}

void CSmallAvatar::Deactivate()
{
    m_bActive = false;
    DeactivateAll();
}

void CSmallAvatar::ActivateAll()
{
    for (C3dVisibleObject* pObject : {m_pIdle, m_pWalk, m_pFire})
    {
        if (pObject != nullptr)
        {
            pObject->Activate();
        }
    }
}

void CSmallAvatar::DeactivateAll()
{
    for (C3dVisibleObject* pObject : {m_pIdle, m_pWalk, m_pFire})
    {
        if (pObject != nullptr)
        {
            pObject->Deactivate();
        }
    }
}

// The mask is stored and passed to all three objects, not only the current one, so switching
// animations keeps it.
void CSmallAvatar::SetRenderMask(unsigned int nMask)
{
    m_nRenderMask = nMask;
    for (C3dVisibleObject* pObject : {m_pIdle, m_pWalk, m_pFire})
    {
        if (pObject != nullptr)
        {
            pObject->SetRenderMask(nMask);
        }
    }
}

bool CSmallAvatar::SetTexture(CString const& Name)
{
    CString const Path = CSmallAvatarRepository::AccessInstance()->GetTextureForCountry(Name);
    if (Path.IsEmpty())
    {
        return false;
    }
    // Every object receives the file path the repository mapped the name to, not the name itself.
    for (C3dVisibleObject* pObject : {m_pIdle, m_pWalk, m_pFire})
    {
        if (pObject != nullptr)
        {
            pObject->SetTexture(Path);
        }
    }
    return true;
}

// The loop flag is ignored. All objects are hidden first, so at most one shows. An unknown name
// still records the name and leaves m_pCurrent as it was.
bool CSmallAvatar::SetAnimation(CString const& Name, bool)
{
    m_AnimationName = Name;
    DeactivateAll();
    C3dVisibleObject* pChosen = nullptr;
    if (Name == CString(ANIMATION_IDLE))
    {
        pChosen = m_pIdle;
    }
    else if (Name == CString(ANIMATION_WALK))
    {
        pChosen = m_pWalk;
    }
    else if (Name == CString(ANIMATION_FIRE))
    {
        pChosen = m_pFire;
    }
    else
    {
        return false;
    }
    // While the avatar is inactive the choice is only recorded; Activate shows it later.
    if (m_bActive && pChosen != nullptr)
    {
        pChosen->Activate();
    }
    m_pCurrent = pChosen;
    return true;
}

// Null for an unknown name, a missing object, or an object that is not a CVqxaObject.
CVqxaObject* CSmallAvatar::AnimationNamed(CString const& Animation) const
{
    C3dVisibleObject* pObject = nullptr;
    if (Animation == CString(ANIMATION_IDLE))
    {
        pObject = m_pIdle;
    }
    else if (Animation == CString(ANIMATION_WALK))
    {
        pObject = m_pWalk;
    }
    else if (Animation == CString(ANIMATION_FIRE))
    {
        pObject = m_pFire;
    }
    return dynamic_cast<CVqxaObject*>(pObject);
}

bool CSmallAvatar::HasFireFramesLocator(CString const& Locator) const
{
    // Only the fire animation is consulted.
    auto const* const pFire = dynamic_cast<CVqxaObject*>(m_pFire);
    return pFire != nullptr && pFire->HasLocatorForFistFrame(Locator);
}

void CSmallAvatar::AddExtraObjectToLocator(CString const& Locator, C3dVisibleObject* pObject,
                                           CString const& Animation, EExtraAvatarEffect eEffect)
{
    if (CVqxaObject* const pAnimation = AnimationNamed(Animation))
    {
        pAnimation->AddExtraObject(Locator, pObject, eEffect);
    }
}

C3dVisibleObject* CSmallAvatar::GetExtraObjectToLocator(CString const& Locator, CString const& Animation) const
{
    CVqxaObject* const pAnimation = AnimationNamed(Animation);
    return pAnimation != nullptr ? pAnimation->GetExtraObject(Locator) : nullptr;
}

float CSmallAvatar::IntersectDistance(CVector2<float>, CMatrix4<float> const& View, CVector3<float> Ray,
                                      CVector3<float>& Hit, bool bOrthogonal)
{
    // Without an idle object there is nothing to meet.
    if (m_pIdle == nullptr || m_pIdle->GetType() == nullptr)
    {
        return -1.0f;
    }
    // The inverse of object-times-view takes the view-space ray into the model's space. The
    // direction goes through its upper 3x3 as a row vector. The origin is the inverse's
    // translation row, which is where the view-space origin lands. The mouse position is not used.
    CMatrix4<float> Inverse = m_Absolute * View;
    Inverse.Invert();
    CVector3<float> const Direction(Ray.x * Inverse(0, 0) + Ray.y * Inverse(1, 0) + Ray.z * Inverse(2, 0),
                                    Ray.x * Inverse(0, 1) + Ray.y * Inverse(1, 1) + Ray.z * Inverse(2, 1),
                                    Ray.x * Inverse(0, 2) + Ray.y * Inverse(1, 2) + Ray.z * Inverse(2, 2));
    CVector3<float> const Origin(Inverse(3, 0), Inverse(3, 1), Inverse(3, 2));
    // The idle type's mesh is used for picking, whichever animation is showing.
    return m_pIdle->GetType()->LineIntersect(Origin, Direction, Hit, bOrthogonal);
}

CSmallAvatarRepository::CSmallAvatarRepository() = default;

CSmallAvatarRepository::~CSmallAvatarRepository() = default;

// Installs a null repository on first use, so callers never receive null and lookups answer empty
// until the application installs its own.
CSmallAvatarRepository* CSmallAvatarRepository::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CNullSmallAvatarRepository>();
    }
    return _pInstance.get();
}

// Takes ownership and deletes the previous repository, so pointers to that one must not be kept.
void CSmallAvatarRepository::SetInstance(CSmallAvatarRepository* pRepository)
{
    _pInstance.reset(pRepository);
}

void CSmallAvatarRepository::UninitialiseInstance()
{
    // The next AccessInstance then installs a fresh null repository.
    _pInstance.reset();
}

CString CSmallAvatarRepository::GetTextureForCountry(CString const& Name) const
{
    auto const Found = m_Textures.find(Name);
    return Found != m_Textures.end() ? Found->second : CString();
}

CString CSmallAvatarRepository::GetGeneratedText() const
{
    if (m_pText == nullptr)
    {
        return CString();
    }
    // Built from the blob's size rather than a terminator, because the appended text carries no
    // trailing zero.
    return CString(std::string(m_pText->GetData(), m_pText->GetSize()).c_str());
}

void CSmallAvatarRepository::ReadFromFolder(CString const& Folder, CGraphicsObject& Graphics)
{
    // A fresh blob on each call, so the generated text holds only this folder's types.
    m_pText = std::make_unique<CBlob>();
    std::string const FolderText = Folder.GetCharPtr();
    std::string Text = "\nobjectTypes = {\n";
    for (std::string const& Name : SortedFileNames(Folder, MODEL_EXTENSION))
    {
        // The folder is checked for each name, so an unsafe folder skips and logs every file in
        // it.
        if (IsUnsafeForDefinitionText(Name) || IsUnsafeForDefinitionText(FolderText))
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
                << "The model file name " << CString(Name.c_str()) << " in " << Folder
                << " holds a quote or a control byte and is skipped.";
            continue;
        }
        Text += "\nanimatedType ={ \n";
        // Example: "dozavere_1_walk.vqxa" gives the type name "dozavere_1_walk", and its xfile is
        // the folder, a backslash and the full file name.
        Text += "\nname = \"" + Name.substr(0, Name.size() - 5) + "\"";
        Text += "\nxfile = \"" + FolderText + "\\" + Name + "\"";
        Text += "\n}\n";
    }
    Text += "\n}\n";
    m_pText->Append(Text.data(), static_cast<uint32_t>(Text.size()));
    // The reader parses straight from the blob the repository keeps, so GetGeneratedText returns
    // exactly what was read.
    CReader Reader(new CTextLexer(new CMemoryFile(m_pText.get(), false, FILETYPE_TEXT)), CString(AVATAR_SESSION));
    Graphics.Read(Reader);
}

void CSmallAvatarRepository::ReadTexturesFromFolder(CString const& Folder, CGraphicsObject& Graphics)
{
    std::string const FolderText = Folder.GetCharPtr();
    // Avoids a doubled separator: the folder "a\" with "b.dds" and the folder "a" with "b.dds"
    // both give "a\b.dds".
    bool const bEndsInBackslash = !FolderText.empty() && FolderText.back() == '\\';
    for (std::string const& Name : SortedFileNames(Folder, TEXTURE_EXTENSION))
    {
        // The key drops the last four characters, so "abc.dds" is filed under "abc". A later file
        // with the same key replaces the earlier path.
        m_Textures[CString(Name.substr(0, Name.size() - 4).c_str())] =
            CString((FolderText + (bEndsInBackslash ? "" : "\\") + Name).c_str());
    }
    m_pGraphics = &Graphics;
}
