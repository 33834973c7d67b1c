// The sun, drawn additively with no image: a white-hot disc, a corona
// falling off to black before the billboard's edge, and four faint rays
// that turn slowly. The object colour tints the corona.
uniform mediump vec4 tyn_MeshDiffuse;
uniform highp float tyn_time;
varying highp vec2 uvVarying;
void main()
{
    highp float r = length(uvVarying);
    mediump vec3 tint = tyn_MeshDiffuse.rgb;
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.004));
    highp float a = atan(uvVarying.y, uvVarying.x) + tyn_time * 0.02;
    mediump float disc = 1.0 - smoothstep(0.16, 0.19, r);
    mediump float fade = 1.0 - smoothstep(0.6, 1.0, r);
    mediump float corona = 0.05 / (r * r + 0.05) * fade * fade;
    mediump float rays = pow(abs(cos(a * 2.0)), 40.0) * fade * fade * (1.0 - r) * 0.5;
    mediump vec3 c = vec3(1.0, 0.97, 0.9) * disc + vec3(1.0, 0.72, 0.38) * (corona + rays) * (0.5 + 0.5 * tint);
    gl_FragColor = vec4(c, 1.0);
}
