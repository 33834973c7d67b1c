// Stations: hull tiles (stage 0) weathered by noise (stage 1), and the
// windows of the mask (stage 2) lit from inside in about half of the
// tiles, chosen by the noise at each tile's corner. The object colour
// tints the tiles.
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform mediump vec4 tyn_MeshDiffuse;
uniform highp vec3 tyn_CameraPos;
uniform mediump vec3 tyn_DLightDir;
uniform mediump vec3 tyn_DLightColor;
varying highp vec3 posVarying;
varying mediump vec3 normalVarying;
varying mediump vec3 lightVarying;
varying highp vec2 uvVarying;
void main()
{
    mediump vec3 n = normalize(normalVarying);
    mediump vec3 tint = tyn_MeshDiffuse.rgb;
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.004));
    mediump vec3 albedo = texture2D(texture0, uvVarying).rgb * (0.55 + 0.25 * tint);
    albedo *= 0.75 + 0.5 * texture2D(texture1, uvVarying * 0.21).r;
    mediump float lit = step(0.5, texture2D(texture1, floor(uvVarying) * 0.0731 + 0.5).r);
    mediump float window = texture2D(texture2, uvVarying).r * lit;
    mediump vec3 h = normalize(normalize(tyn_CameraPos - posVarying) - tyn_DLightDir);
    mediump float shine = pow(max(dot(n, h), 0.0), 24.0) * step(0.0, -dot(n, tyn_DLightDir));
    mediump vec3 c = albedo * min(lightVarying, vec3(1.3)) + shine * 0.3 * tyn_DLightColor;
    gl_FragColor = vec4(c + window * vec3(1.0, 0.82, 0.5), 1.0);
}
