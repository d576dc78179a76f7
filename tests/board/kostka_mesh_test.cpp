// Which way the letter reads on the cube's top face, before and after the quarter roll
// that every cube of a spelled word makes while the word is read again.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "board/kostka_mesh.h"
#include "platform/core/math.h"

namespace {

struct FaceAxes {
  engine::Vector3 u, v;  // world directions in which the picture's u and v grow
};

// The top face (normal +y in the world) of the cube turned by `rotation`, and its picture's
// axes; nothing when no face points up.
std::optional<FaceAxes> TopFace(const engine::Mesh& mesh, const engine::Quaternion& rotation) {
  for (std::size_t q = 0; q + 3 < mesh.vertices.size(); q += 4) {
    const engine::Vector3 n = rotation * mesh.normals[q];
    if (n.y < 0.99f) continue;
    // A quad's corners: (u0,v0), (u1,v0), (u1,v1), (u0,v1) in some order; find the
    // directions from the corner with the smallest u and v.
    std::size_t origin = q, alongU = q, alongV = q;
    for (std::size_t i = q; i < q + 4; ++i) {
      const engine::Vector2 uv = mesh.uv[i];
      if (uv.x < 0.5f && uv.y < 0.5f) origin = i;
      if (uv.x > 0.5f && uv.y < 0.5f) alongU = i;
      if (uv.x < 0.5f && uv.y > 0.5f) alongV = i;
    }
    const engine::Vector3 o = rotation * mesh.vertices[origin];
    return FaceAxes{glm::normalize(rotation * mesh.vertices[alongU] - o),
                    glm::normalize(rotation * mesh.vertices[alongV] - o)};
  }
  return std::nullopt;
}

TEST(KostkaMesh, TheLetterOnTopReadsUprightFromAboveBeforeAndAfterTheRoll) {
  const auto mesh = CreateKostkaMesh();
  struct Case {
    const char* name;
    engine::Quaternion rotation;
  };
  const Case cases[] = {
      {"lying in its field", engine::math::Identity()},
      {"after the quarter roll about z", engine::math::Euler(0, 0, -90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<FaceAxes> top = TopFace(*mesh, c.rotation);
    ASSERT_TRUE(top);
    // Seen from the board camera above, +x is to the right and +z up the screen.
    EXPECT_NEAR(top->u.x, 1, 1e-4f);
    EXPECT_NEAR(top->v.z, 1, 1e-4f);
  }
}

TEST(KostkaMesh, EveryFaceShowsTheWholePictureWithTangentsAlongU) {
  const auto mesh = CreateKostkaMesh();
  ASSERT_EQ(mesh->vertices.size(), 24u);
  for (std::size_t i = 0; i < mesh->vertices.size(); i += 4) {
    // The face's +u direction from its corners and its stored tangent agree (normal maps).
    std::size_t origin = i, alongU = i;
    for (std::size_t k = i; k < i + 4; ++k) {
      if (mesh->uv[k].x < 0.5f && mesh->uv[k].y < 0.5f) origin = k;
      if (mesh->uv[k].x > 0.5f && mesh->uv[k].y < 0.5f) alongU = k;
    }
    ASSERT_NE(origin, alongU) << "face " << i / 4 << " does not span u";
    const engine::Vector3 u = glm::normalize(mesh->vertices[alongU] - mesh->vertices[origin]);
    const engine::Vector4 t = mesh->tangents[i];
    EXPECT_NEAR(glm::dot(u, engine::Vector3(t.x, t.y, t.z)), 1, 1e-4f) << "face " << i / 4;
  }
}

}  // namespace
