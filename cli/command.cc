#include "cli/command.h"

#include <QFile>
#include <cstdio>
#include <string>

#include "ladder/error.h"

namespace cli {

std::optional<ladder::Listing> LoadOrComplain(const QString& path) {
  try {
    return ladder::LoadListing(QFile::encodeName(path).toStdString());
  } catch (const ladder::Error& error) {
    Complain(error.what());
    return std::nullopt;
  }
}

void Complain(std::string_view message) {
  std::string line = "rungwise: ";
  line.append(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace cli
