// Borders over water: flat quads around the camera whose coordinates are the
// border directions texture's. Samplers by slot: tex0 the border directions
// (one texel per map pixel), tex1 the border line picture, tex2 the
// directions' copy, tex3 the diagonal border, tex4 the sea's colour map.
// Direction bits in blue: 1 right, 2 left, 4 below, 8 above.

texture tex0;
texture tex1;
texture tex2;
texture tex3;
texture tex4;
sampler2D WaterDirections = sampler_state { Texture = <tex0>; };
sampler2D WaterLines = sampler_state { Texture = <tex1>; };
sampler2D WaterDirectionsCopy = sampler_state { Texture = <tex2>; };
sampler2D WaterDiagonal = sampler_state { Texture = <tex3>; };
sampler2D WaterColourMap = sampler_state { Texture = <tex4>; };

mat4 WorldMatrix;
mat4 ViewMatrix;
mat4 ProjectionMatrix;

varying vec2 TexelPosition;

vec4 WaterBorderVertex()
{
    TexelPosition = gl_MultiTexCoord0.xy * vec2(2048.0, 1024.0);
    return gl_Vertex * WorldMatrix * ViewMatrix * ProjectionMatrix;
}

float WaterBit(float bits, float bit)
{
    return mod(floor(bits / bit), 2.0);
}

// The line picture runs unchanged along the edge and fades away from it:
// the nearest set edge gives the strongest line, one lookup at its distance.
vec4 WaterEdgeLines(sampler2D lines, float bits, vec2 inside)
{
    float distance = 1.0;
    distance = WaterBit(bits, 1.0) > 0.5 ? min(distance, 1.0 - inside.x) : distance;
    distance = WaterBit(bits, 2.0) > 0.5 ? min(distance, inside.x) : distance;
    distance = WaterBit(bits, 4.0) > 0.5 ? min(distance, 1.0 - inside.y) : distance;
    distance = WaterBit(bits, 8.0) > 0.5 ? min(distance, inside.y) : distance;
    vec4 colour = texture2D(lines, vec2(0.5, 0.5 - distance * 0.5));
    return bits > 0.5 ? colour : vec4(0.0);
}

vec4 WaterBorderColour()
{
    vec2 cell = floor(TexelPosition);
    vec2 inside = TexelPosition - cell;
    vec4 directions = texture2D(WaterDirections, (cell + 0.5) / vec2(2048.0, 1024.0));
    vec4 line = WaterEdgeLines(WaterLines, floor(directions.b * 255.0 / 16.0 + 0.5), inside);
    vec3 sea = texture2D(WaterColourMap, (cell + 0.5) / vec2(2048.0, 1024.0)).rgb;
    return vec4(mix(line.rgb, sea, 0.3), line.a * 0.6);
}

technique ProvinceBorderShader
{
    pass Lines
    {
        VertexProgram = compile vp WaterBorderVertex();
        FragmentProgram = compile fp WaterBorderColour();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
