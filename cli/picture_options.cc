#include "cli/picture_options.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include "cli/command.h"
#include "ladder/listing.h"

namespace cli {
namespace {

// Larger pictures would take more memory than a picture is worth.
constexpr int kMaxSide = 10000;

int ToInt(const QString& digits, const QString& what) {
  bool ok = false;
  const int value = digits.toInt(&ok);
  if (!ok) throw UsageError(("number out of range in " + what).toStdString());
  return value;
}

// The window's picture at its design size, as the option writes it.
QString DesignSize() {
  return QString::number(ladder::kPictureWidth) + "x" +
         QString::number(ladder::kPictureHeight);
}

}  // namespace

PictureOptions::PictureOptions()
    : size_("size", "Picture size in pixels (default " + DesignSize() + ").",
            "WxH", DesignSize()),
      scroll_("scroll", "Scroll position in steps of 20 pixels (default 0).",
              "P", "0"),
      press_("press",
             "A left press at picture point X,Y; may be repeated, applied in "
             "order.",
             "X,Y"),
      basic_("basic", "Behave as the basic build: the caption never changes."),
      wrap_("wrap",
            "Wrap an export's long rungs at W pixels (at least 800; default "
            "1200), or not at all with none.",
            "W|none"),
      descriptions_("descriptions",
                    "Draw an export's tag descriptions above the tags: on "
                    "(default) or off.",
                    "on|off", "on") {}

void PictureOptions::AddTo(QCommandLineParser& parser) const {
  parser.addOption(size_);
  parser.addOption(scroll_);
  parser.addOption(press_);
  parser.addOption(basic_);
  parser.addOption(wrap_);
  parser.addOption(descriptions_);
}

PictureSettings PictureOptions::Read(const QCommandLineParser& parser) const {
  PictureSettings settings;

  const QString size = parser.value(size_);
  static const QRegularExpression kSize("^([0-9]+)x([0-9]+)$");
  const QRegularExpressionMatch size_match = kSize.match(size);
  if (!size_match.hasMatch()) {
    throw UsageError(("--size wants WxH, not \"" + size + "\"").toStdString());
  }
  settings.width = ToInt(size_match.captured(1), "--size");
  settings.height = ToInt(size_match.captured(2), "--size");
  if (settings.width < 1 || settings.height < 1 || settings.width > kMaxSide ||
      settings.height > kMaxSide) {
    throw UsageError("--size wants each side from 1 to " +
                     std::to_string(kMaxSide));
  }

  const QString scroll = parser.value(scroll_);
  static const QRegularExpression kScroll("^[0-9]+$");
  if (!kScroll.match(scroll).hasMatch()) {
    throw UsageError(
        ("--scroll wants a whole number of at least 0, not \"" + scroll + "\"")
            .toStdString());
  }
  settings.scroll = ToInt(scroll, "--scroll");

  static const QRegularExpression kPoint("^(-?[0-9]+),(-?[0-9]+)$");
  for (const QString& point : parser.values(press_)) {
    const QRegularExpressionMatch match = kPoint.match(point);
    if (!match.hasMatch()) {
      throw UsageError(
          ("--press wants X,Y, not \"" + point + "\"").toStdString());
    }
    settings.presses.push_back({ToInt(match.captured(1), "--press"),
                                ToInt(match.captured(2), "--press")});
  }

  settings.basic = parser.isSet(basic_);
  if (parser.isSet(wrap_)) {
    const QString wrap = parser.value(wrap_);
    if (wrap == QStringLiteral("none")) {
      settings.wrap = ladder::Listing::kNoWrap;
    } else {
      static const QRegularExpression kWidth("^[0-9]+$");
      if (!kWidth.match(wrap).hasMatch() ||
          ToInt(wrap, "--wrap") < ladder::Listing::kLeastWrap) {
        throw UsageError(("--wrap wants a width of at least " +
                          QString::number(ladder::Listing::kLeastWrap) +
                          " or none, not \"" + wrap + "\"")
                             .toStdString());
      }
      settings.wrap = ToInt(wrap, "--wrap");
    }
  }
  const QString descriptions = parser.value(descriptions_);
  if (descriptions != "on" && descriptions != "off") {
    throw UsageError(
        ("--descriptions wants on or off, not \"" + descriptions + "\"")
            .toStdString());
  }
  settings.descriptions = descriptions == "on";
  return settings;
}

}  // namespace cli
