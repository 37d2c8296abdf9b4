// The plot control's services for the main window: the frame list, the plot tree through a
// recording sink in both forms, marker node texts, the export of every frame into a folder,
// the crop to a rectangle, the measure results by name and the snapshot.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Exceptions.h"
#include "platform/StringList.h"
#include "plot/Unt_plottree.h"
#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"
#include "tests/support/TestSupport.h"

namespace {

using tavriontest::ControlTest;

// Records the nodes in the order they were added.
class RecordingTreeSink : public IPlotTreeSink {
public:
  // One recorded AddNode call. The tests compare each field against an expected list, node by
  // node.
  struct Item {
    Node Parent;
    std::string Text;
    st_PlotTreeObject Object;
    int Image, Selected;
  };
  // A node's index in this vector is the handle AddNode returns. An expected Parent of 5 therefore
  // means the sixth node added.
  std::vector<Item> Nodes;
  int Updating = 0;  // BeginUpdate minus EndUpdate
  bool ClearedOutsideUpdate = false;
  bool Expanded = false;
  // Set only when ExpandAll comes while exactly one BeginUpdate is open.
  bool ExpandedDuringUpdate = false;

  void BeginUpdate() override { ++Updating; }
  void EndUpdate() override { --Updating; }
  // Clear empties the record. A test can preload a node and then check from the final count that
  // the control cleared the sink first.
  void Clear() override {
    Nodes.clear();
    Expanded = false;
  }
  Node AddNode(Node parent, const std::string& text, const st_PlotTreeObject& object, int imageIndex,
               int selectedIndex) override {
    // Every node must be added inside exactly one open update bracket. The node text in the
    // failure message tells which node broke this.
    EXPECT_EQ(Updating, 1) << text;
    Nodes.push_back({parent, text, object, imageIndex, selectedIndex});
    // The first node gets handle 0, so children of the root name parent 0.
    return static_cast<Node>(Nodes.size() - 1);
  }
  void ExpandAll() override {
    Expanded = true;
    ExpandedDuringUpdate = Updating == 1;
  }
};

// A file's text without the m-file's time stamp line.
std::string Contents(const std::string& path) {
  // The text from the stamp up to its line end is removed, but the newline itself stays. Two
  // exports made at different times then compare equal. If no newline follows the stamp, npos
  // minus stamp is huge and erase stops at the string's end.
  std::string text = tavtest::ReadFile(path);
  const std::size_t stamp = text.find("% Tavrion auto-generated m-file (");
  if (stamp != std::string::npos) text.erase(stamp, text.find('\n', stamp) - stamp);
  return text;
}

// Two frames in one row with a gap of 10. MakeRows leaves the last frame current, so SetUp makes
// the first one current.
class ServicesTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    MakeRows({2}, 10);
    control->CurrentFrame = control->Frames.begin();
    first = FrameAt(0);
    second = FrameAt(1);
  }
  // Each sample has y = x * x, so x = 3 gives y = 9. The frame receives the track through its own
  // AddTrack.
  static cls_DataFnTrack* AddTrack(cls_Frame* frame, const std::string& name, const std::vector<double>& xs) {
    auto* track = new cls_DataFnTrack(name);
    for (double x : xs) track->AddSample(x, x * x);
    frame->AddTrack(track);
    return track;
  }
  // The cast holds only for tracks made by AddTrack above.
  static std::vector<double> Abscissas(const cls_Track* track) {
    return static_cast<const cls_DataFnTrack*>(track)->XValues();
  }
  cls_Frame* first = nullptr;
  cls_Frame* second = nullptr;
};

TEST_F(ServicesTest, ListFramesGivesNamesAndFramesInDisplayOrder) {
  TStringList names;
  std::vector<cls_Frame*> frames;
  // Both lists come out in the same order as control->Frames.
  control->ListFrames(names, frames);
  EXPECT_EQ(names.Lines(), FrameNames());
  EXPECT_EQ(frames, (std::vector<cls_Frame*>{first, second}));
}

