attribute vec3 position;
uniform mat4 tyn_World;
uniform mat4 tyn_ShadowProj;
void main()
{ 
    vec4 pos = tyn_World * vec4(position,1.0);
    pos = tyn_ShadowProj * pos;
    gl_Position = pos;
}