#pragma once

// Matches the rows of a modify-IP file with the devices they change while the rows are read: a device
// takes the first row of its old address, serial number and MAC (hex digits compared without
// separators or letter case). Only rows some device takes are kept, so a file of 100,000 rows for a
// few hundred devices costs a few hundred rows. The file reader offers every accepted row in file
// order; the caller reads the matched entries once the file is done.

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"

#include <QHash>
#include <QList>
#include <QString>

class CMdfIpRowMatch
{
public:
    explicit CMdfIpRowMatch(const QList<CUIDeviceBean> &devices);

    // Keeps the row, with its tag (its line, or its place in a list), when it is the first row offered
    // for some device's key; any other row is dropped.
    void offer(const CBatchEditNetAddrBean &row, int tag);

    // One entry per device that found a row, in the devices' order, carrying the device's id; *unmatched
    // counts the devices without a row and *tags, when given, gets the tag of each entry's row.
    QList<CBatchEditNetAddrBean> matched(int *unmatched, QList<int> *tags = nullptr) const;

private:
    static QString keyOf(const QString &ip, const QString &serial, const QString &mac);

    struct Kept
    {
        CBatchEditNetAddrBean row;
        int tag = 0;
    };
    QList<CUIDeviceBean> m_devices;
    // Each device's key, and the place in m_kept of the row it takes (-1 while none).
    QHash<QString, int> m_keptOfKey;
    QList<Kept> m_kept;
};
