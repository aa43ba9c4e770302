#pragma once

#include <QPlainTextEdit>

class DataSource;
class FieldDataLink;

// A multi-line text editor bound to a memo (or text) field: the first change
// puts the query into edit; the text goes to the field when the editor loses
// focus and when the query asks for it before a post. An empty text over a
// NULL value writes nothing.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT

  public:
    explicit DBMemo(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    void reload();

  protected:
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void onTextChanged();
    void writeText();
    void updateLook();

    FieldDataLink *m_link;
    bool m_loading = false;
};
