#include "exports/ld_network.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "exports/diagnostics.h"

namespace exports {
namespace {

constexpr int kNone = -1;
// The longest text a block's input may be given for the logic wired to it.
constexpr size_t kLongestLogic = 65536;
// The longest chain of contacts written as such a text.
constexpr int kDeepestLogic = 2000;

// Where a wire comes from: the left rail, or an output of an element.
struct Source {
  bool rail = false;
  int element = kNone;
  int slot = 0;  // which output of a block
};

// What the listing draws of one element: an element of the body, or a
// contact standing for a value that reaches the power flow from outside it
// (a block's other output, a variable).
struct Leaf {
  int element = kNone;
  std::string text;  // the contact's tag, for a leaf of no element
  double y = 0;
  double x = 0;
};

// A rung's circuit as it is reduced: one leaf, a plain wire, or two
// circuits in series or in parallel. Shared when a bridge is redrawn.
struct Circuit {
  enum Kind { kLeaf, kWire, kSeries, kParallel } kind = kWire;
  int a = kNone;  // the leaf, or the first part
  int b = kNone;  // the second part
  double y = std::numeric_limits<double>::infinity();  // its topmost leaf's
  double x = std::numeric_limits<double>::infinity();
  long long leaves = 0;  // leaves drawn, a repeated one each time
};

struct Edge {
  int from = 0;
  int to = 0;
  int circuit = 0;
  bool alive = true;
};

struct Node {
  std::vector<int> in;  // edges, dead ones among them until compacted
  std::vector<int> out;
  int in_count = 0;  // alive ones
  int out_count = 0;
  bool terminal = false;  // a rung's rail
  int component = kNone;
};

bool Before(double y1, double x1, double y2, double x2) {
  return y1 < y2 || (y1 == y2 && x1 < x2);
}

class Networks {
 public:
  Networks(const std::vector<LdElement>& elements, std::string_view unit,
           const std::string& file, ListingWriter* out,
           std::vector<std::string>* warnings)
      : elements_(elements),
        unit_(unit),
        file_(file),
        out_(out),
        warnings_(warnings) {}

  void Write() {
    Index();
    Resolve();
    ChooseMainPins();
    MarkDrawn();
    BuildGraph();
    CheckLoops();
    Reduce();
    WriteRungs();
  }

 private:
  struct Rung {
    int source = 0;
    int sink = 0;
    std::vector<int> leaves;
    std::set<int> repeated;  // elements drawn more than once
    int label = kNone;       // a rung that is a label alone
    double y = 0;
    double x = 0;
    int line = 0;
  };

  // --- Reading the wiring -------------------------------------------------

  [[noreturn]] void Fail(const LdElement& element, const LdPlace& place,
                         const std::string& text) const {
    ThrowReadError(file_, place.line, place.column,
                   std::string(unit_) + ", element " +
                       std::to_string(element.id) + ": " + text);
  }

  static const char* KindName(LdKind kind) {
    switch (kind) {
      case LdKind::kLeftRail:
        return "left power rail";
      case LdKind::kRightRail:
        return "right power rail";
      case LdKind::kContact:
        return "contact";
      case LdKind::kCoil:
        return "coil";
      case LdKind::kBlock:
        return "block";
      case LdKind::kInVariable:
        return "input variable";
      case LdKind::kOutVariable:
        return "output variable";
      case LdKind::kInOutVariable:
        return "in-out variable";
      case LdKind::kJump:
        return "jump";
      case LdKind::kLabel:
        return "label";
      case LdKind::kReturn:
        return "return";
      case LdKind::kConnector:
        return "connector";
      case LdKind::kContinuation:
        return "continuation";
      case LdKind::kComment:
        return "comment";
    }
    return "element";
  }

  void Index() {
    for (int i = 0; i < static_cast<int>(elements_.size()); ++i) {
      const LdElement& element = elements_[i];
      if (!index_.try_emplace(element.id, i).second) {
        Fail(element, element.place,
             "a second element with this localId (the first is at line " +
                 std::to_string(elements_[index_[element.id]].place.line) +
                 ")");
      }
      const bool named = !element.text.empty();
      switch (element.kind) {
        case LdKind::kContact:
        case LdKind::kCoil:
          if (!named)
            Fail(element, element.place,
                 "a " + std::string(KindName(element.kind)) +
                     " without a variable");
          break;
        case LdKind::kBlock:
          if (element.type_name.empty()) {
            Fail(element, element.place, "a block without a typeName");
          }
          break;
        case LdKind::kJump:
        case LdKind::kLabel:
          if (!named)
            Fail(element, element.place,
                 "a " + std::string(KindName(element.kind)) +
                     " without a label");
          break;
        case LdKind::kConnector:
          if (!connectors_.try_emplace(element.text, i).second) {
            Fail(element, element.place,
                 "a second connector named \"" + element.text + "\"");
          }
          break;
        default:
          break;
      }
    }
  }

