#include "ladder/listing.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/error.h"
#include "ladder/text_codec.h"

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

// Lines split by looking for each LF in turn, one byte at a time.
std::vector<std::string> LinesByLf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t begin = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(begin, i - begin));
    begin = i + 1;
  }
  if (begin < bytes.size()) lines.push_back(bytes.substr(begin));
  return lines;
}

TEST(LineSplitTest, EveryLfEndsALineWhereverItFalls) {
  // Lines of every length up to 40 in turn, so that LFs fall at every
  // place in a run of sixteen bytes; runs of LFs alone, more than four in
  // sixteen bytes and more than 255 times sixteen in a row; texts ending
  // with and without an LF, and shorter than sixteen bytes.
  std::string mixed;
  for (int round = 0; round < 3; ++round) {
    for (int length = 0; length <= 40; ++length) {
      mixed += std::string(length, static_cast<char>('a' + length % 26));
      mixed += '\n';
    }
  }
  const std::vector<std::string> texts = {
      mixed,
      mixed + "tail",
      std::string(255 * 16 + 17, '\n'),
      std::string(5000, '\n') + "x" + std::string(37, '\n'),
      "SOR\nXIC I0.0\nOTE Q0.0\nEOR\n\n\n\n\n\n\n\nEND",
      std::string(15, '\n'),
      std::string(16, '\n'),
      std::string(17, 'x'),
      "short\n",
  };
  for (size_t k = 0; k < texts.size(); ++k) {
    EXPECT_EQ(LinesOf(Listing::FromBytes(texts[k])), LinesByLf(texts[k]))
        << "text " << k;
  }
}

// A long listing is looked at in pieces on threads: its lines are those of
// one look, and a CR, a NUL or a byte above ASCII far into it counts as
// one at its start does (a CR alone ends a line too).
TEST(LineSplitTest, LongListingsSplitAsShortOnesDo) {
  std::string lines;
  for (int length = 0; lines.size() < (size_t{5} << 20);
       length = (length + 7) % 61) {
    lines += std::string(length, 'x') + "\n";
  }
  const std::string tail = lines + "no final LF";
  EXPECT_EQ(LinesOf(Listing::FromBytes(lines)), LinesByLf(lines));
  EXPECT_EQ(LinesOf(Listing::FromBytes(tail)), LinesByLf(tail));

  const size_t far = lines.size() - 1000;
  std::string with_cr = lines;
  with_cr.insert(far, "\r");
  // The line the CR falls in is cut in two there.
  const size_t line_start = lines.rfind('\n', far) + 1;
  const std::vector<std::string> after = LinesOf(Listing::FromBytes(with_cr));
  const std::vector<std::string> before = LinesByLf(lines.substr(0, far));
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after[before.size() - 1],
            lines.substr(line_start, far - line_start));
  EXPECT_EQ(after.size(), LinesByLf(lines).size() + 1);

  std::string with_nul = lines;
  with_nul[far] = '\0';
  EXPECT_EQ(LinesOf(Listing::FromOwnedBytes(std::move(with_nul))),
            LinesByLf(lines.substr(0, far)));

  std::string with_gb = lines;
  with_gb.replace(far, 4, "\xCD\xA3\xD6\xB9");  // 停止 in GB18030
  EXPECT_EQ(Listing::FromBytes(with_gb).encoding(), Encoding::kGb18030);
  EXPECT_EQ(Listing::FromBytes(lines).encoding(), Encoding::kUtf8);
}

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

// Sources that never end or never open are answered at once.
TEST_F(LoadListingTest, SourcesThatAreNotPlainFiles) {
  const std::filesystem::path pipe = dir_ / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Were the open to wait for a writer, a writer opened here releases it.
  auto refused = std::async(std::launch::async, [&] { return ErrorFor(pipe); });
  if (refused.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the load waits for a writer";
    std::ofstream writer(pipe);
  }
  EXPECT_EQ(refused.get(),
            "Cannot open file \"" + pipe.string() + "\". Is a named pipe");

  // 11 GB would come out of /dev/zero in 20 s: the load stops at the NUL.
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero.txt");
  EXPECT_TRUE(LoadListing((dir_ / "zero.txt").string()).empty());
  EXPECT_TRUE(LoadListing("/dev/null").empty());

  // Larger than a listing can hold: refused by its size. Were it read, its
  // zeros would make an empty listing.
  const std::filesystem::path huge = dir_ / "huge.txt";
  std::ofstream(huge) << "SOR\n";
  std::filesystem::resize_file(huge, uintmax_t{kMaxListingBytes} + 1);
  EXPECT_EQ(ErrorFor(huge),
            "Cannot open file \"" + huge.string() + "\". Listing too large");
  std::filesystem::resize_file(huge, 4);
  EXPECT_EQ(LinesOf(LoadListing(huge.string())),
            (std::vector<std::string>{"SOR"}));
}

