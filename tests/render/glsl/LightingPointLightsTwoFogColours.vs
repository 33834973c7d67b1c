
uniform mediump vec3 tyn_LightAmbient;
uniform mediump vec3 tyn_DLightDir;
uniform mediump vec3 tyn_DLightColor;
uniform highp vec4 tyn_VSLight1Pos;
uniform mediump vec3 tyn_VSLight1Color;
uniform highp vec4 tyn_VSLight2Pos;
uniform mediump vec3 tyn_VSLight2Color;
mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos )
{
    mediump vec3 light = tyn_LightAmbient;
    light += max(dot(-tyn_DLightDir, normal),0.0) * tyn_DLightColor;
    highp vec3 dir2;
 highp float atten;
 highp float lightRange;
 highp float intensity;
    dir2 = (tyn_VSLight1Pos.xyz - pos);
    lightRange = tyn_VSLight1Pos.w;
    atten = max(0.0, 1.0 - dot(dir2,dir2)/lightRange);
    atten *= atten; atten *= atten;
    intensity = max(0.0,dot(normalize(dir2),normal));
    light += tyn_VSLight1Color * intensity * atten; 
    dir2 = (tyn_VSLight2Pos.xyz - pos);
    lightRange = tyn_VSLight2Pos.w;
    atten = max(0.0, 1.0 - dot(dir2,dir2)/lightRange);
    atten *= atten; atten *= atten;
    intensity = max(0.0,dot(normalize(dir2),normal));
    light += tyn_VSLight2Color * intensity * atten; 
    return light;
}
