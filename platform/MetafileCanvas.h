// The metafile canvas: the canvas of platform/Canvas.h written as an enhanced metafile,
// record by record, little-endian, in the logical units of the reference device (one unit
// per device pixel). Pen modes go into the file as raster operations, so a player combines
// them as the screen does.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"
#include "platform/TextMeasurer.h"

// The device a metafile is made for: the screen, whose pixels per inch turn the picture's
// units into its physical size. Players read the sizes of the header from it.
struct TMetafileDevice {
  int Width = 1920;  // pixels
  int Height = 1080;
  int PixelsPerInch = 96;
};

// The header's description: the creator and the picture's title.
struct TMetafileDescription {
  std::string Creator = "Tavrion";
  std::string Title = "Plot";
};

// Pixel rules as platform/Canvas.h states them, held by the records chosen:
// - Filled figures without an outline are written one unit larger to the right and bottom,
//   because a player leaves out the right and bottom edge of a figure drawn without a pen.
// - Text background and the gaps of styled lines and hatches: the background mode is
//   opaque (in the brush colour) only for TextOut with a solid brush, transparent otherwise.
// - The pen position is the canvas's own: TextOut moves it, the file's current position is
//   set again before a LineTo that needs it.
// - The clip rectangle replaces the previous one (the clip is reset, then intersected).
// Pixels are kept nowhere: CopyToImage gives a white image, Pixel gives clNone.
class TMetafileCanvas : public TCanvas {
public:
  // A picture of width x height units. Raises Exception when a side is below 1 or the
  // picture's size in hundredths of a millimetre does not fit 32 bits.
  TMetafileCanvas(int width, int height, TTextMeasurer& measurer, const TMetafileDevice& device = {},
                  const TMetafileDescription& description = {});
  TMetafileCanvas(const TMetafileCanvas&) = delete;
  TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Completes the picture (the drawing state restored, every object deleted, the end
  // record, the header's totals) and returns the file's bytes; later calls return the same
  // bytes. Drawing after it raises Exception.
  const std::string& Finish();
  // Finish, then the bytes written through the safe writer (EInOutError on failure).
  void SaveToFile(const std::string& path);

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const TPoint> points) override;
  void Rectangle(const TRect& rect) override;
  void Ellipse(const TRect& box) override;
  void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) override;
  void Polygon(std::span<const TPoint> points) override;
  void FillRect(const TRect& rect) override;
  void PolyBezier(std::span<const TPoint> points) override;
  void Arc(const TRect& box, int startX, int startY, int endX, int endY) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextPath(int x, int y, std::string_view text) override;
  TSize TextExtent(std::string_view text) override;
  void SetClipRect(const TRect& rect) override;
  void ClearClipRect() override;
  void Draw(const TRect& dest, const TPixelImage& image) override;
  TPixelImage CopyToImage(const TRect& source) override;
  TColor Pixel(int x, int y) override;

  using TCanvas::Ellipse;
  using TCanvas::Rectangle;
  using TCanvas::RoundRect;

private:
  // A graphics object as the file has it selected: a stock object or one of ours.
  struct PenKey {
    std::uint32_t Style = 0, Width = 0, Color = 0;
    friend bool operator==(const PenKey&, const PenKey&) = default;
  };
  struct BrushKey {
    std::uint32_t Style = 0, Color = 0, Hatch = 0;
    friend bool operator==(const BrushKey&, const BrushKey&) = default;
  };
  struct Selected {
    std::uint32_t Handle = 0;  // ours from 1, stock objects with the high bit
    bool Ours = false;
  };

  class Record;
  void Emit(const Record& record);
  void CheckOpen() const;
  std::uint32_t NewHandle();
  void Replace(Selected& slot, std::uint32_t handle, bool ours);
  void UsePen(bool none = false);
  void UseBrush();
  void UseFont();
  void UseRop(TPenMode mode);
  void UseBackground(bool opaque, TColor color);
  void UseTextColor();
  void PrepareLine();
  void PrepareFigure();
  void WritePoints(std::uint32_t type16, std::uint32_t type32, std::span<const TPoint> points);
  void WriteText(int x, int y, std::string_view text);
  TRect FigureBox(const TRect& rect) const;

  TTextMeasurer& measurer_;
  int width_ = 0, height_ = 0;
  std::string bytes_;
  std::uint32_t records_ = 0;
  bool finished_ = false;
  std::vector<bool> handles_;  // in use, by handle; 0 is the file's own
  Selected pen_, brush_, font_;
  std::optional<PenKey> penKey_;
  std::optional<BrushKey> brushKey_;
  std::optional<TFont> fontKey_;
  std::optional<std::uint32_t> rop_, bkMode_, bkColor_, textColor_;
  std::optional<TPoint> filePos_;
};