TEST_F(LoadListingTest, ReadingStopsAtTheFirstNul) {
  std::ofstream(dir_ / "temp.txt", std::ios::binary)
      << std::string("SOR\nXIC A\0EOR\n", 12) << std::string(200000, 'x');
  bool utf16 = true;
  EXPECT_EQ(ReadListingFile((dir_ / "temp.txt").string(), &utf16),
            "SOR\nXIC A");
  EXPECT_FALSE(utf16);
}

TEST_F(LoadListingTest, TellsUtf16) {
  const auto utf16 = [](std::string_view text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
      bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
  };
  const std::string text = "SOR\r\nXIC I0.0\r\nOTE Q0.0\r\nEOR\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool looks_utf16;
  };
  const Case cases[] = {
      {"little endian", utf16(text, false), true},
      {"big endian", utf16(text, true), true},
      {"without mark", utf16(text, false).substr(2), true},
      {"plain text", text, false},
      {"text, then NULs", text + std::string(64, '\0'), false},
      {"one character", utf16("S", false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "temp.txt", std::ios::binary | std::ios::trunc)
        << c.bytes;
    const Listing listing = LoadListing((dir_ / "temp.txt").string());
    EXPECT_EQ(listing.looks_utf16(), c.looks_utf16);
    EXPECT_EQ(Listing::FromBytes(c.bytes).looks_utf16(), c.looks_utf16);
  }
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

namespace ladder {
namespace {

// Words an engineer writes every day, as GB2312 bytes and as UTF-8. Each
// GB2312 form here is valid UTF-8 as well.
struct Word {
  const char* utf8;
  const char* gb2312;
};
constexpr Word kWords[] = {
    {"停止", "\xCD\xA3\xD6\xB9"},
    {"水位", "\xCB\xAE\xCE\xBB"},
    {"液位", "\xD2\xBA\xCE\xBB"},
    {"指示", "\xD6\xB8\xCA\xBE"},
    {"停止停止停止", "\xCD\xA3\xD6\xB9\xCD\xA3\xD6\xB9\xCD\xA3\xD6\xB9"},
    {"水位 液位", "\xCB\xAE\xCE\xBB \xD2\xBA\xCE\xBB"},
};

TEST(EncodingDecisionTest, WordsReadRightInBothEncodings) {
  for (const Word& word : kWords) {
    SCOPED_TRACE(word.utf8);
    ASSERT_TRUE(IsValidUtf8(word.gb2312));
    const Listing gb = Listing::FromBytes(std::string("SOR\n//COMM ") +
                                          word.gb2312 + "\nEOR\nEND\n");
    EXPECT_EQ(gb.encoding(), Encoding::kGb18030);
    EXPECT_EQ(gb.ToUtf8(gb.line(1)), std::string("//COMM ") + word.utf8);
    const Listing utf8 = Listing::FromBytes(std::string("SOR\n//COMM ") +
                                            word.utf8 + "\nEOR\nEND\n");
    EXPECT_EQ(utf8.encoding(), Encoding::kUtf8);
    EXPECT_EQ(utf8.ToUtf8(utf8.line(1)), std::string("//COMM ") + word.utf8);
  }
}

// Every character of the first level of GB2312 (rows B0-D7, 3,755 common
// characters), doubled in a remark, reads as what it is in either encoding.
// The UTF-8 forms come from the system's converter, not from the listing.
TEST(EncodingDecisionTest, EveryCommonCharacterReadsRightInBothEncodings) {
  iconv_t to_utf8 = iconv_open("UTF-8", "GB2312");
  ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1));
  int characters = 0;
  int valid_utf8 = 0;
  for (int row = 0xB0; row <= 0xD7; ++row) {
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      if (row == 0xD7 && cell > 0xF9) continue;  // unassigned
      const char gb[2] = {static_cast<char>(row), static_cast<char>(cell)};
      char utf8[8];
      char* in = const_cast<char*>(gb);
      size_t in_left = 2;
      char* out = utf8;
      size_t out_left = sizeof(utf8);
      ASSERT_NE(iconv(to_utf8, &in, &in_left, &out, &out_left),
                static_cast<size_t>(-1));
      const std::string word(utf8, out);
      const std::string gb_word(gb, 2);
      ++characters;
      valid_utf8 += IsValidUtf8(gb_word + gb_word);
      const Listing gb_listing =
          Listing::FromBytes("//COMM " + gb_word + gb_word + "\n");
      ASSERT_EQ(gb_listing.encoding(), Encoding::kGb18030) << word;
      const Listing utf8_listing =
          Listing::FromBytes("//COMM " + word + word + "\n");
      ASSERT_EQ(utf8_listing.encoding(), Encoding::kUtf8) << word;
    }
  }
  iconv_close(to_utf8);
  EXPECT_EQ(characters, 3755);
  EXPECT_GT(valid_utf8, 300);  // the cases validity alone got wrong
}

