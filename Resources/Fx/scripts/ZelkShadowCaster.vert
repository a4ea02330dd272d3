#version 120
// A shadow caster seen from its light. The moments written are of the caster's depth d from the
// light: along the view for a directional light's parallel projection, else the distance to the
// light over the shadow camera's range. With PARABOLOID the camera's projection is the identity and
// the caster is folded here onto the paraboloid of the half space in front of the camera.
uniform mat4 worldViewProj;
uniform mat4 worldView;
uniform mat4 texMatrix0;
uniform vec4 lightAttenuation;

varying float vDepth;
varying float vFront;
varying vec2 vUv;

void main() {
    float range = max(1.1 * lightAttenuation.x, 0.0001);
#if defined(PARABOLOID)
    // The identity projection leaves the light-space position, mirrored in y where the target is.
    vec4 p = worldViewProj * gl_Vertex;
    float distance = length(p.xyz);
    vec3 n = p.xyz / max(distance, 0.000001);
    vDepth = distance / range;
    vFront = -n.z;
    gl_Position = vec4(n.xy / max(1.0 - n.z, 0.000001), clamp(vDepth, 0.0, 1.0) * 2.0 - 1.0, 1.0);
#elif defined(DIRECTIONAL)
    gl_Position = worldViewProj * gl_Vertex;
    vDepth = gl_Position.z / gl_Position.w * 0.5 + 0.5;
    vFront = 1.0;
#else
    gl_Position = worldViewProj * gl_Vertex;
    vDepth = length((worldView * gl_Vertex).xyz) / range;
    vFront = 1.0;
#endif
    vUv = (texMatrix0 * gl_MultiTexCoord0).xy;
}
