#version 450
// A quad per instance: the instance index (with the first instance counted) picks its rectangle from a storage
// buffer.
layout(set = 0, binding = 0) readonly buffer Rects { vec4 rects[]; };
layout(location = 0) in vec3 position;
void main() {
    vec4 r = rects[gl_InstanceIndex];
    gl_Position = vec4(r.xy + position.xy * r.zw, 0.0, 1.0);
}
