// The text editor window over QScintilla.
#include "shell/editor/Unt_syneditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "shell/actions/Unt_actions_icons.h"
#include "shell/services/Unt_filedialog.h"
#include "shell/editor/Unt_syneditor_lexers.h"

namespace {

// The length is passed, so the whole string converts, NUL bytes inside it included.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The editor's background; the message memo also takes it as its text colour.
const QColor kPaper(249, 249, 241);
// The search box's background after a search that found its text; kNotFoundColor after one that
// did not.
const QColor kFoundColor(217, 237, 217);
const QColor kNotFoundColor(237, 217, 217);
const char* const kEditorFont = "Courier New";

// The local files of a drop; empty when anything else is dropped.
QStringList LocalFiles(const QMimeData* data) {
  // One URL that is not a local file makes the whole drop count as none, so it falls back to the
  // control's own handling.
  QStringList files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

// The line end the text uses first; LF for a text without one.
QsciScintilla::EolMode EolModeOf(std::string_view bytes) {
  // Only the first line break decides: "a\r\nb" gives Windows, "a\rb" Mac, "a\nb" and a text
  // without breaks Unix; a lone CR as the last byte gives Mac.
  const std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos || bytes[end] == '\n') return QsciScintilla::EolUnix;
  return end + 1 < bytes.size() && bytes[end + 1] == '\n' ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
}

// The editor control's text and its own line index, read in place.
class TScintillaText final : public IEditorText {
public:
  // Adapts the control to IEditorText for the line index; nothing is copied, each call asks the
  // control.
  explicit TScintillaText(QsciScintilla& editor) : editor_(editor) {}
  std::size_t Length() const override { return Send(QsciScintilla::SCI_GETLENGTH); }
  char At(std::size_t offset) const override { return static_cast<char>(Send(QsciScintilla::SCI_GETCHARAT, offset)); }
  // The pointer is into the control's own buffer, so the view holds only until the text changes;
  // an empty range never asks for it.
  std::string_view Range(std::size_t start, std::size_t length) const override {
    if (length == 0) return {};
    const auto* bytes = reinterpret_cast<const char*>(editor_.SendScintilla(
        QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(length)));
    return bytes == nullptr ? std::string_view() : std::string_view(bytes, length);
  }
  std::size_t LineCount() const override { return Send(QsciScintilla::SCI_GETLINECOUNT); }
  std::size_t LineOf(std::size_t offset) const override { return Send(QsciScintilla::SCI_LINEFROMPOSITION, offset); }
  std::size_t LineStart(std::size_t line) const override { return Send(QsciScintilla::SCI_POSITIONFROMLINE, line); }
  std::size_t LineEnd(std::size_t line) const override { return Send(QsciScintilla::SCI_GETLINEENDPOSITION, line); }

private:
  // Scintilla answers in a signed long; a negative answer becomes 0 rather than a huge size.
  std::size_t Send(unsigned int message, std::size_t argument = 0) const {
    const long answer = editor_.SendScintilla(message, static_cast<unsigned long>(argument));
    return answer < 0 ? 0 : static_cast<std::size_t>(answer);
  }
  QsciScintilla& editor_;
};

}  // namespace

TSynEditorControl::TSynEditorControl(QWidget* parent) : QsciScintilla(parent) {}

// Leaving the rectangular mode and cancelling before the base handler runs lets this press start
// an ordinary selection.
void TSynEditorControl::mousePressEvent(QMouseEvent* event) {
  // Column selection lasts while Alt is held: a press without it selects normally again.
  if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::AltModifier) &&
      SendScintilla(SCI_SELECTIONISRECTANGLE) != 0) {
    SendScintilla(SCI_SETSELECTIONMODE, SC_SEL_STREAM);
    SendScintilla(SCI_CANCEL);
  }
  QsciScintilla::mousePressEvent(event);
}

void TSynEditorControl::dragEnterEvent(QDragEnterEvent* event) {
  // Both the enter and the move event must accept local files, or Qt shows the drop as refused and
  // never delivers it.
  if (!LocalFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QsciScintilla::dragEnterEvent(event);
}

void TSynEditorControl::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QsciScintilla::dragMoveEvent(event);
}

void TSynEditorControl::dropEvent(QDropEvent* event) {
  // Dropped local files go to the window through FilesDropped rather than into the text; any other
  // drop goes to the control.
  const QStringList files = LocalFiles(event->mimeData());
  if (!files.isEmpty()) {
    event->acceptProposedAction();
    emit FilesDropped(files);
    return;
  }
  QsciScintilla::dropEvent(event);
}

