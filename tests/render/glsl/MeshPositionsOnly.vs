attribute highp vec3 position;

uniform highp mat4 tyn_WorldViewProj;
void main()
{ 
    gl_Position = tyn_WorldViewProj * vec4(position,1.0);
}
