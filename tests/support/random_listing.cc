#include "tests/support/random_listing.h"

#include <random>
#include <vector>

namespace rungwise::testing {
namespace {

class Writer {
 public:
  Writer(uint64_t key, const ListingShape& shape)
      : random_(key), shape_(shape) {}

  std::string Listing() {
    while (lines_ < shape_.lines) {
      if (shape_.real_length) {
        Comments();
      } else if (!shape_.terse) {
        if (Chance(8))
          Line("//COMM \"Rung " + std::to_string(rung_) + " " + Word() + "\"");
        if (Chance(30)) Line("//LINE " + Word() + " " + Word() + " " + Word());
      }
      Line("SOR");
      Path(0);
      Coil();
      Line("EOR");
      if (Chance(20)) Line("");
      if (!shape_.well_formed && Chance(10)) Line(Stray());
      ++rung_;
    }
    if (shape_.end_mark) Line("END");
    return std::move(text_);
  }

 private:
  bool Chance(int one_in) {
    return std::uniform_int_distribution<int>(1, one_in)(random_) == 1;
  }
  int Pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
  }

  std::string Tag(char area) {
    if (shape_.real_length) return LongTag();
    if (shape_.terse) return std::string(1, area) + std::to_string(Pick(10));
    return std::string(1, area) + std::to_string(Pick(64)) + "." +
           std::to_string(Pick(8));
  }
  std::string Word() {
    static const char* const kWords[] = {"motor", "pump", "valve", "guard",
                                         "start", "stop", "alarm", "电机",
                                         "启动",  "timer"};
    return kWords[Pick(10)];
  }
  std::string Stray() {
    static const char* const kStray[] = {"XIC", "BND",        "NXB",
                                         "BST", "xic I0.0",   "OTE",
                                         "EOR", "\"unclosed", "//COMM"};
    return kStray[Pick(9)];
  }

  void Line(const std::string& line) {
    text_ += line;
    text_ += '\n';
    ++lines_;
  }

  // A structured tag of 20 to 40 characters, e.g. Line2_Infeed_Conveyor.Run.
  std::string LongTag() {
    static const char* const kParts[] = {
        "Line2",   "Infeed", "Conveyor", "Motor", "Photoeye", "Blocked",
        "Station", "Fill",   "Valve",    "Open",  "Fault",    "Reset",
        "Tank",    "Level",  "High",     "Alarm", "Case",     "Sealer",
        "Recipe",  "Step",   "Timer",    "Done",  "Request",  "Ready"};
    const size_t target = 20 + Pick(21);
    std::string tag = kParts[Pick(24)];
    while (tag.size() < target) {
      tag += Chance(4) ? "." : "_";
      tag += kParts[Pick(24)];
    }
    if (tag.size() > 40) tag.resize(40);
    if (tag.back() == '_' || tag.back() == '.') tag.back() = 'X';
    return tag;
  }

  void Comments() {
    if (Chance(4)) {
      std::string remark = "//COMM \"Rung " + std::to_string(rung_);
      for (int i = 0, n = 3 + Pick(14); i < n; ++i) remark += " " + Word();
      Line(remark + "\"");
    }
    if (Chance(3)) {
      std::string text = "//LINE";
      for (int i = 0, n = 1 + Pick(8); i < n; ++i) text += " " + LongTag();
      Line(text);
    }
  }

  void Element() {
    if (shape_.real_length && Chance(6)) {
      static const char* const kBlocks[] = {"JSR", "MOV", "CPT",
                                            "PID", "MSG", "COP"};
      std::string line = kBlocks[Pick(6)];
      for (int i = 0, n = 6 + Pick(7); i < n; ++i) line += " " + LongTag();
      Line(line);
      return;
    }
    switch (Pick(10)) {
      case 0:
        Line("XIO " + Tag('I'));
        break;
      case 1:
        if (shape_.terse) {
          Line("TON T" + std::to_string(Pick(10)));
          break;
        }
        Line("TON T" + std::to_string(Pick(256)) + " " +
             std::to_string(100 * (1 + Pick(50))));
        break;
      case 2:
        if (shape_.terse) {
          Line("CTU C" + std::to_string(Pick(10)));
          break;
        }
        Line("CTU C" + std::to_string(Pick(256)) + " " +
             std::to_string(Pick(999)));
        break;
      default:
        Line("XIC " + Tag(Chance(3) ? 'M' : 'I'));
    }
  }

  // A row of elements, some of them branch groups.
  void Path(int depth) {
    const int items = 1 + Pick(3);
    for (int i = 0; i < items; ++i) {
      if (depth < 3 && Chance(4)) {
        Group(depth + 1);
      } else {
        Element();
      }
    }
  }

  void Group(int depth) {
    Line("BST");
    Path(depth);
    const int rows = Chance(5) ? 3 : 2;
    for (int r = 1; r < rows; ++r) {
      Line("NXB");
      Path(depth);
    }
    Line("BND");
  }

  void Coil() {
    static const char* const kCoils[] = {"OTE", "OTE", "OTL", "OTU"};
    Line(std::string(kCoils[Pick(4)]) + " " + Tag('Q'));
  }

  std::mt19937_64 random_;
  ListingShape shape_;
  std::string text_;
  size_t lines_ = 0;
  int rung_ = 0;
};

}  // namespace

std::string RandomListing(uint64_t key, const ListingShape& shape) {
  return Writer(key, shape).Listing();
}

}  // namespace rungwise::testing
