// The map's land. Samplers by slot: tex0 the base ground, tex1 the terrain
// texture (terrain mode) or the occupation stripes (map modes) or the
// diagonal border, tex2 the winter levels (terrain mode) or the provinces'
// first colours, tex3 the terrain alpha atlas (terrain mode) or the
// provinces' second colours, tex4 the colour map (or the border directions'
// copy for the borders), tex5 and tex6 the province and country border
// lines, tex7 the border directions: one texel per map pixel, read at texel
// centres only (an unfiltered texture serves).
// Direction bits: 1 right, 2 left, 4 below, 8 above.

texture tex0;
texture tex1;
texture tex2;
texture tex3;
texture tex4;
texture tex5;
texture tex6;
texture tex7;

sampler2D BaseGround = sampler_state { Texture = <tex0>; };
sampler2D LayerTexture = sampler_state { Texture = <tex1>; };
sampler2D ProvinceColours = sampler_state { Texture = <tex2>; };
sampler2D SecondLayer = sampler_state { Texture = <tex3>; };
sampler2D MapColours = sampler_state { Texture = <tex4>; };
sampler2D ProvinceLines = sampler_state { Texture = <tex5>; };
sampler2D CountryLines = sampler_state { Texture = <tex6>; };
sampler2D BorderDirections = sampler_state { Texture = <tex7>; };

mat4 WorldMatrix;
mat4 ViewMatrix;
mat4 ProjectionMatrix;
mat4 WorldViewProjectionMatrix;
mat4 AbsoluteWorldMatrix;
vec3 LightDirection;

varying vec2 MapPosition;
varying vec2 AlphaCoords;
varying vec2 ColourCoords;
varying vec2 TerrainCoords;
varying float Light;

float Lit(vec3 normal)
{
    return clamp(dot(normalize(normal), -LightDirection), 0.35, 1.0);
}

vec4 TerrainVertex()
{
    vec4 world = gl_Vertex * WorldMatrix;
    MapPosition = (gl_Vertex * AbsoluteWorldMatrix).xz;
    AlphaCoords = gl_MultiTexCoord0.xy;
    ColourCoords = gl_MultiTexCoord1.xy;
    Light = Lit((vec4(gl_Normal, 0.0) * WorldMatrix).xyz);
    return world * ViewMatrix * ProjectionMatrix;
}

// What is the same over a province's pixels, or changes slowly across the
// map, is read once a vertex: the lookup colours by the province's colour
// code, the colour map's tint (64 x 32 texels over the whole map).
varying vec4 ProvinceFirst;
varying vec4 ProvinceSecond;
varying vec3 Tint;

vec4 TerrainGraphicalVertex()
{
    vec4 position = TerrainVertex();
    ProvinceFirst = texture2D(ProvinceColours, ColourCoords);
    Tint = texture2D(MapColours, MapPosition / vec2(2048.0, 1024.0)).rgb;
    return position;
}

vec4 TerrainGeneralVertex()
{
    vec4 position = TerrainVertex();
    ProvinceFirst = texture2D(ProvinceColours, ColourCoords);
    ProvinceSecond = texture2D(SecondLayer, ColourCoords);
    return position;
}

vec4 BeachVertex()
{
    vec4 world = gl_Vertex * WorldMatrix;
    MapPosition = (gl_Vertex * AbsoluteWorldMatrix).xz;
    AlphaCoords = vec2(0.5, 0.5);
    ColourCoords = gl_MultiTexCoord0.xy;
    Light = Lit((vec4(gl_Normal, 0.0) * WorldMatrix).xyz);
    return world * ViewMatrix * ProjectionMatrix;
}

// The texel of the map pixel under the point, and the point's place in the pixel.
vec2 DirectionsCoords(vec2 position)
{
    return (floor(position + 0.5) + 0.5) / vec2(2048.0, 1024.0);
}

// Green is the shade: 64 normal, less under fog of war, more where undiscovered.
vec3 Shaded(vec3 colour, vec4 directions)
{
    float shade = directions.g * 255.0;
    if (shade > 64.5)
    {
        return mix(colour, vec3(0.4, 0.4, 0.4), clamp((shade - 64.0) / 191.0, 0.0, 1.0));
    }
    return colour * (0.55 + 0.45 * shade / 64.0);
}

vec4 TerrainGraphical()
{
    vec3 base = texture2D(BaseGround, MapPosition / 32.0).rgb;
    vec3 ground = texture2D(LayerTexture, MapPosition / 16.0).rgb;
    float alpha = texture2D(SecondLayer, AlphaCoords).a;
    vec4 directions = texture2D(BorderDirections, DirectionsCoords(MapPosition));
    vec3 colour = mix(base, ground, alpha) * (0.7 + 0.6 * Tint);
    colour = mix(colour, vec3(0.92, 0.94, 0.97), ProvinceFirst.r * 0.75);
    return vec4(Shaded(colour * Light, directions), 1.0);
}

vec4 TerrainGeneral()
{
    vec3 base = texture2D(BaseGround, MapPosition / 32.0).rgb;
    float stripe = texture2D(LayerTexture, MapPosition / 4.0).a;
    vec4 directions = texture2D(BorderDirections, DirectionsCoords(MapPosition));
    vec3 colour = ProvinceFirst.a > 0.0 ? ProvinceFirst.rgb : base;
    if (stripe > 0.5 && ProvinceSecond.a > 0.0)
    {
        colour = ProvinceSecond.rgb;
    }
    colour = mix(base, colour, 0.8);
    return vec4(Shaded(colour * Light, directions), 1.0);
}