// The order matters: the actions exist before the tool bar, the editor's menu and the connections
// use them, and the layout exists before BuildStatusBar appends to it.
TfrmSynEditor::TfrmSynEditor(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmSynEditor"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setSizeGripEnabled(true);
  resize(655, 328);
  setMinimumSize(200, 200);
  frame_ = new QMainWindow(this);
  // A main window is a window of its own unless told otherwise: here it is the dialog's
  // inner part, for the tool bar and the dock sites.
  frame_->setWindowFlags(Qt::Widget);
  // One lexer per highlighter, indexed by the enum's value; the window owns them and the editor
  // only uses the chosen one.
  lexers_[static_cast<int>(THighlighter::General)] = std::make_unique<TGeneralLexer>();
  lexers_[static_cast<int>(THighlighter::Ini)] = std::make_unique<TIniLexer>();
  lexers_[static_cast<int>(THighlighter::Xml)] = std::make_unique<TXmlLexer>();
  BuildActions();
  BuildToolBar();
  BuildEditor();
  BuildPane();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frame_, 1);
  BuildStatusBar();
  Connect();
  // Unless replaced, a caught exception beeps and shows its message in the last status panel.
  OnError = [this](const std::string& message) {
    MessageService().Beep(TMsgKind::Error);
    SetStatusText(message, -1);
  };
  ctrMemo->clear();
  actSave->setEnabled(false);
  setWindowTitle(QString::fromLatin1(kEditorBaseCaption));
  // The highlighter an empty extension gives, which also sets the 12-point font.
  ChooseHighlighter("");
  UpdateActions();
}

TfrmSynEditor::~TfrmSynEditor() {
  // The children go with the base class, and some report as they go (the message pane's
  // visibility): no handler of this window, which is gone by then, may run.
  ctrPane->disconnect(this);
  synEditor->disconnect(this);
  QApplication::clipboard()->disconnect(this);
  // The lexers go before the editor control (a child, deleted by the base class).
  synEditor->setLexer(nullptr);
}

void TfrmSynEditor::BuildActions() {
  // Every tool-bar button shows an icon (the theme's, or the style's, or our own drawing):
  // a caption instead would widen its button and push the last ones into the overflow.
  struct Row {
    QAction** action;
    const char* name;
    const char* caption;
    const char* hint;
    QStyle::StandardPixmap icon;
    const char* themeIcon = nullptr;
    OwnIcon own = OwnIcon::None;
  };
  const Row rows[] = {
      {&actOpen, "actOpen", "&Open", "Open file", QStyle::SP_DialogOpenButton},
      {&actSave, "actSave", "&Save", "Save file", QStyle::SP_DialogSaveButton},
      {&actSaveAs, "actSaveAs", "Save as...", "Save to another file", QStyle::SP_DriveFDIcon},
      {&actUndo, "actUndo", "&Undo", "Undo changes", QStyle::SP_ArrowBack},
      {&actRedo, "actRedo", "&Redo", "Redo changes", QStyle::SP_ArrowForward},
      {&actCut, "actCut", "Cut", "Cut", QStyle::SP_CustomBase, "edit-cut", OwnIcon::Cut},
      {&actCopy, "actCopy", "Copy", "Copy", QStyle::SP_CustomBase, "edit-copy", OwnIcon::Copy},
      {&actPaste, "actPaste", "Paste", "Paste", QStyle::SP_CustomBase, "edit-paste", OwnIcon::Paste},
      {&actSelectAll, "actSelectAll", "Select all", "Select all", QStyle::SP_CustomBase},
      {&actShowPane, "actShowPane", "Show pane", "Show message pane", QStyle::SP_FileDialogDetailedView},
      {&actChangeFont, "actChangeFont", "Change font", "Toggle font size", QStyle::SP_CustomBase,
       "format-font-size-more", OwnIcon::FontSize},
      {&actDoSearch, "actDoSearch", "Search", "Search for string", QStyle::SP_FileDialogContentsView},
      {&actApply, "actApply", "Apply", "Apply changes", QStyle::SP_DialogApplyButton},
      {&actDiscard, "actDiscard", "Discard", "Discard changes", QStyle::SP_DialogDiscardButton},
      {&actCloseFile, "actCloseFile", "Close file", "Close file", QStyle::SP_DialogCloseButton},
  };
  for (const Row& r : rows) {
    auto* action = new QAction(QString::fromLatin1(r.caption), this);
    action->setObjectName(QString::fromLatin1(r.name));
    action->setToolTip(QString::fromLatin1(r.hint));
    action->setStatusTip(QString::fromLatin1(r.hint));
    // SP_CustomBase means no style icon; a theme icon, when given, replaces the style's one and
    // falls back to the window's own drawing where the theme has none.
    if (r.icon != QStyle::SP_CustomBase) action->setIcon(style()->standardIcon(r.icon));
    if (r.themeIcon != nullptr) action->setIcon(QIcon::fromTheme(QString::fromLatin1(r.themeIcon), DrawOwnIcon(r.own)));
    // Hovering an action shows its hint in the last status panel.
    connect(action, &QAction::hovered, this, [this, action] { SetStatusText(action->statusTip().toStdString(), -1); });
    *r.action = action;
  }
  // Its checked state is set from the pane's visibility in UpdateActions.
  actShowPane->setCheckable(true);
}

