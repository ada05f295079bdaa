// Multipart arrows: the arrow type from the definition files, the arrow that builds and reveals its parts, and one part's ribbon along a cardinal spline with the head on the last part.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"

class CGraphicsSet;
class CMultipartArrow;
class CTriangleListPrimitive;
class CTriangleStripPrimitive;

// Width, colours, body texture and effect of arrows; draws nothing itself.
class CArrowType : public C3dObjectType
{
public:
    explicit CArrowType(CGraphicsObject& Graphics);
    ~CArrowType() override;
    CArrowType(CArrowType const&) = delete;
    CArrowType& operator=(CArrowType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }
    CArray<CRenderBlock*>* GetRenderBlocks() override { return nullptr; }
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    // The type has no geometry to hit, so both queries report -1.
    float LineIntersect(CVector3<float>, CVector3<float>, CVector3<float>&, bool) override { return -1.0f; }
    float GetClosest(CVector2<float>) override { return -1.0f; }

    // Returns the body texture file name, which parts bind to the effect's tex0 and pass to the
    // head.
    float GetWidth() const { return m_fWidth; }
    CColor const& GetColor() const { return m_FirstColour; }
    CColor const& GetAlternativeColor() const { return m_SecondColour; }
    CString const& GetTexture() const { return m_BodyTextureFile; }
    // Null until InitForDevice loads an effect file.
    ID3DXEffect* GetEffect() const { return m_pArrowEffect; }
    CGraphicsObject* GetGraphics() const { return m_pGraphics; }

private:
    void ReleaseTextures();

    // Full width of the ribbon. The head's wings and tip are measured in it too.
    float m_fWidth = 1.0f;
    float m_fEndAt = 1.0f;
    CString m_TextureFile;
    // Index into the texture handler, or -1 when no slot is held; the same holds for
    // m_nBodyTextureSlot.
    int32_t m_nTextureSlot = -1;
    CColor m_FirstColour;
    CColor m_SecondColour;
    CGraphicsObject* m_pGraphics;
    IDirect3DDevice9* m_pDevice = nullptr;
    float m_fHeight = 0.0f;
    int32_t m_nTypeNumber = 0;
    float m_fHeading = 0.2f;
    CString m_BodyTextureFile;
    int32_t m_nBodyTextureSlot = -1;
    CString m_EffectFile;
    ID3DXEffect* m_pArrowEffect = nullptr;
};

// One leg of an arrow: a ribbon strip, and the head on the last part.
class CArrowPart : public C3dVisibleObject
{
public:
    // Number of leading vertices of the first part that get alpha 0.
    static constexpr int32_t nHowMany = 12;

    CArrowPart(CArrowType* pType, CGraphicsObject* pGraphics, CList<CVector3<float>> const& Points,
               CGraphicsSet* pSet, bool, bool, int32_t, int32_t nLookBack, CMultipartArrow* pArrow,
               CVector3<float> const& Origin, bool bFirst, bool bLast);
    ~CArrowPart() override;

    // Called by the constructor. Calling it again clears the arrays and, for a leg of two or more
    // points, replaces the strip.
    void Initialize(bool bFirst, bool bLast);
    void CalculateSegmentCubicSpline(CList<CVector3<float>> const& Points, bool, bool,
                                     CArray<CVector3<float>>& Vertices, CArray<CVector2<float>>& Coordinates,
                                     float fWidth, float fSteps, int32_t nLookBack, bool, bool);
    // CMultipartArrow calls this on its last built part only.
    void AddHead();

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated) override;
    CArray<CRenderBlock*>* GetRenderBlocks() override { return nullptr; }
    void SetTime(float) override {}
    float GetTime() const override { return 0.0f; }
    void ConfigureType() override {}
    void SetProperties(CValueAssociativeArray<CString, CProperty> const&) override {}
    // An active part reports itself as in the frustum whatever its position.
    bool GetInFrustum() const override { return IsActive(); }

    // Set by CMultipartArrow within 0..100; Render turns it into the effect's CurrentState.
    void SetShownPercentage(int32_t nPercent) { m_nShownPercentage = nPercent; }
    int32_t GetShownPercentage() const { return m_nShownPercentage; }
    int32_t GetSliceCount() const { return m_nSliceCount; }
    CArray<CVector3<float>> const& GetStripVertices() const { return m_Vertices; }
    CArray<CVector2<float>> const& GetStripCoordinates() const { return m_Coordinates; }
    CArray<int> const& GetStripColours() const { return m_Colours; }
    bool HasStrip() const { return m_pStrip != nullptr; }
    bool HasHead() const { return m_pHead != nullptr; }
    CArray<CVector3<float>> const& GetHeadVertices() const { return m_HeadVertices; }

