// The program's help viewer over a compiled HTML help file.
#include "shell/help/Unt_helpviewer.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>

#include "common/Unt_tavcommon.h"
#include "platform/Graphics.h"
#include "platform/NumberText.h"
#include "platform/Shell.h"
#include "shell/services/Unt_windowplace.h"

namespace {

// Passes the length explicitly, so the conversion does not stop at the first zero byte and the
// whole byte string read from the help file becomes text.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Callers never pass -1 here: for the default colour they take a palette colour instead.
QColor ColorOf(std::int32_t color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

// "face,points,charset,attributes" with attributes among BOLD, ITALIC and UNDERLINE
// (separated by blanks); empty or invalid parts keep the default font's.
QFont PopupFont(const char* text) {
  QFont font = QApplication::font();
  if (text == nullptr || *text == '\0') return font;
  // With no comma the whole text is one part, the face; e.g. "Arial,10" sets family Arial at 10
  // points.
  std::vector<std::string> parts;
  nms_TavCommon::SplitText(parts, text, ',');
  if (!parts.empty() && !nms_TavCommon::Trim(parts[0]).empty()) font.setFamily(FromUtf8(nms_TavCommon::Trim(parts[0])));
  int points = 0;
  // A size that is no number or lies outside 1..199 keeps the default font's size.
  if (parts.size() > 1 && TryStrToInt(parts[1], points) && points > 0 && points < 200) font.setPointSize(points);
  // The third part, the charset, is not read. Once a fourth part exists, each attribute it does
  // not name is switched off, even if the default font had it.
  if (parts.size() > 3) {
    const QString attributes = FromUtf8(parts[3]).toUpper();
    font.setBold(attributes.contains(QStringLiteral("BOLD")));
    font.setItalic(attributes.contains(QStringLiteral("ITALIC")));
    font.setUnderline(attributes.contains(QStringLiteral("UNDERLINE")));
  }
  return font;
}

QString MissingTopicPage(std::uint32_t context) {
  // %1 becomes the decimal context number; e.g. context 42 ends the text with "help context 42.".
  return QStringLiteral("<html><head><title>Topic not found</title></head><body><h1>Topic not found</h1>"
                        "<p>This help file has no topic for the help context %1.</p></body></html>")
      .arg(context);
}

}  // namespace

// Only a reference to the file is kept, so the file must outlive the browser.
TChmBrowser::TChmBrowser(const cls_ChmFile& file, QWidget* parent) : QTextBrowser(parent), file_(file) {
  // Every link comes to us: pages of the file are shown here, other addresses go to the
  // desktop.
  setOpenLinks(false);
  // setSource adds the page to the history and fetches it through loadResource; other addresses go
  // to the shell as text.
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (url.scheme() == QLatin1String("chm")) {
      setSource(url);
    } else {
      ShellService().Open(url.toString().toStdString(), "");
    }
  });
}

// The object name becomes the path; e.g. "/page.html" gives chm:/page.html, and loadResource reads
// that path back.
QUrl TChmBrowser::UrlOf(const std::string& object) {
  QUrl url;
  url.setScheme(QStringLiteral("chm"));
  url.setPath(FromUtf8(object));
  return url;
}

// Pages and style sheets are returned as UTF-8 text, pictures as raw bytes. Another scheme, or a
// name Read cannot resolve, gives an empty QVariant, so nothing is shown for it.
QVariant TChmBrowser::loadResource(int type, const QUrl& name) {
  if (name.scheme() != QLatin1String("chm")) return {};
  std::string bytes;
  if (!file_.Read(name.path().toStdString(), bytes)) return {};
  if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) return FromUtf8(bytes);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TfrmHelpViewer::TfrmHelpViewer(std::unique_ptr<cls_ChmFile> file) : file_(std::move(file)) {
  setObjectName(QStringLiteral("frmHelpViewer"));
  // The browser is made after file_ holds the file, because it keeps a reference to *file_.
  browser_ = new TChmBrowser(*file_, this);
  setCentralWidget(browser_);
  QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
  bar->setMovable(false);
  actBack_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"), browser_,
                            &QTextBrowser::backward);
  actForward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"),
                               browser_, &QTextBrowser::forward);
  actHome_ = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Contents"), this,
                            &TfrmHelpViewer::Home);
  // Both stay disabled until the browser reports history through the two signals connected below.
  actBack_->setEnabled(false);
  actForward_->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, actBack_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, actForward_, &QAction::setEnabled);
  // Each new source renames the window after the page's title.
  connect(browser_, &QTextBrowser::sourceChanged, this, &TfrmHelpViewer::UpdateCaption);
  resize(760, 560);
}

TfrmHelpViewer::~TfrmHelpViewer() = default;

void TfrmHelpViewer::ShowObject(const std::string& object) { browser_->setSource(TChmBrowser::UrlOf(object)); }

void TfrmHelpViewer::ShowContext(std::uint32_t context) {
  const std::string topic = file_->TopicOfContext(context);
  if (topic.empty()) {
    // The page is set with setHtml and not as a source, so the caption is updated here.
    browser_->setHtml(MissingTopicPage(context));
    UpdateCaption();
    return;
  }
  ShowObject(topic);
}

