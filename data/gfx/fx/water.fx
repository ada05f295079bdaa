// Sea surface: a colour texture mixed with a scrolling ripple texture,
// lit by one sun direction and blended over the map below.

texture WaterColourTex;
texture RippleTex;

sampler2D WaterColour = sampler_state
{
    Texture = <WaterColourTex>;
    MinFilter = Linear;
    MagFilter = Linear;
};

sampler2D Ripple = sampler_state
{
    Texture = <RippleTex>;
    AddressU = Wrap;
    AddressV = Wrap;
};

shared mat4 ViewProjection;
shared vec4 SunDirection;
mat4 World;
float Time = 0.0;
vec4 DeepColour : COLOR < string UIName = "deep water"; >;

varying vec2 ColourCoords;
varying vec2 RippleCoords;
varying float Light;

vec4 SeaVertex()
{
    ColourCoords = gl_MultiTexCoord0.xy;
    RippleCoords = gl_MultiTexCoord0.xy * 8.0 + vec2(Time * 0.02, Time * 0.013);
    vec3 normal = normalize((vec4(gl_Normal, 0.0) * World).xyz);
    Light = clamp(dot(normal, -SunDirection.xyz), 0.25, 1.0);
    return gl_Vertex * World * ViewProjection;
}

// The ripple sampler is passed in: a sampler gets a texture unit only when
// the entry function names it.
vec4 Shimmer(sampler2D ripples, vec2 coords)
{
    vec4 ripple = texture2D(ripples, coords);
    return vec4(ripple.rgb * 0.3, 0.0);
}

vec4 SeaColour()
{
    vec4 colour = texture2D(WaterColour, ColourCoords);
    colour = mix(colour, DeepColour, 0.35) + Shimmer(Ripple, RippleCoords);
    return vec4(colour.rgb * Light, 0.8);
}

technique Sea
{
    pass Surface
    {
        VertexProgram = compile arbvp1 SeaVertex();
        FragmentProgram = compile arbfp1 SeaColour();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZWriteEnable = false;
    }
}

// The map's sea: the colour map (tex0) under moving ripples (tex1), with a
// highlight towards the camera.

texture tex0;
texture tex1;
sampler2D SeaColourMap = sampler_state { Texture = <tex0>; };
sampler2D SeaRipples = sampler_state { Texture = <tex1>; };

mat4 WorldViewProjectionMatrix;
mat4 WorldMatrix;
vec4 CameraPosition;
vec4 LightPosition;
vec4 LightDirection;

varying vec2 MapCoords;
varying vec2 WaveCoords;
varying float Glint;

vec4 MapSeaVertex()
{
    vec4 world = gl_Vertex * WorldMatrix;
    MapCoords = vec2(world.x / 2048.0, world.z / 1024.0);
    WaveCoords = world.xz * 0.05 + vec2(Time * 0.01, Time * 0.007);
    vec3 toCamera = normalize(CameraPosition.xyz - world.xyz);
    Glint = pow(clamp(dot(reflect(LightDirection.xyz, vec3(0.0, 1.0, 0.0)), toCamera), 0.0, 1.0), 8.0);
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 MapSeaSimple()
{
    return vec4(texture2D(SeaColourMap, MapCoords).rgb, 1.0);
}

vec4 MapSeaDetailed()
{
    vec4 colour = texture2D(SeaColourMap, MapCoords);
    vec4 ripple = texture2D(SeaRipples, WaveCoords);
    return vec4(colour.rgb * (0.85 + 0.3 * ripple.r) + vec3(Glint * 0.4), 1.0);
}

technique WaterShader_1_1
{
    pass Surface
    {
        VertexProgram = compile vp MapSeaVertex();
        FragmentProgram = compile fp MapSeaSimple();
    }
}

technique WaterShader_2_0
{
    pass Surface
    {
        VertexProgram = compile vp MapSeaVertex();
        FragmentProgram = compile fp MapSeaDetailed();
    }
}
