#include "platform/qt/QtShellService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QUrl>

int TQtShellService::Open(const std::string& target, const std::string& /*parameters*/) {
  const QString text = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
  QUrl url = QUrl(text, QUrl::StrictMode);
  // Anything without a scheme of at least two letters is a path (a one-letter scheme would
  // be a drive letter on the original system).
  if (!url.isValid() || url.scheme().size() < 2) {
    QFileInfo info(text);
    if (!info.exists()) return 2;
    url = QUrl::fromLocalFile(info.absoluteFilePath());
  }
  return QDesktopServices::openUrl(url) ? 42 : 31;
}
