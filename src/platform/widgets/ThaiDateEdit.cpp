#include "platform/widgets/ThaiDateEdit.h"

#include "platform/widgets/DBDateEdit.h"

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : QDateEdit(parent)
{
    // the sections lie where the Thai text has them: day, month, four-digit year
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
}

QString ThaiDateEdit::textFromDateTime(const QDateTime &dateTime) const
{
    return DBDateEdit::toThaiText(dateTime.date());
}

QDateTime ThaiDateEdit::dateTimeFromText(const QString &text) const
{
    bool ok = false;
    const QDate date = DBDateEdit::fromThaiText(text, &ok);
    if (!ok || !date.isValid())
        return dateTime();
    return QDateTime(date, QTime(0, 0));
}

QValidator::State ThaiDateEdit::validate(QString &input, int &) const
{
    bool ok = false;
    const QDate date = DBDateEdit::fromThaiText(input, &ok);
    if (ok && date.isValid())
        return date >= minimumDate() && date <= maximumDate() ? QValidator::Acceptable
                                                              : QValidator::Intermediate;
    // a text being typed: digits and slashes only, as long as a date
    for (const QChar c : input)
        if (!c.isDigit() && c != QLatin1Char('/'))
            return QValidator::Invalid;
    return input.size() <= 10 ? QValidator::Intermediate : QValidator::Invalid;
}

void ThaiDateEdit::fixup(QString &input) const
{
    // a text that is no date gives back the date shown before
    bool ok = false;
    const QDate date = DBDateEdit::fromThaiText(input, &ok);
    if (!ok || !date.isValid())
        input = textFromDateTime(dateTime());
}
