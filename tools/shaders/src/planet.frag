// Planets and moons, lit by the sun alone: the painted vertex colours
// (at most half bright) times the generated surface texture (stage 0), a
// soft day-night line, and a thin haze at the rim of the day side in the
// object colour's hue.
uniform sampler2D texture0;
uniform mediump vec4 tyn_MeshDiffuse;
uniform highp vec3 tyn_CameraPos;
uniform mediump vec3 tyn_DLightDir;
uniform mediump vec3 tyn_DLightColor;
varying highp vec3 posVarying;
varying mediump vec3 normalVarying;
varying highp vec2 uvVarying;
varying mediump vec4 colorVarying;
void main()
{
    mediump vec3 n = normalize(normalVarying);
    mediump vec3 tint = tyn_MeshDiffuse.rgb;
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.004));
    mediump vec3 surface = colorVarying.rgb * 2.0 * (0.25 + 1.5 * texture2D(texture0, uvVarying).rgb);
    mediump float day = smoothstep(-0.08, 0.5, -dot(n, tyn_DLightDir));
    mediump float rim = 1.0 - max(dot(n, normalize(tyn_CameraPos - posVarying)), 0.0);
    mediump vec3 c = surface * day + tint * (rim * rim * rim * 0.6 * day);
    gl_FragColor = vec4(c * tyn_DLightColor, 1.0);
}
