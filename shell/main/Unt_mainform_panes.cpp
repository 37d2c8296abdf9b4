// The main window's panes on Qt: log memo, plot tree widget, values pane cells, parse-error
// editor dialog.
#include "shell/main/Unt_mainform_panes.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>

#include "common/Unt_log.h"
#include "platform/Dialogs.h"
#include "shell/editor/Unt_syneditor.h"

// ---- Log memo -----------------------------------------------------------------------------

void TLogMemoObserver::Hold(bool on) {
  // Ending the hold flushes at once, so lines still waiting for the queued insertion reach the
  // memo now; the queued call then finds nothing pending.
  held_ = on;
  if (!on) Flush();
}

void TLogMemoObserver::Flush() {
  // Nothing is pending whenever the hold's end or another change has already flushed before the
  // queued insertion runs.
  if (pending_.isEmpty()) return;
  const QString text = pending_.join(QChar('\n'));
  pending_.clear();
  // An empty document still has one empty block; the memo's first text is set rather than appended
  // to that block.
  if (memo_.document()->isEmpty() && memo_.document()->blockCount() == 1) {
    memo_.setPlainText(text);
  } else {
    memo_.appendPlainText(text);
  }
}

void TLogMemoObserver::LineAdded(std::size_t index, const std::string& line) {
  const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  if (held_) {
    // `shown` counts the lines already in the memo, 0 for the empty document's lone block. A line
    // is held only when it lands right after those and the pending ones: with 10 shown and 3
    // pending, only index 13 is held, and any other index flushes first.
    const int shown = memo_.document()->isEmpty() && memo_.document()->blockCount() == 1 ? 0 : memo_.document()->blockCount();
    if (index == static_cast<std::size_t>(shown) + static_cast<std::size_t>(pending_.size())) {
      pending_.append(text);
      // One queued insertion at a time; it clears the flag when it runs.
      if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(
            &memo_,
            [this, alive = std::weak_ptr<bool>(alive_)] {
              if (alive.expired()) return;
              flushQueued_ = false;
              Flush();
            },
            Qt::QueuedConnection);
      }
      return;
    }
    Flush();
  }
  const int count = memo_.document()->blockCount();
  // An empty document still has one (empty) block.
  const bool empty = memo_.document()->isEmpty() && count == 1;
  if (empty && index == 0) {
    memo_.setPlainText(text);
    return;
  }
  // An index at or past the block count appends: with 5 blocks, index 5 becomes the sixth line.
  if (static_cast<int>(index) >= count) {
    memo_.appendPlainText(text);
    return;
  }
  // Text and a break inserted at the start of block `index` push that block down, so the new line
  // takes its number.
  QTextCursor cursor(memo_.document()->findBlockByNumber(static_cast<int>(index)));
  cursor.insertText(text + "\n");
}

