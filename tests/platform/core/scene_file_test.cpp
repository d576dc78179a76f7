// Scene files: what a file describes comes alive as written, a dump loads back to the same
// dump, and a broken file names its fault and builds nothing.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field_sample.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "recorder.h"
#include "support/test_world.h"

namespace {

using coretest::FieldSample;
using coretest::Recorder;
using engine::Node;
using engine::SceneFile;
using Journal = std::vector<std::string>;

// The fallback path is returned unchecked; if it is missing too, the load fails and the test
// prints the error.
std::string SamplePath() {
  const std::filesystem::path inSource =
      test::TestWorld::SourceDir() / "tests/platform/core/data/scene_sample.json";
  if (std::filesystem::exists(inSource)) return inSource.string();
  // Run by hand from another folder: the data sits next to this file.
  return (std::filesystem::path(__FILE__).parent_path() / "data/scene_sample.json").string();
}

// Compares each axis on its own, so a failure shows which one is off. Callers pass a looser
// tolerance for angles than the default used for positions and scales.
void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class SceneFileTest : public ::testing::Test {
 protected:
  // Scene files name components by type, so both types must be registered before a test loads
  // anything. The journal is emptied because it is shared by all tests in the program.
  void SetUp() override {
    engine::RegisterType<Recorder>();
    engine::RegisterType<FieldSample>();
    Recorder::Take();
  }

  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // when the path is returned. A folder within the name must already exist.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (world.dataDir() / name).string();
    std::ofstream(path) << text;
    return path;
  }

  test::TestWorld world;
};

// Checks one loaded scene from the outside in: the tree, the nodes' own values, the component's
// fields and references, and last the hooks that ran.
TEST_F(SceneFileTest, ASceneFileComesAliveAsWritten) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(SamplePath(), &error)) << error;
  engine::Scene& scene = *world.engine().activeScene();
  ASSERT_EQ(scene.rootNodes().size(), 2u);
  Node* board = scene.FindPath("/Board");
  Node* slot = scene.FindPath("/Board/Slot");
  // Looked up without the leading slash on purpose: both spellings must find a node from the
  // scene's root.
  Node* letter = scene.FindPath("Board/Slot/Letter");
  Node* shelf = scene.FindPath("/Shelf");
  // Stops the test here if a node is missing, since everything below dereferences these pointers.
  ASSERT_TRUE(board && slot && letter && shelf);

  EXPECT_EQ(board->tag, "Plansza");
  EXPECT_EQ(board->layer, 5);
  ExpectNear(board->localPosition(), {1, 2, 3});
  ExpectNear(board->localEulerAngles(), {0, 90, 0}, 1e-3f);
  ExpectNear(board->localScale(), {2, 2, 2});
  // This is the position in the world. The slot lies (0, 2, 0) from the board at (1, 2, 3), which
  // is (0, 1, 0) in the board's own space doubled by its scale; the board's turn about y leaves
  // that direction alone.
  ExpectNear(slot->position(), {1, 4, 3});
  ExpectNear(slot->localEulerAngles(), {30, 45, 60}, 1e-3f);
  EXPECT_EQ(slot->tag, "Untagged");
  EXPECT_TRUE(slot->activeInHierarchy());
  EXPECT_FALSE(letter->activeSelf());

  auto* s = board->GetComponent<FieldSample>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->count, 7);
  EXPECT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->text, "ala ma kota");
  EXPECT_EQ(s->offset, engine::Vector3(1, -2, 0.5f));
  // Measures the angle between the two rotations, because one rotation can be written with
  // different numbers: -80 degrees about x is the same as 280.
  EXPECT_NEAR(engine::math::Angle(s->turn, engine::math::Euler(-80, 0, 0)), 0, 1e-3f);
  // Compared exactly: the green byte 128 must become the float nearest to 128 / 255, about 0.502.
  EXPECT_EQ(s->tint, engine::Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(s->target.get(), letter);
  // A reference to a component resolves to the component itself, here on another node; the next
  // one points to a component on the board.
  EXPECT_EQ(s->recorder.get(), slot->GetComponent<Recorder>());
  EXPECT_EQ(s->part.get(), board->GetComponent<Recorder>());
  ASSERT_EQ(s->route.size(), 3u);
  EXPECT_EQ(s->route[0].get(), board);
  EXPECT_EQ(s->route[1].get(), slot);
  EXPECT_EQ(s->route[2].get(), shelf);

  EXPECT_FALSE(board->GetComponent<Recorder>()->enabled());
  // The board's recorder is disabled, so it gets Awake but no OnEnable, while the slot's gets
  // both.
  EXPECT_EQ(Recorder::Take(), (Journal{"board.Awake", "slot.Awake", "slot.OnEnable"}));
  EXPECT_TRUE(s->awoken);
}

