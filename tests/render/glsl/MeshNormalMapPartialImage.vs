attribute highp vec3 position;
attribute mediump vec3 normal;
varying highp vec3 posVarying;
varying mediump vec3 normalVarying;
varying mediump vec3 lightVarying;
mediump vec3 GetVSLighting( mediump vec3 normal, highp vec3 pos );

uniform highp mat3 tyn_WorldNormal;
uniform highp mat4 tyn_World;
uniform highp mat4 tyn_ViewProj;
varying mediump vec3 tangentVarying;
varying mediump vec3 binormalVarying;
attribute highp vec2 uv;
varying highp vec2 uvVarying;
uniform highp vec4 uvBounds0;

void main()
{ 
    uvVarying = uv * uvBounds0.xy + uvBounds0.zw;
    mediump vec3 tangent;
    if ( abs(normal.y) > 0.999 ) tangent = vec3( normal.y,0.0,0.0 );
    else tangent = normalize( vec3(-normal.z, 0.0, normal.x) );
    mediump vec3 binormal = normalize( vec3(normal.y*tangent.z, normal.z*tangent.x-normal.x*tangent.z, -normal.y*tangent.x) );
    highp vec4 pos = tyn_World * vec4(position,1.0);
    gl_Position = tyn_ViewProj * pos;
    mediump vec3 norm = normalize(tyn_WorldNormal * normal);
    posVarying = pos.xyz;
    normalVarying = norm;
    lightVarying = GetVSLighting( norm, posVarying );
    tangentVarying = normalize(tyn_WorldNormal * tangent);
    binormalVarying = normalize(tyn_WorldNormal * binormal);
}
