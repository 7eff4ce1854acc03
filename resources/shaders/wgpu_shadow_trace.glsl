// The any-hit ray query over the two-level hierarchy of the shadow casters: a scene hierarchy whose leaves hold
// placed instances, each the root of its mesh's hierarchy in the shared node array, whose leaves hold triangles.
// The includer defines SHADOW_TRACE_SET and SHADOW_TRACE_BINDING, the first of the four consecutive bindings
// (scene nodes, mesh nodes, instances, triangles). The stacks hold 16 entries; the hierarchies are built no deeper
// than that, and a full stack drops children rather than reading past its end.
struct BvhNode {
    vec4 bounds_min_first;
    vec4 bounds_max_count;
};
struct PrimitiveInstance {
    mat4 inv_model;
    uvec4 root_index_pad;
};
struct Triangle {
    vec4 v0_e1x;
    vec4 e1yz_e2xy;
    vec4 e2z_normal;
};
layout(std430, set = SHADOW_TRACE_SET, binding = SHADOW_TRACE_BINDING) readonly buffer SceneNodes {
    BvhNode scene_nodes[];
};
layout(std430, set = SHADOW_TRACE_SET, binding = SHADOW_TRACE_BINDING + 1) readonly buffer MeshNodes {
    BvhNode mesh_nodes[];
};
layout(std430, set = SHADOW_TRACE_SET, binding = SHADOW_TRACE_BINDING + 2) readonly buffer PrimitiveInstances {
    PrimitiveInstance primitive_instances[];
};
layout(std430, set = SHADOW_TRACE_SET, binding = SHADOW_TRACE_BINDING + 3) readonly buffer Triangles {
    Triangle triangles[];
};

const int kTraceStack = 16;

// Components too small to divide by become 1e-8, so an axis-aligned ray still crosses the slabs.
vec3 safeDirection(vec3 d) {
    return vec3(abs(d.x) > 1e-8 ? d.x : 1e-8, abs(d.y) > 1e-8 ? d.y : 1e-8, abs(d.z) > 1e-8 ? d.z : 1e-8);
}

bool boxHit(BvhNode node, vec3 inv, vec3 od, float tMin, float tMax) {
    vec3 t1 = node.bounds_min_first.xyz * inv - od;
    vec3 t2 = node.bounds_max_count.xyz * inv - od;
    vec3 lo = min(t1, t2);
    vec3 hi = max(t1, t2);
    float near = max(max(max(lo.x, lo.y), lo.z), tMin);
    float far = min(min(min(hi.x, hi.y), hi.z), tMax);
    return near <= far;
}

bool triangleHit(Triangle tri, vec3 origin, vec3 direction, float tMin, float tMax) {
    vec3 p0 = tri.v0_e1x.xyz;
    vec3 e1 = vec3(tri.v0_e1x.w, tri.e1yz_e2xy.xy);
    vec3 e2 = vec3(tri.e1yz_e2xy.zw, tri.e2z_normal.x);
    vec3 normal = tri.e2z_normal.yzw;
    vec3 c = p0 - origin;
    vec3 r = cross(direction, c);
    float det = dot(normal, direction);
    if (abs(det) < 1e-7)
        return false;
    float u = dot(r, e2) / det;
    if (u < 0.0 || u > 1.0)
        return false;
    float v = dot(r, e1) / det;
    if (v < 0.0 || u + v > 1.0)
        return false;
    float t = dot(normal, c) / det;
    return t >= tMin && t < tMax;
}

bool meshHit(uint root, vec3 origin, vec3 direction, float tMin, float tMax) {
    vec3 inv = 1.0 / safeDirection(direction);
    vec3 od = origin * inv;
    uint stack[kTraceStack];
    int top = 0;
    stack[top++] = root;
    while (top > 0) {
        BvhNode node = mesh_nodes[stack[--top]];
        if (!boxHit(node, inv, od, tMin, tMax))
            continue;
        uint first = floatBitsToUint(node.bounds_min_first.w);
        uint count = floatBitsToUint(node.bounds_max_count.w);
        if (count == 0u) {
            if (top <= kTraceStack - 2) {
                stack[top++] = first;
                stack[top++] = first + 1u;
            }
            continue;
        }
        for (uint i = first; i < first + count; ++i)
            if (triangleHit(triangles[i], origin, direction, tMin, tMax))
                return true;
    }
    return false;
}

// True when anything lies on the ray from `origin` along `direction` between tMin and tMax.
bool traceAnyHit(vec3 origin, vec3 direction, float tMin, float tMax) {
    if (scene_nodes.length() == 0)
        return false;
    vec3 inv = 1.0 / safeDirection(direction);
    vec3 od = origin * inv;
    uint stack[kTraceStack];
    int top = 0;
    stack[top++] = 0u;
    while (top > 0) {
        BvhNode node = scene_nodes[stack[--top]];
        if (!boxHit(node, inv, od, tMin, tMax))
            continue;
        uint first = floatBitsToUint(node.bounds_min_first.w);
        uint count = floatBitsToUint(node.bounds_max_count.w);
        if (count == 0u) {
            if (top <= kTraceStack - 2) {
                stack[top++] = first;
                stack[top++] = first + 1u;
            }
            continue;
        }
        for (uint i = first; i < first + count; ++i) {
            PrimitiveInstance instance = primitive_instances[i];
            vec3 localOrigin = (instance.inv_model * vec4(origin, 1.0)).xyz;
            vec3 localDirection = mat3(instance.inv_model) * direction;
            if (meshHit(instance.root_index_pad.x, localOrigin, localDirection, tMin, tMax))
                return true;
        }
    }
    return false;
}
