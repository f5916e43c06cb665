/*
 * Builds the program's icon and the Info window, a fixed-size dialog of labels, a framed version
 * line and a hand-painted satellite picture. Controls are first put at design places given in
 * twips, which Place converts to pixels. The constructor then sets the version text and calls
 * FitToFont. FitToFont widens the labels to their texts in the font in use and shifts the
 * addresses and the picture right as far as the wider texts need. The icon is the same picture
 * painted offscreen at 64 by 64 pixels.
 */
#include "window/info_window.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "window/window_fonts.h"
#include "window_logic/grid_layout.h"

namespace korvenix {
namespace {

// Design coordinates are in twips; each of the four values is converted on its own by
// TwipsToPixels.
void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                      TwipsToPixels(height));
}

// A label at its design place, as wide as its text needs in the font in use when that is more.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  Place(label, left, top, width, height);
  return label;
}

// Only grows: in each direction a label keeps its design size when its size hint is smaller, so
// the design sizes stay the least sizes.
void FitWidth(QLabel* label) {
  label->resize(std::max(label->width(), label->sizeHint().width()),
                std::max(label->height(), label->sizeHint().height()));
}

// Changes only the label's font (underlined) and its text colour (blue), so the text looks like a
// link.
void MakeLinkLook(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(palette);
}

// A one-unit CubeSat with two deployed solar panels over the Earth's limb, drawn by hand.
class SatelliteDrawing : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Every position and size is a fraction of the widget's width or height, so the picture scales
  // to whatever size it is given, such as the 64 by 64 of the icon.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    p.fillRect(area, QColor(12, 18, 48));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 230, 255));
    const QPointF stars[] = {{0.1, 0.12},  {0.3, 0.3},  {0.55, 0.08}, {0.82, 0.18},
                             {0.92, 0.45}, {0.07, 0.5}, {0.68, 0.36}, {0.4, 0.1}};
    for (const QPointF& s : stars) {
      p.drawEllipse(QPointF(s.x() * area.width(), s.y() * area.height()), 1.0, 1.0);
    }
    // Earth's limb
    QRadialGradient earth(area.width() * 0.5, area.height() * 2.1, area.height() * 1.5);
    earth.setColorAt(0.0, QColor(40, 110, 190));
    earth.setColorAt(0.95, QColor(70, 150, 220));
    earth.setColorAt(1.0, QColor(160, 210, 255));
    p.setBrush(earth);
    // A circle centred 2.1 heights below the top with a radius of 1.5 heights reaches up to 0.6 of
    // the height, so only its upper rim shows along the bottom.
    p.drawEllipse(QPointF(area.width() * 0.5, area.height() * 2.1), area.height() * 1.5,
                  area.height() * 1.5);
    // Satellite body and panels
    const QPointF centre(area.width() * 0.5, area.height() * 0.38);
    // The body's side is 0.22 of the height, and the whole satellite is sized from it.
    const double side = area.height() * 0.22;
    p.setBrush(QColor(40, 60, 140));
    p.setPen(QPen(QColor(180, 190, 220), 1));
    for (int k : {-1, 1}) {
      // For k = -1 the panel is shifted left by its own width, so it ends 0.6 sides left of the
      // centre; for k = 1 it begins 0.6 sides right of it. Either way a gap of 0.1 side remains
      // beside the half-side-wide body.
      const QRectF panel(centre.x() + k * (side * 0.6) - (k < 0 ? side * 1.8 : 0),
                         centre.y() - side * 0.35, side * 1.8, side * 0.7);
      p.drawRect(panel);
      // Lines at a quarter, a half and three quarters of the panel split it into four cells.
      for (int cell = 1; cell < 4; ++cell) {
        const double x = panel.left() + panel.width() * cell / 4;
        p.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
      }
    }
    // The body is drawn after the panels, so it lies on top of them.
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
    // A thin antenna rises up and to the right from the middle of the body's top edge.
    p.setPen(QPen(QColor(200, 200, 205), 1.5));
    p.drawLine(QPointF(centre.x(), centre.y() - side / 2),
               QPointF(centre.x() + side * 0.4, centre.y() - side * 1.4));
  }
};

}  // namespace

QIcon ProgramIcon() {
  // The drawing is never shown; grab renders it offscreen at the size just set.
  SatelliteDrawing drawing;
  drawing.resize(64, 64);
  return QIcon(drawing.grab());
}

