// One triangle over the whole target from the vertex index alone: corners (-1, -1), (3, -1), (-1, 3). Texture
// coordinates run from the top-left corner, since clip space points up and texture rows go down.
vec2 fullscreenCorner(int index) {
    if (index == 0)
        return vec2(-1.0, -1.0);
    if (index == 1)
        return vec2(3.0, -1.0);
    return vec2(-1.0, 3.0);
}

vec2 fullscreenUv(vec2 corner) {
    vec2 uv = corner * 0.5 + 0.5;
    return vec2(uv.x, 1.0 - uv.y);
}
