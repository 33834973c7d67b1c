// A planet's ring plane, turned flat and three planet diameters wide: its
// texture coordinates and its world position for the planet's shadow.
attribute highp vec3 position;
attribute highp vec2 uv;
uniform highp mat4 tyn_World;
uniform highp mat4 tyn_ViewProj;
varying highp vec3 posVarying;
varying highp vec2 uvVarying;
void main()
{
    highp vec4 pos = tyn_World * vec4(position, 1.0);
    gl_Position = tyn_ViewProj * pos;
    posVarying = pos.xyz;
    uvVarying = uv;
}
