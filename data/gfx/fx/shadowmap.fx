// Depth from the sun into a shadow map: the distance is packed into the
// colour channels; the map itself is cleared to white.

shared mat4 ViewProjection;
##shared mat4 SunViewProjection;
mat4 SunViewProjection;
mat4 World;

varying float Depth;

vec4 CasterVertex()
{
    vec4 position = gl_Vertex * World * SunViewProjection;
    Depth = position.z / position.w * 0.5 + 0.5;
    return position;
}

vec4 Pack(float depth)
{
    vec4 bytes = fract(depth * vec4(1.0, 255.0, 65025.0, 16581375.0));
    return bytes - bytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}

vec4 CasterDepth()
{
    return Pack(Depth);
}

technique Casters
{
    pass Depth
    {
        VertexProgram = compile arbvp1 CasterVertex();
        FragmentProgram = compile arbfp1 CasterDepth();
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        CullMode = CW;
        AlphaBlendEnable = false;
    }
}

// The engine's shadow map: "RenderShadow" writes the light-space depth of the
// casters into the map (cleared to white, so 1.0 where nothing is);
// "RenderShadowToScene" answers, for each receiver pixel, how much to darken
// it (0 where the light reaches it). The scene is blended as
// screen x (1 - colour).

mat4 ProjectionMatrix;
mat4 WorldViewMatrix;
mat4 ViewToLightProjectionMatrix;
texture ShadowTexture;
sampler2D ShadowSampler = sampler_state { Texture = <ShadowTexture>; MinFilter = Point; MagFilter = Point; };

varying float ShadowDepth;
varying vec4 LightPosition;

vec4 ShadowCasterVertex()
{
    vec4 position = gl_Vertex * WorldViewMatrix * ProjectionMatrix;
    ShadowDepth = position.z / position.w;
    return position;
}

vec4 ShadowCasterDepth()
{
    return vec4(ShadowDepth, ShadowDepth, ShadowDepth, 1.0);
}

vec4 ReceiverVertex()
{
    vec4 viewPosition = gl_Vertex * WorldViewMatrix;
    LightPosition = viewPosition * ViewToLightProjectionMatrix;
    return viewPosition * ProjectionMatrix;
}

vec4 ReceiverDarkness()
{
    vec3 light = LightPosition.xyz / LightPosition.w;
    vec2 uv = light.xy * 0.5 + vec2(0.5);
    float stored = texture2D(ShadowSampler, uv).r;
    float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
    float dark = light.z - 0.01 > stored ? 0.5 * inside : 0.0;
    return vec4(dark, dark, dark, 1.0);
}

technique RenderShadow
{
    pass Casters
    {
        VertexProgram = compile arbvp1 ShadowCasterVertex();
        FragmentProgram = compile arbfp1 ShadowCasterDepth();
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
    }
}

technique RenderShadowToScene
{
    pass Receivers
    {
        VertexProgram = compile arbvp1 ReceiverVertex();
        FragmentProgram = compile arbfp1 ReceiverDarkness();
        CullMode = None;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = Zero;
        DestBlend = InvSrcColor;
    }
}
