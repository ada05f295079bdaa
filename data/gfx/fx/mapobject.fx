// Small objects standing on the map (boulders, haystacks): one texture, lit by the map's sun.

texture tex0;
sampler2D ObjectTexture = sampler_state { Texture = <tex0>; };

mat4 WorldMatrix;
mat4 ViewMatrix;
mat4 ProjectionMatrix;
vec4 LightDirection;

varying vec2 ObjectCoords;
varying float ObjectLight;

vec4 ObjectVertex()
{
    ObjectCoords = gl_MultiTexCoord0.xy;
    vec3 normal = normalize((vec4(gl_Normal, 0.0) * WorldMatrix).xyz);
    ObjectLight = clamp(dot(normal, -LightDirection.xyz), 0.35, 1.0);
    return gl_Vertex * WorldMatrix * ViewMatrix * ProjectionMatrix;
}

vec4 ObjectColour()
{
    vec4 colour = texture2D(ObjectTexture, ObjectCoords);
    return vec4(colour.rgb * ObjectLight, colour.a);
}

technique MapObjectShader
{
    pass Solid
    {
        VertexProgram = compile vp ObjectVertex();
        FragmentProgram = compile fp ObjectColour();
    }
}
