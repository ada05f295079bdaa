// Interface pictures: one frame of a strip of frames, tinted, in the four
// states of a widget (up, over, down, disable).

texture tex0;
sampler2D PictureSampler = sampler_state { Texture = <tex0>; MinFilter = Point; MagFilter = Point; };
mat4 WorldViewProjectionMatrix;
vec4 Color;
float vXOffset;

varying vec2 PictureUV;

vec4 PictureVertex()
{
    PictureUV = gl_MultiTexCoord0.xy + vec2(vXOffset, 0.0);
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 Up()
{
    return texture2D(PictureSampler, PictureUV) * Color;
}

vec4 Over()
{
    vec4 Picture = texture2D(PictureSampler, PictureUV);
    return vec4(min(Picture.rgb * 1.25 + vec3(0.08), vec3(1.0)), Picture.a) * Color;
}

vec4 Down()
{
    vec4 Picture = texture2D(PictureSampler, PictureUV);
    return vec4(Picture.rgb * 0.7, Picture.a) * Color;
}

vec4 Disable()
{
    vec4 Picture = texture2D(PictureSampler, PictureUV);
    float Grey = dot(Picture.rgb, vec3(0.299, 0.587, 0.114)) * 0.6;
    return vec4(Grey, Grey, Grey, Picture.a) * Color;
}

technique up
{
    pass p0
    {
        VertexProgram = compile vp40 PictureVertex();
        FragmentProgram = compile fp40 Up();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
    }
}

technique over
{
    pass p0
    {
        VertexProgram = compile vp40 PictureVertex();
        FragmentProgram = compile fp40 Over();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
    }
}

technique down
{
    pass p0
    {
        VertexProgram = compile vp40 PictureVertex();
        FragmentProgram = compile fp40 Down();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
    }
}

technique disable
{
    pass p0
    {
        VertexProgram = compile vp40 PictureVertex();
        FragmentProgram = compile fp40 Disable();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
    }
}
