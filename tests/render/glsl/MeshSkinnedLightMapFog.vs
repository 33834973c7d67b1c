attribute highp vec3 position;

varying highp vec3 posVarying;
uniform highp mat4 tyn_ViewProj;
attribute highp vec2 uv1;
varying highp vec2 uv1Varying;
uniform highp vec4 uvBounds1;

attribute highp vec4 boneweights;
attribute mediump vec4 boneindices;
uniform highp vec4 tyn_bonequats1[2];
uniform highp vec4 tyn_bonequats2[2];

highp vec3 transformDQ( highp vec3 p, highp vec4 q1, highp vec4 q2 )
{
    p += 2.0 * cross( q1.xyz, cross(q1.xyz, p) + q1.w*p );
    p += 2.0 * (q1.w*q2.xyz - q2.w*q1.xyz + cross(q1.xyz,q2.xyz));
    return p;
}

void main()
{ 
    uv1Varying = uv1 * uvBounds1.xy + uvBounds1.zw;
    highp vec4 q1 = tyn_bonequats1[ int(boneindices.x) ] * boneweights.x;
    q1 += tyn_bonequats1[ int(boneindices.y) ] * boneweights.y;
    q1 += tyn_bonequats1[ int(boneindices.z) ] * boneweights.z;
    q1 += tyn_bonequats1[ int(boneindices.w) ] * boneweights.w;
    highp vec4 q2 = tyn_bonequats2[ int(boneindices.x) ] * boneweights.x;
    q2 += tyn_bonequats2[ int(boneindices.y) ] * boneweights.y;
    q2 += tyn_bonequats2[ int(boneindices.z) ] * boneweights.z;
    q2 += tyn_bonequats2[ int(boneindices.w) ] * boneweights.w;
    highp float len = 1.0/length(q1);
    q1 *= len;
    q2 = (q2 - q1*dot(q1,q2)) * len;
    highp vec4 pos = vec4( transformDQ(position,q1,q2), 1.0 );
    gl_Position = tyn_ViewProj * pos;
    posVarying = pos.xyz;
}