void TfrmSynEditor::BuildToolBar() {
  tlbMain = frame_->addToolBar(QStringLiteral("tlbMain"));
  tlbMain->setObjectName(QStringLiteral("tlbMain"));
  tlbMain->setMovable(false);
  tlbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
  tlbMain->addActions({actOpen, actSave, actSaveAs});
  tlbMain->addSeparator();
  tlbMain->addActions({actUndo, actRedo});
  tlbMain->addSeparator();
  tlbMain->addActions({actCut, actCopy, actPaste});
  tlbMain->addSeparator();
  tlbMain->addActions({actShowPane, actChangeFont});
  tlbMain->addSeparator();
  edtSearchText = new QLineEdit(tlbMain);
  edtSearchText->setObjectName(QStringLiteral("edtSearchText"));
  edtSearchText->setFixedWidth(176);
  tlbMain->addWidget(edtSearchText);
  tlbMain->addAction(actDoSearch);
  tlbMain->addSeparator();
  tlbMain->addActions({actApply, actDiscard, actCloseFile});
  tlbMain->setIconSize(QSize(16, 16));
  // Only tool buttons get the fixed size; the search box is no QToolButton, the cast gives null
  // and it keeps its width of 176.
  for (QAction* action : tlbMain->actions()) {
    if (auto* button = qobject_cast<QToolButton*>(tlbMain->widgetForAction(action))) button->setFixedSize(29, 28);
  }
}

void TfrmSynEditor::BuildEditor() {
  synEditor = new TSynEditorControl(frame_);
  synEditor->setObjectName(QStringLiteral("synEditor"));
  // editorText_ refers to synEditor, so it is made right after the control.
  editorText_ = std::make_unique<TScintillaText>(*synEditor);
  frame_->setCentralWidget(synEditor);
  // Bytes as they are: UTF-8 text shows as such, other bytes are kept and shown as codes.
  synEditor->setUtf8(true);
  synEditor->setPaper(kPaper);
  synEditor->setAutoIndent(true);
  synEditor->setIndentationsUseTabs(true);
  synEditor->setTabIndents(true);
  synEditor->setBackspaceUnindents(true);
  synEditor->setAcceptDrops(true);
  // Margin 0 shows line numbers and margin 1 gets no width; UpdateMargin sizes margin 0 by the
  // line count.
  synEditor->setMarginType(0, QsciScintilla::NumberMargin);
  synEditor->setMarginsBackgroundColor(QColor(241, 229, 231));
  synEditor->setMarginsForegroundColor(QColor(64, 58, 110));
  QFont gutter(QString::fromLatin1(kEditorFont));
  gutter.setPixelSize(12);
  gutter.setBold(true);
  synEditor->setMarginsFont(gutter);
  synEditor->setMarginWidth(1, 0);
  UpdateMargin();
  // The horizontal scroll range follows the longest line shown.
  synEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  synEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
  // The control tells of a change before it is made, not after: its notification of a
  // done change also goes to the accessibility layer, which converts the inserted text and
  // counts the characters from the text's start up to the change, seconds for each typed
  // character in a large file. The window takes each change when the next one comes or
  // when it asks for a position (ApplyPendingChange), and updates its actions, caret status
  // and margin after each paint.
  synEditor->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK,
                           static_cast<unsigned long>(QsciScintilla::SC_MOD_BEFOREINSERT |
                                                      QsciScintilla::SC_MOD_BEFOREDELETE));
  // Alt with the mouse selects a column block.
  synEditor->SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONMODIFIER, QsciScintilla::SCMOD_ALT);
  synEditor->SendScintilla(QsciScintilla::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1);
  // A right click opens popMenu, which shares the cut, copy and paste actions with the tool bar.
  synEditor->setContextMenuPolicy(Qt::CustomContextMenu);
  popMenu = new QMenu(this);
  popMenu->setObjectName(QStringLiteral("popMenu"));
  popMenu->addActions({actCut, actCopy, actPaste});
  popMenu->addSeparator();
  popMenu->addAction(actSelectAll);
}

