// Planets and moons: the painted vertex colours, the surface texture's
// coordinates, and the world normal and position for the sun's light.
attribute highp vec3 position;
attribute mediump vec3 normal;
attribute highp vec2 uv;
attribute mediump vec4 color;
uniform highp mat4 tyn_World;
uniform highp mat3 tyn_WorldNormal;
uniform highp mat4 tyn_ViewProj;
varying highp vec3 posVarying;
varying mediump vec3 normalVarying;
varying highp vec2 uvVarying;
varying mediump vec4 colorVarying;
void main()
{
    highp vec4 pos = tyn_World * vec4(position, 1.0);
    gl_Position = tyn_ViewProj * pos;
    posVarying = pos.xyz;
    normalVarying = normalize(tyn_WorldNormal * normal);
    uvVarying = uv;
    colorVarying = color;
}
