// Smoke and fire: emitting sprites per effect type, moving and killing them each frame, cycles of naval smoke, and drawing them as points in one batch per texture.
#include "graphics/models/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/texturehandler.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/texturefiles.h"

// Raised by each new particle object and used as that object's seed, so objects get seeds 1, 2, 3
// and so on.
int32_t CParticleObject::_nCounter = 0;

namespace
{
constexpr uint32_t POINT_USAGE = 0x8 | 0x40 | 0x200;
constexpr uint32_t POINT_FORMAT = 0x2;
// Bytes per vertex: three floats, matching the position copied from each sprite in
// CFlareType::UpdateParticles.
constexpr uint32_t POINT_STRIDE = 12;
constexpr uint32_t POINT_LOCK_DISCARD = 0x2000;
constexpr uint32_t RS_POINTSIZE_MIN = 155;
constexpr uint32_t RS_POINTSPRITEENABLE = 156;
constexpr uint32_t RS_POINTSCALEENABLE = 157;
constexpr uint32_t RS_POINTSCALE_A = 158;
constexpr uint32_t RS_POINTSCALE_B = 159;
constexpr uint32_t RS_POINTSCALE_C = 160;
// Killed sprites are parked at this height with zero velocity until re-spawned. Siege fire sprites
// past the shown fraction go to HIDDEN_HEIGHT instead.
constexpr float DEAD_HEIGHT = -1000.0f;
constexpr float HIDDEN_HEIGHT = -10000.0f;

// Render states take 32-bit values, so float states are passed as the float's bit pattern, copied
// with memcpy.
uint32_t FloatBits(float fValue)
{
    uint32_t nBits = 0;
    std::memcpy(&nBits, &fValue, 4);
    return nBits;
}

POINTSPRITE EmptySprite()
{
    POINTSPRITE Sprite;
    std::memset(&Sprite, 0, sizeof Sprite);
    return Sprite;
}

// Turns on point sprites, scaling and blending and turns off depth writes. With fScale 1, the A
// and B scale states are 0 and C is 1; otherwise all three take fScale.
void SetPointStates(IDirect3DDevice9* pDevice, float fSize, float fScale, uint32_t nDestBlend)
{
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_DESTBLEND, nDestBlend);
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSPRITEENABLE), 1);
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSCALEENABLE), 1);
    pDevice->SetRenderState(D3DRS_POINTSIZE, FloatBits(fSize));
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSIZE_MIN), FloatBits(0.0f));
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSCALE_A), FloatBits(fScale == 1.0f ? 0.0f : fScale));
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSCALE_B), FloatBits(fScale == 1.0f ? 0.0f : fScale));
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSCALE_C), FloatBits(fScale));
}

// bBlendAfter decides whether alpha blending stays on after the points are drawn.
void RestorePointStates(IDirect3DDevice9* pDevice, bool bBlendAfter)
{
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSPRITEENABLE), 0);
    pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(RS_POINTSCALEENABLE), 0);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, bBlendAfter ? 1 : 0);
}

IDirect3DTexture9* LoadEffectTexture(IDirect3DDevice9* pDevice, CString const& File)
{
    IDirect3DTexture9* pTexture = nullptr;
    // Returns null when there is no device or the load fails. The texture goes into the managed
    // pool.
    if (pDevice == nullptr ||
        D3DXCreateTextureFromFileExA(pDevice, File.GetCharPtr(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                     &pTexture) != 0)
    {
        return nullptr;
    }
    return pTexture;
}
} // namespace

// One generator for the whole program, seeded once on first use. Cannon smoke, siege fire and
// particle types all draw from it, so the numbers each gets depend on the order of calls.
CSimpleRandom& EffectRandom()
{
    static CSimpleRandom Random = [] {
        CSimpleRandom Seeded;
        Seeded.Seed(42);
        return Seeded;
    }();
    return Random;
}

CFlareType::CFlareType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

