#include "ladder/listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ladder/error.h"

namespace ladder {
namespace {

std::vector<std::string> LinesOf(const Listing& listing) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < listing.size(); ++i) {
    lines.emplace_back(listing.line(i));
  }
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class LineEndTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEndTest, SplitsIntoLines) {
  EXPECT_EQ(LinesOf(Listing::FromBytes(GetParam().bytes)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEndTest,
    ::testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"Lf", "a\nb\n", {"a", "b"}},
        LineCase{"Cr", "a\rb\r", {"a", "b"}},
        LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"LfCrIsTwoEnds", "a\n\rb\n\r", {"a", "", "b", ""}},
        LineCase{"NoFinalLineEnd", "a\nb", {"a", "b"}},
        LineCase{"OnlyLineEnd", "\n", {""}},
        LineCase{"BlankLines", "\n\n a \n", {"", "", " a "}},
        LineCase{"NulEndsText", std::string("a\nb\0c\nd", 7), {"a", "b"}},
        LineCase{"NulFirst", std::string("\0a\n", 3), {}},
        LineCase{
            "ByteOrderMarkKept", "\xEF\xBB\xBFSOR\n", {"\xEF\xBB\xBFSOR"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
      return std::string(info.param.name);
    });

TEST(ListingEncodingTest, DecodesUtf8AndGb18030ForDisplay) {
  const Listing utf8 = Listing::FromBytes("//COMM 宋体\n");
  EXPECT_EQ(utf8.encoding(), Encoding::kUtf8);
  EXPECT_EQ(utf8.ToUtf8(utf8.line(0)), "//COMM 宋体");

  const Listing gb = Listing::FromBytes("//COMM \xCB\xCE\xCC\xE5\n");
  EXPECT_EQ(gb.encoding(), Encoding::kGb18030);
  EXPECT_EQ(gb.line(0), "//COMM \xCB\xCE\xCC\xE5");  // bytes kept as read
  EXPECT_EQ(gb.ToUtf8(gb.line(0)), "//COMM 宋体");
}

TEST(ListingEncodingTest, UndecodableBytesShowReplacementCharacters) {
  // 0xFF never starts a GB18030 character and the text is not UTF-8.
  const Listing listing = Listing::FromBytes(
      "A\xFF"
      "B\x80\n");
  EXPECT_EQ(listing.line(0),
            "A\xFF"
            "B\x80");
  EXPECT_EQ(listing.ToUtf8(listing.line(0)),
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
}

class LoadListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("listing_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string ErrorFor(const std::filesystem::path& path) {
    try {
      LoadListing(path.string());
    } catch (const Error& error) {
      return error.what();
    }
    return "";
  }

  std::filesystem::path dir_;
};

TEST_F(LoadListingTest, ReadsFile) {
  std::ofstream(dir_ / "temp.txt", std::ios::binary) << "SOR\r\nEND";
  EXPECT_EQ(LinesOf(LoadListing((dir_ / "temp.txt").string())),
            (std::vector<std::string>{"SOR", "END"}));
}

TEST_F(LoadListingTest, FailuresNameFullPathAndSystemText) {
  const std::filesystem::path missing = dir_ / "temp.txt";
  EXPECT_EQ(ErrorFor(missing), "Cannot open file \"" + missing.string() +
                                   "\". No such file or directory");

  std::filesystem::create_directory(dir_ / "dir.txt");
  EXPECT_EQ(ErrorFor(dir_ / "dir.txt"), "Cannot open file \"" +
                                            (dir_ / "dir.txt").string() +
                                            "\". Is a directory");
}

TEST_F(LoadListingTest, RelativeNameIsReportedWithCurrentDirectory) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const std::string message = ErrorFor("temp.txt");
  std::filesystem::current_path(old);
  EXPECT_EQ(message, "Cannot open file \"" + (dir_ / "temp.txt").string() +
                         "\". No such file or directory");
}

TEST_F(LoadListingTest, UnreadableFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::ofstream(dir_ / "locked.txt") << "SOR\n";
  ::chmod((dir_ / "locked.txt").c_str(), 0);
  EXPECT_EQ(ErrorFor(dir_ / "locked.txt"), "Cannot open file \"" +
                                               (dir_ / "locked.txt").string() +
                                               "\". Permission denied");
}

}  // namespace
}  // namespace ladder
