// Markers projected from above onto a province's terrain (growing, pulsing, spinning, fading) and movement arrows that follow the terrain.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/text.h"
#include "graphics/models/arrow.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"

class CProvinceCollisionObject;
class CRZ5GraphicalMap;

namespace projection
{
// What a projection type says about its marker's life.
struct SProjectionTiming
{
    float fExpanding = 0.0f;
    float fSize = 5.0f;
    float fPulseLowest = 0.4f;
    float fPulseSpeed = 3.0f;
    float fDuration = 0.0f;
    float fFadeout = 0.0f;
    bool bPulsating = false;
};

struct SProjectionLook
{
    // The width and depth of the projected square.
    float fSize = 0.0f;
    // Grey level and alpha, 0 to 255.
    int32_t nAlpha = 255;
    bool bFinished = false;
};

// The look at time fNow of a marker made at fStart. While it grows the
// pulse restarts, so fPulseStart is moved on to fNow.
SProjectionLook Evaluate(SProjectionTiming const& Timing, double fNow, double fStart, double& fPulseStart);
} // namespace projection

// Read from a "projectionType" block.
class CProjectionType : public C3dObjectType
{
public:
    explicit CProjectionType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}
    ~CProjectionType() override;
    CProjectionType(CProjectionType const&) = delete;
    CProjectionType& operator=(CProjectionType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    using CObjectType::Render;

    // Draws the marker onto its province (land) or sea zone; answers the look,
    // nothing drawn once finished or without a device.
    projection::SProjectionLook Render(CProvinceCollisionObject* pSurface, CMatrix4<float> const& CameraView,
                                       CVector3<float> Offset, double fNow, double fStart, double& fPulseStart,
                                       bool bFinished);

    projection::SProjectionTiming const& GetTiming() const { return m_Timing; }
    CString const& GetTextureFile() const { return m_TextureFile; }
    bool IsAdditative() const { return m_bAdditative; }
    float GetSpin() const { return m_fSpin; }
    int32_t GetTextureSlot() const { return m_nTextureSlot; }

private:
    void ReleaseTexture();
    void Draw(CProvinceCollisionObject* pSurface, CMatrix4<float> const& CameraView, CVector3<float> Offset,
              float fSize, int32_t nAlpha, float fElapsed);

    CGraphicsObject* m_pGraphics;
    int32_t m_nTextureSlot = -1;
    CString m_TextureFile;
    bool m_bAdditative = false;
    projection::SProjectionTiming m_Timing;
    float m_fSpin = 0.0f;
};

// One marker on a province's mesh object; the surface is not owned.
class CProjectionObject : public C3dVisibleObject
{
public:
    using ClockFn = std::function<double()>;

    // Starts at the clock's time; the clock is the system's when none is given.
    CProjectionObject(CProjectionType* pType, CProvinceCollisionObject* pSurface, ClockFn Clock = ClockFn());

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated) override;

    // Moves the marker onto another province's mesh object.
    void SetCollisionObject(CProvinceCollisionObject* pSurface) { m_pSurface = pSurface; }
    CProvinceCollisionObject* GetCollisionObject() const { return m_pSurface; }
    // Evaluates the marker at the clock's time; a finished marker deactivates
    // itself once and waits for its owner to delete it.
    projection::SProjectionLook Step();
    bool IsDone() const { return m_bFinished; }
    projection::SProjectionLook const& GetLastLook() const { return m_LastLook; }

private:
    double Now() const;

    CProjectionType* m_pProjectionType;
    CProvinceCollisionObject* m_pSurface;
    ClockFn m_Clock;
    double m_fStart = 0.0;
    double m_fPulseStart = 0.0;
    bool m_bFinished = false;
    projection::SProjectionLook m_LastLook;
};

// The engine's arrow whose parts take their heights from the map's terrain.
class CRZ5MultipartArrow : public CMultipartArrow
{
public:
    CRZ5MultipartArrow(CArrowType* pType, CGraphicsObject* pGraphics, CGraphicsSet* pSet,
                       CList<CList<CVector3<float>>> const& Points, int32_t nLookBack, CRZ5GraphicalMap const& Map,
                       CList<CVector3<float>> const& Origins, bool bNoLastPart);
    float GetHeight(float x, float z) override;

private:
    CRZ5GraphicalMap const& m_Map;
};
