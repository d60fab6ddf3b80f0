// Reads a PLCopen XML project (the IEC 61131-3 exchange format, TC6
// versions 2.00 and 2.01) into a listing: each POU a routine, its ladder
// networks rebuilt into rungs.
#ifndef EXPORTS_PLCOPEN_READER_H_
#define EXPORTS_PLCOPEN_READER_H_

#include <string>
#include <string_view>

#include "exports/program.h"

namespace exports {

inline constexpr std::string_view kTc6Namespaces[] = {
    "http://www.plcopen.org/xml/tc6_0201",
    "http://www.plcopen.org/xml/tc6_0200"};

// Fills `out` from the project; throws ReadError.
void ReadPlcOpen(std::string_view bytes, const std::string& file_name,
                 Program* out);

}  // namespace exports

#endif  // EXPORTS_PLCOPEN_READER_H_
