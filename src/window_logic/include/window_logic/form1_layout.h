#pragma once
// The main window's controls as data: one row per control of the window design (its design name,
// its role, its place in twips, its font and colours), and the layout that turns the design's
// places into pixels for the font in use.
//
// The design's places hold for a font as narrow as the design's dialog font. With a wider font
// every width grows to what the font needs (the window measures it, see Form1Needs), while the
// arrangement, the order and the gaps of the design stay: columns, captions and the bottom bar
// move right or apart as far as needed, and the window grows with them. Heights follow the same
// rule. The channel grid's design places come from grid_layout. The window can be resized: the
// room it has beyond its natural size goes to the chart (and the dump), and on a small screen the
// chart gives up height first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decoding/channel_table.h"
#include "window_logic/grid_layout.h"

namespace korvenix {

enum class ControlRole : std::uint8_t {
  kTabs,
  kDumpView,
  kRtcCaption,
  kTimeSpanCaption,
  kChartFrame,
  kChart,
  kBarsCheckBox,
  kScreenshotButton,
  kStatusLine,
  kFlightUnitLabel,
  kRecordCounter,
  kRecordScrollBar,
};
inline constexpr std::size_t kControlCount = 12;

enum class ControlParent : std::uint8_t { kClient, kDumpPage, kChartFrame };

struct FontSpec {
  double points = 8.25;
  bool bold = false;
  bool fixedPitch = false;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct ControlRow {
  std::string_view designName;  // the control's name in the window design, its objectName
  ControlRole role;
  std::string_view roleText;  // what the control is, in words
  ControlParent parent;
  TwipsRect place;  // the design's place inside its parent
  FontSpec font;
  std::string_view caption;       // fixed text of a button or check box
  std::optional<Rgb> textColour;  // the style's colour when empty
  std::optional<Rgb> background;  // the style's colour when empty
};

// In the order the window builds them (a parent before its children).
extern const std::array<ControlRow, kControlCount> kForm1Controls;

const ControlRow& ControlOf(ControlRole role);

inline constexpr FontSpec kDialogFontSpec{8.25, false, false};
inline constexpr Rgb kFormBackground{240, 240, 240};

// The design's client area: its right edge lies at 10335 twips, the bottom of the record scroll
// bar at 11895.
inline constexpr int kClientWidthTwips = 10350;
inline constexpr int kClientHeightTwips = 11925;

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

PixelRect ToPixels(const TwipsRect& rect);

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// What the font in use needs, in pixels, for the widest text each control can show. A zero (or
// anything below the design) keeps the design's size.
struct Form1Needs {
  std::array<PixelSize, kChannelCount> options{};   // option button with the channel's name
  std::array<PixelSize, kChannelCount> values{};    // value box with the channel's widest text
  std::array<PixelSize, kChannelCount> units{};     // unit label with the channel's unit
  std::array<PixelSize, kControlCount> controls{};  // by ControlRole
  int tabBarHeight = 0;
};

struct GridRowPixels {
  PixelRect option;
  PixelRect value;
  PixelRect unit;
  friend bool operator==(const GridRowPixels&, const GridRowPixels&) = default;
};

struct Form1Geometry {
  PixelSize client;
  std::array<PixelRect, kControlCount> controls{};  // by ControlRole, inside each parent
  std::array<GridRowPixels, kChannelCount> grid{};  // inside the tab control
};

// The design's layout for the fonts in use: the window's natural size.
Form1Geometry LayOutForm1(const Form1Needs& needs);

// The layout for a client area of the given size, which the window lets the user choose down to
// LeastForm1Client: extra width goes to the tab control (the dump), the captions' line, the chart
// and the status line, extra height to the chart; less height than the design's takes it from
// the chart, down to a least height. The grid keeps its places and every control its width. The
// geometry's client is the size laid out: the given one, or the least where it is below.
Form1Geometry LayOutForm1(const Form1Needs& needs, PixelSize client);

// The smallest client area: the design's with the least chart.
PixelSize LeastForm1Client(const Form1Needs& needs);

}  // namespace korvenix
