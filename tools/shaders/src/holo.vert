// A station's sign: its texture coordinates, turned so that the name reads
// the right way from either side. The sign plane hangs turned half a turn
// about X, which puts its picture upside down on both faces and right to
// left on the front face (the one facing -Z in the plane's own space); the
// back face's u comes mirrored already.
attribute highp vec3 position;
attribute mediump vec3 normal;
attribute highp vec2 uv;
uniform highp mat4 tyn_WorldViewProj;
varying highp vec2 uvVarying;
void main()
{
    gl_Position = tyn_WorldViewProj * vec4(position, 1.0);
    uvVarying = vec2(normal.z < 0.0 ? 1.0 - uv.x : uv.x, 1.0 - uv.y);
}
