// rungwise render: the window's picture after the first redraw and the given
// presses, written as PNG, SVG or another image format by its name.
#include <QByteArray>
#include <QCommandLineOption>
#include <QImage>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/headless_window.h"
#include "cli/output_file.h"
#include "cli/pdf_output.h"
#include "cli/picture_format.h"
#include "cli/picture_options.h"
#include "cli/svg_writer.h"
#include "cli/text_metrics.h"
#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"
#include "raster/image_canvas.h"

namespace cli {
namespace {

class RenderCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "render",
        "Draws the listing as the window's picture, makes the presses, and "
        "writes the final picture: PNG, or SVG when the output ends in .svg, "
        "or the image format its ending names (.bmp, .jpg, ...). "
        "An output ending in .pdf gets the whole diagram on A4 pages instead, "
        "each headed by the file's name and its number, a page ending "
        "between rungs; --size, --scroll and --press do not apply to it. "
        "Exits 0; 1 when a line stops the drawing (what was drawn before it "
        "is written, and the error told) or a rung of an export cannot be "
        "read (drawn as its error, and told); 2 for bad arguments, or when "
        "nothing "
        "could be read or written.",
        "render");
    parser.addPositionalArgument(
        "listing",
        "The ladder listing, L5X/L5K export or PLCopen project (default "
        "temp.txt).",
        "[listing]");
    parser.addOption(output_);
    parser.addOption(whole_);
    picture_.AddTo(parser);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    if (operands.size() > 1) throw UsageError("render takes one listing");
    const PictureSettings settings = picture_.Read(parser);
    const QString output = parser.value(output_);
    if (output.isEmpty()) throw UsageError("--output wants a file name");
    const PictureFormat format = PictureFormatOf(output);
    const bool svg = format.kind == PictureFormat::Kind::kSvg;

    const QString input = operands.value(0, kDefaultListing);
    if (const std::optional<std::string> refused =
            ReplacesInput(output, {input})) {
      Complain(*refused);
      return kExitUnusable;
    }
    // A rung that cannot be read is drawn as its error, and told.
    std::vector<std::string> broken;
    std::optional<ladder::Listing> listing = LoadOrComplain(input, &broken);
    if (!listing) return kExitUnusable;
    if (settings.wrap) listing->set_wrap_width(*settings.wrap);
    listing->set_descriptions_shown(settings.descriptions);
    const auto tell_broken = [&broken](int code) {
      for (const std::string& message : broken) Print(stderr, message + "\n");
      return code == kExitOk && !broken.empty() ? kExitFailed : code;
    };
    if (format.kind == PictureFormat::Kind::kPdf) {
      return tell_broken(WritePdf(*listing, output, input));
    }

    int width = settings.width;
    int height = settings.height;
    int scroll = settings.scroll;
    const bool whole = parser.isSet(whole_);
    if (whole) {
      // The picture is the whole drawing, unscrolled.
      ladder::LadderView measured;
      measured.SetListing(&*listing);
      const ladder::DiagramSize size = measured.Size();
      width = size.width;
      height = size.height;
      scroll = 0;
      if (!svg && !raster::FitsOneImage(width, height)) {
        Complain(TooLargeForPng("The whole picture", width, height));
        return kExitUnusable;
      }
    }

    HeadlessWindow window(
        &*listing, width, height, scroll, settings.basic,
        [svg](int width, int height) -> std::unique_ptr<ladder::Canvas> {
          if (svg) {
            return std::make_unique<ladder::RecordingCanvas>(width, height);
          }
          auto canvas = std::make_unique<raster::ImageCanvas>(width, height);
          // QImage answers a failed allocation with a null image.
          if (canvas->image().isNull()) throw std::bad_alloc();
          return canvas;
        });
    // Every pass over the same listing stops at the same line, if any.
    std::optional<std::string> stopped;
    try {
      window.Redraw();
    } catch (const ladder::LayoutError& error) {
      stopped = error.what();
    }
    for (const Press& press : settings.presses) {
      try {
        window.Press(press.x, press.y);
      } catch (const ladder::LayoutError& error) {
        stopped = error.what();
      }
    }

    QByteArray bytes;
    if (svg) {
      const auto& canvas =
          static_cast<const ladder::RecordingCanvas&>(*window.picture());
      bytes = QByteArray::fromStdString(
          WriteSvg(canvas.ops(), width, height, LayOutText,
                   whole ? SvgContent::kEverything : SvgContent::kVisible));
    } else {
      bytes = ImageBytes(
          static_cast<const raster::ImageCanvas&>(*window.picture()).image(),
          format.image_format);
    }
    const std::optional<std::string> failure = WriteProduct(
        output, bytes, !bytes.isEmpty(), "The picture could not be encoded");
    if (stopped) Complain(ErrorBoxText(*stopped));
    if (failure) {
      Complain(*failure);
      return kExitUnusable;
    }
    return tell_broken(stopped ? kExitFailed : kExitOk);
  }

 private:
  QCommandLineOption output_{{"o", "output"},
                             "The picture to write (default ladder.png); - "
                             "writes PNG to standard output.",
                             "OUT",
                             "ladder.png"};
  QCommandLineOption whole_{
      "whole",
      "Draw the whole diagram, both rails and every rung, in one picture as "
      "large as the drawing; --size and --scroll are then not used."};
  PictureOptions picture_;
};

}  // namespace

std::unique_ptr<Command> MakeRenderCommand() {
  return std::make_unique<RenderCommand>();
}

}  // namespace cli
