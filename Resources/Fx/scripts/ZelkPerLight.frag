#version 120
// Diffuse and specular light of one point, directional or spot light, with its attenuation and
// spot cone. With ALPHA_TEXTURE the first texture's alpha goes out, so that alpha rejection cuts the
// same holes as in the ambient pass.
uniform vec4 surfaceDiffuse;
uniform vec4 surfaceSpecular;
uniform float shininess;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec4 lightAttenuation;
uniform vec4 spotParams;
uniform vec4 spotDirection;
uniform sampler2D texture0;

varying vec3 vNormal;
varying vec3 vToLight;
varying vec3 vToEye;
varying vec2 vUv;

void main() {
    vec3 n = normalize(vNormal);
    float distance = length(vToLight);
    vec3 l = vToLight / max(distance, 0.0001);
    float diffuse = max(dot(n, l), 0.0);
    float attenuation = 1.0;
#if defined(POINT) || defined(SPOT)
    attenuation = distance > lightAttenuation.x ? 0.0
        : 1.0 / max(lightAttenuation.y + lightAttenuation.z * distance + lightAttenuation.w * distance * distance, 0.0001);
#endif
#if defined(SPOT)
    float rho = dot(-l, normalize(spotDirection.xyz));
    float cone = clamp((rho - spotParams.y) / max(spotParams.x - spotParams.y, 0.0001), 0.0, 1.0);
    attenuation *= pow(cone, max(spotParams.z, 0.0001));
#endif
    vec3 colour = surfaceDiffuse.rgb * lightDiffuse.rgb * diffuse;
#if !defined(NO_SPECULAR)
    vec3 h = normalize(l + normalize(vToEye));
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(shininess, 1.0)) : 0.0;
    colour += surfaceSpecular.rgb * lightSpecular.rgb * specular;
#endif
    float alpha = 1.0;
#if defined(ALPHA_TEXTURE)
    alpha = texture2D(texture0, vUv).a;
#endif
    gl_FragColor = vec4(colour * attenuation, alpha);
}
