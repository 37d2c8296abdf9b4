// The text editor window: loads and saves files and streams byte for byte, colours them by
// file type, keeps a message pane of positioned messages that move the caret, searches,
// and answers a modal caller with Apply (6) or Discard (7).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <Qsci/qsciscintilla.h>

#include "platform/ByteStream.h"
#include "platform/StringList.h"
#include "shell/editor/Unt_syneditor_text.h"

class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolBar;
class QsciLexer;

// The editor control: QScintilla with dropped files handed to the window.
class TSynEditorControl : public QsciScintilla {
  Q_OBJECT
public:
  explicit TSynEditorControl(QWidget* parent);

signals:
  void FilesDropped(const QStringList& paths);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TfrmSynEditor : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSynEditor(QWidget* owner);
  ~TfrmSynEditor() override;

  // The stream's bytes replace the text (line ends and encoding kept); the stream is kept
  // (not owned) for Save. The caption names the highlighter; an INI text lists its sections
  // in the message pane.
  void LoadFromStream(TByteStream& stream);
  // Chooses the highlighter by extension, clears the old messages and loads the file's
  // bytes; no stream is kept. Raises EInOutError when the file cannot be read (caption,
  // file name and text then stay).
  void LoadFromFile(const std::string& fileName);
  // Writes the text's bytes into the stream (its whole content) and keeps it.
  void SaveToStream(TByteStream& stream);
  // Writes the text's bytes to the file through the safe writer (a new file renamed over
  // the old one). Raises EInOutError when it cannot be written.
  void SaveToFile(const std::string& fileName);
  // Empties messages, text, file name and kept stream; the base caption; Save disabled.
  void Clear();
  // Appends a message for a position (line and character from 1, as the parser counts).
  void AddMessage(const std::string& text, std::uint32_t line, std::uint32_t character);
  // Puts the caret at the position and makes its line the top line.
  void GotoPosition(st_TextPosition position);
  // Writes the status panel `index` (0 caret position, 1 notices); an index out of range
  // means the last panel.
  void SetStatusText(const std::string& text, int index);

  // The editor's lines, for callers that fill or read the text as lines (track data).
  void GetLines(TStrings& lines) const;
  void SetLines(const TStrings& lines);
  // The text's bytes as they stand.
  std::string Bytes() const;
  // Replaces the text, with no undo history and no copy kept beside the editor's own.
  void SetBytes(std::string_view bytes);
  bool Modified() const;

  // Shows the window modally and returns 6 (Apply), 7 (Discard) or 2 (closed otherwise).
  int ShowModal();
  // Shows the window without blocking; closed, it deletes itself.
  void ShowModeless();

  // Where failures of the window's own commands go (a file that cannot be saved): the
  // caller may log them; by default they are shown in the status bar with an error beep.
  std::function<void(const std::string&)> OnError;
  // Asked when the person applies, before anything is saved: false refuses the Apply and
  // keeps the window open (the caller has said why, in the message pane). None: every
  // Apply goes through.
  std::function<bool()> OnApplyQuery;

  std::string FileName;
  TByteStream* KeptStream = nullptr;
  std::vector<st_TextPosition> MessagePositions;

  // Parts of the window, for the callers' wiring and for tests.
  TSynEditorControl* synEditor = nullptr;
  QToolBar* tlbMain = nullptr;
  QLineEdit* edtSearchText = nullptr;
  QDockWidget* ctrPane = nullptr;
  QPlainTextEdit* ctrMemo = nullptr;
  QProgressBar* barProgress = nullptr;
  std::vector<QLabel*> statusPanels;
  QMenu* popMenu = nullptr;
  QAction *actOpen, *actSave, *actSaveAs, *actUndo, *actRedo, *actCut, *actCopy, *actPaste, *actSelectAll,
      *actShowPane, *actChangeFont, *actDoSearch, *actApply, *actDiscard, *actCloseFile;

  // The highlighter attached now, and the editor's font size in points.
  THighlighter Highlighter() const { return highlighter_; }
  int FontSize() const { return fontSize_; }
  // The area the message pane is docked in (Qt::RightDockWidgetArea or BottomDockWidgetArea).
  Qt::DockWidgetArea PaneArea() const;

  void ChooseHighlighter(const std::string& extension);
  // Panel 0: the caret's line, " ; " and character, as the parser counts them (run at every
  // update of the editor). Costs a few look-ups in the editor's line index, whatever the
  // text's size.
  void UpdateCaretStatus();
  void BuildIniOutline();
  void DropFiles(const QStringList& paths);

  // Closing the window in any other way than Apply or Discard answers 2.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;
  // The first activation after a show gives the text the focus again: a window activated
  // while its children were still being shown would hand it to the first in the tab order.
  void changeEvent(QEvent* event) override;
  // A modeless window holding unsaved text asks whether to save it before it goes; Cancel
  // (or a save that does not happen) keeps it open.
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Set by a show, cleared by the first activation after it (see changeEvent).
  bool textTakesFocusOnActivation_ = false;
  // The text's bytes as the editor holds them, without a copy; valid until the next change.
  std::string_view View() const;
  // What every load does once the bytes are read: text, Save enabled, caption, outline.
  void LoadText(std::string_view bytes);
  void BuildActions();
  void BuildToolBar();
  void BuildEditor();
  void BuildPane();
  void BuildStatusBar();
  void Connect();
  void SetFontSize(int points);
  void DockPane(Qt::DockWidgetArea area);
  void ShowDockSite(Qt::DockWidgetArea area);
  void UpdateActions();
  void MemoClicked();
  // Runs an action's work; a failure goes to OnError, the window stays as it is.
  void Guarded(const std::function<void()>& work);
  // Asks whether modified text is saved before it goes; false when the person cancels.
  bool SaveBeforeReplacing();

  void Open();
  void Save();
  void SaveAs();
  void ChangeFont();
  void DoSearch();
  void Apply();
  void Discard();
  void CloseFile();

  QMainWindow* frame_ = nullptr;
  THighlighter highlighter_ = THighlighter::General;
  std::unique_ptr<QsciLexer> lexers_[3];
  // Takes the change the control announced last into the line index (it is done by now).
  void ApplyPendingChange();
  // The line-number margin as wide as the last line's number and one digit more.
  void UpdateMargin();

  // The editor's text and lines, and the parser's lines kept up with every change of it.
  std::unique_ptr<IEditorText> editorText_;
  cls_ParserLineIndex lineIndex_;
  struct {
    bool Pending = false;
    std::size_t Position = 0, Inserted = 0, Removed = 0;
  } pendingChange_;
  int marginDigits_ = 0;
  int fontSize_ = 12;
};

// The parse-error road: an editor over the data file at the error's position, modal. True
// when the person applied (the file then holds exactly the edited text, written by path
// through the safe writer; the file is not held open meanwhile).
bool EditParseError(QWidget* owner, const std::string& path, const std::string& message, std::uint32_t line,
                    std::uint32_t character);
