#include "tests/cli/rungwise_runner.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <sstream>

namespace cli_test {

std::vector<std::string> Outcome::lines() const {
  std::vector<std::string> result;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

QString SourceDir() { return QStringLiteral(RUNGWISE_SOURCE_DIR); }

Outcome RunRungwise(const QStringList& arguments, const QString& directory) {
  return RunProgram(QStringLiteral(RUNGWISE_BINARY), arguments,
                    directory.isEmpty() ? SourceDir() : directory,
                    "rungwise " + arguments.join(' ').toStdString());
}

Outcome RunProgram(const QString& program, const QStringList& arguments,
                   const QString& directory, const std::string& what) {
  QProcess process;
  process.setWorkingDirectory(directory);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, arguments);
  Outcome outcome;
  if (!process.waitForFinished(60000) ||
      process.exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << what
                  << " did not finish: " << process.errorString().toStdString();
    process.kill();
    process.waitForFinished();
    return outcome;
  }
  outcome.exit_code = process.exitCode();
  outcome.out = process.readAllStandardOutput().toStdString();
  outcome.err = process.readAllStandardError().toStdString();
  return outcome;
}

Scratch::Scratch() { EXPECT_TRUE(dir_.isValid()); }

QString Scratch::Write(const QString& name, std::string_view bytes) const {
  const QString path = Path(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

QString Scratch::Path(const QString& name) const { return dir_.filePath(name); }

}  // namespace cli_test
