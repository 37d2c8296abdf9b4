// The plot tree as the plot control fills it: an abstract tree of text nodes, each with an
// image index and the object it stands for. The main window implements it with its tree
// widget, the tests with a recording sink.
#pragma once
#include <string>

class cls_FoilObject;
class cls_Tavrion;

// What a node stands for: the plot control (the root), a frame, one of its objects or a
// track, or nothing (a group node).
struct st_PlotTreeObject {
  cls_Tavrion* Control = nullptr;
  cls_FoilObject* Object = nullptr;
};

class IPlotTreeSink {
public:
  using Node = int;
  // The parent of a root node.
  static constexpr Node NoNode = -1;

  virtual ~IPlotTreeSink() = default;
  // Suspends and resumes the tree's repaints around a rebuild.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Removes every node.
  virtual void Clear() = 0;
  // Appends a child of `parent` (NoNode: a root) and returns its handle.
  virtual Node AddNode(Node parent, const std::string& text, const st_PlotTreeObject& object, int imageIndex,
                       int selectedIndex) = 0;
  // Expands every node.
  virtual void ExpandAll() = 0;
};
