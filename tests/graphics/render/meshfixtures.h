// Test models for the renderer: small X files written on the spot, an effect with the render blocks' parameters, and a recorded graphics object that holds them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rendersupport.h"

namespace meshfixture
{
// A square of two triangles in the x-y plane at z (side 2, centred on the
// origin), one material per triangle; an empty texture name leaves the
// material without one.
inline std::string SquareModel(std::string const& FirstTexture, std::string const& SecondTexture, float fZ = 0.0f)
{
    std::string const Z = std::to_string(fZ);
    // The two differ in colour, so that the reader keeps them apart.
    auto const Material = [](char const* pName, std::string const& Texture) {
        std::string Text = std::string("Material ") + pName + " { " +
                           (std::string(pName) == "first" ? "0.8" : "0.7") + ";0.6;0.4;1.0;; 8.0; 1;1;1;; 0;0;0;; ";
        if (!Texture.empty())
        {
            Text += "TextureFilename { \"" + Texture + "\"; } ";
        }
        return Text + "}\n";
    };
    return "xof 0303txt 0032\n" + Material("first", FirstTexture) + Material("second", SecondTexture) +
           "Mesh square {\n 4; -1;-1;" + Z + ";, 1;-1;" + Z + ";, 1;1;" + Z + ";, -1;1;" + Z +
           ";;\n 2; 3;0,1,2;, 3;0,2,3;;\n"
           " MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
           " MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }\n"
           " MeshMaterialList { 2; 2; 0, 1;; { first } { second } }\n}\n";
}

// One material, three vertices given as x y z triples.
inline std::string TriangleModel(float const (&Points)[9])
{
    std::string Text = "xof 0303txt 0032\nMaterial plain { 1;1;1;1;; 1.0; 0;0;0;; 0;0;0;; }\nMesh tri {\n 3; ";
    for (int i = 0; i < 3; ++i)
    {
        Text += std::to_string(Points[i * 3]) + ";" + std::to_string(Points[i * 3 + 1]) + ";" +
                std::to_string(Points[i * 3 + 2]) + (i < 2 ? ";, " : ";;\n");
    }
    return Text + " 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; }\n"
                  " MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }\n"
                  " MeshMaterialList { 1; 1; 0;; { plain } }\n}\n";
}

// An effect with every parameter a render block sets, lit by one directional light.
constexpr char LIT_MESH_EFFECT[] = R"(// A textured model lit by one light from the 3D pass.
texture tex0;
sampler2D MeshSampler = sampler_state { Texture = <tex0>; };
mat4 WorldViewProjectionMatrix;
mat4 WorldMatrix;
vec4 LightDirection;
vec4 LightColor;
vec4 LightAmbient;
vec4 Diffuse;
vec4 Ambient;
float FogStart;
float FogEnd;
varying vec2 MeshUV;
varying float Lit;

vec4 MeshVertex()
{
    MeshUV = gl_MultiTexCoord0.xy;
    vec3 normal = normalize((vec4(gl_Normal, 0.0) * WorldMatrix).xyz);
    Lit = max(dot(normal, -LightDirection.xyz), 0.0);
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 MeshColour()
{
    vec4 picture = texture2D(MeshSampler, MeshUV);
    vec3 light = LightAmbient.rgb + LightColor.rgb * Lit;
    return vec4(picture.rgb * Diffuse.rgb * light, 1.0);
}

technique lit
{
    pass p0
    {
        VertexProgram = compile vp40 MeshVertex();
        FragmentProgram = compile fp40 MeshColour();
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = None;
        AlphaBlendEnable = false;
    }
}
)";
} // namespace meshfixture
