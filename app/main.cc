// Entry of both programs; RUNGWISE_BASIC picks the edition.
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <memory>

#include "app/display_guard.h"
#include "app/flat_style.h"
#include "app/frm_main.h"
#include "app/program_read.h"
#include "raster/font_map.h"

#ifndef RUNGWISE_BASIC
#define RUNGWISE_BASIC 0
#endif

namespace {

constexpr rungwise::Edition kEdition =
    RUNGWISE_BASIC ? rungwise::Edition::kBasic : rungwise::Edition::kFull;

}  // namespace

// ladderview [FILE] [--compare NEW]: FILE, a listing or an export, or else
// temp.txt in the current folder; with --compare, NEW is shown with the rungs
// that differ from FILE marked. ladderview-basic [FILE] takes no options.
int main(int argc, char* argv[]) {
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
  const QStringList arguments = QApplication::arguments();
  QString file = QString::fromLatin1(rungwise::TFrmMain::kListingFile);
  QString compared;
  if (kEdition == rungwise::Edition::kBasic) {
    if (arguments.size() > 1) file = arguments.at(1);
  } else {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Shows a ladder listing or an L5X/L5K export as a ladder diagram.");
    parser.addHelpOption();
    parser.addPositionalArgument(
        "file", "The listing or export to show (default temp.txt).", "[FILE]");
    const QCommandLineOption compare(
        "compare",
        "Shows NEW with the rungs that differ from FILE marked; Find next "
        "(F3) steps from change to change.",
        "NEW");
    parser.addOption(compare);
    parser.process(arguments);
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) file = positional.first();
    // One window shows one file: the others are not dropped unsaid.
    if (positional.size() > 1) {
      std::fprintf(stderr, "ladderview: shows one file; %s not opened\n",
                   positional.mid(1)
                       .join(QStringLiteral(", "))
                       .toLocal8Bit()
                       .constData());
    }
    if (parser.isSet(compare)) {
      compared = file;
      file = parser.value(compare);
    }
  }
  rungwise::TFrmMain window(kEdition, file, std::move(ahead));
  if (!compared.isEmpty()) window.CompareWith(compared);
  window.show();
  return QApplication::exec();
}
