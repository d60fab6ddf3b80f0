// Replays kept fuzz inputs through the bodies the fuzzers run, so an input
// that once broke a target keeps being tried by every test run.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;
using rungwise::fuzz::Target;

constexpr char kSourceDir[] = RUNGWISE_SOURCE_DIR;

// The files directly in `dir`, sorted; none when it does not exist.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << "cannot read " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs every file through the body of the target named `target`.
void Replay(const std::string& target, const std::vector<fs::path>& files) {
  const Target* body = rungwise::fuzz::FindTarget(target);
  ASSERT_NE(body, nullptr) << "no fuzz target " << target;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(body->run(ReadBytes(file)), "");
  }
}

// The parameter names a fuzz target.
class RegressionTest : public testing::TestWithParam<std::string> {};

TEST_P(RegressionTest, SeedCorpusKeepsEveryPromise) {
  const std::vector<fs::path> starts =
      FilesIn(fs::path(kSourceDir) / "fuzz" / "corpus");
  ASSERT_FALSE(starts.empty()) << "no starting corpus in " << kSourceDir;
  Replay(GetParam(), starts);
}

TEST_P(RegressionTest, InputsThatOnceBrokeItKeepEveryPromise) {
  const std::vector<fs::path> kept =
      FilesIn(fs::path(kSourceDir) / "tests" / "regressions" / GetParam());
  if (kept.empty()) GTEST_SKIP() << "no input has broken " << GetParam();
  Replay(GetParam(), kept);
}

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const Target& target : rungwise::fuzz::Targets()) {
    names.emplace_back(target.name);
  }
  return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, RegressionTest,
                         testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // fuzz_raster draws text, which needs a QGuiApplication.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
