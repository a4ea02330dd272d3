#version 120
#extension GL_EXT_geometry_shader4 : enable
// A paraboloid caster's triangle folded onto the map: a straight edge becomes a curve there, which
// a single triangle cannot follow. A triangle whose folded edges are longer than the cut length
// (tessFactor, in map units, times 32) is cut into four at its edges' middles before folding.
uniform vec4 lightAttenuation;
uniform float tessFactor;

varying in vec2 vUvIn[];
varying out float vDepth;
varying out float vFront;
varying out vec2 vUv;

float range() { return max(1.1 * lightAttenuation.x, 0.0001); }

vec4 fold(vec3 p) {
    float distance = length(p);
    vec3 n = p / max(distance, 0.000001);
    return vec4(n.xy / max(1.0 - n.z, 0.000001), clamp(distance / range(), 0.0, 1.0) * 2.0 - 1.0, 1.0);
}

void emit(vec3 p, vec2 uv) {
    float distance = length(p);
    vDepth = distance / range();
    vFront = -p.z / max(distance, 0.000001);
    vUv = uv;
    gl_Position = fold(p);
    EmitVertex();
}

void triangle(vec3 a, vec3 b, vec3 c, vec2 ua, vec2 ub, vec2 uc) {
    emit(a, ua);
    emit(b, ub);
    emit(c, uc);
    EndPrimitive();
}

void main() {
    vec3 a = gl_PositionIn[0].xyz, b = gl_PositionIn[1].xyz, c = gl_PositionIn[2].xyz;
    vec2 fa = fold(a).xy, fb = fold(b).xy, fc = fold(c).xy;
    float longest = max(distance(fa, fb), max(distance(fb, fc), distance(fc, fa)));
    if (longest <= 32.0 * tessFactor) {
        triangle(a, b, c, vUvIn[0], vUvIn[1], vUvIn[2]);
        return;
    }
    vec3 ab = 0.5 * (a + b), bc = 0.5 * (b + c), ca = 0.5 * (c + a);
    vec2 uab = 0.5 * (vUvIn[0] + vUvIn[1]), ubc = 0.5 * (vUvIn[1] + vUvIn[2]), uca = 0.5 * (vUvIn[2] + vUvIn[0]);
    triangle(a, ab, ca, vUvIn[0], uab, uca);
    triangle(ab, b, bc, uab, vUvIn[1], ubc);
    triangle(ca, bc, c, uca, ubc, vUvIn[2]);
    triangle(ab, bc, ca, uab, ubc, uca);
}
