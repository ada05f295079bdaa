// Depth from the sun into a shadow map: the distance is packed into the
// colour channels; the map itself is cleared to white.

shared mat4 ViewProjection;
##shared mat4 SunViewProjection;
mat4 SunViewProjection;
mat4 World;

varying float Depth;

vec4 CasterVertex()
{
    vec4 position = gl_Vertex * World * SunViewProjection;
    Depth = position.z / position.w * 0.5 + 0.5;
    return position;
}

vec4 Pack(float depth)
{
    vec4 bytes = fract(depth * vec4(1.0, 255.0, 65025.0, 16581375.0));
    return bytes - bytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}

vec4 CasterDepth()
{
    return Pack(Depth);
}

technique Casters
{
    pass Depth
    {
        VertexProgram = compile arbvp1 CasterVertex();
        FragmentProgram = compile arbfp1 CasterDepth();
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        CullMode = CW;
        AlphaBlendEnable = false;
    }
}
