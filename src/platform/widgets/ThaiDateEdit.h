#pragma once

#include <QDate>
#include <QLineEdit>

// A date entry not bound to a field, as Thai users write dates: the mask
// dd/mm/yyyy with the Buddhist year (a year typed below 2400 is taken as
// Gregorian), as DBDateEdit does. A text that is no date gives back the date
// shown before when the entry is left. The up and down keys step the day,
// month or year under the cursor.
class ThaiDateEdit : public QLineEdit
{
    Q_OBJECT

  public:
    explicit ThaiDateEdit(QWidget *parent = nullptr);

    // The date typed, or the last one taken while the text is no date.
    QDate date() const;
    void setDate(const QDate &date);

  protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void takeText();

    QDate m_date;
};
