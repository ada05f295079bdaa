// The rendering engine's graphics object: the one owner of the Direct3D device while the game draws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/associativearray.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/rect.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/graphics/graphics.h"
#include "graphics/render/collisionobject.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/objecttype.h"
#include "graphics/render/texturehandler.h"
#include "port/platform/win32types.h"
#include "shell/d3d9/d3d9types.h"

struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DSurface9;
struct IDirect3DTexture9;
struct ID3DXEffect;
struct ID3DXEffectPool;
class C2dLineObject;
class CAnimationHandler;
class C2dObject;
class C2dObjectType;
class C2dPieChart;
class CBitmapFont;
enum FontFormatting : int32_t;
class CDrawingFont;
class C3dObjectType;
class C3dVisibleObject;
class CDisplayWindow;
class CGraphicalObject;
class CGraphicsSet;
class CRenderBlock;
class CCamera;
class CGraphicsSettings;
class CLight;
class CLightType;
class CLostDeviceInterface;
class CResolution;
class CTriangleListPrimitive;
class CTriangleStripPrimitive;
template <typename T>
class CVector2;

// 2D and 3D objects drawn since the last BeginScene.
extern int32_t nRendered2dObjects;
extern int32_t nRenderedObjects;

// The graphics object: creates and owns the device, restores it after it
// was lost, sets the baseline states, brackets each frame and owns what is
// drawn with (types, fonts, lights, the texture and effect caches). It is
// the class-wide graphics object from the start of construction to the end
// of destruction. It reads the graphics definition files as its own members
// and is the factory of the types they declare.
class CGraphicsObject : public CGraphics, public CPersistent, public CFactory
{
public:
    // Creates the device on Direct3D (taken over, released with this
    // object) for the window as the settings ask. Without a device the
    // object still exists; HasDevice tells.
    CGraphicsObject(IDirect3D9* pDirect3D, HWND hWindow, CGraphicsSettings& Settings);
    ~CGraphicsObject() override;

    // The graphics object for the game window, or null when no device can be
    // made: the user has then been told in a message box and start-up ends.
    static std::unique_ptr<CGraphicsObject> Create(HWND hWindow, CGraphicsSettings& Settings);
    // The same over a Direct3D object of the caller's (taken over).
    static std::unique_ptr<CGraphicsObject> Create(IDirect3D9* pDirect3D, HWND hWindow, CGraphicsSettings& Settings);

    // The multisample type for the screen size from the settings' level, the
    // video memory and the hardware table; 0 for none. Logs the choice.
    static int32_t ChooseMultisampling(CGraphicsSettings const& Settings, int32_t nWidth, int32_t nHeight);

