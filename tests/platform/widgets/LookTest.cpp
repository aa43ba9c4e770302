/*
 * Tests the program's look mostly by drawing widgets off to an image and reading pixels back. The
 * fixture applies the look to the whole application before a test and puts the former style and
 * palette back afterwards, so that other tests in the same process don't inherit it. One test
 * reads a palette, one compares a button drawn ticked and unticked, and one checks chosen points
 * of a styled panel.
 */
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// The program's look on the application for one test.
struct LookTest : ::testing::Test {
    // These two initialisers run when the fixture is built, before SetUp changes the application.
    QPalette savedPalette = QApplication::palette();
    // The name is kept and not the pointer, because setStyle deletes the style it replaces.
    QString savedStyle = QApplication::style()->name();

    void SetUp() override { Look::applyApplicationLook(qApp); }
    void TearDown() override
    {
        // The style goes first, since changing it can reset the palette. The application takes
        // ownership of the created style.
        QApplication::setStyle(QStyleFactory::create(savedStyle));
        QApplication::setPalette(savedPalette);
    }

    // The share of the indicator's pixels that differ plainly between the
    // button drawn ticked and drawn unticked.
    static double tickedDiffers(QAbstractButton *button, QStyle::SubElement indicator)
    {
        QStyleOptionButton option;
        // The option takes its rectangle and state from the button, so the indicator's area comes
        // out in the button's own coordinates. These index the grabbed image directly, which
        // relies on a device pixel ratio of 1.
        option.initFrom(button);
        const QRect area = button->style()->subElementRect(indicator, &option, button);
        button->setChecked(false);
        const QImage off = button->grab().toImage();
        button->setChecked(true);
        const QImage on = button->grab().toImage();
        int differing = 0;
        // QRect's bottom and right are inside the rectangle, hence the <= in both loops.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor a = off.pixelColor(x, y);
                const QColor b = on.pixelColor(x, y);
                // Lightness runs from 0 to 255, so a limit of 100 leaves out faint differences
                // such as smoothed edges.
                if (qAbs(a.lightness() - b.lightness()) > 100)
                    ++differing;
            }
        // For example, 80 differing pixels in an indicator of 20 x 20 give 80 / 400 = 0.2. The
        // button is left ticked.
        return double(differing) / (area.width() * area.height());
    }
};

} // namespace

TEST_F(LookTest, CaptionsOnTheDarkPanelsAreWhiteEvenUnderAStyleSheet)
{
    QWidget window;
    Look::applyWindowStyle(&window);
    auto *panel = new QFrame(&window);
    // The selector QFrame#Panel matches by object name, so the style sheet has no effect without
    // this.
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setStyleSheet(QStringLiteral("QFrame#Panel { border: 1px solid gray; }"));
    auto *caption = new QCheckBox(QStringLiteral("เรียงข้อมูลตามเพศ"), panel);
    // Nothing is shown here: the check box must get these colours through its palette although its
    // parent has a style sheet.
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(caption->palette().color(QPalette::Window), Look::back());
}

TEST_F(LookTest, TheChosenButtonStandsOutFromTheOthers)
{
    QWidget panel;
    Look::applyWindowStyle(&panel);
    auto *layout = new QVBoxLayout(&panel);
    auto *radio = new QRadioButton(QStringLiteral("คงอยู่"), &panel);
    auto *check = new QCheckBox(QStringLiteral("เปิดใช้งานเลขที่"), &panel);
    // A caption coloured by a style sheet, as on the class-room screen.
    auto *whiteCheck = new QCheckBox(QStringLiteral("เปิดใช้งานเลขที่"), &panel);
    whiteCheck->setStyleSheet(QStringLiteral("color: white;"));
    for (QWidget *w :
         {static_cast<QWidget *>(radio), static_cast<QWidget *>(check), static_cast<QWidget *>(whiteCheck)})
        layout->addWidget(w);
    // The layout places the buttons only once the window is shown and its events are handled; the
    // indicators are measured after that.
    panel.show();
    QApplication::processEvents();

    EXPECT_GT(tickedDiffers(radio, QStyle::SE_RadioButtonIndicator), 0.2);
    EXPECT_GT(tickedDiffers(check, QStyle::SE_CheckBoxIndicator), 0.1);
    EXPECT_GT(tickedDiffers(whiteCheck, QStyle::SE_CheckBoxIndicator), 0.1);
}

TEST_F(LookTest, PanelStylesColourThePanelAndNotWhatItHolds)
{
    const QColor red(200, 0, 0), blue(0, 0, 200), green(0, 160, 0);
    struct Case {
        const char *name;
        std::function<void(QFrame *)> style;
        QList<QPair<QPoint, QColor>> pixels; // in a panel of 40 x 30 holding a green box at (10, 10)
    };
    // Each point tells two parts of the style apart. The box has a border one pixel wide, so (0,
    // 0) is blue and (1, 1) already red. With a radius of 6 the corner (0, 0) lies outside the
    // curve and shows the window, while (0, 15), halfway down the straight edge, is blue. An
    // invalid QColor as the background lets the window show at (3, 15).
    const Case cases[] = {
        {"a panel", [&](QFrame *f) { Look::stylePanel(f, red); }, {{{1, 1}, red}, {{38, 28}, red}}},
        {"a strip", [&](QFrame *f) { Look::styleStrip(f, red, blue); }, {{{20, 0}, red}, {{20, 29}, blue}}},
        {"a box",
         [&](QFrame *f) { Look::styleBox(f, red, blue); },
         {{{0, 0}, blue}, {{39, 15}, blue}, {{1, 1}, red}, {{38, 28}, red}}},
        {"a rounded box",
         [&](QFrame *f) { Look::styleBox(f, red, blue, 6); },
         {{{0, 0}, Look::back()}, {{0, 15}, blue}, {{3, 15}, red}}},
        {"a box without a background",
         [&](QFrame *f) { Look::styleBox(f, QColor(), blue, 4); },
         {{{0, 15}, blue}, {{3, 15}, Look::back()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        Look::applyWindowStyle(&window);
        window.resize(60, 50);
        auto *panel = new QFrame(&window);
        panel->setObjectName(QStringLiteral("Panel"));
        panel->setGeometry(0, 0, 40, 30);
        // A frame inside, filled with its own colour, which the panel's style must leave alone.
        auto *inner = new QLabel(panel);
        // Without this the label would not paint its Window colour. QLabel is itself a QFrame, so
        // a style rule meant for every QFrame would reach it too.
        inner->setAutoFillBackground(true);
        QPalette palette = inner->palette();
        palette.setColor(QPalette::Window, green);
        inner->setPalette(palette);
        inner->setGeometry(10, 10, 12, 8);
        c.style(panel);
        window.show();
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        for (const auto &[point, colour] : c.pixels) {
            const QColor shown = image.pixelColor(point);
            // The three channel differences are added up, and a sum of 12 is allowed for slight
            // deviations in drawing.
            EXPECT_LE(qAbs(shown.red() - colour.red()) + qAbs(shown.green() - colour.green()) +
                          qAbs(shown.blue() - colour.blue()),
                      12)
                << point.x() << "," << point.y() << ": " << shown.name().toStdString() << " for "
                << colour.name().toStdString();
        }
        // The label covers x 10 to 21 and y 10 to 17, so this point is well inside it and must
        // match exactly.
        EXPECT_EQ(image.pixelColor(15, 13), green);
    }
}
