#include "cli/output_file.h"

#include <QFile>
#include <string>
#include <vector>

#include "raster/image_canvas.h"

namespace cli {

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
  std::vector<std::string> names;
  for (const QString& input : inputs) {
    names.push_back(QFile::encodeName(input).toStdString());
  }
  return ladder::ReplacesInput(QFile::encodeName(output).toStdString(), names);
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
