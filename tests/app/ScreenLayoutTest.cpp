#include "ShellFixture.h"
#include "platform/widgets/DBGrid.h"
#include "support/ProgramLook.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// The relative luminance of a colour, as contrast ratios are reckoned.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The strongest contrast inside a rectangle of a picture against its most
// common colour (the background; text covers far less of a label).
double textContrast(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrast(it.key(), background));
    return best;
}

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// Widgets whose place is the user's to scroll (inside a grid or a list).
bool insideScrolledContent(const QWidget *widget, const QWidget *top)
{
    for (const QWidget *w = widget->parentWidget(); w && w != top; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return true;
    return false;
}

bool isControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w);
}

// The area of a check box or radio button that holds its caption.
QRect captionRect(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const auto element = qobject_cast<const QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
                                                                    : QStyle::SE_CheckBoxContents;
    return button->style()->subElementRect(element, &option, button);
}

QString captionOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    return {};
}

// What a user cannot read or reach on a screen: a control running past a
// panel that holds it, a caption cut short, a caption that hardly stands
// out from what lies under it, a grid column header cut short.
QStringList layoutFaults(QWidget *screen)
{
    QStringList faults;
    // Drawn as the window shows it, with the backgrounds of the panels around.
    QWidget *window = screen->window();
    const QImage picture = window->grab().toImage();
    const QPoint origin = screen->mapTo(window, QPoint(0, 0));
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(screen) || !isControl(w) || insideScrolledContent(w, screen))
            continue;
        const QRect box(w->mapTo(screen, QPoint(0, 0)), w->size());
        for (QWidget *holder = w->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect inside(holder->mapTo(screen, QPoint(0, 0)), holder->size());
            if (!inside.contains(box)) {
                faults << QStringLiteral("%1 runs past %2").arg(nameOf(w), nameOf(holder));
                break;
            }
            if (holder == screen)
                break;
        }
        const QString caption = captionOf(w);
        const auto *label = qobject_cast<const QLabel *>(w);
        if (caption.isEmpty() || (label && label->textFormat() == Qt::RichText))
            continue;
        const bool wraps = label && label->wordWrap();
        // A line of text needs its height; its width with the margins and the
        // indicator of a check box (the bare text on a button, whose padding may give way).
        const bool plainButton = qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w);
        const QSize need(plainButton ? w->fontMetrics().horizontalAdvance(QString(caption).remove(u'&')) + 6
                                     : w->sizeHint().width(),
                         w->fontMetrics().height());
        if ((!wraps && need.width() > w->width()) || need.height() > w->height())
            faults << QStringLiteral("%1 cuts \"%2\" short (%3 x %4 of %5 x %6)")
                          .arg(nameOf(w), caption)
                          .arg(w->width())
                          .arg(w->height())
                          .arg(need.width())
                          .arg(need.height());
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        const bool indicator = qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
        if (label || indicator) {
            const QRect text =
                (indicator ? captionRect(button).translated(box.topLeft()) : box).translated(origin);
            if (textContrast(picture, text) < 3.0)
                faults << QStringLiteral("%1 \"%2\" hardly stands out").arg(nameOf(w), caption);
        }
    }
    for (DBGrid *grid : screen->findChildren<DBGrid *>()) {
        if (!grid->isVisibleTo(screen))
            continue;
        QHeaderView *header = grid->horizontalHeader();
        const QFontMetrics metrics(header->font());
        int shown = 0;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            shown += header->sectionSize(i);
            const QString text = grid->model()->headerData(i, Qt::Horizontal).toString();
            if (metrics.horizontalAdvance(text) + 12 > header->sectionSize(i))
                faults << QStringLiteral("%1 cuts the header \"%2\" short").arg(nameOf(grid), text);
        }
        if (shown > grid->viewport()->width() || shown < grid->viewport()->width() - 2)
            faults << QStringLiteral("%1: columns %2 wide in %3")
                          .arg(nameOf(grid))
                          .arg(shown)
                          .arg(grid->viewport()->width());
    }
    return faults;
}

// The main window in the program's own look, which the application sets at start.
struct ScreenLayoutTest : ShellFixture {
    using Opener = void (TFormMain::*)();
    std::unique_ptr<ProgramLook> look;

    void SetUp() override
    {
        look = std::make_unique<ProgramLook>();
        ShellFixture::SetUp();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        look.reset();
    }

    // Opens every menu and each of its screens, gathering what is wrong on each.
    QStringList faultsOfEveryScreen()
    {
        QStringList faults;
        const Opener menus[] = {&TFormMain::BtnMenu1Click, &TFormMain::BtnMenu2Click,
                                &TFormMain::BtnMenu3Click, &TFormMain::BtnMenu4Click,
                                &TFormMain::BtnMenu5Click};
        for (const Opener open : menus) {
            (window.get()->*open)();
            QApplication::processEvents();
            auto *menu = qobject_cast<TFrameMasterMenu *>(window->CurrentMenu);
            if (!menu) {
                faults << QStringLiteral("a menu did not open");
                continue;
            }
            for (const QString &fault : layoutFaults(menu))
                faults << menu->objectName() + QStringLiteral(": ") + fault;
            for (const MenuBarDef &bar : menu->Bars())
                for (const MenuItemDef &item : bar.items) {
                    if (!TFrameMasterMenu::FactoryOf(item))
                        continue;
                    menu->ItemClick(item);
                    QApplication::processEvents();
                    for (const QString &fault : layoutFaults(menu->CurrentFrame))
                        faults << item.text + QStringLiteral(": ") + fault;
                }
        }
        return faults;
    }
};

} // namespace

TEST_F(ScreenLayoutTest, EveryScreenShowsItsControlsWholeAndReadable)
{
    const QSize smallest = window->minimumSize();
    EXPECT_LE(smallest.width(), 1024);
    EXPECT_LE(smallest.height(), 700);
    for (const QSize size : {smallest, QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(window->size(), size);
        const QStringList faults = faultsOfEveryScreen();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}
