#include "app/display_guard.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rungwise {
namespace {

QtMessageHandler previous_handler = nullptr;
std::string program_name;

// What the platform lacks, in the user's terms.
std::string WhatIsMissing() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) {
    return "the window platform \"" + platform.toStdString() +
           "\" cannot start";
  }
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) return "no display (DISPLAY is not set)";
  return "cannot connect to the display \"" + display.toStdString() + "\"";
}

void DuringStartUp(QtMsgType type, const QMessageLogContext& context,
                   const QString& message) {
  if (type == QtFatalMsg) {
    const std::string line =
        program_name + ": " + WhatIsMissing() +
        "; to draw the listing without a window, run: rungwise render "
        "temp.txt -o ladder.png\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // The platform's own account of the failure comes before the fatal
  // message; the line above replaces both.
  if (context.category != nullptr &&
      std::strncmp(context.category, "qt.qpa", 6) == 0) {
    return;
  }
  if (previous_handler != nullptr) {
    previous_handler(type, context, message);
  } else {
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
  }
}

}  // namespace

void GuardStartUp(const char* program) {
  program_name = program != nullptr ? program : "ladderview";
  if (const size_t slash = program_name.rfind('/');
      slash != std::string::npos) {
    program_name.erase(0, slash + 1);
  }
  previous_handler = qInstallMessageHandler(DuringStartUp);
}

void EndStartUp() { qInstallMessageHandler(previous_handler); }

}  // namespace rungwise
