#include "app/label_qt.h"

#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/qdrawutil.h>

#include <cmath>
#include <mutex>

namespace tamsel {

namespace {
// The double frame: a raised dialog frame of three pixels around a sunken
// client edge of two.
constexpr int kOuterFrame = 3;
constexpr int kInnerFrame = 2;

// Draws wrapped text from the top left, a line every line spacing, as the
// Windows label does. Windows breaks double-byte text between any two
// characters; Qt's word wrap keeps the curly quotes with their neighbours and
// would give the instruction a third line that the label has no room for.
void draw_wrapped(QPainter& painter, const QRect& area, const QString& text) {
  const QFont font = painter.font();
  const qreal step = std::ceil(QFontMetricsF(font).lineSpacing());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAnywhere);
  qreal y = area.top();
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    bool any = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(area.width());
      line.setPosition(QPointF(0, y - area.top()));
      y += step;
      any = true;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(area.left(), area.top()));
    if (!any) y += step;
  }
}

QString shown(const Text& text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s;
}

// The label as assistive technology sees it: static text whose name is the
// text shown, without the instruction's leading and trailing line breaks.
class LabelAccessible final : public QAccessibleWidget {
 public:
  explicit LabelAccessible(LabelQt* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const LabelQt*>(widget())->shown_text().trimmed();
    return QAccessibleWidget::text(kind);
  }
};

// LabelQt has no meta-object of its own: it is asked for as a QWidget.
QAccessibleInterface* label_accessible(const QString& key, QObject* object) {
  if (key != QLatin1String("QWidget")) return nullptr;
  auto* label = dynamic_cast<LabelQt*>(object);
  return label ? new LabelAccessible(label) : nullptr;
}
}  // namespace

LabelQt::LabelQt(QWidget* parent, const Text& text, Look look) : QWidget(parent), text_(text), look_(look) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(label_accessible); });
}

QString LabelQt::shown_text() const { return shown(text_); }

void LabelQt::set_text(const Text& text) {
  text_ = text;
  if (isVisible()) {
    repaint();
  } else {
    update();
  }
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

void LabelQt::set_highlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  update();
}

void LabelQt::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area = rect();
  if (look_ == Look::FramedRed) {
    if (highlighted_) {
      // The outer frame in the highlight colour: a drop here is taken.
      painter.fillRect(area, palette().color(QPalette::Highlight));
      area.adjust(kOuterFrame, kOuterFrame, -kOuterFrame, -kOuterFrame);
      painter.fillRect(area, palette().color(QPalette::Window));
    } else {
      qDrawWinPanel(&painter, area, palette(), false);
      area.adjust(kOuterFrame, kOuterFrame, -kOuterFrame, -kOuterFrame);
    }
    qDrawWinPanel(&painter, area, palette(), true);
    area.adjust(kInnerFrame, kInnerFrame, -kInnerFrame, -kInnerFrame);
    painter.setClipRect(area);
    painter.setPen(QColor(255, 0, 0));
    draw_wrapped(painter, area, shown(text_));
  } else {
    // The theme's text colour, so that a dark theme's window keeps it readable.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown(text_));
  }
}

void LabelQt::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pressed_) {
    pressed_();
    return;
  }
  QWidget::mousePressEvent(event);
}

}  // namespace tamsel
