/*
 * Runs the program's message, question and save-file prompts and checks what they show and answer.
 * Each prompt blocks in a modal loop, so a ModalDriver gets its action first, inspects the dialog
 * and ends it by a click, accept or reject. The fixture installs the Thai standard texts around
 * each test, which is where the button captions come from. Long texts take another path than short
 * ones: a dialog with a scrolling middle instead of a plain message box.
 */
#include "core/ui/ProgramPrompts.h"

#include "platform/widgets/ThaiStandardTexts.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// The program's dialogs with its Thai texts installed, as the program runs them.
struct ProgramPromptsTest : ::testing::Test {
    ThaiStandardTexts *texts = nullptr;
    // Constructed before SetUp installs the texts, so the Thai captions cannot come from anything
    // read in its constructor.
    ProgramPrompts prompts{nullptr};

    void SetUp() override { texts = ThaiStandardTexts::install(QCoreApplication::instance()); }
    void TearDown() override
    {
        // Taken out of the application before it is deleted, so that tests outside this fixture
        // run without the Thai texts.
        QCoreApplication::removeTranslator(texts);
        delete texts;
    }
};

} // namespace

TEST_F(ProgramPromptsTest, NoticesShowTheirKindTitleAndAThaiOk)
{
    // An empty title is replaced by the application's name, as the third case shows; other titles
    // are shown as given.
    const struct {
        UserPrompts::NoticeKind kind;
        QMessageBox::Icon icon;
        QString title;
        QString shownTitle;
    } cases[] = {
        {UserPrompts::NoticeKind::Information, QMessageBox::Information, QStringLiteral("ข้อควรทราบ"),
         QStringLiteral("ข้อควรทราบ")},
        {UserPrompts::NoticeKind::Warning, QMessageBox::Warning, QStringLiteral("Web Services"),
         QStringLiteral("Web Services")},
        {UserPrompts::NoticeKind::Error, QMessageBox::Critical, QString(),
         QCoreApplication::applicationName()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shownTitle.toStdString());
        ModalDriver driver;
        driver.on<QMessageBox>([&](QMessageBox *box) {
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->windowTitle(), c.shownTitle);
            EXPECT_EQ(box->text(), QStringLiteral("อ่านรูปถ่ายไม่ได้"));
            // Fatal, because the next lines read the first button; with no button the index would
            // be out of range.
            ASSERT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral("ตกลง"));
            box->buttons()[0]->click();
        });
        prompts.Notice(c.kind, c.title, QStringLiteral("อ่านรูปถ่ายไม่ได้"));
        EXPECT_TRUE(driver.done());
    }
}

TEST_F(ProgramPromptsTest, ConfirmAsksYesOrNoInThaiAndAnswersNoByDefault)
{
    // Both answers are tried, as a prompt that always gave the same one would pass a single case.
    for (const bool yes : {true, false}) {
        ModalDriver driver;
        driver.on<QMessageBox>([yes](QMessageBox *box) {
            EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("ใช่"));
            EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("ไม่ใช่"));
            // Enter alone must not confirm, for instance, the replacing of existing data.
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(prompts.Confirm(QStringLiteral("นำข้อมูลกลับ"), QStringLiteral("แทนที่ข้อมูลเดิม ?")), yes);
    }
}

// A question of many lines (a list of forty students) stays on the screen:
// its first line and the question stay in view, the list scrolls between,
// and "no" is still the default. A notice as long does the same with OK.
TEST_F(ProgramPromptsTest, ALongQuestionOrNoticeScrollsItsListWithinTheScreen)
{
    // Forty lines, numbered 60001 to 60040, all different, so a missing or swapped line would be
    // noticed.
    QStringList list;
    for (int i = 1; i <= 40; ++i)
        list << QStringLiteral("    %1 ด.ช.ธนพงศ์ ศรีสุวรรณวงศ์ชัยกุล").arg(60000 + i);
    const QString head = QStringLiteral("ข้อความต่อไปนี้ยาวเกินช่อง");
    const QString question = QStringLiteral("พิมพ์ต่อหรือไม่");
    // The pieces are told apart by their breaks: the first line is the head, the text behind the
    // blank line is the question, and what lies between is the list.
    const QString text =
        head + QLatin1Char('\n') + list.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + question;
    // The area left over by task bars and the like, not the full size of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool yes : {true, false}) {
        ModalDriver driver;
        // Looked for as a plain QDialog, since the long form is not checked as a QMessageBox; its
        // parts are found as children.
        driver.on<QDialog>([&](QDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ข้อความพิมพ์ไม่ครบ"));
            // Found by its object name, which therefore has to stay the same in the dialog.
            const auto *middle = dialog->findChild<QPlainTextEdit *>(QStringLiteral("LongText"));
            ASSERT_TRUE(middle);
            // The list arrives without the line breaks that parted it from the head and the
            // question.
            EXPECT_EQ(middle->toPlainText(), list.join(QLatin1Char('\n')));
            QStringList labels;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            // Exactly two labels, in the order they were made: nothing of the list may appear a
            // second time outside the scrolling part.
            EXPECT_EQ(labels, QStringList({head, question}));
            EXPECT_LE(dialog->height(), screen.height());
            auto *box = dialog->findChild<QDialogButtonBox *>();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->button(QDialogButtonBox::Yes)->text(), QStringLiteral("ใช่"));
            EXPECT_TRUE(box->button(QDialogButtonBox::No)->isDefault());
            box->button(yes ? QDialogButtonBox::Yes : QDialogButtonBox::No)->click();
        });
        EXPECT_EQ(prompts.Confirm(QStringLiteral("ข้อความพิมพ์ไม่ครบ"), text), yes);
        EXPECT_TRUE(driver.done());
    }

    ModalDriver driver;
    // The same length without a question: a notice has only one button to close it.
    driver.on<QDialog>([&](QDialog *dialog) {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral("ตกลง"));
        box->buttons()[0]->click();
    });
    prompts.Notice(UserPrompts::NoticeKind::Information, QStringLiteral("ข้อควรทราบ"),
                   head + QLatin1Char('\n') + list.join(QLatin1Char('\n')));
    EXPECT_TRUE(driver.done());
}

