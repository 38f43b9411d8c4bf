#pragma once

// "Calculate Days", the first tab of the capacity page: for one disk, or a RAID 0, 1, 5 or 6 array of a
// chosen number of disks, and a daily recording time, it shows how many whole days the ticked channel
// groups can record, with the space they need per day and the usable space of the disks. It sums its
// result up for the page's export.

#include "capacity/cap_chanBean.h"

#include <QList>
#include <QString>
#include <QWidget>

class CVXTableModel;

// The result of the last calculation, in the form the export writes it.
struct stCapDaysResult
{
    int iRecordHours = 0;
    QString strNeededSpace;
    QString strDiskMode;
    QString strDiskCapacity;
    QString strRaidType;
    QString strRaidDiskNum;
    QString strUsableSpace;
    QString strRecordDays;
};

class CCapDiskWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CCapDiskWgt(QWidget *parent = nullptr);
    ~CCapDiskWgt() override;

    stCapDaysResult getResultInfo() const;

signals:
    void sigCalTime();

public slots:
    void calRecordTimeSlot(CVXTableModel *model, const QList<CUIChanBean> &groups);
    void slotSignleDiskRadioBtn(bool checked);
    void slotVolumeUnitChanged();
    void slotArrayModeChanged();
    void slotSliderValueChange(int value);

private:
    void retranslateUi();
    bool isRaid() const;
    bool isGb() const;
    // The usable space of the disks as the form describes them; false (and the label warns) when the
    // array has fewer disks than its level needs.
    bool computeUsableSpace(double &usable);
    void showUsableSpace(double usable);
    void showDays(qint64 days);

    struct Form;
    Form *ui;
    // The array was below its level's minimum at the last look: no usable space to report.
    bool m_bUsableMissing;
    // The figures last shown, in gigabytes, for the export.
    double m_dDailyNeed;
    double m_dUsableSpace;
};
