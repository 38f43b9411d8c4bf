#pragma once

// The cells of the image page's scene schedule table: a check box, the scene number, the scene
// template (or a custom name), the daily schedule with two time editors that pop up the time picker,
// the illumination and elevation ranges, and the button that makes the row the default scene. The row
// object CQTableRowData makes one of each for a row and relays row selection and the button. The row
// keeps guarded pointers to its cells and deletes those still there when it goes; a table that showed
// them deletes them with its rows, and must have dropped those rows before the row goes.

#include <QLineEdit>
#include <QPointer>
#include <QTime>
#include <QTimeEdit>
#include <QWidget>

#include "widgets/timeselect.h"

class CustomBaseComboBox;
class QCheckBox;
class QLabel;
class QPushButton;

class CCustomQCheckBox : public QWidget
{
    Q_OBJECT
public:
    CCustomQCheckBox();
    QCheckBox *checkBox() const { return m_pCheckBox; }

signals:
    void pressed();
    void sigStateChanged(int state);
    void sigClicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QCheckBox *m_pCheckBox = nullptr;
};

class CCustomLabel : public QWidget
{
    Q_OBJECT
public:
    CCustomLabel();
    QLabel *label() const { return m_pLabel; }

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_pLabel = nullptr;
};

// The template combo of a row; "Custom" (template 0) makes its edit writable for a name of its own.
class CCustomSceneContent : public QWidget
{
    Q_OBJECT
public:
    CCustomSceneContent();
    CustomBaseComboBox *comboBox() const { return m_pCombo; }
    QLineEdit *lineEdit() const { return m_pEdit; }
    // The custom name, or the text of the template last chosen.
    QString customText() const { return m_strCustom; }
    void setCustomText(const QString &text) { m_strCustom = text; }
    // The chosen template (0, "Custom", when no item is current).
    int templateValue() const;

signals:
    void pressed();

public slots:
    void onContentEdited();
    void onContentIDChanged(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool isItemText(const QString &text) const;

    CustomBaseComboBox *m_pCombo = nullptr;
    QLineEdit *m_pEdit = nullptr;
    QString m_strCustom;
};

// A time of day "hh:mm:ss" whose button pops up the hour, minute and second picker below it. The
// picker changes the editor as its strips turn; OK keeps the time, Cancel brings back the one shown
// when it opened.
class CCustomTimeEdt : public QTimeEdit
{
    Q_OBJECT
public:
    explicit CCustomTimeEdt(const QString &title, QWidget *parent = nullptr);
    ~CCustomTimeEdt() override;
    // Null until the button first opened it.
    CTimeSelect *picker() const { return m_pPicker; }
    QPushButton *pickerButton() const { return m_pBtn; }
    QTime savedTime() const { return m_savedTime; }

public slots:
    void slotTimeSelectShow();
    void slotTimeChange(int value, TIME_TYPE_E type);
    void slotCancel();
    void slotOk();

private:
    CTimeSelect *m_pPicker = nullptr;
    QPushButton *m_pBtn = nullptr;
    int m_nPickerType = 0;
    QString m_strFormat;
    QString m_strTitle;
    QTime m_savedTime;
};

class CTimeEditPack : public QWidget
{
    Q_OBJECT
public:
    CTimeEditPack();
    CCustomTimeEdt *startEdit() const { return m_pStart; }
    CCustomTimeEdt *endEdit() const { return m_pEnd; }

private:
    CCustomTimeEdt *m_pStart = nullptr;
    CCustomTimeEdt *m_pEnd = nullptr;
};

// A number of up to three digits; Tab moves to the next edit of the range and selects it.
class CCustomLineEdt : public QLineEdit
{
    Q_OBJECT
public:
    CCustomLineEdt();
    void setNextEdit(CCustomLineEdt *edit) { m_pNext = edit; }
    void setPrevEdit(CCustomLineEdt *edit) { m_pPrev = edit; }
    // The number typed (0 for an empty edit).
    int value() const { return text().toInt(); }

public slots:
    void onEditEnd();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QPointer<CCustomLineEdt> m_pNext;
    QPointer<CCustomLineEdt> m_pPrev;
};

class CCustomRangeEdit : public QWidget
{
    Q_OBJECT
public:
    CCustomRangeEdit();
    CCustomLineEdt *firstEdit() const { return m_pFirst; }
    CCustomLineEdt *secondEdit() const { return m_pSecond; }

private:
    CCustomLineEdt *m_pFirst = nullptr;
    CCustomLineEdt *m_pSecond = nullptr;
};

class CCustomButton : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomButton(int row);
    QPushButton *button() const { return m_pButton; }

signals:
    void sigBtnClicked(int row);

public slots:
    void onBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_pButton = nullptr;
    int m_nRow = 0;
};

// One row of the scene table: makes its seven cells and reports a press on the row and a click of its
// default-scene button.
class CQTableRowData : public QObject
{
    Q_OBJECT
public:
    explicit CQTableRowData(int row);
    // Deletes the cells that are still there (none may be shown in a table any more).
    ~CQTableRowData() override;

    // Refills the scene combo with the templates 0-15 of the list, in its order.
    void initSceneList(const QVector<int> &templates);

    int row() const { return m_nRow; }
    CCustomQCheckBox *checkCell() const { return m_pCheck; }
    CCustomLabel *numberCell() const { return m_pNumber; }
    CCustomSceneContent *sceneCell() const { return m_pScene; }
    CTimeEditPack *scheduleCell() const { return m_pSchedule; }
    CCustomRangeEdit *illuminationCell() const { return m_pIllumination; }
    CCustomRangeEdit *elevationCell() const { return m_pElevation; }
    CCustomButton *operationCell() const { return m_pOperation; }
    // The seven cells in column order (null for one already gone with its table).
    QList<QWidget *> cells() const;

signals:
    void sigSelectRow(int nRowId);
    void sigBtnClicked(int row);

public slots:
    void onRowPressed();
    void onStateChanged(int state);
    void onShowTip(const QString &text);
    void slotCheckBoxClicked(bool checked);

private:
    QPointer<CCustomQCheckBox> m_pCheck;
    QPointer<CCustomLabel> m_pNumber;
    QPointer<CCustomSceneContent> m_pScene;
    QPointer<CTimeEditPack> m_pSchedule;
    QPointer<CCustomRangeEdit> m_pIllumination;
    QPointer<CCustomRangeEdit> m_pElevation;
    QPointer<CCustomButton> m_pOperation;
    int m_nRow = 0;
};
