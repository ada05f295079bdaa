// Small avatars: a figure of three frame-animated objects (idle, walk, fire) of which the current one shows, and the repository that registers the figures' mesh types and country textures from folders.
#pragma once

#include <map>
#include <memory>

#include "engine/core/text.h"
#include "graphics/models/vqxatype.h"
#include "graphics/render/graphicalobject.h"

class CBlob;
class CGraphicsSet;

// A unit's little figure; owns its three animation objects.
class CSmallAvatar : public C3dObject
{
public:
    static char const* const FALLBACK_TYPE;

    CSmallAvatar(CString const& Model, CGraphicsObject* pGraphics, CGraphicsSet* pSet, CGraphicsSet* pSecondSet);
    ~CSmallAvatar() override;

    void Activate() override;
    void Deactivate() override;
    void SetRenderMask(unsigned int nMask) override;
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    // The country texture from the repository on all three; false, nothing changed, for a name it lacks.
    bool SetTexture(CString const& Name) override;
    // "idle", "walk" or "fire"; any other name hides the figure and answers false.
    bool SetAnimation(CString const& Name, bool bLoop) override;
    virtual void SetZoomedOut(bool) {}
    virtual void DeactivateAll();
    virtual void ActivateAll();

    C3dVisibleObject* GetCurrent() const { return m_pCurrent; }
    C3dVisibleObject* GetIdle() const { return m_pIdle; }
    C3dVisibleObject* GetWalk() const { return m_pWalk; }
    C3dVisibleObject* GetFire() const { return m_pFire; }
    CString const& GetAnimationName() const { return m_AnimationName; }
    bool HasFireFramesLocator(CString const& Locator) const;
    void AddExtraObjectToLocator(CString const& Locator, C3dVisibleObject* pObject, CString const& Animation,
                                 EExtraAvatarEffect eEffect);
    C3dVisibleObject* GetExtraObjectToLocator(CString const& Locator, CString const& Animation) const;

private:
    C3dVisibleObject* MakeAnimation(CString const& Model, char const* pSuffix);
    CVqxaObject* AnimationNamed(CString const& Animation) const;

    CGraphicsObject* m_pGraphics;
    CGraphicsSet* m_pSet;
    CGraphicsSet* m_pSecondSet;
    C3dVisibleObject* m_pCurrent = nullptr;
    C3dVisibleObject* m_pIdle = nullptr;
    C3dVisibleObject* m_pWalk = nullptr;
    C3dVisibleObject* m_pFire = nullptr;
    CString m_AnimationName;
};

// Supplies the figures' mesh types and the country textures; one per process.
class CSmallAvatarRepository
{
public:
    CSmallAvatarRepository();
    virtual ~CSmallAvatarRepository();
    CSmallAvatarRepository(CSmallAvatarRepository const&) = delete;
    CSmallAvatarRepository& operator=(CSmallAvatarRepository const&) = delete;

    // Registers an animated type for every ".vqxa" file of the folder;
    // names with a double quote or a control byte are skipped (logged).
    virtual void ReadFromFolder(CString const& Folder, CGraphicsObject& Graphics);
    // Maps every ".dds" file of the folder by its name without the extension.
    virtual void ReadTexturesFromFolder(CString const& Folder, CGraphicsObject& Graphics);
    // The path for the name; empty when the name is unknown.
    CString GetTextureForCountry(CString const& Name) const;
    // The definition text the last ReadFromFolder generated; empty before.
    CString GetGeneratedText() const;

    static CSmallAvatarRepository* AccessInstance();
    static void SetInstance(CSmallAvatarRepository* pRepository);
    static void UninitialiseInstance();

protected:
    // What a game's repository fills in its own way.
    std::unique_ptr<CBlob> m_pText;
    CGraphicsObject* m_pGraphics = nullptr;
    std::map<CString, CString> m_Textures;

private:
    static std::unique_ptr<CSmallAvatarRepository> _pInstance;
};

// The repository until the application installs its own: reads nothing.
class CNullSmallAvatarRepository : public CSmallAvatarRepository
{
public:
    void ReadFromFolder(CString const&, CGraphicsObject&) override {}
    void ReadTexturesFromFolder(CString const&, CGraphicsObject&) override {}
};
