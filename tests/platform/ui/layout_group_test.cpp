/*
 * Checks where a horizontal layout group puts three boxes of 50 by 40 in a row of 500 by 100. The
 * fixture builds the row with both force-expand flags off, and each test changes the group's
 * settings, rebuilds the layout and compares left edges measured from the row.
 * ForceRebuildLayoutImmediate applies the settings at once; only the test that disables the group
 * also runs frames.
 */
#include "platform/ui/horizontal_layout_group.h"

#include <gtest/gtest.h>

#include "platform/ui/layout_rebuilder.h"
#include "ui_fixture.h"

using engine::HorizontalLayoutGroup;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector3;

namespace {

struct Row : test::UiFixture {
  RectTransform* row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  std::vector<RectTransform*> boxes;
  void SetUp() override {
    UiFixture::SetUp();
    row = Element("goldBoxy", {500, 100});
    group = row->node()->AddComponent<HorizontalLayoutGroup>();
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i) boxes.push_back(Element("Box", {50, 40}, {0, 0}, row->node()));
  }
  // Each box's left edge, from the row's left edge.
  std::vector<float> Lefts() {
    // Skips inactive boxes, so an entry's index matches the index in boxes only while all of them
    // are active.
    std::vector<float> out;
    const float rowLeft = row->GetWorldCorners()[0].x;
    for (RectTransform* b : boxes)
      if (b->node()->activeSelf()) out.push_back(b->GetWorldCorners()[0].x - rowLeft);
    return out;
  }
};

struct RowCase {
  const char* name;
  TextAnchor alignment;
  float spacing;
  std::vector<float> lefts;
  float top;  // the boxes' top edge below the row's top
};

// Takes the parameter through WithParamInterface, since Row already brings in gtest's Test class
// and TestWithParam would add a second one.
class Alignments : public Row, public ::testing::WithParamInterface<RowCase> {};

TEST_P(Alignments, PlaceTheRowInsideThePadding) {
  group->childAlignment = GetParam().alignment;
  group->spacing = GetParam().spacing;
  // Left, right, top, bottom.
  group->padding = {10, 20, 5, 15};
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_EQ(Lefts(), GetParam().lefts);
  const float rowTop = row->GetWorldCorners()[1].y;
  // World y grows upward, so the distance below the row's top is the row's y minus the box's.
  EXPECT_FLOAT_EQ(rowTop - boxes[0]->GetWorldCorners()[1].y, GetParam().top);
  EXPECT_EQ(boxes[0]->rect().size(), engine::Vector2(50, 40));
}

// For MiddleCenter the first left is 10 + (470 - 150) / 2 = 170 and the top 5 + (80 - 40) / 2 =
// 25. For LowerRight the boxes and gaps take 170, so the first left is 10 + 470 - 170 = 310 and
// the top 5 + 80 - 40 = 45.
INSTANTIATE_TEST_SUITE_P(
    Rows, Alignments,
    ::testing::Values(
        // Room: 500 - 10 - 20 = 470 wide, 100 - 5 - 15 = 80 high; the boxes take 150 + gaps.
        RowCase{"UpperLeft", TextAnchor::UpperLeft, 5, {10, 65, 120}, 5},
        RowCase{"MiddleCenter", TextAnchor::MiddleCenter, 0, {170, 220, 270}, 25},
        RowCase{"LowerRight", TextAnchor::LowerRight, 10, {310, 370, 430}, 45}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Row, ForceExpandSharesTheSpareWidthAndControlledChildrenTakeIt) {
  group->childForceExpandWidth = true;
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  // Slots of 500 / 3; each box at its slot's left (upper left alignment).
  const std::vector<float> lefts = Lefts();
  ASSERT_EQ(lefts.size(), 3u);
  EXPECT_NEAR(lefts[1], 500.0f / 3, 1e-3f);
  // Until now the boxes kept their 50 by 40 inside the wider slots; with control on they take the
  // slot's full size.
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->childForceExpandHeight = true;
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_NEAR(boxes[0]->rect().width, 500.0f / 3, 1e-3f);
  EXPECT_EQ(boxes[0]->rect().height, 100);
}

// The score display lays its gold boxes out once and switches them on and off later.
TEST_F(Row, ADisabledGroupLeavesThePositionsItGave) {
  group->spacing = 10;
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  const std::vector<float> before = Lefts();
  group->SetEnabled(false);
  boxes[0]->node()->SetActive(false);
  world.RunFrames(2);
  // Even a forced rebuild must not move anything while the group is disabled.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  // The boxes stood at 0, 60 and 120; with the first one inactive, 60 and 120 remain.
  EXPECT_EQ(Lefts(), std::vector<float>(before.begin() + 1, before.end()));
  // Enabled again, it closes the gap at the next frame.
  group->SetEnabled(true);
  world.RunFrames(1);
  EXPECT_EQ(Lefts().front(), 0);
}

}  // namespace
