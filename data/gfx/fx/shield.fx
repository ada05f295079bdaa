// Country shields in the interface: the country's cell of the flag atlas
// ("tex0", the cell from "FlagCoords": columns, rows, cell u, cell v) cut by
// the mask's alpha ("tex1"). The four techniques are the button states:
// "tec0" up, "over" lit, "down" pressed, "disable" greyed.

texture tex0;
texture tex1;
sampler2D FlagSampler = sampler_state { Texture = <tex0>; };
sampler2D MaskSampler = sampler_state { Texture = <tex1>; };
mat4 WorldViewProjectionMatrix;
vec4 FlagCoords;

varying vec2 CellUV;
varying vec2 MaskUV;

vec4 ShieldVertex()
{
    CellUV = FlagCoords.zw + gl_MultiTexCoord0.xy / FlagCoords.xy;
    MaskUV = gl_MultiTexCoord1.xy;
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 ShieldUp()
{
    return vec4(texture2D(FlagSampler, CellUV).rgb, texture2D(MaskSampler, MaskUV).a);
}

vec4 ShieldOver()
{
    vec3 flag = texture2D(FlagSampler, CellUV).rgb;
    return vec4(min(flag * 1.25 + 0.05, vec3(1.0)), texture2D(MaskSampler, MaskUV).a);
}

vec4 ShieldDown()
{
    return vec4(texture2D(FlagSampler, CellUV).rgb * 0.7, texture2D(MaskSampler, MaskUV).a);
}

vec4 ShieldDisabled()
{
    vec3 flag = texture2D(FlagSampler, CellUV).rgb;
    float grey = dot(flag, vec3(0.299, 0.587, 0.114));
    return vec4(vec3(grey * 0.8), texture2D(MaskSampler, MaskUV).a);
}

technique tec0
{
    pass p0
    {
        VertexProgram = compile vp40 ShieldVertex();
        FragmentProgram = compile fp40 ShieldUp();
        ZEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique over
{
    pass p0
    {
        VertexProgram = compile vp40 ShieldVertex();
        FragmentProgram = compile fp40 ShieldOver();
        ZEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique down
{
    pass p0
    {
        VertexProgram = compile vp40 ShieldVertex();
        FragmentProgram = compile fp40 ShieldDown();
        ZEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique disable
{
    pass p0
    {
        VertexProgram = compile vp40 ShieldVertex();
        FragmentProgram = compile fp40 ShieldDisabled();
        ZEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
