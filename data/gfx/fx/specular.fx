// Animated figures: the texture lit by one light with a small highlight
// ("spec"), and the same with up to three team colours laid over the parts a
// colour mask marks ("spec_color": red, green and blue of the mask pick
// Color1, Color2 and Color3).

texture tex0;
texture tex1;
sampler2D FigureSampler = sampler_state { Texture = <tex0>; };
sampler2D MaskSampler = sampler_state { Texture = <tex1>; };
mat4 WorldViewProjectionMatrix;
mat4 WorldViewMatrix;
mat4 WorldMatrix;
vec4 LightDirection;
vec4 LightColor;
vec4 LightAmbient;
vec4 CameraPosition;
vec4 Color1;
vec4 Color2;
vec4 Color3;

varying vec2 FigureUV;
varying vec3 FigureNormal;
varying vec3 FigureToEye;

vec4 FigureVertex()
{
    FigureUV = gl_MultiTexCoord0.xy;
    FigureNormal = (vec4(gl_Normal, 0.0) * WorldMatrix).xyz;
    FigureToEye = CameraPosition.xyz - (gl_Vertex * WorldMatrix).xyz;
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec3 FigureLight(vec3 picture)
{
    vec3 normal = normalize(FigureNormal);
    vec3 toLight = -normalize(LightDirection.xyz);
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 halfway = normalize(toLight + normalize(FigureToEye));
    float highlight = diffuse > 0.0 ? pow(max(dot(normal, halfway), 0.0), 16.0) * 0.25 : 0.0;
    return picture * (LightAmbient.rgb + LightColor.rgb * diffuse) + vec3(highlight);
}

vec4 FigureColour()
{
    vec4 picture = texture2D(FigureSampler, FigureUV);
    return vec4(FigureLight(picture.rgb), 1.0);
}

vec4 TeamColour()
{
    vec4 picture = texture2D(FigureSampler, FigureUV);
    vec4 mask = texture2D(MaskSampler, FigureUV);
    float plain = clamp(1.0 - mask.r - mask.g - mask.b, 0.0, 1.0);
    vec3 tinted = picture.rgb * plain + Color1.rgb * mask.r + Color2.rgb * mask.g + Color3.rgb * mask.b;
    return vec4(FigureLight(tinted), 1.0);
}

technique spec
{
    pass p0
    {
        VertexProgram = compile vp40 FigureVertex();
        FragmentProgram = compile fp40 FigureColour();
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = None;
        AlphaBlendEnable = false;
    }
}

technique spec_color
{
    pass p0
    {
        VertexProgram = compile vp40 FigureVertex();
        FragmentProgram = compile fp40 TeamColour();
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = None;
        AlphaBlendEnable = false;
    }
}
