// The viewing commands of ladderview: Open, Find, Find next, Go to and
// Print, and what the window shows of the selection beyond its box (the
// place of an exported rung, the uses of the selected element's tags).
// What they find and where pages end is decided below the window.
#include <QAction>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/error_box.h"
#include "app/find_dialog.h"
#include "app/frm_main.h"
#include "app/image_control.h"
#include "app/status_bar.h"
#include "compare/old_of_line.h"
#include "exports/places.h"
#include "exports/rung_text.h"
#include "exports/tag_scope.h"
#include "ladder/error.h"
#include "ladder/find.h"
#include "ladder/output_file.h"
#include "ladder/rungs.h"
#include "raster/page_printer.h"

namespace rungwise {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Asks for one line of text in a dialog of the window; nothing when the
// user cancels or leaves it empty.
std::optional<QString> AskText(QWidget* parent, const QString& name,
                               const QString& title, const QString& label,
                               const QString& text) {
  QInputDialog dialog(parent);
  dialog.setObjectName(name);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setTextValue(text);
  dialog.setInputMode(QInputDialog::TextInput);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QString value = dialog.textValue().trimmed();
  if (value.isEmpty()) return std::nullopt;
  return value;
}

// "1 page", "4 pages".
QString Pages(int pages) {
  return QStringLiteral("%1 %2").arg(pages).arg(
      pages == 1 ? QCoreApplication::translate("TFrmMain", "page")
                 : QCoreApplication::translate("TFrmMain", "pages"));
}

}  // namespace

void TFrmMain::Open1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    QFileDialog dialog(this, QCoreApplication::translate("TFrmMain", "打开"),
                       QFileInfo(file_).absolutePath());
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QCoreApplication::translate("TFrmMain",
                                     "Ladder listings and exports (*.txt "
                                     "*.L5X *.l5x *.L5K *.l5k *.xml)"),
         QCoreApplication::translate("TFrmMain", "All files (*)")});
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) OpenFile(files.first());
  });
}

void TFrmMain::Find1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    const std::optional<FindRequest> asked =
        AskFind(this, {find_text_, find_options_});
    if (!asked) return;
    find_text_ = asked->text;
    find_options_ = asked->options;
    FindAgain(true);
  });
}

void TFrmMain::FindNext1Click() {
  // While comparing, Find next steps from change to change.
  if (change_marks() != nullptr) {
    NextChange();
    return;
  }
  if (!Viewer()) return;
  // Nothing to look for yet: ask, as Find does.
  if (find_text_.isEmpty()) {
    Find1Click();
    return;
  }
  ReportingErrors([this] { FindAgain(true); });
}

void TFrmMain::FindPrevious1Click() {
  if (!Viewer()) return;
  if (change_marks() != nullptr) {
    PreviousChange();
    return;
  }
  if (find_text_.isEmpty()) {
    Find1Click();
    return;
  }
  ReportingErrors([this] { FindAgain(false); });
}

void TFrmMain::FindAgain(bool forward) {
  const std::string text = find_text_.toStdString();
  // Every hit is marked, so every hit is found first; the last search's
  // hits serve while neither the text nor the listing changed.
  const HitsOf wanted{text, find_options_, reads_};
  if (!(hits_of_ == wanted)) {
    hits_ = ladder::FindAll(*listing_, text, find_options_);
    hits_of_ = wanted;
    model_.OverlayChanged();
  }
  const int selected = ladder().selection().first;
  const auto step = [&](int lines) {
    return forward
               ? ladder::HitAfter(hits_, selected, lines)
               : ladder::HitBefore(hits_, selected < 0 ? 0 : selected, lines);
  };
  // A hit in the part of a long listing not laid out yet is there once the
  // rest is, as End lays it out. Past a line that stops the drawing, the
  // hits that are drawn are gone to.
  int line = step(static_cast<int>(listing_->size()));
  if (line >= ladder().count()) {
    if (!LayOutTheRest()) return;
    if (line >= ladder().count()) line = step(ladder().count());
  }
  if (line < 0) {
    Redraw();  // the marks of the last search go
    Tell(QCoreApplication::translate("TFrmMain", "\"%1\" not found")
             .arg(find_text_));
    return;
  }
  // The operand found in a tall block comes into view, not only its top.
  const ladder::ElementBox found =
      ladder::FoundBox(*listing_, static_cast<size_t>(line), text,
                       ladder().table()[line], find_options_);
  JumpTo(line, ladder::ScrollToShow(found, model_.position(), PictureRows()));
  const auto counted = std::lower_bound(hits_.begin(), hits_.end(), line);
  TellCount(QCoreApplication::translate("TFrmMain", "hit"),
            static_cast<int>(counted - hits_.begin()),
            static_cast<int>(hits_.size()));
}