void TfrmSynEditor::BuildPane() {
  ctrPane = new QDockWidget(QStringLiteral("Messages"), frame_);
  ctrPane->setObjectName(QStringLiteral("ctrPane"));
  ctrMemo = new QPlainTextEdit(ctrPane);
  ctrMemo->setObjectName(QStringLiteral("ctrMemo"));
  ctrMemo->setReadOnly(true);
  ctrMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ctrMemo->setFocusPolicy(Qt::ClickFocus);
  ctrMemo->viewport()->setCursor(Qt::PointingHandCursor);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  font.setBold(true);
  ctrMemo->setFont(font);
  QPalette palette = ctrMemo->palette();
  palette.setColor(QPalette::Base, QColor(176, 170, 210));
  palette.setColor(QPalette::Text, kPaper);
  ctrMemo->setPalette(palette);
  // Clicks on the memo are caught here so that a message line can move the editor's caret
  // (eventFilter, MemoClicked).
  ctrMemo->viewport()->installEventFilter(this);
  ctrPane->setWidget(ctrMemo);
  frame_->addDockWidget(Qt::BottomDockWidgetArea, ctrPane);
  // Hidden at first; AddMessage shows it.
  ctrPane->hide();
}

void TfrmSynEditor::BuildStatusBar() {
  // The progress bar and then the status bar sit below frame_ in the dialog's layout.
  barProgress = new QProgressBar(this);
  barProgress->setObjectName(QStringLiteral("barProgress"));
  barProgress->setRange(0, 100);
  barProgress->hide();
  layout()->addWidget(barProgress);
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("barStatus"));
  bar->setSizeGripEnabled(false);
  // Panel 0, at least 80 pixels, shows the caret position; panel 1 stretches and takes the other
  // status texts, since SetStatusText sends any out-of-range index to the last panel.
  for (int i = 0; i < 2; ++i) {
    auto* panel = new QLabel(bar);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(i == 0 ? 80 : 50);
    bar->addWidget(panel, i == 0 ? 0 : 1);
    statusPanels.push_back(panel);
  }
  layout()->addWidget(bar);
}

void TfrmSynEditor::Connect() {
  // File actions run through Guarded, so a failing open or save becomes a call of OnError instead
  // of leaving the slot.
  connect(actOpen, &QAction::triggered, this, [this] { Guarded([this] { Open(); }); });
  connect(actSave, &QAction::triggered, this, [this] { Guarded([this] { Save(); }); });
  connect(actSaveAs, &QAction::triggered, this, [this] { Guarded([this] { SaveAs(); }); });
  connect(actUndo, &QAction::triggered, synEditor, &QsciScintilla::undo);
  connect(actRedo, &QAction::triggered, synEditor, &QsciScintilla::redo);
  connect(actCut, &QAction::triggered, synEditor, &QsciScintilla::cut);
  connect(actCopy, &QAction::triggered, synEditor, &QsciScintilla::copy);
  connect(actPaste, &QAction::triggered, synEditor, &QsciScintilla::paste);
  connect(actSelectAll, &QAction::triggered, synEditor, [this] { synEditor->selectAll(true); });
  connect(actShowPane, &QAction::triggered, this, [this] {
    // Toggles by the pane's actual visibility, so a pane closed by its own button is shown again
    // by the next click.
    const bool show = ctrPane->isHidden();
    ctrPane->setVisible(show);
    if (show && !ctrPane->isFloating()) ShowDockSite(PaneArea());
  });
  connect(actChangeFont, &QAction::triggered, this, [this] { ChangeFont(); });
  connect(actDoSearch, &QAction::triggered, this, [this] { DoSearch(); });
  connect(actApply, &QAction::triggered, this, [this] { Guarded([this] { Apply(); }); });
  connect(actDiscard, &QAction::triggered, this, [this] { Discard(); });
  connect(actCloseFile, &QAction::triggered, this, [this] { Guarded([this] { CloseFile(); }); });
  // Return in the search box runs the same search as the button.
  connect(edtSearchText, &QLineEdit::returnPressed, actDoSearch, &QAction::trigger);
  connect(synEditor, &TSynEditorControl::FilesDropped, this, [this](const QStringList& paths) { DropFiles(paths); });
  connect(synEditor, &QsciScintilla::customContextMenuRequested, this,
          [this](const QPoint& at) { popMenu->popup(synEditor->mapToGlobal(at)); });
  // After every change, with the next paint: the change is done by then.
  connect(synEditor, &QsciScintilla::SCN_UPDATEUI, this, [this](int) {
    UpdateCaretStatus();
    UpdateActions();
    UpdateMargin();
  });
  // Sent before each change (see BuildEditor): the change before it is done now.
  connect(synEditor, &QsciScintilla::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            // Only one change is pending at a time: the earlier one goes into the line index
            // before the new one is recorded, its length as inserted or as removed; a change
            // without position or length records nothing.
            ApplyPendingChange();
            if (position < 0 || length <= 0) return;
            const auto at = static_cast<std::size_t>(position), count = static_cast<std::size_t>(length);
            if (type & QsciScintilla::SC_MOD_BEFOREINSERT) pendingChange_ = {true, at, count, 0};
            if (type & QsciScintilla::SC_MOD_BEFOREDELETE) pendingChange_ = {true, at, 0, count};
          });
  // Selection, clipboard and pane visibility all change what UpdateActions shows.
  connect(synEditor, &QsciScintilla::selectionChanged, this, [this] { UpdateActions(); });
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
  connect(ctrPane, &QDockWidget::visibilityChanged, this, [this] { UpdateActions(); });
}

