// Bad sources and odd targets: sources that never end or never open, output
// targets that are not regular files, outputs that cannot be written, and a
// tool that runs out of memory. Each is answered at once, with a message and
// an exit code, and no target becomes something of another kind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

const QString kExample = SourceDir() + "/examples/temp.txt";
const QString kMotorL5k = SourceDir() + "/tests/exports/data/motor.L5K";

// Runs rungwise under `sh -c script`, where the script runs it as
// "$0" "$@", so that it can set up descriptors and limits first.
Outcome RunInShell(const QString& script, const QStringList& arguments,
                   const QString& directory) {
  return RunProgram("/bin/sh",
                    QStringList{"-c", script, RUNGWISE_BINARY} + arguments,
                    directory, script.toStdString());
}

mode_t KindOf(const QString& path) {
  struct stat info;
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & S_IFMT;
}

bool IsPng(const std::string& bytes) {
  return QImage::fromData(QByteArray::fromStdString(bytes), "PNG").size() ==
         QSize(690, 389);
}

std::string ReadAll(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A case: what it makes in the scratch folder, the tool's arguments (or a
// shell script around it), and what must hold after.
struct EdgeCase {
  const char* name;
  // Makes what the case needs; returns a reason to skip, or nothing.
  std::function<std::optional<std::string>(const Scratch&)> setup;
  std::function<QStringList(const Scratch&)> arguments;
  QString script;  // empty: the tool runs as it is
  int exit_code;
  std::string err;  // a regular expression the whole of stderr matches
  std::function<void(const Scratch&, const Outcome&)> after;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

std::optional<std::string> Nothing(const Scratch&) { return std::nullopt; }

// A character device of the same kind as `device`, made in the folder.
std::function<std::optional<std::string>(const Scratch&)> CloneOf(
    const char* device, const QString& name) {
  return [=](const Scratch& scratch) -> std::optional<std::string> {
    if (::geteuid() != 0) return "making a device node needs root";
    struct stat info;
    if (::stat(device, &info) != 0) return std::string(device) + " is missing";
    if (::mknod(QFile::encodeName(scratch.Path(name)).constData(),
                S_IFCHR | 0644, info.st_rdev) != 0) {
      return "mknod is not allowed here";
    }
    return std::nullopt;
  };
}

std::optional<std::string> MakeFifo(const Scratch& scratch,
                                    const QString& name) {
  if (::mkfifo(QFile::encodeName(scratch.Path(name)).constData(), 0600) != 0) {
    return "mkfifo failed";
  }
  return std::nullopt;
}

QStringList RenderTo(const QString& target) {
  return {"render", kExample, "-o", target};
}

const std::vector<EdgeCase>& Cases() {
  static const std::vector<EdgeCase> cases = {
      // Sources.
      {"SourceIsANamedPipe",
       [](const Scratch& s) { return MakeFifo(s, "temp.txt"); },
       [](const Scratch&) { return QStringList{"report"}; }, "", 2,
       "rungwise: Cannot open file \".*/temp\\.txt\"\\. Is a named pipe\n",
       nullptr},
      {"SourceLinksToDevZero",
       [](const Scratch& s) {
         QFile::link("/dev/zero", s.Path("temp.txt"));
         return std::nullopt;
       },
       [](const Scratch&) { return QStringList{"report"}; }, "", 0, "",
       [](const Scratch&, const Outcome& outcome) {
         EXPECT_EQ(outcome.out, "lines 0\ncount 0\nmax 0\nsize 752 1\n");
       }},
      {"SourceLargerThanAListingHolds",
       [](const Scratch& s) -> std::optional<std::string> {
         // Sparse: nothing is written, and were it read it would read as
         // an empty listing.
         if (::truncate(QFile::encodeName(s.Write("temp.txt", "")).constData(),
                        off_t{1} << 32) != 0) {
           return "this file system holds no 4 GiB file";
         }
         return std::nullopt;
       },
       [](const Scratch&) { return QStringList{"check"}; }, "", 2,
       "rungwise: Cannot open file \".*/temp\\.txt\"\\. Listing too large\n",
       nullptr},
      {"SourceLooksLikeUtf16",
       [](const Scratch& s) {
         s.Write("temp.txt", std::string("\xFF\xFES\0O\0R\0\n\0", 10));
         return std::nullopt;
       },
       [](const Scratch&) { return QStringList{"check"}; }, "", 0, "",
       [](const Scratch&, const Outcome& outcome) {
         EXPECT_EQ(outcome.out.rfind("temp.txt:1: warning: file looks like "
                                     "UTF-16 (a NUL in every second byte)",
                                     0),
                   0u)
             << outcome.out;
       }},

      // Targets that are not regular files keep what they are.
      {"TargetIsADevFullClone", CloneOf("/dev/full", "full"),
       [](const Scratch& s) { return RenderTo(s.Path("full")); }, "", 2,
       "rungwise: Cannot write file \".*/full\"\\. No space left on device\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(KindOf(s.Path("full")), S_IFCHR);
       }},
      // The listing an import writes keeps a device what it is, too.
      {"ImportTargetIsADevFullClone", CloneOf("/dev/full", "full"),
       [](const Scratch& s) {
         return QStringList{"import",
                            RUNGWISE_SOURCE_DIR "/tests/exports/data/motor.L5X",
                            "-o", s.Path("full")};
       },
       "", 2,
       "(.*\n)*rungwise: Cannot write file \".*/full\"\\. No space left on "
       "device\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(KindOf(s.Path("full")), S_IFCHR);
       }},
      {"TargetIsADevNullClone", CloneOf("/dev/null", "null"),
       [](const Scratch& s) { return RenderTo(s.Path("null")); }, "", 0, "",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(KindOf(s.Path("null")), S_IFCHR);
       }},
      {"TargetLinksToADevice",
       [](const Scratch& s) {
         const std::optional<std::string> skip =
             CloneOf("/dev/full", "full")(s);
         QFile::link(s.Path("full"), s.Path("link.png"));
         return skip;
       },
       [](const Scratch& s) { return RenderTo(s.Path("link.png")); }, "", 2,
       "rungwise: Cannot write file \".*/link\\.png\"\\. No space left "
       "on device\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(KindOf(s.Path("link.png")), S_IFLNK);
         EXPECT_EQ(KindOf(s.Path("full")), S_IFCHR);
       }},
      {"TargetIsDevFull", Nothing,
       [](const Scratch&) { return RenderTo("/dev/full"); }, "", 2,
       "rungwise: Cannot write file \"/dev/full\"\\. No space left on "
       "device\n",
       [](const Scratch&, const Outcome&) {
         EXPECT_EQ(KindOf("/dev/full"), S_IFCHR);
       }},
      {"TargetLinksToAFile",
       [](const Scratch& s) {
         s.Write("real.png", "old");
         QFile::link("real.png", s.Path("link.png"));
         return std::nullopt;
       },
       [](const Scratch& s) { return RenderTo(s.Path("link.png")); }, "", 0, "",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(KindOf(s.Path("link.png")), S_IFLNK);
         EXPECT_TRUE(IsPng(ReadAll(s.Path("real.png"))));
         EXPECT_EQ(QDir(s.dir()).entryList(QDir::AllEntries | QDir::Hidden |
                                           QDir::NoDotAndDotDot | QDir::System),
                   (QStringList{"link.png", "real.png"}));
       }},
      {"TargetIsStandardOutput", Nothing,
       [](const Scratch&) { return RenderTo("-"); }, "", 0, "",
       [](const Scratch& s, const Outcome& outcome) {
         EXPECT_TRUE(IsPng(outcome.out));
         EXPECT_FALSE(QFileInfo::exists(s.Path("-")));
       }},
      // Larger than the tool may write: the old file stays whole and no
      // part of the new one is left beside it.
      {"RegularTargetReplacedWholeOrNotAtAll",
       [](const Scratch& s) {
         s.Write("out.png", "old");
         return std::nullopt;
       },
       [](const Scratch& s) { return RenderTo(s.Path("out.png")); },
       "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", 2,
       "rungwise: Cannot write file \".*/out\\.png\"\\. File too large\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(ReadAll(s.Path("out.png")), "old");
         EXPECT_EQ(QDir(s.dir()).entryList(QDir::AllEntries | QDir::Hidden |
                                           QDir::NoDotAndDotDot),
                   QStringList{"out.png"});
       }},

      // A target that is the input itself, by its name, a link or a hard
      // link: replacing it would lose what was read.
      {"ImportOntoItsExport",
       [](const Scratch& s) {
         s.Write("motor.L5K", ReadAll(kMotorL5k));
         return std::nullopt;
       },
       [](const Scratch& s) {
         return QStringList{"import", s.Path("motor.L5K"), "-o",
                            s.Path("motor.L5K")};
       },
       "", 2,
       "rungwise: Cannot write file \".*/motor\\.L5K\"\\. It is the file "
       "read, which writing would replace\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(ReadAll(s.Path("motor.L5K")), ReadAll(kMotorL5k));
       }},
      {"RenderOntoALinkToItsListing",
       [](const Scratch& s) {
         s.Write("in.txt", "SOR\nXIC A\nOTE B\nEOR\n");
         QFile::link("in.txt", s.Path("out.png"));
         return std::nullopt;
       },
       [](const Scratch& s) {
         return QStringList{"render", s.Path("in.txt"), "-o",
                            s.Path("out.png")};
       },
       "", 2,
       "rungwise: Cannot write file \".*/out\\.png\"\\. It is the file "
       "read, which writing would replace\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(ReadAll(s.Path("in.txt")), "SOR\nXIC A\nOTE B\nEOR\n");
       }},
      {"DiffOntoAHardLinkToTheNewVersion",
       [](const Scratch& s) -> std::optional<std::string> {
         s.Write("old.txt", "SOR\nXIC A\nOTE B\nEOR\n");
         s.Write("new.txt", "SOR\nXIC C\nOTE B\nEOR\n");
         if (::link(QFile::encodeName(s.Path("new.txt")).constData(),
                    QFile::encodeName(s.Path("out.svg")).constData()) != 0) {
           return "hard links are not allowed here";
         }
         return std::nullopt;
       },
       [](const Scratch& s) {
         return QStringList{"diff", s.Path("old.txt"), s.Path("new.txt"), "-o",
                            s.Path("out.svg")};
       },
       "", 2,
       "rungwise: Cannot write file \".*/out\\.svg\"\\. It is the file "
       "read, which writing would replace\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(ReadAll(s.Path("new.txt")), "SOR\nXIC C\nOTE B\nEOR\n");
       }},

      // A name that is no UTF-8 would be read, or written, as another.
      {"OutputNameNotUtf8", Nothing,
       [](const Scratch&) {
         return QStringList{"render", kExample};
       },
       "exec \"$0\" \"$@\" -o \"$(printf 'out\\377.png')\"", 2,
       "rungwise: argument 4 is not UTF-8 text; file names must be UTF-8 "
       "here\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_TRUE(QDir(s.dir()).isEmpty());
       }},

      // Standard output that cannot be written.
      {"ReportToDevFull", Nothing,
       [](const Scratch&) {
         return QStringList{"report", kExample};
       },
       "exec \"$0\" \"$@\" >/dev/full", 2,
       "rungwise: Cannot write standard output\\. No space left on device\n",
       nullptr},
      {"CheckToDevFull", Nothing,
       [](const Scratch& s) {
         s.Write("bad.txt", "XIC\n");
         return QStringList{"check", s.Path("bad.txt")};
       },
       "exec \"$0\" \"$@\" >/dev/full", 2,
       "rungwise: Cannot write standard output\\. No space left on device\n",
       nullptr},
      {"ReportToClosedStandardOutput", Nothing,
       [](const Scratch&) {
         return QStringList{"report", kExample};
       },
       "exec \"$0\" \"$@\" >&-", 2,
       "rungwise: Cannot write standard output\\. Bad file descriptor\n",
       nullptr},
      {"PictureToFullStandardOutput", Nothing,
       [](const Scratch&) { return RenderTo("-"); },
       "exec \"$0\" \"$@\" >/dev/full", 2,
       "rungwise: Cannot write standard output\\. No space left on device\n",
       nullptr},
      {"ListingOfAnExportToFullStandardOutput", Nothing,
       [](const Scratch&) {
         return QStringList{"import",
                            SourceDir() + "/tests/exports/data/motor.L5X"};
       },
       "exec \"$0\" \"$@\" >/dev/full", 2,
       "(.*: warning: .*\n)*"
       "rungwise: Cannot write standard output\\. No space left on device\n",
       nullptr},
      // A link to standard output, which is the test's pipe.
      {"PictureToDevStdoutOnAPipe", Nothing,
       [](const Scratch&) { return RenderTo("/dev/stdout"); }, "", 0, "",
       [](const Scratch&, const Outcome& outcome) {
         EXPECT_TRUE(IsPng(outcome.out));
       }},
      // Past a limit on file size the write fails, as a full disk's does.
      {"PictureLargerThanTheFileSizeLimit", Nothing,
       [](const Scratch& s) { return RenderTo(s.Path("big.svg")); },
       "ulimit -f 1; exec \"$0\" \"$@\"", 2,
       "rungwise: Cannot write file \".*/big\\.svg\"\\. File too large\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_TRUE(QDir(s.dir()).isEmpty());
       }},
      // A file its owner made read-only in a folder anyone may write.
      {"ReadOnlyPictureOfAnotherUser",
       [](const Scratch& s) -> std::optional<std::string> {
         if (::geteuid() != 0) return "writing as another user needs root";
         if (QProcess::execute("setpriv", {"--version"}) != 0) {
           return "setpriv is missing";
         }
         // The build may lie in a folder only its owner may enter.
         if (QProcess::execute(
                 "setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                             RUNGWISE_BINARY, "--version"}) != 0) {
           return "another user cannot run the tool where it was built";
         }
         ::chmod(QFile::encodeName(s.dir()).constData(), 0777);
         // The listing too, which the source tree may keep from others.
         s.Write("in.txt", ReadAll(kExample));
         s.Write("ro.png", "kept");
         ::chmod(QFile::encodeName(s.Path("ro.png")).constData(), 0444);
         return std::nullopt;
       },
       [](const Scratch& s) {
         return QStringList{"render", s.Path("in.txt"), "-o", s.Path("ro.png")};
       },
       "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" "
       "\"$@\"",
       2, "rungwise: Cannot write file \".*/ro\\.png\"\\. Permission denied\n",
       [](const Scratch& s, const Outcome&) {
         EXPECT_EQ(ReadAll(s.Path("ro.png")), "kept");
       }},
  };
  return cases;
}

class EdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeTest, IsAnsweredAtOnce) {
  const EdgeCase& c = GetParam();
  const Scratch scratch;
  if (const std::optional<std::string> skip = c.setup(scratch)) {
    GTEST_SKIP() << *skip;
  }
  const QStringList arguments = c.arguments(scratch);
  const Outcome outcome = c.script.isEmpty()
                              ? RunRungwise(arguments, scratch.dir())
                              : RunInShell(c.script, arguments, scratch.dir());
  EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
  EXPECT_TRUE(std::regex_match(outcome.err, std::regex(c.err))) << outcome.err;
  if (c.after) c.after(scratch, outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           return std::string(info.param.name);
                         });

// A named pipe as the target is written into once a reader opens it.
TEST(EdgeTest, PictureIntoANamedPipe) {
  const Scratch scratch;
  ASSERT_FALSE(MakeFifo(scratch, "pipe.png"));
  const QString pipe = scratch.Path("pipe.png");
  std::future<std::string> read =
      std::async(std::launch::async, [&] { return ReadAll(pipe); });
  const Outcome outcome = RunRungwise(RenderTo(pipe), scratch.dir());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(IsPng(read.get()));
  EXPECT_EQ(KindOf(pipe), S_IFIFO);
}

// Out of memory is told, not a crash: a 10000 x 10000 picture takes 400 MB,
// more than the tool may have here.
TEST(EdgeTest, OutOfMemoryIsTold) {
  const Scratch scratch;
  const QString capped = "ulimit -v 350000; exec \"$0\" \"$@\"";
  // A sanitized build dies at its start under such a cap.
  QProcess probe;
  probe.start("/bin/sh", {"-c", capped, RUNGWISE_BINARY, "--version"});
  if (!probe.waitForFinished(60000) ||
      probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
    GTEST_SKIP() << "the tool does not start within 350 MB of address space "
                    "(a sanitized build reserves more)";
  }
  const Outcome outcome =
      RunInShell(capped,
                 {"render", kExample, "--size", "10000x10000", "-o",
                  scratch.Path("big.png")},
                 scratch.dir());
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.err, "rungwise: out of memory\n");
  EXPECT_FALSE(QFileInfo::exists(scratch.Path("big.png")));
}

}  // namespace
}  // namespace cli_test
