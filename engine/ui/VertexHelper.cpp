/*
 * Collects a mesh as vertices plus a flat list of indices, three per triangle. A quad appends its
 * four vertices first and its two triangles second, because AddTriangle asserts that the indices
 * it gets already exist.
 */
#include "engine/ui/VertexHelper.h"

#include <cassert>

namespace Engine {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    assert(a >= 0 && b >= 0 && c >= 0 && a < currentVertCount() && b < currentVertCount() &&
           c < currentVertCount());
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Taken before the push, so it is the first new vertex's index: with 4 vertices present the
    // triangles are (4,5,6) and (6,7,4).
    int start = currentVertCount();
    for (const UIVertex& v : quad) vertices_.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uvMin, Vec2 uvMax) {
    AddUIVertexQuad({UIVertex{{min.x, min.y}, color, {uvMin.x, uvMin.y}},
                     UIVertex{{min.x, max.y}, color, {uvMin.x, uvMax.y}},
                     UIVertex{{max.x, max.y}, color, {uvMax.x, uvMax.y}},
                     UIVertex{{max.x, min.y}, color, {uvMax.x, uvMin.y}}});
}

} // namespace Engine
