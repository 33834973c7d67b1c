// The ring, drawn additively: the distance from the plane's centre picks
// the stripe texture's column (stage 0), so its parallel stripes turn into
// rings between 0.42 and 0.95 of the half width, black inside and outside.
// The planet (a third of the half width, at the object's position) shades
// the part of the ring behind it from the sun. The object colour tints.
uniform sampler2D texture0;
uniform mediump vec4 tyn_MeshDiffuse;
uniform highp mat4 tyn_World;
uniform highp vec3 tyn_ObjPos;
uniform mediump vec3 tyn_DLightDir;
varying highp vec3 posVarying;
varying highp vec2 uvVarying;
void main()
{
    highp float r = length(uvVarying - 0.5) * 2.0;
    mediump vec3 tint = tyn_MeshDiffuse.rgb;
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.004));
    mediump float band = smoothstep(0.42, 0.45, r) * (1.0 - smoothstep(0.92, 0.95, r));
    mediump vec3 c = texture2D(texture0, vec2((r - 0.42) / 0.53, 0.5)).rgb * band * tint;
    highp vec3 d = posVarying - tyn_ObjPos;
    highp float along = dot(d, tyn_DLightDir);
    highp float off = length(d - along * tyn_DLightDir);
    c *= 1.0 - 0.85 * step(0.0, along) * step(off, length(tyn_World[0].xyz) / 6.0);
    gl_FragColor = vec4(c * 0.85, 1.0);
}
