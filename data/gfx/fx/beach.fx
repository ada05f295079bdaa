// Waves rolling onto the shore: the foam (tex0) faded by its alpha (tex1) that
// moves with the time, darkened in undiscovered provinces (tex3).

texture tex0;
texture tex1;
texture tex3;
sampler2D Foam = sampler_state { Texture = <tex0>; };
sampler2D FoamAlpha = sampler_state { Texture = <tex1>; };
sampler2D ShoreBorders = sampler_state { Texture = <tex3>; };

mat4 WorldMatrix;
mat4 ViewMatrix;
mat4 ProjectionMatrix;
mat4 AbsoluteWorldMatrix;
float vTime = 0.0;

varying vec2 FoamCoords;
varying vec2 WaveCoords;
varying vec2 ShoreCoords;

vec4 WaveVertex()
{
    FoamCoords = gl_MultiTexCoord0.xy;
    WaveCoords = gl_MultiTexCoord0.xy + vec2(0.0, fract(vTime * 0.25));
    vec4 map = gl_Vertex * AbsoluteWorldMatrix;
    ShoreCoords = vec2(map.x / 2048.0, map.z / 1024.0);
    return gl_Vertex * WorldMatrix * ViewMatrix * ProjectionMatrix;
}

vec4 WaveColour()
{
    vec4 foam = texture2D(Foam, FoamCoords);
    float alpha = texture2D(FoamAlpha, WaveCoords).a;
    float shade = texture2D(ShoreBorders, ShoreCoords).a;
    return vec4(foam.rgb * (1.0 - 0.5 * shade), alpha);
}

technique BeachShader
{
    pass Waves
    {
        VertexProgram = compile vp WaveVertex();
        FragmentProgram = compile fp WaveColour();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZWriteEnable = false;
        CullMode = None;
    }
}
