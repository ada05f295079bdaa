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

// The map's sea, one rectangle a block: tiling coordinates (first set) and
// the map position over the 2048 x 1024 map textures (second set). Samplers
// by slot: tex0 noise, tex1 blurred waves, tex2 the border directions (green
// is the shade of fog and undiscovered water), tex3 the sea's colour map,
// tex4 the water picture.

texture tex0;
texture tex1;
texture tex2;
texture tex3;
texture tex4;
sampler2D SeaNoise = sampler_state { Texture = <tex0>; };
sampler2D SeaBlur = sampler_state { Texture = <tex1>; };
sampler2D SeaDirections = sampler_state { Texture = <tex2>; };
sampler2D SeaColourMap = sampler_state { Texture = <tex3>; };
sampler2D SeaPicture = sampler_state { Texture = <tex4>; };

mat4 WorldViewProjectionMatrix;
vec3 CameraPosition;
vec3 LightDirection;
float vAlpha = 0.8;

varying vec2 TileCoords;
varying vec2 MapCoords;
varying vec2 WaveCoords;
varying float Glint;

vec4 MapSeaVertex()
{
    TileCoords = gl_MultiTexCoord0.xy;
    MapCoords = gl_MultiTexCoord1.xy;
    WaveCoords = gl_MultiTexCoord0.xy * 2.0 + vec2(Time * 0.05, Time * 0.03);
    vec3 mirrored = reflect(-LightDirection, vec3(0.0, 1.0, 0.0));
    Glint = pow(clamp(dot(mirrored, CameraPosition), 0.0, 1.0), 8.0);
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec3 SeaShade(vec3 colour, vec4 directions)
{
    float shade = directions.g * 255.0;
    if (shade > 64.5)
    {
        return mix(colour, vec3(0.35, 0.35, 0.4), clamp((shade - 64.0) / 191.0, 0.0, 1.0));
    }
    return colour * (0.55 + 0.45 * shade / 64.0);
}

vec4 MapSeaSimple()
{
    vec3 colour = texture2D(SeaColourMap, MapCoords).rgb;
    return vec4(SeaShade(colour, texture2D(SeaDirections, MapCoords)), vAlpha);
}

vec4 MapSeaDetailed()
{
    vec3 colour = texture2D(SeaColourMap, MapCoords).rgb;
    vec3 picture = texture2D(SeaPicture, WaveCoords).rgb;
    float noise = texture2D(SeaNoise, TileCoords).r;
    float blur = texture2D(SeaBlur, WaveCoords * 0.5).r;
    colour = mix(colour, picture, 0.35) * (0.85 + 0.15 * noise + 0.1 * blur) + vec3(Glint * 0.3);
    return vec4(SeaShade(colour, texture2D(SeaDirections, MapCoords)), vAlpha);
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
