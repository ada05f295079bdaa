// The city scene's meshes: material colours lit by the scene's light and faded into the sky by distance.
// NoGlow draws an object as it is, TGlowAndTexture the object under the mouse (brighter, with a warm rim),
// NoLighting the sky box in its own colour. Written by tools/make_city_scenes.py.

mat4 WorldMatrix;
mat4 WorldViewMatrix;
mat4 WorldViewProjectionMatrix;
vec4 LightDirection;
vec4 LightColor;
vec4 LightAmbient;
vec4 Diffuse;
float FogStart;
float FogEnd;

varying vec3 SceneNormal;
varying float SceneDepth;

const vec3 FogColour = vec3(0.8667, 0.9333, 1.0);

vec4 SceneVertex()
{
    SceneNormal = normalize((vec4(gl_Normal, 0.0) * WorldMatrix).xyz);
    SceneDepth = (gl_Vertex * WorldViewMatrix).z;
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec3 Lit()
{
    float light = max(dot(normalize(SceneNormal), -LightDirection.xyz), 0.0);
    return Diffuse.rgb * clamp(LightColor.rgb * light + LightAmbient.rgb, 0.0, 1.0);
}

vec3 Fogged(vec3 colour)
{
    float range = max(FogEnd - FogStart, 1.0);
    float near = clamp((FogEnd - SceneDepth) / range, 0.0, 1.0);
    return mix(FogColour, colour, near);
}

vec4 SceneColour()
{
    return vec4(Fogged(Lit()), Diffuse.a);
}

vec4 GlowColour()
{
    vec3 normal = normalize(SceneNormal);
    float rim = 1.0 - abs(normal.y);
    vec3 glow = Lit() * 1.15 + vec3(0.16, 0.13, 0.04) + vec3(0.14, 0.11, 0.03) * rim;
    return vec4(Fogged(clamp(glow, 0.0, 1.0)), Diffuse.a);
}

vec4 SkyColour()
{
    return vec4(Diffuse.rgb, 1.0);
}

technique NoGlow
{
    pass Lit
    {
        VertexProgram = compile vp SceneVertex();
        FragmentProgram = compile fp SceneColour();
        CullMode = None;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique TGlowAndTexture
{
    pass Glow
    {
        VertexProgram = compile vp SceneVertex();
        FragmentProgram = compile fp GlowColour();
        CullMode = None;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique NoLighting
{
    pass Sky
    {
        VertexProgram = compile vp SceneVertex();
        FragmentProgram = compile fp SkyColour();
        CullMode = None;
        ZWriteEnable = false;
    }
}
