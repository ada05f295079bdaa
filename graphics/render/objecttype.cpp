// Object types: the named graphics definitions that drawable objects are made from, readied per load phase.
#include "graphics/render/objecttype.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/render/graphicalobject.h"

namespace
{
// StringToOrientation returns the index into this list as the EGuiOrientation value, so the order
// must follow that enum.
char const* const ORIENTATION_NAMES[] = {"UPPER_LEFT", "UPPER_RIGHT", "LOWER_LEFT", "LOWER_RIGHT",
                                         "CENTER",     "CENTER_UP",   "CENTER_DOWN"};

bool BelongsToPhase(CObjectType::LOAD_TYPE eType, CObjectType::LOAD_TYPE ePhase)
{
    // A LOAD_ALWAYS type belongs to every phase. Any other type belongs only to its own phase.
    return eType == CObjectType::LOAD_ALWAYS || eType == ePhase;
}
} // namespace

EGuiOrientation StringToOrientation(CString const& Name)
{
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(ORIENTATION_NAMES)); ++i)
    {
        if (Name == CString(ORIENTATION_NAMES[i]))
        {
            return static_cast<EGuiOrientation>(i);
        }
    }
    // An unknown name, including an empty one, gives UPPER_LEFT, the same value as the first
    // entry.
    return UPPER_LEFT;
}

void CObjectType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NAME:
        Reader.Read(m_Name);
        break;
    case KEYWORD_LOAD_TYPE:
    {
        CString Phase;
        Reader.Read(Phase);
        // Any phase word other than FRONTEND or INGAME, misspellings included, gives LOAD_ALWAYS.
        m_eLoadType = Phase == CString("FRONTEND") ? LOAD_FRONTEND
                      : Phase == CString("INGAME") ? LOAD_INGAME
                                                   : LOAD_ALWAYS;
        break;
    }
    case KEYWORD_NOREFCOUNT:
        Reader.Read(m_bNoReferenceCount);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

void CObjectType::Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                         IDirect3DTexture9*)
{
}

void CObjectType::RenderShadowPass(CGraphicsObject*, bool) {}

void CObjectType::UpdateTechnique(int) {}

void CObjectType::IncreaseReferenceCounter()
{
    ++m_nReferenceCount;
}

void CObjectType::DecreaseReferenceCounter()
{
    // The counter never drops below zero; extra decreases are ignored.
    if (m_nReferenceCount > 0)
    {
        --m_nReferenceCount;
    }
}

bool CObjectType::InitForDevice(CGraphicsObject& Graphics, LOAD_TYPE ePhase)
{
    // m_bReady limits the work to once per load. The call returns true only when it did the work,
    // and any later call returns false until a DeInitForDevice succeeds.
    if (m_bReady || !BelongsToPhase(m_eLoadType, ePhase))
    {
        return false;
    }
    m_bReady = true;
    InitForDevice(Graphics);
    return true;
}

bool CObjectType::DeInitForDevice(CGraphicsObject& Graphics, LOAD_TYPE ePhase)
{
    // Mirrors InitForDevice: only a ready type of a matching phase is torn down, and only then is
    // true returned.
    if (!m_bReady || !BelongsToPhase(m_eLoadType, ePhase))
    {
        return false;
    }
    m_bReady = false;
    DeInitForDevice(Graphics);
    return true;
}

bool C2dObjectType::IntersectAt(CVector2<unsigned short> const&, CVector2<short> const&, float) const
{
    return false;
}

CVector2<int> C2dObjectType::GetTextureSize()
{
    return CVector2<int>(0, 0);
}

bool C2dObjectType::TransparenteAt(CVector2<short> const&, unsigned short) const
{
    return false;
}

int C2dObjectType::GetEffectNumber()
{
    return -1;
}

void C2dObjectType::TransparanceCheck(bool) {}

C2dObject* C2dObjectType::Instantiate(CVector2<unsigned short>)
{
    return nullptr;
}

void C2dObjectType::SetAllwaysTransparent() {}

void C3dObjectType::ComputeBoundingBox()
{
    m_BoundingMin = CVector4<float>(0, 0, 0, 0);
}

void C3dObjectType::ComputeBoundingSphere()
{
    m_SphereCentre = CVector4<float>(0, 0, 0, 0);
    m_fSphereRadius = 0.0f;
}

C3dVisibleObject* C3dObjectType::Instantiate()
{
    // The caller gets the only pointer to the new object.
    return new C3dVisibleObject(this);
}

CArray<CRenderBlock*>* C3dObjectType::GetRenderBlocks()
{
    return nullptr;
}

void C3dObjectType::SetUsedRenderBlocks(CArray<CRenderBlock*>*) {}

float C3dObjectType::LineIntersect(CVector3<float>, CVector3<float>, CVector3<float>&, bool)
{
    // -1 means no hit, the same value CMeshType returns on a miss.
    return -1.0f;
}

float C3dObjectType::GetClosest(CVector2<float>)
{
    return -1.0f;
}

void C3dObjectType::SetTime(float) {}

CVector4<float> C3dObjectType::GetBoundingMaxBox()
{
    return m_BoundingMax;
}

CVector4<float> C3dObjectType::GetBoundingMinBox()
{
    return m_BoundingMin;
}

bool C3dObjectType::SetAnimation(CString const&)
{
    return false;
}

bool C3dObjectType::IsInFrustum(CMatrix4<float> const&, CDisplayWindow*)
{
    // Base types with no bounds test count as always visible.
    return true;
}

bool C3dObjectType::IsAnimated() const
{
    return false;
}
