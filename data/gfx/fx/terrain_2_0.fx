// The map's land: terrain colour from the terrain texture (tex0) through the
// terrain alpha atlas (tex1), tinted by the province's map-mode colour (tex2)
// and shaded by the border directions texture (tex3); trees and terrain items
// use the same inputs.

texture tex0;
texture tex1;
texture tex2;
texture tex3;

sampler2D TerrainTexture = sampler_state { Texture = <tex0>; };
sampler2D TerrainAlpha = sampler_state { Texture = <tex1>; };
sampler2D ProvinceColours = sampler_state { Texture = <tex2>; };
sampler2D BorderDirections = sampler_state { Texture = <tex3>; };

mat4 WorldMatrix;
mat4 ViewMatrix;
mat4 ProjectionMatrix;
mat4 WorldViewProjectionMatrix;
vec4 LightDirection;

varying vec2 TerrainCoords;
varying vec2 AlphaCoords;
varying vec2 ColourCoords;
varying vec2 BorderCoords;
varying float Light;

vec4 TerrainVertex()
{
    vec4 world = gl_Vertex * WorldMatrix;
    TerrainCoords = world.xz * 0.125;
    AlphaCoords = gl_MultiTexCoord0.xy;
    ColourCoords = gl_MultiTexCoord1.xy;
    BorderCoords = vec2(world.x / 2048.0, world.z / 1024.0);
    vec3 normal = normalize((vec4(gl_Normal, 0.0) * WorldMatrix).xyz);
    Light = clamp(dot(normal, -LightDirection.xyz), 0.3, 1.0);
    return world * ViewMatrix * ProjectionMatrix;
}

vec4 TerrainGraphical()
{
    vec4 ground = texture2D(TerrainTexture, TerrainCoords);
    float alpha = texture2D(TerrainAlpha, AlphaCoords).a;
    vec4 tint = texture2D(ProvinceColours, ColourCoords);
    vec4 shade = texture2D(BorderDirections, BorderCoords);
    return vec4(mix(ground.rgb, tint.rgb, 0.5) * Light * (1.0 - 0.5 * shade.a), alpha);
}

vec4 TerrainGeneral()
{
    vec4 ground = texture2D(TerrainTexture, TerrainCoords);
    float alpha = texture2D(TerrainAlpha, AlphaCoords).a;
    return vec4(ground.rgb * Light, alpha);
}

vec4 TerrainBorder()
{
    vec4 shade = texture2D(BorderDirections, BorderCoords);
    return vec4(0.1, 0.08, 0.05, shade.r);
}

vec4 FlatVertex()
{
    TerrainCoords = gl_MultiTexCoord0.xy;
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 TreeColour()
{
    return texture2D(TerrainTexture, TerrainCoords);
}

vec4 ItemColour()
{
    return vec4(0.35, 0.3, 0.25, 1.0);
}

technique TerrainShader_Graphical
{
    pass Land
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainGraphical();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique TerrainShader_General
{
    pass Land
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainGeneral();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique BeachShader_Graphical
{
    pass Skirt
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainGraphical();
    }
}

technique BeachShader_General
{
    pass Skirt
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainGeneral();
    }
}

technique TerrainShader_Border
{
    pass Lines
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainBorder();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZWriteEnable = false;
    }
}

technique TerrainShader_BorderGMA950
{
    pass Lines
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainBorder();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZWriteEnable = false;
    }
}

technique TreeShader
{
    pass Crowns
    {
        VertexProgram = compile vp FlatVertex();
        FragmentProgram = compile fp TreeColour();
        AlphaTestEnable = true;
        AlphaFunc = Greater;
        AlphaRef = 128;
        CullMode = None;
    }
}

technique PTIShader
{
    pass Items
    {
        VertexProgram = compile vp FlatVertex();
        FragmentProgram = compile fp ItemColour();
    }
}