  int OutputCount(const LdElement& element) const {
    switch (element.kind) {
      case LdKind::kContact:
      case LdKind::kCoil:
      case LdKind::kInVariable:
      case LdKind::kInOutVariable:
        return 1;
      case LdKind::kBlock:
        return static_cast<int>(element.outputs.size());
      default:
        return 0;
    }
  }

  // The sources of a wire into `element`; a continuation stands for what
  // its connector is wired from.
  void ResolveInto(const LdElement& element, const LdConnection& connection,
                   int depth, std::vector<Source>* sources) const {
    const auto found = index_.find(connection.ref);
    if (found == index_.end()) {
      Fail(element, connection.place,
           "wired from element " + std::to_string(connection.ref) +
               ", which does not exist");
    }
    const LdElement& from = elements_[found->second];
    Source source;
    source.element = found->second;
    switch (from.kind) {
      case LdKind::kLeftRail:
        source = Source{true, kNone, 0};
        break;
      case LdKind::kContinuation: {
        const auto connector = connectors_.find(from.text);
        if (connector == connectors_.end()) {
          Fail(from, from.place,
               "continuation \"" + from.text +
                   "\" has no connector of its name");
        }
        if (depth > static_cast<int>(elements_.size())) {
          Fail(from, from.place,
               "connectors and continuations named \"" + from.text +
                   "\" are wired in a loop");
        }
        const LdElement& end = elements_[connector->second];
        for (const LdInput& input : end.inputs) {
          for (const LdConnection& c : input.connections) {
            ResolveInto(end, c, depth + 1, sources);
          }
        }
        return;
      }
      case LdKind::kBlock: {
        const std::vector<std::string>& outputs = from.outputs;
        if (connection.formal.empty()) {
          if (outputs.size() != 1) {
            Fail(element, connection.place,
                 "wired from block " + std::to_string(from.id) +
                     " without naming which of its outputs");
          }
          source.slot = 0;
        } else {
          const auto at =
              std::find(outputs.begin(), outputs.end(), connection.formal);
          if (at == outputs.end()) {
            Fail(element, connection.place,
                 "wired from output " + connection.formal + " of block " +
                     std::to_string(from.id) + " (" + from.type_name +
                     "), which has no such output");
          }
          source.slot = static_cast<int>(at - outputs.begin());
        }
        break;
      }
      default:
        if (OutputCount(from) == 0) {
          Fail(element, connection.place,
               "wired from element " + std::to_string(from.id) + ", a " +
                   KindName(from.kind) + ", which has no output");
        }
        break;
    }
    sources->push_back(source);
  }

  void Resolve() {
    sources_.resize(elements_.size());
    out_base_.resize(elements_.size());
    int pins = 0;
    for (size_t e = 0; e < elements_.size(); ++e) {
      out_base_[e] = pins;
      pins += OutputCount(elements_[e]);
    }
    consumers_.resize(pins);
    for (size_t e = 0; e < elements_.size(); ++e) {
      const LdElement& element = elements_[e];
      sources_[e].resize(element.inputs.size());
      for (size_t i = 0; i < element.inputs.size(); ++i) {
        for (const LdConnection& c : element.inputs[i].connections) {
          ResolveInto(element, c, 0, &sources_[e][i]);
        }
        if (element.kind == LdKind::kConnector) continue;
        for (const Source& s : sources_[e][i]) {
          if (!s.rail) {
            consumers_[out_base_[s.element] + s.slot].emplace_back(
                static_cast<int>(e), static_cast<int>(i));
          }
        }
      }
    }
  }

  static bool CarriesPower(LdKind kind) {
    return kind == LdKind::kContact || kind == LdKind::kCoil ||
           kind == LdKind::kRightRail || kind == LdKind::kJump ||
           kind == LdKind::kReturn || kind == LdKind::kBlock;
  }

  bool IsPower(const Source& s) const {
    if (s.rail) return true;
    const LdKind kind = elements_[s.element].kind;
    if (kind == LdKind::kContact || kind == LdKind::kCoil) return true;
    return kind == LdKind::kBlock && main_out_[s.element] == s.slot;
  }

  static bool IsInOut(const LdElement& block, size_t output) {
    for (const LdInput& input : block.inputs) {
      if (input.in_out && input.formal == block.outputs[output]) return true;
    }
    return false;
  }

  // A block's power flows in at the first input wired from the power flow
  // and out at the first output wired on into it; its other parameters are
  // its operands.
  void ChooseMainPins() {
    main_in_.assign(elements_.size(), kNone);
    main_out_.assign(elements_.size(), kNone);
    for (size_t e = 0; e < elements_.size(); ++e) {
      const LdElement& element = elements_[e];
      if (element.kind != LdKind::kBlock) continue;
      for (int o = 0; o < static_cast<int>(element.outputs.size()); ++o) {
        if (IsInOut(element, o)) continue;
        for (const auto& [consumer, input] : consumers_[out_base_[e] + o]) {
          if (CarriesPower(elements_[consumer].kind)) {
            main_out_[e] = o;
            break;
          }
        }
        if (main_out_[e] != kNone) break;
      }
    }
    for (size_t e = 0; e < elements_.size(); ++e) {
      const LdElement& element = elements_[e];
      if (element.kind == LdKind::kBlock) {
        for (size_t i = 0; i < element.inputs.size(); ++i) {
          if (element.inputs[i].in_out) continue;
          const std::vector<Source>& from = sources_[e][i];
          if (std::any_of(from.begin(), from.end(),
                          [this](const Source& s) { return IsPower(s); })) {
            main_in_[e] = static_cast<int>(i);
            break;
          }
        }
      } else if (!element.inputs.empty() && (element.kind == LdKind::kContact ||
                                             element.kind == LdKind::kCoil ||
                                             element.kind == LdKind::kJump ||
                                             element.kind == LdKind::kReturn)) {
        main_in_[e] = 0;
      }
      if (element.kind == LdKind::kContact || element.kind == LdKind::kCoil) {
        main_out_[e] = 0;
      }
    }
  }

