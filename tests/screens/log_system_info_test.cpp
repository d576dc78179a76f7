// The device report that goes to the log at start and to the about screen.
#include <gtest/gtest.h>

#include "platform/render/gl_picture.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "support/test_world.h"
#include "util/extensions.h"

namespace {

// In report order, each starting with its line break. A trailing space or "x" belongs to the
// label, so the value read after it starts clean: "1024 x 768", not " 1024 x 768".
const std::vector<std::string> kLabels = {"\n[system info]",
                                          "\n[type]",
                                          "\n[os version]",
                                          "\n[system memory size]",
                                          "\n[graphic device name]",
                                          "\n[graphic memory size]",
                                          "\n[graphic max texSize]",
                                          "\n[graphic shader level]",
                                          "\n[support compute shader]",
                                          "\n[support gyro]",
                                          "\n[support accelero]",
                                          "\n[processor count]",
                                          "\n[processor type]",
                                          "\n[support 3d texture]",
                                          "\n[support shadow]",
                                          "\n[platform] ",
                                          "\n[screen size] ",
                                          "\n[supported resolutions] x",
                                          "\n[screen pixel density dpi] ",
                                          "\n[input:touch support] ",
                                          "\n[input:multi touch enabled] "};

// What follows `label` up to the next line break.
std::string ValueAfter(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  if (at == std::string::npos) return "<missing>";
  const auto start = at + label.size();
  // On a last line without a break, find gives npos; the length is then still larger than what
  // remains, and substr stops at the end of the report.
  return report.substr(start, report.find('\n', start) - start);
}

TEST(DeviceReports, CarryEveryLabelInOrder) {
  test::TestWorld world;
  const std::string report = Extensions::GetSystemInfo();
  std::size_t at = 0;
  // Each search starts where the previous label ended, so a label that is present but too early
  // counts as missing.
  for (const std::string& label : kLabels) {
    SCOPED_TRACE(label);
    const auto found = report.find(label, at);
    ASSERT_NE(found, std::string::npos) << report;
    at = found + label.size();
  }
  // Searching backwards from position 0 can match only at the very start, so nothing may precede
  // the first label.
  EXPECT_EQ(report.rfind("\n[system info]", 0), 0u);
  EXPECT_GT(std::stoi(ValueAfter(report, "\n[processor count]")), 0);
  EXPECT_GT(std::stoi(ValueAfter(report, "\n[system memory size]")), 0);
  EXPECT_NE(ValueAfter(report, "\n[os version]").find("Linux"), std::string::npos);
  // Just the form is checked, since the answer depends on the machine.
  for (const char* flag : {"\n[support gyro]", "\n[input:touch support] "}) {
    const std::string v = ValueAfter(report, flag);
    EXPECT_TRUE(v == "True" || v == "False") << flag << v;
  }
}

TEST(DeviceReports, AHeadlessRunReportsANullDeviceAndItsOwnScreen) {
  test::TestWorld world;
  // Set before the report is made, which must show this size both as the screen size and as the
  // single supported resolution.
  engine::Screen::SetResolution(1024, 768);
  const std::string report = Extensions::GetSystemInfo();
  EXPECT_EQ(ValueAfter(report, "\n[graphic device name]"), "Null Device (version NULL 1.0)");
  EXPECT_EQ(ValueAfter(report, "\n[screen size] "), "1024 x 768");
  EXPECT_EQ(ValueAfter(report, "\n[screen pixel density dpi] "), "96");
  // Searched in the whole report because the entry is on the line after the count, where
  // ValueAfter has already stopped.
  EXPECT_NE(report.find("\n[supported resolutions] x1\n  L 1024x768 hz 0"), std::string::npos);
  // The screen's state is static and would carry the 1024 x 768 into later tests.
  engine::Screen::Reset();
}

TEST(DeviceReports, NameTheDriverOfTheOpenGlContext) {
  test::TestWorld world;
  std::string skip;
  auto backend = test::OpenPictureBackend(64, 64, skip);
  if (!backend) GTEST_SKIP() << "no OpenGL context: " << skip;
  // The report reads the current backend, so the OpenGL one has to be installed first; ownership
  // passes to the render system.
  engine::RenderSystem::Install(world.engine(), std::move(backend));
  const std::string report = Extensions::GetSystemInfo();
  const std::string name = ValueAfter(report, "\n[graphic device name]");
  EXPECT_EQ(name.find("Null Device"), std::string::npos) << name;
  // A missing label would pass the check above, as "<missing>" holds no "Null Device"; this one
  // demands a real name with its version.
  EXPECT_NE(name.find("(version "), std::string::npos);
  // Lower bounds, because the exact figures vary with the driver.
  EXPECT_GE(std::stoi(ValueAfter(report, "\n[graphic max texSize]")), 1024);
  EXPECT_GE(std::stoi(ValueAfter(report, "\n[graphic shader level]")), 30);
  engine::Screen::Reset();
}

}  // namespace
