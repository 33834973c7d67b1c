attribute highp vec3 position;
attribute mediump vec3 normal;
varying highp vec3 posVarying;
varying mediump vec3 normalVarying;
varying mediump vec3 lightVarying;
mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );

uniform highp mat3 tyn_WorldNormal;
uniform highp mat4 tyn_World;
uniform highp mat4 tyn_ViewProj;
attribute highp vec2 uv;
varying highp vec2 uvVarying;
uniform highp vec4 uvBounds0;

attribute mediump vec4 color;
varying mediump vec4 colorVarying;

void main()
{ 
    uvVarying = uv * uvBounds0.xy + uvBounds0.zw;
    colorVarying = color;
    highp vec4 pos = tyn_World * vec4(position,1.0);
    gl_Position = tyn_ViewProj * pos;
    mediump vec3 norm = normalize(tyn_WorldNormal * normal);
    posVarying = pos.xyz;
    normalVarying = norm;
    lightVarying = GetVSLighting( norm, posVarying );
}
