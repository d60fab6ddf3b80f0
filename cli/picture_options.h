// The options that set up the window's picture for render and report: its
// size, its scroll position, the presses made on it and the build it mimics.
#ifndef CLI_PICTURE_OPTIONS_H_
#define CLI_PICTURE_OPTIONS_H_

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <optional>
#include <vector>

#include "ladder/canvas.h"

namespace cli {

struct Press {
  int x = 0;
  int y = 0;
};

struct PictureSettings {
  // The window's picture at its design size.
  int width = ladder::kPictureWidth;
  int height = ladder::kPictureHeight;
  // The scroll bar's position, clamped into its range as the window's
  // scroll bar clamps it.
  int scroll = 0;
  std::vector<Press> presses;
  bool basic = false;
  // The width an export's long rungs wrap at (ladder::Listing::kNoWrap:
  // none); unset, the listing's own.
  std::optional<int> wrap;
  // An export's tag descriptions are drawn.
  bool descriptions = true;
};

class PictureOptions {
 public:
  PictureOptions();

  void AddTo(QCommandLineParser& parser) const;
  // Throws UsageError for a malformed value.
  PictureSettings Read(const QCommandLineParser& parser) const;

 private:
  QCommandLineOption size_;
  QCommandLineOption scroll_;
  QCommandLineOption press_;
  QCommandLineOption basic_;
  QCommandLineOption wrap_;
  QCommandLineOption descriptions_;
};

}  // namespace cli

#endif  // CLI_PICTURE_OPTIONS_H_
