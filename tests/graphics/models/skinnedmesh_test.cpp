// Skinned models on a recorded device, over a hierarchy built through the allocator and a recording animation controller: the text texture of the configured instance, guards for what cannot be drawn, named animations, pinned poses, play-once and cross-fades, and texture references.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/models/skinnedmesh.h"
#include "graphics/render/meshfixtures.h"
#include "graphics/render/texturehandler.h"
#include "modelsupport.h"
#include "shell/d3dx/animation.h"
#include "shell/d3d9/d3dxbuffer.h"
#include "shell/d3dx/mesh.h"

namespace
{
// An animation set of a fixed period.
class CPeriodSet : public Mvask::ID3DXAnimationSetImp
{
public:
    // An animation set that only reports a period. Everything else comes from the base
    // implementation.
    explicit CPeriodSet(double fPeriod) : m_fPeriod(fPeriod) {}
    double GetPeriod() override { return m_fPeriod; }

private:
    double m_fPeriod;
};

// Records every track operation as a line; holds sets of periods 1, 2, 3 and 4 seconds.
class CRecordingController : public ID3DXAnimationController, public Mvask::IUnknownImp
{
public:
    // Creates nSets sets with periods 1, 2, … nSets seconds. The controller owns one reference to
    // each set, which the destructor releases. nMaxSets caps later registration.
    explicit CRecordingController(std::vector<std::string>* pLog, UINT nSets = 4, UINT nMaxSets = 4)
        : m_pLog(pLog), m_nMaxSets(nMaxSets)
    {
        for (UINT i = 0; i < nSets; ++i)
        {
            m_Sets.push_back(new CPeriodSet(static_cast<double>(i + 1)));
        }
    }
    ~CRecordingController() override
    {
        for (ID3DXAnimationSet* pSet : m_Sets)
        {
            pSet->Release();
        }
    }
    MVASK_IUNKNOWN_METHODS
    UINT GetMaxNumAnimationOutputs() override { return 8; }
    UINT GetMaxNumAnimationSets() override { return m_nMaxSets; }
    UINT GetMaxNumTracks() override { return 2; }
    UINT GetMaxNumEvents() override { return 30; }
    HRESULT RegisterAnimationOutput(char const*, D3DXMATRIX*, D3DXVECTOR3*, D3DXQUATERNION*, D3DXVECTOR3*) override
    {
        return 0;
    }
    HRESULT RegisterAnimationSet(ID3DXAnimationSet* pSet) override
    {
        // Registration fails with -1 once the count reaches the cap. Otherwise the set gets an
        // added reference and is appended, so its index is its order of registration.
        if (m_Sets.size() >= m_nMaxSets)
        {
            return -1;
        }
        pSet->AddRef();
        m_Sets.push_back(pSet);
        return 0;
    }
    HRESULT UnregisterAnimationSet(ID3DXAnimationSet*) override { return 0; }
    UINT GetNumAnimationSets() override { return static_cast<UINT>(m_Sets.size()); }
    HRESULT GetAnimationSet(UINT nIndex, ID3DXAnimationSet** ppSet) override
    {
        // An index out of range gives -1. Otherwise the set is returned with an added reference,
        // which the caller must release.
        if (nIndex >= m_Sets.size())
        {
            return -1;
        }
        *ppSet = m_Sets[nIndex];
        (*ppSet)->AddRef();
        return 0;
    }
    // Lookup by name always fails with this controller.
    HRESULT GetAnimationSetByName(char const*, ID3DXAnimationSet**) override { return -1; }
    HRESULT AdvanceTime(double fDelta, ID3DXAnimationCallbackHandler*) override
    {
        // Time accumulates across calls, and each step is logged with its delta.
        m_fTime += fDelta;
        Note("AdvanceTime", fDelta);
        return 0;
    }
    HRESULT ResetTime() override { return 0; }
    double GetTime() override { return m_fTime; }
    HRESULT SetTrackAnimationSet(UINT nTrack, ID3DXAnimationSet* pSet) override
    {
        // Any track number is folded onto two slots with % 2. The log shows the set's index in
        // m_Sets, or -1 for a set this controller never registered.
        m_TrackSets[nTrack % 2] = pSet;
        Note("SetTrackAnimationSet", nTrack, SetIndex(pSet));
        return 0;
    }
    HRESULT GetTrackAnimationSet(UINT nTrack, ID3DXAnimationSet** ppSet) override
    {
        *ppSet = m_TrackSets[nTrack % 2];
        // An empty slot gives -1 and leaves *ppSet null. A filled slot returns its set with an
        // added reference.
        if (*ppSet == nullptr)
        {
            return -1;
        }
        (*ppSet)->AddRef();
        return 0;
    }
    HRESULT SetTrackPriority(UINT, D3DXPRIORITY_TYPE) override { return 0; }
    HRESULT SetTrackSpeed(UINT nTrack, float fSpeed) override { return Note("SetTrackSpeed", nTrack, fSpeed); }
    HRESULT SetTrackWeight(UINT nTrack, float fWeight) override { return Note("SetTrackWeight", nTrack, fWeight); }
    HRESULT SetTrackPosition(UINT nTrack, double fPosition) override
    {
        // The position is stored so that GetTrackDesc can report it later. GetTrackDesc fills in
        // only Position.
        m_Positions[nTrack % 2] = fPosition;
        return Note("SetTrackPosition", nTrack, fPosition);
    }
    HRESULT SetTrackEnable(UINT nTrack, BOOL bEnable) override { return Note("SetTrackEnable", nTrack, bEnable); }
    HRESULT SetTrackDesc(UINT, D3DXTRACK_DESC*) override { return 0; }
    HRESULT GetTrackDesc(UINT nTrack, D3DXTRACK_DESC* pDesc) override
    {
        pDesc->Position = m_Positions[nTrack % 2];
        return Note("GetTrackDesc", nTrack);
    }
    HRESULT SetPriorityBlend(float) override { return 0; }
    float GetPriorityBlend() override { return 0.0f; }
    D3DXEVENTHANDLE KeyTrackSpeed(UINT nTrack, float fSpeed, double fStart, double fDuration, D3DXTRANSITION_TYPE) override
    {
        // The Key methods return Note's 0 as the event handle.
        return static_cast<D3DXEVENTHANDLE>(Note("KeyTrackSpeed", nTrack, fSpeed, fStart, fDuration));
    }
    D3DXEVENTHANDLE KeyTrackWeight(UINT nTrack, float fWeight, double fStart, double fDuration,
                                   D3DXTRANSITION_TYPE) override
    {
        return static_cast<D3DXEVENTHANDLE>(Note("KeyTrackWeight", nTrack, fWeight, fStart, fDuration));
    }
    D3DXEVENTHANDLE KeyTrackPosition(UINT, double, double) override { return 0; }
    D3DXEVENTHANDLE KeyTrackEnable(UINT nTrack, BOOL bEnable, double fAt) override
    {
        return static_cast<D3DXEVENTHANDLE>(Note("KeyTrackEnable", nTrack, bEnable, fAt));
    }
    D3DXEVENTHANDLE KeyPriorityBlend(float, double, double, D3DXTRANSITION_TYPE) override { return 0; }
    HRESULT UnkeyEvent(D3DXEVENTHANDLE) override { return 0; }
    HRESULT UnkeyAllTrackEvents(UINT nTrack) override { return Note("UnkeyAllTrackEvents", nTrack); }
    HRESULT UnkeyAllPriorityBlends() override { return 0; }
    D3DXEVENTHANDLE GetCurrentTrackEvent(UINT, D3DXEVENT_TYPE) override { return 0; }
    D3DXEVENTHANDLE GetCurrentPriorityBlend() override { return 0; }
    D3DXEVENTHANDLE GetUpcomingTrackEvent(UINT, D3DXEVENTHANDLE) override { return 0; }
    D3DXEVENTHANDLE GetUpcomingPriorityBlend(D3DXEVENTHANDLE) override { return 0; }
    HRESULT ValidateEvent(D3DXEVENTHANDLE) override { return 0; }
    HRESULT GetEventDesc(D3DXEVENTHANDLE, D3DXEVENT_DESC*) override { return 0; }
    HRESULT CloneAnimationController(UINT, UINT nMaxSets, UINT, UINT, ID3DXAnimationController** ppClone) override
    {
        // The clone starts with no sets of its own, shares this log, and registers each of this
        // controller's sets. Registration stops adding once the clone's nMaxSets is reached. In
        // AnEmptyAnimationHandlerFindsNothing, four sets plus the two of "march" give six.
        auto* const pClone = new CRecordingController(m_pLog, 0, nMaxSets);
        for (ID3DXAnimationSet* pSet : m_Sets)
        {
            pClone->RegisterAnimationSet(pSet);
        }
        *ppClone = pClone;
        return 0;
    }

private:
    // Linear search by pointer identity. It returns -1 when the set is not found.
    int SetIndex(ID3DXAnimationSet* pSet) const
    {
        for (size_t i = 0; i < m_Sets.size(); ++i)
        {
            if (m_Sets[i] == pSet)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Every value is passed through Format as a double, so ints, BOOLs and floats all print with
    // %g. For example, Note("KeyTrackEnable", 0, 0, 4.0) logs "KeyTrackEnable 0 0 4", and 0.499
    // prints as "0.499".
    template <class... TValues>
    HRESULT Note(char const* pName, TValues... Values)
    {
        std::string Line = pName;
        ((Line += " " + Format(Values)), ...);
        m_pLog->push_back(Line);
        return 0;
    }
    static std::string Format(double fValue)
    {
        char Text[32];
        std::snprintf(Text, sizeof Text, "%g", fValue);
        return Text;
    }

    std::vector<std::string>* m_pLog;
    UINT m_nMaxSets;
    std::vector<ID3DXAnimationSet*> m_Sets;
    ID3DXAnimationSet* m_TrackSets[2] = {};
    double m_Positions[2] = {};
    double m_fTime = 0.0;
};

// Bones for a container: its conversion answers what the test chooses.
class CScriptedSkin : public ID3DXSkinInfo, public Mvask::IUnknownImp
{
public:
    // One bone named pBone with an identity offset matrix. Conversion is the result that every
    // conversion call returns.
    CScriptedSkin(HRESULT Conversion, char const* pBone) : m_Conversion(Conversion), m_pBone(pBone)
    {
        D3DXMatrixIdentity(&m_Offset);
    }
    MVASK_IUNKNOWN_METHODS
    DWORD GetNumBones() override { return 1; }
    char const* GetBoneName(DWORD) override { return m_pBone; }
    D3DXMATRIX* GetBoneOffsetMatrix(DWORD) override { return &m_Offset; }
    // A successful conversion gives the mesh itself in one group that uses bone 0.
    HRESULT ConvertToBlendedMesh(ID3DXMesh* pMesh, DWORD, DWORD const*, DWORD*, DWORD*, ID3DXBuffer**,
                                 DWORD* pMaxInfluences, DWORD* pGroups, ID3DXBuffer** ppGroups,
                                 ID3DXMesh** ppMesh) override
    {
        // Each call is counted. Only a conversion result of 0 with Blend() called fills the
        // outputs: one group of two faces, at most two influences, and the input mesh returned
        // with an added reference. In every other case the outputs are left untouched.
        ++m_nConversions;
        if (m_Conversion == 0 && m_bBlend)
        {
            D3DXCreateBuffer(sizeof(D3DXBONECOMBINATION), ppGroups);
            auto* const pGroup = static_cast<D3DXBONECOMBINATION*>((*ppGroups)->GetBufferPointer());
            pGroup->FaceCount = 2;
            // The group's BoneId points into this skin's own m_BoneIds array.
            pGroup->BoneId = m_BoneIds;
            *pMaxInfluences = 2;
            *pGroups = 1;
            pMesh->AddRef();
            *ppMesh = pMesh;
        }
        return m_Conversion;
    }
    void Blend() { m_bBlend = true; }
    HRESULT UpdateSkinnedMesh(D3DXMATRIX const*, D3DXMATRIX const*, void const*, void*) override { return 0; }
    int32_t GetConversions() const { return m_nConversions; }

private:
    HRESULT m_Conversion;
    char const* m_pBone;
    D3DXMATRIX m_Offset;
    int32_t m_nConversions = 0;
    bool m_bBlend = false;
    DWORD m_BoneIds[2] = {0, 4294967295u};
};

// The type names gfx/knight/knight.x, which this fixture never writes. The tests build the type's
// hierarchy by hand through BuildHierarchy.
class SkinnedModels : public modeltest::CModelGraphics
{
protected:
    void SetUp() override
    {
        modeltest::CModelGraphics::SetUp();
        Write("gfx/knight/square.x", meshfixture::SquareModel("", ""));
        Write("gfx/knight/text.tga", rendertest::TgaBytes(8, 4, 0xFF00FF00u));
        Write("gfx/knight/cloth.tga", rendertest::TgaBytes(4, 4, 0xFFFF0000u));
        Write("gfx/banner.tga", rendertest::TgaBytes(4, 4, 0xFF0000FFu));
        ReadDefinitions("objectTypes = { animatedMeshType = { name = \"knight\" xFile = \"gfx/knight/knight.x\" } }");
        m_pType = dynamic_cast<CAnimatedMeshType*>(m_pGraphics->GetType(CString("knight")));
        ASSERT_NE(m_pType, nullptr);
    }
    // A root frame with one child that holds the square with the two materials.
    void BuildHierarchy(std::vector<char const*> const& Textures, ID3DXAnimationController* pController,
                        ID3DXSkinInfo* pSkin = nullptr)
    {
        // The allocator comes from the type and is handed back to it in AdoptHierarchy, together
        // with the frames it made.
        CAllocateHierarchy Allocator = m_pType->MakeAllocator();
        D3DXFRAME* pRoot = nullptr;
        D3DXFRAME* pBody = nullptr;
        Allocator.CreateFrame("root", &pRoot);
        Allocator.CreateFrame("body", &pBody);
        pRoot->pFrameFirstChild = pBody;
        // _41 is the x translation in the D3DX row-vector layout, so the body frame sits 2 to the
        // right of the root. The picking test relies on this offset.
        pBody->TransformationMatrix._41 = 2.0f;
        ID3DXMesh* pMesh = nullptr;
        ASSERT_EQ(D3DXLoadMeshFromXA("gfx/knight/square.x", 0x220, m_pDevice, nullptr, nullptr, nullptr, nullptr,
                                     &pMesh),
                  0);
        D3DXMESHDATA const Data{1, pMesh};
        // One zeroed material per texture name, pointing at the caller's strings. The const_cast
        // is needed only because the D3DX field is a char*.
        std::vector<D3DXMATERIAL> Materials(Textures.size());
        for (size_t i = 0; i < Textures.size(); ++i)
        {
            Materials[i].MatD3D = D3DMATERIAL9{};
            Materials[i].pTextureFilename = const_cast<char*>(Textures[i]);
        }
        D3DXMESHCONTAINER* pContainer = nullptr;
        Allocator.CreateMeshContainer("square", &Data, Materials.data(), nullptr, static_cast<DWORD>(Materials.size()),
                                      nullptr, pSkin, &pContainer);
        // The test drops its own reference to the loaded mesh once the container has been made.
        pMesh->Release();
        pBody->pMeshContainer = pContainer;
        // The controller may be null here. The first test does exactly that to check that no
        // instance can then be made.
        m_pType->AdoptHierarchy(pRoot, pController, Allocator);
    }
    C3DAnimatedObject* Make()
    {
        return dynamic_cast<C3DAnimatedObject*>(m_pGraphics->CreateVisible3dObj(CString("knight"), m_Set));
    }
    std::vector<std::string> Calls(char const* pPrefix) const
    {
        std::vector<std::string> Found;
        for (std::string const& Line : m_Log)
        {
            if (Line.rfind(pPrefix, 0) == 0)
            {
                Found.push_back(Line);
            }
        }
        return Found;
    }
    CAnimatedMeshType* m_pType = nullptr;
    std::vector<std::string> m_Log;
};

TEST_F(SkinnedModels, WithoutAHierarchyOrControllerNothingIsMadeOrDrawn)
{
    EXPECT_EQ(m_pType->GetRoot(), nullptr) << "the loader refuses every X file";
    // The type has no root and no controller yet. Every call must refuse, and Render must simply
    // return.
    EXPECT_EQ(Make(), nullptr) << "no controller, no instance";
    EXPECT_EQ(m_pType->GetInstanceCount(), 0);
    EXPECT_EQ(m_pType->Clone(), nullptr);
    EXPECT_FALSE(m_pType->AddAnimationSet(nullptr));
    m_pType->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    BuildHierarchy({"text.tga"}, nullptr);
    // Even with a hierarchy in place, a null controller still gives no instance.
    EXPECT_EQ(Make(), nullptr);
}

TEST_F(SkinnedModels, AnEmptyAnimationHandlerFindsNothing)
{
    CAnimationHandler Handler;
    EXPECT_EQ(Handler.GetAnimation(CString("march")), nullptr);
    EXPECT_FALSE(m_pType->SetAnimation(CString("march")));
    BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log));
    C3DAnimatedObject* const pKnight = Make();
    ASSERT_NE(pKnight, nullptr);
    EXPECT_FALSE(pKnight->SetAnimation(CString("march"), true));
    EXPECT_EQ(pKnight->GetAddedAnimationCount(), 0);
    auto* const pMarch = new CRecordingController(&m_Log, 2, 2);
    // After "march" is added to the graphics object's handler with two sets, the same request
    // succeeds. It counts one added animation and leaves the current track at 1.
    m_pGraphics->GetAnimationHandler().AddAnimation(CString("march"), pMarch);
    EXPECT_TRUE(pKnight->SetAnimation(CString("march"), true));
    EXPECT_EQ(pKnight->GetAddedAnimationCount(), 1);
    EXPECT_EQ(pKnight->GetController()->GetNumAnimationSets(), 6u) << "grown to take the two sets";
    EXPECT_EQ(pKnight->GetCurrentTrack(), 1);
}

TEST_F(SkinnedModels, TextMaterialsShowTheTextureOfTheLastConfiguredInstance)
{
    // The text material draws last, so the texture left bound is the one it showed.
    BuildHierarchy({"cloth.tga", "text.tga"}, new CRecordingController(&m_Log));
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    // The material names only "text.tga". The test expects it to be found beside the model, as
    // gfx/knight/text.tga.
    ASSERT_GE(Textures.GetTextureNumber(CString("gfx/knight/text.tga")), 0) << "found beside the model";
    IDirect3DTexture9* const pCloth = Textures.GetTexture(CString("gfx/knight/cloth.tga"));
    ASSERT_NE(pCloth, nullptr);
    C3DAnimatedObject* const pPlain = Make();
    C3DAnimatedObject* const pBanner = Make();
    ASSERT_NE(pBanner, nullptr);
    EXPECT_EQ(m_pType->GetInstanceCount(), 2);
    // The OpenGL textures bound for each subset of one draw.
    auto const Shown = [this](C3DAnimatedObject* pObject) {
        m_Recording.Clear();
        pObject->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
        std::vector<std::string> Bound;
        std::string Last;
        for (std::string const& Line : m_Recording.Lines())
        {
            if (Line.rfind("glBindTexture(GL_TEXTURE_2D", 0) == 0)
            {
                Last = Line;
            }
            else if (Line.rfind("glDraw", 0) == 0)
            {
                Bound.push_back(Last);
            }
        }
        return Bound;
    };

    std::vector<std::string> const Before = Shown(pPlain);
    ASSERT_EQ(Before.size(), 2u);
    // Before any instance has set a texture, the text material shows the same texture as the first
    // material.
    EXPECT_EQ(Before[1], Before[0]) << "before any instance brought one: the first material's";

    // Setting the banner takes exactly one reference on it.
    ASSERT_TRUE(pBanner->SetTexture(CString("gfx/banner.tga")));
    int const nBanner = Textures.GetTextureNumber(CString("gfx/banner.tga"));
    EXPECT_EQ(Textures.GetReferences(nBanner), 1);
    std::vector<std::string> const Banner = Shown(pBanner);
    ASSERT_EQ(Banner.size(), 2u);
    EXPECT_EQ(Banner[0], Before[0]) << "the cloth is the cloth";
    EXPECT_NE(Banner[1], Before[1]) << "the text material shows the banner";
    std::vector<std::string> const After = Shown(pPlain);
    // The plain instance, drawn after the banner one, shows the same textures. The text material
    // keeps the last texture shown.
    EXPECT_EQ(After, Banner) << "an instance without one keeps the last";

    // Switching to cloth must return the banner's reference, bringing it to 0.
    ASSERT_TRUE(pBanner->SetTexture(CString("gfx/knight/cloth.tga")));
    EXPECT_EQ(Textures.GetReferences(nBanner), 0) << "the old reference returned";
    // The object is removed from the set and then deleted by the test. That leaves one instance,
    // and cloth holds only the material's reference.
    m_Set.DeleteObject(pBanner);
    delete pBanner;
    EXPECT_EQ(m_pType->GetInstanceCount(), 1);
    EXPECT_EQ(Textures.GetReferences(Textures.GetTextureNumber(CString("gfx/knight/cloth.tga"))), 1)
        << "only the material's own reference is left";
}

TEST_F(SkinnedModels, AStatePinsTheQuarterOfTheCurrentTracksSet)
{
    BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log));
    C3DAnimatedObject* const pKnight = Make();
    m_Log.clear();
    pKnight->SetState(2);
    pKnight->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    // State 2 pins two quarters of set 0's 1 s period: 2 × 0.25 × 1 − 0.001 = 0.499.
    EXPECT_EQ(Calls("SetTrackPosition"), (std::vector<std::string>{"SetTrackPosition 0 0.499"}))
        << "half of set 0's period of 1 s, less a thousandth";
    pKnight->SetTime(5.0f);
    // Two SetTime calls before one render must advance the controller only by the last step, 5.5 −
    // 5.0 = 0.5.
    pKnight->SetTime(5.5f);
    m_Log.clear();
    pKnight->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    EXPECT_EQ(Calls("AdvanceTime"), (std::vector<std::string>{"AdvanceTime 0.5"})) << "only the last step";
    EXPECT_FLOAT_EQ(pKnight->GetTime(), 5.5f);
}