  // Every coil, block, jump and return is drawn, and the contacts on the
  // wires into them; a contact wired only into a block's other input is
  // that input's logic, written as its operand.
  void MarkDrawn() {
    drawn_.assign(elements_.size(), false);
    std::vector<int> todo;
    for (size_t e = 0; e < elements_.size(); ++e) {
      const LdElement& element = elements_[e];
      bool anchor =
          element.kind == LdKind::kCoil || element.kind == LdKind::kBlock ||
          element.kind == LdKind::kJump || element.kind == LdKind::kReturn ||
          element.kind == LdKind::kRightRail;
      if (element.kind == LdKind::kContact) {
        const auto& consumers = consumers_[out_base_[e]];
        anchor =
            std::none_of(consumers.begin(), consumers.end(),
                         [this](const std::pair<int, int>& c) {
                           return elements_[c.first].kind != LdKind::kConnector;
                         });
      }
      if (anchor) {
        drawn_[e] = true;
        todo.push_back(static_cast<int>(e));
      }
    }
    while (!todo.empty()) {
      const int e = todo.back();
      todo.pop_back();
      for (const int i : PowerInputs(e)) {
        for (const Source& s : sources_[e][i]) {
          if (!s.rail && IsPower(s) && !drawn_[s.element]) {
            drawn_[s.element] = true;
            todo.push_back(s.element);
          }
        }
      }
    }
  }

  // The inputs the power flows in at.
  std::vector<int> PowerInputs(int e) const {
    if (elements_[e].kind == LdKind::kRightRail) {
      std::vector<int> all(elements_[e].inputs.size());
      std::iota(all.begin(), all.end(), 0);
      return all;
    }
    if (main_in_[e] == kNone) return {};
    return {main_in_[e]};
  }

  // --- The graph of wires and elements ------------------------------------

  int NewPoint() {
    parent_.push_back(static_cast<int>(parent_.size()));
    from_rail_.push_back(false);
    to_rail_.push_back(false);
    return static_cast<int>(parent_.size()) - 1;
  }

  int Find(int p) {
    while (parent_[p] != p) {
      parent_[p] = parent_[parent_[p]];
      p = parent_[p];
    }
    return p;
  }

  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    parent_[b] = a;
    from_rail_[a] = from_rail_[a] || from_rail_[b];
    to_rail_[a] = to_rail_[a] || to_rail_[b];
  }

  int NewLeaf(int element, std::string text, double y, double x) {
    leaves_.push_back(Leaf{element, std::move(text), y, x});
    leaf_in_.push_back(NewPoint());
    leaf_out_.push_back(NewPoint());
    return static_cast<int>(leaves_.size()) - 1;
  }