    bool HasDevice() const { return m_pDevice != nullptr; }
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }
    CPoint<int> GetResolution() const { return m_Resolution; }
    CGraphicsSettings& GetSettings() const { return *m_pSettings; }
    // False without a device and while the device is lost.
    bool IsDeviceOK() const override;
    bool HasResetOccured() const { return m_bResetOccurred; }
    void SetResetOccured(bool bOccurred) { m_bResetOccurred = bOccurred; }
    int32_t GetFrameNumber() const { return m_nFrameNumber; }
    // Null while there is no shadow map.
    ID3DXEffect* GetShadowEffect() const { return m_pShadowEffect; }
    IDirect3DTexture9* GetShadowTexture() const { return m_pShadowTexture; }
    bool AreShadowsAvailable() const { return m_bShadowsAvailable; }
    // The shadow map: one square render target of the settings' size in the
    // first format the device takes, and the effect "gfx\FX\shadowmap.fx".
    void CreateShadowTextures();
    void ReleaseShadowTextures();
    // Draws the set's casters, seen from its first light, into the shadow map.
    void RenderShadowTexture(CDisplayWindow* pWindow, CGraphicsSet const& Set, CVector3<float> const& Position,
                             float fZoom);
    // Opens the shadow-to-scene state; false, with nothing changed, while shadows are off.
    bool RenderShadowBegin(CCamera* pCamera, CLight* pLight);
    void RenderShadowEnd();
    bool IsCompressedTextureFormatOk(D3DFORMAT eFormat);
    // Loads a gamma ramp: 1.0 is the identity; below 0.1 acts as 0.1, above 1.9 as 1.9.
    void SetGamma(float fGamma);
    std::string GetUsedVideoMemoryString() const;
    D3DPRESENT_PARAMETERS const& GetPresentParameters() const { return m_PresentParameters; }
    float GetFramesPerSecond() const { return m_fFramesPerSecond; }

    void BeginScene(bool bClear);
    void ClearScene();
    void ClearScenesZBuffer();
    void EndScene();
    // Counts the frame, presents while the device is usable; a lost present marks the device lost.
    void PresentScene();
    // After a frame is drawn: updates the frame-rate figure once a second.
    void UpdateFrameRate();

    void ResetStates();
    void SetTFactor(unsigned int nColour, bool bModulate, bool bUseTexture, bool bTextureColourOnly);
    void ResetTFactor();

    // Once a frame before drawing: false while the device is lost, and for
    // the frame of the reset.
    bool CheckDevice();
    // Resets the device for the size, refresh rate and mode.
    void SetResolution(CResolution const& Size, int nRefreshRate, bool bFullscreen);
    // Not owned; no duplicate check.
    void AddLostDeviceInterface(CLostDeviceInterface* pInterface);
    // Removes the first entry equal to the pointer.
    void RemoveLostDeviceInterface(CLostDeviceInterface* pInterface);
    void OnLostDevice();
    void OnResetDevice();

    CTextureHandler& GetTextureHandler() { return m_TextureHandler; }
    // The named animations of skinned models; made with the device on first use.
    CAnimationHandler& GetAnimationHandler();
    CEffectHandler& GetEffectHandler() { return m_EffectHandler; }
    ID3DXEffectPool* GetEffectPool() const { return m_pEffectPool; }

    // The tables the definition files fill; each entry is owned from now on.
    void AddFont(CString const& Name, std::unique_ptr<CLostDeviceInterface> pFont);
    // The font of the name: the system fonts first, then the bitmap fonts; null when none has it.
    CDrawingFont* GetFont(CString const& Name) const;
    CAssociativeArray<CString, CBitmapFont*> const& GetBitmapFonts() const { return m_BitmapFonts; }
    // Logs the first miss of a font name; later misses of it stay quiet.
    void ReportMissingFont(CString const& Name) { ReportMissingType("font", Name); }
    void Add2dType(C2dObjectType* pType);
    void Add3dType(C3dObjectType* pType);
    void AddLightType(CLightType* pType);
    C2dObjectType* Get2dType(CString const& Name) const;
    C3dObjectType* Get3dType(CString const& Name) const;
    // A light of the named type, kept in the light list (owned); null for an unknown name.
    CLight* CreateLight(CString const& Name);

    // Graphics definition files. The top-level blocks ("spriteTypes",
    // "objectTypes", "lightTypes", "fonts", "bitmapfonts") fill the tables;
    // a name defined twice keeps both entries and lookups find the first.
    void ReadMember(CReader& Reader, int nKey) override;
    // The type of an entry keyword whose class this engine has; the blocks of
    // the game's own types (IsGameTypeKeyword) are passed over without a word,
    // any other keyword is reported as unexpected; null is answered for both.
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;
    // The type keywords a game's graphics object serves in its own Create:
    // the game's definitions share the interface folder with the engine's.
    static bool IsGameTypeKeyword(int nKey);
    // How many game type blocks this object passed over.
    int32_t GetPassedOverTypeCount() const { return m_nPassedOverTypes; }
    // Definition files are never written.
    void Write(CWriter&) const override {}
    // Reads one file into the tables; false (logged) when it cannot be opened.
    bool ReadGraphicsDefinitionFile(CString const& Path);
    // Reads every ".gfx" file of the folder, names lower-cased and sorted; answers how many were read.
    int32_t ReadGraphicsDefinitions(CString const& Folder);

    // Makes the types of load type 0 ready for the device.
    void InitGraphics();
    void InitLoadType(CObjectType::LOAD_TYPE eType);
    void DeInitLoadType(CObjectType::LOAD_TYPE eType);
    // A type made at run time: readied, its render blocks handed over, filed under the name.
    void Add3dType(CString const& Name, C3dObjectType* pType);
    // Releases, deletes and unfiles the first 3D type of each name.
    void UnloadTypes(CArray<CString> const& Names);

    // Lookups: the first type of exactly that name, null when there is none.
    C3dObjectType* GetType(CString const& Name) const { return Get3dType(Name); }
    C2dObjectType* GetSpriteType(CString const& Name) const { return Get2dType(Name); }
    CLightType* GetLightType(CString const& Name) const;
    // The tables in insertion order, a name possibly more than once.
    CAssociativeArray<CString, C2dObjectType*> const& Get2dTypes() const { return m_2dTypes; }
    CAssociativeArray<CString, C3dObjectType*> const& Get3dTypes() const { return m_3dTypes; }

    // Creation by type name. A name no type has is logged once per name and
    // answers null; callers skip the object.
    C2dObject* CreateVisible2dObj(CString const& Name, C2dObject* pParent, bool bAlwaysInFront, CString& Text);
    C3dVisibleObject* CreateVisible3dObj(CString const& Name, CGraphicsSet& Set);
    CLight* CreateLight(CString const& Name, CGraphicsSet& Set);
    C2dPieChart* Create2dPieChart(C2dObject* pParent);
    C2dLineObject* Create2dLineObject(C2dObject* pParent);
    // A text sprite of the named 2D type (a text sprite type of that name is
    // made, unreadied, when there is none), owned by the graphics object,
    // given its text and hung from the parent or the 2D root.
    C2dObject* CreateTextSprite(CString const& TypeName, CString Text, CString FontName, CString TextureName,
                                unsigned short nMaxWidth, unsigned short nMaxHeight, CVector2<unsigned int> Border,
                                C2dObject* pParent, FontFormatting eFormat, bool bFixed);

    // Every render block of the readied 3D types; a block's number is its index.
    CArray<CRenderBlock*>& GetUsedRenderBlocks() { return m_UsedRenderBlocks; }
    // The roots of the 2D trees; every 2D object made by name hangs below one of them.
    C2dObject& Get2dRoot() { return *m_p2dRoot; }
    C2dObject& GetAlwaysInFrontRoot() { return *m_pAlwaysInFrontRoot; }
    // Attaches as the 2D root's last child.
    void AppendToOrigo(C2dObject* pObject);

    // The 2D trees. Later siblings draw over earlier ones and are picked first.
    void SetAllwaysToFront(C2dObject* pObject);
    // Last child of the parent (the 2D root when null): drawn after its siblings.
    void Move2dObjectToFront(CGraphicalObject* pObject, C2dObject* pParent);
    // Directly after the parent's first child (the 2D root when null), so
    // that it draws behind every other child; the only child when there is none.
    void Move2dObjectToBack(CGraphicalObject* pObject, C2dObject* pParent);
    // Deactivated, unlinked and unwatched; deleted now or at the next pick.
    void Delete2dObject(CGraphicalObject* pObject, bool bDeferred);
    void Attach2dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer);
    void Attach3dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer);
    void Detach2dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer);
    void Detach3dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer);
    void DetachAbstractCollisionObserver(TCollisionObserver& Observer);
    void Clear2dCollisionObservers() { m_2dCollisions.clear(); }
    void Clear3dCollisionObservers() { m_3dCollisions.clear(); }
    void Setup2dGraphics();
    void Render2dObjectsToScreen(bool bOwnScene);
    void RenderAlwaysInFrontObjectsToScreen(bool bOwnScene);
    // The two halves of a 2D pass: matrices and the lists, then the drawing.
    void Render2dTree(CMatrix4<float> const& Parent, CGraphicalObject* pFirst);
    void Render2dList();
    // The records under the point, topmost last-appended; valid until the next call.
    std::vector<std::unique_ptr<CCollisionObject>> const& CheckMouseOver(CVector2<float> const& Point);
    float IntersectDistanceOfObject(CGraphicalObject* pObject, CVector2<float> const& Point, CDisplayWindow* pWindow);
    // What the last 2D passes found under the mouse, in drawing order.
    CArray<CGraphicalObject*> const& GetObjectsUnderMouse() const { return m_ObjectsUnderMouse; }

    // Display windows, owned from creation until DeleteDisplayWindow.
    CDisplayWindow* CreateDisplayWindow(CRect<unsigned short> Rectangle, CVector3<float> const& Position,
                                        CVector3<float> const& LookAt, CVector3<float> const& Orientation,
                                        bool bOrthogonal, float fFirst, float fSecond, float fNear, float fFar,
                                        bool bCollide);
    // Deletes the window only when the list holds it.
    void DeleteDisplayWindow(CDisplayWindow* pWindow);
    // What the passes did since the last reset: effect begins of the 2D
    // passes, textures bound by the 3D passes' buckets, and subsets drawn.
    struct SPassStatistics
    {
        int32_t nEffectBegins = 0;
        int32_t nTextureBinds = 0;
        int32_t nSubsetsDrawn = 0;
    };
    SPassStatistics const& GetPassStatistics() const { return m_PassStatistics; }
    void ResetPassStatistics() { m_PassStatistics = SPassStatistics(); }
    void CountSubsetDrawn() { ++m_PassStatistics.nSubsetsDrawn; }
    // The 3D pass: self-drawing objects first, then render blocks bucketed by
    // texture, then transparent and last depth-free objects.
    void RenderToDisplayWindow(CDisplayWindow* pWindow, CGraphicsSet const& Set);
    // The plain pass of one effect and no textures (shadow casters, provinces).
    void RenderSet(CGraphicsSet const& Set, CMatrix4<float> const& View, CMatrix4<float> const& Projection,
                   ID3DXEffect* pEffect, bool bShadow);
    // Deactivates, takes out of its set and its 3D record, and deletes.
    void Delete3dObject(CGraphicalObject* pObject, CGraphicsSet& Set);
    void SetFog(float fStart, float fEnd)
    {
        m_fFogStart = fStart;
        m_fFogEnd = fEnd;
    }
    CDisplayWindow* GetMainDisplayWindow() const { return m_pMainWindow.get(); }
    CDisplayWindow* GetCurrentDisplayWindow() const { return m_pCurrentWindow; }

    // Geometry built in code, wrapped for the caller (who owns the result);
    // null and logged for more than 65,535 vertices.
    CTriangleListPrimitive* AddTriangleList(CArray<CVector3<float>>& Positions, CArray<CVector3<float>>& Normals,
                                            CMatrix4<float> Matrix, int nColour, CString FirstTexture,
                                            CString SecondTexture, CArray<CArray<CVector2<float>>>* pCoordinates);
    CTriangleStripPrimitive* AddTriangleStrip(CArray<CVector3<float>>& Positions,
                                              CArray<CVector2<float>>& Coordinates, CMatrix4<float> Matrix,
                                              CArray<int> Colours);

    // The graphics object; null while none exists. Not owned by this pointer.
    static CGraphicsObject* _pGraphics;