TEST_F(ServicesTest, FullTreeHoldsEveryObjectOfEveryFrame) {
  auto* marker = new cls_Marker(first);
  marker->Vertical = true;
  marker->Prefix = "T";
  marker->Value = 0.5;
  first->Markers.Add(marker);
  cls_Track* a = AddTrack(first, "a", {1});
  cls_Track* b = AddTrack(first, "b", {1});
  cls_Track* c = AddTrack(first, "c", {1});
  RecordingTreeSink tree;
  // A dummy node. If FillTree did not clear the sink first, there would be one node too many and
  // the size assertion would fail.
  tree.Nodes.push_back({});  // cleared first
  control->FillTree(tree, true);
  using Item = RecordingTreeSink::Item;
  // Builds the pair with a null control part. Only the root node carries the control.
  const auto object = [](cls_FoilObject* o) { return st_PlotTreeObject{nullptr, o}; };
  const std::string f1 = first->GetName(), f2 = second->GetName();
  // Parent values are indices into this same list: the first frame is node 1, its Markers group
  // node 5, its Tracks group node 8, and the second frame node 12. Group nodes hold no object and
  // share their image index with their children.
  const std::vector<Item> expected = {
      {-1, "Plot", {control.get(), nullptr}, 0, 0},
      {0, f1, object(first), 1, 1},
      {1, "Axes", object(first->Axes), 2, 2},
      {1, "Grid", object(first->Grid), 3, 3},
      {1, "Legend", object(first->Legend), 4, 4},
      {1, "Markers", object(nullptr), 5, 5},
      {5, "Tx=0.5", object(marker), 5, 5},
      {1, "Labels", object(nullptr), 6, 6},
      {1, "Tracks", object(nullptr), 7, 7},
      {8, "a", object(a), 7, 7},
      {8, "b", object(b), 7, 7},
      {8, "c", object(c), 7, 7},
      {0, f2, object(second), 1, 1},
      {12, "Axes", object(second->Axes), 2, 2},
      {12, "Grid", object(second->Grid), 3, 3},
      {12, "Legend", object(second->Legend), 4, 4},
      {12, "Markers", object(nullptr), 5, 5},
      {12, "Labels", object(nullptr), 6, 6},
      {12, "Tracks", object(nullptr), 7, 7},
  };
  ASSERT_EQ(tree.Nodes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tree.Nodes[i].Parent, expected[i].Parent);
    EXPECT_EQ(tree.Nodes[i].Text, expected[i].Text);
    EXPECT_EQ(tree.Nodes[i].Object.Control, expected[i].Object.Control);
    EXPECT_EQ(tree.Nodes[i].Object.Object, expected[i].Object.Object);
    EXPECT_EQ(tree.Nodes[i].Image, expected[i].Image);
    EXPECT_EQ(tree.Nodes[i].Selected, expected[i].Selected);
  }
  // The full form leaves the tree collapsed, and each BeginUpdate is matched by an EndUpdate.
  EXPECT_FALSE(tree.Expanded);
  EXPECT_EQ(tree.Updating, 0);
}

// The short form lists only the frames and their tracks, with images 0, 1 and 2. It expands the
// tree while the update is still open.
TEST_F(ServicesTest, ShortTreeHoldsTheTracksExpanded) {
  cls_Track* a = AddTrack(first, "a", {1});
  cls_Track* b = AddTrack(first, "b", {1});
  cls_Track* c = AddTrack(second, "c", {1});
  RecordingTreeSink tree;
  control->FillTree(tree, false);
  struct Row {
    IPlotTreeSink::Node Parent;
    std::string Text;
    cls_FoilObject* Object;
    int Image;
  };
  // The track "c" names parent 4, which is the second frame's node.
  const std::vector<Row> expected = {{-1, "Plot", nullptr, 0}, {0, first->GetName(), first, 1}, {1, "a", a, 2},
                                     {1, "b", b, 2},           {0, second->GetName(), second, 1}, {4, "c", c, 2}};
  ASSERT_EQ(tree.Nodes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tree.Nodes[i].Parent, expected[i].Parent);
    EXPECT_EQ(tree.Nodes[i].Text, expected[i].Text);
    EXPECT_EQ(tree.Nodes[i].Object.Object, expected[i].Object);
    EXPECT_EQ(tree.Nodes[i].Image, expected[i].Image);
    // In the short form the selected image equals the image.
    EXPECT_EQ(tree.Nodes[i].Selected, expected[i].Image);
  }
  EXPECT_EQ(tree.Nodes[0].Object.Control, control.get());
  EXPECT_TRUE(tree.Expanded);
  EXPECT_TRUE(tree.ExpandedDuringUpdate);
  EXPECT_EQ(tree.Updating, 0);
}

