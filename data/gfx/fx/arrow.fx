// Movement arrows: the ribbon shows up to the reveal state. Each vertex
// carries its reveal slice in the low 24 bits of its colour and its fade in
// the alpha; a fragment shows while its slice / 256 is below "CurrentState".
// The body texture is tinted from vSecondColor at one edge to vFirstColor at
// the other.

texture tex0;
sampler2D BodySampler = sampler_state { Texture = <tex0>; };
mat4 WorldViewProjectionMatrix;
float CurrentState;
vec4 vFirstColor;
vec4 vSecondColor;

varying vec2 BodyUV;
varying float Slice;
varying float Fade;

vec4 ArrowVertex()
{
    BodyUV = gl_MultiTexCoord0.xy;
    vec3 bytes = floor(gl_Color.rgb * 255.0 + 0.5);
    Slice = (bytes.r * 65536.0 + bytes.g * 256.0 + bytes.b) / 256.0;
    Fade = gl_Color.a;
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 ArrowColour()
{
    if (Slice >= CurrentState)
    {
        discard;
    }
    vec4 body = texture2D(BodySampler, BodyUV);
    vec4 tint = mix(vSecondColor, vFirstColor, BodyUV.x);
    return vec4(body.rgb * tint.rgb, body.a * tint.a * Fade);
}

technique tec0
{
    pass p0
    {
        VertexProgram = compile vp40 ArrowVertex();
        FragmentProgram = compile fp40 ArrowColour();
        ZEnable = true;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
