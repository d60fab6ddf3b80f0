// The main window: the picture of the ladder between tool bar and status
// bar, the scroll bar beside it, and the handlers its events run.
#ifndef APP_FRM_MAIN_H_
#define APP_FRM_MAIN_H_

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/program_read.h"
#include "compare/change_marks.h"
#include "exports/program.h"
#include "ladder/canvas.h"
#include "ladder/find.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/place_history.h"
#include "ladder/scaled_canvas.h"
#include "ladder/window_model.h"
#include "ladder/window_services.h"
#include "ladder/xref.h"

class QFrame;
class QTimer;
class QHelpEvent;
class QScrollBar;

namespace rungwise {

class ImageControl;
class PanelStatusBar;
class ProjectTree;
class XrefDock;
class ToolBar;

// The two programs built from these sources.
enum class Edition {
  kFull,   // the caption follows the selected line; the picture scales down
  kBasic,  // the caption stays; the picture is never scaled
};

// Controls keep the names they have on the form (`Image1`, `ScrollBar1`,
// ...) as object names, so they can be found by name; the members that hold
// them add the trailing underscore of every member.
class TFrmMain : public QMainWindow, public ladder::WindowServices {
 public:
  static constexpr const char* kCaption = ladder::kCaption;
  static constexpr const char* kListingFile = ladder::kListingFileName;

  // Creates every control, then runs FormCreate, which loads the listing
  // from the current directory.
  explicit TFrmMain(Edition edition, QWidget* parent = nullptr);
  // The same with `file` (a listing or an export, by its name as given) in
  // place of temp.txt.
  TFrmMain(Edition edition, const QString& file, QWidget* parent = nullptr);
  // The same, taking `file` from `ahead` when it has been reading it since
  // before the window was asked for.
  TFrmMain(Edition edition, const QString& file,
           std::unique_ptr<ProgramRead> ahead, QWidget* parent = nullptr);
  ~TFrmMain() override;

  // Handlers. Each reports its own failures in the error box.
  void FormCreate();
  void FormClose();
  void ScrollBox1Resize();
  void btn2Click();
  void Exit1Click();
  // A command of the programming environment this viewer does not carry
  // out: ladderview says so in the status bar, and changes nothing else.
  void NotAvailable();
  void Image1MouseDown(Qt::MouseButton button, QPoint at);
  void Image1MouseMove(QPoint at);
  void Image1MouseWheel(int angle, QPoint at);
  // Shift+wheel, or a wheel that turns sideways.
  void Image1MouseWheelAcross(int angle, QPoint at);
  // Ctrl+wheel: a step of zoom a notch, the element under the pointer kept
  // under it.
  void Image1MouseWheelZoom(int angle, QPoint at);
  void ScrollBar1Change(int position);
  void ScrollBar2Change(int position);
  // Shows `file`, a listing or an export, in place of what is shown; when it
  // cannot be opened or read, the error box says so and the window keeps
  // what it shows.
  void OpenFile(const QString& file);
  // The viewing commands of ladderview; in ladderview-basic they do
  // nothing. Open asks for a file, Find for a text (Find next looks for it
  // again after the selection; while comparing, in either program, it steps
  // to the next change), Go to for a rung; Print prints the whole diagram.
  void Open1Click();
  void Find1Click();
  void FindNext1Click();
  // Shift+F3: the hit before the selection (while comparing, the change
  // before), wrapping round at the top.
  void FindPrevious1Click();
  void Goto1Click();
  // View > tag descriptions: an export's descriptions drawn or not; the
  // listing is laid out again, the selected element kept on screen.
  void Descriptions1Click();
  // Ctrl+C: the selected rung to the clipboard, as the export's rung text
  // ("N: XIC(Start)OTE(Motor);") or as its listing lines.
  void Copy1Click();
  void Print1Click();
  // Back (Alt+Left, the mouse's back button) returns to the place the last
  // jump left (a Go to, a Find, a call followed, a routine chosen in the
  // tree or a use in the cross-reference); Forward goes where Back came
  // from.
  void Back1Click();
  void Forward1Click();
  // A double click on an element, or Enter: a JSR goes to the routine it
  // calls, a call of an add-on instruction to the instruction's logic.
  void Image1DblClick(QPoint at);
  void FollowCall();
  // A routine chosen in the project tree: its first rung comes to the top
  // and is selected.
  void ProjectTree1Choose(int routine);
  // Zoom: Ctrl+= a step larger, Ctrl+- a step smaller, Ctrl+0 back to the
  // design's size, Fit width the diagram's width in the picture; from 25% to
  // 400%, drawn at that scale. Presses, the pointer and the panels keep
  // the diagram's own coordinates.
  void ZoomIn1Click();
  void ZoomOut1Click();
  void ZoomReset1Click();
  void FitWidth1Click();
  // Shows the diagram at `zoom`, keeping the diagram point under picture
  // point `anchor` where it is.
  void SetZoom(double zoom, QPoint anchor);
  double zoom() const { return zoom_; }
  // View > Project tree: the tree, closed, comes back.
  void ProjectTree1Show();
  // The cross-reference panel: it lists the uses of the selected element's
  // first tag, or of one typed into its field; a use clicked is gone to.
  void CrossReference1Show();
  void XrefTagTyped(const QString& tag);
  void Xref1Choose(int line);
  // View > wrap an export's long rungs at the picture's width, at 1200
  // pixels (as at the start), or not at all: the listing is laid out again,
  // the selected element kept on screen.
  void WrapAtWindow1Click();
  void WrapAt12001Click();
  void WrapNone1Click();
  // Compares what is shown with `old_file`: the rungs that differ are marked
  // in the picture and Find next steps from change to change. When
  // `old_file` cannot be read, the error box says so and nothing is marked.
  void CompareWith(const QString& old_file);
  // Selects the next change after the selection, as a press on its rung
  // would, and scrolls it into view; does nothing when not comparing.
  void NextChange();
  void PreviousChange();

