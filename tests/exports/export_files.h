// The hand-written exports and listings the tests read, in the folder the
// test target names as EXPORTS_DATA_DIR.
#ifndef TESTS_EXPORTS_EXPORT_FILES_H_
#define TESTS_EXPORTS_EXPORT_FILES_H_

#include <string>
#include <vector>

namespace exports_test {

// The path of the file `name` in that folder.
inline std::string Data(const std::string& name) {
  return std::string(EXPORTS_DATA_DIR) + "/" + name;
}

// The listing text of `lines`, each ended by a newline.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace exports_test

#endif  // TESTS_EXPORTS_EXPORT_FILES_H_
