// The program's help viewer: shows the topics of a compiled HTML help file in a window of
// its own (pages, links and pictures read from the file) and the texts of its popup file
// in small popup windows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>

#include "shell/help/Unt_chmfile.h"

class QAction;
class QLabel;

// The text popup record of the help interface, in its published layout: structure size,
// instance, string identifier (the context number), text, point, colours (TColor, -1 for the
// default), margins (-1 for the default) and font text ("face,points,charset,attributes").
struct st_HhPopup {
  std::int32_t cbStruct = 52;
  std::int32_t hinst = 0;
  std::uint32_t idString = 0;
  const char* pszText = nullptr;
  struct {
    std::int32_t x = 0, y = 0;
  } pt;
  std::int32_t clrForeground = -1;
  std::int32_t clrBackground = -1;
  struct {
    std::int32_t left = -1, top = -1, right = -1, bottom = -1;
  } rcMargins;
  const char* pszFont = nullptr;
};

// A text browser that reads its pages, style sheets and pictures from a help file. Pages
// have addresses "chm:" + object name; links to other schemes go to the desktop's shell.
class TChmBrowser : public QTextBrowser {
  Q_OBJECT
public:
  TChmBrowser(const cls_ChmFile& file, QWidget* parent);
  QVariant loadResource(int type, const QUrl& name) override;
  static QUrl UrlOf(const std::string& object);

private:
  const cls_ChmFile& file_;
};

// The topic window of one help file.
class TfrmHelpViewer : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmHelpViewer(std::unique_ptr<cls_ChmFile> file);
  ~TfrmHelpViewer() override;

  // Shows the topic of context `context`; a context without topic shows a page that says
  // so.
  void ShowContext(std::uint32_t context);
  // Shows the object `object` ("/page.html"), adding it to the history.
  void ShowObject(const std::string& object);
  // Back to the file's default topic (the topic of the first context without one).
  void Home();

  const cls_ChmFile& File() const { return *file_; }
  TChmBrowser* Browser() const { return browser_; }

private:
  void UpdateCaption();
  std::unique_ptr<cls_ChmFile> file_;
  TChmBrowser* browser_ = nullptr;
  QAction* actBack_ = nullptr;
  QAction* actForward_ = nullptr;
  QAction* actHome_ = nullptr;
};

// The viewer's windows: one topic window per help file, one popup at a time.
class cls_HelpViewer {
public:
  static cls_HelpViewer& Instance();

  // Opens (or reuses) the window of `file`, shows the topic of `context` and brings the
  // window to the front. Null when the file is no help file that can be opened, or no
  // widget application runs.
  QWidget* ShowContext(const std::string& file, std::uint32_t context);
  // Shows the popup text `popup.idString` of `popupFile` inside `file` at the popup's
  // point, in its colours, margins and font; a context without text shows "No help topic
  // is associated with this item.". Null when the file cannot be opened.
  QWidget* ShowPopup(const std::string& file, const std::string& popupFile, const st_HhPopup& popup);
  // Closes every topic window and the popup.
  void CloseAll();

  // The topic window of `file`, if one is open.
  TfrmHelpViewer* WindowOf(const std::string& file) const;

private:
  TfrmHelpViewer* OpenWindow(const std::string& file);
  std::vector<QPointer<TfrmHelpViewer>> windows_;
  QPointer<QLabel> popup_;
};
