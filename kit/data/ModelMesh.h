#pragma once

#include <vector>

namespace Globe {

/// A loaded 3D model as plain triangles in its own metres (+Y up, -Z nose): three floats of
/// position, normal and diffuse colour per vertex, three vertices per triangle.
struct ModelMesh
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> colors;
    /// Largest distance of a vertex from the model's origin, in model metres.
    double boundingRadius = 0.0;

    int vertexCount() const { return int(positions.size() / 3); }
};

} // namespace Globe
