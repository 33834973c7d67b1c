// Ships and the gate: hull panels (stage 0) roughened by noise (stage 1),
// coloured by the part colour. Alpha of the part colour: 0 bare metal,
// 0.5 paint in the faction colour, 1 a part that glows by itself. The
// object colour is small and only its hue counts: it tints the paint.
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform mediump vec4 tyn_MeshDiffuse;
uniform highp vec3 tyn_CameraPos;
uniform mediump vec3 tyn_DLightDir;
uniform mediump vec3 tyn_DLightColor;
varying highp vec3 posVarying;
varying mediump vec3 normalVarying;
varying mediump vec3 lightVarying;
varying highp vec2 uvVarying;
varying mediump vec4 colorVarying;
void main()
{
    mediump vec3 n = normalize(normalVarying);
    mediump vec3 tint = tyn_MeshDiffuse.rgb;
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.004));
    mediump float paint = clamp(colorVarying.a * 2.0, 0.0, 1.0);
    mediump float glow = clamp(colorVarying.a * 2.0 - 1.0, 0.0, 1.0);
    mediump vec3 albedo = colorVarying.rgb * texture2D(texture0, uvVarying).rgb;
    albedo *= 0.7 + 0.6 * texture2D(texture1, uvVarying * 0.37).r;
    albedo *= mix(vec3(1.0), 0.2 + 0.8 * tint, paint - glow);
    // A highlight of the sun on the sunlit side.
    mediump vec3 h = normalize(normalize(tyn_CameraPos - posVarying) - tyn_DLightDir);
    mediump float shine = pow(max(dot(n, h), 0.0), 40.0) * step(0.0, -dot(n, tyn_DLightDir));
    mediump vec3 c = albedo * lightVarying + shine * 0.5 * tyn_DLightColor;
    gl_FragColor = vec4(mix(c, colorVarying.rgb, glow), 1.0);
}
