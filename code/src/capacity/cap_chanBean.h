#pragma once

// One channel group of the capacity calculator: a number of channels that share one compression,
// resolution, frame rate and bit rate, with the retention days the group is planned for. The page
// holds the groups by value in its list; the tables, the two calculators and the export read them.
// stDevCapacityInfo is what one camera's import gives: the device and the group read from it.

#include <QList>
#include <QMetaType>
#include <QString>

class CUIChanBean
{
public:
    CUIChanBean() = default;
    CUIChanBean(const CUIChanBean &other) = default;
    CUIChanBean &operator=(const CUIChanBean &other) = default;
    virtual ~CUIChanBean();

    // "MJPEG", "H.264" or "H.265" for the compressions 0, 1 and 2; empty for any other value.
    static QString encodeFormatText(qint64 format);

    qint64 m_lChanNum = -1;
    qint64 m_lIndex = -1;
    qint64 m_lBitRate = -1;
    qint64 m_lBestBitRate = -1;
    qint64 m_lTotalBitRate = -1;
    qint64 m_lEncodeFormat = -1;
    qint64 m_lSmartMode = -1;
    qint64 m_lEnvironment = 1;
    QString m_strResolution;
    QString m_strFrameRate;
    QString m_strDevType;
    qint32 m_iRecordDays = -1;
};

// Import results a device row shows (kept in the bean's page value, m_lUserData).
enum CapImportResult : qint64
{
    CAP_IMPORT_NONE = -1,
    CAP_IMPORT_SUCCEEDED = 59,
    CAP_IMPORT_FAILED = 60
};

// The outcome of reading one camera's encoding for an import.
struct stDevCapacityInfo
{
    qint64 lDevId = -1;
    QString strIP;
    qint64 lImportResult = CAP_IMPORT_NONE;
    // The group read from the camera; valid only when the import succeeded.
    CUIChanBean oChanBean;
};

Q_DECLARE_METATYPE(CUIChanBean)
Q_DECLARE_METATYPE(stDevCapacityInfo)