CFlareType::~CFlareType()
{
    for (IDirect3DTexture9*& pTexture : m_Textures)
    {
        if (pTexture != nullptr)
        {
            pTexture->Release();
            pTexture = nullptr;
        }
    }
    ReleaseBuffer();
}

void CFlareType::ReadMember(CReader& Reader, int nKey)
{
    m_nVertexCount = -1;
    switch (nKey)
    {
    case KEYWORD_TEXTURE_FILE:
    {
        CArray<CString> Files;
        Reader.Read(Files);
        if (Files.size() > static_cast<size_t>(MAX_TEXTURES))
        {
            Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
                << "The flare type " << m_Name << " names " << static_cast<int32_t>(Files.size())
                << " textures; the first " << MAX_TEXTURES << " are used.";
            Files.resize(MAX_TEXTURES);
        }
        m_TextureFiles = Files;
        m_nTextureCount = static_cast<int32_t>(Files.size());
        break;
    }
    case KEYWORD_NR:
    {
        // The value is read only to move the reader past it.
        int nUnused = 0;
        Reader.Read(nUnused);
        break;
    }
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

void CFlareType::InitForDevice(CGraphicsObject& Graphics)
{
    m_pGraphics = &Graphics;
    m_nVertexCount = -1;
    // Only slots that are still null are loaded, so repeated calls keep existing textures and
    // retry the ones that failed.
    for (int32_t i = 0; i < m_nTextureCount; ++i)
    {
        if (m_Textures[i] == nullptr)
        {
            m_Textures[i] = LoadEffectTexture(Graphics.GetDevice(), m_TextureFiles[static_cast<size_t>(i)]);
        }
    }
}

// Releases the textures only; the vertex buffer is released by OnLostDevice or the destructor.
void CFlareType::DeInitForDevice(CGraphicsObject&)
{
    for (int32_t i = 0; i < m_nTextureCount; ++i)
    {
        if (m_Textures[i] != nullptr)
        {
            m_Textures[i]->Release();
            m_Textures[i] = nullptr;
        }
    }
}

void CFlareType::ReleaseBuffer()
{
    if (m_pVertexBuffer != nullptr)
    {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    // Zero capacity makes the next UpdateParticles create a new buffer.
    m_nCapacity = 0;
}

void CFlareType::OnLostDevice()
{
    // The buffer is created in the default pool, so it is released on device loss and re-created
    // by the next UpdateParticles.
    ReleaseBuffer();
}

C3dVisibleObject* CFlareType::Instantiate()
{
    return new CParticleObject(*m_pGraphics, this, &m_pGraphics->GetTextureHandler());
}

void CFlareType::UpdateParticles(CArray<POINTSPRITE> const& Sprites, float, float)
{
    auto const nCount = static_cast<int32_t>(Sprites.size());
    // The buffer only grows: it is re-created when the sprites outnumber its capacity and reused
    // for fewer. With capacity 40, 30 sprites reuse it and set the vertex count to 30.
    if (m_pVertexBuffer != nullptr && nCount > m_nCapacity)
    {
        ReleaseBuffer();
    }
    m_nVertexCount = nCount;
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    if (m_pVertexBuffer == nullptr)
    {
        // With no device, no sprites or a failed create, the buffer stays null and RenderSprites
        // draws nothing.
        if (pDevice == nullptr || nCount == 0 ||
            pDevice->CreateVertexBuffer(static_cast<UINT>(nCount) * POINT_STRIDE, POINT_USAGE, POINT_FORMAT,
                                        D3DPOOL_DEFAULT, &m_pVertexBuffer, nullptr) != 0 ||
            m_pVertexBuffer == nullptr)
        {
            m_pVertexBuffer = nullptr;
            return;
        }
        m_nCapacity = nCount;
    }
    void* pData = nullptr;
    // The discard lock rewrites the whole buffer each call; if the lock fails, the old contents
    // stay.
    if (m_pVertexBuffer->Lock(0, 0, &pData, POINT_LOCK_DISCARD) != 0 || pData == nullptr)
    {
        return;
    }
    auto* pOut = static_cast<float*>(pData);
    for (POINTSPRITE const& Sprite : Sprites)
    {
        // Only the 12 position bytes of each sprite are uploaded; size and velocity stay in the
        // sprite array.
        std::memcpy(pOut, Sprite.position, POINT_STRIDE);
        pOut += 3;
    }
    m_pVertexBuffer->Unlock();
}

void CFlareType::RenderSprites(IDirect3DDevice9* pDevice, CArray<POINTSPRITE> const& Sprites, int32_t nTextureOffset)
{
    if (m_pVertexBuffer == nullptr || m_nTextureCount == 0 || pDevice == nullptr)
    {
        return;
    }
    // One point size serves the whole batch, taken from the first sprite, or 3 when there are
    // none.
    float const fSize = Sprites.empty() ? 3.0f : Sprites[0].size;
    SetPointStates(pDevice, fSize, 2.0f, m_bInverseSourceColour ? D3DBLEND_INVSRCCOLOR : D3DBLEND_ONE);
    // Sprites are split evenly over the textures by integer division, and any remainder is not
    // drawn. 50 sprites over 3 textures draw 3 batches of 16 and leave the last 2 out.
    int32_t const nPerTexture = std::min(m_nVertexCount, static_cast<int32_t>(Sprites.size())) / m_nTextureCount;
    pDevice->SetStreamSource(0, m_pVertexBuffer, 0, POINT_STRIDE);
    pDevice->SetFVF(POINT_FORMAT);
    for (int32_t i = 0; i < m_nTextureCount && nPerTexture > 0; ++i)
    {
        // Batch i takes texture (offset + i) mod count, made non-negative: offset -1 with 3
        // textures gives texture 2 for batch 0. Changing the offset rotates the textures over
        // fixed batches.
        int32_t const nTexture = ((nTextureOffset + i) % m_nTextureCount + m_nTextureCount) % m_nTextureCount;
        pDevice->SetTexture(0, m_Textures[nTexture]);
        pDevice->DrawPrimitive(D3DPT_POINTLIST, static_cast<UINT>(i * nPerTexture), static_cast<UINT>(nPerTexture));
    }
    RestorePointStates(pDevice, false);
}

CParticleObject::CParticleObject(CGraphicsObject& Graphics, CFlareType* pType, CTextureHandler* pTextures)
    : C3dVisibleObject(pType), m_pFlareType(pType), m_pGraphics(&Graphics), m_pTextures(pTextures)
{
    m_pType = pType;
    m_fLastUpdate = Clock();
    m_fCycleStart = m_fLastUpdate;
    m_Random.Seed(static_cast<uint32_t>(++_nCounter));
}

CParticleObject::~CParticleObject()
{
    Deactivate();
}

float CParticleObject::Clock() const
{
    return static_cast<float>(CSystem::AccessInstance()->GetTime());
}

void CParticleObject::PutSprite(int32_t nIndex, POINTSPRITE const& Sprite)
{
    // A negative index appends, an index in range replaces that sprite, and any other index is
    // ignored.
    if (nIndex < 0)
    {
        m_Sprites.push_back(Sprite);
    }
    else if (static_cast<size_t>(nIndex) < m_Sprites.size())
    {
        m_Sprites[static_cast<size_t>(nIndex)] = Sprite;
    }
}

void CParticleObject::SetUpGunSmoke(int32_t nIndex)
{
    static float const XMin = -0.3f;
    static float const YMin = -0.3f;
    static float const ZMin = -0.5f;
    static float const vXSpeed = 2.2f;
    static float const vYSpeed = 0.3f;
    static float const vZSpeed = 0.3f;
    // The sprite starts at the object's origin because EmptySprite zeroes the position. Only the
    // velocity comes from the object's own generator.
    POINTSPRITE Sprite = EmptySprite();
    Sprite.velocity[0] = (m_Random.GetNumber() + XMin) * vXSpeed;
    Sprite.velocity[1] = (m_Random.GetNumber() + YMin) * vYSpeed;
    Sprite.velocity[2] = (m_Random.GetNumber() + ZMin) * vZSpeed;
    Sprite.size = 1.0f;
    PutSprite(nIndex, Sprite);
}

void CParticleObject::SetUpNavalGunSmoke(int32_t nIndex)
{
    static float const XMin = -0.3f;
    static float const vXSpeed = 2.2f;
    // Only the x velocity is set, so naval smoke moves along x alone.
    POINTSPRITE Sprite = EmptySprite();
    Sprite.velocity[0] = (m_Random.GetNumber() + XMin) * vXSpeed;
    Sprite.size = 1.0f;
    PutSprite(nIndex, Sprite);
}

void CParticleObject::CreateParticles(EEffectType eType, int32_t nCount, CMatrix4<float> const&)
{
    // The type is stored even when unknown. An unknown type returns on its first sprite, before
    // the blend mode and range are set.
    m_eEffectType = eType;
    CSimpleRandom& Shared = EffectRandom();
    for (int32_t i = 0; i < nCount; ++i)
    {
        POINTSPRITE Sprite = EmptySprite();
        switch (eType)
        {
        // Gun and naval smoke append through their set-up helpers and continue, skipping the push
        // at the end of the loop.
        case EFFECT_GUN_SMOKE:
            SetUpGunSmoke(-1);
            continue;
        case EFFECT_CANNON_SMOKE:
            Sprite.velocity[0] = (Shared.GetNumber() - 0.2f) * 0.36f;
            Sprite.velocity[1] = (Shared.GetNumber() - 0.5f) * 0.36f;
            Sprite.velocity[2] = (Shared.GetNumber() - 0.5f) * 0.36f;
            Sprite.size = 2.0f;
            break;
        case EFFECT_SIEGE_SMOKE:
            // Siege smoke uses the object's own generator and caps the sideways speeds at 0.05.
            Sprite.velocity[0] = std::min((m_Random.GetNumber() - 0.5f) * 0.036f, 0.05f);
            Sprite.velocity[1] = m_Random.GetNumber() * 0.36f;
            Sprite.velocity[2] = std::min((m_Random.GetNumber() - 0.5f) * 0.036f, 0.05f);
            Sprite.size = 2.0f;
            break;
        case EFFECT_SIEGE_FIRE:
        {
            float const fX = Shared.GetNumber() * 0.006f;
            float const fY = Shared.GetNumber() * 0.06f;
            float const fZ = Shared.GetNumber() * 0.006f;
            // Siege fire picks each sideways sign from the low bit of an integer draw.
            Sprite.velocity[0] = (Shared.GetInteger() & 1) != 0 ? -fX : fX;
            Sprite.velocity[1] = fY;
            Sprite.velocity[2] = (Shared.GetInteger() & 1) != 0 ? -fZ : fZ;
            Sprite.size = 3.0f;
            break;
        }
        case EFFECT_NAVAL_GUN_SMOKE:
        case EFFECT_SHORT_NAVAL_GUN_SMOKE:
            SetUpNavalGunSmoke(-1);
            continue;
        default:
            return;
        }
        m_Sprites.push_back(Sprite);
    }
    // The blend choice is set on the flare type, which all objects of that type share, so the
    // latest call sets it for all of them.
    switch (eType)
    {
    case EFFECT_GUN_SMOKE:
        m_pFlareType->SetInvsrcColor(true);
        m_fRange = 1.5f;
        break;
    case EFFECT_CANNON_SMOKE:
        m_pFlareType->SetInvsrcColor(true);
        m_fRange = 1.0f;
        m_fCycleDuration = 1.6f;
        break;
    case EFFECT_SIEGE_SMOKE:
        m_pFlareType->SetInvsrcColor(true);
        m_fRange = 1.0f;
        break;
    case EFFECT_SIEGE_FIRE:
        m_pFlareType->SetInvsrcColor(false);
        m_fRange = 3.0f;
        break;
    case EFFECT_NAVAL_GUN_SMOKE:
    case EFFECT_SHORT_NAVAL_GUN_SMOKE:
        m_pFlareType->SetInvsrcColor(false);
        m_fRange = 1.5f;
        // A random start within the first clock second: the first draw always finds the cycle over.
        m_fCycleStart = m_Random.GetNumber();
        // A naval smoke cycle lasts 0.9 plus 0.2 times a random draw; short naval smoke lasts 0.6
        // plus the same.
        m_fCycleDuration = m_Random.GetNumber() * 0.2f + (eType == EFFECT_NAVAL_GUN_SMOKE ? 0.9f : 0.6f);
        break;
    default:
        break;
    }
}

void CParticleObject::SetPercentageToShow(float fPercentage)
{
    // Fractions above 1 are capped. Sprites between the old and new fraction go back to the
    // origin: 20 sprites going from 0.25 to 0.5 reset sprites 5 to 9, and a falling fraction
    // resets none.
    float const fShown = std::min(fPercentage, 1.0f);
    auto const nCount = static_cast<float>(m_Sprites.size());
    auto const nFrom = static_cast<int32_t>(std::floor(nCount * m_fShownFraction));
    for (int32_t i = std::max(nFrom, 0); static_cast<float>(i) < nCount * fShown; ++i)
    {
        float* const pPosition = m_Sprites[static_cast<size_t>(i)].position;
        pPosition[0] = pPosition[1] = pPosition[2] = 0.0f;
    }
    m_fShownFraction = fShown;
    // The range follows the fraction and replaces the one set by CreateParticles: 0.5 gives 2.4
    // and 1 gives 4.4.
    m_fRange = (2.0f * fShown + 0.2f) * 2.0f;
}

void CParticleObject::Kill(int32_t nIndex)
{
    POINTSPRITE& Sprite = m_Sprites[static_cast<size_t>(nIndex)];
    // The index is recorded for re-spawning. A parked sprite that fails its bounds test again is
    // recorded again.
    m_DeadSprites.insert(nIndex);
    Sprite.position[0] = 0.0f;
    Sprite.position[1] = DEAD_HEIGHT;
    Sprite.position[2] = 0.0f;
    Sprite.velocity[0] = Sprite.velocity[1] = Sprite.velocity[2] = 0.0f;
}

void CParticleObject::UpdateParticles()
{
    float const fNow = Clock();
    // Movement uses the real time since the previous update, so sprites keep the same speed
    // whatever the frame rate.
    float const fStep = fNow - m_fLastUpdate;
    m_fLastUpdate = fNow;
    for (POINTSPRITE& Sprite : m_Sprites)
    {
        for (int32_t k = 0; k < 3; ++k)
        {
            Sprite.position[k] += Sprite.velocity[k] * fStep;
        }
    }
    auto const nCount = static_cast<int32_t>(m_Sprites.size());
    for (int32_t i = 0; i < nCount; ++i)
    {
        float* const p = m_Sprites[static_cast<size_t>(i)].position;
        switch (m_eEffectType)
        {
        // Gun, naval and cannon smoke kill sprites that leave a box around the origin. Its
        // half-sizes are 2, 0.8 and 0.5 for gun smoke, 0.3 on each axis for naval smoke, and
        // m_fRange for cannon smoke.
        case EFFECT_GUN_SMOKE:
            if (std::fabs(p[0]) > 2.0f || std::fabs(p[1]) > 0.8f || std::fabs(p[2]) > 0.5f)
            {
                Kill(i);
            }
            break;
        case EFFECT_NAVAL_GUN_SMOKE:
        case EFFECT_SHORT_NAVAL_GUN_SMOKE:
            if (std::fabs(p[0]) > 0.3f || std::fabs(p[1]) > 0.3f || std::fabs(p[2]) > 0.3f)
            {
                Kill(i);
            }
            break;
        case EFFECT_CANNON_SMOKE:
            if (std::fabs(p[0]) > m_fRange || std::fabs(p[1]) > m_fRange || std::fabs(p[2]) > m_fRange)
            {
                Kill(i);
            }
            break;
        // Siege smoke and fire never die: a sprite past its bound goes back to the origin. Siege
        // smoke tests only the positive side.
        case EFFECT_SIEGE_SMOKE:
            if (m_fRange > 0.0f && (p[0] > 0.05f * m_fRange || p[1] > m_fRange || p[2] > 0.05f * m_fRange))
            {
                p[0] = p[1] = p[2] = 0.0f;
            }
            break;
        case EFFECT_SIEGE_FIRE:
            if (m_fRange > 0.0f && (std::fabs(p[0]) > 0.02f * m_fRange || std::fabs(p[1]) > m_fRange ||
                                    std::fabs(p[2]) > 0.02f * m_fRange))
            {
                p[0] = p[1] = p[2] = 0.0f;
            }
            // Siege fire sprites past the shown fraction are hidden every frame. When they are
            // reset to the origin for being out of range, they are hidden again at once.
            if (static_cast<float>(i) > static_cast<float>(nCount) * m_fShownFraction)
            {
                p[1] = HIDDEN_HEIGHT;
            }
            break;
        default:
            break;
        }
    }
    if (m_eEffectType == EFFECT_SIEGE_SMOKE || m_eEffectType == EFFECT_SIEGE_FIRE)
    {
        // Tenths of a second since the cycle start, mod 25, pick the texture offset; the clamp
        // keeps the cast to unsigned in range. 3.27 s gives 32 tenths and offset 7.
        double const fTenths = std::clamp(std::floor((static_cast<double>(fNow) - m_fCycleStart) * 10.0), 0.0,
                                          4294967295.0);
        m_nTextureOffset = static_cast<int32_t>(static_cast<uint32_t>(fTenths) % 25u);
    }
}

void CParticleObject::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const&, float,
                             unsigned short, IDirect3DTexture9*)
{
    ConfigureType();
    float const fElapsed = Clock() - m_fCycleStart;
    m_fCycleProgress = fElapsed / m_fCycleDuration;
    UpdateParticles();
    if (m_Sprites.empty())
    {
        return;
    }
    // All sprites, dead ones parked at DEAD_HEIGHT included, are uploaded and drawn.
    m_pFlareType->UpdateParticles(m_Sprites, 0.0f, 0.0f);
    IDirect3DDevice9* const pDraw = pDevice != nullptr ? pDevice : (pGraphics != nullptr ? pGraphics->GetDevice() : nullptr);
    m_pFlareType->RenderSprites(pDraw, m_Sprites, m_nTextureOffset);
    // Only naval smoke runs a cycle here; gun and cannon smoke re-spawn only through
    // RestartEffect.
    bool const bCycled = m_eEffectType == EFFECT_NAVAL_GUN_SMOKE || m_eEffectType == EFFECT_SHORT_NAVAL_GUN_SMOKE;
    if (!bCycled || m_fCycleDuration <= 0.0f)
    {
        return;
    }
    // Past 60% of the cycle every sprite is killed. Past the full cycle, the next start is set to
    // now plus 1.5 times a random draw, and every dead sprite re-spawns at the origin. With a 1 s
    // cycle, all sprites die at 0.6 s and return after 1 s.
    if (fElapsed > 0.6f * m_fCycleDuration)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(m_Sprites.size()); ++i)
        {
            Kill(i);
        }
    }
    if (fElapsed > m_fCycleDuration)
    {
        // While the new start lies ahead, the elapsed time is negative, so neither branch runs.
        m_fCycleStart = Clock() + m_Random.GetNumber() * 1.5f;
        for (int32_t const nIndex : m_DeadSprites)
        {
            SetUpNavalGunSmoke(nIndex);
        }
        m_DeadSprites.clear();
    }
}

