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
#if defined(SHADOW)
// The share of one light that reaches a receiver through the light's variance shadow maps, for
// the per-light programs. The maps hold the moments (d, d²) that the casters wrote.
uniform vec4 lightPositionWorld;
uniform float lightCastsShadows;
uniform float shadowsShown;
uniform sampler2D shadowMap0;
uniform sampler2D shadowMap1;

varying vec3 vWorld;
varying vec4 vShadow0;
varying vec4 vShadow1;
varying float vParaboloid;

// Chebyshev's upper bound of the lit share at depth d; a minimum variance keeps flat receivers
// from shadowing themselves and the cut at the bottom removes light bleeding between casters.
float chebyshevUpperBound(vec2 moments, float d) {
    d -= 0.002;
    if (d <= moments.x)
        return 1.0;
    float variance = max(moments.y - moments.x * moments.x, 0.00002);
    float delta = d - moments.x;
    float lit = variance / (variance + delta * delta);
    return clamp((lit - 0.3) / 0.7, 0.0, 1.0);
}

bool outside(vec2 uv) {
    return uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0;
}

// The lit share from a paraboloid map, or -1 when the receiver lies behind that map's camera.
float paraboloidLit(sampler2D map, vec4 t, float d) {
    // The texture matrix maps light space into the image as x / 2 + 1/2, 1/2 - y / 2.
    vec3 l = vec3(2.0 * t.x - t.w, t.w - 2.0 * t.y, t.z);
    vec3 n = normalize(l);
    if (n.z > 0.0)
        return -1.0;
    vec2 p = n.xy / (1.0 - n.z);
    return chebyshevUpperBound(texture2D(map, vec2(0.5 * p.x + 0.5, 0.5 - 0.5 * p.y)).rg, d);
}

float shadowFactor() {
    if (lightCastsShadows < 0.5 || shadowsShown < 0.5)
        return 1.0;
#if defined(DIRECTIONAL)
    vec3 t = vShadow0.xyz / vShadow0.w;
    if (outside(t.xy))
        return 1.0;
    // Beyond the far plane lies only what is below every caster: it is as deep as the map reaches.
    return chebyshevUpperBound(texture2D(shadowMap0, t.xy).rg, min(t.z * 0.5 + 0.5, 1.0));
#else
    float d = length(vWorld - lightPositionWorld.xyz) / max(1.1 * lightAttenuation.x, 0.0001);
    if (d >= 1.0)
        return 1.0;
#if defined(POINT)
    float lit = paraboloidLit(shadowMap0, vShadow0, d);
    if (lit < 0.0)
        lit = paraboloidLit(shadowMap1, vShadow1, d);
    return lit < 0.0 ? 1.0 : lit;
#else
    if (vParaboloid > 0.5) {
        float lit = paraboloidLit(shadowMap0, vShadow0, d);
        return lit < 0.0 ? 1.0 : lit;
    }
    if (vShadow0.w <= 0.0)
        return 1.0;
    vec2 uv = vShadow0.xy / vShadow0.w;
    if (outside(uv))
        return 1.0;
    return chebyshevUpperBound(texture2D(shadowMap0, uv).rg, d);
#endif
#endif
}
#endif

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
#if defined(SHADOW)
    attenuation *= shadowFactor();
#endif
    gl_FragColor = vec4(colour * attenuation, alpha);
}