private:
    // Logs the first miss of each name; later misses of it stay quiet.
    void ReportMissingType(char const* pKind, CString const& Name);
    void ReadFontBlock(CReader& Reader);
    void HandOverRenderBlocks(C3dObjectType* pType);

    void FillPresentParameters();
    void CreateDevice();
    void LoseResources();
    void RestoreResources();
    void MarkLost();

    HWND m_hWindow;
    IDirect3DSurface9* m_pBackBuffer = nullptr;
    IDirect3DSurface9* m_pDepthStencil = nullptr;
    IDirect3D9* m_pDirect3D;
    IDirect3DDevice9* m_pDevice = nullptr;
    uint32_t m_nAdapter = 0;
    float m_fFramesPerSecond = 0.0f;
    CAssociativeArray<CString, CLostDeviceInterface*> m_Fonts;
    CAssociativeArray<CString, CBitmapFont*> m_BitmapFonts;
    CAssociativeArray<CString, C2dObjectType*> m_2dTypes;
    CAssociativeArray<CString, CLightType*> m_LightTypes;
    CArray<CLight*> m_Lights;
    CTextureHandler m_TextureHandler;
    CPoint<int> m_Resolution;
    bool m_bFullscreen = false;
    ID3DXEffectPool* m_pEffectPool = nullptr;
    CGraphicsSettings* m_pSettings;
    int32_t m_nFrameNumber = 0;
    int32_t m_nPassedOverTypes = 0;
    CArray<CLostDeviceInterface*> m_LostDeviceInterfaces;
    bool m_bDeviceUsable = true;
    // The resources are released and wait for a successful reset.
    bool m_bResourcesLost = false;
    D3DPRESENT_PARAMETERS m_PresentParameters{};
    bool m_bResetOccurred = false;
    CAssociativeArray<CString, C3dObjectType*> m_3dTypes;
    CEffectHandler m_EffectHandler;
    std::unique_ptr<CAnimationHandler> m_pAnimationHandler;
    CArray<CRenderBlock*> m_UsedRenderBlocks;
    std::unique_ptr<C2dObject> m_p2dRoot;
    std::unique_ptr<C2dObject> m_pAlwaysInFrontRoot;
    // Made by name; owned until deleted through the graphics object.
    CArray<C2dObject*> m_Owned2dObjects;
    CArray<CString> m_ReportedMissingNames;
    CArray<CGraphicalObject*> m_DeferredDeletions;
    CArray<CGraphicalObject*> m_2dRenderList;
    CArray<CGraphicalObject*> m_ObjectsUnderMouse;
    CVector2<float> m_MousePosition{-1.0f, -1.0f};
    std::vector<std::unique_ptr<CCollisionObject>> m_MouseOver;
    CArray<C2dCollisionObject> m_2dCollisions;
    CArray<C3dCollisionObject> m_3dCollisions;
    CArray<CAbstractCollisionObject> m_AbstractCollisions;
    std::unique_ptr<CDisplayWindow> m_pMainWindow;
    CArray<CDisplayWindow*> m_DisplayWindows;
    SPassStatistics m_PassStatistics;
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 0.0f;
    bool m_bShadowsAvailable = false;
    IDirect3DTexture9* m_pShadowTexture = nullptr;
    ID3DXEffect* m_pShadowEffect = nullptr;
    // Set only while a 3D pass runs.
    CDisplayWindow* m_pCurrentWindow = nullptr;
    // The frame-rate figure's count and the time it was last taken.
    int32_t m_nFramesCounted = 0;
    uint32_t m_nLastRateTime = 0;
};