private:
    CArrowType* m_pArrowType;
    // Owned together with m_pHead: both are deleted by the destructor and replaced on rebuild.
    CTriangleStripPrimitive* m_pStrip = nullptr;
    CGraphicsObject* m_pGraphics;
    CGraphicsSet* m_pSet;
    // Strip vertices in left/right pairs, relative to m_Origin.
    CArray<CVector3<float>> m_Vertices;
    CArray<CVector2<float>> m_Coordinates;
    // A copy of the leg's points, so the part keeps them after the caller's list changes.
    CList<CVector3<float>> m_Points;
    CTriangleListPrimitive* m_pHead = nullptr;
    CMultipartArrow* m_pArrow;
    // Slice index after the last strip vertex; the head's colour carries it too.
    int32_t m_nSliceCount = 0;
    int32_t m_nShownPercentage = 0;
    // Segments with an index below nLookBack - 1 add no vertices.
    int32_t m_nLookBack;
    // Spline steps per segment; each segment gives one more sample than this.
    int32_t m_nStepsPerSegment = 4;
    CVector3<float> m_Origin;
    // One packed colour per strip vertex: alpha in the top byte, slice index below it.
    CArray<int> m_Colours;
    CArray<CVector3<float>> m_HeadVertices;
};

// An arrow along a path of legs, revealed part by part in steps of 100.
class CMultipartArrow
{
public:
    CMultipartArrow(CArrowType* pType, CGraphicsObject* pGraphics, CGraphicsSet* pSet,
                    CList<CList<CVector3<float>>> const& Points, CList<CVector3<float>> const& Origins,
                    int32_t nLookBack, bool bNoLastPart);
    virtual ~CMultipartArrow();
    CMultipartArrow(CMultipartArrow const&) = delete;
    CMultipartArrow& operator=(CMultipartArrow const&) = delete;

    virtual void SetTime(float) {}
    virtual float GetTime() { return 0.0f; }
    // The terrain height at world position (x, z).
    virtual float GetHeight(float, float) { return 0.0f; }

    // Builds the parts; an arrow type without an effect or a path without a
    // non-empty leg builds nothing (logged).
    void Initialise();
    // nDelta may be negative; each part's share is clamped to 0..100 either way.
    void Advance(int32_t nDelta);
    int32_t GetState() const { return m_nState; }
    CList<CArrowPart*> const& GetParts() const { return m_Parts; }
    void Activate();
    void Deactivate();
    // Removes and deletes the front part and restarts the reveal.
    CGraphicalObject* DeactivateNextPart();

private:
    // References to the caller's lists, which must outlive the arrow because Initialise reads them
    // after construction.
    CList<CList<CVector3<float>>> const& m_Points;
    CList<CVector3<float>> const& m_Origins;
    CList<CArrowPart*> m_Parts;
    CGraphicsObject* m_pGraphics;
    CGraphicsSet* m_pSet;
    // Reveal state: each further 100 fully shows one more part.
    int32_t m_nState = 0;
    int32_t m_nLookBack;
    CArrowType* m_pArrowType;
    bool m_bNoLastPart;
};
