// The city scene's two water planes, each tinting what lies below it: the product does not depend on which plane
// is drawn first. Written by tools/make_city_scenes.py.

mat4 WorldViewProjectionMatrix;
vec4 Diffuse;

vec4 WaterVertex()
{
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec4 WaterColour()
{
    return vec4(mix(vec3(1.0), Diffuse.rgb, Diffuse.a), 1.0);
}

technique Water
{
    pass Tinted
    {
        VertexProgram = compile vp WaterVertex();
        FragmentProgram = compile fp WaterColour();
        CullMode = None;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = DestColor;
        DestBlend = Zero;
    }
}