TEST_F(ProgramPromptsTest, SaveFileOffersTheFiltersAndAddsTheSuffix)
{
    QTemporaryDir dir;
    // "list" has no suffix and must come back as list.csv; a cancelled dialog gives the empty
    // string.
    const struct {
        const char *typed; // null: cancelled
        QString chosen;
    } cases[] = {{nullptr, QString()}, {"list", dir.filePath(QStringLiteral("list.csv"))}};
    for (const auto &c : cases) {
        ModalDriver driver;
        driver.on<QFileDialog>([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ส่งออก Microsoft Excel"));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("CSV (Comma delimited) (*.csv)")});
            if (!c.typed) {
                dialog->reject();
                return;
            }
            dialog->selectFile(dir.filePath(QString::fromLatin1(c.typed)));
            // QFileDialog declares accept as protected, while it is public in QDialog. The call
            // through the base still reaches the file dialog's own version, as accept is virtual.
            static_cast<QDialog *>(dialog)->accept();
        });
        // The fields are the title, the filters, the starting folder and the suffix to add, which
        // is given without a dot.
        EXPECT_EQ(prompts.SaveFile({QStringLiteral("ส่งออก Microsoft Excel"),
                                    {QStringLiteral("CSV (Comma delimited) (*.csv)")},
                                    dir.path(),
                                    QStringLiteral("csv")}),
                  c.chosen);
        EXPECT_TRUE(driver.done());
    }
}

TEST_F(ProgramPromptsTest, SaveFileProposesTheGivenNameInTheFolder)
{
    QTemporaryDir dir;
    ModalDriver driver;
    driver.on<QFileDialog>([&](QFileDialog *dialog) {
        // The proposed name must already be selected together with its folder, so accepting
        // without typing anything returns it. As the folder is new, no question about replacing a
        // file can come up.
        EXPECT_EQ(dialog->selectedFiles(), QStringList{dir.filePath(QStringLiteral("export1.xls"))});
        static_cast<QDialog *>(dialog)->accept();
    });
    FileQuestion question(QStringLiteral("ส่งออกข้อมูล"), {QStringLiteral("Microsoft Excel (*.xls)")},
                          dir.path(), QStringLiteral("xls"));
    question.fileName = QStringLiteral("export1.xls");
    EXPECT_EQ(prompts.SaveFile(question), dir.filePath(QStringLiteral("export1.xls")));
    EXPECT_TRUE(driver.done());
}

TEST_F(ProgramPromptsTest, SaveFileAsksInThaiBeforeTakingAnExistingFileUnlessToldNot)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("roster.xlsx"));
    // Opening for writing creates the file, which is all that is needed; its content plays no
    // part.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        QStringList asked; // the texts of the message boxes over the dialog, each answered yes
        // The question about replacing opens inside accept and runs a loop of its own, so the
        // driver's action cannot go on to answer it. A timer still fires in that inner loop and
        // clicks Yes there.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // The active modal widget is the file dialog until the question appears over it; the
            // cast lets only message boxes through.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        answer.start();
        ModalDriver driver;
        driver.on<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectFile(existing);
            static_cast<QDialog *>(dialog)->accept();
        });
        FileQuestion question(QStringLiteral("ส่งออก ปพ.3"), {QStringLiteral("Excel Workbook (*.xlsx)")},
                              dir.path(), QStringLiteral("xlsx"));
        question.confirmOverwrite = confirm;
        EXPECT_EQ(prompts.SaveFile(question), existing);
        EXPECT_TRUE(driver.done());
        // Exactly one question with the file's name but not its folder, or none when
        // confirmOverwrite is off. The path is returned in both cases, as the question was
        // answered with yes.
        EXPECT_EQ(asked, confirm ? QStringList{QStringLiteral("roster.xlsx มีอยู่แล้ว\nต้องการแทนที่หรือไม่?")}
                                 : QStringList());
    }
}
