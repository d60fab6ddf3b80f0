#include "exports/plcopen_reader.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "exports/diagnostics.h"
#include "exports/ld_network.h"
#include "exports/listing_writer.h"
#include "exports/xml_input.h"

namespace exports {
namespace {

std::string Trimmed(const QString& text) { return Utf8(text.trimmed()); }

// The ladder elements a body holds, by their element names.
struct KindName {
  const char16_t* name;
  LdKind kind;
};
constexpr KindName kKinds[] = {
    {u"leftPowerRail", LdKind::kLeftRail},
    {u"rightPowerRail", LdKind::kRightRail},
    {u"contact", LdKind::kContact},
    {u"coil", LdKind::kCoil},
    {u"block", LdKind::kBlock},
    {u"inVariable", LdKind::kInVariable},
    {u"outVariable", LdKind::kOutVariable},
    {u"inOutVariable", LdKind::kInOutVariable},
    {u"jump", LdKind::kJump},
    {u"label", LdKind::kLabel},
    {u"return", LdKind::kReturn},
    {u"connector", LdKind::kConnector},
    {u"continuation", LdKind::kContinuation},
    {u"comment", LdKind::kComment},
};

class PlcOpenReader {
 public:
  PlcOpenReader(std::string_view bytes, const std::string& file_name)
      : in_(bytes, file_name), xml_(in_.xml()), file_(file_name) {}

  void Read(Program* out) {
    in_.CheckAttributes();
    in_.ReadRoot("a PLCopen project");
    if (!InNamespace() || xml_.name() != u"project") {
      const auto [line, column] = in_.RootPlace();
      ThrowReadError(file_, line, column,
                     "not a PLCopen project: the document is <" +
                         Utf8(xml_.name()) +
                         ">, not <project> of the TC6 "
                         "namespace");
    }
    while (!xml_.atEnd()) {
      if (in_.Next() != QXmlStreamReader::StartElement) continue;
      const QStringView name = xml_.name();
      if (name == u"pou") {
        Pou();
      } else if (name == u"globalVars") {
        Variables("", false);
      } else if (name == u"dataTypes" || name == u"fileHeader" ||
                 name == u"contentHeader" || name == u"documentation" ||
                 name == u"addData") {
        xml_.skipCurrentElement();
      }
    }
    in_.FailIfBroken();
    if (!seen_pou_) {
      out->warnings.push_back(
          Warning(file_, 1, "the project holds no POU; nothing to draw"));
    }
    writer_.End();
    writer_.MoveInto(out);
    out->format = Format::kPlcOpen;
    out->warnings.insert(out->warnings.end(), warnings_.begin(),
                         warnings_.end());
  }

 private:
  bool InNamespace() const {
    const QStringView uri = xml_.namespaceUri();
    for (const std::string_view known : kTc6Namespaces) {
      if (uri == QLatin1StringView(known.data(),
                                   static_cast<qsizetype>(known.size()))) {
        return true;
      }
    }
    return false;
  }

  // Reads the children of the element just started: `each` for each child
  // start element, which must read it through (or skip it).
  template <typename Each>
  void Children(Each each) {
    for (;;) {
      const QXmlStreamReader::TokenType token = in_.Next();
      if (token == QXmlStreamReader::StartElement) {
        each(xml_.name());
      } else if (token == QXmlStreamReader::EndElement ||
                 token == QXmlStreamReader::Invalid) {
        break;
      }
    }
    in_.FailIfBroken();
  }

  [[noreturn]] void FailAt(int line, int column, const std::string& text) {
    ThrowReadError(file_, line, column, text);
  }

  void Pou() {
    seen_pou_ = true;
    const int line = in_.token_line();
    const int column = in_.token_column();
    const std::string name = in_.Attribute(QLatin1StringView("name"));
    if (name.empty()) FailAt(line, column, "a <pou> without a name");
    const std::string type = in_.Attribute(QLatin1StringView("pouType"));
    ListingWriter later;  // its actions and transitions, after its body
    std::vector<std::string> later_warnings;
    bool body = false;
    Children([&](QStringView child) {
      if (child == u"interface") {
        Children([&](QStringView vars) {
          if (vars == u"returnType" || vars == u"documentation" ||
              vars == u"addData") {
            xml_.skipCurrentElement();
          } else {
            // A POU's external variables are the configuration's; a
            // function block's inputs and outputs are written and read by
            // its callers.
            const bool parameters =
                type == "functionBlock" &&
                (vars == u"inputVars" || vars == u"outputVars" ||
                 vars == u"inOutVars");
            Variables(name, vars != u"externalVars",
                      parameters ? Utf8(vars.chopped(4)) : std::string());
          }
        });
      } else if (child == u"actions" || child == u"transitions") {
        const bool action = child == u"actions";
        // What is told of them comes after the body's, as they do.
        warnings_.swap(later_warnings);
        Children([&](QStringView part) {
          if (part != (action ? u"action" : u"transition")) {
            xml_.skipCurrentElement();
            return;
          }
          const int part_line = in_.token_line();
          const std::string part_name =
              in_.Attribute(QLatin1StringView("name"));
          Children([&](QStringView content) {
            if (content == u"body") {
              Body(name, part_name, action ? "action" : "transition", part_line,
                   &later);
            } else {
              xml_.skipCurrentElement();
            }
          });
        });
        warnings_.swap(later_warnings);
      } else if (child == u"body" && !body) {
        body = true;
        Body(name, "", KindOfPou(type), line, &writer_);
      } else {
        xml_.skipCurrentElement();
      }
    });
    if (!body) {
      writer_.RoutineNotShown(name, "", line,
                              KindOfPou(type) + " without a body", {});
    }
    writer_.Append(std::move(later));
    warnings_.insert(warnings_.end(), later_warnings.begin(),
                     later_warnings.end());
  }

