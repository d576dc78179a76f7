/*
 * Checks how renderers share materials, which properties a material has, and how scene files
 * define, reuse and refuse materials. MaterialInstances gives two renderers one material; its
 * tests follow how material() and materials() put private instances into a renderer's slots, while
 * sharedMaterial() shows what a slot holds. The scene tests register the render types and empty
 * the material library before they load, because the library is static and outlives a single test.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render_types.h"
#include "support/test_world.h"

using engine::Color;
using engine::Material;
using engine::MeshRenderer;
using engine::Node;

namespace {

// Two renderers in one scene, both pointing at the same red material object. The plain pointers
// are borrowed; the fixture frees neither renderer.
struct MaterialInstances : ::testing::Test {
  test::TestWorld world;
  std::shared_ptr<Material> shared = std::make_shared<Material>("Standard");
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
  void SetUp() override {
    world.NewScene();
    shared->name = "Czerwony";
    shared->SetColor({1, 0, 0, 1});
    a = Node::Create("A")->AddComponent<MeshRenderer>();
    b = Node::Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
  }
};

TEST_F(MaterialInstances, ARenderersOwnMaterialChangesOnlyThatRenderer) {
  // Not a plain getter: the first call puts a copy of the slot's material into slot 0 and returns
  // it, and later calls return that same copy.
  auto own = a->material();
  own->SetColor({0, 1, 0, 1});
  EXPECT_EQ(a->sharedMaterial(), own);  // the instance took slot 0
  EXPECT_EQ(own->name, "Czerwony (Instance)");
  EXPECT_EQ(b->sharedMaterial()->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
  // Asking again gives the same instance, not a copy of the copy.
  EXPECT_EQ(a->material(), own);
}

TEST_F(MaterialInstances, AChangeToTheSharedMaterialShowsOnEveryRendererStillUsingIt) {
  // Called for its side effect: a gets its own red copy before the shared material turns blue, so
  // the last check still finds red on a.
  a->material();
  shared->SetColor({0, 0, 1, 1});
  EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 0, 1, 1));
  EXPECT_EQ(a->sharedMaterial()->color(), Color(1, 0, 0, 1));
}

TEST_F(MaterialInstances, MaterialsGivesInstancesOfEverySlotAndACopiedNodeMakesItsOwn) {
  // Both slots hold the same pointer, yet materials() has to give two different instances: one for
  // each slot, not one for each distinct material.
  a->SetSharedMaterials({shared, shared});
  auto mats = a->materials();
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_NE(mats[0], shared);
  EXPECT_NE(mats[1], shared);
  EXPECT_NE(mats[0], mats[1]);
  // A copy of the node shares the instance until it asks for its own.
  Node* copy = engine::Instantiate(a->node());
  auto* c = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(c->sharedMaterial(), mats[0]);
  // Holding an instance is not enough to keep it: this one was made for a, so the copied renderer
  // must get another when it asks.
  EXPECT_NE(c->material(), mats[0]);
}

struct PropertyCase {
  const char* shader;
  const char* property;
  bool has;
};

class ShaderProperties : public ::testing::TestWithParam<PropertyCase> {};

// The quality switch keeps "_Color" only when a material has one; letter cubes look for
// "_BumpMap": what a material has comes from its shader.
TEST_P(ShaderProperties, MaterialsHaveWhatTheirShaderDeclares) {
  Material m(GetParam().shader);
  // Checked first because an unknown shader name falls back to Standard; without this a missing
  // shader would be tested against Standard's properties.
  ASSERT_EQ(m.shader()->name, GetParam().shader);
  EXPECT_EQ(m.HasProperty(GetParam().property), GetParam().has);
}

INSTANTIATE_TEST_SUITE_P(Shaders, ShaderProperties,
                         ::testing::Values(PropertyCase{"Standard", "_Color", true},
                                           PropertyCase{"Standard", "_BumpMap", true},
                                           PropertyCase{"Standard", "_Kolor", false},
                                           PropertyCase{"UnlitTextureColor", "_Color", true},
                                           PropertyCase{"UnlitTextureColor", "_BumpMap", false},
                                           PropertyCase{"Unlit/Texture", "_Color", false},
                                           PropertyCase{"Ziemia", "_Kolor", true},
                                           PropertyCase{"Ziemia", "_AlphaTex", true},
                                           PropertyCase{"Ziemia", "_Color", false}),
                         [](const auto& info) {
                           // GoogleTest wants unique names of letters, digits and underscores, so
                           // the slash has to go: "Unlit/Texture" with "_Color" becomes
                           // "UnlitTextureColor". Two cases that differ only in the removed
                           // characters would clash.
                           std::string n = std::string(info.param.shader) + info.param.property;
                           std::erase_if(n, [](char c) {
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             return !std::isalnum(static_cast<unsigned char>(c));
                           });
                           return n;
                         });

TEST(Materials, ASetValueCountsAsAPropertyAndUnsetOnesReadAsTheShadersDefault) {
  Material m("Unlit/Texture");
  // This shader declares no "_Color", so white is what a colour nobody set reads as; the set below
  // then adds the property to this material.
  EXPECT_EQ(m.GetColor("_Color"), Color::White());
  m.SetColor("_Color", {0.4f, 0.4f, 0.4f, 1});
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_EQ(m.GetColor("_Color"), Color(0.4f, 0.4f, 0.4f, 1));
  // An unset texture reads as null, so a caller has to test it before use.
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
}

TEST(Materials, AnUnknownShaderNameFallsBackToTheLitOne) {
  // Find reports an unknown name with null, while the constructor below replaces it with Standard,
  // so the material still has a shader.
  EXPECT_EQ(engine::Shader::Find("Nope"), nullptr);
  Material m("Nope");
  EXPECT_EQ(m.shader()->name, "Standard");
}

TEST(Materials, TransparentShadersDrawInTheTransparentQueue) {
  EXPECT_EQ(Material("Unlit/Transparent").renderQueue(), 3000);
  EXPECT_EQ(Material("Standard").renderQueue(), 2000);
  Material m("Standard");
  // The queue comes from the shader until one is set on the material; from then on the set value
  // wins, here 2450 over Standard's 2000.
  m.SetRenderQueue(2450);
  EXPECT_EQ(m.renderQueue(), 2450);
}

TEST(MaterialsInSceneFiles, NamedDefinitionsAreSharedByLaterReferences) {
  test::TestWorld world;
  engine::RegisterRenderTypes();
  // A "Trawa" left by an earlier test could otherwise be found in place of the one defined below.
  Material::ClearLibrary();
  // "Ground" defines the material in full and "Copy" only names it, so the definition has to stand
  // before the reference.
  const nlohmann::json doc = R"({
    "nodes": [
      { "name": "Ground", "components": [
        { "type": "MeshFilter", "fields": { "mesh": "Plane" } },
        { "type": "MeshRenderer", "fields": { "materials": [
          { "name": "Trawa", "shader": "Ziemia", "colors": { "_Kolor": "#80ff00" } } ] } } ] },
      { "name": "Copy", "components": [
        { "type": "MeshRenderer", "fields": { "materials": [ "Trawa" ] } } ] }
    ] })"_json;
  engine::Scene& scene = world.NewScene();
  std::string error;
  ASSERT_TRUE(engine::SceneFile::LoadJson(doc, "test.json", scene, error)) << error;
  auto* ground = scene.FindPath("/Ground")->GetComponent<MeshRenderer>();
  auto* copy = scene.FindPath("/Copy")->GetComponent<MeshRenderer>();
  // Compares pointers: both renderers must hold the same object, not two equal materials.
  EXPECT_EQ(ground->sharedMaterial(), copy->sharedMaterial());
  EXPECT_EQ(ground->sharedMaterial()->shader()->name, "Ziemia");
  // The red byte 0x80 is 128, read as 128 / 255, about 0.502, with no gamma conversion.
  EXPECT_NEAR(ground->sharedMaterial()->GetColor("_Kolor").r, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(scene.FindPath("/Ground")->GetComponent<engine::MeshFilter>()->sharedMesh,
            engine::Mesh::Find("Plane"));
  // Written back by name, so a dump reloads to the same sharing.
  const nlohmann::json dumped = engine::SceneFile::Dump(scene);
  EXPECT_EQ(dumped["nodes"][1]["components"][0]["fields"]["materials"][0], "Trawa");
  // Keeps "Trawa" from reaching later tests in the same process.
  Material::ClearLibrary();
}

// One broken entry: materials is raw JSON text for the field, and error is a piece of the message
// it must cause.
struct BadMaterial {
  const char* name;
  const char* materials;
  const char* error;
};

class BadMaterials : public ::testing::TestWithParam<BadMaterial> {};

TEST_P(BadMaterials, AreRefusedWithTheFieldNamed) {
  test::TestWorld world;
  engine::RegisterRenderTypes();
  Material::ClearLibrary();
  // The case's text is pasted in unchanged, so it must be valid JSON by itself: parse throws on
  // bad syntax before the loader sees anything. The tail closes the fields, component, node and
  // document in turn.
  nlohmann::json doc = nlohmann::json::parse(
      std::string(
          R"({"nodes": [{"name": "N", "components": [{"type": "MeshRenderer", "fields": {"materials": )") +
      GetParam().materials + "}}]}]}");
  std::string error;
  EXPECT_FALSE(engine::SceneFile::LoadJson(doc, "bad.json", world.NewScene(), error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  EXPECT_NE(error.find("materials"), std::string::npos) << error;
}

// The cases fail at a name lookup, a shader lookup, a key check and a colour value. The unknown
// shader is an error here, although the Material constructor would accept the same name and use
// Standard.
INSTANTIATE_TEST_SUITE_P(
    SceneFiles, BadMaterials,
    ::testing::Values(BadMaterial{"UnknownName", R"(["Nikt"])", "no material named 'Nikt'"},
                      BadMaterial{"UnknownShader", R"([{"shader": "Nope"}])", "no shader named"},
                      BadMaterial{"UnknownKey", R"([{"shadr": "Standard"}])",
                                  "unknown material key"},
                      BadMaterial{"NotAColor", R"([{"colors": {"_Color": "red"}}])", "colour"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
