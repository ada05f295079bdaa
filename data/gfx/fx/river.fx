// Rivers: the body texture across the strip (tex0), a flowing pattern along it
// (tex1) moved by the time, shaded by the border directions (tex2) and tinted
// like the sea (tex3).

texture tex0;
texture tex1;
texture tex2;
texture tex3;
sampler2D RiverBody = sampler_state { Texture = <tex0>; };
sampler2D RiverMovement = sampler_state { Texture = <tex1>; };
sampler2D RiverBorders = sampler_state { Texture = <tex2>; };
sampler2D RiverWater = sampler_state { Texture = <tex3>; };

mat4 WorldMatrix;
mat4 ViewMatrix;
mat4 ProjectionMatrix;
mat4 AbsoluteWorldMatrix;
float vTime = 0.0;

varying vec2 BodyCoords;
varying vec2 FlowCoords;
varying vec2 MapCoords;

vec4 RiverVertex()
{
    BodyCoords = gl_MultiTexCoord0.xy;
    FlowCoords = gl_MultiTexCoord1.xy + vec2(0.0, -vTime * 0.1);
    vec4 map = gl_Vertex * AbsoluteWorldMatrix;
    MapCoords = vec2(map.x / 2048.0, map.z / 1024.0);
    return gl_Vertex * WorldMatrix * ViewMatrix * ProjectionMatrix;
}

vec4 RiverColour()
{
    vec4 body = texture2D(RiverBody, BodyCoords);
    vec4 flow = texture2D(RiverMovement, FlowCoords);
    vec4 water = texture2D(RiverWater, MapCoords);
    vec4 shade = texture2D(RiverBorders, MapCoords);
    return vec4(mix(body.rgb, water.rgb, 0.5) * (0.8 + 0.2 * flow.r) * (1.0 - 0.3 * shade.a), body.a);
}

technique RiverShader
{
    pass Strip
    {
        VertexProgram = compile vp RiverVertex();
        FragmentProgram = compile fp RiverColour();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
    }
}
