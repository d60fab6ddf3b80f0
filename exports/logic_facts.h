// What the rules of a program's logic need to know of an export beyond its
// listing: its routines and which the controller runs by itself, the
// programs it holds whole, and how names stand for tags.
#ifndef EXPORTS_LOGIC_FACTS_H_
#define EXPORTS_LOGIC_FACTS_H_

#include "exports/program.h"
#include "ladder/logic_rules.h"

namespace exports {

// Over `program`, which must outlive the result; empty for a plain
// listing.
ladder::LogicFacts LogicFactsOf(const Program& program);

}  // namespace exports

#endif  // EXPORTS_LOGIC_FACTS_H_
