#pragma once

#include <QLineEdit>

class DataSource;
class FieldDataLink;

// A line edit bound to a field. The first change the user makes puts the
// query into edit; the text goes to the field when editing finishes and when
// the query asks for it before a post. An empty text writes NULL to a number
// or date field; a text field gets the text as typed, except that an empty
// text over a NULL value writes nothing. Typing is limited to the size of a
// text field.
class DBEdit : public QLineEdit
{
    Q_OBJECT

  public:
    explicit DBEdit(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    // Reads the field again and drops what was typed.
    void reload();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // The text shown for the field's value, and the value written for a text;
    // a mask edit changes them.
    virtual QString textFromField() const;
    virtual QVariant valueFromText(const QString &text, bool &write) const;
    void updateLook();

    FieldDataLink *m_link;

  private:
    void onTextEdited();
    void writeText();

    bool m_loading = false;
};