TEST_F(SkinnedModels, PlayOnceFadesTheSetOutOverOnePeriod)
{
    BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log));
    C3DAnimatedObject* const pKnight = Make();
    m_Log.clear();
    pKnight->PlayOnce(3u);
    // Set 3 has a period of 4 s. The track is enabled at full weight and speed and reset to
    // position 0, then keyed to disable at 4 s while its speed and weight fall to 0 over 4 s.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"SetTrackAnimationSet 0 3", "SetTrackEnable 0 1", "SetTrackWeight 0 1",
                                               "SetTrackSpeed 0 1", "UnkeyAllTrackEvents 0", "GetTrackDesc 0",
                                               "SetTrackPosition 0 0", "KeyTrackEnable 0 0 4",
                                               "KeyTrackSpeed 0 0 0 4", "KeyTrackWeight 0 0 0 4"}));
    EXPECT_EQ(pKnight->GetCurrentTrack(), 0);
    m_Log.clear();
    pKnight->PlayOnce(7u);
    // Index 7 is past the four sets, so nothing reaches the controller.
    EXPECT_TRUE(m_Log.empty()) << "no such set";
}

TEST_F(SkinnedModels, TheEndOfATrackCrossFadesIntoTheOther)
{
    BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log));
    C3DAnimatedObject* const pKnight = Make();
    pKnight->PlayOnce(0u);
    // The position is set directly on the instance's controller. The controller stores it, and
    // GetTrackDesc reports it back.
    pKnight->GetController()->SetTrackPosition(0, 0.9);
    pKnight->SetSmoothLoop(true);
    m_Log.clear();
    // Moving 0.9 + 0.1 reaches the end of set 0's 1 s period. Set 0 moves to track 1, and the
    // weights cross-fade over 0.2 s: track 0 to 0 and track 1 to 1.
    pKnight->AdvanceTime(0.1f);
    EXPECT_EQ(pKnight->GetCurrentTrack(), 1);
    EXPECT_EQ(Calls("SetTrackAnimationSet"), (std::vector<std::string>{"SetTrackAnimationSet 1 0"}));
    EXPECT_EQ(Calls("KeyTrackWeight"),
              (std::vector<std::string>{"KeyTrackWeight 0 0 0 0.2", "KeyTrackWeight 1 1 0 0.2"}));
    m_Log.clear();
    pKnight->AdvanceTime(0.1f);
    EXPECT_EQ(pKnight->GetCurrentTrack(), 1) << "the new track starts from its beginning";
    // The new track has only just started, so a further step keys no new fade.
    EXPECT_TRUE(Calls("KeyTrackWeight").empty());
}

