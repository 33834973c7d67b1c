
uniform mediump vec3 tyn_LightAmbient;
uniform mediump vec3 tyn_DLightDir;
uniform mediump vec3 tyn_DLightColor;
uniform highp mat4 tyn_ShadowProj;
varying highp vec4 shadowVarying;
varying highp float depth;
mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos )
{
    shadowVarying = tyn_ShadowProj * vec4(pos,1.0);
    shadowVarying.xyz = shadowVarying.xyz*0.5 + 0.5;
    depth = gl_Position.w;
    mediump vec3 light = tyn_LightAmbient;
    return light;
}
