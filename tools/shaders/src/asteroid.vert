// Asteroids: the rock is textured by its own shape (the object-space
// position, blended between the three axis planes by the normal), so it
// has no seams; the sun and the point lights are gathered at each vertex.
attribute highp vec3 position;
attribute mediump vec3 normal;
uniform highp mat4 tyn_World;
uniform highp mat3 tyn_WorldNormal;
uniform highp mat4 tyn_ViewProj;
varying highp vec3 objVarying;
varying mediump vec3 blendVarying;
varying mediump vec3 lightVarying;
mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );
void main()
{
    highp vec4 pos = tyn_World * vec4(position, 1.0);
    gl_Position = tyn_ViewProj * pos;
    objVarying = position * 2.0;
    mediump vec3 w = normal * normal;
    w *= w;
    blendVarying = w / (w.x + w.y + w.z);
    lightVarying = GetVSLighting(normalize(tyn_WorldNormal * normal), pos.xyz);
}