TEST_F(SkinnedModels, ContainersWithoutMaterialsAreKeptButNotDrawn)
{
    BuildHierarchy({}, new CRecordingController(&m_Log));
    C3DAnimatedObject* const pKnight = Make();
    m_pGraphics->ResetPassStatistics();
    pKnight->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    // With no materials, the container is kept but no subset is drawn.
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nSubsetsDrawn, 0);
}

TEST_F(SkinnedModels, PickingMeetsTheMeshInItsFrame)
{
    BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log));
    C3DAnimatedObject* const pKnight = Make();
    m_pGraphics->ResetPassStatistics();
    pKnight->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nSubsetsDrawn, 1);
    CVector3<float> Hit;
    CMatrix4<float> View;
    View.TranslateWorld(-2.0f, 0.0f, 5.0f);
    // The eye sits at x = 2 and 5 back, facing the body frame's square, so the ray meets it at
    // distance 5.
    EXPECT_NEAR(pKnight->IntersectDistance(CVector2<float>(), View, CVector3<float>(0, 0, 1), Hit, false), 5.0f, 1e-4f)
        << "the body frame sits 2 to the right";
    CMatrix4<float> Past;
    // Shifting the view by +2 instead puts the eye at x = −2, away from the square, so the ray
    // misses and gives -1.
    Past.TranslateWorld(2.0f, 0.0f, 5.0f);
    EXPECT_FLOAT_EQ(pKnight->IntersectDistance(CVector2<float>(), Past, CVector3<float>(0, 0, 1), Hit, false), -1.0f);
    // The base-class line test is called with zero vectors and must report a miss.
    EXPECT_FLOAT_EQ(m_pType->C3dObjectType::LineIntersect(CVector3<float>(), CVector3<float>(), Hit, false), -1.0f);
}
} // namespace