  static std::string KindOfPou(const std::string& type) {
    if (type == "functionBlock") return "function block";
    if (type == "function") return "function";
    return "program";
  }

  // The variables of the declaration just started: `owner`'s own, or the
  // configuration's (no owner); an address makes the name stand for it.
  // `usage` (input, output, inOut) makes them parameters of a function
  // block, whose calls pass their operands by formal name. Their
  // documentation describes them: an external variable's is what its POU's
  // lines show, the configuration's variable keeping its own elsewhere.
  void Variables(const std::string& owner, bool own,
                 const std::string& usage = {}) {
    Children([&](QStringView child) {
      if (child != u"variable") {
        xml_.skipCurrentElement();
        return;
      }
      const std::string name = in_.Attribute(QLatin1StringView("name"));
      const std::string address = in_.Attribute(QLatin1StringView("address"));
      if (!usage.empty()) {
        writer_.Parameter(owner, name, usage, false);
      } else if (own) {
        writer_.OwnTag(owner, name);
      }
      if (!address.empty()) {
        writer_.Alias(own ? owner : std::string(), name, address);
      }
      Children([&](QStringView part) {
        if (part == u"documentation") {
          writer_.Description(owner, name, Documentation());
        } else {
          xml_.skipCurrentElement();
        }
      });
    });
  }

  // The text of the <documentation> just started: plain text or XHTML, one
  // line a paragraph or line of it, each trimmed, blank ones dropped.
  std::string Documentation() {
    QString block;  // since the last paragraph's end
    std::string text;
    const auto end_block = [&] {
      for (const QStringView line : QStringView(block).split(u'\n')) {
        const std::string trimmed = Utf8(line.trimmed());
        if (trimmed.empty()) continue;
        if (!text.empty()) text += '\n';
        text += trimmed;
      }
      block.clear();
    };
    for (int depth = 1; depth > 0 && !xml_.atEnd();) {
      switch (in_.Next()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
          block += xml_.text();
          break;
        case QXmlStreamReader::StartElement:
          ++depth;
          if (xml_.name() == u"p" || xml_.name() == u"br") end_block();
          break;
        case QXmlStreamReader::EndElement:
          --depth;
          if (xml_.name() == u"p") end_block();
          break;
        default:
          break;
      }
    }
    in_.FailIfBroken();
    end_block();
    return text;
  }

  // A body of a POU (`part` empty) or of its action or transition `part`.
  void Body(const std::string& pou, const std::string& part,
            const std::string& what, int line, ListingWriter* out) {
    bool written = false;
    Children([&](QStringView language) {
      if (written) {
        xml_.skipCurrentElement();
        return;
      }
      const std::string unit = RoutineName(pou, part);
      if (language == u"LD") {
        written = true;
        std::vector<LdElement> elements;
        Ladder(unit, &elements);
        out->BeginRoutine(pou, part, line);
        WriteLdNetworks(elements, unit, file_, out, &warnings_);
      } else if (language == u"ST" || language == u"IL") {
        written = true;
        std::string text = Trimmed(in_.ElementText());
        const int lines = text.empty()
                              ? 0
                              : 1 + static_cast<int>(std::count(
                                        text.begin(), text.end(), '\n'));
        NotShown(pou, part, line,
                 std::string(language == u"ST" ? "structured text "
                                               : "instruction list ") +
                     what + " of " + Count(lines, "line", "lines"),
                 std::move(text), out);
      } else if (language == u"FBD" || language == u"SFC") {
        written = true;
        const bool sfc = language == u"SFC";
        std::string source;
        int count = 0;
        Children([&](QStringView element) {
          if (!sfc || element == u"step") ++count;
          source += Utf8(element);
          for (const QXmlStreamAttribute& a : xml_.attributes()) {
            source += " " + Utf8(a.name()) + "=\"" + Utf8(a.value()) + "\"";
          }
          source += ' ';
          source += Trimmed(in_.ElementText());
          source += '\n';
        });
        NotShown(pou, part, line,
                 std::string(sfc ? "sequential function chart "
                                 : "function block diagram ") +
                     what + " of " +
                     Count(count, sfc ? "step" : "element",
                           sfc ? "steps" : "elements"),
                 std::move(source), out);
      } else {
        xml_.skipCurrentElement();
      }
    });
    if (!written) {
      NotShown(pou, part, line, what + " body in no language read here", {},
               out);
    }
  }

