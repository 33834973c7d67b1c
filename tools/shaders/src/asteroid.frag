// Asteroids: the rock texture (stage 0) and fine noise (stage 1), each
// projected along the three axes; the object colour tints the rock a
// little.
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform mediump vec4 tyn_MeshDiffuse;
varying highp vec3 objVarying;
varying mediump vec3 blendVarying;
varying mediump vec3 lightVarying;
void main()
{
    highp vec3 p = objVarying;
    mediump vec3 b = blendVarying;
    mediump vec3 rock = texture2D(texture0, p.zy).rgb * b.x + texture2D(texture0, p.xz).rgb * b.y
        + texture2D(texture0, p.xy).rgb * b.z;
    p *= 3.3;
    mediump float grain = texture2D(texture1, p.zy).r * b.x + texture2D(texture1, p.xz).r * b.y
        + texture2D(texture1, p.xy).r * b.z;
    mediump vec3 tint = tyn_MeshDiffuse.rgb;
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.004));
    mediump vec3 albedo = rock * (0.55 + 0.9 * grain) * (0.7 + 0.3 * tint);
    gl_FragColor = vec4(albedo * lightVarying, 1.0);
}