#if !defined(KORVENIX_VERSION) || !defined(KORVENIX_RELEASE_DATE)
#error "KORVENIX_VERSION and KORVENIX_RELEASE_DATE must be defined by the build"
#endif

// The preprocessor joins the version and date into one literal; the check above stops the build
// when either is missing.
QString InfoVersionText() {
  return QStringLiteral("Version " KORVENIX_VERSION "    (" KORVENIX_RELEASE_DATE ")");
}

Info::Info(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  // Closing the window also destroys it.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("Info");
  setWindowTitle("Info");
  setWindowIcon(ProgramIcon());
  setFont(DialogFont(kDialogPoints));
  // setAutoFillBackground makes the white of this palette painted under the controls.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  Label1 = MakeLabel(this, "Label1", "Korvenix Telemetry Decoder", 120, 120, 4095, 375);
  QFont title = font();
  title.setPointSizeF(13.5);
  Label1->setFont(title);
  Label3 = MakeLabel(this, "Label3", "Program and design by", 120, 600, 3255, 255);
  Label8 = MakeLabel(this, "Label8", "QX7ZZ", 120, 960, 735, 255);
  QFont bold = font();
  bold.setBold(true);
  Label8->setFont(bold);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName("Frame1");
  Place(Frame1, 120, 1320, 3375, 615);
  // Label2 is a child of the frame, so its place is relative to the frame; ShowVersion fills in
  // its text.
  Label2 = MakeLabel(Frame1, "Label2", QString(), 120, 240, 3135, 255);
  Label2->setAlignment(Qt::AlignCenter);
  Label6 = MakeLabel(this, "Label6", "Homepage:", 120, 2160, 855, 255);
  // The two addresses are wider than the design's labels so that they are not cut off.
  Label4 = MakeLabel(this, "Label4", "https://example.org/korvenix", 1080, 2160, 2640, 255);
  Label7 = MakeLabel(this, "Label7", "e-mail:", 120, 2400, 615, 255);
  Label5 = MakeLabel(this, "Label5", "korvenix@example.org", 1080, 2400, 2640, 255);
  MakeLinkLook(Label4);
  MakeLinkLook(Label5);
  Image1 = new SatelliteDrawing(this);
  Image1->setObjectName("Image1");
  Place(Image1, 3840, 240, 3255, 2415);

  // The version text is set before FitToFont so that the frame and its label are sized to it.
  ShowVersion();
  FitToFont();
}

// The design's places hold for its narrow dialog font; with a wider font the labels grow to their
// texts, the addresses move right of the widest caption, and the drawing right of them all.
void Info::FitToFont() {
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8}) {
    FitWidth(label);
  }
  // One gap, in twips converted like the design places, separates captions from addresses and
  // texts from the picture.
  const int gap = TwipsToPixels(105);
  // For example, an address designed at 1080 twips stays there unless the Homepage or e-mail
  // caption plus the gap reaches further right.
  const int addressLeft =
      std::max({Label4->x(), Label6->geometry().right() + gap, Label7->geometry().right() + gap});
  Label4->move(addressLeft, Label4->y());
  Label5->move(addressLeft, Label5->y());
  // The label's right edge plus its left offset gives the frame a right margin equal to the
  // label's left margin.
  Frame1->resize(std::max(Frame1->width(), Label2->geometry().right() + Label2->x()),
                 Frame1->height());
  // Label2 then fills the frame between equal margins, so its centred text sits in the middle of
  // the frame.
  Label2->resize(Frame1->width() - 2 * Label2->x(), Label2->height());
  int textRight = 0;
  for (QWidget* widget :
       std::initializer_list<QWidget*>{Label1, Label3, Label4, Label5, Label8, Frame1}) {
    textRight = std::max(textRight, widget->geometry().right());
  }
  // The picture never moves left of its design place.
  Image1->move(std::max(Image1->x(), textRight + gap), Image1->y());
  const int margin = TwipsToPixels(7200) - (Image1->x() + Image1->width());
  setFixedSize(Image1->geometry().right() + 1 + margin, TwipsToPixels(2760));
}

void Info::ShowVersion() {
  Label2->setText(InfoVersionText());
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_info_window.cpp"
