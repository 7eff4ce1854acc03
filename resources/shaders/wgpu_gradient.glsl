// The background's spherical gradient of a direction: sky above, ground below, horizon at the sides, world Y up.
vec3 sphericalGradient(vec3 d, vec3 sky, vec3 horizon, vec3 ground) {
    vec3 v = normalize(d);
    sky = clamp(sky, 0.0, 1.0);
    horizon = clamp(horizon, 0.0, 1.0);
    ground = clamp(ground, 0.0, 1.0);
    float top = smoothstep(0.0, 1.0, clamp(v.y, 0.0, 1.0));
    float bottom = smoothstep(0.0, 1.0, clamp(-v.y, 0.0, 1.0));
    float side = 1.0 - abs(v.y);
    return (sky * top + ground * bottom + horizon * side) / (top + bottom + side);
}
