/*
 * Checks the typed component searches on one small node tree, then the list helpers on plain
 * numbers. The tree mixes a base component with one derived from it at different depths, so the
 * expected lists show both the order of the walk and that a search for the base type finds the
 * derived one. The fixture builds the tree anew for each test.
 */
#include "util/extensions_generic.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_info.h"
#include "support/test_world.h"

using engine::Node;

namespace {

class Screen : public engine::Component {
  ENGINE_COMPONENT(Screen)
};
class MenuScreen : public Screen {
  ENGINE_COMPONENT(MenuScreen)
};
ENGINE_REGISTER(Screen, engine::Component) {}
ENGINE_REGISTER(MenuScreen, Screen) {}

// root
//  ├ a (Screen)
//  │  └ a1 (MenuScreen)
//  ├ b
//  │  └ b1 (Screen)
//  └ c (MenuScreen)
struct Tree : ::testing::Test {
  test::TestWorld world;
  Node *root, *a, *a1, *b, *b1, *c;
  void SetUp() override {
    world.NewScene();
    root = Node::Create("root");
    a = Node::Create("a", root);
    a1 = Node::Create("a1", a);
    b = Node::Create("b", root);
    b1 = Node::Create("b1", b);
    c = Node::Create("c", root);
    a->AddComponent<Screen>();
    a1->AddComponent<MenuScreen>();
    b1->AddComponent<Screen>();
    c->AddComponent<MenuScreen>();
  }
  // Turns the found components into their nodes' names, so one comparison checks both which were
  // found and in what order.
  static std::vector<std::string> Names(const std::vector<Screen*>& list) {
    std::vector<std::string> out;
    for (Screen* s : list) out.push_back(s->node()->name);
    return out;
  }
};

TEST_F(Tree, AddChildsWalksDirectChildrenOrDepthFirst) {
  std::vector<Screen*> direct;
  // Without recursion a1 and b1 are out of reach, and b has no Screen of its own, which leaves a
  // and c. The MenuScreen on c counts as a Screen.
  ExtensionsGeneric::AddChilds<Screen>(direct, root, false);
  EXPECT_EQ(Names(direct), (std::vector<std::string>{"a", "c"}));

  std::vector<Screen*> deep;
  ExtensionsGeneric::AddChilds<Screen>(deep, root, true);
  EXPECT_EQ(Names(deep), (std::vector<std::string>{"a", "a1", "b1", "c"}));

  // Already listed components are not added twice.
  ExtensionsGeneric::AddChilds<Screen>(deep, root, true);
  EXPECT_EQ(deep.size(), 4u);
}

TEST_F(Tree, AddChildsFillsAListOfRefsToo) {
  // A search for the derived type leaves out the plain Screens on a and b1.
  std::vector<engine::Ref<MenuScreen>> menus;
  ExtensionsGeneric::AddChilds<MenuScreen>(menus, root, true);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0]->node(), a1);
  EXPECT_EQ(menus[1]->node(), c);
}

TEST_F(Tree, GetChildSearchesEachChildsDescendantsBeforeTheNextChild) {
  // a1 lies two levels down and c only one, but a's whole branch is searched before c's turn
  // comes.
  EXPECT_EQ(ExtensionsGeneric::GetChild<MenuScreen>(root)->node(), a1);
  EXPECT_EQ(ExtensionsGeneric::GetChild<Screen>(b)->node(), b1);
  // c carries a MenuScreen itself, yet the result is null: the search starts below the given node.
  EXPECT_EQ(ExtensionsGeneric::GetChild<Screen>(c), nullptr);
}

TEST_F(Tree, TypeIsInParentTreeSkipsTheNodeItself) {
  EXPECT_EQ(ExtensionsGeneric::TypeIsInParentTree<Screen>(a1)->node(), a);
  // a has a Screen, but only its ancestors count, and root has none.
  EXPECT_EQ(ExtensionsGeneric::TypeIsInParentTree<Screen>(a), nullptr);
  EXPECT_EQ(ExtensionsGeneric::TypeIsInParentTree<Screen>(root), nullptr);
}

TEST(ExtensionsGenericLists, AddRangeAndAddToArrayAppendInOrder) {
  std::vector<int> a{1, 2};
  // The address shows that the caller's own list is extended and returned, not a copy.
  EXPECT_EQ(&ExtensionsGeneric::AddRangeKWB(a, {3, 4}), &a);
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4}));
  std::vector<int> org{7};
  // Here the result is a new list; the one passed in keeps its single element.
  EXPECT_EQ(ExtensionsGeneric::AddtoArray(org, 8), (std::vector<int>{7, 8}));
  EXPECT_EQ(org, (std::vector<int>{7}));
}

}  // namespace
