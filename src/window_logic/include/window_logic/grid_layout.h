#pragma once
// Where the channel grid puts each channel: tab, column and row, and the rectangles of its option
// button, value box and unit label in twips inside the tab control. The window converts twips to
// pixels with TwipsToPixels (15 twips to a pixel).

namespace korvenix {

inline constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) {
  return twips / kTwipsPerPixel;
}

struct TwipsRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

enum class GridTab { kPower = 0, kTelemetry = 1 };

struct GridPlace {
  GridTab tab = GridTab::kPower;
  int column = 1;  // 1..3
  int row = 1;     // 1..26
  friend bool operator==(const GridPlace&, const GridPlace&) = default;
};

struct GridRowRects {
  TwipsRect option;
  TwipsRect value;
  TwipsRect unit;
};

GridPlace GridPlaceOf(int channel);
GridRowRects GridRectsOf(int channel);

}  // namespace korvenix
