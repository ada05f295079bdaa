// The map widget: its texture of province colours on one screen quad,
// magnified by Zoom about the widget's centre (1 shows every texel once).

texture tex0;
sampler2D MapSampler = sampler_state { Texture = <tex0>; MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; };
mat4 WorldViewProjectionMatrix;
float Zoom;

varying vec2 MapUV;

vec4 MapVertex()
{
    MapUV = (gl_MultiTexCoord0.xy - vec2(0.5)) / max(Zoom, 1.0) + vec2(0.5);
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 MapPixel()
{
    return texture2D(MapSampler, MapUV);
}

technique MapWidget
{
    pass p0
    {
        VertexProgram = compile vp40 MapVertex();
        FragmentProgram = compile fp40 MapPixel();
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
    }
}
