// A right click on the plot widget opens only the plot control's own menu: the window's
// context-menu event stays with the widget and never reaches the window around it (a main
// window would open its tool bar and dock menu as a second menu).
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

#include "platform/PlotWindow.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/PlotWidget.h"

namespace {

class CountingParent : public QWidget {
public:
  int ContextMenus = 0;

protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    ++ContextMenus;
    event->accept();
  }
};

class PressRecorder : public IPlotWindowEvents {
public:
  int RightPresses = 0;
  void WindowMouseDown(TMouseButton button, TShiftState, int, int) override {
    if (button == mbRight) ++RightPresses;
  }
  void WindowMouseMove(TShiftState, int, int) override {}
  void WindowMouseUp(TMouseButton, TShiftState, int, int) override {}
  void WindowDblClick(TShiftState, int, int) override {}
  bool WindowMouseWheel(TShiftState, int, int, int) override { return false; }
  void WindowKeyDown(std::uint16_t, TShiftState) override {}
  void WindowKeyUp(std::uint16_t, TShiftState) override {}
  void WindowFocusLost() override {}
  void WindowPaint() override {}
};

TEST(PlotWidgetContextMenu, RightClickReachesThePlotAndNoWindowMenu) {
  EnsureGuiApplication();
  CountingParent parent;
  parent.resize(200, 150);
  auto* plot = new TPlotWidget(&parent);
  plot->resize(200, 150);
  PressRecorder recorder;
  plot->SetEvents(&recorder);

  const QPointF at(50, 40);
  QMouseEvent press(QEvent::MouseButtonPress, at, plot->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(plot, &press);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(), plot->mapToGlobal(at.toPoint()));
  QApplication::sendEvent(plot, &menu);
  QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, at.toPoint(), plot->mapToGlobal(at.toPoint()));
  QApplication::sendEvent(plot, &keyboard);

  EXPECT_EQ(recorder.RightPresses, 1);
  EXPECT_EQ(parent.ContextMenus, 0);
  plot->SetEvents(nullptr);
}

}  // namespace