namespace
{
TEST_F(SkinnedModels, SkinnedContainersThatCannotBeBlendedAreKeptButNotDrawn)
{
    struct SSkinCase
    {
        HRESULT Conversion;
        char const* pLog;
        int nLogCategory;
    } const Cases[] = {
        {static_cast<HRESULT>(0x88760B5A), "To many influences!! Using software skinning instead!", 0},
        {static_cast<HRESULT>(0x8876086C), "cannot be converted for vertex blending", rendertest::ERROR_CATEGORY},
    };
    int nCase = 0;
    for (SSkinCase const& Case : Cases)
    {
        std::string const Name = "skinned" + std::to_string(nCase++);
        // Each case defines a fresh type, skinned0 or skinned1, and m_pType is repointed at it
        // before the hierarchy is built.
        ReadDefinitions("objectTypes = { animatedMeshType = { name = \"" + Name + "\" xFile = \"gfx/knight/s.x\" } }");
        m_pType = dynamic_cast<CAnimatedMeshType*>(m_pGraphics->GetType(CString(Name.c_str())));
        ASSERT_NE(m_pType, nullptr);
        auto* const pSkin = new CScriptedSkin(Case.Conversion, "body");
        BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log), pSkin);
        // The skin is asked to convert exactly once while the container is made.
        EXPECT_EQ(pSkin->GetConversions(), 1);
        pSkin->Release();
        auto* const pContainer = static_cast<D3DXMESHCONTAINER_DERIVED*>(
            m_pType->GetRoot()->pFrameFirstChild->pMeshContainer);
        EXPECT_TRUE(pContainer->bSkipped);
        C3dVisibleObject* const pObject = m_pGraphics->CreateVisible3dObj(CString(Name.c_str()), m_Set);
        ASSERT_NE(pObject, nullptr);
        m_pGraphics->ResetPassStatistics();
        pObject->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
        EXPECT_EQ(m_pGraphics->GetPassStatistics().nSubsetsDrawn, 0);
        if (Case.nLogCategory != 0)
        {
            EXPECT_EQ(Count(Case.nLogCategory, Case.pLog), 1);
        }
    }
}

