/*
 * Checks that the standard texts of Qt's own dialogs come out in Thai once the program's
 * translator is installed. The fixture installs the translator before each test body runs, so the
 * buttons and labels created there already pick up the Thai texts, and it removes the translator
 * again so that other tests see Qt's texts unchanged. The tests read the texts back from real
 * message boxes, button boxes and a file dialog.
 */
#include "platform/widgets/ThaiStandardTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// Installs the program's texts for one test and takes them away after it.
struct ThaiStandardTextsTest : ::testing::Test {
    ThaiStandardTexts *texts = nullptr;

    void SetUp() override { texts = ThaiStandardTexts::install(QCoreApplication::instance()); }
    void TearDown() override
    {
        // Taken out of the application first, so that no lookup can reach the translator while it
        // is being destroyed.
        QCoreApplication::removeTranslator(texts);
        delete texts;
    }
};

} // namespace

TEST_F(ThaiStandardTextsTest, MessageBoxYesAndNoAreThai)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("vorn"), QStringLiteral("ลบข้อมูลนี้หรือไม่ ?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("ใช่"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("ไม่ใช่"));
}

TEST_F(ThaiStandardTextsTest, EveryStandardButtonHasAThaiText)
{
    const struct {
        QDialogButtonBox::StandardButton button;
        const char *text;
    } cases[] = {
        {QDialogButtonBox::Ok, "ตกลง"},          {QDialogButtonBox::Cancel, "ยกเลิก"},
        {QDialogButtonBox::Save, "บันทึก"},        {QDialogButtonBox::Discard, "ไม่บันทึก"},
        {QDialogButtonBox::Close, "ปิด"},         {QDialogButtonBox::Open, "เปิด"},
        {QDialogButtonBox::YesToAll, "ใช่ทั้งหมด"}, {QDialogButtonBox::NoToAll, "ไม่ใช่ทั้งหมด"},
        {QDialogButtonBox::Retry, "ลองใหม่"},     {QDialogButtonBox::Ignore, "ข้าม"},
    };
    QDialogButtonBox box;
    for (const auto &c : cases)
        EXPECT_EQ(box.addButton(c.button)->text(), QString::fromUtf8(c.text)) << c.text;

    // Every standard button Qt offers has a text here: none is left in English.
    QDialogButtonBox all;
    // The standard buttons are single bits in a row, so doubling the value visits each one, from
    // FirstButton (0x400) to LastButton (0x08000000). That is bits 10 to 27, which gives the 18
    // buttons expected below.
    for (uint bit = QDialogButtonBox::FirstButton; bit <= QDialogButtonBox::LastButton; bit <<= 1)
        all.addButton(QDialogButtonBox::StandardButton(bit));
    ASSERT_EQ(all.buttons().size(), 18);
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // One Latin letter is enough to reveal a text that was left untranslated.
    for (QAbstractButton *button : all.buttons())
        EXPECT_FALSE(button->text().contains(latin)) << button->text().toStdString();
}

TEST_F(ThaiStandardTextsTest, DetailsButtonAndFileDialogAreThai)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("vorn"), QStringLiteral("x"), QMessageBox::Ok);
    // Setting a detailed text makes the box add its details button. That button has no
    // StandardButton value to ask for, so its text is looked for among the texts of the box's
    // buttons.
    box.setDetailedText(QStringLiteral("y"));
    QStringList texts;
    for (QAbstractButton *button : box.buttons())
        texts << button->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("แสดงรายละเอียด..."))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("ตกลง")));

    QFileDialog dialog(nullptr, QStringLiteral("เปิดแฟ้มรูปภาพ"));
    // Only Qt's own dialog is built from child widgets; a native one would have no labels or
    // button box to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    for (const char *text : {"ค้นหาใน:", "ชื่อแฟ้ม:", "ชนิดแฟ้ม:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    // Stops here on null, since the next lines dereference the button box.
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("เปิด"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("ยกเลิก"));
}