void TFrmMain::TellCount(const QString& what, int index, int count) {
  // After the place of an exported rung, if it has one.
  const int line = ladder().selection().first;
  const std::string place =
      line >= 0 ? exports::PlaceOfLine(program_, line) : std::string();
  QString text = QCoreApplication::translate("TFrmMain", "%1 %2 of %3")
                     .arg(what)
                     .arg(index + 1)
                     .arg(count);
  if (!place.empty()) text += QStringLiteral("; ") + FromUtf8(place);
  Tell(text);
}

void TFrmMain::Copy1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    const int line = ladder().selection().first;
    if (line < 0 || !listing_) return;
    QString text;
    if (const exports::RungOrigin* rung = program_.RungOfLine(line)) {
      // As the export holds it.
      text = FromUtf8(
          exports::RungTextOfLines(*listing_, rung->sor_line, rung->eor_line));
    } else {
      // The listing's own lines, SOR to EOR; another line alone.
      const ladder::RungTable rungs(*listing_);
      const ladder::Rung* own = rungs.RungOfLine(line);
      const int first = own != nullptr ? own->sor_line : line;
      const int last = own != nullptr ? own->last_line : line;
      for (int i = first; i <= last; ++i) {
        text +=
            FromUtf8(listing_->ToUtf8(listing_->line(static_cast<size_t>(i))));
        text += u'\n';
      }
    }
    QGuiApplication::clipboard()->setText(text);
    Tell(QCoreApplication::translate("TFrmMain", "rung copied"));
  });
}

void TFrmMain::Goto1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    const std::optional<QString> target = AskText(
        this, QStringLiteral("GotoDialog"),
        QCoreApplication::translate("TFrmMain", "转到"),
        QCoreApplication::translate(
            "TFrmMain", "Rung number, or routine and rung (MainRoutine 12):"),
        QString());
    if (!target) return;
    const ladder::RungTable rungs(*listing_);
    // A bare number is a rung of the routine the reader looks at.
    const int picture_top = model_.DiagramY(0);
    const int picture_bottom = model_.DiagramY(PictureRows());
    const int selected = ladder().selection().first;
    bool selected_shown = false;
    if (selected >= 0) {
      const ladder::ElementBox box = ladder().table()[selected];
      selected_shown = box.bottom >= picture_top && box.top <= picture_bottom;
    }
    const exports::RoutineOrigin* on_screen = exports::RoutineOnScreen(
        program_, picture_top + (picture_bottom - picture_top) / 3, selected,
        selected_shown,
        [this](int line) { return ladder().table()[line].top; });
    const std::optional<int> line = exports::FindGoToTarget(
        program_, rungs, target->toStdString(), on_screen);
    if (!line || !JumpToTopOf(*line)) {
      Tell(QCoreApplication::translate("TFrmMain", "rung \"%1\" not found")
               .arg(*target));
    }
  });
}

void TFrmMain::Descriptions1Click() {
  auto* item = findChild<QAction*>(QStringLiteral("Descriptions1"));
  if (!Viewer()) {
    // Nothing changes in the basic build; neither does the mark.
    if (item != nullptr) item->setChecked(listing_->descriptions_shown());
    return;
  }
  const bool shown =
      item != nullptr ? item->isChecked() : !listing_->descriptions_shown();
  if (shown == listing_->descriptions_shown()) return;
  ReportingErrors([this, shown] {
    LayOutAgain([&] { listing_->set_descriptions_shown(shown); });
  });
}

