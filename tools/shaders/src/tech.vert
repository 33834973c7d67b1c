// Ships and the gate. The hull's world position and normal go on to the
// pixel stage, the texture coordinates through stage 0's UV offset and
// scale, the part colour as it is, and the light of the sun and the point
// lights is gathered at each vertex.
attribute highp vec3 position;
attribute mediump vec3 normal;
attribute highp vec2 uv;
attribute mediump vec4 color;
uniform highp mat4 tyn_World;
uniform highp mat3 tyn_WorldNormal;
uniform highp mat4 tyn_ViewProj;
uniform highp vec4 uvBounds0;
varying highp vec3 posVarying;
varying mediump vec3 normalVarying;
varying mediump vec3 lightVarying;
varying highp vec2 uvVarying;
varying mediump vec4 colorVarying;
mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );
void main()
{
    highp vec4 pos = tyn_World * vec4(position, 1.0);
    gl_Position = tyn_ViewProj * pos;
    posVarying = pos.xyz;
    normalVarying = normalize(tyn_WorldNormal * normal);
    uvVarying = uv * uvBounds0.xy + uvBounds0.zw;
    colorVarying = color;
    lightVarying = GetVSLighting(normalVarying, posVarying);
}
