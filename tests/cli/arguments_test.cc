// The command line: help, version, and what bad arguments get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

TEST(ArgumentsTest, VersionAndHelpGoToStandardOutput) {
  const Outcome version = RunRungwise({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "rungwise " RUNGWISE_VERSION "\n");

  for (const QStringList& arguments :
       {QStringList{"--help"}, QStringList{"render", "--help"},
        QStringList{"report", "--help"}, QStringList{"check", "--help"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome help = RunRungwise(arguments);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Usage:"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
  }
}

TEST(ArgumentsTest, BadArgumentsGetAMessageAndTheUsage) {
  const std::vector<QStringList> cases = {
      {},
      {"draw"},
      {"--size", "10x10", "report"},  // options follow the command
      {"report", "--size", "690"},
      {"report", "--size", "0x389"},
      {"report", "--size", "690x389x1"},
      {"report", "--scroll", "-1"},
      {"report", "--scroll", "x"},
      {"report", "--press", "150;50"},
      {"report", "--press", "150,"},
      {"report", "--press", "99999999999,1"},
      {"report", "--press"},
      {"report", "examples/temp.txt", "examples/temp.txt"},
      {"report", "-o", "x.png"},
      {"render", "--output", ""},
      {"render", "--frob"},
      {"check", "--basic"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome outcome = RunRungwise(arguments);
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("rungwise: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find("Usage:"), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace cli_test
