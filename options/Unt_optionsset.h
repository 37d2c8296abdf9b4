// The set of every user setting of the program: 139 typed options in 19 sections of the
// option file, with their keys, descriptions and defaults, and the list of them in the
// order in which the option file is read, reported and written.
#pragma once
#include "options/Unt_options.h"

// The options are plain members, so the set owns all of them and nothing is deleted through the
// option base. Deriving from cls_Options lets Read, Store and SetDefaults be called on the set
// itself, with its List.
class cls_OptionsSet : public cls_Options {
public:
  // Equals the option members declared below, counted per section as
  // 7+7+4+3+5+7+7+2+3+7+8+3+2+3+5+7+4+15+40 = 139. List holds one slot more, for the null pointer
  // at which the list walks of cls_Options stop. Adding or removing an option changes this count.
  static constexpr int OptionCount = 139;

  // Every option at its default; reads no file. The log is not owned.
  explicit cls_OptionsSet(cls_Log* log);
  // The options themselves cannot be copied, since their base deletes copying, so the set cannot
  // be either.
  cls_OptionsSet(const cls_OptionsSet&) = delete;
  cls_OptionsSet& operator=(const cls_OptionsSet&) = delete;

  // One member per option, named after its key (keys are unique across the sections).
  // General
  cls_OptionString DefaultDir;
  // Like every string option, this is read back unquoted when quoted in the file. It is written
  // quoted when it holds a control character or would otherwise be taken for a quoted text.
  cls_OptionString TempDir;
  cls_OptionBool PromptOverwrite;
  cls_OptionBool DeleteTemp;
  // Int options read decimal or hexadecimal, with a "$", "x" or "0x" prefix, but are always
  // written in decimal.
  cls_OptionInt FloatPrecision;
  cls_OptionInt FloatDigits;
  cls_OptionBool DevelopMode;
  // MainForm
  cls_OptionTColor FormColor;
  cls_OptionBool EnableMainMenu;
  cls_OptionBool EnableToolbar;
  cls_OptionString Toolbar;
  cls_OptionString ObjectMenu;
  cls_OptionString FrameMenu;
  cls_OptionString TrackMenu;
  // ToolForms
  cls_OptionString LogSite;
  cls_OptionString PaneSite;
  cls_OptionBool AutoPane;
  cls_OptionString PaneQuantities;
  // Importer
  cls_OptionChar DecimalSeparator;
  cls_OptionChar ThousandSeparator;
  cls_OptionString ExpectedDelimiters;
  // Exporter
  cls_OptionChar DataDelimiter;
  cls_OptionBool PrintInfoText;
  cls_OptionInt PrintMargin;
  cls_OptionInt MetafileMagnification;
  cls_OptionInt SnapshotAction;
  // Plot
  cls_OptionString FirstMode;
  cls_OptionInt SampPerPix;
  cls_OptionInt Timeout;
  cls_OptionInt LagThreshold;
  cls_OptionInt PlotMargin;
  cls_OptionString PlotFont;
  cls_OptionBool MarkCurrentFrame;
  // Frames
  cls_OptionBool PlotAlsoOnMargins;
  cls_OptionBool CenterTitle;
  cls_OptionInt TitleMag;
  cls_OptionInt FrameBorder;
  cls_OptionInt FrameMarginX;
  cls_OptionInt FrameMarginY;
  cls_OptionTColor FrameColor;
  // Axes
  cls_OptionTColor AxesColor;
  cls_OptionBool CenterAxesLabels;
  // Legend
  cls_OptionInt LegendSpacing;
  cls_OptionInt LegendStrokeLength;
  cls_OptionTColor LegendColor;
  // Grid
  cls_OptionInt VGridDist;
  cls_OptionInt HGridDist;
  // Written as numbers joined by "|"; on reading, any separator StrToNumList accepts will do.
  cls_OptionNumlist VGridDivs;
  cls_OptionNumlist HGridDivs;
  // Read and written as one of the seven pen-style texts, "" among them.
  cls_OptionTPenStyle GridLinesStyle;
  cls_OptionTColor GridColor;
  cls_OptionString LabelFont;
  // Tracks
  cls_OptionInt TrackLineWeight;
  cls_OptionTColor TrackLineColorSeed;
  cls_OptionTPenStyle TrackLineStyle;
  cls_OptionChar TrackPointStyle;
  cls_OptionBool TrackMarkPoints;
  cls_OptionBool TrackStrokeLines;
  cls_OptionBool TrackFillAreas;
  cls_OptionBool TrackDrawHistograms;
  // Markers
  cls_OptionInt MarkerLineWeight;
  cls_OptionTColor MarkerLineColor;
  cls_OptionTPenStyle MarkerLineStyle;
  // SelectMode
  cls_OptionTColor MarkColor;
  // Read and written as one of the eight brush-style texts, such as "##" or "xx".
  cls_OptionTBrushStyle MarkZoneStyle;
  // PanMode
  cls_OptionInt DefaultPan;
  cls_OptionInt CoastingTau;
  cls_OptionInt ContinuousPan;
  // ZoomMode
  cls_OptionBool SuddenZoom;
  cls_OptionInt ZoomPerc;
  cls_OptionTPenStyle SelRectLineStyle;
  cls_OptionTColor SelRectLineColor;
  cls_OptionTColor SelRectAreaColor;
  // MeasureMode
  cls_OptionBool ViewAbscissaLine;
  cls_OptionBool ViewOrdinateLine;
  cls_OptionBool ViewSlopeLine;
  cls_OptionString MeasureMarkers;
  cls_OptionTColor MeasureLinesColor;
  cls_OptionTPenStyle MeasureLinesStyle;
  cls_OptionString VolatileFont;
  // PenMode
  cls_OptionTColor PencilColor;
  cls_OptionInt PencilSize;
  cls_OptionTColor HighlighterColor;
  cls_OptionInt HighlighterSize;
  // PlotKeys
  cls_OptionTShortCut PanToggle;
  cls_OptionTShortCut ZoomToggle;
  // This member is an option named Reset, distinct from the Reset method every option has:
  // Reset.Reset() restores this shortcut's default.
  cls_OptionTShortCut Reset;
  cls_OptionTShortCut Do;
  cls_OptionTShortCut Cycle;
  cls_OptionTShortCut Prior;
  cls_OptionTShortCut Next;
  cls_OptionTShortCut Minus;
  cls_OptionTShortCut Plus;
  cls_OptionTShortCut Start;
  cls_OptionTShortCut End;
  cls_OptionTShortCut Up;
  cls_OptionTShortCut Down;
  cls_OptionTShortCut Left;
  cls_OptionTShortCut Right;
  // ShortCuts
  cls_OptionTShortCut EditOptions;
  cls_OptionTShortCut StoreOptions;
  cls_OptionTShortCut Snapshot;
  cls_OptionTShortCut Refresh;
  cls_OptionTShortCut Abort;
  cls_OptionTShortCut ToggleLockAxes;
  cls_OptionTShortCut ViewTree;
  cls_OptionTShortCut ClearAll;
  cls_OptionTShortCut SelectMode;
  cls_OptionTShortCut EditMode;
  cls_OptionTShortCut PanMode;
  cls_OptionTShortCut ZoomMode;
  cls_OptionTShortCut MeasureMode;
  cls_OptionTShortCut PenMode;
  cls_OptionTShortCut AddFrame;
  cls_OptionTShortCut RemoveFrame;
  cls_OptionTShortCut FrameProperties;
  cls_OptionTShortCut ExportFrameToText;
  cls_OptionTShortCut ExportFrameToMatlab;
  cls_OptionTShortCut FitToAxes;
  cls_OptionTShortCut FitToTracks;
  cls_OptionTShortCut FitToTrack;
  cls_OptionTShortCut LegendToggle;
  cls_OptionTShortCut GridToggle;
  cls_OptionTShortCut GridP;
  cls_OptionTShortCut GridM;
  cls_OptionTShortCut ZoomP;
  cls_OptionTShortCut ZoomM;
  cls_OptionTShortCut AddTrack;
  cls_OptionTShortCut RemoveTrack;
  cls_OptionTShortCut TrackProperties;
  cls_OptionTShortCut TrackStatistics;
  cls_OptionTShortCut TrackTransform;
  cls_OptionTShortCut MarkPoints;
  cls_OptionTShortCut TrackData;
  cls_OptionTShortCut ViewLog;
  cls_OptionTShortCut ShowPane;
  cls_OptionTShortCut Compute;
  cls_OptionTShortCut Demo;
  cls_OptionTShortCut Exit;

  // The options in option-file order, then a null pointer.
  cls_OptionValue* List[OptionCount + 1];
};
