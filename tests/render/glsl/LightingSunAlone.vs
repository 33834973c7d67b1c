
uniform mediump vec3 tyn_LightAmbient;
uniform mediump vec3 tyn_DLightDir;
uniform mediump vec3 tyn_DLightColor;
mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos )
{
    mediump vec3 light = tyn_LightAmbient;
    light += max(dot(-tyn_DLightDir, normal),0.0) * tyn_DLightColor;
    return light;
}
