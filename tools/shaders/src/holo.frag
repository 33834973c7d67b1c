// A station's sign (stage 0), drawn additively as a hologram: a cool
// tinge, scan lines on the screen, a slow flicker and edges that fade.
uniform sampler2D texture0;
uniform mediump vec4 tyn_MeshDiffuse;
uniform highp float tyn_time;
varying highp vec2 uvVarying;
void main()
{
    highp vec2 t = uvVarying;
    mediump vec3 tint = tyn_MeshDiffuse.rgb;
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.004));
    mediump vec3 label = texture2D(texture0, t).rgb * tint;
    mediump float scan = 0.8 + 0.2 * sin(gl_FragCoord.y * 1.6 + tyn_time * 3.0);
    mediump float flicker = 0.93 + 0.07 * sin(tyn_time * 17.0) * sin(tyn_time * 5.3);
    mediump vec2 e = min(t, 1.0 - t);
    mediump float edge = smoothstep(0.0, 0.05, min(e.x, e.y));
    mediump vec3 c = (label * vec3(0.85, 1.0, 1.05) + vec3(0.0, 0.05, 0.08)) * scan * flicker * edge;
    gl_FragColor = vec4(c, 1.0);
}
