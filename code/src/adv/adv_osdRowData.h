#pragma once

// One row of the OSD page's content table: whether the item is shown (check box), the row number,
// the overlay area it goes into and what it shows (CCustomOSDContent). The row object creates the four
// cell widgets, wires them and is their only owner: the page places them into its table and takes them
// out of it again before it deletes the row objects, so no cell widget is deleted twice.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class CCustomCheckBox;
class CCustomComboBox;
class CCustomOSDContent;
class CCustomQLabel;
class QWidget;

class CTableRowData : public QObject
{
    Q_OBJECT
public:
    // The cells are made as hidden children of cellParent, the table's viewport, where the table shows
    // them once it places them.
    CTableRowData(long rowId, QWidget *cellParent);
    ~CTableRowData() override;

    CCustomCheckBox *checkCell() const { return m_pCheckBox; }
    CCustomQLabel *numberCell() const { return m_pNoLbl; }
    CCustomComboBox *areaCombo() const { return m_pAreaCmb; }
    CCustomOSDContent *contentCell() const { return m_pContent; }
    // The four cell widgets in the order of the table's columns.
    QList<QWidget *> cells() const;
    long rowId() const { return m_lRowId; }

    // Refills the area list with "Area1" to "Area<count>" (item data 0 to count - 1), silently.
    void initAreaIDs(int count);
    // Refills the content list with the known types among the values, in their order, silently and
    // without a selection.
    void initContentTypes(const int32_t *values, int count);
    // Enables or disables the area list and the content list.
    void setEnabled(bool enabled);
    // Empties the area list and the content list.
    void clear();

    bool isChecked() const;
    void setChecked(bool checked);
    // The content list's current text (a type's text or the free text).
    QString contentText() const;
    // The content list's current type, 0 without a selection.
    int contentType() const;

signals:
    void sigSelectRow(int nRowId);
    void sigContentChanged();
    void sigAreaIDChanged(int nRowId);
    void sigShowPicArea(bool show);

public slots:
    void onRowPressed();
    void onStateChanged(int state);
    void onAreaIDChanged();
    void onShowTip(const QString &text);
    void slotCheckBoxClicked(bool checked);

private:
    QPointer<CCustomCheckBox> m_pCheckBox;
    QPointer<CCustomQLabel> m_pNoLbl;
    QPointer<CCustomComboBox> m_pAreaCmb;
    QPointer<CCustomOSDContent> m_pContent;
    long m_lRowId;
};
