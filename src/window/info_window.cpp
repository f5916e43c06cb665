#include "window/info_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "window/window_fonts.h"
#include "window_logic/grid_layout.h"

namespace korvenix {
namespace {

void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                      TwipsToPixels(height));
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
  auto* label = new QLabel(text, parent);
  Place(label, left, top, width, height);
  return label;
}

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
    p.drawEllipse(QPointF(area.width() * 0.5, area.height() * 2.1), area.height() * 1.5,
                  area.height() * 1.5);
    // Satellite body and panels
    const QPointF centre(area.width() * 0.5, area.height() * 0.38);
    const double side = area.height() * 0.22;
    p.setBrush(QColor(40, 60, 140));
    p.setPen(QPen(QColor(180, 190, 220), 1));
    for (int k : {-1, 1}) {
      const QRectF panel(centre.x() + k * (side * 0.6) - (k < 0 ? side * 1.8 : 0),
                         centre.y() - side * 0.35, side * 1.8, side * 0.7);
      p.drawRect(panel);
      for (int cell = 1; cell < 4; ++cell) {
        const double x = panel.left() + panel.width() * cell / 4;
        p.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
      }
    }
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
    p.setPen(QPen(QColor(200, 200, 205), 1.5));
    p.drawLine(QPointF(centre.x(), centre.y() - side / 2),
               QPointF(centre.x() + side * 0.4, centre.y() - side * 1.4));
  }
};

}  // namespace

QIcon ProgramIcon() {
  SatelliteDrawing drawing;
  drawing.resize(64, 64);
  return QIcon(drawing.grab());
}

QString InfoVersionText() {
  return QStringLiteral("Version ") + "0.4" + "    (" + "17 Mar 2016" + ")";
}

Info::Info(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("Info");
  setWindowTitle("Info");
  setWindowIcon(ProgramIcon());
  setFont(DialogFont(kDialogPoints));
  setFixedSize(TwipsToPixels(7200), TwipsToPixels(2760));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  Label1 = MakeLabel(this, "Korvenix Telemetry Decoder", 120, 120, 4095, 375);
  QFont title = font();
  title.setPointSizeF(13.5);
  Label1->setFont(title);
  Label3 = MakeLabel(this, "Program and design by", 120, 600, 3255, 255);
  Label8 = MakeLabel(this, "QX7ZZ", 120, 960, 735, 255);
  QFont bold = font();
  bold.setBold(true);
  Label8->setFont(bold);
  Frame1 = new QGroupBox(this);
  Place(Frame1, 120, 1320, 3375, 615);
  Label2 = MakeLabel(Frame1, QString(), 120, 240, 3135, 255);
  Label2->setAlignment(Qt::AlignCenter);
  Label6 = MakeLabel(this, "Homepage:", 120, 2160, 855, 255);
  // The two addresses are wider than the design's labels so that they are not cut off.
  Label4 = MakeLabel(this, "https://example.org/korvenix", 1080, 2160, 2640, 255);
  Label7 = MakeLabel(this, "e-mail:", 120, 2400, 615, 255);
  Label5 = MakeLabel(this, "korvenix@example.org", 1080, 2400, 2640, 255);
  MakeLinkLook(Label4);
  MakeLinkLook(Label5);
  Image1 = new SatelliteDrawing(this);
  Place(Image1, 3840, 240, 3255, 2415);

  Form_Load();
}

void Info::Form_Load() {
  Label2->setText(InfoVersionText());
}

}  // namespace korvenix
