#include "platform/widgets/Look.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// The program's look on the application for one test.
struct LookTest : ::testing::Test {
    QPalette savedPalette = QApplication::palette();
    QString savedStyle = QApplication::style()->name();

    void SetUp() override { Look::applyApplicationLook(qApp); }
    void TearDown() override
    {
        QApplication::setStyle(QStyleFactory::create(savedStyle));
        QApplication::setPalette(savedPalette);
    }

    // The share of the indicator's pixels that differ plainly between the
    // button drawn ticked and drawn unticked.
    static double tickedDiffers(QAbstractButton *button, QStyle::SubElement indicator)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect area = button->style()->subElementRect(indicator, &option, button);
        button->setChecked(false);
        const QImage off = button->grab().toImage();
        button->setChecked(true);
        const QImage on = button->grab().toImage();
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor a = off.pixelColor(x, y);
                const QColor b = on.pixelColor(x, y);
                if (qAbs(a.lightness() - b.lightness()) > 100)
                    ++differing;
            }
        return double(differing) / (area.width() * area.height());
    }
};

} // namespace

TEST_F(LookTest, CaptionsOnTheDarkPanelsAreWhiteEvenUnderAStyleSheet)
{
    QWidget window;
    Look::applyWindowStyle(&window);
    auto *panel = new QFrame(&window);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setStyleSheet(QStringLiteral("QFrame#Panel { border: 1px solid gray; }"));
    auto *caption = new QCheckBox(QStringLiteral("เรียงข้อมูลตามเพศ"), panel);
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
    panel.show();
    QApplication::processEvents();

    EXPECT_GT(tickedDiffers(radio, QStyle::SE_RadioButtonIndicator), 0.2);
    EXPECT_GT(tickedDiffers(check, QStyle::SE_CheckBoxIndicator), 0.1);
    EXPECT_GT(tickedDiffers(whiteCheck, QStyle::SE_CheckBoxIndicator), 0.1);
}