TEST_F(SkinnedModels, ABoneWithoutAFrameKeepsItsMeshFromBeingDrawn)
{
    // A result of 0 without Blend() hands back no mesh. The bone is named "tail", and no frame has
    // that name.
    auto* const pSkin = new CScriptedSkin(0, "tail");
    BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log), pSkin);
    pSkin->Release();
    auto* const pContainer =
        static_cast<D3DXMESHCONTAINER_DERIVED*>(m_pType->GetRoot()->pFrameFirstChild->pMeshContainer);
    EXPECT_TRUE(pContainer->bSkipped) << "the conversion gave no mesh, and no frame is called tail";
    EXPECT_EQ(FindFrame(m_pType->GetRoot(), "body"), m_pType->GetRoot()->pFrameFirstChild);
    // FindFrame matches names exactly, so "Body" is not found.
    EXPECT_EQ(FindFrame(m_pType->GetRoot(), "Body"), nullptr);
}
} // namespace

namespace
{
TEST_F(SkinnedModels, ADeviceWithoutBlendMatricesCannotDrawABlendedMesh)
{
    auto* const pSkin = new CScriptedSkin(0, "body");
    // With Blend(), the conversion succeeds with one group of two influences.
    pSkin->Blend();
    BuildHierarchy({"cloth.tga"}, new CRecordingController(&m_Log), pSkin);
    pSkin->Release();
    auto* const pContainer =
        static_cast<D3DXMESHCONTAINER_DERIVED*>(m_pType->GetRoot()->pFrameFirstChild->pMeshContainer);
    EXPECT_EQ(pContainer->NumAttributeGroups, 1u);
    EXPECT_EQ(pContainer->NumInfl, 2u);
    // This device blends no matrices, so the first group already needs software. The container is
    // skipped, and that is logged once in the error category.
    EXPECT_EQ(pContainer->iAttributeSW, 0u) << "this device blends no matrices, so the first group needs software";
    EXPECT_TRUE(pContainer->bSkipped);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "needs more blend matrices than the device has"), 1);
    ASSERT_NE(pContainer->ppBoneMatrixPtrs, nullptr);
    // The bone is named "body", so its matrix pointer is the body frame's combined transformation
    // matrix.
    EXPECT_EQ(pContainer->ppBoneMatrixPtrs[0],
              &static_cast<D3DXFRAME_DERIVED*>(m_pType->GetRoot()->pFrameFirstChild)->CombinedTransformationMatrix);
}
} // namespace