void CParticleObject::RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated)
{
    ConfigureType();
    m_pFlareType->RenderShadowPass(pGraphics, bAnimated);
}

void CParticleObject::RestartEffect()
{
    if (m_eEffectType == EFFECT_CANNON_SMOKE)
    {
        CSimpleRandom& Shared = EffectRandom();
        for (int32_t const nIndex : m_DeadSprites)
        {
            POINTSPRITE Sprite = EmptySprite();
            Sprite.velocity[0] = (Shared.GetNumber() - 0.2f) * 0.36f;
            Sprite.velocity[1] = (Shared.GetNumber() - 0.5f) * 0.36f;
            Sprite.velocity[2] = (Shared.GetNumber() - 0.5f) * 0.36f;
            Sprite.position[2] = (Shared.GetNumber() - 0.5f) * 0.4f;
            Sprite.position[1] = (Shared.GetNumber() - 0.5f) * 0.4f;
            Sprite.position[0] = (Shared.GetNumber() - 0.5f) * 0.4f;
            Sprite.size = 2.0f;
            PutSprite(nIndex, Sprite);
        }
    }
    else if (m_eEffectType == EFFECT_GUN_SMOKE)
    {
        for (int32_t const nIndex : m_DeadSprites)
        {
            SetUpGunSmoke(nIndex);
        }
    }
    else
    {
        return;
    }
    m_DeadSprites.clear();
}