// A text's width counts its bytes in GB18030: as many as the system's
// converter writes for it, a byte that starts no UTF-8 character one.
TEST(EncodingDecisionTest, Gb18030LengthIsWhatTheConverterWrites) {
  iconv_t to_gb = iconv_open("GB18030", "UTF-8");
  ASSERT_NE(to_gb, reinterpret_cast<iconv_t>(-1));
  const auto converted = [&to_gb](const std::string& utf8) {
    char out[4096];
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* to = out;
    size_t out_left = sizeof(out);
    iconv(to_gb, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(iconv(to_gb, &in, &in_left, &to, &out_left),
              static_cast<size_t>(-1))
        << utf8;
    return static_cast<int>(to - out);
  };
  for (const std::string text :
       {"XIC I0.0", "停止 水位", "80 °C ± 5 m³/h", "Türöffner Größe",
        "€ 5 — ½ ✓", "😀 emoji", "Стоп", "ḁ a\xCC\x81 mixed 水 A",
        "\xF0\xA0\x82\x8C two bytes in GB18030"}) {  // U+2008C
    EXPECT_EQ(Gb18030Length(text), converted(text)) << text;
  }
  iconv_close(to_gb);
  // Bytes no character starts count one each.
  EXPECT_EQ(Gb18030Length("a\xFF\xC3"), 3);
}

TEST(EncodingDecisionTest, TextsThatCanOnlyBeOneEncoding) {
  struct Case {
    const char* bytes;
    Encoding encoding;
  };
  const Case cases[] = {
      {"XIC I0.0\n", Encoding::kUtf8},        // ASCII reads alike either way
      {"//COMM \xFF\n", Encoding::kGb18030},  // not UTF-8
      {"//COMM \xCB\xCE\xCC\xE5\n", Encoding::kGb18030},  // 宋体, not UTF-8
      {"//COMM 启动按钮\n", Encoding::kUtf8},   // UTF-8 that no GB2312 is
      {"//COMM Türöffner\n", Encoding::kUtf8},  // Latin letters in words
      {"//COMM Größe\n", Encoding::kUtf8},
      {"//COMM Стоп\n", Encoding::kUtf8},
      // Signs of units among ASCII; in GB2312 the same bytes are the
      // characters 掳, 卤, 鲁 and 碌, which stand in words.
      {"//COMM Oven above 80 \xC2\xB0"
       "C\n",
       Encoding::kUtf8},
      {"//COMM Flow \xC2\xB1 5 % in m\xC2\xB3/h\n", Encoding::kUtf8},
      {"//COMM Delay 50 \xC2\xB5s\n", Encoding::kUtf8},
      {"//COMM \xC2\xB0\xC2\xB1\n", Encoding::kGb18030},     // 掳卤
      {"//COMM \xC2\xB3\xCD\xA3\n", Encoding::kGb18030},     // 鲁停
      {"XIC T_\xC2\xB3\n", Encoding::kGb18030},              // T_鲁
      {"XIC Pump_\xC2\xB1\n", Encoding::kGb18030},           // Pump_卤
      {"XIC \xC2\xB3_A\n", Encoding::kGb18030},              // 鲁_A
      {"//COMM 50\xC2\xB5s 10\xC2\xB2\n", Encoding::kUtf8},  // 50µs 10²
      // Words of Greek and Cyrillic letters whose every byte pairs into
      // GB2312, and signs beside Latin letters or numbers.
      {"//COMM клапан\n", Encoding::kUtf8},  // 泻谢邪锌邪薪 in GB2312
      {"//COMM R = 5 kΩ\n", Encoding::kUtf8},
      {"//COMM \"Mode «Auto» arrêt, © ACME\"\n", Encoding::kUtf8},
      {"//COMM \"¿Listo?\"\n", Encoding::kUtf8},
      {"//COMM Start · Stop\n", Encoding::kUtf8},
      // The same blocks' other signs are GB2312 characters in words.
      {"//COMM \xCF\xB5\xCD\xB3\n", Encoding::kGb18030},  // 系统
      {"//COMM \xCF\xB5\xCD\xB3 \xC2\xA9\xC2\xBB\n",
       Encoding::kGb18030},                         // 系统 侣麓
      {"XIC Pump_\xC2\xA9\n", Encoding::kGb18030},  // Pump_侣
      // Units in brackets; Chinese remarks of a number and one character,
      // whose bytes read as a Greek or Cyrillic letter or a Latin-1 mark.
      {"//COMM Temp [°C]\n", Encoding::kUtf8},
      {"//COMM Heizung (°C)\n", Encoding::kUtf8},
      {"//COMM Zeit [µs]\n", Encoding::kUtf8},
      {"//COMM R = 100 Ω\n", Encoding::kUtf8},
      {"//COMM 16\xCE\xBB\n", Encoding::kGb18030},  // 16位
      {"//COMM \xD0\xB4"
       "D100\n",
       Encoding::kGb18030},                                   // 写D100
      {"//COMM (1\xC2\xB7)\n", Encoding::kGb18030},           // (1路)
      {"//COMM 1\xC2\xA5, 2\xC2\xA5\n", Encoding::kGb18030},  // 1楼, 2楼
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Listing::FromBytes(c.bytes).encoding(), c.encoding) << c.bytes;
  }
}

}  // namespace
}  // namespace ladder
