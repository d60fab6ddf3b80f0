// The L5X reader on hand-written exports.
#include <gtest/gtest.h>

#include <string>

#include "exports/program.h"
#include "ladder/listing.h"

namespace exports {
namespace {

std::string Data(const std::string& name) {
  return std::string(EXPORTS_DATA_DIR) + "/" + name;
}

TEST(L5xReaderTest, WholeProjectGivesTheListingWrittenForIt) {
  const Program program = LoadProgram(Data("motor.L5X"));
  EXPECT_EQ(program.format, Format::kL5x);
  EXPECT_EQ(program.bytes, ladder::ReadListingFile(Data("motor.txt")));
}

}  // namespace
}  // namespace exports
