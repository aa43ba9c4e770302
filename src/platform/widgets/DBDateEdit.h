#pragma once

#include <QDate>
#include <QWidget>

class DataSource;
class FieldDataLink;
class QLineEdit;
class QToolButton;
class QCalendarWidget;

// A date editor bound to a date field: a line edit with the mask dd/mm/yyyy
// and a button that drops down a calendar. The year is shown and typed in
// the Buddhist era (the Gregorian year + 543), as Thai users write dates; a
// year typed below 2400 is taken as a Gregorian year. The field holds the
// date at 00:00. The editor may be empty, which writes NULL. A text that is
// no date is refused with a message and the field's value is shown again.
class DBDateEdit : public QWidget
{
    Q_OBJECT

  public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    // The date shown; invalid when empty.
    QDate date() const;
    // Sets the date as the user would choose it: puts the query into edit and
    // writes it; an invalid date writes NULL.
    void setDate(const QDate &date);
    bool isReadOnly() const { return m_readOnly; }

    // dd/mm/yyyy with the Buddhist year; empty for an invalid date.
    static QString toThaiText(const QDate &date);
    // Reads dd/mm/yyyy (Buddhist year, or Gregorian below 2400); ok is false
    // for a text that is no date. An empty text reads as an invalid date with ok.
    static QDate fromThaiText(const QString &text, bool *ok);

    void reload();

  signals:
    void editingFinished();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void onTextEdited();
    bool writeText();
    void showCalendar();
    void updateLook();

    FieldDataLink *m_link;
    QLineEdit *m_edit;
    QToolButton *m_button;
    QCalendarWidget *m_calendar = nullptr;
    bool m_loading = false;
    bool m_readOnly = false;
};
