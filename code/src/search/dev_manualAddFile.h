#pragma once

// Reading a device-list file for the "Add" dialog: the kind line, the header and the rows of kinds 1
// (device list), 2 (devices to add offline with their upgrade files) and 3 (the manual-add template),
// each row checked and either made a device to add or a rejected row for the failure report. Free of
// widgets, so the dialog runs it on a worker thread and the tests and fuzzers call it directly.

#include "common/common_csv.h"
#include "common/common_firmwarePackage.h"
#include "device/dev_deviceBean.h"
#include "device/dev_plainBeans.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <atomic>

// What a file gave: its kind (0 when the file is refused whole, with strError for the user), the
// devices to add and the rejected rows. refusals holds, for each rejected row in the same order, its
// line, the column it was refused at (1-based; 0 when the row is refused as a whole) and the reason
// alone, for a caller that names the refused value itself.
struct stManualAddFile
{
    int nKind = 0;
    QString strError;
    QList<CUIDeviceBean> devices;
    QList<stAddFailInfo> fails;
    QList<CsvRowError> refusals;
};

class CManualAddFile
{
    // The texts belong to the dialog that shows them.
    Q_DECLARE_TR_FUNCTIONS(CManualAdd)
public:
    // Most devices one file may add (the page's bound), lines read, and the largest file read.
    static constexpr int kMaxDevices = 10000;
    static constexpr int kMaxLines = 200000;
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    // Largest upgrade package a kind 2 row may name.
    static constexpr qint64 kMaxUpgradeFileSize = CFirmwarePackage::kMaxBytes;

    // Reads the file's bytes. rowsRead counts the records read, for a progress display. folder is the
    // folder the file lies in: a package a row names by its file name alone lies there, as the
    // upgrade center's package list (UpgradeFile.csv) names the packages downloaded beside it.
    static stManualAddFile parse(const QByteArray &bytes, std::atomic<int> *rowsRead = nullptr,
                                 const QString &folder = QString());

    // The rules of one template row; false, with the rejected row filled in, when the row is refused.
    static bool checkTemplateRow(const CUIDeviceBean &bean, stAddFailInfo &fail);

    // An upgrade package named by a file row: an absolute path to a firmware package
    // (CFirmwarePackage). False with the reason for the failure report otherwise.
    static bool checkUpgradePath(const QString &path, QString *reason);
};