void CParticleObject::Activate()
{
    // The reference count and texture are taken only on the first activation, so repeated calls
    // count once. Deactivate mirrors this, and the destructor calls it.
    if (!m_bActive)
    {
        m_pFlareType->IncreaseReferenceCounter();
        AddTexture();
    }
    m_bActive = true;
}

void CParticleObject::Deactivate()
{
    if (m_bActive)
    {
        m_pFlareType->DecreaseReferenceCounter();
        RemoveTexture();
    }
    m_bActive = false;
}

void CParticleObject::AddTexture()
{
    // Adds the object's own named texture, if one was set, and keeps the pointer; RemoveTexture
    // releases it by name.
    if (!m_OwnTextureName.IsEmpty() && m_pTextures != nullptr)
    {
        m_pTexture = m_pTextures->GetTexture(m_pTextures->AddTexture(m_OwnTextureName, true));
    }
}

void CParticleObject::RemoveTexture()
{
    if (!m_OwnTextureName.IsEmpty() && m_pTexture != nullptr && m_pTextures != nullptr)
    {
        m_pTextures->RemoveTexture(m_OwnTextureName);
        m_pTexture = nullptr;
    }
}

bool CParticleObject::SetTexture(CString const& Name)
{
    // Looks the name up without adding it to the handler, and returns false when it is not loaded.
    m_OwnTextureName = Name;
    m_pTexture = m_pTextures != nullptr ? m_pTextures->GetTexture(Name) : nullptr;
    return m_pTexture != nullptr;
}

