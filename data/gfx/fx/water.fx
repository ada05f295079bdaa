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
// tex4 the water picture; for the borders over water, tex5 the directions
// read at texel centres (unfiltered), tex6 the province line picture and
// tex7 the lines' colour map. Direction bits in blue: 1 right, 2 left,
// 4 below, 8 above.

texture tex0;
texture tex1;
texture tex2;
texture tex3;
texture tex4;
texture tex5;
texture tex6;
texture tex7;
sampler2D SeaNoise = sampler_state { Texture = <tex0>; };
sampler2D SeaBlur = sampler_state { Texture = <tex1>; };
sampler2D SeaDirections = sampler_state { Texture = <tex2>; };
sampler2D SeaColourMap = sampler_state { Texture = <tex3>; };
sampler2D SeaPicture = sampler_state { Texture = <tex4>; };
sampler2D SeaBorderDirections = sampler_state { Texture = <tex5>; };
sampler2D SeaBorderLines = sampler_state { Texture = <tex6>; };
sampler2D SeaBorderColours = sampler_state { Texture = <tex7>; };

mat4 WorldViewProjectionMatrix;
// The block's place around the camera, and where the borders over water take
// the directions texel of a point: x + BorderOrigin.x and BorderOrigin.y − z
// from the point's camera-relative world x and z, across the map's width
// BorderOrigin.z.
mat4 WorldMatrix;
vec4 BorderOrigin;
vec3 CameraPosition;
vec3 LightDirection;
float vAlpha = 0.8;
// 1 draws the borders over water with the sea, 0 leaves them out.
float vBorders = 0.0;

varying vec2 TileCoords;
varying vec2 MapCoords;
varying vec2 WaveCoords;
varying float Glint;
varying vec2 BorderTexel;

vec4 MapSeaVertex()
{
    TileCoords = gl_MultiTexCoord0.xy;
    MapCoords = gl_MultiTexCoord1.xy;
    WaveCoords = gl_MultiTexCoord0.xy * 2.0 + vec2(Time * 0.05, Time * 0.03);
    vec3 mirrored = reflect(-LightDirection, vec3(0.0, 1.0, 0.0));
    Glint = pow(clamp(dot(mirrored, CameraPosition), 0.0, 1.0), 8.0);
    vec4 world = gl_Vertex * WorldMatrix;
    BorderTexel = vec2(world.x + BorderOrigin.x, BorderOrigin.y - world.z);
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

float SeaBit(float bits, float bit)
{
    return mod(floor(bits / bit), 2.0);
}

// The borders over water: the province line picture's middle row on each
// edge of the map pixel whose bit is set, mixed with the colour map, at 60 %.
// The picture runs unchanged along the edge and fades away from it: the
// nearest set edge gives the strongest line, one lookup at its distance.
vec4 SeaBorder(sampler2D directions, sampler2D lines, sampler2D colours)
{
    vec2 texel = vec2(mod(BorderTexel.x, BorderOrigin.z), BorderTexel.y);
    vec2 cell = floor(texel);
    vec2 inside = texel - cell;
    vec2 centre = (cell + 0.5) / vec2(2048.0, 1024.0);
    float bits = floor(texture2D(directions, centre).b * 255.0 / 16.0 + 0.5);
    float distance = 1.0;
    distance = SeaBit(bits, 1.0) > 0.5 ? min(distance, 1.0 - inside.x) : distance;
    distance = SeaBit(bits, 2.0) > 0.5 ? min(distance, inside.x) : distance;
    distance = SeaBit(bits, 4.0) > 0.5 ? min(distance, 1.0 - inside.y) : distance;
    distance = SeaBit(bits, 8.0) > 0.5 ? min(distance, inside.y) : distance;
    vec4 line = bits > 0.5 ? texture2D(lines, vec2(0.5, 0.5 - distance * 0.5)) : vec4(0.0);
    vec3 sea = texture2D(colours, centre).rgb;
    return vec4(mix(line.rgb, sea, 0.3), line.a * 0.6 * vBorders);
}

// The border over the sea as one blend: what the sea blended over the
// ground and the border blended over that would give.
vec4 UnderBorder(vec4 sea, vec4 border)
{
    float alpha = sea.a + border.a * (1.0 - sea.a);
    vec3 colour = (border.rgb * border.a + sea.rgb * sea.a * (1.0 - border.a)) / max(alpha, 0.001);
    return vec4(colour, alpha);
}

vec4 MapSeaSimple()
{
    vec3 colour = texture2D(SeaColourMap, MapCoords).rgb;
    vec4 sea = vec4(SeaShade(colour, texture2D(SeaDirections, MapCoords)), vAlpha);
    return UnderBorder(sea, SeaBorder(SeaBorderDirections, SeaBorderLines, SeaBorderColours));
}

vec4 MapSeaDetailed()
{
    vec3 colour = texture2D(SeaColourMap, MapCoords).rgb;
    vec3 picture = texture2D(SeaPicture, WaveCoords).rgb;
    float noise = texture2D(SeaNoise, TileCoords).r;
    float blur = texture2D(SeaBlur, WaveCoords * 0.5).r;
    colour = mix(colour, picture, 0.35) * (0.85 + 0.15 * noise + 0.1 * blur) + vec3(Glint * 0.3);
    vec4 sea = vec4(SeaShade(colour, texture2D(SeaDirections, MapCoords)), vAlpha);
    return UnderBorder(sea, SeaBorder(SeaBorderDirections, SeaBorderLines, SeaBorderColours));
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
