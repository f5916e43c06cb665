// The main window on real screen sizes: the smallest window fits a 1366x768 laptop with a panel
// and a title bar (menu bar and bottom row on the screen), a maximised one on 1920x1080 gives its
// room to the chart, the first start fits the screen, and the size and place are remembered.
// CTest runs this on two offscreen screens (see screens.json.in) with DejaVu Sans as the only
// font, once at a scale of 1 and once at QT_SCALE_FACTOR=2 on screens twice as large, which are
// the same in logical pixels.

#include <memory>

#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "qt_test_runner.h"
#include "window/channel_chart.h"
#include "window_fixture.h"

namespace korvenix::window_fit_test {
namespace {

// A 1366x768 screen less a panel of 38 and a title bar of 30 pixels.
constexpr int kLaptopRoomForTheWindow = 700;
constexpr int kLeastChartHeight = 100;

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == name) return screen;
  }
  qFatal("no screen %s", qPrintable(name));
}

// The rectangle of a control in the window's coordinates.
QRect InWindow(const QWidget* control, const QWidget* window) {
  return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

const char* const kControls[] = {"SSTab1",   "Label5", "Label3", "Frame1", "MSChart1", "Check1",
                                 "Command1", "Text4",  "Label4", "Text2",  "HScroll1"};
const char* const kBottomRow[] = {"Command1", "Text4", "Label4", "Text2", "HScroll1"};

}  // namespace

class WindowFitTest : public QObject, private testing::WindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    QSettings().remove("window");
    OpenWindow();
    natural = Geometries();
  }
  void cleanup() {
    CloseWindow();
    QSettings().remove("window");
  }

  void theScreensAreThoseOfALaptopAndADesktop() {
    QCOMPARE(ScreenNamed("laptop")->geometry().size(), QSize(1366, 768));
    QCOMPARE(ScreenNamed("desktop")->geometry().size(), QSize(1920, 1080));
    qInfo("scale %g, natural window %dx%d, least %dx%d", ScreenNamed("laptop")->devicePixelRatio(),
          form->sizeHint().width(), form->sizeHint().height(), form->minimumSizeHint().width(),
          form->minimumSizeHint().height());
  }

  // The least window, menu bar included and title bar excluded, is at most 1366 x 700; placed
  // under a title bar at the top of the laptop's screen, its menu bar and bottom row lie on it.
  void theLeastWindowFitsALaptopScreen() {
    const QSize least = form->minimumSizeHint();
    QVERIFY2(least.width() <= 1366 && least.height() <= kLaptopRoomForTheWindow,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    QScreen* laptop = ScreenNamed("laptop");
    form->setScreen(laptop);
    form->move(laptop->geometry().topLeft() + QPoint(0, 768 - kLaptopRoomForTheWindow));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->resize(1, 1);  // as far down as the window goes
    QTRY_COMPARE(form->size(), least);

    const QRect screen = laptop->geometry();
    const QRect menu(form->menuBar()->mapToGlobal(QPoint(0, 0)), form->menuBar()->size());
    QVERIFY(form->menuBar()->isVisible() && menu.height() > 10 && screen.contains(menu));
    for (const char* name : kBottomRow) {
      const QWidget* control = testing::Find<QWidget>(*form, name);
      const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
      QVERIFY2(control->isVisible() && form->rect().contains(InWindow(control, form.get())) &&
                   screen.contains(global),
               name);
    }
    QVERIFY(form->MSChart1()->height() >= kLeastChartHeight);
    // Every control keeps the width its texts need; the grid keeps its places.
    const auto least_ = Geometries();
    for (const auto& [name, rect] : natural.asKeyValueRange()) {
      QVERIFY2(least_[name].width() >= rect.width(), qPrintable(name));
      if (name.startsWith("Option1_")) QCOMPARE(least_[name], rect);
    }
  }

  void aMaximisedWindowGivesItsRoomToTheChart() {
    const QSize chart = form->MSChart1()->size();
    const int dumpWidth = w().Text3()->width();
    QScreen* desktop = ScreenNamed("desktop");
    form->setScreen(desktop);
    form->move(desktop->geometry().topLeft() + QPoint(50, 50));
    form->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_COMPARE(form->size(), desktop->availableGeometry().size());

    QVERIFY(form->MSChart1()->height() > chart.height() + 200);
    QVERIFY(form->MSChart1()->width() > chart.width() + 1000);
    QVERIFY(w().Text3()->width() > dumpWidth + 1000);
    const auto maximised = Geometries();
    for (const auto& [name, rect] : natural.asKeyValueRange()) {
      if (name.startsWith("Option1_") || name.startsWith("Text1_")) QCOMPARE(maximised[name], rect);
    }
    // The bottom row stands at the window's bottom, the scroll bar at its right edge.
    const QRect scroll = InWindow(w().HScroll1(), form.get());
    QVERIFY(form->height() - scroll.bottom() < 20);
    QVERIFY(form->width() - scroll.right() < 20);
  }

  // Without a remembered place the window opens in the middle of its screen, as large as the
  // design where the screen has room, smaller (the chart gives up height) where it has not.
  void theFirstStartFitsItsScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("laptop") << "laptop";
    QTest::newRow("desktop") << "desktop";
  }
  void theFirstStartFitsItsScreen() {
    QFETCH(QString, screen);
    QScreen* shown = ScreenNamed(screen);
    form->setScreen(shown);
    form->PlaceOnScreen();
    const QRect room = shown->availableGeometry();
    QVERIFY(room.contains(form->geometry()));
    QVERIFY(form->height() <= room.height() - 40);
    QVERIFY(form->size().width() >= form->minimumSizeHint().width());
    if (screen == "desktop") QCOMPARE(form->size(), form->sizeHint());
    QVERIFY(qAbs(form->geometry().center().x() - room.center().x()) <= 1);
  }

  void theSizeAndPlaceAreRemembered() {
    QScreen* desktop = ScreenNamed("desktop");
    form->setScreen(desktop);
    form->PlaceOnScreen();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QRect chosen(desktop->geometry().topLeft() + QPoint(120, 80), QSize(1200, 900));
    form->setGeometry(chosen);
    QTRY_COMPARE(form->geometry(), chosen);
    form->close();
    form = std::make_unique<Form1>(*session, *dialogs);
    form->PlaceOnScreen();
    QCOMPARE(form->geometry(), chosen);
    QCOMPARE(form->screen(), desktop);
  }

 private:
  // Every control's rectangle in the window, by its design name, the grid's included.
  QHash<QString, QRect> Geometries() const {
    QHash<QString, QRect> rects;
    for (const char* name : kControls) {
      rects.insert(name, InWindow(testing::Find<QWidget>(*form, name), form.get()));
    }
    for (int i = 0; i < kChannelCount; ++i) {
      rects.insert(w().Option1(i)->objectName(), w().Option1(i)->geometry());
      rects.insert(w().Text1(i)->objectName(), w().Text1(i)->geometry());
    }
    return rects;
  }

  QHash<QString, QRect> natural;
};

}  // namespace korvenix::window_fit_test

QTEST_MAIN(korvenix::window_fit_test::WindowFitTest)
#include "window_fit_test.moc"
