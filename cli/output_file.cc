#include "cli/output_file.h"

#include <QFile>
#include <filesystem>
#include <string>
#include <system_error>

#include "raster/image_canvas.h"

namespace cli {

namespace fs = std::filesystem;

std::optional<std::string> WriteProduct(const QString& output,
                                        const QByteArray& bytes, bool made,
                                        const std::string& not_made) {
  const std::optional<std::string> failure =
      made ? ladder::WriteOutputFile(
                 QFile::encodeName(output).toStdString(),
                 std::string_view(bytes.constData(),
                                  static_cast<size_t>(bytes.size())))
           : not_made;
  if (!failure) return std::nullopt;
  return ladder::CannotWrite(output.toStdString(), *failure);
}

std::optional<std::string> ReplacesInput(const QString& output,
                                         const QStringList& inputs) {
  if (output == ladder::kStandardOutput) return std::nullopt;
  const fs::path target = QFile::encodeName(output).toStdString();
  std::error_code code;
  if (!fs::is_regular_file(target, code)) return std::nullopt;
  for (const QString& input : inputs) {
    if (fs::equivalent(target, QFile::encodeName(input).toStdString(), code)) {
      return ladder::CannotWrite(
          output.toStdString(),
          "It is the file read, which writing would replace");
    }
  }
  return std::nullopt;
}

std::string TooLargeForPng(const std::string& what, int64_t width,
                           int64_t height) {
  return what + " is " + std::to_string(width) + " x " +
         std::to_string(height) +
         " pixels, more than one PNG image can hold (" +
         std::to_string(raster::kMostImageSide) + " a side, " +
         std::to_string(raster::kMostImagePixels) +
         " pixels); write it as SVG, which has no limit: -o OUT.svg";
}

}  // namespace cli
