#pragma once

// "Calculate Disks", the second tab of the capacity page: from the ticked channel groups, each with
// its own retention days, and the daily recording time it computes the space needed, and from a disk
// size and disk mode (single disks or a RAID 0, 1, 5 or 6 array) the disks that space takes and their
// usable space. It owns the retention-days entry the page copies into groups, and sums its result up
// for the page's export.

#include "capacity/cap_chanBean.h"

#include <QList>
#include <QString>
#include <QWidget>

class CVXTableModel;

// The result of the last calculation, in the form the export writes it.
struct stCapDisksResult
{
    QString strRecordDays;
    int iRecordHours = 0;
    QString strNeededSpace;
    QString strDiskMode;
    QString strDiskCapacity;
    QString strRaidType;
    QString strUsableSpace;
    QString strDiskNum;
};

class CCapRecordWgt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxRecordDays = 1098;

    explicit CCapRecordWgt(QWidget *parent = nullptr);
    ~CCapRecordWgt() override;

    // The days entry held to 1 to 1098; an empty entry or 0 reads as 1.
    int getRecordDays() const;
    // Writes the days, held to 1 to 1098, into the entry.
    void setRecordDays(int days);
    stCapDisksResult getResultInfo() const;
    double neededSpace() const { return m_dNeededSpace; }

signals:
    void sigCalSpace();
    void sigChangeTime(qint32 days);

public slots:
    void calDiskSpaceSlot(CVXTableModel *model, const QList<CUIChanBean> &groups);
    void slotDiskModeChanged();
    void slotVolumeUnitChanged();
    void slotSliderValueChange(int value);
    void slotSpinValueChange(int value);
    void slotEditEnd();

private:
    void retranslateUi();
    bool isRaid() const;
    bool isGb() const;
    void showUsableSpace(double usable);

    struct Form;
    Form *ui;
    double m_dNeededSpace;
    // The usable space last shown, in gigabytes, for the export.
    double m_dUsableSpace;
};