// Falls back to the topic of the first context; when neither exists the page does not change.
void TfrmHelpViewer::Home() {
  std::string topic = file_->DefaultTopic();
  if (topic.empty()) {
    const std::vector<std::uint32_t> contexts = file_->Contexts();
    if (!contexts.empty()) topic = file_->TopicOfContext(contexts.front());
  }
  if (!topic.empty()) ShowObject(topic);
}

// E.g. the title "Index" gives "Index - Help", and no title gives "Help".
void TfrmHelpViewer::UpdateCaption() {
  const QString title = browser_->documentTitle();
  setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title + QStringLiteral(" - Help"));
}

cls_HelpViewer& cls_HelpViewer::Instance() {
  static cls_HelpViewer viewer;
  return viewer;
}

// Paths are compared as text, so two spellings of one file get two windows. Closed windows leave
// null pointers, which are skipped.
TfrmHelpViewer* cls_HelpViewer::WindowOf(const std::string& file) const {
  for (const QPointer<TfrmHelpViewer>& w : windows_) {
    if (w && w->File().Path() == file) return w;
  }
  return nullptr;
}

TfrmHelpViewer* cls_HelpViewer::OpenWindow(const std::string& file) {
  // Widgets need a QApplication, so nothing is made under any other application object or without
  // one.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  if (TfrmHelpViewer* open = WindowOf(file)) return open;
  // The file is read only here. A reused window keeps the copy made when it opened.
  std::unique_ptr<cls_ChmFile> chm = cls_ChmFile::Open(file);
  if (!chm) return nullptr;
  auto* window = new TfrmHelpViewer(std::move(chm));
  // Closing deletes the window and its file, and its QPointer in windows_ becomes null.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Centred over the window that asks, wholly on its screen.
  const QWidget* asking = QApplication::activeWindow();
  QRect place(QPoint(0, 0), window->size());
  // Without an active window, the window is centred on the area ScreenArea returns for null.
  place.moveCenter(asking != nullptr ? asking->geometry().center() : nms_WindowPlace::ScreenArea(nullptr).center());
  nms_WindowPlace::PlaceOnScreen(*window, place, asking);
  // Closed windows are dropped before the new one is added, so the list does not grow.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const auto& w) { return w.isNull(); }),
                 windows_.end());
  windows_.emplace_back(window);
  return window;
}

QWidget* cls_HelpViewer::ShowContext(const std::string& file, std::uint32_t context) {
  TfrmHelpViewer* window = OpenWindow(file);
  if (window == nullptr) return nullptr;
  window->ShowContext(context);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// Opens the file afresh on each call, not the topic window's copy, and drops it on return.
QWidget* cls_HelpViewer::ShowPopup(const std::string& file, const std::string& popupFile, const st_HhPopup& popup) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  std::unique_ptr<cls_ChmFile> chm = cls_ChmFile::Open(file);
  if (!chm) return nullptr;
  std::string text;
  // Given text is shown as it is, and popupFile is not read.
  if (popup.pszText != nullptr) {
    text = popup.pszText;
  } else if (!chm->PopupText(popupFile, popup.idString, text)) {
    text = "No help topic is associated with this item.";
  }
  // The previous popup is closed first, so only one is shown. Deleting it on close makes popup_
  // null.
  if (popup_) popup_->close();
  auto* label = new QLabel(FromUtf8(text), nullptr, Qt::Popup);
  label->setObjectName(QStringLiteral("helpPopup"));
  label->setAttribute(Qt::WA_DeleteOnClose);
  label->setWordWrap(true);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setFont(PopupFont(popup.pszFont));
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, popup.clrBackground == -1 ? palette.color(QPalette::ToolTipBase)
                                                               : ColorOf(popup.clrBackground));
  palette.setColor(QPalette::WindowText, popup.clrForeground == -1 ? palette.color(QPalette::ToolTipText)
                                                                   : ColorOf(popup.clrForeground));
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  // A negative margin means the default of 6 pixels; e.g. -1 gives 6 and 0 stays 0.
  const auto margin = [](std::int32_t m) { return m < 0 ? 6 : m; };
  label->setContentsMargins(margin(popup.rcMargins.left), margin(popup.rcMargins.top), margin(popup.rcMargins.right),
                            margin(popup.rcMargins.bottom));
  // Long text wraps at 420 pixels, then adjustSize fits the height to it.
  label->setMaximumWidth(420);
  label->adjustSize();
  // The popup is a top-level window, so pt is a screen position.
  label->move(popup.pt.x, popup.pt.y);
  label->show();
  popup_ = label;
  return label;
}

// Each close deletes its window through WA_DeleteOnClose, and the emptied list is cleared
// afterwards.
void cls_HelpViewer::CloseAll() {
  if (popup_) popup_->close();
  for (const QPointer<TfrmHelpViewer>& w : windows_) {
    if (w) w->close();
  }
  windows_.clear();
}
