/*
 * Checks how XML text becomes a tree of XMLNode and XMLNodeList, and how paths are followed
 * through that tree. The table-driven cases parse one string, walk one path from the root and
 * compare a printed description of the result with the expected one. A path alternates keys and
 * list indexes, separated by ">". Separate tests cover input that stops midway, nesting deep
 * enough to exhaust the stack, and the ownership and address rules of nodes and lists.
 */
#include "util/xml_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "util/xml_node.h"
#include "util/xml_node_list.h"

namespace {

// A readable form of what a path leads to, so a failing case shows both sides plainly.
std::string Describe(const XMLObject& object) {
  // The variant holds a pointer to the string, and get_if gives a pointer to that, hence the
  // double dereference. The result refers to data inside the tree, so the tree must still be alive
  // here.
  if (const auto* text = std::get_if<const std::string*>(&object)) {
    return "text \"" + **text + "\"";
  }
  if (const auto* flag = std::get_if<bool>(&object)) return *flag ? "flag true" : "flag false";
  if (const auto* list = std::get_if<const XMLNodeList*>(&object)) {
    return "list of " + std::to_string((*list)->Size());
  }
  if (const auto* node = std::get_if<const XMLNode*>(&object)) {
    // Parsed elements store their name under a reserved key. The root has none, so a null name is
    // how it is recognised.
    const std::string* name = (*node)->GetString(XMLNode::kName);
    return name ? "node <" + *name + ">" : "node (root)";
  }
  return "nothing";
}

// These helpers must produce exactly the strings that Describe produces, since cases are compared
// as text. Change the wording in both places together.
std::string Text(const std::string& text) { return "text \"" + text + "\""; }
std::string Flag() { return "flag true"; }
std::string List(std::size_t count) { return "list of " + std::to_string(count); }
std::string Node(const std::string& name) { return "node <" + name + ">"; }
std::string Nothing() { return "nothing"; }

struct PathCase {
  std::string name;
  std::string xml;
  std::string path;
  std::string expected;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its suite.
std::string CaseName(const testing::TestParamInfo<PathCase>& info) { return info.param.name; }

// Each case reads one document and follows one path into the result.
class XMLReadTest : public testing::TestWithParam<PathCase> {};

TEST_P(XMLReadTest, PathLeadsToExpectedValue) {
  const PathCase& c = GetParam();
  // The tree is kept in a local because GetObject returns pointers into it for texts, lists and
  // nodes.
  XMLNode root = XMLParser().Parse(c.xml);
  EXPECT_EQ(Describe(root.GetObject(c.path)), c.expected)
      << "xml: " << c.xml << "\npath: " << c.path;
}

// In "a>0>_text", "a" picks the list of children with that name, "0" its first element and "_text"
// that element's own text. The declaration case asks the root instead, where the text is empty
// because x belongs to the child.
INSTANTIATE_TEST_SUITE_P(
    Markup, XMLReadTest,
    testing::ValuesIn(std::vector<PathCase>{
        {"DeclarationIsNotText", "<?xml version=\"1.0\"?><a>x</a>", "_text", Text("")},
        {"InstructionInsideElementIsSkipped", "<a>x<?game hint?>y</a>", "a>0>_text", Text("xy")},
        {"CommentIsNotText", "<a>x<!-- note -->y</a>", "a>0>_text", Text("xy")},
        {"CommentHidesElements", "<a><!-- <b>y</b> --></a>", "a>0>b", Nothing()},
        {"DoubleDashInsideCommentDoesNotEndIt", "<a>x<!-- a -- b -->y</a>", "a>0>_text",
         Text("xy")},
        {"CDataIsPartOfText", "<a>x<![CDATA[<b>&amp;</b>]]>y</a>", "a>0>_text",
         Text("x<b>&amp;</b>y")},
        {"CDataMarkupOpensNoElement", "<a><![CDATA[<b>]]></a>", "a>0>b", Nothing()},
        {"NameIsStored", "<word>cat</word>", "word>0>_name", Text("word")},
        {"RootHasNoName", "<word>cat</word>", "_name", Nothing()},
        {"SpaceAfterLessThanIsSkipped", "< a>x</a>", "a>0>_text", Text("x")},
        // Without a space the slash belongs to the name and the element stays open.
        {"SlashWithoutSpaceIsPartOfName", "<r><br/>x</r>", "r>0>br/>0>_text", Text("x")},
    }),
    CaseName);

// Attributes are found under "@" plus their name. They are stored when the tag ends, so the
// element need not be closed. A name that never gets a quoted value ends up as empty text in a
// start tag but as a true flag in a self-closing one: "<a id=7>" gives empty text, "<a id=7/>"
// gives true. Either quote character ends a value, so "it's" stops after "it".
INSTANTIATE_TEST_SUITE_P(
    Attributes, XMLReadTest,
    testing::ValuesIn(std::vector<PathCase>{
        {"DoubleQuoted", "<a id=\"7\">", "a>0>@id", Text("7")},
        {"SingleQuoted", "<a id='7'>", "a>0>@id", Text("7")},
        {"QuotedValueInSelfClosingElement", "<a id=\"7\" />", "a>0>@id", Text("7")},
        {"QuotedValueKeepsMarkupAndSpaces", "<a t=\"x > y /> <!-- z\">", "a>0>@t",
         Text("x > y /> <!-- z")},
        {"EitherQuoteClosesTheValue", "<a t=\"it's\">", "a>0>@t", Text("it")},
        {"WithoutValueInSelfClosingIsTrue", "<a locked />", "a>0>@locked", Flag()},
        {"WithoutValueBeforeSlashIsTrue", "<a locked/>", "a>0>@locked", Flag()},
        {"WithoutValueInStartTagIsEmpty", "<a locked>", "a>0>@locked", Text("")},
        // After a space the value is still pending, so the next quote opens it.
        {"WithoutValueTakesNextQuotedValue", "<a locked id=\"7\">", "a>0>@locked", Text("7")},
        {"NameAfterValuelessIsLost", "<a locked id=\"7\">", "a>0>@id", Nothing()},
        {"UnquotedValueIsEmpty", "<a id=7>", "a>0>@id", Text("")},
        {"UnquotedValueBeforeAnotherIsEmpty", "<a id=7 name=\"x\">", "a>0>@id", Text("")},
        {"QuotedAfterUnquotedIsRead", "<a id=7 name=\"x\">", "a>0>@name", Text("x")},
        {"UnquotedValueInSelfClosingIsTrue", "<a id=7/>", "a>0>@id", Flag()},
        {"SpaceBeforeEqualsLosesTheValue", "<a id = \"7\">", "a>0>@id", Text("")},
        {"LaterDuplicateWins", "<a id=\"1\" id=\"2\">", "a>0>@id", Text("2")},
        {"MissingAttributeIsNothing", "<a id=\"7\">", "a>0>@name", Nothing()},
        // The closing tag has already made the parent current.
        {"OnClosingTagGoesToParent", "<r><a></a x=\"1\"></r>", "r>0>@x", Text("1")},
    }),
    CaseName);

// Whitespace is kept: the first case joins "\n  " before <a>, "\n  " between the children and "\n"
// after <b>. Text counts only once a tag follows it, so "lead" is kept while "tail" and the x of
// "<a>x" are lost. A closing tag closes whichever element is current, whatever name it carries: in
// "<a><b>x</c>y</d>", </c> ends b with x and </d> ends a with y.
INSTANTIATE_TEST_SUITE_P(
    Text, XMLReadTest,
    testing::ValuesIn(std::vector<PathCase>{
        {"IndentationBelongsToParent", "<r>\n  <a>x</a>\n  <b>y</b>\n</r>", "r>0>_text",
         Text("\n  \n  \n")},
        {"TextAroundChildJoins", "<a>x<b>y</b>z</a>", "a>0>_text", Text("xz")},
        {"ChildKeepsItsOwnText", "<a>x<b>y</b>z</a>", "a>0>b>0>_text", Text("y")},
        {"TextBeforeFirstTagGoesToRoot", "lead<a>x</a>", "_text", Text("lead")},
        {"TextAfterLastTagIsDropped", "<a>x</a>tail", "_text", Text("")},
        {"TextOfUnclosedElementIsDropped", "<a>x", "a>0>_text", Text("")},
        {"ClosingTagIsNotComparedForText", "<a><b>x</c>y</d>", "a>0>_text", Text("y")},
        {"ClosingTagIsNotComparedForChild", "<a><b>x</c>y</d>", "a>0>b>0>_text", Text("x")},
    }),
    CaseName);

// The wall stands between the tiles so that an index counting all children would differ from one
// counting tiles only: the tile at index 1 is the third child.
constexpr const char* kScene =
    "<scene>\n"
    "  <tile n=\"1\" />\n"
    "  <wall />\n"
    "  <tile n=\"2\" locked />\n"
    "  <tile n=\"3\" />\n"
    "</scene>";

// An index must be a whole number inside the list; a sign, trailing letters, an empty step or a
// value too big for 64 bits leads to nothing instead of an error. Once the walk reaches a text it
// stops, so "@n>0>more" still gives the value of @n and ignores the rest.
INSTANTIATE_TEST_SUITE_P(
    Paths, XMLReadTest,
    testing::ValuesIn(std::vector<PathCase>{
        {"RepeatedChildrenShareOneList", kScene, "scene>0>tile", List(3)},
        {"FirstInDocumentOrder", kScene, "scene>0>tile>0>@n", Text("1")},
        {"SecondSkipsOtherNames", kScene, "scene>0>tile>1>@n", Text("2")},
        {"LastInDocumentOrder", kScene, "scene>0>tile>2>@n", Text("3")},
        {"OtherNameHasOwnList", kScene, "scene>0>wall", List(1)},
        {"SelfClosedElementHasNoChildren", kScene, "scene>0>tile>0>wall", Nothing()},
        {"IndexGivesNode", kScene, "scene>0>tile>1", Node("tile")},
        {"FlagThroughPath", kScene, "scene>0>tile>1>@locked", Flag()},
        {"ValueEndsTheWalk", kScene, "scene>0>tile>0>@n>0>more", Text("1")},
        {"IndexPastEnd", kScene, "scene>0>tile>3", Nothing()},
        {"NegativeIndex", kScene, "scene>0>tile>-1", Nothing()},
        {"IndexNotANumber", kScene, "scene>0>tile>first", Nothing()},
        {"IndexWithTrailingLetters", kScene, "scene>0>tile>1x", Nothing()},
        {"EmptyIndex", kScene, "scene>0>tile>", Nothing()},
        {"IndexTooLargeForAnyList", kScene, "scene>0>tile>99999999999999999999999", Nothing()},
        {"MissingKey", kScene, "scene>0>door>0", Nothing()},
        {"EmptyPath", kScene, "", Nothing()},
    }),
    CaseName);

// Broken and unbalanced files: each must load without fault, keeping what it can.
INSTANTIATE_TEST_SUITE_P(
    Broken, XMLReadTest,
    testing::ValuesIn(std::vector<PathCase>{
        {"StrayClosingTagKeepsRoot", "</a><b>x</b>", "b>0>_text", Text("x")},
        {"StraySelfCloseKeepsRoot", "</a /><b>x</b>", "b>0>_text", Text("x")},
        {"ExtraClosingTagsKeepRoot", "<a></a></a></a><b></b>", "b", List(1)},
        {"UnclosedElementsNest", "<a><b><c>", "a>0>b>0>c", List(1)},
        {"UnterminatedValueSwallowsRest", "<a t=\"x><b>", "a>0>b", Nothing()},
        {"UnterminatedCommentSwallowsRest", "<a><!-- <b>", "a>0>b", Nothing()},
        {"UnterminatedCDataSwallowsRest", "<a><![CDATA[<b>", "a>0>b", Nothing()},
        {"EmptyTagNameOpensNothing", "<a><></a>", "a>0>", Nothing()},
        // A child named like a reserved key replaces it; later text replaces the list.
        {"ChildNamedTextThenText", "<r><_text>a</_text>b</r>", "r>0>_text", Text("b")},
        {"ChildNamedName", "<r><_name></_name></r>", "r>0>_name", List(1)},
    }),
    CaseName);

// Cut-off and stray markup that must be survived; found useful while fuzzing.
TEST(XMLParserTest, TruncatedInputLoadsWithoutFault) {
  // These strings have no expected tree. Parsing has to come back, and the root must satisfy the
  // two checks below whatever the input was.
  const std::vector<std::string> inputs = {
      "<",           "<a",           "<a ",         "<a b",
      "<a b=",       "<a b=\"",      "<a b=\"x",    "<a/",
      "<a /",        "/>",           "<!",          "<!-",
      "<!--",        "<!---",        "-->",         "<![CDATA[",
      "<![CDATA[x]", "<![CDATA[x]]", "]]>",         "<?",
      "<?x?",        "?>",           "\"",          "'",
      "~",           "<>",           "< >",         "<\0>",
      "<</>",        "<a b='1'/>>",  "<a b c d=/>", "<<![CDATA[a]]>>",
      "<!--<?-->?>", "<?<!--?>-->",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    XMLNode root = XMLParser().Parse(input);
    EXPECT_FALSE(root.Has("")) << "an element with an empty name was opened";
    // Only opened elements get a name, so one on the root would mean that a tag was written to the
    // wrong node.
    EXPECT_FALSE(root.Has(XMLNode::kName));
  }
}

TEST(XMLParserTest, EmptyContentGivesRootWithEmptyText) {
  XMLNode root = XMLParser().Parse("");
  // The single entry is the text key, which the root receives even when there was nothing to read.
  EXPECT_EQ(root.Size(), 1u);
  EXPECT_EQ(Describe(root.GetObject("_text")), Text(""));
}

// The declaration and comment must leave no key behind, not just no text.
TEST(XMLParserTest, DeclarationAndCommentAddNoKeys) {
  XMLNode root = XMLParser().Parse("<?xml version=\"1.0\"?><!-- level 3 --><level>x</level>");
  std::vector<std::string> keys;
  for (const auto& entry : root) keys.push_back(entry.first);
  // Sorting makes the comparison independent of the order in which a node iterates its entries.
  // The underscore sorts before lowercase letters, so "_text" comes first.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"_text", "level"}));
}

class XMLDeepNestingTest : public testing::Test {
 protected:
  // Deep enough that one stack frame per level would be likely to overflow a usual thread stack.
  static constexpr std::size_t kDepth = 100000;