void TFrmMain::Print1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    // The error box has told already why there is nothing to print.
    if (!file_read_) {
      throw ladder::Error("Nothing to print: \"" + file_.toStdString() +
                          "\" was not read");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(file_).fileName());
    // The tool's PDF has the same pages, unless the user picks others.
    printer.setPageLayout(raster::StandardPageLayout());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    Tell(QString());  // what the last print told is past
    const bool to_file = printer.outputFormat() == QPrinter::PdfFormat &&
                         !printer.outputFileName().isEmpty();
    if (to_file) {
      std::vector<std::string> shown = {QFile::encodeName(file_).toStdString()};
      if (comparison_) shown.push_back(compared_file_);
      if (const std::optional<std::string> refused = ladder::ReplacesInput(
              QFile::encodeName(printer.outputFileName()).toStdString(),
              shown)) {
        throw ladder::Error(*refused);
      }
    }
    // A long listing takes a while: its progress shows, with a way out.
    QProgressDialog progress(
        QCoreApplication::translate("TFrmMain", "Printing..."),
        QCoreApplication::translate("TFrmMain", "Cancel"), 0, 1, this);
    progress.setObjectName(QStringLiteral("PrintProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    const raster::PrintProgress step = [&progress](int done, int pages) {
      progress.setMaximum(pages);
      progress.setValue(done);  // lets the events in, the cancel among them
      return !progress.wasCanceled();
    };
    // A listing that stops the drawing prints what the window shows of it.
    raster::PrintResult result;
    if (to_file) {
      // Made in memory and then written, so that a full disk is told.
      QByteArray pdf;
      result = raster::PrintDiagramToPdf(
          *listing_, file_,
          [&printer](QPdfWriter& writer) {
            writer.setPageLayout(printer.pageLayout());
            writer.setResolution(printer.resolution());
            writer.setTitle(printer.docName());
          },
          &pdf, step);
      if (result.painted && !result.cancelled) {
        const QString output = printer.outputFileName();
        if (const std::optional<std::string> failure = ladder::WriteOutputFile(
                QFile::encodeName(output).toStdString(),
                std::string_view(pdf.constData(),
                                 static_cast<size_t>(pdf.size())))) {
          throw ladder::Error(
              ladder::CannotWrite(output.toStdString(), *failure));
        }
      }
    } else {
      result = raster::PrintDiagram(printer, *listing_, file_, step);
    }
    progress.reset();
    if (!result.painted) {
      throw ladder::Error("Cannot print on \"" +
                          printer.printerName().toStdString() + "\"");
    }
    if (result.cancelled) {
      Tell(to_file ? QCoreApplication::translate(
                         "TFrmMain", "printing cancelled; nothing written")
                   : QCoreApplication::translate("TFrmMain",
                                                 "printing cancelled after %1")
                         .arg(Pages(result.pages)));
      return;
    }
    if (result.error) {
      // As in the window, what comes before the line that stops the drawing.
      Tell(Pages(result.pages) +
           QCoreApplication::translate("TFrmMain",
                                       " printed; the drawing stops"));
      PostErrorBox(*result.error);
      return;
    }
    Tell(Pages(result.pages) +
         QCoreApplication::translate("TFrmMain", " printed"));
  });
}

void TFrmMain::SelectLineAt(int line, int scroll, int shown) {
  // Across, the element comes into view as well.
  model_.SelectLine(
      line, scroll,
      ladder::ScrollAcrossToShow(ladder().table()[shown >= 0 ? shown : line],
                                 model_.across(), PictureColumns()));
  // The scroll bars follow; the picture is drawn there already.
  ScrollBar1_->setValue(model_.position());
  ScrollBar2_->setValue(model_.across());
  // A pointer resting on the picture has another diagram point under it.
  if (const QPoint at = Image1_->mapFromGlobal(QCursor::pos());
      Image1_->rect().contains(at)) {
    ShowPointerAt(at);
  }
  ShowPlace();
}

void TFrmMain::ShowPlace() {
  const int line = ladder().selection().first;
  if (!Viewer() || line < 0) return;
  // A plain listing has no place to tell; what was told there goes.
  SetPanelText(2, exports::PlaceOfLine(program_, line));
  ShowSelectedUses();
}

void TFrmMain::Tell(const QString& text) { StatusBar1_->SetPanelText(2, text); }

const ladder::CrossReference& TFrmMain::Xref() {
  if (!xref_) {
    xref_ = std::make_unique<ladder::CrossReference>(
        *listing_, ladder::PlaceNames{}, exports::TagRulesOf(program_));
  }
  return *xref_;
}

QString TFrmMain::SelectedUses() {
  const int line = ladder().selection().first;
  if (line < 0 || !listing_) return {};
  // An export's places as rungwise xref names them: routine and rung as
  // the export numbers it, not the lines of the listing made of it.
  ladder::PlaceNames names;
  if (program_.format != exports::Format::kListing) {
    names.rung = [this](int at, int /*rung*/) {
      return exports::PlaceOfLine(program_, at);
    };
  }
  return FromUtf8(ladder::DescribeUsesOfLine(Xref(), *listing_, line, names));
}

QString TFrmMain::OldOfSelected() const {
  const int line = ladder().selection().first;
  if (!comparison_ || line < 0) return {};
  const compare::OldOfLine old =
      compare::OldOfNewLine(comparison_->diff, comparison_->old_version, line);
  if (!old.changed) return {};
  if (old.added) {
    return QCoreApplication::translate("TFrmMain", "new in this version");
  }
  return QCoreApplication::translate("TFrmMain", "was: %1")
      .arg(FromUtf8(old.old_text));
}

bool TFrmMain::ShowUsesTip(QHelpEvent* event) {
  const int line = ladder().selection().first;
  QString tip;
  if (Viewer() && line >= 0 && line < ladder().count()) {
    const ladder::ElementBox& box = ladder().table()[line];
    const QPoint at = Unzoomed(event->pos());
    const int x = model_.DiagramX(at.x());
    const int y = model_.DiagramY(at.y());
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) {
      tip = SelectedUses();
      // While comparing, what the old version had there comes first.
      const QString was = OldOfSelected();
      if (!was.isEmpty()) tip = tip.isEmpty() ? was : was + u'\n' + tip;
    }
  }
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(event->globalPos(), tip, Image1_);
  }
  return true;
}

}  // namespace rungwise
