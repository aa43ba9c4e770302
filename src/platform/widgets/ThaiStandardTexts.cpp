/*
 * Answers Qt's requests for translated texts from a fixed table of Thai strings. On the first
 * lookup, table() turns the Texts array into a hash, and translate then finds an entry by the
 * asking class and the English source text together. A pair that is not found gives a null string,
 * which tells Qt to go on to other translators and finally to the source text. The install
 * function creates the translator and registers it with the application.
 */
#include "platform/widgets/ThaiStandardTexts.h"

#include <QCoreApplication>
#include <QHash>

namespace
{

// One table row. The context and source must match what Qt passes character for character,
// including ampersands, dots and line breaks: "&Save" and "Save" are different entries.
struct Text {
    const char *context;
    const char *source;
    // Encoded as UTF-8. Place markers such as %1 have to be kept, because the caller fills them in
    // after the lookup.
    const char *thai;
};

// The texts as Qt 6 asks for them, by the class that asks.
const Text Texts[] = {
    // Standard buttons (message boxes, button boxes, the buttons of Qt's own dialogs).
    {"QPlatformTheme", "OK", "ตกลง"},
    {"QPlatformTheme", "Save", "บันทึก"},
    {"QPlatformTheme", "Save All", "บันทึกทั้งหมด"},
    {"QPlatformTheme", "Open", "เปิด"},
    {"QPlatformTheme", "&Yes", "ใช่"},
    {"QPlatformTheme", "Yes to &All", "ใช่ทั้งหมด"},
    {"QPlatformTheme", "&No", "ไม่ใช่"},
    {"QPlatformTheme", "N&o to All", "ไม่ใช่ทั้งหมด"},
    {"QPlatformTheme", "Abort", "ยุติ"},
    {"QPlatformTheme", "Retry", "ลองใหม่"},
    {"QPlatformTheme", "Ignore", "ข้าม"},
    {"QPlatformTheme", "Close", "ปิด"},
    {"QPlatformTheme", "Cancel", "ยกเลิก"},
    {"QPlatformTheme", "Discard", "ไม่บันทึก"},
    {"QPlatformTheme", "Help", "วิธีใช้"},
    {"QPlatformTheme", "Apply", "นำไปใช้"},
    {"QPlatformTheme", "Reset", "ตั้งใหม่"},
    {"QPlatformTheme", "Restore Defaults", "คืนค่าเริ่มต้น"},
    // The same buttons under a GNOME desktop.
    {"QGnomeTheme", "&OK", "ตกลง"},
    {"QGnomeTheme", "&Save", "บันทึก"},
    {"QGnomeTheme", "&Cancel", "ยกเลิก"},
    {"QGnomeTheme", "&Close", "ปิด"},
    {"QGnomeTheme", "Close without Saving", "ปิดโดยไม่บันทึก"},
    {"QMessageBox", "Show Details...", "แสดงรายละเอียด..."},
    {"QMessageBox", "Hide Details...", "ซ่อนรายละเอียด..."},
    // The file dialog (a picture to load, a database file to choose).
    {"QFileDialog", "Look in:", "ค้นหาใน:"},
    {"QFileDialog", "File &name:", "ชื่อแฟ้ม:"},
    {"QFileDialog", "Files of type:", "ชนิดแฟ้ม:"},
    {"QFileDialog", "&Open", "เปิด"},
    {"QFileDialog", "&Save", "บันทึก"},
    {"QFileDialog", "&Choose", "เลือก"},
    {"QFileDialog", "Directory:", "โฟลเดอร์:"},
    {"QFileDialog", "All Files (*)", "ทุกแฟ้ม (*)"},
    {"QFileDialog", "Back", "ย้อนกลับ"},
    {"QFileDialog", "Forward", "ไปข้างหน้า"},
    {"QFileDialog", "Parent Directory", "โฟลเดอร์ระดับบน"},
    {"QFileDialog", "Create New Folder", "สร้างโฟลเดอร์ใหม่"},
    {"QFileDialog", "List View", "แสดงเป็นรายการ"},
    {"QFileDialog", "Detail View", "แสดงรายละเอียด"},
    {"QFileDialog", "&Rename", "เปลี่ยนชื่อ"},
    {"QFileDialog", "&Delete", "ลบ"},
    {"QFileDialog", "Show &hidden files", "แสดงแฟ้มที่ซ่อนไว้"},
    {"QFileDialog", "&New Folder", "โฟลเดอร์ใหม่"},
    {"QFileDialog", "New Folder", "โฟลเดอร์ใหม่"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 มีอยู่แล้ว\nต้องการแทนที่หรือไม่?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nไม่พบแฟ้มนี้\nกรุณาตรวจสอบชื่อแฟ้ม"},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nไม่พบโฟลเดอร์นี้\nกรุณาตรวจสอบชื่อโฟลเดอร์"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "ต้องการลบ '%1' หรือไม่?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' ถูกป้องกันการเขียน\nต้องการลบหรือไม่?"},
    {"QFileDialog", "Could not delete directory.", "ลบโฟลเดอร์ไม่ได้"},
    {"QFileSystemModel", "Name", "ชื่อ"},
    {"QFileSystemModel", "Size", "ขนาด"},
    {"QFileSystemModel", "Type", "ชนิด"},
    {"QFileSystemModel", "Date Modified", "วันที่แก้ไข"},
    {"QFileSystemModel", "Computer", "เครื่องคอมพิวเตอร์"},
    {"QAbstractFileIconProvider", "Folder", "โฟลเดอร์"},
    {"QAbstractFileIconProvider", "File", "แฟ้ม"},
    {"QAbstractFileIconProvider", "%1 File", "แฟ้ม %1"},
    {"QAbstractFileIconProvider", "Drive", "ไดรฟ์"},
};

// Joins both parts into one hash key. The control character between them keeps pairs apart that
// would otherwise run together, such as "AB" with "C" and "A" with "BC". Latin-1 is enough because
// the contexts and sources in the table are plain ASCII; only the Thai side needs UTF-8.
QString key(const char *context, const char *source)
{
    return QLatin1String(context) + QChar(u'\x1f') + QLatin1String(source);
}

const QHash<QString, QString> &table()
{
    // Built once, on the first call, and kept for the life of the program; C++ guards the
    // initialisation of a local static against concurrent first calls.
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> t;
        // If a context and source pair were listed twice, the later row would replace the earlier
        // one.
        for (const Text &text : Texts)
            t.insert(key(text.context, text.source), QString::fromUtf8(text.thai));
        return t;
    }();
    return texts;
}

} // namespace

ThaiStandardTexts::ThaiStandardTexts(QObject *parent) : QTranslator(parent) {}

// The application becomes the parent and deletes the translator, so the caller must not delete the
// returned pointer. Each call adds another translator, so one call is enough.
ThaiStandardTexts *ThaiStandardTexts::install(QCoreApplication *application)
{
    auto *texts = new ThaiStandardTexts(application);
    QCoreApplication::installTranslator(texts);
    return texts;
}

// The disambiguation and the plural count are ignored, so a pair has one Thai text whatever the
// number.
QString ThaiStandardTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Null pointers cannot form a key; they get the same null result as an unknown text.
    if (!context || !sourceText)
        return {};
    // A missing key yields a default QString, which is null and so counts as not translated.
    return table().value(key(context, sourceText));
}
