#pragma once
// A tab control whose pages cover the whole control, tab headers included, so that controls are
// placed relative to the control's top left corner as the window design gives them (the headers
// occupy the top; the grid starts below them). The tab in front changes only by the user's clicks
// on the headers or by SetCurrentIndex.

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace korvenix {

class TabControl : public QWidget {
  Q_OBJECT

 public:
  explicit TabControl(QWidget* parent = nullptr);

  // Adds a tab and returns its page, on which the caller places the tab's controls.
  QWidget* AddTab(const QString& caption);

  int CurrentIndex() const;
  void SetCurrentIndex(int index);
  QWidget* Page(int index) const;
  QTabBar* TabBar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* bar_;
  QStackedWidget* pages_;
};

}  // namespace korvenix
