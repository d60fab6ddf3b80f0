// Runs the built rungwise binary for the tests and collects what it did.
#ifndef TESTS_CLI_RUNGWISE_RUNNER_H_
#define TESTS_CLI_RUNGWISE_RUNNER_H_

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

namespace cli_test {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
  // Standard output cut into lines.
  std::vector<std::string> lines() const;
};

// Runs rungwise with `arguments` in `directory` (the repository root when
// empty), with no standard input.
Outcome RunRungwise(const QStringList& arguments,
                    const QString& directory = {});

// Runs `program` with `arguments` in `directory`, with no standard input;
// `what` names the run in the failure when it does not finish.
Outcome RunProgram(const QString& program, const QStringList& arguments,
                   const QString& directory, const std::string& what);

// The repository root, where the examples and goldens live.
QString SourceDir();

// A scratch folder for one test, holding listings and pictures.
class Scratch {
 public:
  Scratch();
  // Writes `bytes` to the file `name` in the folder; returns its path.
  QString Write(const QString& name, std::string_view bytes) const;
  QString Path(const QString& name) const;
  QString dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

}  // namespace cli_test

#endif  // TESTS_CLI_RUNGWISE_RUNNER_H_
