// Static meshes on a recorded device: render blocks per material, textures from the definition, normal maps, balanced texture references, effects that fail, bounds and heights.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphics/render/graphicalobject.h"
#include "graphics/render/meshtype.h"
#include "meshfixtures.h"

namespace
{
using rendertest::ERROR_CATEGORY;

class StaticMeshes : public rendertest::CRecordedGraphics
{
protected:
    CMeshType* ReadMesh(std::string const& Entry)
    {
        // Each call writes a definition with one mesh type named "model", reads it and initialises
        // the graphics. The dynamic_cast yields null if "model" is not a mesh type.
        Write("interface/meshes.gfx", "objectTypes = { meshType = { name = \"model\" " + Entry + " } }");
        EXPECT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/meshes.gfx")));
        m_pGraphics->InitGraphics();
        return dynamic_cast<CMeshType*>(m_pGraphics->GetType(CString("model")));
    }
    CTextureHandler& Textures() { return m_pGraphics->GetTextureHandler(); }
};

TEST_F(StaticMeshes, EachMaterialIsABlockAndTextureFileKeysReplaceTheirSlotsInEveryBlock)
{
    Write("gfx/models/square.x", meshfixture::SquareModel("one.tga", "two.tga"));
    for (char const* pName : {"gfx/models/one.tga", "gfx/models/two.tga", "gfx/a.tga", "gfx/b.tga"})
    {
        Write(pName, rendertest::TgaBytes(4, 4, 0xFFFFFFFFu));
    }
    CMeshType* const pType = ReadMesh(
        "xFile = \"gfx/models/square.x\" textureFile = \"gfx/a.tga\" textureFile = \"gfx/b.tga\"");
    ASSERT_NE(pType, nullptr);
    // The square model has two materials, so it gives two render blocks.
    ASSERT_EQ(pType->GetRenderBlocks()->size(), 2u);
    int const nA = Textures().GetTextureNumber(CString("gfx/a.tga"));
    int const nB = Textures().GetTextureNumber(CString("gfx/b.tga"));
    ASSERT_GE(nA, 0);
    ASSERT_GE(nB, 0);
    for (CRenderBlock* pBlock : *pType->GetRenderBlocks())
    {
        // The two textureFile keys fill slots 0 and 1, in order, in every block, whatever texture
        // the material named.
        EXPECT_EQ(pBlock->GetTextureSlot(0), nA);
        EXPECT_EQ(pBlock->GetTextureSlot(1), nB);
        EXPECT_EQ(pBlock->GetShader(), -1) << "no effect file";
    }
    // The type holds one reference and each block one of its own.
    EXPECT_EQ(Textures().GetReferences(nA), 3);
    // 3 references: one for the type and one for each of the two blocks.
    EXPECT_EQ(Textures().GetReferences(nB), 3);
    // one.tga was loaded from the model's folder and released again once it was replaced, so it
    // has no texture number left.
    EXPECT_EQ(Textures().GetTextureNumber(CString("gfx/models/one.tga")), -1)
        << "the material's own texture, found in the model's folder, replaced and given back";
    m_pGraphics->UnloadTypes(CArray<CString>{CString("model")});
    EXPECT_EQ(m_pGraphics->GetType(CString("model")), nullptr);
    // Unloading the type drops all three references.
    EXPECT_EQ(Textures().GetReferences(nA), 0);
    EXPECT_EQ(Textures().GetReferences(nB), 0);
}

TEST_F(StaticMeshes, NormalMapsAreNamedFromTheTexture)
{
    struct SNameCase
    {
        char const* pTexture;
        char const* pNormal;
    } const Cases[] = {
        {"rock_color.tga", "rock_normal.tga"},
        {"rock.tga", "rock.tganormal.tga"},
        {"gfx/models/wall_color.dds", "gfx/models/wall_normal.dds"},
        {"ab", "abnormalab"},
    };
    // "_color" becomes "_normal". Without it, the cases show "normal" appended, followed by the
    // part from the last dot, or the whole name when there is no dot ("ab" gives "abnormalab").
    for (SNameCase const& Case : Cases)
    {
        EXPECT_EQ(NormalMapPath(CString(Case.pTexture)), CString(Case.pNormal)) << Case.pTexture;
    }
}

TEST_F(StaticMeshes, ABlockWithAnEffectTakesTheTextureAndItsNormalMap)
{
    Write("gfx/models/square.x", meshfixture::SquareModel("gfx/rock_color.tga", ""));
    Write("gfx/rock_color.tga", rendertest::TgaBytes(4, 4, 0xFF00FF00u));
    Write("gfx/rock_normal.tga", rendertest::TgaBytes(4, 4, 0xFF8080FFu));
    Write("gfx/fx/lit.fx", meshfixture::LIT_MESH_EFFECT);
    // The definition names gfx/FX/lit.fx while the file was written under gfx/fx, yet the block
    // below still gets its effect.
    CMeshType* const pType = ReadMesh("xFile = \"gfx/models/square.x\" effectFile = \"gfx/FX/lit.fx\"");
    ASSERT_NE(pType, nullptr);
    ASSERT_EQ(pType->GetRenderBlocks()->size(), 2u);
    CRenderBlock const* const pTextured = (*pType->GetRenderBlocks())[0];
    EXPECT_EQ(pTextured->GetTextureSlot(0), Textures().GetTextureNumber(CString("gfx/rock_color.tga")));
    // Slot 1 holds the normal map, whose name is derived from the material's texture as in the
    // previous test.
    EXPECT_EQ(pTextured->GetTextureSlot(1), Textures().GetTextureNumber(CString("gfx/rock_normal.tga")));
    EXPECT_GE(pTextured->GetShader(), 1);
    EXPECT_NE(pTextured->GetEffect(), nullptr);
    CRenderBlock const* const pPlain = (*pType->GetRenderBlocks())[1];
    EXPECT_EQ(pPlain->GetTextureSlot(0), -1) << "a material without a texture gets no slots";
    EXPECT_EQ(pPlain->GetTextureSlot(1), -1);
}

TEST_F(StaticMeshes, AnEffectThatFailsGivesBlocksWithoutEffect)
{
    Write("gfx/models/square.x", meshfixture::SquareModel("", ""));
    Write("gfx/fx/broken.fx", "technique { this is no effect");
    CMeshType* const pType = ReadMesh("xFile = \"gfx/models/square.x\" effectFile = \"gfx/FX/broken.fx\"");
    ASSERT_NE(pType, nullptr);
    ASSERT_EQ(pType->GetRenderBlocks()->size(), 2u);
    for (CRenderBlock* pBlock : *pType->GetRenderBlocks())
    {
        EXPECT_EQ(pBlock->GetEffect(), nullptr);
        EXPECT_EQ(pBlock->GetShader(), -1);
    }
    // The error is checked only for a line containing the file name, not for its full wording.
    EXPECT_GE(Count(ERROR_CATEGORY, "broken.fx"), 1);
}

TEST_F(StaticMeshes, AModelThatDoesNotLoadIsLoggedAndHasNoBlocks)
{
    // The file stops partway through the vertex list, so the model cannot load.
    Write("gfx/models/bad.x", "xof 0303txt 0032\nMesh cut { 3; 0;0;0;, 1;");
    CMeshType* const pType = ReadMesh("xFile = \"gfx/models/bad.x\"");
    ASSERT_NE(pType, nullptr);
    EXPECT_TRUE(pType->GetRenderBlocks()->empty());
    EXPECT_EQ(pType->GetMesh(), nullptr);
    EXPECT_EQ(Count(ERROR_CATEGORY, "Error opeing file: gfx/models/bad.x"), 1);
    // With no mesh, both the height lookup and the line test return -1.
    EXPECT_FLOAT_EQ(pType->GetClosest(CVector2<float>(0, 0)), -1.0f);
    CVector3<float> Hit;
    EXPECT_FLOAT_EQ(pType->LineIntersect(CVector3<float>(0, 0, -5), CVector3<float>(0, 0, 1), Hit, false), -1.0f);
}

TEST_F(StaticMeshes, BlocksAreHandedOverOnceAndAgainAfterAReload)
{
    Write("gfx/models/square.x", meshfixture::SquareModel("", ""));
    CMeshType* const pType = ReadMesh("xFile = \"gfx/models/square.x\" loadType = \"INGAME\"");
    CArray<CRenderBlock*>& Used = m_pGraphics->GetUsedRenderBlocks();
    // A type with an INGAME load type builds no blocks until that load type is initialised.
    EXPECT_TRUE(pType->GetRenderBlocks()->empty()) << "not ready before its phase";
    m_pGraphics->InitLoadType(CObjectType::LOAD_INGAME);
    ASSERT_EQ(pType->GetRenderBlocks()->size(), 2u);
    std::set<int32_t> Numbers;
    for (CRenderBlock* pBlock : *pType->GetRenderBlocks())
    {
        ASSERT_LT(static_cast<size_t>(pBlock->GetNr()), Used.size());
        // Each block's number is its index in the shared used-blocks list.
        EXPECT_EQ(Used[pBlock->GetNr()], pBlock) << "a block sits at its number";
        Numbers.insert(pBlock->GetNr());
    }
    size_t const nHandedOver = Used.size();
    // The blocks were already handed over during initialisation, so a second hand-over leaves the
    // list the same size.
    pType->SetUsedRenderBlocks(&Used);
    EXPECT_EQ(Used.size(), nHandedOver) << "a second hand-over adds nothing";
    m_pGraphics->DeInitLoadType(CObjectType::LOAD_INGAME);
    m_pGraphics->InitLoadType(CObjectType::LOAD_INGAME);
    for (CRenderBlock* pBlock : *pType->GetRenderBlocks())
    {
        // After deinitialising and initialising again, the blocks get new numbers and the list
        // grows instead of refilling old slots.
        EXPECT_EQ(Numbers.count(pBlock->GetNr()), 0u) << "numbers are never reused";
        EXPECT_EQ(Used[pBlock->GetNr()], pBlock);
    }
    EXPECT_GT(Used.size(), nHandedOver);
}

TEST_F(StaticMeshes, TheNearestVertexGivesTheHeightAndTiesGoToTheLater)
{
    // Vertices as (x, y, z): (1,5,0), (-1,7,0) and (0,9,10).
    float const Points[9] = {1.0f, 5.0f, 0.0f, -1.0f, 7.0f, 0.0f, 0.0f, 9.0f, 10.0f};
    Write("gfx/models/tri.x", meshfixture::TriangleModel(Points));
    CMeshType* const pType = ReadMesh("xFile = \"gfx/models/tri.x\"");
    ASSERT_NE(pType->GetMesh(), nullptr);
    // The 2D point is matched against each vertex's x and z, and the vertex's y is returned. (0,0)
    // lies exactly 1 from both (1,0) and (-1,0), so the later vertex wins and the result is 7.
    // (0.9,0) is nearest (1,0), giving 5; (0,8) is nearest (0,10), giving 9.
    EXPECT_FLOAT_EQ(pType->GetClosest(CVector2<float>(0.0f, 0.0f)), 7.0f);
    EXPECT_FLOAT_EQ(pType->GetClosest(CVector2<float>(0.9f, 0.0f)), 5.0f);
    EXPECT_FLOAT_EQ(pType->GetClosest(CVector2<float>(0.0f, 8.0f)), 9.0f);
}

TEST_F(StaticMeshes, BoundsPickingAndTheViewVolume)
{
    Write("gfx/models/square.x", meshfixture::SquareModel("", ""));
    CMeshType* const pType = ReadMesh("xFile = \"gfx/models/square.x\"");
    EXPECT_EQ(pType->GetBoundingMinBox(), CVector4<float>(-1, -1, 0, 1));
    EXPECT_EQ(pType->GetBoundingMaxBox(), CVector4<float>(1, 1, 0, 1));
    // The radius is the corner distance of the side-2 square, √2 ≈ 1.41421.
    EXPECT_NEAR(pType->GetSphereRadius(), 1.41421f, 1e-4);
    CVector3<float> Hit;
    // Travelling along +z from z = -5, the ray meets the square's plane at z = 0 after a distance
    // of 5. From x = 3 it passes outside the square and returns -1.
    EXPECT_FLOAT_EQ(pType->LineIntersect(CVector3<float>(0.2f, 0.3f, -5), CVector3<float>(0, 0, 1), Hit, false), 5.0f);
    EXPECT_FLOAT_EQ(pType->LineIntersect(CVector3<float>(3, 0, -5), CVector3<float>(0, 0, 1), Hit, false), -1.0f);

    CCamera Camera(false, 0.785f, 1.0f, 1.0f, 100.0f);
    Camera.LookAt(CVector3<float>(0, 0, 0));
    Camera.SetPosition(CVector3<float>(0, 0, -10));
    Camera.SetOrientation(CVector3<float>(0, 1, 0));
    auto const At = [](float fX, float fZ) {
        CMatrix4<float> World;
        World.SetTranslation(CVector3<float>(fX, 0, fZ));
        return World;
    };
    CMatrix4<float> const& View = Camera.GetViewMatrix();
    CMatrix4<float> const& Projection = Camera.GetProjectionMatrix();
    EXPECT_TRUE(pType->IsInView(At(0, 0), View, Projection));
    // With the camera at z = -10 looking at the origin, z = -30 is behind it. z = 200 lies 210 in
    // front of it, beyond the far plane at 100.
    EXPECT_FALSE(pType->IsInView(At(0, -30), View, Projection)) << "behind the camera";
    EXPECT_FALSE(pType->IsInView(At(0, 200), View, Projection)) << "beyond the far plane";
    EXPECT_FALSE(pType->IsInView(At(40, 0), View, Projection)) << "far to the side";

    // Drawn by the fixed pipeline only when in view of the device's own matrices.
    m_pDevice->SetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX const*>(View.GetElements()));
    m_pDevice->SetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX const*>(Projection.GetElements()));
    m_pGraphics->ResetPassStatistics();
    pType->Render(m_pGraphics.get(), m_pDevice, At(0, -30), 0.0f, 0, nullptr);
    // Out of view, no subset is drawn. In view, one subset is drawn per block, giving 2.
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nSubsetsDrawn, 0);
    pType->Render(m_pGraphics.get(), m_pDevice, At(0, 0), 0.0f, 0, nullptr);
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nSubsetsDrawn, 2);
}

TEST_F(StaticMeshes, AModelMadeByCodeIsReadiedAndFiledUnderItsName)
{
    Write("gfx/models/square.x", meshfixture::SquareModel("", ""));
    auto* const pType = new CMeshType(CString("gfx/models/square.x"), CString(), m_pGraphics->GetEffectPool(),
                                      &m_pGraphics->GetEffectHandler());
    // Adding the type under a name readies it at once: its blocks exist and are filed in the used
    // list without InitGraphics.
    m_pGraphics->Add3dType(CString("city"), pType);
    EXPECT_EQ(m_pGraphics->GetType(CString("city")), pType);
    ASSERT_EQ(pType->GetRenderBlocks()->size(), 2u);
    EXPECT_EQ(m_pGraphics->GetUsedRenderBlocks()[(*pType->GetRenderBlocks())[1]->GetNr()],
              (*pType->GetRenderBlocks())[1]);
    // An unknown name in the list ("nothing") is passed along with "city", and "city" is still
    // removed.
    m_pGraphics->UnloadTypes(CArray<CString>{CString("city"), CString("nothing")});
    EXPECT_EQ(m_pGraphics->GetType(CString("city")), nullptr);
}
} // namespace