bool TfrmSynEditor::eventFilter(QObject* watched, QEvent* event) {
  // Queued, so MemoClicked reads the caret after the memo has handled the release.
  if (watched == ctrMemo->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // After the memo has placed its caret at the click.
    QMetaObject::invokeMethod(this, [this] { MemoClicked(); }, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSynEditor::keyPressEvent(QKeyEvent* event) {
  // Escape belongs to the editor and the search box: it never closes the window.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmSynEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show from the window system, such as restoring a minimised window, leaves caret and focus
  // where they are.
  if (event->spontaneous()) return;
  // The dock site takes its share of the window now that the window has its size.
  if (!ctrPane->isHidden() && !ctrPane->isFloating()) ShowDockSite(PaneArea());
  // With messages, the caret goes to the first one's position.
  if (!MessagePositions.empty()) GotoPosition(MessagePositions.front());
  // What the person types goes into the text, at the caret (a parse error's position): the
  // search box, first in the tab order, would otherwise take the keys, and Return there
  // would search and move the caret to the top.
  synEditor->setFocus(Qt::OtherFocusReason);
  // If the window is not active yet, changeEvent gives the text the focus once more when it
  // becomes active.
  textTakesFocusOnActivation_ = !isActiveWindow();
}

void TfrmSynEditor::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !textTakesFocusOnActivation_) return;
  textTakesFocusOnActivation_ = false;
  synEditor->setFocus(Qt::ActiveWindowFocusReason);
}

// The dialog ends with mrCancel instead of QDialog::Rejected.
void TfrmSynEditor::reject() { done(mrCancel); }

void TfrmSynEditor::closeEvent(QCloseEvent* event) {
  // A modal window closes without asking, its caller reading the result; a modeless one asks about
  // a changed text and stays open when that is cancelled or the save leaves it changed.
  if (!isModal() && !SaveBeforeReplacing()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

int TfrmSynEditor::ShowModal() {
  const int result = exec();
  // QDialog::Rejected is 0; any result set by done (mrYes, mrNo, mrCancel) passes through.
  return result == QDialog::Rejected ? mrCancel : result;
}

void TfrmSynEditor::ShowModeless() {
  // The window deletes itself once closed, so no pointer to it may be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  show();
}

std::string_view TfrmSynEditor::View() const {
  const auto length = static_cast<std::size_t>(synEditor->SendScintilla(QsciScintilla::SCI_GETLENGTH));
  if (length == 0) return {};
  // SCI_GETCHARACTERPOINTER makes the text contiguous and points into it; the view lasts until the
  // next change, which is why Bytes copies it. An empty text returns an empty view without asking.
  const auto* text = reinterpret_cast<const char*>(synEditor->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
  return std::string_view(text, length);
}

std::string TfrmSynEditor::Bytes() const { return std::string(View()); }

void TfrmSynEditor::SetBytes(std::string_view bytes) {
  // A loaded text is nothing to undo: the history would hold a copy of it.
  synEditor->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
  synEditor->SendScintilla(QsciScintilla::SCI_CLEARALL);
  if (!bytes.empty()) {
    // Room for the whole text at once, not grown step by step.
    synEditor->SendScintilla(QsciScintilla::SCI_ALLOCATE, static_cast<unsigned long>(bytes.size() + 1));
    synEditor->SendScintilla(QsciScintilla::SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
  }
  synEditor->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
  synEditor->setEolMode(EolModeOf(bytes));
  // Emptied so nothing from before the load can be undone.
  synEditor->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  synEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0);
  // A freshly set text counts as unchanged, so SaveBeforeReplacing does not ask about it.
  synEditor->setModified(false);
  UpdateActions();
  UpdateCaretStatus();
  UpdateMargin();
}

bool TfrmSynEditor::Modified() const { return synEditor->isModified(); }

void TfrmSynEditor::GetLines(TStrings& lines) const { lines.SetText(Bytes()); }

void TfrmSynEditor::SetLines(const TStrings& lines) {
  // Joined with the line end the text uses now, so GetLines followed by SetLines keeps Windows or
  // Mac endings.
  const std::string eol = synEditor->eolMode() == QsciScintilla::EolWindows ? "\r\n"
                          : synEditor->eolMode() == QsciScintilla::EolMac   ? "\r"
                                                                            : "\n";
  SetBytes(lines.Text(eol.c_str()));
}

void TfrmSynEditor::LoadText(std::string_view bytes) {
  barProgress->show();
  SetBytes(bytes);
  barProgress->hide();
  actSave->setEnabled(true);
  // The stream caption; LoadFromFile then overwrites it with the file caption.
  setWindowTitle(FromUtf8(StreamCaption(highlighter_)));
  BuildIniOutline();
}

void TfrmSynEditor::LoadFromStream(TByteStream& stream) {
  const std::string bytes = stream.ReadAll();
  // Only the pointer is kept: the stream must outlive its use here, since Save writes back to it.
  KeptStream = &stream;
  LoadText(bytes);
}

void TfrmSynEditor::LoadFromFile(const std::string& fileName) {
  // Chosen before the read, so the text is styled by the right lexer and BuildIniOutline sees the
  // new highlighter.
  ChooseHighlighter(ExtensionOf(fileName));
  barProgress->show();
  std::string bytes;
  try {
    bytes = TFileStream(fileName).ReadAll();
  } catch (...) {
    barProgress->hide();
    throw;
  }
  // The messages of an earlier file do not belong to this one.
  MessagePositions.clear();
  ctrMemo->clear();
  LoadText(bytes);
  // The editor holds the text now.
  std::string().swap(bytes);
  // The file replaces any kept stream as what Save writes to.
  KeptStream = nullptr;
  FileName = fileName;
  actSave->setEnabled(true);
  barProgress->hide();
  setWindowTitle(FromUtf8(FileCaption(highlighter_, fileName)));
}

void TfrmSynEditor::SaveToStream(TByteStream& stream) {
  barProgress->show();
  try {
    // A failed write hides the progress bar and passes the exception on; the text stays modified
    // and KeptStream as it was.
    stream.WriteAll(Bytes());
  } catch (...) {
    barProgress->hide();
    throw;
  }
  barProgress->hide();
  KeptStream = &stream;
  synEditor->setModified(false);
  actSave->setEnabled(true);
  setWindowTitle(FromUtf8(StreamCaption(highlighter_)));
}

void TfrmSynEditor::SaveToFile(const std::string& fileName) {
  // The stream lives only for this call, so KeptStream, which SaveToStream points at it, is reset
  // right after.
  TFileStream file(fileName);
  SaveToStream(file);
  KeptStream = nullptr;
  FileName = fileName;
  setWindowTitle(FromUtf8(FileCaption(highlighter_, fileName)));
}

void TfrmSynEditor::Clear() {
  MessagePositions.clear();
  ctrMemo->clear();
  SetBytes("");
  FileName.clear();
  KeptStream = nullptr;
  setWindowTitle(QString::fromLatin1(kEditorBaseCaption));
  actSave->setEnabled(false);
}

void TfrmSynEditor::AddMessage(const std::string& text, std::uint32_t line, std::uint32_t character) {
  // A message's index in MessagePositions equals its line in the memo, which MemoClicked relies
  // on.
  MessagePositions.push_back({line, character});
  ctrPane->setEnabled(true);
  ctrPane->show();
  // In the bottom area the pane takes a fifth of the window's height.
  if (PaneArea() == Qt::BottomDockWidgetArea) frame_->resizeDocks({ctrPane}, {frameGeometry().height() / 5}, Qt::Vertical);
  // One memo line per message: a line break inside the text would shift the positions.
  QString memoLine = FromUtf8(text);
  memoLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  ctrMemo->appendPlainText(memoLine);
  // Long lines are read from their start.
  ctrMemo->moveCursor(QTextCursor::StartOfLine);
  UpdateActions();
}

void TfrmSynEditor::GotoPosition(st_TextPosition position) {
  // The pending change goes into the line index first, or the offset would be reckoned on text no
  // longer there.
  ApplyPendingChange();
  const std::size_t offset = lineIndex_.OffsetOf(*editorText_, position);
  synEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(offset));
  const long line = synEditor->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(offset));
  // The target line becomes the first visible line.
  synEditor->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(line));
  UpdateCaretStatus();
}

void TfrmSynEditor::SetStatusText(const std::string& text, int index) {
  // -1 or any index past the panels means the last one; with two panels, -1 writes to panel 1.
  if (index < 0 || index >= static_cast<int>(statusPanels.size())) index = static_cast<int>(statusPanels.size()) - 1;
  statusPanels[static_cast<std::size_t>(index)]->setText(FromUtf8(text));
}

Qt::DockWidgetArea TfrmSynEditor::PaneArea() const { return frame_->dockWidgetArea(ctrPane); }

void TfrmSynEditor::ChooseHighlighter(const std::string& extension) {
  highlighter_ = HighlighterForExtension(extension);
  // Each change of highlighter resets the size to 12 points.
  SetFontSize(12);
  synEditor->setLexer(lexers_[static_cast<int>(highlighter_)].get());
  // The margin colour is set again once the lexer is in place.
  synEditor->setMarginsBackgroundColor(QColor(241, 229, 231));
}

void TfrmSynEditor::SetFontSize(int points) {
  fontSize_ = points;
  QsciLexer* lexer = lexers_[static_cast<int>(highlighter_)].get();
  QFont base(QString::fromLatin1(kEditorFont));
  base.setPointSize(points);
  // Only the styles 0 to 127 the lexer describes are touched; each keeps its other font attributes
  // but takes the editor's family, the given size and the paper colour.
  for (int style = 0; style < 128; ++style) {
    if (lexer->description(style).isEmpty()) continue;
    QFont font = lexer->defaultFont(style);
    font.setFamily(base.family());
    font.setPointSize(points);
    lexer->setFont(font, style);
    lexer->setPaper(kPaper, style);
  }
  lexer->setDefaultFont(base);
  lexer->setDefaultPaper(kPaper);
  synEditor->setFont(base);
}

void TfrmSynEditor::BuildIniOutline() {
  if (highlighter_ != THighlighter::Ini) {
    DockPane(Qt::BottomDockWidgetArea);
    return;
  }
  // Only INI texts get an outline: each entry becomes a message at character 1 and the pane moves
  // right; any other text moves it to the bottom.
  for (const st_OutlineEntry& entry : IniOutline(View())) AddMessage(entry.Text, entry.Line, 1);
  DockPane(Qt::RightDockWidgetArea);
}

void TfrmSynEditor::DockPane(Qt::DockWidgetArea area) {
  // Re-docking may change the pane's visibility, so the earlier state is restored.
  const bool shown = !ctrPane->isHidden();
  ctrPane->setFloating(false);
  frame_->addDockWidget(area, ctrPane);
  ctrPane->setVisible(shown);
  if (shown) ShowDockSite(area);
}

void TfrmSynEditor::ShowDockSite(Qt::DockWidgetArea area) {
  if (area == Qt::RightDockWidgetArea) {
    // Right: a fifth of the frame's width; any other area, a fifth of its height.
    frame_->resizeDocks({ctrPane}, {frame_->width() / 5}, Qt::Horizontal);
  } else {
    frame_->resizeDocks({ctrPane}, {frame_->height() / 5}, Qt::Vertical);
  }
}

void TfrmSynEditor::UpdateActions() {
  // Paste follows what the control could paste now, undo and redo its history; the pane action
  // mirrors the pane.
  actPaste->setEnabled(synEditor->SendScintilla(QsciScintilla::SCI_CANPASTE) != 0);
  actUndo->setEnabled(synEditor->isUndoAvailable());
  actRedo->setEnabled(synEditor->isRedoAvailable());
  actShowPane->setChecked(!ctrPane->isHidden());
}

void TfrmSynEditor::ApplyPendingChange() {
  if (!pendingChange_.Pending) return;
  // Cleared before the update, so each change is applied once.
  pendingChange_.Pending = false;
  lineIndex_.Changed(*editorText_, pendingChange_.Position, pendingChange_.Inserted, pendingChange_.Removed);
}

void TfrmSynEditor::UpdateMargin() {
  // One digit more than the line count has: 999 lines give 4, 1000 give 5; the width, that many
  // zeros, is set only when the count changes.
  const int digits = static_cast<int>(QString::number(synEditor->lines()).size()) + 1;
  if (digits == marginDigits_) return;
  marginDigits_ = digits;
  synEditor->setMarginWidth(0, QString(digits, QLatin1Char('0')));
}

void TfrmSynEditor::UpdateCaretStatus() {
  ApplyPendingChange();
  const auto offset = static_cast<std::size_t>(synEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
  const st_TextPosition at = lineIndex_.PositionOf(*editorText_, offset);
  // Shown as "line ; character" in panel 0, reckoned by the line index.
  SetStatusText(std::to_string(at.Line) + " ; " + std::to_string(at.Character), 0);
}

void TfrmSynEditor::MemoClicked() {
  if (ctrMemo->document()->isEmpty()) return;
  // The caret's block number is the message's index; a line beyond the stored positions does
  // nothing.
  const int line = ctrMemo->textCursor().blockNumber();
  if (line < 0 || static_cast<std::size_t>(line) >= MessagePositions.size()) return;
  GotoPosition(MessagePositions[static_cast<std::size_t>(line)]);
  synEditor->setFocus();
}

void TfrmSynEditor::Guarded(const std::function<void()>& work) {
  // Only std::exception is caught; without OnError it is dropped silently.
  try {
    work();
  } catch (const std::exception& e) {
    if (OnError) OnError(e.what());
  }
}

bool TfrmSynEditor::SaveBeforeReplacing() {
  if (!Modified()) return true;
  MessageService().Beep(TMsgKind::Confirmation);
  const int answer = MessageService().MessageBox("Do you want to save your changes?", "Closing file",
                                                 TMsgKind::Confirmation, TMsgButtons::YesNoCancel, mrCancel);
  // Yes counts only if the save left the text unmodified, which a cancelled Save As does not; No
  // goes on without saving; Cancel stops. An exception from Save reaches the caller.
  if (answer == mrYes) {
    Save();
    return !Modified();
  }
  return answer == mrNo;
}

void TfrmSynEditor::DropFiles(const QStringList& paths) {
  // Exactly one file is opened; two or more only set a status text, none does nothing.
  if (paths.size() >= 2) {
    SetStatusText("Too many dropped files", -1);
    return;
  }
  if (paths.isEmpty()) return;
  Guarded([&] {
    if (!SaveBeforeReplacing()) return;
    // The path in the local file system's encoding.
    const std::string path = QFile::encodeName(paths.front()).toStdString();
    Clear();
    LoadFromFile(path);
  });
}

void TfrmSynEditor::Open() {
  if (!SaveBeforeReplacing()) return;
  cls_FileDialog dialog;
  dialog.Parent = this;
  dialog.Filter = EditorFileFilter();
  dialog.FilterIndex = 1;
  dialog.Options.set(ofFileMustExist);
  if (dialog.ExecuteOpen()) LoadFromFile(dialog.FileName);
}

void TfrmSynEditor::Save() {
  std::error_code ec;
  // An existing named file first; a name whose file has gone falls to the kept stream, and with
  // neither, Save As asks.
  if (!FileName.empty() && std::filesystem::exists(FileName, ec)) {
    SaveToFile(FileName);
  } else if (KeptStream != nullptr) {
    SaveToStream(*KeptStream);
  } else {
    SaveAs();
  }
}

void TfrmSynEditor::SaveAs() {
  cls_FileDialog dialog;
  dialog.Parent = this;
  dialog.Filter = EditorFileFilter();
  dialog.FilterIndex = 1;
  dialog.Options.set(ofOverwritePrompt);
  // A cancelled dialog changes nothing.
  if (!dialog.ExecuteSave()) return;
  FileName = dialog.FileName;
  // From now on the file is the target, not the stream.
  KeptStream = nullptr;
  SaveToFile(FileName);
}

// The size after the current one in the shared font cycle.
void TfrmSynEditor::ChangeFont() { SetFontSize(cls_FontCycle::Shared().Next(fontSize_)); }

void TfrmSynEditor::DoSearch() {
  const QString text = edtSearchText->text();
  QPalette palette = edtSearchText->palette();
  // Literal text, case-sensitive, not whole words, without wrapping, forward from the caret,
  // selecting what it finds; an empty search text counts as not found.
  const bool found = !text.isEmpty() && synEditor->findFirst(text, false, true, false, false, true, -1, -1, true);
  if (found) {
    palette.setColor(QPalette::Base, kFoundColor);
    synEditor->setFocus();
  } else {
    MessageService().Beep(TMsgKind::Information);
    palette.setColor(QPalette::Base, kNotFoundColor);
    // The next search starts from the top.
    synEditor->setCursorPosition(0, 0);
  }
  edtSearchText->setPalette(palette);
}

void TfrmSynEditor::Apply() {
  // OnApplyQuery, when set, can veto. A changed text is saved only to a file or stream it already
  // has; an unnamed text is not saved here.
  if (OnApplyQuery && !OnApplyQuery()) return;
  if (Modified() && (!FileName.empty() || KeptStream != nullptr)) Save();
  // Modal: the window closes with mrYes; modeless: only its result is set and it stays open.
  if (isModal()) {
    done(mrYes);
  } else {
    setResult(mrYes);
  }
}

void TfrmSynEditor::Discard() {
  // The same with mrNo, and nothing is saved.
  if (isModal()) {
    done(mrNo);
  } else {
    setResult(mrNo);
  }
}

void TfrmSynEditor::CloseFile() {
  // Emptied only once the changes are saved or given up.
  if (SaveBeforeReplacing()) Clear();
}

bool EditParseError(QWidget* owner, const std::string& path, const std::string& message, std::uint32_t line,
                    std::uint32_t character) {
  // A modal editor on the file with the message shown; a failed load passes its exception on. True
  // only when the person applied (mrYes).
  TfrmSynEditor editor(owner);
  editor.LoadFromFile(path);
  editor.AddMessage(message, line, character);
  return editor.ShowModal() == mrYes;
}
