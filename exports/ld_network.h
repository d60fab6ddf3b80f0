// A ladder body kept as a graph (elements with an id and a position, wired
// output to input, no rung or branch markers, as IEC 61131-3 exchange files
// hold it) rebuilt into rungs of series and parallel rows for the listing.
#ifndef EXPORTS_LD_NETWORK_H_
#define EXPORTS_LD_NETWORK_H_

#include <string>
#include <string_view>
#include <vector>

#include "exports/listing_writer.h"

namespace exports {

// Where the file holds a piece of the body; line and column from 1.
struct LdPlace {
  int line = 1;
  int column = 1;
};

// A wire into an input, from the output of the element `ref` names.
struct LdConnection {
  long long ref = 0;
  std::string formal;  // which output of a block it leaves; may be empty
  LdPlace place;
};

// An input of an element: the one input of a contact, a coil or a variable,
// or a block's parameter (`formal`) and each input of the right rail.
struct LdInput {
  std::string formal;
  bool in_out = false;  // a block's in-out parameter, an output as well
  std::vector<LdConnection> connections;
};

enum class LdKind {
  kLeftRail,
  kRightRail,
  kContact,
  kCoil,
  kBlock,
  kInVariable,
  kOutVariable,
  kInOutVariable,
  kJump,
  kLabel,
  kReturn,
  kConnector,     // the end of a wire continued elsewhere by name
  kContinuation,  // where that wire goes on
  kComment,
};

struct LdElement {
  LdKind kind = LdKind::kComment;
  long long id = 0;  // its localId
  double x = 0;      // its position
  double y = 0;
  LdPlace place;
  // The variable of a contact or coil, the expression of a variable, the
  // label of a jump or label, the name of a connector or continuation, the
  // text of a comment.
  std::string text;
  bool negated = false;
  std::string storage;        // of a coil: "set", "reset" or empty
  std::string edge;           // "rising", "falling" or empty
  std::string type_name;      // of a block
  std::string instance_name;  // of a block of a function block type
  std::vector<LdInput> inputs;
  // The formal parameters of a block's outputs, then of its in-out
  // parameters, in order.
  std::vector<std::string> outputs;
};

// Writes the rungs of a ladder body made of `elements` into `out`, in the
// order they stand top to bottom, each comment before the rung below it.
// `unit` names the body in messages; a wire to an element that does not
// exist or wiring that loops throws ReadError naming the element's place in
// `file`. Adds a warning for each network that had to be redrawn to be
// series-parallel and for each input left unconnected.
void WriteLdNetworks(const std::vector<LdElement>& elements,
                     std::string_view unit, const std::string& file,
                     ListingWriter* out, std::vector<std::string>* warnings);

}  // namespace exports

#endif  // EXPORTS_LD_NETWORK_H_