void CParticle::Update()
{
    if (a > 40.0f)
    {
        a = 0.0f;
        b = 0.0f;
    }
}

void CParticle::Render(IDirect3DDevice9* pDevice)
{
    // The time advances 0.01 per draw, not by clock time.
    fTime += 0.01;
    struct SParticleVertex
    {
        // Field order matches the position, diffuse and texture flags set below.
        float x, y, z;
        uint32_t nColour;
        float u, v;
    };
    float const w = fHalfWidth;
    float const h = fHalfHeight;
    float const x = Centre[0];
    float const y = Centre[1];
    float const z = Centre[2];
    // Each vertex's texture coordinate is ((cos + 1) / 2, (sin + 1) / 2) of its angle. That point
    // lies on the circle of radius 0.5 around the texture centre, so the image turns as fTime
    // grows.
    double const Angles[3] = {fTime + 1.5707963705062866, fTime + 3.6651925783789157, fTime + 5.759588786251545};
    // A triangle with its top fHalfHeight above the centre and its base corners fHalfWidth to each
    // side, all shifted by a in x and by a + b in y.
    float const Positions[3][2] = {{a + x, a + h + b + y}, {a + w + x, a - h + b + y}, {a - w + x, a - h + b + y}};
    SParticleVertex Vertices[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        Vertices[i] = {Positions[i][0], Positions[i][1], z, 0xFFFFFFFFu,
                       static_cast<float>((std::cos(Angles[i]) + 1.0) / 2.0),
                       static_cast<float>((std::sin(Angles[i]) + 1.0) / 2.0)};
    }
    pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, Vertices, sizeof(SParticleVertex));
}

