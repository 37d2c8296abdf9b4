// The main window's panes on Qt: the log memo that shows the log's line store, the plot tree
// widget that the plot control fills, the values pane's cell drawing, and the dialog that
// offers the editor at a parse error.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "platform/StringList.h"
#include "plot/Unt_plottree.h"
#include "shell/main/Unt_mainform_files.h"

class QPlainTextEdit;
class cls_Log;

// The plot tree's widget: nodes are dragged only within the tree, and a drop goes to the
// window's handlers instead of moving items (the plot moves, then the tree is refilled).
class TPlotTreeWidget final : public QTreeWidget {
public:
  explicit TPlotTreeWidget(QWidget* parent);
  // Whether the selected node may be dropped on the target node, and the drop itself.
  std::function<bool(QTreeWidgetItem* dragged, QTreeWidgetItem* target)> CanDrop;
  std::function<void(QTreeWidgetItem* dragged, QTreeWidgetItem* target)> Drop;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// Mirrors the log's line store in the memo, line for line.
class TLogMemoObserver final : public IStringsObserver {
public:
  explicit TLogMemoObserver(QPlainTextEdit& memo) : memo_(memo) {}
  void LineAdded(std::size_t index, const std::string& line) override;
  void LineDeleted(std::size_t index) override;
  void Cleared() override;
  // While held, lines added at the end wait and go into the memo in one insertion when the
  // event loop next runs (the memo cannot be seen earlier), when the hold ends or before any
  // other change: the window's start logs hundreds of lines, a parse dozens.
  void Hold(bool on);

private:
  void Flush();
  QPlainTextEdit& memo_;
  bool held_ = false;
  QStringList pending_;
  // The queued insertion runs only while this observer lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool flushQueued_ = false;
};

// The plot tree widget as the plot control's tree sink; each item keeps the object it
// shows (its node index into Objects, as Qt::UserRole).
class TPlotTreeWidgetSink final : public IPlotTreeSink {
public:
  explicit TPlotTreeWidgetSink(QTreeWidget& tree) : tree_(tree) {}
  void BeginUpdate() override;
  void EndUpdate() override;
  void Clear() override;
  Node AddNode(Node parent, const std::string& text, const st_PlotTreeObject& object, int imageIndex,
               int selectedIndex) override;
  void ExpandAll() override;
  // The object an item shows; an empty one for a group node or no item.
  st_PlotTreeObject ObjectOf(const QTreeWidgetItem* item) const;
  // The node level of an item: 0 the root, 1 a frame, 2 its children.
  static int LevelOf(const QTreeWidgetItem* item);

private:
  QTreeWidget& tree_;
  std::vector<QTreeWidgetItem*> items_;
  std::vector<st_PlotTreeObject> objects_;
};

// The values pane's cells: filled, the text 4 pixels right of the left edge and 2 below
// the top; a name cell whose row has no bound measure result in light red.
class TPaneCellDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Set on name cells (column 0) of unbound rows.
  static constexpr int UnboundRole = Qt::UserRole + 1;
  // The warning colour of an unbound name cell (0x006060F0 as the program's colours go).
  static QColor UnboundColor() { return QColor(0xF0, 0x60, 0x60); }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The editor window over the data file at the error's position, modal. Apply writes the
// file through the safe writer; a failed save is logged and the window stays open.
class TParseErrorEditorDialog final : public IParseErrorEditor {
public:
  TParseErrorEditorDialog(QWidget* owner, cls_Log* log) : owner_(owner), log_(log) {}
  bool Edit(const std::string& path, const std::string& message, std::uint32_t line,
            std::uint32_t character) override;

private:
  QWidget* owner_;
  cls_Log* log_;
};
