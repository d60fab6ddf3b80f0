// rungwise: lays ladder listings out without a window, for scripts and
// tests. Reads the command line and runs one of its commands.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "cli/command.h"
#include "ladder/error.h"
#include "ladder/text_codec.h"
#include "raster/font_map.h"

namespace cli {
namespace {

void Write(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int BadArguments(const std::string& message, const QString& usage) {
  Complain(message);
  Write(stderr, "\n" + usage);
  return kExitUnusable;
}

// Standard error is for the tool's own messages; Qt's chatter about the
// headless platform (no runtime directory and the like) would bury them.
void PassOnlyFailures(QtMsgType type, const QMessageLogContext& /*context*/,
                      const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    Write(stderr, message + "\n");
  }
}

std::unique_ptr<Command> MakeCommand(const QString& name) {
  if (name == "render") return MakeRenderCommand();
  if (name == "report") return MakeReportCommand();
  if (name == "check") return MakeCheckCommand();
  if (name == "import") return MakeImportCommand();
  if (name == "xref") return MakeXrefCommand();
  if (name == "diff") return MakeDiffCommand();
  return nullptr;
}

int Run(const QStringList& arguments) {
  QCommandLineParser top;
  top.setApplicationDescription("Lays ladder listings out without a window.");
  const QCommandLineOption help = top.addHelpOption();
  const QCommandLineOption version = top.addVersionOption();
  top.addPositionalArgument(
      "command",
      "render: write the picture as PNG or SVG.\n"
      "report: print the window's texts and the element boxes.\n"
      "check: find what stops the drawing or looks wrong.\n"
      "import: write the listing that draws an L5X or L5K export or a\n"
      "        PLCopen project.\n"
      "xref: list where each tag is read and written.\n"
      "diff: tell or draw the rungs that changed between two versions.\n"
      "Run \"rungwise COMMAND --help\" for a command's arguments.",
      "command");
  top.setOptionsAfterPositionalArgumentsMode(
      QCommandLineParser::ParseAsPositionalArguments);
  if (!top.parse(arguments)) {
    return BadArguments(top.errorText().toStdString(), top.helpText());
  }
  const QStringList positional = top.positionalArguments();
  if (top.isSet(version)) {
    Write(stdout, QCoreApplication::applicationName() + " " +
                      QCoreApplication::applicationVersion() + "\n");
    return kExitOk;
  }
  if (positional.isEmpty()) {
    if (top.isSet(help) || top.isSet("help-all")) {
      Write(stdout, top.helpText());
      return kExitOk;
    }
    return BadArguments("no command given", top.helpText());
  }
  const std::unique_ptr<Command> command = MakeCommand(positional.first());
  if (command == nullptr) {
    return BadArguments(
        "unknown command \"" + positional.first().toStdString() + "\"",
        top.helpText());
  }

  // The command's own arguments follow its name.
  QCommandLineParser parser;
  parser.addHelpOption();
  command->Declare(parser);
  const QStringList command_line = QStringList{arguments.first()} + positional;
  if (!parser.parse(command_line)) {
    return BadArguments(parser.errorText().toStdString(), parser.helpText());
  }
  if (parser.isSet("help") || parser.isSet("help-all")) {
    Write(stdout, parser.helpText());
    return kExitOk;
  }
  try {
    return command->Run(parser, parser.positionalArguments().mid(1));
  } catch (const UsageError& error) {
    return BadArguments(error.what(), parser.helpText());
  }
}

// A standard descriptor the tool was started without is held by /dev/null,
// opened so that writing to it fails: nothing the tool opens lands there,
// and a closed standard output is told like any other that cannot be
// written.
void HoldClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

// What a command printed must have reached standard output whole: a full
// disk or a closed output is a failure, not a cut report.
int FinishOutput(int code) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const int error = errno;
  Complain("Cannot write standard output" +
           (error != 0 ? ". " + ladder::SystemErrorText(error) : ""));
  return kExitUnusable;
}

// Qt reads the arguments as UTF-8, putting U+FFFD for bytes that are not:
// a file named so would be looked for, or written, under another name.
int RefuseArgumentsNotUtf8(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!ladder::IsValidUtf8(argv[i])) {
      Complain("argument " + std::to_string(i) +
               " is not UTF-8 text; file names must be UTF-8 here");
      return kExitUnusable;
    }
  }
  return kExitOk;
}

int Main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  if (const int refused = RefuseArgumentsNotUtf8(argc, argv)) return refused;
  qInstallMessageHandler(PassOnlyFailures);
  // Drawing needs no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName("rungwise");
  QCoreApplication::setApplicationVersion(RUNGWISE_VERSION);
  raster::InstallFontSubstitutions();
  return FinishOutput(Run(QCoreApplication::arguments()));
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv) {
  // Past a limit on file size, a write is to fail and be told of, as any
  // other failed write is, rather than end the tool unannounced and leave
  // its part-written file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return cli::Main(argc, argv);
  } catch (const std::bad_alloc&) {
    cli::Complain("out of memory");
    return cli::kExitUnusable;
  }
}
