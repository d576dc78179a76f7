#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

namespace {

struct FaceCase {
  const char* name;
  Vector3 normal;
  Vector3 right;  // where +u runs, seen from outside
  Vector3 up;     // where +v runs: the top of a letter
};

// A letter texture must read upright, not mirrored, on every face of the letter cube.
class CubeFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(CubeFaces, TextureRunsRightAndUpSeenFromOutside) {
  const FaceCase& f = GetParam();
  auto cube = Mesh::CreateCube();
  bool found = false;
  for (std::size_t t = 0; t + 2 < cube->triangles.size(); t += 3) {
    const std::uint32_t i0 = cube->triangles[t], i1 = cube->triangles[t + 1],
                        i2 = cube->triangles[t + 2];
    if (glm::dot(cube->normals[i0], f.normal) < 0.99f) continue;
    found = true;
    const Vector3 a = cube->vertices[i0], b = cube->vertices[i1], c = cube->vertices[i2];
    const Vector2 ua = cube->uv[i0], ub = cube->uv[i1], uc = cube->uv[i2];
    // Solve for the surface directions of +u and +v over this triangle.
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector2 d1 = ub - ua, d2 = uc - ua;
    const float det = d1.x * d2.y - d2.x * d1.y;
    ASSERT_NE(det, 0);
    const Vector3 du = glm::normalize((e1 * d2.y - e2 * d1.y) / det);
    const Vector3 dv = glm::normalize((e2 * d1.x - e1 * d2.x) / det);
    EXPECT_GT(glm::dot(du, f.right), 0.99f);
    EXPECT_GT(glm::dot(dv, f.up), 0.99f);
    // Wound counter-clockwise seen from outside in the left-handed world.
    EXPECT_GT(glm::dot(glm::cross(c - a, b - a), f.normal), 0);
    // Every vertex of the face lies on the face.
    EXPECT_NEAR(glm::dot(a, f.normal), 0.5f, 1e-6f);
  }
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Cube, CubeFaces,
                         ::testing::Values(FaceCase{"Front", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                                           FaceCase{"Back", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                           FaceCase{"Right", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                           FaceCase{"Left", {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                           FaceCase{"Top", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                           FaceCase{"Bottom", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuiltInMeshes, HaveTheirSizesAndFacings) {
  auto cube = Mesh::Find("Cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->vertexCount(), 24u);
  EXPECT_EQ(cube->bounds().size(), Vector3(1, 1, 1));
  auto quad = Mesh::Find("Quad");
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->normals[0], Vector3(0, 0, -1));
  auto plane = Mesh::Find("Plane");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->bounds().size(), Vector3(10, 0, 10));
  // The ground's word picture reads upright from a camera in front: u along +x, v along +z.
  EXPECT_EQ(plane->uv.front(), Vector2(0, 0));
  EXPECT_EQ(plane->vertices.front(), Vector3(-5, 0, -5));
  EXPECT_EQ(plane->uv.back(), Vector2(1, 1));
  EXPECT_EQ(plane->vertices.back(), Vector3(5, 0, 5));
  EXPECT_EQ(Mesh::Find("Teapot"), nullptr);
}

TEST(Meshes, ACopyIsANewMeshForTheGpuCaches) {
  auto cube = Mesh::CreateCube();
  Mesh copy(*cube);
  EXPECT_NE(copy.id(), cube->id());
  EXPECT_EQ(copy.vertices, cube->vertices);
}

TEST(Meshes, SlotsPastTheLastSubmeshDrawTheLastOneAgain) {
  Mesh m = *Mesh::CreateCube();
  m.subMeshes = {{0, 6}, {6, 30}};
  EXPECT_EQ(m.GetSubMesh(1).start, 6u);
  EXPECT_EQ(m.GetSubMesh(3).start, 6u);
  EXPECT_EQ(m.GetSubMesh(3).count, 30u);
}

}  // namespace
