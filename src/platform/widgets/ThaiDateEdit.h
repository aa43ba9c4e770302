#pragma once

#include <QDateEdit>

// A date editor not bound to a field that shows and reads its date as Thai
// users write it: dd/mm/yyyy with the Buddhist year (a year typed below 2400
// is taken as Gregorian), as DBDateEdit does. The arrows and keys step the
// section under the cursor as in any date edit.
class ThaiDateEdit : public QDateEdit
{
    Q_OBJECT

  public:
    explicit ThaiDateEdit(QWidget *parent = nullptr);

  protected:
    QString textFromDateTime(const QDateTime &dateTime) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
