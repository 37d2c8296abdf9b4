// The properties window: the plot tree on the left, the property pages of the chosen
// object on the right, and the buttons that apply or discard the pages and answer the
// caller. Dragging tree nodes reorders frames, reorders tracks in a frame or moves a track
// to another frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "platform/Signal.h"
#include "shell/windows/Unt_propertiesinterface.h"

class QCheckBox;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidgetItem;
class TPlotTreeWidget;
class TPlotTreeWidgetSink;
class cls_FoilObject;
class cls_OptionsSet;
class cls_Tavrion;

class TfrmProperties final : public QDialog {
public:
  // `object` is selected in the tree (its pages open); null or not in the tree: no node is
  // selected and no pages open. `options` receives the defaults; null: none are written.
  TfrmProperties(QWidget* owner, cls_FoilObject* object, cls_Tavrion* plot, cls_OptionsSet* options);
  // Closes the pages still open, applied when "Apply" was pressed last (and checked again);
  // writes no defaults, and undoes those written while the window was open unless a button
  // answered: a window closed by its title bar stores nothing.
  ~TfrmProperties() override;
  TfrmProperties(const TfrmProperties&) = delete;
  TfrmProperties& operator=(const TfrmProperties&) = delete;

  // Shows the window modally: 6 (Yes) when "Set as default" was checked as a button
  // answered, 7 (No) after any other answer, 2 (Cancel) when closed by the title bar.
  int ShowModal();

  // Fills the tree in its full form, collapsed, and selects the node of the object.
  void FillTree(cls_FoilObject* object);
  // The first node in tree order whose object is `object`; null when none.
  QTreeWidgetItem* FindNode(const cls_FoilObject* object) const;
  // Closes the open pages: with `apply`, every field of every page is checked first and,
  // only when all pass, every page is applied; then, with "Set as default" checked, every
  // page writes its defaults. A failure shows an error box naming the field, puts the focus
  // on it and leaves every page open and nothing applied: false then.
  bool ClosePages(bool apply);
  // The tree's change of node: the open pages close (applied with "Apply when leave") and
  // the new node's pages open. When the pages cannot be applied the previous node stays
  // selected with its pages.
  void treePlotChange(QTreeWidgetItem* node, QTreeWidgetItem* previous);
  // Whether the dragged node may be dropped on the target: a frame onto a frame (levels 1
  // and 1), a track onto a frame (3 and 1) or onto a track (3 and 3).
  bool treePlotDragOver(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const;
  void treePlotDragDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
  void btnApplyClick();
  void btnDiscardClick();

  // The object of a node (null for the root, the group nodes and objects no longer in the
  // plot), and a node's level.
  cls_FoilObject* ObjectOf(const QTreeWidgetItem* node) const;
  static int LevelOf(const QTreeWidgetItem* node);

  cls_Tavrion* plot;
  bool applyOnClose = false;
  std::vector<std::unique_ptr<cls_PropertiesInterface>> pages;

  TPlotTreeWidget* treePlot = nullptr;
  QSplitter* splVertical = nullptr;
  QTabWidget* pagMain = nullptr;
  QWidget* pnlBottom = nullptr;
  QCheckBox* chkAutoApply = nullptr;
  QCheckBox* chkSetAsDefault = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnDiscard = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildLayout();
  void OpenPages(cls_FoilObject* object);
  QWidget* NewSheet() const;
  void ShowFieldError(const EPropertyFieldError& error);
  void Answer();
  // The plot announces an object about to be deleted: pages on it (or on an object of a
  // frame about to go) close unapplied at once, and the tree is filled again afterwards.
  void ObjectDeleted(const cls_FoilObject* object);
  void DropPages();
  // Fills the tree and selects the object's node without touching the pages; its node.
  QTreeWidgetItem* ShowTree(const cls_FoilObject* object);

  cls_OptionsSet* options_;
  std::unique_ptr<TPlotTreeWidgetSink> treeSink_;
  // The option values the pages write, as they were when the window opened: put back
  // when the window closes without an answer.
  std::vector<std::function<void()>> restoreOptions_;
  bool answered_ = false;
  // The object the open pages edit; null without pages.
  cls_FoilObject* pagesObject_ = nullptr;
  // This window's listener on the plot's announcement of deletions.
  TConnection objectDeleted_;
  bool refillQueued_ = false;
};

// Runs the window modally for the main window; tests replace it with a scripted run.
// SetPropertiesRunner(nullptr) restores TfrmProperties::ShowModal.
using TPropertiesRunner = std::function<int(TfrmProperties&)>;
int RunPropertiesWindow(TfrmProperties& window);
void SetPropertiesRunner(TPropertiesRunner runner);
