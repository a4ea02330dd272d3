#version 120
// The single-pass replacement of a fixed-function pass: optional lighting by one directional
// light and up to two texture layers whose coordinates come from the mesh, a sphere map or a
// projection onto the screen.
uniform mat4 worldViewProj;
uniform mat4 worldView;
uniform mat4 worldViewIT;
uniform mat4 texMatrix0;
uniform mat4 texMatrix1;
uniform vec4 lightDirection;
uniform vec4 cameraPosition;

varying vec3 vNormal;
varying vec3 vToLight;
varying vec3 vToEye;
varying vec4 vUv;

vec2 sphereCoordinates(vec4 position) {
    vec3 eye = normalize((worldView * position).xyz);
    vec3 normal = normalize((worldViewIT * vec4(gl_Normal, 0.0)).xyz);
    vec3 r = reflect(eye, normal);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    return r.xy / max(m, 0.0001) + vec2(0.5);
}

vec2 screenCoordinates(vec4 clip) {
    return clip.xy / max(abs(clip.w), 0.0001) * 0.5 + vec2(0.5);
}

void main() {
    vec4 clip = worldViewProj * gl_Vertex;
    gl_Position = clip;
    vNormal = gl_Normal;
    vToLight = -lightDirection.xyz;
    vToEye = cameraPosition.xyz - gl_Vertex.xyz;
    vUv = vec4(0.0);
#if defined(TXT0)
    vUv.xy = (texMatrix0 * gl_MultiTexCoord0).xy;
#elif defined(TXT0NM)
    vUv.xy = gl_MultiTexCoord0.xy;
#elif defined(SPHERE0)
    vUv.xy = sphereCoordinates(gl_Vertex);
#elif defined(PROJ0)
    vUv.xy = screenCoordinates(clip);
#endif
#if defined(SPHERE1)
    vUv.zw = sphereCoordinates(gl_Vertex);
#elif defined(PROJ1)
    vUv.zw = screenCoordinates(clip);
#endif
}
