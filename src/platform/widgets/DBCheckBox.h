#pragma once

#include <QCheckBox>
#include <QVariant>

class DataSource;
class FieldDataLink;

// A check box bound to a field holding one value for checked and another for
// unchecked (by default 1 and 0). A NULL, or any other value, shows unchecked.
// With immediate post a click writes the value at once; otherwise when the
// query asks for it before a post, or when the box loses focus.
class DBCheckBox : public QCheckBox
{
    Q_OBJECT

  public:
    explicit DBCheckBox(QWidget *parent = nullptr);

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);
    FieldDataLink *dataLink() const { return m_link; }

    QVariant valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QVariant &value);
    QVariant valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QVariant &value);
    bool immediatePost() const { return m_immediatePost; }
    void setImmediatePost(bool on) { m_immediatePost = on; }
    bool isReadOnly() const { return m_readOnly; }

    // The texts standing for the two states where the value is shown as text.
    void setDisplayChecked(const QString &text) { m_displayChecked = text; }
    void setDisplayUnchecked(const QString &text) { m_displayUnchecked = text; }
    QString displayText() const { return isChecked() ? m_displayChecked : m_displayUnchecked; }

    void reload();

  protected:
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void writeState();
    void updateLook();

    FieldDataLink *m_link;
    QVariant m_valueChecked = 1;
    QVariant m_valueUnchecked = 0;
    bool m_immediatePost = false;
    bool m_readOnly = false;
    QString m_displayChecked, m_displayUnchecked;
};
