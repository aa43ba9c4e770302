/*
 * Fills the person selection dialog with web service records and checks what its rows show and
 * which identity number it answers. The first test calls AddPerson directly and reads the cells
 * back from the model without showing the dialog. The second goes through Execute, with the action
 * on the dialog registered beforehand because Execute answers only once the dialog has ended.
 */
#include "core/ui/FDialogSelectPerson.h"
#include "support/ModalDriver.h"
#include "support/SoapTestServer.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{

// Row and column have to name a cell that was filled, because item() gives null for one that was
// never set. So a birth date that cannot be shown must still leave an item there, with empty text.
QString cell(TFormDialogSelectPerson *dialog, int row, int column)
{
    return dialog->QueryPerson->item(row, column)->text();
}

} // namespace

TEST(SelectPersonDialog, RowsShowTheRecordsWithTheirBirthDateAndRegisteredProvince)
{
    PersonRecords records;
    struct Case {
        const char *birthDate;
        QString shown;
    };
    const Case cases[] = {
        // Shown with the Buddhist year, as the student screen shows a birth date.
        {"05/03/2550", QStringLiteral("05/03/2550")},
        {"15/01/2548", QStringLiteral("15/01/2548")},
        {"29/02/2551", QStringLiteral("29/02/2551")}, // 2008, a leap year
        {"5/3/2550", QString()},                      // not ten characters
        {"31/02/2550", QString()},                    // no date: the cell stays empty, the dialog goes on
        {"05/03/ABCD", QString()},                    // the year is no number
    };
    auto *dialog = new TFormDialogSelectPerson;
    for (const Case &c : cases) {
        TPersonStruct *p =
            records.person(QStringLiteral("1101700203451"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
        p->BirthDate = c.birthDate;
        dialog->AddPerson(*p);
    }
    TPersonStruct *withAddress =
        records.person(QStringLiteral("3100100000001"), QStringLiteral("ก"), QStringLiteral("ข"));
    withAddress->PrefixName = toWire(QStringLiteral("เด็กหญิง"));
    withAddress->Address = records.address();
    withAddress->Address->ProvinceName = toWire(QStringLiteral("ลำปาง"));
    // The two provinces differ so that the check on column 5 can tell which of them the dialog
    // took.
    withAddress->Address->RProvinceName = toWire(QStringLiteral("เชียงใหม่"));
    dialog->AddPerson(*withAddress);

    // Rows stand in the order of the AddPerson calls: case i is row i, and the person with the
    // address, added after the six cases, is row 6.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(cell(dialog, i, 4), cases[i].shown) << cases[i].birthDate;
        EXPECT_EQ(cell(dialog, i, 5), QString()) << "no address part, no province";
    }
    const int last = int(std::size(cases));
    EXPECT_EQ(cell(dialog, last, 0), QStringLiteral("3100100000001"));
    EXPECT_EQ(cell(dialog, last, 1), QStringLiteral("เด็กหญิง"));
    EXPECT_EQ(cell(dialog, last, 5), QStringLiteral("เชียงใหม่")) << "the province of the registered address";
    EXPECT_EQ(dialog->QueryPerson->headerData(5, Qt::Horizontal).toString(), QStringLiteral("จังหวัด"));
    delete dialog;
}

TEST(SelectPersonDialog, ExecuteAnswersTheFocusedRowOrNothing)
{
    PersonRecords records;
    auto *persons = soap_new_pa__TPersonStructArray(records.context);
    persons->__size = 3;
    persons->__ptr = soap_new_ps__TPersonStruct(records.context, 3);
    // The last digit is the row number, so row 2 answers 110170020342.
    for (int i = 0; i < 3; ++i)
        persons->__ptr[i].PID = "11017002034" + std::to_string(i);
    auto *none = soap_new_pa__TPersonStructArray(records.context);

    struct Case {
        const char *what;
        const TPersonStructArray *list;
        std::function<void(TFormDialogSelectPerson *)> act;
        QString answer;
    };
    const Case cases[] = {
        {"OK on the third row", persons,
         [](TFormDialogSelectPerson *d) {
             // The current cell is in column 3, not in the number's own column 0: the answer
             // depends on the row alone.
             d->GridPerson->setCurrentIndex(d->QueryPerson->index(2, 3));
             d->BtnOk->click();
         },
         QStringLiteral("110170020342")},
        {"Cancel", persons, [](TFormDialogSelectPerson *d) { d->BtnCancel->click(); }, QString()},
        {"OK on an empty list", none, [](TFormDialogSelectPerson *d) { d->BtnOk->click(); }, QString()},
    };
    for (const Case &c : cases) {
        ModalDriver driver;
        driver.on<TFormDialogSelectPerson>(c.act);
        EXPECT_EQ((new TFormDialogSelectPerson)->Execute(c.list), c.answer) << c.what;
        EXPECT_TRUE(driver.done()) << c.what;
    }
}
