// Entry of both programs; RUNGWISE_BASIC picks the edition.
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "app/display_guard.h"
#include "app/flat_style.h"
#include "app/frm_main.h"
#include "app/program_read.h"
#include "app/translation.h"
#include "raster/font_map.h"

#ifndef RUNGWISE_BASIC
#define RUNGWISE_BASIC 0
#endif

namespace {

constexpr rungwise::Edition kEdition =
    RUNGWISE_BASIC ? rungwise::Edition::kBasic : rungwise::Edition::kFull;

// What both programs take: FILE, and --compare NEW, which ladderview-basic
// declines aloud rather than passing over.
void AddArguments(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      kEdition == rungwise::Edition::kBasic
          ? "Shows a ladder listing, an L5X/L5K export or a PLCopen project as "
            "a ladder diagram; "
            "the caption stays and the picture is never scaled."
          : "Shows a ladder listing, an L5X/L5K export or a PLCopen project as "
            "a ladder diagram.");
  parser.addHelpOption();
  parser.addPositionalArgument(
      "file", "The listing or export to show (default temp.txt).", "[FILE]");
  parser.addOption(QCommandLineOption(
      "compare",
      kEdition == rungwise::Edition::kBasic
          ? "Not in ladderview-basic, which shows FILE alone; ladderview "
            "compares."
          : "Shows NEW with the rungs that differ from FILE marked; Find next "
            "(F3) steps from change to change.",
      "NEW"));
  if (kEdition == rungwise::Edition::kFull) {
    parser.addOption(QCommandLineOption(
        "lang",
        "The language of menus, dialogs and status texts: en (English) or zh "
        "(the program's own); by default the locale's (LANGUAGE, LC_ALL, "
        "LC_MESSAGES, LANG).",
        "LANG"));
  }
}

// Asked for its usage, a program prints it and ends, display or none.
bool AsksForUsage(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") return false;
    if (argument == "-h" || argument == "--help" || argument == "-?" ||
        argument == "--help-all") {
      return true;
    }
  }
  return false;
}

}  // namespace

// ladderview [FILE] [--compare NEW]: FILE, a listing or an export, or else
// temp.txt in the current folder; with --compare, NEW is shown with the rungs
// that differ from FILE marked. ladderview-basic [FILE] shows FILE and says
// that it does not compare.
int main(int argc, char* argv[]) {
  if (AsksForUsage(argc, argv)) {
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    AddArguments(parser);
    parser.process(core);  // prints the usage and ends the program
    return 0;
  }
  // A PDF past a limit on file size fails to be written, and is told of.
  std::signal(SIGXFSZ, SIG_IGN);
  // The file named alone (or none, temp.txt) is read, and a long listing's
  // layout decided, while Qt starts; with any other arguments it is read
  // once they are understood.
  std::unique_ptr<rungwise::ProgramRead> ahead;
  if (argc == 1 || (argc == 2 && argv[1][0] != '-')) {
    ahead = std::make_unique<rungwise::ProgramRead>(
        argc == 2 ? QString::fromLocal8Bit(argv[1])
                  : QString::fromLatin1(rungwise::TFrmMain::kListingFile));
  }
  rungwise::GuardStartUp(argc > 0 ? argv[0] : nullptr);
  QApplication application(argc, argv);
  rungwise::EndStartUp();
  raster::InstallFontSubstitutions();
  rungwise::InstallFlatLook();
  // Qt has taken its own options out of the arguments.
  const char* name =
      kEdition == rungwise::Edition::kBasic ? "ladderview-basic" : "ladderview";
  QString file = QString::fromLatin1(rungwise::TFrmMain::kListingFile);
  QString compared;
  QCommandLineParser parser;
  AddArguments(parser);
  parser.process(QApplication::arguments());
  const QStringList positional = parser.positionalArguments();
  if (!positional.isEmpty()) file = positional.first();
  // One window shows one file: the others are not dropped unsaid.
  if (positional.size() > 1) {
    std::fprintf(
        stderr, "%s: shows one file; %s not opened\n", name,
        positional.mid(1).join(QStringLiteral(", ")).toLocal8Bit().constData());
  }
  if (parser.isSet(QStringLiteral("compare"))) {
    const QString other = parser.value(QStringLiteral("compare"));
    if (kEdition == rungwise::Edition::kBasic) {
      std::fprintf(stderr,
                   "%s: does not compare; %s not opened (ladderview --compare "
                   "compares)\n",
                   name, other.toLocal8Bit().constData());
    } else {
      compared = file;
      file = other;
    }
  }
  if (kEdition == rungwise::Edition::kFull) {
    rungwise::Language language = rungwise::LanguageOfEnvironment();
    if (parser.isSet(QStringLiteral("lang"))) {
      const std::optional<rungwise::Language> named =
          rungwise::LanguageNamed(parser.value(QStringLiteral("lang")));
      if (!named) {
        std::fprintf(stderr, "%s: --lang takes en or zh\n", name);
        return 2;
      }
      language = *named;
    }
    if (!rungwise::InstallLanguage(language)) {
      std::fprintf(stderr, "%s: the English texts cannot be loaded\n", name);
    }
  }
  rungwise::TFrmMain window(kEdition, file, std::move(ahead));
  if (!compared.isEmpty()) window.CompareWith(compared);
  window.show();
  return QApplication::exec();
}