  void BuildGraph() {
    circuits_.push_back(Circuit{});  // the plain wire
    wire_ = 0;
    std::vector<int> leaf_of(elements_.size(), kNone);
    std::vector<int> rail_point(elements_.size(), kNone);
    for (size_t e = 0; e < elements_.size(); ++e) {
      if (!drawn_[e]) continue;
      const LdElement& element = elements_[e];
      if (element.kind == LdKind::kRightRail) {
        rail_point[e] = NewPoint();
        to_rail_[rail_point[e]] = true;
      } else {
        leaf_of[e] = NewLeaf(static_cast<int>(e), {}, element.y, element.x);
      }
    }
    // Wires into the power inputs, from the rail, from an element drawn, or
    // from a value that becomes a contact of its own. The inputs wired from
    // the same outputs meet at one junction; an output wired into one
    // junction alone is that junction, one wired into several has a wire
    // to each (power flows from output to input only, so two junctions
    // that share an output are not one).
    std::map<std::vector<int>, int> junction_of;  // by the leaves (-1 rail)
    std::unordered_map<int, std::vector<int>> junctions_of_leaf;
    for (size_t e = 0; e < elements_.size(); ++e) {
      if (!drawn_[e]) continue;
      const LdElement& element = elements_[e];
      const int in = element.kind == LdKind::kRightRail ? rail_point[e]
                                                        : leaf_in_[leaf_of[e]];
      const std::vector<int> inputs = PowerInputs(static_cast<int>(e));
      if (inputs.empty() && element.kind == LdKind::kBlock) {
        from_rail_[Find(in)] = true;  // no input in the power flow: always run
      }
      for (const int i : inputs) {
        std::vector<int> from;
        for (const Source& s : sources_[e][i]) {
          if (s.rail) {
            from.push_back(kNone);
          } else if (IsPower(s)) {
            from.push_back(leaf_of[s.element]);
          } else {
            const LdElement& source = elements_[s.element];
            const int value =
                NewLeaf(kNone, SourceText(s, 0), source.y, source.x);
            from_rail_[leaf_in_[value]] = true;
            from.push_back(value);
          }
        }
        if (from.empty()) continue;
        // The rail is no junction: rungs drawn from it are not one.
        if (from.size() == 1 && from.front() == kNone) {
          from_rail_[Find(in)] = true;
          continue;
        }
        std::sort(from.begin(), from.end());
        from.erase(std::unique(from.begin(), from.end()), from.end());
        const auto [at, added] = junction_of.try_emplace(from, kNone);
        if (added) {
          at->second = NewPoint();
          for (const int leaf : from) {
            if (leaf == kNone) {
              from_rail_[at->second] = true;
            } else {
              junctions_of_leaf[leaf].push_back(at->second);
            }
          }
        }
        Join(in, at->second);
      }
    }
    std::vector<std::pair<int, int>> wires;  // points
    for (const auto& [leaf, junctions] : junctions_of_leaf) {
      if (junctions.size() == 1) {
        Join(leaf_out_[leaf], junctions.front());
      } else {
        for (const int j : junctions) wires.emplace_back(leaf_out_[leaf], j);
      }
    }
    std::sort(wires.begin(), wires.end());
    // Points become nodes; each leaf an edge between two.
    std::unordered_map<int, int> node_of;
    const auto node = [&](int point) {
      const int root = Find(point);
      const auto [at, added] =
          node_of.try_emplace(root, static_cast<int>(nodes_.size()));
      if (added) nodes_.emplace_back();
      return at->second;
    };
    std::vector<int> from_node(leaves_.size());
    std::vector<int> to_node(leaves_.size());
    for (size_t l = 0; l < leaves_.size(); ++l) {
      from_node[l] = node(leaf_in_[l]);
      to_node[l] = node(leaf_out_[l]);
      ++nodes_[from_node[l]].out_count;
      ++nodes_[to_node[l]].in_count;
    }
    for (auto& [from, to] : wires) {
      from = node(from);
      to = node(to);
      ++nodes_[from].out_count;
      ++nodes_[to].in_count;
    }
    std::vector<bool> from_rail(nodes_.size());
    std::vector<bool> to_rail(nodes_.size());
    for (const auto& [root, n] : node_of) {
      from_rail[n] = from_rail_[root] || nodes_[n].in_count == 0;
      to_rail[n] = to_rail_[root] || nodes_[n].out_count == 0;
      if (nodes_[n].in_count == 0 && !from_rail_[root]) {
        unconnected_.insert(n);
      }
    }
    for (size_t l = 0; l < leaves_.size(); ++l) {
      if (unconnected_.contains(from_node[l]) && leaves_[l].element != kNone) {
        const LdElement& element = elements_[leaves_[l].element];
        warnings_->push_back(Warning(
            file_, element.place.line,
            std::string(unit_) + ", element " + std::to_string(element.id) +
                ": its input is not connected; drawn from the left rail"));
      }
    }
    // The networks: nodes joined by elements, each given its two rails.
    std::vector<int> group(nodes_.size());
    std::iota(group.begin(), group.end(), 0);
    const auto root = [&group](int n) {
      while (group[n] != n) n = group[n] = group[group[n]];
      return n;
    };
    for (size_t l = 0; l < leaves_.size(); ++l) {
      group[root(to_node[l])] = root(from_node[l]);
    }
    for (const auto& [from, to] : wires) group[root(to)] = root(from);
    const size_t inner = nodes_.size();
    for (Node& n : nodes_) n.in_count = n.out_count = 0;
    std::unordered_map<int, int> component_of;
    for (size_t n = 0; n < inner; ++n) {
      const auto [at, added] = component_of.try_emplace(
          root(static_cast<int>(n)), static_cast<int>(rungs_.size()));
      if (added) {
        Rung rung;
        rung.source = static_cast<int>(nodes_.size());
        nodes_.emplace_back().terminal = true;
        rung.sink = static_cast<int>(nodes_.size());
        nodes_.emplace_back().terminal = true;
        rungs_.push_back(rung);
      }
      nodes_[n].component = at->second;
    }
    for (Rung& rung : rungs_) {
      nodes_[rung.source].component = nodes_[rung.sink].component =
          static_cast<int>(&rung - rungs_.data());
    }
    most_leaves_ = 16 * static_cast<long long>(leaves_.size()) + 1024;
    for (size_t l = 0; l < leaves_.size(); ++l) {
      Circuit leaf;
      leaf.kind = Circuit::kLeaf;
      leaf.a = static_cast<int>(l);
      leaf.y = leaves_[l].y;
      leaf.x = leaves_[l].x;
      leaf.leaves = 1;
      circuits_.push_back(leaf);
      AddEdge(from_node[l], to_node[l], static_cast<int>(circuits_.size()) - 1);
      Rung& rung = rungs_[nodes_[from_node[l]].component];
      rung.leaves.push_back(static_cast<int>(l));
    }
    for (const auto& [from, to] : wires) AddEdge(from, to, wire_);
    for (size_t n = 0; n < inner; ++n) {
      const Rung& rung = rungs_[nodes_[n].component];
      if (from_rail[n]) AddEdge(rung.source, static_cast<int>(n), wire_);
      if (to_rail[n]) AddEdge(static_cast<int>(n), rung.sink, wire_);
    }
  }