  // Empties the picture and draws the listing at the scroll bar's position,
  // once. Lets its failure through to the caller.
  void Redraw() { model_.Redraw(); }

  // Window services of the window model.
  ladder::Canvas& NewPicture() override;
  ladder::Canvas* PictureDrawn() override;
  void PictureChanged() override;
  void SetRange(int maximum, int minimum, int large_change) override;
  void SetAcrossRange(int maximum, int large_change) override;
  void SetCaption(std::string_view utf8) override;
  void SetPanelText(int panel, std::string_view utf8) override;

  const ladder::LadderView& ladder() const { return model_.ladder(); }
  const ladder::WindowModel& model() const { return model_; }
  // Where the lines shown came from; its bytes are left to the listing.
  const exports::Program& program() const { return program_; }
  // The file shown, or asked for at start when it could not be read.
  const QString& file() const { return file_; }
  Edition edition() const { return edition_; }
  // The uses of the selected element's tags, shown as the tool tip of the
  // selected element; empty without a selection.
  QString SelectedUses();
  // While comparing, the old version's line where the selected element
  // changed ("was: XIO Stop"), or that it is new; empty else.
  QString OldOfSelected() const;
  // The comparison shown, or null.
  const compare::ChangeMarks* change_marks() const { return marks_.get(); }
  QString PanelText(int panel) const;
  // The project tree dock; null in ladderview-basic.
  ProjectTree* project_tree() const { return ProjectTree1_; }
  XrefDock* xref_dock() const { return XrefDock1_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // In ladderview, the keys no menu item takes scroll the picture: the
  // arrows a step, Page Up and Page Down a picture, Home and End to the top
  // and the bottom.
  void keyPressEvent(QKeyEvent* event) override;
  // A file dropped on the window opens in it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  // After the first picture: lays out the rest of the listing a stretch at
  // a time while the window waits for events, growing the scroll range.
  void Image1Painted();
  void LayOutInBackground();
  // Lays out what is left of a long listing at once: the End key and a
  // thumb let go at the bottom want the true end.
  // With millions of lines left, their progress shows, with Cancel; false
  // when cancelled, the rest then laid out in the background as before.
  bool LayOutTheRest();
  void ScrollBar1Released();
  // Reads `file` into a new listing and hands it to the window model;
  // throws, keeping what is shown, when it cannot.
  void Load(const QString& file);
  // What the third panel tells of the file just read: "" for most.
  // The error box names the rungs of the file read that are drawn as their
  // errors, if any.
  void TellBrokenRungs();
  std::string FileNote() const;
  bool Viewer() const { return edition_ == Edition::kFull; }
  // Scrolls to `scroll`, then selects `line` as a press on it would.
  // `shown`, when given, is the line brought into view across in its place.
  void SelectLineAt(int line, int scroll, int shown = -1);
  // SelectLineAt as a jump: the place left is kept for Back.
  void JumpTo(int line, int scroll, int shown = -1);
  // Selects `line` with its rung (its comment and the remarks above it) at
  // the top of the picture, laying out the rest of a long listing when the
  // line lies there; false when the line is not drawn.
  bool JumpToTopOf(int line);
  ladder::Place Here() const;
  void GoBackTo(const ladder::Place& place);
  // The tree follows the picture: the routine at its top is highlighted.
  void MarkRoutineOnScreen();
  // A point of the picture as the diagram's picture at 100% has it, and the
  // picture's size so (rows and columns of the diagram it shows).
  QPoint Unzoomed(QPoint at) const;
  int PictureRows() const;
  int PictureColumns() const;
  void ShowPointerAt(QPoint at);
  // Lists the routines of what was read in the tree.
  void ShowOutline();
  const ladder::CrossReference& Xref();
  // The panel follows the selection.
  void ShowSelectedUses();
  void ShowTagUses(const QString& tag);
  // Finds the text of the last Find after the selection, or before it.
  void FindAgain(bool forward);
  // Panel 2: "hit 3 of 12", then the selected rung's place in an export.
  void TellCount(const QString& what, int index, int count);
  // Panel 2: for an export, the selected rung's program, routine and number.
  void ShowPlace();
  // What the window tells in panel 2 rather than in the error box.
  void Tell(const QString& text);
  // In the status bar: how many changes the comparison marks.
  void TellChanges();
  // "change 2 of 5" for the change at `line`.
  void TellChangeCount(int line);
  // F3 and Shift+F3 in a comparison: the change at `line` selected and shown.
  void GoToChange(int line);
  bool ShowUsesTip(QHelpEvent* event);

  Edition edition_;
  QString file_;
  // Whether a file has been read and shown (not only the empty listing).
  bool file_read_ = false;
  // The thumb was last dragged to the bottom of the bar.
  bool thumb_at_end_ = false;
  exports::Program program_;
  std::unique_ptr<ladder::Listing> listing_;
  // How an export's long rungs wrap; kWindow follows the picture's width.
  enum class Wrap { kWindow, kDefault, kNone };
  Wrap wrap_ = Wrap::kDefault;
  // The width for wrap_ now.
  int WrapWidth() const;
  // Lays the listing out again when the width its rungs wrap at changed.
  void ApplyWrap();
  // Makes `change` to the layout settings of the listing shown and lays it
  // out again, the selected element kept selected and in view.
  void LayOutAgain(const std::function<void()>& change);
  ladder::WindowModel model_;
  // The last file read, its thread perhaps still deciding the layout of the
  // listing shown: it goes before the listing.
  std::unique_ptr<ProgramRead> reading_;
  int wheel_angle_ = 0;  // turned but not yet a whole notch
  bool painted_ = false;
  QTimer* layout_timer_ = nullptr;
  QString find_text_;  // of the last Find
  ladder::FindOptions find_options_;
  // Every line that shows the text, marked in the picture, and what they
  // are the hits of.
  std::vector<int> hits_;
  struct HitsOf {
    std::string text;
    ladder::FindOptions options;
    int read = -1;
    friend bool operator==(const HitsOf&, const HitsOf&) = default;
  };
  HitsOf hits_of_;
  // The cross-reference of the shown listing, made when first asked for.
  std::unique_ptr<ladder::CrossReference> xref_;
  int wheel_angle_across_ = 0;
  std::unique_ptr<compare::Comparison> comparison_;
  std::unique_ptr<compare::ChangeMarks> marks_;
  ladder::PlaceHistory history_;
  // Files read so far, and which of them the tree lists.
  int reads_ = 0;
  int outline_of_ = -1;
  QString compared_with_;      // the old version's file name
  std::string compared_file_;  // and its path

  ToolBar* tlb1_ = nullptr;
  QFrame* ScrollBox1_ = nullptr;
  ImageControl* Image1_ = nullptr;
  QScrollBar* ScrollBar1_ = nullptr;
  QScrollBar* ScrollBar2_ = nullptr;  // across, shown when needed
  PanelStatusBar* StatusBar1_ = nullptr;
  ProjectTree* ProjectTree1_ = nullptr;
  XrefDock* XrefDock1_ = nullptr;
  double zoom_ = 1.0;
  int wheel_angle_zoom_ = 0;
  // The canvas that draws at the zoom on the picture's, while not at 100%.
  std::unique_ptr<ladder::ScaledCanvas> scaled_;
};

// What a menu item or tool button runs when chosen.
using Handler = void (TFrmMain::*)();

}  // namespace rungwise

#endif  // APP_FRM_MAIN_H_
