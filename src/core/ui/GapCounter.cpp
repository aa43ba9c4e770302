/*
 * Lays a counter label over the blanks in a title and keeps it there by watching the title's
 * events. MakeGapCounter creates the label beside the title and attaches a GapOverlay that works
 * out the position; the caller only sets the label's text.
 */
#include "core/ui/GapCounter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace
{

// Keeps a counter label over the run of blanks in the middle of a bar title
// ("จำนวนผู้ใช้          รายการ"), following the title when it moves or
// resizes.
class GapOverlay : public QObject
{
  public:
    // As a child of the title the overlay is freed with it, so MakeGapCounter need not keep the
    // pointer.
    GapOverlay(QLabel *title, QLabel *counter) : QObject(title), m_title(title), m_counter(counter)
    {
        title->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
            place();
            break;
        default:
            break;
        }
        // The event is only observed; the title still handles it.
        return false;
    }

  private:
    void place()
    {
        const QString text = m_title->text();
        // At least two blanks make a gap, so single blanks between words are passed over.
        const int start = text.indexOf(QStringLiteral("  "));
        if (start < 0)
            return;
        int end = start;
        while (end < text.size() && text[end] == QLatin1Char(' '))
            ++end;
        const QFontMetrics metrics(m_title->font());
        // One blank stays free on each side. For "AB     CD" start is 2 and end 7, so the counter
        // covers the middle three of five blanks. Two blanks would give width 0, hence the minimum
        // of 24.
        const int left = metrics.horizontalAdvance(text.left(start + 1));
        const int right = metrics.horizontalAdvance(text.left(end - 1));
        const QRect contents = m_title->contentsRect();
        m_counter->setGeometry(m_title->x() + contents.x() + left, m_title->y(), qMax(right - left, 24),
                               m_title->height());
        // The labels are siblings, so the counter has to be raised to lie above the title.
        m_counter->raise();
    }

    QLabel *m_title;
    QLabel *m_counter;
};

} // namespace

QLabel *MakeGapCounter(QLabel *title, const QString &name)
{
    auto *counter = new QLabel(QStringLiteral("0/0"), title->parentWidget());
    counter->setObjectName(name);
    counter->setAlignment(Qt::AlignCenter);
    counter->setStyleSheet(QStringLiteral("color: white;"));
    new GapOverlay(title, counter);
    return counter;
}