  // --- Loops ----------------------------------------------------------------

  void CheckLoops() {
    std::vector<int> waiting(nodes_.size());
    std::vector<int> ready;
    for (size_t n = 0; n < nodes_.size(); ++n) {
      waiting[n] = nodes_[n].in_count;
      if (waiting[n] == 0) ready.push_back(static_cast<int>(n));
    }
    size_t done = 0;
    while (!ready.empty()) {
      const int n = ready.back();
      ready.pop_back();
      ++done;
      for (const int e : nodes_[n].out) {
        if (--waiting[edges_[e].to] == 0) ready.push_back(edges_[e].to);
      }
    }
    if (done == nodes_.size()) return;
    // The first element in the file whose input is on the loop.
    const LdElement* first = nullptr;
    for (const Edge& edge : edges_) {
      const Circuit& c = circuits_[edge.circuit];
      if (c.kind != Circuit::kLeaf || waiting[edge.from] == 0) continue;
      const int element = leaves_[c.a].element;
      if (element == kNone) continue;
      if (first == nullptr || element < first - elements_.data()) {
        first = &elements_[element];
      }
    }
    if (first == nullptr) first = &elements_.front();
    Fail(*first, first->place,
         "wired in a loop: its output comes back round to its input");
  }

  // --- Series and parallel --------------------------------------------------

  static uint64_t Pair(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) |
           static_cast<uint32_t>(to);
  }

  int Combine(Circuit::Kind kind, int a, int b) {
    if (kind == Circuit::kSeries) {
      if (a == wire_) return b;
      if (b == wire_) return a;
    } else if (a == wire_ && b == wire_) {
      return wire_;
    }
    Circuit c;
    c.kind = kind;
    c.a = a;
    c.b = b;
    const Circuit& first = circuits_[a];
    const Circuit& second = circuits_[b];
    const bool a_first = Before(first.y, first.x, second.y, second.x);
    c.y = a_first ? first.y : second.y;
    c.x = a_first ? first.x : second.x;
    c.leaves = first.leaves + second.leaves;
    if (c.leaves > most_leaves_) {
      const Leaf& leaf = leaves_[FirstLeaf(a)];
      const LdElement& element =
          elements_[leaf.element == kNone ? 0 : leaf.element];
      Fail(element, element.place,
           "its network is wired so tangled that drawing it in series and "
           "parallel rows repeats more than " +
               std::to_string(most_leaves_) + " elements");
    }
    circuits_.push_back(c);
    return static_cast<int>(circuits_.size()) - 1;
  }

  int FirstLeaf(int circuit) const {
    while (circuits_[circuit].kind != Circuit::kLeaf) {
      circuit = circuits_[circuit].a;
    }
    return circuits_[circuit].a;
  }

  void AddEdge(int from, int to, int circuit) {
    const auto [at, added] =
        pairs_.try_emplace(Pair(from, to), static_cast<int>(edges_.size()));
    if (!added) {
      Edge& edge = edges_[at->second];
      edge.circuit = Combine(Circuit::kParallel, edge.circuit, circuit);
      return;
    }
    edges_.push_back(Edge{from, to, circuit, true});
    nodes_[from].out.push_back(at->second);
    ++nodes_[from].out_count;
    nodes_[to].in.push_back(at->second);
    ++nodes_[to].in_count;
  }

  void RemoveEdge(int e) {
    Edge& edge = edges_[e];
    edge.alive = false;
    pairs_.erase(Pair(edge.from, edge.to));
    --nodes_[edge.from].out_count;
    --nodes_[edge.to].in_count;
  }

  static void Compact(std::vector<int>* list, const std::vector<Edge>& edges) {
    std::erase_if(*list, [&edges](int e) { return !edges[e].alive; });
  }

  // Replaces `n` and its wires by a wire from each element before it to each
  // after it; series when it has one of each.
  void Dissolve(int n, std::vector<int>* todo) {
    Node& node = nodes_[n];
    Compact(&node.in, edges_);
    Compact(&node.out, edges_);
    const std::vector<int> in = node.in;
    const std::vector<int> out = node.out;
    for (const int e : in) RemoveEdge(e);
    for (const int e : out) RemoveEdge(e);
    node.in.clear();
    node.out.clear();
    for (const int i : in) {
      for (const int o : out) {
        AddEdge(
            edges_[i].from, edges_[o].to,
            Combine(Circuit::kSeries, edges_[i].circuit, edges_[o].circuit));
      }
    }
    for (const int i : in) todo->push_back(edges_[i].from);
    for (const int o : out) todo->push_back(edges_[o].to);
  }