// Two dumps are compared, not a dump with the sample, so the way the sample happens to be written
// does not matter. Going through a file on disk also puts the numbers through text and back.
TEST_F(SceneFileTest, ADumpLoadsBackToTheSameDump) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(SamplePath(), &error)) << error;
  const nlohmann::json dump = SceneFile::Dump(*world.engine().activeScene());

  const std::string path = Write("dumped.json", dump.dump(2));
  engine::Scene again("again", -1);
  ASSERT_TRUE(SceneFile::Load(path, again, error)) << error;
  // Only the nodes are compared, because the second scene was given a name of its own.
  EXPECT_EQ(SceneFile::Dump(again)["nodes"], dump["nodes"]);
}

// The indexes follow the sample's order: node 0 is the board, with its FieldSample as component 0
// and its Recorder as component 1; the slot and then the letter are first children below it.
TEST_F(SceneFileTest, ADumpNamesReferencesByTheirPathInTheScene) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(SamplePath(), &error)) << error;
  const nlohmann::json dump = SceneFile::Dump(*world.engine().activeScene());
  const nlohmann::json& fields = dump["nodes"][0]["components"][0]["fields"];
  EXPECT_EQ(fields["target"], "/Board/Slot/Letter");
  EXPECT_EQ(fields["recorder"], "/Board/Slot");
  // This field is written with the type beside the path, since the board carries two components
  // and the path alone would not tell them apart.
  EXPECT_EQ(fields["part"], (nlohmann::json{{"node", "/Board"}, {"type", "Recorder"}}));
  EXPECT_EQ(fields["route"], (nlohmann::json{"/Board", "/Board/Slot", "/Shelf"}));
  EXPECT_EQ(dump["nodes"][0]["components"][1]["enabled"], false);
  EXPECT_EQ(dump["nodes"][0]["children"][0]["children"][0]["active"], false);
}

// The tile's subtree is dumped without the shelf above it. References to the letter and to the
// tile itself must point into the copy, while the one to the shelf has nothing to point to.
TEST_F(SceneFileTest, ADumpedSubtreeBuildsBackOnItsOwnWithItsInnerReferences) {
  world.NewScene();
  Node* shelf = Node::Create("Shelf");
  Node* tile = Node::Create("Tile", shelf);
  Node* letter = Node::Create("Letter", tile);
  auto* sample = tile->AddComponent<FieldSample>();
  sample->target = letter;
  sample->route = {engine::Ref<Node>(tile), engine::Ref<Node>(shelf)};

  const nlohmann::json dump = SceneFile::DumpNode(*tile);
  // The built roots are owned by this vector and belong to no scene, which is why the copy has not
  // been awoken at the end.
  std::vector<std::unique_ptr<Node>> built;
  std::string error;
  // The nested braces build the JSON object {"nodes": [dump]}, the same shape as a scene file with
  // one root.
  ASSERT_TRUE(SceneFile::BuildNodes({{"nodes", {dump}}}, "tile", built, error)) << error;
  ASSERT_EQ(built.size(), 1u);
  auto* copy = built[0]->GetComponent<FieldSample>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->target.get(), built[0]->Find("Letter"));
  // The list keeps its length: the lost reference leaves an empty entry and does not shift the
  // others.
  ASSERT_EQ(copy->route.size(), 2u);
  EXPECT_EQ(copy->route[0].get(), built[0].get());
  EXPECT_EQ(copy->route[1].get(), nullptr) << "a reference out of the subtree is not kept";
  EXPECT_FALSE(copy->awoken);
}

// --- broken files ---

struct BrokenCase {
  // Serves both as the test's name and as the name of the file written for it, so it has to be
  // unique and made of plain letters.
  const char* name;
  std::string text;
  std::vector<std::string> named;  // what the error text must name besides the file
};

// A valid first root with a component, so a failure later in the file has something that
// could be left half-built.
std::string WithShelf(const std::string& node) {
  // Opens the list of nodes and leaves it open after the shelf; the caller's node, one JSON
  // object, becomes the second root before the brackets are closed.
  return R"({"name": "broken", "nodes": [{"name": "Shelf", "components": [{"type": "Recorder"}]},)" +
         node + "]}";
}