  static std::string Count(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
  }

  void NotShown(const std::string& pou, const std::string& part, int line,
                const std::string& what, std::string source,
                ListingWriter* out) {
    out->RoutineNotShown(pou, part, line, what, std::move(source));
    const bool vowel =
        std::string_view("aeiou").find(what.front()) != std::string_view::npos;
    warnings_.push_back(Warning(file_, line,
                                RoutineName(pou, part) +
                                    (vowel ? " is an " : " is a ") + what +
                                    "; shown as a remark"));
  }

  // The elements of an LD body.
  void Ladder(const std::string& unit, std::vector<LdElement>* elements) {
    Children([&](QStringView name) {
      const KindName* kind = nullptr;
      for (const KindName& k : kKinds) {
        if (name == k.name) kind = &k;
      }
      if (kind == nullptr) {
        warnings_.push_back(Warning(
            file_, in_.token_line(),
            unit + ": <" + Utf8(name) + "> is not drawn in a ladder body"));
        xml_.skipCurrentElement();
        return;
      }
      elements->push_back(Element(unit, kind->kind));
    });
  }

  LdElement Element(const std::string& unit, LdKind kind) {
    LdElement element;
    element.kind = kind;
    element.place = {in_.token_line(), in_.token_column()};
    const std::string tag = Utf8(xml_.name());
    const QStringView id =
        xml_.attributes().value(QLatin1StringView("localId"));
    bool number = false;
    element.id = id.toLongLong(&number);
    if (!number) {
      FailAt(element.place.line, element.place.column,
             unit + ": a <" + tag + "> without a localId number");
    }
    const auto flag = [this](const char* name) {
      const QStringView value =
          xml_.attributes().value(QLatin1StringView(name));
      return value == u"true" || value == u"1";
    };
    element.negated = flag("negated");
    element.storage = in_.Attribute(QLatin1StringView("storage"));
    element.edge = in_.Attribute(QLatin1StringView("edge"));
    element.type_name = in_.Attribute(QLatin1StringView("typeName"));
    element.instance_name = in_.Attribute(QLatin1StringView("instanceName"));
    if (kind == LdKind::kJump || kind == LdKind::kLabel) {
      element.text = in_.Attribute(QLatin1StringView("label"));
    } else if (kind == LdKind::kConnector || kind == LdKind::kContinuation) {
      element.text = in_.Attribute(QLatin1StringView("name"));
    }
    Children([&](QStringView child) {
      if (child == u"position") {
        element.x = xml_.attributes().value(QLatin1StringView("x")).toDouble();
        element.y = xml_.attributes().value(QLatin1StringView("y")).toDouble();
        xml_.skipCurrentElement();
      } else if (child == u"connectionPointIn") {
        element.inputs.push_back(Input());
      } else if (child == u"variable" || child == u"expression") {
        element.text = Trimmed(in_.ElementText());
      } else if (child == u"content") {
        element.text = Utf8(in_.ElementText());
      } else if (child == u"inputVariables" || child == u"inOutVariables" ||
                 child == u"outputVariables") {
        Parameters(child, &element);
      } else {
        xml_.skipCurrentElement();
      }
    });
    return element;
  }

  // A block's parameters of one kind, in order.
  void Parameters(QStringView kind, LdElement* block) {
    Children([&](QStringView child) {
      if (child != u"variable") {
        xml_.skipCurrentElement();
        return;
      }
      const std::string formal =
          in_.Attribute(QLatin1StringView("formalParameter"));
      LdInput input;
      Children([&](QStringView point) {
        if (point == u"connectionPointIn" && kind != u"outputVariables") {
          input = Input();
        } else {
          xml_.skipCurrentElement();
        }
      });
      if (kind != u"outputVariables") {
        input.formal = formal;
        input.in_out = kind == u"inOutVariables";
        block->inputs.push_back(std::move(input));
      }
      if (kind != u"inputVariables") block->outputs.push_back(formal);
    });
  }

  // A connectionPointIn just started: its wires.
  LdInput Input() {
    LdInput input;
    Children([&](QStringView child) {
      if (child == u"connection") {
        LdConnection connection;
        connection.place = {in_.token_line(), in_.token_column()};
        const QStringView ref =
            xml_.attributes().value(QLatin1StringView("refLocalId"));
        bool number = false;
        connection.ref = ref.toLongLong(&number);
        if (!number) {
          FailAt(connection.place.line, connection.place.column,
                 "a <connection> without a refLocalId number");
        }
        connection.formal = in_.Attribute(QLatin1StringView("formalParameter"));
        input.connections.push_back(std::move(connection));
      }
      xml_.skipCurrentElement();
    });
    return input;
  }

  XmlInput in_;
  QXmlStreamReader& xml_;
  std::string file_;
  ListingWriter writer_;
  std::vector<std::string> warnings_;
  bool seen_pou_ = false;
};

}  // namespace

void ReadPlcOpen(std::string_view bytes, const std::string& file_name,
                 Program* out) {
  PlcOpenReader(bytes, file_name).Read(out);
}

}  // namespace exports
