#pragma once

#include <QSpinBox>

class DataSource;
class FieldDataLink;

// A spin box bound to a whole-number field. A NULL value shows an empty box
// (one step below the minimum, which the user may also choose to clear the
// value). The value goes to the field when editing finishes and when the
// query asks for it before a post.
class DBSpinEdit : public QSpinBox
{
    Q_OBJECT

  public:
    explicit DBSpinEdit(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    // The range of values; the step below the minimum stands for NULL.
    void setValueRange(int minimum, int maximum);
    int valueMinimum() const { return minimum() + 1; }
    int valueMaximum() const { return maximum(); }
    bool isNull() const { return value() == minimum(); }

    void reload();

  protected:
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void onValueChanged();
    void writeValue();
    void updateLook();

    FieldDataLink *m_link;
    bool m_loading = false;
};