class BrokenSceneFileTest : public SceneFileTest,
                            public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneFileTest, FailsWithOneErrorNamingWhereAndBuildsNothing) {
  const BrokenCase& c = GetParam();
  engine::Scene& scene = world.NewScene("current");
  Node::Create("existing");
  Recorder::Take();
  // Counted after the scene and its one node exist, so any object left over from a failed load
  // shows as a higher number later.
  const std::size_t live = engine::Object::LiveCount();
  const std::string path = Write(std::string(c.name) + ".json", c.text);

  std::string error;
  EXPECT_FALSE(SceneFile::Load(path, scene, error));
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  // rfind with position 0 looks only at the start of the text, so the error must begin with the
  // path of the file.
  EXPECT_EQ(error.rfind(path, 0), 0u) << error;
  for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
  EXPECT_EQ(scene.rootNodes().size(), 1u);
  EXPECT_EQ(engine::Object::LiveCount(), live);

  // The same through a scene load: one error line, and the current scene stays.
  std::string loadError;
  EXPECT_FALSE(world.LoadSceneFile(path, &loadError, 3));
  EXPECT_EQ(loadError, error);
  // Exactly one line for both attempts: the direct load above only returned its error, and the
  // scene load logged it.
  ASSERT_EQ(world.logs().size(), 1u);
  EXPECT_EQ(world.logs()[0].message, error);
  EXPECT_EQ(world.engine().activeScene(), &scene);
  EXPECT_EQ(engine::Object::LiveCount(), live);
  // The shelf's recorder comes before the fault, so an empty journal shows that no hook ran on the
  // valid part either.
  EXPECT_EQ(Recorder::Take(), Journal{});
}