// The text is the prefix, then "x=" for a vertical marker or "y=" otherwise, then the value. A
// linked marker shows the linked value instead of its own Value: the third case has Value 0 yet
// shows -3.25. A null link or a NaN value shows NaN. 1/3 shows 15 significant digits, and 1e20
// shows as "1E20".
TEST_F(ServicesTest, MarkerNodeTexts) {
  const double live = -3.25;
  const double undefined = nms_TavCommon::NaN;
  struct Case {
    const char* Prefix;
    bool Vertical;
    double Value;
    bool Linked;
    const double* Link;
    const char* Expected;
  };
  const Case cases[] = {
      {"T", true, 0.5, false, nullptr, "Tx=0.5"},
      {"", false, 2, false, nullptr, "y=2"},
      {"A ", true, 0, true, &live, "A x=-3.25"},
      {"B", false, 0, true, &undefined, "By=NaN"},
      {"C", true, 0, true, nullptr, "Cx=NaN"},
      {"", true, 1.0 / 3, false, nullptr, "x=0.333333333333333"},
      {"", false, 1e20, false, nullptr, "y=1E20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    // A fresh marker on the stack for each case, so no link carries over to the next case.
    cls_Marker marker(first);
    marker.Prefix = c.Prefix;
    marker.Vertical = c.Vertical;
    marker.Value = c.Value;
    if (c.Linked) marker.Link(c.Link);
    EXPECT_EQ(control->MarkerNodeText(marker), c.Expected);
  }
}

// ---- Export ----------------------------------------------------------------------------

TEST_F(ServicesTest, ExportOfSeveralFramesFillsAFolder) {
  // MakeRows adds one more frame, so tracks go into three frames below.
  MakeRows({1}, 10);  // a third frame in a second row
  int i = 0;
  // The tracks are t1, t2 and t3, with a last abscissa of 4, 5 and 6. This makes each frame's file
  // different.
  for (cls_Frame* f : control->Frames) AddTrack(f, "t" + std::to_string(++i), {1, 2, 3.0 + i});
  tavtest::TempDir dir;
  struct Case {
    const char* File;
    bool Matlab;
  };
  for (const Case& c : {Case{"run.txt", false}, Case{"run.data.m", true}}) {
    SCOPED_TRACE(c.File);
    const std::string path = dir.File(c.File);
    const std::string extension = c.Matlab ? ".m" : ".txt";
    // The folder is the path without its last extension: "run.txt" gives "run", and "run.data.m"
    // gives "run.data".
    const std::string folder = dir.File(c.Matlab ? "run.data" : "run");
    EXPECT_TRUE(c.Matlab ? control->ExportFramesToMfile(path) : control->ExportFramesToText(path, '\t'));
    // With more than one frame, the given path itself is not written; only the folder is filled.
    EXPECT_FALSE(std::filesystem::exists(path));
    std::vector<std::string> expected;
    // One file per frame, named after the frame plus the extension. The expected names are sorted
    // before the comparison.
    for (const std::string& name : FrameNames()) expected.push_back(name + extension);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tavtest::FilesIn(folder), expected);
    // Each file is what the frame's own export writes to a file of that name (an m-file's
    // function is named after its file).
    std::filesystem::create_directories(dir.File("single"));
    for (cls_Frame* f : control->Frames) {
      const std::string single = dir.File("single/" + f->GetName() + extension);
      c.Matlab ? f->ExportToMatlab(single) : f->ExportToText(single, '\t');
      EXPECT_EQ(Contents(folder + "/" + f->GetName() + extension), Contents(single));
      // Guards against both files being empty, which would also compare equal.
      EXPECT_NE(tavtest::ReadFile(single), "");
    }
  }
}