vec4 BeachGraphical()
{
    vec3 base = texture2D(BaseGround, MapPosition / 32.0).rgb;
    vec3 tint = texture2D(MapColours, MapPosition / vec2(2048.0, 1024.0)).rgb;
    vec4 directions = texture2D(BorderDirections, DirectionsCoords(MapPosition));
    return vec4(Shaded(base * (0.7 + 0.6 * tint) * Light, directions), 1.0);
}

vec4 BeachGeneral()
{
    vec3 base = texture2D(BaseGround, MapPosition / 32.0).rgb;
    vec4 first = texture2D(ProvinceColours, ColourCoords);
    vec4 directions = texture2D(BorderDirections, DirectionsCoords(MapPosition));
    vec3 colour = first.a > 0.0 ? mix(base, first.rgb, 0.8) : base;
    return vec4(Shaded(colour * Light, directions), 1.0);
}

float Bit(float bits, float bit)
{
    return mod(floor(bits / bit), 2.0);
}

// The line picture's middle row lies on each pixel edge whose bit is set.
// The pictures run unchanged along the edge and fade away from it, so the
// nearest set edge gives the strongest line: one lookup at that distance.
vec4 EdgeLines(sampler2D lines, float bits, vec2 inside)
{
    float distance = 1.0;
    distance = Bit(bits, 1.0) > 0.5 ? min(distance, 1.0 - inside.x) : distance;
    distance = Bit(bits, 2.0) > 0.5 ? min(distance, inside.x) : distance;
    distance = Bit(bits, 4.0) > 0.5 ? min(distance, 1.0 - inside.y) : distance;
    distance = Bit(bits, 8.0) > 0.5 ? min(distance, inside.y) : distance;
    vec4 colour = texture2D(lines, vec2(0.5, 0.5 - distance * 0.5));
    return bits > 0.5 ? colour : vec4(0.0);
}

vec4 TerrainBorder()
{
    vec2 inside = fract(MapPosition + 0.5);
    vec4 directions = texture2D(BorderDirections, DirectionsCoords(MapPosition));
    vec4 province = EdgeLines(ProvinceLines, floor(directions.b * 255.0 / 16.0 + 0.5), inside);
    vec4 country = EdgeLines(CountryLines, floor(directions.r * 255.0 / 16.0 + 0.5), inside);
    float corner = floor(directions.a * 255.0 / 16.0 + 0.5);
    vec4 diagonal = corner > 0.5 ? texture2D(LayerTexture, inside) : vec4(0.0);
    vec4 line = country.a > 0.0 ? country : max(province, diagonal);
    return vec4(Shaded(line.rgb, directions), line.a);
}

vec4 ItemVertex()
{
    return gl_Vertex * WorldMatrix * ViewMatrix * ProjectionMatrix;
}

vec4 ItemColour()
{
    return vec4(0.35, 0.3, 0.25, 1.0);
}

// Trees: tex0 the tree picture, tex1 the border directions; vAlpha fades them with the camera's height.
float vAlpha = 1.0;

vec4 TreeVertex()
{
    vec4 world = gl_Vertex * WorldMatrix;
    MapPosition = (gl_Vertex * AbsoluteWorldMatrix).xz;
    TerrainCoords = gl_MultiTexCoord0.xy;
    return world * ViewMatrix * ProjectionMatrix;
}

vec4 TreeColour()
{
    vec4 tree = texture2D(BaseGround, TerrainCoords);
    if (tree.a <= 0.5)
    {
        discard;
    }
    vec4 directions = texture2D(LayerTexture, DirectionsCoords(MapPosition));
    return vec4(Shaded(tree.rgb, directions), vAlpha);
}

technique TerrainShader_Graphical
{
    pass Land
    {
        VertexProgram = compile vp TerrainGraphicalVertex();
        FragmentProgram = compile fp TerrainGraphical();
    }
}

technique TerrainShader_General
{
    pass Land
    {
        VertexProgram = compile vp TerrainGeneralVertex();
        FragmentProgram = compile fp TerrainGeneral();
    }
}

technique BeachShader_Graphical
{
    pass Skirt
    {
        VertexProgram = compile vp BeachVertex();
        FragmentProgram = compile fp BeachGraphical();
    }
}

technique BeachShader_General
{
    pass Skirt
    {
        VertexProgram = compile vp BeachVertex();
        FragmentProgram = compile fp BeachGeneral();
    }
}

technique TerrainShader_Border
{
    pass Lines
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainBorder();
        ZWriteEnable = false;
    }
}

technique TerrainShader_BorderGMA950
{
    pass Lines
    {
        VertexProgram = compile vp TerrainVertex();
        FragmentProgram = compile fp TerrainBorder();
        ZWriteEnable = false;
    }
}

technique TreeShader
{
    pass Crowns
    {
        VertexProgram = compile vp TreeVertex();
        FragmentProgram = compile fp TreeColour();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
    }
}

technique PTIShader
{
    pass Items
    {
        VertexProgram = compile vp ItemVertex();
        FragmentProgram = compile fp ItemColour();
    }
}