// Each case gives the pieces a useful error must hold: the node's full path, then the field and
// the offending value. A faulty list entry adds its index, so "/Gone" after "/Board" is [1]. A
// node without a name has no path and is placed by its parent. The broken JSON has 48 characters
// and ends before the list is closed, so the fault is reported at column 49, just past the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneFileTest,
    ::testing::Values(
        BrokenCase{"UnknownComponentType",
                   WithShelf(R"({"name": "Board", "children": [{"name": "Slot",
                       "components": [{"type": "Wozek"}]}]})"),
                   {"node '/Board/Slot'", "Wozek"}},
        BrokenCase{"UnknownField",
                   WithShelf(R"({"name": "Board", "components": [{"type": "FieldSample",
                       "fields": {"sped": 1}}]})"),
                   {"node '/Board'", "FieldSample", "field 'sped'", "unknown field"}},
        BrokenCase{"WrongValueType",
                   WithShelf(R"({"name": "Board", "components": [{"type": "FieldSample",
                       "fields": {"count": "seven"}}]})"),
                   {"node '/Board'", "field 'count'", "an integer", "\"seven\""}},
        BrokenCase{"WrongVectorSize",
                   WithShelf(R"({"name": "Board", "components": [{"type": "FieldSample",
                       "fields": {"offset": [1, 2]}}]})"),
                   {"node '/Board'", "field 'offset'", "[x, y, z]"}},
        BrokenCase{"WrongColour",
                   WithShelf(R"({"name": "Board", "components": [{"type": "FieldSample",
                       "fields": {"tint": "#ff80"}}]})"),
                   {"node '/Board'", "field 'tint'", "#ff80"}},
        BrokenCase{"WrongNodeValue",
                   WithShelf(R"({"name": "Board", "layer": "top"})"),
                   {"node '/Board'", "an integer"}},
        BrokenCase{"MissingNode",
                   WithShelf(R"({"name": "Board", "components": [{"type": "FieldSample",
                       "fields": {"target": "/Board/Nowhere"}}]})"),
                   {"node '/Board'", "field 'target'", "/Board/Nowhere"}},
        BrokenCase{"MissingNodeInAList",
                   WithShelf(R"({"name": "Board", "components": [{"type": "FieldSample",
                       "fields": {"route": ["/Board", "/Gone"]}}]})"),
                   {"node '/Board'", "field 'route'[1]", "/Gone"}},
        BrokenCase{"MissingComponent",
                   WithShelf(R"({"name": "Board", "components": [{"type": "FieldSample",
                       "fields": {"recorder": "/Board"}}]})"),
                   {"node '/Board'", "field 'recorder'", "Recorder"}},
        BrokenCase{"UnknownNodeKey",
                   WithShelf(R"({"name": "Board", "colour": "red"})"),
                   {"node '/Board'", "colour"}},
        BrokenCase{"UnknownComponentKey",
                   WithShelf(R"({"name": "Board", "components": [{"type": "Recorder",
                       "enable": false}]})"),
                   {"node '/Board'", "Recorder", "enable"}},
        BrokenCase{"NodeWithoutName",
                   WithShelf(R"({"name": "Board", "children": [{"position": [0, 0, 0]}]})"),
                   {"a node under '/Board'", "\"name\""}},
        BrokenCase{"NotJson",
                   R"({"name": "broken", "nodes": [ {"name": "Board" })",
                   {"not valid JSON", "line 1, column 49"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With no content to blame, the error still begins with the path that was asked for.
TEST_F(SceneFileTest, AMissingFileIsAnError) {
  engine::Scene scene("empty", -1);
  std::string error;
  const std::string path = (world.dataDir() / "nowhere.json").string();
  EXPECT_FALSE(SceneFile::Load(path, scene, error));
  EXPECT_EQ(error.rfind(path, 0), 0u) << error;
}

}  // namespace

namespace {

// A scene kept in several files: includes at the top and among a node's children splice
// in the nodes of another file, references cross file borders, and a file that includes
// itself, directly or through another, is an error that builds nothing.
class SceneFileIncludeTest : public SceneFileTest {};

// "more.json" is named without its folder inside parts/slots.json, so an include is resolved from
// the folder of the file that holds it. The target "/Board/SlotB" lies two includes deep and is
// named by its place in the assembled tree, not by its file.
TEST_F(SceneFileIncludeTest, IncludedNodesTakeTheirPlaceAndReferencesCrossFiles) {
  // Must come first: writing a file does not create the folder it goes into.
  std::filesystem::create_directories(world.dataDir() / "parts");
  Write("parts/slots.json", R"({"nodes": [ {"name": "SlotA"}, {"include": "more.json"} ]})");
  Write("parts/more.json", R"({"nodes": [ {"name": "SlotB"} ]})");
  Write("parts/lamp.json", R"({"nodes": [ {"name": "Lamp"} ]})");
  const std::string path = Write("main.json", R"({"name": "split", "nodes": [
      {"include": "parts/lamp.json"},
      {"name": "Board", "components": [ {"type": "FieldSample", "fields": {"target": "/Board/SlotB"}} ],
       "children": [ {"include": "parts/slots.json"}, {"name": "Last"} ]} ]})");
  engine::Scene scene("split", -1);
  std::string error;
  ASSERT_TRUE(SceneFile::Load(path, scene, error)) << error;
  const nlohmann::json dump = SceneFile::Dump(scene);
  std::vector<std::string> roots, children;
  for (const auto& n : dump["nodes"]) roots.push_back(n["name"]);
  for (const auto& n : dump["nodes"][1]["children"]) children.push_back(n["name"]);
  EXPECT_EQ(roots, (std::vector<std::string>{"Lamp", "Board"}));
  // The included nodes stand where the include stood: SlotA from the first file, SlotB from the
  // file it includes, then the board's own Last.
  EXPECT_EQ(children, (std::vector<std::string>{"SlotA", "SlotB", "Last"}));
  EXPECT_EQ(dump["nodes"][1]["components"][0]["fields"]["target"], "/Board/SlotB");
}

// The chain is loop_main, loop_a, loop_b and loop_a again. The file being loaded is not part of
// the loop, so comparing includes with that file alone would miss it. One include is at the top
// and the other among children, so both places are covered.
TEST_F(SceneFileIncludeTest, AFileThatIncludesItselfIsAnError) {
  Write("loop_a.json", R"({"nodes": [ {"include": "loop_b.json"} ]})");
  Write("loop_b.json",
        R"({"nodes": [ {"name": "B", "children": [ {"include": "loop_a.json"} ]} ]})");
  const std::string path = Write("loop_main.json", R"({"nodes": [ {"include": "loop_a.json"} ]})");
  engine::Scene scene("loop", -1);
  std::string error;
  EXPECT_FALSE(SceneFile::Load(path, scene, error));
  EXPECT_NE(error.find("includes itself"), std::string::npos) << error;
  EXPECT_TRUE(scene.rootNodes().empty());
}

// The error must name the included file and not merely lost.json, which can be read perfectly
// well.
TEST_F(SceneFileIncludeTest, AMissingIncludedFileNamesThatFile) {
  const std::string path = Write("lost.json", R"({"nodes": [ {"include": "gone.json"} ]})");
  engine::Scene scene("lost", -1);
  std::string error;
  EXPECT_FALSE(SceneFile::Load(path, scene, error));
  EXPECT_NE(error.find("gone.json: cannot be read"), std::string::npos) << error;
}

}  // namespace