void TLogMemoObserver::LineDeleted(std::size_t index) {
  // Pending lines go in first so that `index` counts them as blocks too.
  Flush();
  QTextBlock block = memo_.document()->findBlockByNumber(static_cast<int>(index));
  // An index past the memo's blocks deletes nothing.
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  // For any block after the first, BlockUnderCursor takes the break before it along with its text.
  cursor.select(QTextCursor::BlockUnderCursor);
  if (index == 0) {
    // The first block has no break before it: take the one after it.
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    // When the first block is also the last, there is no next block and the selection stays empty;
    // it then reaches the block's end, so only its text goes.
    if (cursor.selectedText().isEmpty()) cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
}

void TLogMemoObserver::Cleared() {
  // Pending lines go with the memo, so a queued insertion that runs later adds nothing.
  pending_.clear();
  memo_.clear();
}

// ---- Plot tree ----------------------------------------------------------------------------

TPlotTreeWidget::TPlotTreeWidget(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(false);
}

void TPlotTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that start in this tree are taken; outside sources, such as dropped files, are
  // ignored here.
  if (event->source() == this) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TPlotTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  // With CanDrop unset no drop is allowed; the target is null over empty space, and CanDrop gets
  // it as it is.
  if (event->source() == this && CanDrop && CanDrop(currentItem(), target)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TPlotTreeWidget::dropEvent(QDropEvent* event) {
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  QTreeWidgetItem* dragged = currentItem();
  // The items are not moved here: the window moves the plot's objects and refills the tree.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // CanDrop is asked again at the drop, and Drop runs only when both handlers are set.
  if (event->source() == this && CanDrop && Drop && CanDrop(dragged, target)) Drop(dragged, target);
}

// BeginUpdate and EndUpdate bracket a refill so the tree repaints once at its end.
void TPlotTreeWidgetSink::BeginUpdate() { tree_.setUpdatesEnabled(false); }

void TPlotTreeWidgetSink::EndUpdate() { tree_.setUpdatesEnabled(true); }

void TPlotTreeWidgetSink::Clear() {
  // Node numbers restart at 0 after a clear, as items_ and objects_ empty with the tree.
  tree_.clear();
  items_.clear();
  objects_.clear();
}

IPlotTreeSink::Node TPlotTreeWidgetSink::AddNode(Node parent, const std::string& text,
                                                 const st_PlotTreeObject& object, int imageIndex,
                                                 int selectedIndex) {
  (void)imageIndex;
  (void)selectedIndex;
  QTreeWidgetItem* item = nullptr;
  const QStringList texts{QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))};
  // A negative parent, or one not yet added, makes a top-level item.
  if (parent >= 0 && static_cast<std::size_t>(parent) < items_.size()) {
    item = new QTreeWidgetItem(items_[static_cast<std::size_t>(parent)], texts);
  } else {
    item = new QTreeWidgetItem(&tree_, texts);
  }
  // The node number is the item's index in items_ and objects_; stored on the item, it lets
  // ObjectOf find the object.
  const Node node = static_cast<Node>(items_.size());
  item->setData(0, Qt::UserRole, node);
  items_.push_back(item);
  objects_.push_back(object);
  return node;
}

void TPlotTreeWidgetSink::ExpandAll() { tree_.expandAll(); }

st_PlotTreeObject TPlotTreeWidgetSink::ObjectOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) return {};
  bool ok = false;
  const int node = item->data(0, Qt::UserRole).toInt(&ok);
  // An item without a valid node number gives an empty object.
  if (!ok || node < 0 || static_cast<std::size_t>(node) >= objects_.size()) return {};
  return objects_[static_cast<std::size_t>(node)];
}

int TPlotTreeWidgetSink::LevelOf(const QTreeWidgetItem* item) {
  int level = 0;
  // Counts the parents: a top-level item is 0, its child 1, a grandchild 2.
  for (const QTreeWidgetItem* p = item != nullptr ? item->parent() : nullptr; p != nullptr; p = p->parent()) ++level;
  return level;
}

// ---- Values pane cells --------------------------------------------------------------------

void TPaneCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  QColor fill = selected ? option.palette.highlight().color() : option.palette.base().color();
  // On a name cell marked unbound, the warning colour replaces the selection highlight too.
  if (index.column() == 0 && index.data(UnboundRole).toBool()) fill = UnboundColor();
  painter->save();
  painter->fillRect(option.rect, fill);
  painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
  painter->setFont(option.font);
  const QRect text = option.rect.adjusted(4, 2, 0, 0);
  painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
  painter->restore();
}

// ---- Parse-error editor -------------------------------------------------------------------

bool TParseErrorEditorDialog::Edit(const std::string& path, const std::string& message, std::uint32_t line,
                                   std::uint32_t character) {
  TfrmSynEditor editor(owner_);
  editor.LoadFromFile(path);
  // The error and its hint, each on a line of the message area at the error's position.
  std::size_t from = 0;
  // The message splits at each '\n': "error\nhint" gives two message lines, both at (line,
  // character); a message without a break gives one.
  for (;;) {
    const std::size_t end = message.find('\n', from);
    editor.AddMessage(message.substr(from, end == std::string::npos ? std::string::npos : end - from), line, character);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  // A save that fails leaves the file as it was and the window open, with the reason in
  // the log and the window's status bar.
  editor.OnError = [this, &editor](const std::string& reason) {
    // Without a log, the reason goes only to the status bar, with the error beep.
    if (log_ != nullptr) log_->Error("Parser", reason);
    editor.SetStatusText(reason, -1);
    MessageService().Beep(TMsgKind::Error);
  };
  // Only mrYes counts as applied; Discard or any other close answers false.
  return editor.ShowModal() == mrYes;
}
