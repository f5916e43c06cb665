/*
 * A tab widget built from a QTabBar laid over a QStackedWidget. The bar's currentChanged signal
 * picks the page the stack shows. The stack fills the whole widget, while the bar spans its width
 * at the top and is kept raised above the stack. The frame under the tabs is painted by the style.
 */
#include "window/tab_control.h"

#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace korvenix {

TabControl::TabControl(QWidget* parent)
    : QWidget(parent), bar_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
  bar_->setExpanding(true);
  bar_->setDrawBase(false);
  bar_->setFocusPolicy(Qt::TabFocus);
  connect(bar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
  // The stack covers the whole rect, so the bar must be raised to stay visible above it.
  bar_->raise();
}

QWidget* TabControl::AddTab(const QString& caption) {
  auto* page = new QWidget;
  pages_->addWidget(page);
  bar_->addTab(caption);
  bar_->raise();
  return page;
}

int TabControl::CurrentIndex() const {
  return bar_->currentIndex();
}

void TabControl::SetCurrentIndex(int index) {
  bar_->setCurrentIndex(index);
}

QWidget* TabControl::Page(int index) const {
  return pages_->widget(index);
}

void TabControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar takes its preferred height and the full width; with setExpanding, the tabs stretch
  // across that width.
  bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
  pages_->setGeometry(rect());
}

void TabControl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  const int barHeight = bar_->sizeHint().height();
  // The frame begins one pixel above the bar's bottom, so the bar's lower edge overlaps the
  // frame's top line.
  frame.rect = QRect(0, barHeight - 1, width(), height() - barHeight + 1);
  frame.tabBarSize = bar_->size();
  frame.shape = QTabBar::RoundedNorth;
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_tab_control.cpp"