// Each frame's export reports its progress (the window's events run there): a frame
// closed during another frame's export is left out, the others are written.
TEST_F(ServicesTest, AFrameClosedDuringTheExportOfAnotherIsLeftOut) {
  MakeRows({1}, 10);
  int i = 0;
  for (cls_Frame* f : control->Frames) {
    // 70000 samples per frame, enough that each frame's export reports its progress once.
    std::vector<double> many(70000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<double>(k) * 0.25 + i;
    AddTrack(f, "t" + std::to_string(++i), many);
  }
  ASSERT_EQ(control->Frames.size(), 3u);
  const std::vector<std::string> names = FrameNames();
  int reports = 0;
  TConnection listening = control->OnWorkProgress.Connect([&](int, bool&) {
    // On the first report the middle frame is removed. Only two reports follow in total, so the
    // removed frame neither reports nor gets a file.
    if (++reports == 1) control->RemoveFrame(std::next(control->Frames.begin()));
  });
  tavtest::TempDir dir;
  EXPECT_TRUE(control->ExportFramesToText(dir.File("run.txt"), '\t'));
  EXPECT_EQ(reports, 2);  // one for each frame exported (70000 values)
  std::vector<std::string> expected{names[0] + ".txt", names[2] + ".txt"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tavtest::FilesIn(dir.File("run")), expected);
  // The handler captures locals by reference, so it is disconnected before they go.
  listening.Disconnect();
}

TEST_F(ServicesTest, ExportOfOneFrameWritesThePathItself) {
  // With a single frame left, the export writes the given path itself and makes no folder.
  control->RemoveFrame(std::next(control->Frames.begin()));
  ASSERT_EQ(control->Frames.size(), 1u);
  AddTrack(first, "t", {1, 2});
  tavtest::TempDir dir;
  EXPECT_TRUE(control->ExportFramesToMfile(dir.File("run.m")));
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (std::vector<std::string>{"run.m"}));
  std::filesystem::create_directories(dir.File("alone"));
  first->ExportToMatlab(dir.File("alone/run.m"));
  EXPECT_EQ(Contents(dir.File("run.m")), Contents(dir.File("alone/run.m")));
}

TEST_F(ServicesTest, ExportWithoutFramesMakesOnlyTheFolder) {
  // ClearAll leaves no frames. The export still creates the missing parent folders and an empty
  // "run" folder, and reports success.
  control->ClearAll();
  tavtest::TempDir dir;
  EXPECT_TRUE(control->ExportFramesToText(dir.File("deep/er/run.txt"), ','));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("deep/er/run")));
  EXPECT_TRUE(tavtest::FilesIn(dir.File("deep/er/run")).empty());
}

TEST_F(ServicesTest, AFrameThatCannotBeWrittenDoesNotStopTheOthers) {
  AddTrack(first, "a", {1});
  AddTrack(second, "b", {2});
  tavtest::TempDir dir;
  // A folder in the way of the first frame's file.
  const std::string blocked = dir.File("run/" + first->GetName() + ".txt");
  // A folder where the first frame's file should go makes that one write fail. The export then
  // returns false and logs the frame's name, but still writes the second frame.
  std::filesystem::create_directories(blocked);
  EXPECT_FALSE(control->ExportFramesToText(dir.File("run.txt"), '\t'));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_NE(tavtest::ReadFile(dir.File("run/" + second->GetName() + ".txt")), "");
  EXPECT_TRUE(Logged("Unable to export " + first->GetName()));
}