  void Reduce() {
    std::vector<int> todo(nodes_.size());
    std::iota(todo.begin(), todo.end(), 0);
    for (;;) {
      while (!todo.empty()) {
        const int n = todo.back();
        todo.pop_back();
        const Node& node = nodes_[n];
        if (!node.terminal && node.in_count == 1 && node.out_count == 1) {
          Dissolve(n, &todo);
        }
      }
      // What is left is a bridge: repeat the fewest elements to dissolve
      // one of its nodes, and go on.
      int best = kNone;
      long long best_cost = 0;
      for (size_t n = 0; n < nodes_.size(); ++n) {
        const Node& node = nodes_[n];
        if (node.terminal || node.in_count == 0) continue;
        const long long cost =
            static_cast<long long>(node.in_count) * node.out_count;
        if (best == kNone || cost < best_cost) {
          best = static_cast<int>(n);
          best_cost = cost;
        }
      }
      if (best == kNone) break;
      Node& node = nodes_[best];
      Compact(&node.in, edges_);
      Compact(&node.out, edges_);
      Rung& rung = rungs_[node.component];
      // The side that has one wire is repeated, for each wire of the other.
      if (node.out.size() > 1) {
        for (const int e : node.in) {
          CollectElements(edges_[e].circuit, &rung.repeated);
        }
      }
      if (node.in.size() > 1) {
        for (const int e : node.out) {
          CollectElements(edges_[e].circuit, &rung.repeated);
        }
      }
      Dissolve(best, &todo);
    }
  }

  void CollectElements(int circuit, std::set<int>* out) const {
    std::vector<int> stack{circuit};
    while (!stack.empty()) {
      const Circuit& c = circuits_[stack.back()];
      stack.pop_back();
      if (c.kind == Circuit::kLeaf) {
        if (leaves_[c.a].element != kNone) out->insert(leaves_[c.a].element);
      } else if (c.kind != Circuit::kWire) {
        stack.push_back(c.a);
        stack.push_back(c.b);
      }
    }
  }

  // --- Writing --------------------------------------------------------------

