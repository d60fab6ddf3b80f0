#include "exports/program.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "exports/l5k_reader.h"
#include "exports/l5x_reader.h"
#include "exports/listing_writer.h"
#include "exports/plcopen_reader.h"
#include "ladder/listing.h"

namespace exports {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view SkipSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}

// The first word of an L5K export after its comments: the words that open
// one of its sections.
bool StartsL5k(std::string_view text) {
  for (;;) {
    text = SkipSpace(text);
    if (!text.starts_with("(*")) break;
    const size_t close = text.find("*)", 2);
    // An unclosed comment is a cut-short export, which the reader reports.
    if (close == std::string_view::npos) return true;
    text.remove_prefix(close + 2);
  }
  size_t length = 0;
  while (
      length < text.size() &&
      ((text[length] >= 'A' && text[length] <= 'Z') || text[length] == '_')) {
    ++length;
  }
  const std::string_view word = text.substr(0, length);
  if (length == text.size() || !IsSpace(text[length])) {
    return word == "IE_VER" && text.substr(length).starts_with(":=");
  }
  return word == "IE_VER" || word == "CONTROLLER" || word == "PROGRAM" ||
         word == "ROUTINE" || word == "ADD_ON_INSTRUCTION_DEFINITION";
}

// The text from the document's root element on, after any XML comments,
// processing instructions and document type that may come before it; empty
// when it has none.
std::string_view RootElement(std::string_view text) {
  for (;;) {
    text = SkipSpace(text);
    std::string_view end;
    if (text.starts_with("<!--")) {
      end = "-->";
    } else if (text.starts_with("<?")) {
      end = "?>";
    } else if (text.starts_with("<!DOCTYPE")) {
      // An internal subset holds declarations of its own.
      const size_t subset = text.find_first_of("[>");
      end =
          subset != std::string_view::npos && text[subset] == '[' ? "]>" : ">";
    } else {
      return text.starts_with('<') ? text : std::string_view();
    }
    const size_t at = text.find(end);
    if (at == std::string_view::npos) return {};
    text.remove_prefix(at + end.size());
  }
}

// Whether the root element's start tag declares a PLCopen namespace.
bool IsPlcOpenRoot(std::string_view root) {
  const std::string_view tag = root.substr(0, root.find('>'));
  for (const std::string_view uri : kTc6Namespaces) {
    if (tag.find(uri) != std::string_view::npos) return true;
  }
  return false;
}

// The file at `path`, in UTF-16 with a byte-order mark, as UTF-8, its XML
// declaration saying so; nothing when it is no regular file, is too large
// for a listing, or cannot be read. The listing's read stops at the first
// NUL, which UTF-16 holds in every ASCII character.
std::optional<std::string> Utf16AsUtf8(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  QFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::ReadOnly) ||
      file.size() > static_cast<qint64>(ladder::kMaxListingBytes)) {
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 2) return std::nullopt;
  const bool little = bytes.startsWith("\xFF\xFE");
  if (!little && !bytes.startsWith("\xFE\xFF")) return std::nullopt;
  QStringDecoder decoder(
      little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
      QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
  std::string utf8 = text.toStdString();
  // The bytes are UTF-8 now: a declaration of UTF-16 would have the XML
  // reader decode them as UTF-16.
  if (utf8.starts_with("<?xml")) {
    const size_t end = utf8.find("?>");
    const size_t name = utf8.find("encoding", 0);
    if (end != std::string::npos && name != std::string::npos && name < end) {
      const size_t quote = utf8.find_first_of("\"'", name);
      const size_t close = quote == std::string::npos
                               ? quote
                               : utf8.find(utf8[quote], quote + 1);
      if (close != std::string::npos && close < end &&
          QString::fromStdString(utf8.substr(quote + 1, close - quote - 1))
              .startsWith(u"UTF-16", Qt::CaseInsensitive)) {
        utf8.replace(quote + 1, close - quote - 1, "UTF-8");
      }
    }
  }
  return utf8;
}

}  // namespace

std::string RoutineOrigin::Name() const {
  return RoutineName(program, routine);
}

const RoutineOrigin* Program::RoutineOfLine(int line) const {
  // The last routine whose remark is at or above the line.
  const auto after = std::upper_bound(
      routines.begin(), routines.end(), line,
      [](int l, const RoutineOrigin& r) { return l < r.remark_line; });
  if (after == routines.begin()) return nullptr;
  return &*(after - 1);
}

const RungOrigin* Program::RungOfLine(int line) const {
  const RoutineOrigin* routine = RoutineOfLine(line);
  if (routine == nullptr) return nullptr;
  const auto after = std::upper_bound(
      routine->rungs.begin(), routine->rungs.end(), line,
      [](int l, const RungOrigin& r) { return l < r.first_line; });
  if (after == routine->rungs.begin()) return nullptr;
  const RungOrigin& rung = *(after - 1);
  return line <= rung.eor_line ? &rung : nullptr;
}

