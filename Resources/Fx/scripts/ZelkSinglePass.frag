#version 120
// The colour of a fixed-function pass drawn in one go. LIT adds one directional light to the
// ambient and emissive colours; AMBIENT alone gives ambient and emissive colours; neither gives the
// plain surface. Each texture layer combines with the colour so far by its operation.
uniform vec4 ambientLight;
uniform vec4 surfaceAmbient;
uniform vec4 surfaceDiffuse;
uniform vec4 surfaceSpecular;
uniform vec4 surfaceEmissive;
uniform float shininess;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform float blend_factor0;
uniform float blend_factor1;
uniform sampler2D texture0;
uniform sampler2D texture1;

varying vec3 vNormal;
varying vec3 vToLight;
varying vec3 vToEye;
varying vec4 vUv;

vec4 combine(vec4 current, vec4 texel, int operation, float factor) {
    if (operation == 1)
        return vec4(min(current.rgb * texel.rgb * 2.0, vec3(1.0)), current.a * texel.a);
    if (operation == 2)
        return vec4(min(current.rgb + texel.rgb, vec3(1.0)), current.a * texel.a);
    if (operation == 3)
        return vec4(mix(current.rgb, texel.rgb, factor), current.a);
    return current * texel;
}

void main() {
    vec4 colour;
#if defined(LIT)
    vec3 n = normalize(vNormal);
    vec3 l = normalize(vToLight);
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + normalize(vToEye));
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(shininess, 1.0)) : 0.0;
    colour.rgb = surfaceAmbient.rgb * ambientLight.rgb + surfaceEmissive.rgb +
                 surfaceDiffuse.rgb * lightDiffuse.rgb * diffuse + surfaceSpecular.rgb * lightSpecular.rgb * specular;
#elif defined(AMBIENT)
    colour.rgb = surfaceAmbient.rgb * ambientLight.rgb + surfaceEmissive.rgb;
#else
    colour.rgb = vec3(1.0);
#endif
    colour.rgb = min(colour.rgb, vec3(1.0));
    colour.a = surfaceDiffuse.a;
#if defined(OP0)
    colour = combine(colour, texture2D(texture0, vUv.xy), OP0, blend_factor0);
#endif
#if defined(OP1)
    colour = combine(colour, texture2D(texture1, vUv.zw), OP1, blend_factor1);
#endif
    gl_FragColor = colour;
}