  void WriteRungs() {
    for (Rung& rung : rungs_) {
      rung.y = std::numeric_limits<double>::infinity();
      rung.x = rung.y;
      rung.line = std::numeric_limits<int>::max();
      for (const int l : rung.leaves) {
        const Leaf& leaf = leaves_[l];
        if (Before(leaf.y, leaf.x, rung.y, rung.x)) {
          rung.y = leaf.y;
          rung.x = leaf.x;
        }
        if (leaf.element != kNone) {
          rung.line = std::min(rung.line, elements_[leaf.element].place.line);
        }
      }
    }
    std::vector<int> comments;
    for (size_t e = 0; e < elements_.size(); ++e) {
      const LdElement& element = elements_[e];
      if (element.kind == LdKind::kLabel) {
        Rung rung;
        rung.label = static_cast<int>(e);
        rung.y = element.y;
        rung.x = element.x;
        rung.line = element.place.line;
        rungs_.push_back(std::move(rung));
      } else if (element.kind == LdKind::kComment) {
        comments.push_back(static_cast<int>(e));
      }
    }
    const auto by_place = [](double y1, double x1, int line1, double y2,
                             double x2, int line2) {
      if (y1 != y2) return y1 < y2;
      if (x1 != x2) return x1 < x2;
      return line1 < line2;
    };
    std::vector<int> order(rungs_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const Rung& p = rungs_[a];
      const Rung& q = rungs_[b];
      return by_place(p.y, p.x, p.line, q.y, q.x, q.line);
    });
    std::stable_sort(comments.begin(), comments.end(), [&](int a, int b) {
      const LdElement& p = elements_[a];
      const LdElement& q = elements_[b];
      return by_place(p.y, p.x, p.place.line, q.y, q.x, q.place.line);
    });
    size_t next_comment = 0;
    const auto comments_above = [&](double y) {
      std::string text;
      while (next_comment < comments.size() &&
             elements_[comments[next_comment]].y <= y) {
        if (!text.empty()) text += '\n';
        text += elements_[comments[next_comment++]].text;
      }
      return text;
    };
    int number = 0;
    for (const int r : order) {
      const Rung& rung = rungs_[r];
      out_->Comment(comments_above(rung.y));
      out_->BeginRung(number++, rung.line);
      if (rung.label != kNone) {
        out_->Instruction("LBL", {elements_[rung.label].text});
      } else {
        WriteCircuit(FinalCircuit(rung));
      }
      out_->EndRung();
      if (!rung.repeated.empty()) WarnRepeated(rung);
    }
    out_->Comment(comments_above(std::numeric_limits<double>::infinity()));
  }

  int FinalCircuit(const Rung& rung) {
    Node& source = nodes_[rung.source];
    Compact(&source.out, edges_);
    // Reduced, the rung is one wire from rail to rail.
    return source.out.empty() ? wire_ : edges_[source.out.front()].circuit;
  }

  void WarnRepeated(const Rung& rung) {
    std::string ids;
    int count = 0;
    for (const int e : rung.repeated) {
      if (count > 0) {
        ids += count + 1 == static_cast<int>(rung.repeated.size()) ? " and "
                                                                   : ", ";
      }
      ids += std::to_string(elements_[e].id);
      ++count;
    }
    const LdElement& first = elements_[*rung.repeated.begin()];
    warnings_->push_back(Warning(
        file_, first.place.line,
        std::string(unit_) + ": the network of element" +
            (count == 1 ? " " : "s ") + ids +
            " is not series-parallel (a bridge); drawn as an equivalent "
            "series-parallel circuit with " +
            (count == 1 ? "that element" : "those elements") + " repeated"));
  }

  // The circuit's rows in order: its series parts, or its parallel rows
  // top to bottom.
  void Flatten(int circuit, Circuit::Kind kind, std::vector<int>* parts) const {
    std::vector<int> stack{circuit};
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      if (circuits_[c].kind == kind) {
        stack.push_back(circuits_[c].b);
        stack.push_back(circuits_[c].a);
      } else {
        parts->push_back(c);
      }
    }
    if (kind == Circuit::kParallel) {
      std::stable_sort(parts->begin(), parts->end(), [this](int a, int b) {
        return Before(circuits_[a].y, circuits_[a].x, circuits_[b].y,
                      circuits_[b].x);
      });
    }
  }

  void WriteCircuit(int circuit) {
    // Tasks: a circuit to write, or a marker (its text) to write.
    struct Task {
      int circuit;
      const char* marker;
    };
    std::vector<Task> tasks{{circuit, nullptr}};
    while (!tasks.empty()) {
      const Task task = tasks.back();
      tasks.pop_back();
      if (task.marker != nullptr) {
        out_->Marker(task.marker);
        continue;
      }
      const Circuit& c = circuits_[task.circuit];
      std::vector<int> parts;
      switch (c.kind) {
        case Circuit::kWire:
          break;
        case Circuit::kLeaf:
          WriteLeaf(leaves_[c.a]);
          break;
        case Circuit::kSeries:
          Flatten(task.circuit, Circuit::kSeries, &parts);
          for (auto p = parts.rbegin(); p != parts.rend(); ++p) {
            tasks.push_back({*p, nullptr});
          }
          break;
        case Circuit::kParallel:
          Flatten(task.circuit, Circuit::kParallel, &parts);
          out_->Marker("BST");
          tasks.push_back({0, "BND"});
          for (size_t p = parts.size(); p-- > 0;) {
            tasks.push_back({parts[p], nullptr});
            if (p > 0) tasks.push_back({0, "NXB"});
          }
          break;
      }
    }
  }

  void WriteLeaf(const Leaf& leaf) {
    if (leaf.element == kNone) {
      out_->Instruction("XIC", {leaf.text});
      return;
    }
    const LdElement& element = elements_[leaf.element];
    switch (element.kind) {
      case LdKind::kContact:
        out_->Instruction(ContactMnemonic(element), {element.text});
        break;
      case LdKind::kCoil:
        out_->Instruction(CoilMnemonic(element), {element.text});
        break;
      case LdKind::kJump:
        out_->Instruction("JMP", {element.text});
        break;
      case LdKind::kReturn:
        out_->Instruction("RET", {});
        break;
      case LdKind::kBlock: {
        const std::vector<std::string> operands = BlockOperands(leaf.element);
        out_->Instruction(
            element.type_name,
            std::vector<std::string_view>(operands.begin(), operands.end()));
        break;
      }
      default:
        break;
    }
  }

  static std::string EdgeMark(const LdElement& element) {
    if (element.edge == "rising") return "P";
    if (element.edge == "falling") return "N";
    return "";
  }

  // XIC and XIO; an edge-sensing contact is a block named by its symbol,
  // |P| or |N| (|/P| negated).
  static std::string ContactMnemonic(const LdElement& element) {
    const std::string edge = EdgeMark(element);
    if (edge.empty()) return element.negated ? "XIO" : "XIC";
    return std::string("|") + (element.negated ? "/" : "") + edge + "|";
  }

  // OTE, OTL and OTU; any other coil is a block named by its symbol: (/)
  // negated, (P) and (N) edge-sensing, (SP) and the like for several.
  static std::string CoilMnemonic(const LdElement& element) {
    const std::string edge = EdgeMark(element);
    const std::string storage = element.storage == "set"     ? "S"
                                : element.storage == "reset" ? "R"
                                                             : "";
    if (!element.negated && edge.empty()) {
      if (storage == "S") return "OTL";
      if (storage == "R") return "OTU";
      return "OTE";
    }
    return "(" + std::string(element.negated ? "/" : "") + storage + edge + ")";
  }

  // The instance, then each parameter not in the power flow that is wired:
  // an input as FORMAL:=VALUE, an output as FORMAL=>VARIABLE.
  std::vector<std::string> BlockOperands(int e) {
    const LdElement& element = elements_[e];
    std::vector<std::string> operands;
    if (!element.instance_name.empty()) {
      operands.push_back(element.instance_name);
    }
    for (size_t i = 0; i < element.inputs.size(); ++i) {
      if (static_cast<int>(i) == main_in_[e] || sources_[e][i].empty()) {
        continue;
      }
      operands.push_back(element.inputs[i].formal +
                         ":=" + InputText(e, static_cast<int>(i), 0));
    }
    for (size_t o = 0; o < element.outputs.size(); ++o) {
      // An in-out parameter is written once, as an input.
      if (static_cast<int>(o) == main_out_[e] || IsInOut(element, o)) continue;
      for (const auto& [consumer, input] : consumers_[out_base_[e] + o]) {
        const LdElement& to = elements_[consumer];
        if (to.kind == LdKind::kOutVariable ||
            to.kind == LdKind::kInOutVariable) {
          operands.push_back(element.outputs[o] + "=>" + to.text);
        }
      }
    }
    return operands;
  }

  // The value wired into input `i` of element `e`: what each wire brings,
  // OR-ed.
  std::string InputText(int e, int i, int depth) {
    std::string text;
    const std::vector<Source>& sources = sources_[e][i];
    for (const Source& s : sources) {
      if (!text.empty()) text += " OR ";
      text += SourceText(s, depth);
    }
    if (text.size() > kLongestLogic) {
      const LdElement& element = elements_[e];
      Fail(element, element.place,
           "the logic wired to its input " + element.inputs[i].formal +
               " is too large to write");
    }
    return text;
  }

  std::string SourceText(const Source& s, int depth) {
    if (s.rail) return "TRUE";
    const LdElement& from = elements_[s.element];
    switch (from.kind) {
      case LdKind::kBlock: {
        const std::string& formal = from.outputs[s.slot];
        const std::string& name =
            from.instance_name.empty() ? from.type_name : from.instance_name;
        return formal.empty() ? name : name + "." + formal;
      }
      case LdKind::kContact:
      case LdKind::kCoil:
        return Logic(s.element, depth);
      default: {
        if (!from.negated) return from.text;
        const bool plain = from.text.find(' ') == std::string::npos;
        return plain ? "NOT " + from.text : "NOT (" + from.text + ")";
      }
    }
  }

  // The logic at a contact's or coil's output, as an expression.
  std::string Logic(int e, int depth) {
    if (const auto known = logic_.find(e); known != logic_.end()) {
      return known->second;
    }
    const LdElement& element = elements_[e];
    if (!visiting_.insert(e).second) {
      Fail(element, element.place,
           "wired in a loop: its output comes back round to its input");
    }
    if (depth > kDeepestLogic) {
      Fail(element, element.place,
           "the logic wired through it is too long a chain to write as an "
           "operand");
    }
    std::string before = element.inputs.empty() || sources_[e][0].empty()
                             ? std::string("TRUE")
                             : InputText(e, 0, depth + 1);
    std::string text;
    if (element.kind == LdKind::kCoil) {
      text = before;
    } else {
      std::string term = element.text;
      const std::string edge = EdgeMark(element);
      if (!edge.empty()) term = edge + "(" + term + ")";
      if (element.negated) term = "NOT " + term;
      if (before == "TRUE") {
        text = term;
      } else {
        if (before.find(" OR ") != std::string::npos) {
          before = "(" + before + ")";
        }
        text = before + " AND " + term;
      }
    }
    visiting_.erase(e);
    return logic_.emplace(e, std::move(text)).first->second;
  }

  const std::vector<LdElement>& elements_;
  std::string_view unit_;
  const std::string& file_;
  ListingWriter* out_;
  std::vector<std::string>* warnings_;

  std::unordered_map<long long, int> index_;
  std::unordered_map<std::string, int> connectors_;
  std::vector<std::vector<std::vector<Source>>> sources_;  // element, input
  std::vector<int> out_base_;  // each element's first output pin
  std::vector<std::vector<std::pair<int, int>>> consumers_;  // by output pin
  std::vector<int> main_in_;
  std::vector<int> main_out_;
  std::vector<bool> drawn_;
  std::unordered_map<int, std::string> logic_;
  std::set<int> visiting_;

  std::vector<int> parent_;  // points, joined by wires
  std::vector<bool> from_rail_;
  std::vector<bool> to_rail_;
  std::vector<Leaf> leaves_;
  std::vector<int> leaf_in_;
  std::vector<int> leaf_out_;
  std::set<int> unconnected_;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::unordered_map<uint64_t, int> pairs_;
  std::vector<Circuit> circuits_;
  int wire_ = 0;
  long long most_leaves_ = 0;
  std::vector<Rung> rungs_;
};

}  // namespace

void WriteLdNetworks(const std::vector<LdElement>& elements,
                     std::string_view unit, const std::string& file,
                     ListingWriter* out, std::vector<std::string>* warnings) {
  Networks(elements, unit, file, out, warnings).Write();
}

}  // namespace exports