CParticleType::CParticleType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

CParticleType::~CParticleType()
{
    if (m_pTexture != nullptr)
    {
        m_pTexture->Release();
    }
}

void CParticleType::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_TEXTURE_FILE)
    {
        Reader.Read(m_TextureFile);
        return;
    }
    CObjectType::ReadMember(Reader, nKey);
}

// The texture loads once, but every call re-creates the records at the origin with new velocities
// from the shared generator.
void CParticleType::InitForDevice(CGraphicsObject& Graphics)
{
    m_pGraphics = &Graphics;
    if (m_pTexture == nullptr && !m_TextureFile.IsEmpty())
    {
        m_pTexture = LoadEffectTexture(Graphics.GetDevice(), m_TextureFile);
    }
    CSimpleRandom& Shared = EffectRandom();
    m_Records.assign(RECORD_COUNT, EmptySprite());
    for (POINTSPRITE& Record : m_Records)
    {
        Record.velocity[0] = Shared.GetNumber() * 0.1f - 0.05f;
        Record.velocity[1] = Shared.GetNumber() * 0.1f;
        Record.velocity[2] = Shared.GetNumber() * 0.1f - 0.05f;
    }
}

void CParticleType::DeInitForDevice(CGraphicsObject&)
{
    if (m_pTexture != nullptr)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

void CParticleType::UpdateParticles()
{
    // Records are filled by InitForDevice; before it, there are none and nothing moves.
    if (m_Records.size() < static_cast<size_t>(PARTICLE_COUNT))
    {
        return;
    }
    for (int32_t i = 0; i < PARTICLE_COUNT; ++i)
    {
        CParticle& Particle = m_Particles[i];
        POINTSPRITE& Record = m_Records[static_cast<size_t>(i)];
        Particle.fHalfWidth = 10.0f;
        Particle.fHalfHeight = 10.0f;
        Particle.Update();
        for (int32_t k = 0; k < 3; ++k)
        {
            // Records move by their velocity once per call, not by clock time, and go back to the
            // origin once farther than 10 from it.
            Record.position[k] += Record.velocity[k];
            Particle.Centre[k] = Record.position[k];
        }
        float const fSquared = Record.position[0] * Record.position[0] + Record.position[1] * Record.position[1] +
                               Record.position[2] * Record.position[2];
        if (fSquared > 100.0f)
        {
            Record.position[0] = Record.position[1] = Record.position[2] = 0.0f;
        }
    }
}

void CParticleType::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const&, float,
                           unsigned short, IDirect3DTexture9*)
{
    // Blending stays on after the particles are drawn.
    IDirect3DDevice9* const pDraw = pDevice != nullptr ? pDevice : pGraphics->GetDevice();
    if (pDraw == nullptr)
    {
        return;
    }
    UpdateParticles();
    pDraw->SetTexture(0, m_pTexture);
    SetPointStates(pDraw, 10.08f, 1.0f, D3DBLEND_ONE);
    for (CParticle& Particle : m_Particles)
    {
        Particle.Render(pDraw);
    }
    RestorePointStates(pDraw, true);
}
