#pragma once

#include <QString>
#include <stdexcept>

// A failure reported by the database or by the data-set layer. Carries the
// message as the user should read it.
class DatabaseError : public std::runtime_error
{
  public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

  private:
    QString m_message;
};

// A text longer than the column it is written to: a copy that must keep every value whole refuses
// it rather than cut it. The message names the text, its length, the column and its size.
class ValueTooLongError : public DatabaseError
{
  public:
    ValueTooLongError(const QString &text, const QString &column, int size)
        : DatabaseError(QStringLiteral("'%1' ยาว %2 ตัวอักษร เกินขนาดของ %3 (%4 ตัวอักษร)")
                            .arg(text)
                            .arg(text.size())
                            .arg(column)
                            .arg(size))
    {
    }
};

// The refusal of a change to a data set opened for reading only. It is not a
// database error: it never goes to a data set's error handlers, and the
// widgets and screens show it through the application's exception dialog.
class ReadOnlyError : public DatabaseError
{
  public:
    ReadOnlyError() : DatabaseError(QStringLiteral("ข้อมูลชุดนี้เปิดให้อ่านอย่างเดียว แก้ไขไม่ได้")) {}
};

// A read whose rows stopped coming before their end: a damaged page of the
// file, a connection lost in the middle. The rows before the failure were
// read, the rest were not; a query that meets it is not opened.
class ReadError : public DatabaseError
{
  public:
    explicit ReadError(const QString &reason)
        : DatabaseError(QStringLiteral("อ่านข้อมูลได้ไม่ครบ (%1)").arg(reason))
    {
    }
};

// An update or delete that found its row no longer as it was read: another
// user changed or removed it in the meantime. Nothing was stored.
class ConflictError : public DatabaseError
{
  public:
    ConflictError()
        : DatabaseError(QStringLiteral("ผู้ใช้อื่นได้แก้ไขหรือลบข้อมูลนี้ไปแล้ว จึงไม่ได้บันทึก "
                                       "ข้อมูลที่พิมพ์ไว้ยังอยู่ กดยกเลิกเพื่ออ่านข้อมูลล่าสุด"))
    {
    }
};

// A silent stop: raised by an event handler (or by an error handler that chose
// to abort) to cancel the operation in progress without any message. Whoever
// started the operation from the user interface swallows it.
class AbortError : public std::exception
{
  public:
    const char *what() const noexcept override { return "aborted"; }
};