Format DetectFormat(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  // A UTF-16 file reaches here cut at its first NUL, as a listing reads it;
  // LoadProgram reads an export in UTF-16 whole, as UTF-8.
  const std::string_view text = SkipSpace(bytes);
  const std::string_view root = RootElement(text);
  if (IsPlcOpenRoot(root)) return Format::kPlcOpen;
  if (text.starts_with("<?xml") || root.starts_with("<RSLogix5000Content")) {
    return Format::kL5x;
  }
  if (StartsL5k(text)) return Format::kL5k;
  return Format::kListing;
}

Program ReadProgram(std::string_view bytes, const std::string& file_name,
                    BrokenRungs broken) {
  Program program;
  switch (DetectFormat(bytes)) {
    case Format::kListing:
      program.bytes = std::string(bytes);
      break;
    case Format::kL5x:
      ReadL5x(bytes, file_name, broken, &program);
      break;
    case Format::kL5k:
      ReadL5k(bytes, file_name, broken, &program);
      break;
    case Format::kPlcOpen:
      ReadPlcOpen(bytes, file_name, &program);
      break;
  }
  return program;
}

namespace {

// What a reader made of an export is UTF-8, whatever it holds; a plain
// listing's encoding is judged from its bytes.
std::optional<ladder::Encoding> KnownEncoding(const Program& program) {
  if (program.format == Format::kListing) return std::nullopt;
  return ladder::Encoding::kUtf8;
}

// Each routine of an export is laid out on its own from its remark on, and
// its rungs are numbered as the export numbers them.
std::shared_ptr<const ladder::Sections> SectionsOf(const Program& program) {
  if (program.format == Format::kListing || program.routines.empty()) {
    return nullptr;
  }
  auto sections = std::make_shared<ladder::Sections>();
  sections->begins.reserve(program.routines.size());
  for (const RoutineOrigin& routine : program.routines) {
    sections->begins.push_back(static_cast<uint32_t>(routine.remark_line));
    bool first = true;
    int next = 0;
    for (const RungOrigin& rung : routine.rungs) {
      if (first || rung.number != next) {
        sections->numbering.push_back(
            {static_cast<uint32_t>(rung.sor_line), rung.number});
      }
      first = false;
      next = rung.number + 1;
    }
  }
  return sections;
}

}  // namespace

ladder::Listing TakeListing(Program& program) {
  ladder::Listing listing = ladder::Listing::FromOwnedBytes(
      std::move(program.bytes), program.looks_utf16, KnownEncoding(program));
  program.bytes = std::string();
  listing.set_sections(SectionsOf(program));
  listing.set_annotations(program.annotations);
  return listing;
}

ladder::Listing ListingOf(const Program& program) {
  ladder::Listing listing = ladder::Listing::FromOwnedBytes(
      std::string(program.bytes), program.looks_utf16, KnownEncoding(program));
  listing.set_sections(SectionsOf(program));
  listing.set_annotations(program.annotations);
  return listing;
}

Program LoadProgram(const std::string& path, BrokenRungs broken) {
  bool looks_utf16 = false;
  std::string bytes = ladder::ReadListingFile(path, &looks_utf16);
  Program program;
  if (looks_utf16) {
    // An export saved in UTF-16 is read as the export it is; any other
    // such file stays a listing, which the check says looks like UTF-16.
    std::optional<std::string> utf8 = Utf16AsUtf8(path);
    if (utf8 && DetectFormat(*utf8) != Format::kListing) {
      return ReadProgram(*utf8, path, broken);
    }
  }
  if (DetectFormat(bytes) == Format::kListing) {
    program.bytes = std::move(bytes);  // a listing keeps the bytes read
  } else {
    program = ReadProgram(bytes, path, broken);
  }
  program.looks_utf16 = looks_utf16;
  return program;
}

std::string BrokenRungsText(const Program& program) {
  constexpr size_t kTold = 10;
  const std::vector<BrokenRung>& broken = program.broken_rungs;
  std::string text;
  for (size_t i = 0; i < broken.size() && i < kTold; ++i) {
    if (i > 0) text += '\n';
    text += broken[i].message;
  }
  if (broken.size() > kTold) {
    const size_t more = broken.size() - kTold;
    text += "\n" + std::to_string(more) +
            (more == 1 ? " more rung" : " more rungs") + " cannot be read";
  }
  if (!broken.empty()) {
    text += broken.size() == 1 ? "\nThe rung is shown as its error; the "
                                 "others are drawn."
                               : "\nEach is shown as its error; the others "
                                 "are drawn.";
  }
  return text;
}

}  // namespace exports
