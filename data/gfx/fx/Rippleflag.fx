// Province flags: the shared cloth waved along its length. Each vertex's
// blue byte is its weight, 0 at the pole and 1 at the free end, so the cloth
// hangs still at the pole and waves most at the end; "AnimationState" is the
// flag's own clock, which advances in gusts. The cloth shows its country's
// cell of the flag atlas: "FlagCoords" holds columns, rows and the cell's
// upper-left texture coordinate.

texture tex0;
sampler2D FlagSampler = sampler_state { Texture = <tex0>; };
mat4 WorldMatrix;
mat4 ViewMatrix;
mat4 ProjectionMatrix;
vec4 FlagCoords;
float AnimationState;

varying vec2 CellUV;
varying float Shade;

vec4 FlagVertex()
{
    float weight = gl_Color.b;
    float phase = gl_Vertex.x * 1.7 - AnimationState * 6.0;
    vec4 position = gl_Vertex;
    position.z += sin(phase) * 0.35 * weight;
    position.y -= (1.0 - cos(phase * 0.5)) * 0.08 * weight;
    CellUV = FlagCoords.zw + gl_MultiTexCoord0.xy / FlagCoords.xy;
    Shade = 0.8 + 0.2 * cos(phase) * weight + 0.2 * (1.0 - weight);
    return position * WorldMatrix * ViewMatrix * ProjectionMatrix;
}

vec4 FlagColour()
{
    vec4 cloth = texture2D(FlagSampler, CellUV);
    return vec4(cloth.rgb * Shade, 1.0);
}

technique tec0
{
    pass p0
    {
        VertexProgram = compile vp40 FlagVertex();
        FragmentProgram = compile fp40 FlagColour();
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = None;
        AlphaBlendEnable = false;
    }
}
