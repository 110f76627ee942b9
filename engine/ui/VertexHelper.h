#pragma once
// Engine::VertexHelper: the mesh a Graphic gives to the canvas: vertices (position in the element's
// own space in canvas units, colour, texture UV with v = 0 at the texture's bottom) and triangles as
// index triples. Graphics fill it in OnPopulateMesh. Plain value; main thread only.
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct UIVertex {
    Vec2 position;
    Color color = Color::White();
    Vec2 uv;
};

class VertexHelper {
public:
    void Clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(Vec2 position, Color color, Vec2 uv) {
        vertices_.push_back({position, color, uv});
    }
    void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
    void AddTriangle(int a, int b, int c);
    // Four vertices in order bottom-left, top-left, top-right, bottom-right, as triangles (0,1,2) (2,3,0).
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    // An axis-aligned quad from min to max with the UV rectangle uvMin..uvMax.
    void AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uvMin, Vec2 uvMax);

    UIVertex GetVertex(int index) const { return vertices_.at(static_cast<size_t>(index)); }
    void SetVertex(int index, const UIVertex& vertex) {
        vertices_.at(static_cast<size_t>(index)) = vertex;
    }

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

} // namespace Engine
