#pragma once

// The small cell widgets of the OSD content table. Each reports a press anywhere on it by pressed(),
// which lets a press on any cell select its row (CTableRowData); the combo box also ignores the mouse
// wheel, so scrolling the table never changes an area or a content type.

#include "widgets/custombasecombobox.h"

#include <QLineEdit>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;

class CCustomComboBox : public CustomBaseComboBox
{
    Q_OBJECT
public:
    explicit CCustomComboBox(QWidget *parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

class CCustomLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CCustomLineEdit(QWidget *parent = nullptr);

    // Keeps the bounds and states them as "[min ~ max]" in the tool tip and the hint label, if any.
    void setRange(long maximum, long minimum, QLabel *hintLabel = nullptr);
    long maximum() const { return m_lMax; }
    long minimum() const { return m_lMin; }

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    long m_lMax = 0;
    long m_lMin = 0;
};

// A check box centred in its cell.
class CCustomCheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomCheckBox(QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_pCheckBox; }
    bool isChecked() const;
    void setChecked(bool checked);

signals:
    void pressed();
    void sigStateChanged(int state);
    void sigClicked(bool checked = false);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QCheckBox *m_pCheckBox;
    QHBoxLayout *m_pLayout;
};

// A label centred in its cell.
class CCustomQLabel : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomQLabel(QWidget *parent = nullptr);

    QLabel *label() const { return m_pLabel; }
    void setText(const QString &text);
    QString text() const;

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_pLabel;
    QHBoxLayout *m_pLayout;
};