  static std::string Repeat(const std::string& part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
  }
  // "a>0>a>0>...": the path to the element at `depth`.
  static std::string PathTo(std::size_t depth) {
    std::string path = Repeat("a>0>", depth);
    // Drops the final ">", which would otherwise add an empty step and make the lookup fail: depth
    // 2 gives "a>0>a>0". The depth must be at least 1, since an empty path has no character to
    // drop.
    path.resize(path.size() - 1);
    return path;
  }
};

// Reading and freeing must not recurse per level; a hand-broken file can nest arbitrarily.
TEST_F(XMLDeepNestingTest, BalancedNestingReadsAndFrees) {
  // Destroying root at the end of the test is part of the check: freeing it recursively would
  // crash the process there and not fail an expectation.
  XMLNode root = XMLParser().Parse(Repeat("<a>", kDepth) + "x" + Repeat("</a>", kDepth));
  const XMLNode* deepest = root.GetNode(PathTo(kDepth));
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(Describe(deepest->GetObject("_text")), Text("x"));
  EXPECT_FALSE(deepest->Has("a"));
}

TEST_F(XMLDeepNestingTest, UnclosedNestingReadsAndFrees) {
  // No closing tag ever leads back up, so parsing ends with every element still open and the whole
  // chain must hang from the root.
  XMLNode root = XMLParser().Parse(Repeat("<a>", kDepth));
  EXPECT_NE(root.GetNode(PathTo(kDepth)), nullptr);
}

TEST_F(XMLDeepNestingTest, DeepTreePoppedFromListIsFreed) {
  XMLNodeList list;
  list.Push(XMLParser().Parse(Repeat("<a>", kDepth)));
  // Pop moves the tree out of the list, so the path has to work on the moved node, and the tree is
  // then freed through the optional and not through the list.
  std::optional<XMLNode> popped = list.Pop();
  ASSERT_TRUE(popped.has_value());
  EXPECT_NE(popped->GetNode(PathTo(kDepth)), nullptr);
}

// Replacing a tree by one of its own elements must not free that element first.
TEST(XMLNodeTest, MoveAssignFromOwnDescendant) {
  XMLNode tree = XMLParser().Parse("<a><b>x</b></a>");
  XMLNodeList* list = tree.GetList("a");
  ASSERT_NE(list, nullptr);
  // The right side lives inside the tree being overwritten. Afterwards <a> itself is the top, so b
  // is reached by "b>0" and no longer by "a>0>b>0". The list pointer led into the old content and
  // must not be used after this.
  tree = std::move((*list)[0]);
  EXPECT_EQ(Describe(tree.GetObject("_name")), Text("a"));
  EXPECT_EQ(Describe(tree.GetObject("b>0>_text")), Text("x"));
}

// The reader keeps pointers to open elements while their parents' lists grow.
TEST(XMLNodeListTest, PushedElementKeepsItsAddress) {
  XMLNodeList list;
  XMLNode& first = list.Push(XMLNode());
  // Storage that moves its elements when it grows would leave the first reference dangling. With
  // 1001 elements the last valid index is 1000, so At(1001) is the first position past the end.
  for (int i = 0; i < 1000; ++i) list.Push(XMLNode());
  EXPECT_EQ(&first, &list[0]);
  EXPECT_EQ(list.At(1001), nullptr);
}

TEST(XMLNodeListTest, PopTakesLastAndEmptyGivesNothing) {
  XMLNodeList list;
  for (const char* name : {"first", "second"}) {
    XMLNode node;
    // The name travels with the node when it is moved, which lets the test tell which one Pop
    // returned.
    node.Set(XMLNode::kName, std::string(name));
    list.Push(std::move(node));
  }
  std::optional<XMLNode> last = list.Pop();
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(Describe(last->GetObject("_name")), Text("second"));
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_TRUE(list.Pop().has_value());
  // Both elements are gone by now, and an empty list answers with an empty optional.
  EXPECT_FALSE(list.Pop().has_value());
}

}  // namespace
