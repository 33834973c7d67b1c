// The sun's billboard: its texture coordinates only.
attribute highp vec3 position;
attribute highp vec2 uv;
uniform highp mat4 tyn_WorldViewProj;
varying highp vec2 uvVarying;
void main()
{
    gl_Position = tyn_WorldViewProj * vec4(position, 1.0);
    uvVarying = uv * 2.0 - 1.0;
}
