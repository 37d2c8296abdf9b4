#include "shell/main/Unt_mainwindowport.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "common/Unt_thisexefile.h"
#include "options/Unt_optionsset.h"
#include "shell/help/Unt_htmlhelp.h"
#include "shell/services/Unt_tempfolder.h"

namespace {

// The window's size at its first show, in pixels.
constexpr int kStartWidth = 1000;
constexpr int kStartHeight = 720;

}  // namespace

TMainWindowPort::TMainWindowPort(const std::vector<std::string>& arguments, st_MainFormSettings settings) {
  if (settings.ThisExe == nullptr) {
    thisExe_ = std::make_unique<cls_ThisExeFile>();
    settings.ThisExe = thisExe_.get();
  }
  if (settings.Help == nullptr) {
    help_ = std::make_unique<cls_HtmlHelp>(false);
    settings.Help = help_.get();
  }
  window_ = std::make_unique<TfrmTavrMain>(settings);
  form_ = window_.get();
  window_->HandOverArguments(arguments);
}

// The window goes first: it may still use the help access and the temporary folder.
TMainWindowPort::~TMainWindowPort() {
  window_.reset();
  form_ = nullptr;
}

void TMainWindowPort::Show() {
  // The first show: a size that holds a plot, within the screen's free area.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize free = screen->availableGeometry().size();
    window_->resize(std::min(kStartWidth, free.width() * 9 / 10), std::min(kStartHeight, free.height() * 9 / 10));
  }
  window_->show();
}

void TMainWindowPort::BringToFront() {
  if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TMainWindowPort::ProcessArgs(const std::vector<std::string>& arguments) { window_->HandOverArguments(arguments); }

cls_Log* TMainWindowPort::Log() { return window_->Log(); }