TEST_F(ServicesTest, AFolderThatCannotBeMadeWritesNothing) {
  AddTrack(first, "a", {1});
  tavtest::TempDir dir;
  // A plain file stands where a parent folder is needed. The export fails and the temporary folder
  // is left exactly as it was.
  const std::string file = dir.Write("plain", "x");
  EXPECT_FALSE(control->ExportFramesToText(file + "/run.txt", '\t'));
  EXPECT_EQ(tavtest::FilesIn(dir.Path()), (std::vector<std::string>{"plain"}));
  EXPECT_EQ(tavtest::ReadFile(file), "x");
}

// ---- Crop ------------------------------------------------------------------------------

TEST_F(ServicesTest, CropKeepsBothEndsInEitherDragDirection) {
  struct Case {
    const char* Name;
    bool LogX;
    bool LockX;
    bool RightToLeft;
  };
  // The cases cover both drag directions, a logarithmic x axis, and LockX, which carries the crop
  // over to the other frame.
  const Case cases[] = {{"left to right", false, false, false},
                        {"right to left", false, false, true},
                        {"logarithmic", true, false, false},
                        {"logarithmic, right to left, LockX", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The control and its frames are rebuilt for each case, because a crop changes the tracks and
    // the view.
    TearDown();
    SetUp();
    control->LockX = c.LockX;
    first->SetLogX(c.LogX);
    // The view runs from 0 to 10 on a linear axis, or from 1 to 1000 (three decades) on a log
    // axis.
    first->SetXView(c.LogX ? 1 : 0, c.LogX ? 1000 : 10);
    const int left = first->PlotLeft() + 40, right = first->PlotLeft() + 200;
    const double x1 = first->ColToX(left), x2 = first->ColToX(right);
    if (c.LogX) {
      // On a log axis a column maps to 10 raised to (column minus PlotLeft minus XOffset) divided
      // by XScale.
      EXPECT_DOUBLE_EQ(x1, std::pow(10.0, (left - first->PlotLeft() - first->XOffset) / first->XScale));
    }
    const double inside = (x1 + x2) / 2;
    // One sample lies a tenth of the span before x1 and one a tenth after x2. The crop keeps x1
    // and x2 themselves, so both ends are inclusive.
    const std::vector<double> xs = {x1 - (x2 - x1) / 10, x1, inside, x2, x2 + (x2 - x1) / 10};
    cls_Track* mine = AddTrack(first, "a", xs);
    cls_Track* theirs = AddTrack(second, "b", xs);
    // A right-to-left drag gives a rectangle whose left is greater than its right, and the crop
    // still keeps the same samples.
    const TRect rect = c.RightToLeft ? TRect{right, 200, left, 50} : TRect{left, 50, right, 200};
    control->CropToRect(rect);
    EXPECT_EQ(Abscissas(mine), (std::vector<double>{x1, inside, x2}));
    // The second frame's track is cropped only when LockX is set; otherwise it keeps all five
    // samples.
    EXPECT_EQ(Abscissas(theirs), c.LockX ? (std::vector<double>{x1, inside, x2}) : xs);
    // Fitted to the cropped track.
    EXPECT_NEAR(first->XStart, x1, (x2 - x1) * 1e-9);
    EXPECT_TRUE(Logged("Cropping"));
  }
}

// With no frames, the crop only refits: the window is invalidated once and nothing is logged.
TEST_F(ControlTest, CropWithoutFramesOnlyFits) {
  const int before = window.InvalidateCount;
  control->CropToRect(TRect{0, 0, 10, 10});
  EXPECT_EQ(window.InvalidateCount, before + 1);
  EXPECT_FALSE(Logged("Cropping"));
}

// ---- Measure results -------------------------------------------------------------------

TEST_F(ServicesTest, MeasureQuantityAddressesTheResultsByName) {
  // Samples at x = 0, 1, 2 and 4, with y = 0, 1, 4 and 16.
  cls_Track* track = AddTrack(first, "a", {0, 1, 2, 4});  // y = x^2
  // MeasureQuantity returns a pointer. Before any measurement, both point and interval results
  // read NaN.
  EXPECT_EQ(*control->MeasureQuantity("n"), nms_TavCommon::NaN);  // nothing measured yet
  EXPECT_EQ(*control->MeasureQuantity("std"), nms_TavCommon::NaN);
  // As the assertions show, ValuesAt(1.5) gives the sample at x = 2 (y = 4), not a value
  // interpolated at 1.5.
  control->PointValues = track->ValuesAt(1.5);
  control->IntervalStatistics = track->Statistics(0, 4);
  const st_TrackValues& v = control->PointValues;
  const st_TrackStatistics& s = control->IntervalStatistics;
  EXPECT_EQ(v.Y, 4);
  EXPECT_EQ(v.X, 2);
  EXPECT_EQ(s.YMax, 16);
  struct Case {
    const char* Name;
    const double* Result;
  };
  const Case cases[] = {{"y", &v.Y},          {"x", &v.X},         {"dy", &v.Dy},        {"dx", &v.Dx},
                        {"dydx", &v.Slope},   {"n", &s.Count},     {"Dt", &s.XSpan},     {"tmin", &s.XStart},
                        {"tmax", &s.XEnd},    {"Dy", &s.YDelta},   {"Dymax", &s.YRange}, {"ymin", &s.YMin},
                        {"ymax", &s.YMax},    {"Sy", &s.Integral}, {"avg", &s.Mean},     {"rms", &s.Rms},
                        {"std", &s.StdDev}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each name yields the address of a field in PointValues or IntervalStatistics, so a later
    // measurement is seen through the same pointer.
    EXPECT_EQ(control->MeasureQuantity(c.Name), c.Result);
  }
  // Names are matched exactly: case counts, spaces are not trimmed, and an unknown name gives
  // nullptr.
  for (const char* name : {"Y", "DY", "", " y", "y ", "mean", "DT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(control->MeasureQuantity(name), nullptr);
  }
}

// ---- Snapshot --------------------------------------------------------------------------

TEST_F(ServicesTest, SnapshotCopiesTheFrameOrTheWholeControl) {
  TPixelImage picture;
  // With a frame, the snapshot copies that frame's rectangle. With nullptr, it copies the whole
  // window, which is 640 x 480 in ControlTest.
  control->Snapshot(picture, second);
  EXPECT_EQ(picture.Width, second->Width);
  EXPECT_EQ(picture.Height, second->Height);
  control->Snapshot(picture, nullptr);
  EXPECT_EQ(picture.Width, 640);
  EXPECT_EQ(picture.Height, 480);
  // Both snapshots read the window's canvas through CopyToImage, recorded in call order.
  const auto copies = window.Recording.CallsOf(TCanvasOp::CopyToImage);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].Rect, (TRect{second->GetLeft(), second->GetTop(), second->GetLeft() + second->Width,
                                   second->GetTop() + second->Height}));
  EXPECT_EQ(copies[1].Rect, (TRect{0, 0, 640, 480}));
}

// A back buffer whose pixels cannot be read.
class BrokenCanvas : public TRecordingCanvas {
public:
  // Every read of the pixels throws.
  TPixelImage CopyToImage(const TRect&) override { throw EInOutError("no pixels"); }
};

// Built without ControlTest so that the window can be given the broken canvas. The log is reset
// first, so only this test's lines are searched.
TEST(SnapshotFailure, IsLoggedNotRaised) {
  cls_Log::ResetForTests();
  cls_Log log("test", nullptr);
  BrokenCanvas canvas;
  tavtest::ScriptedPlotWindow window(100, 80, &canvas);
  cls_Tavrion control(window, &log);
  TPixelImage picture;
  // Snapshot catches the error and logs "Unable to get canvas bitmap:" followed by the exception's
  // message.
  EXPECT_NO_THROW(control.Snapshot(picture, nullptr));
  bool logged = false;
  for (const std::string& line : log.Lines->Lines())
    logged = logged || line.find("Unable to get canvas bitmap: no pixels") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
