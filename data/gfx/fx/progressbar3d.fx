// A progress bar in the scene: the first colour up to the current state along
// u, the second colour beyond it; depth-tested, so that the frame drawn
// after the bar and a little behind it shows only around it.

mat4 WorldViewProjectionMatrix;
vec4 vFirstColor;
vec4 vSecondColor;
float CurrentState;

varying vec2 BarUV;

vec4 BarVertex()
{
    BarUV = gl_MultiTexCoord0.xy;
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 BarColour()
{
    return BarUV.x < CurrentState ? vFirstColor : vSecondColor;
}

technique tec0
{
    pass p0
    {
        VertexProgram = compile vp40 BarVertex();
        FragmentProgram = compile fp40 BarColour();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = None;
    }
}
