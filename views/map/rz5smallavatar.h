// The game's unit figures on the map: the small avatar with its owner's flag shield (only the shield when zoomed out), the construction's figure, and the repository that makes the figures' types from the animation folder.
#pragma once

#include "graphics/models/smallavatar.h"

class CConstruction;
class CCountryTag;
class CRZ5Graphics;
class CShield3dObject;

class CRZ5SmallAvatar : public CSmallAvatar
{
public:
    static constexpr float SHIELD_HEIGHT = 5.0f;

    // The figure's objects go into the first set, its shield (a flat plate
    // of the game's flag atlas) into the second.
    CRZ5SmallAvatar(CString const& Model, CRZ5Graphics* pGraphics, CGraphicsSet* pSet, CGraphicsSet* pSecondSet);
    ~CRZ5SmallAvatar() override;

    void Activate() override;
    void SetRenderMask(unsigned int nMask) override;
    // Turns the figure; an idle figure's shield keeps facing the map (turned
    // back by the angle), a walking or firing one's turns with it.
    void SetYRotate(float fAngle) override;
    // A country texture for the name; once one is set the unit colours no longer apply.
    bool SetTexture(CString const& Name) override;
    // Zoomed out the name is kept for later and the shield stays.
    bool SetAnimation(CString const& Name, bool bLoop) override;
    // Zoomed out only the shield shows; back in, the animation last asked for.
    void SetZoomedOut(bool bZoomedOut) override;
    void DeactivateAll() override;

    // The shield shows the country's flag; without a country texture the
    // figure takes the country's three unit colours. No tag shows the
    // flag of no country ("---").
    void SetCountryTag(CCountryTag* pTag);
    CCountryTag* GetCountryTag() const { return m_pCountryTag; }

    bool IsZoomedOut() const { return m_bZoomedOut; }
    bool HasCountryTexture() const { return m_bCountryTexture; }
    CShield3dObject* GetShield() const { return m_pShield; }
    // What shows now: the shield when zoomed out, else the animation object.
    CGraphicalObject* GetShownObject() const;

private:
    CGraphicsObject* m_pOwnGraphics;
    CGraphicsSet* m_pShieldSet;
    bool m_bZoomedOut = false;
    CShield3dObject* m_pShield = nullptr;
    CCountryTag* m_pCountryTag = nullptr; // not owned
    bool m_bCountryTexture = false;
    CString m_Animation;
};

// A construction's figure (a colonist on his way, a building site).
class CRZ5MovingSmallAvatar : public CSmallAvatar
{
public:
    CRZ5MovingSmallAvatar(CConstruction* pConstruction, CString const& Model, CGraphicsObject* pGraphics,
                          CGraphicsSet* pSet, CGraphicsSet* pSecondSet)
        : CSmallAvatar(Model, pGraphics, pSet, pSecondSet), m_pConstruction(pConstruction)
    {
    }
    CConstruction* GetConstruction() const { return m_pConstruction; }

private:
    CConstruction* m_pConstruction; // not owned
};

// The figures' types and country textures from the animation folders of the
// game and of the mod (the folder argument is not used: the graphics
// folder's mod rule decides): the mod's files first, a mod file hiding the
// game's of the same name, none of the game's under a replacing mod.
class CRZ5SmallAvatarRepository : public CSmallAvatarRepository
{
public:
    static constexpr char const* ANIMS_SUBFOLDER = "/anims/";

    void ReadFromFolder(CString const& Folder, CGraphicsObject& Graphics) override;
    void ReadTexturesFromFolder(CString const& Folder, CGraphicsObject& Graphics) override;

    // The definition text of the model files (full paths), as ReadFromFolder reads it.
    static CString TypeText(std::vector<CString> const& Paths);
    // The files of the animation folders ending in the extension, in that order.
    static std::vector<CString> AnimationFiles(char const* pExtension);
};
