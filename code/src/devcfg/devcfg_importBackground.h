#pragma once

// The building-relationship import worker. It reads the 12-column template of a building site, sorts
// its rows by intercom role (door, indoor, zone and management stations), checks each row's address,
// mask and gateway before anything can be re-addressed by it, matches the rows to the selected devices
// (by serial number, or by address when no row has one) and works out each device's related devices.
// The page moves it to a QThread of its own, hands it the devices (setDevList) and drives it with a
// queued sigImportFile; it answers with sigStartConfig or sigImportFaild.

#include "common/common_csv.h"
#include "device/dev_deviceBean.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ImportBackground : public QObject
{
    Q_OBJECT
public:
    // Reasons of sigImportFaild.
    enum FailCode
    {
        NoDevices = 0,
        TemplateUnreadable = 1,
        NoMatch = 2,
    };
    // Intercom roles of a row (relfields::type).
    enum Role
    {
        NoRole = -1,
        DoorStation = 0,
        IndoorStation = 1,
        ZoneStation = 2,
        ManagementStation = 3,
    };
    // Cells of a row that are read; further cells are ignored.
    static constexpr int kColumns = 12;
    // Pending-operation code of a matched device.
    static constexpr qint32 kRelationEvent = 44;
    // Templates larger than this are not read, nor lines past kMaxLines.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kMaxLines = 100000;

    explicit ImportBackground(QObject *parent = nullptr);

    // Replaces the selected devices; called on the page's thread before it emits sigImportFile.
    void setDevList(QList<CUIDeviceBean> &oList);

    // The template's header cells, translated in the page's context; the fifth carries the three
    // double quotes on each side that make a spreadsheet show it in quotes.
    static QStringList templateHeader();
    // Writes an empty template (byte-order mark and header row); false when the file cannot be written.
    static bool writeTemplate(const QString &strPath);
    // The role that a Device Type cell names (indoor before door, so "Indoor Station" is never a door
    // station), or NoRole.
    static int getRelationType(const QString &strCell);
    // A row bean from the cells of one line: false when the row has no role or no location (dropped
    // without a report), or, with the column and reason in *refusal, when a cell is not usable: an
    // address that is no usable host of its subnet (leading zeros, the network or broadcast address),
    // a bad mask, a gateway outside the subnet, a number that is negative, too large or no number, a
    // text over its room or holding a control character. The caller sets the refusal's line.
    static bool parseRow(const QStringList &cells, CUIDeviceBean &oRow, CsvRowError *refusal);

    // The rows of the last run refused for a cell that is not usable, with their lines and columns.
    const QList<CsvRowError> &refusedRows() const { return m_lstRefused; }
    const QVector<CUIDeviceBean> &rowsOfRole(int nRole) const;

public slots:
    void slotImportFile(QString strFileName);

signals:
    void sigImportFaild(int nCode);
    void sigStartConfig(QList<CUIDeviceBean> &oList, int nMatchedByIp);
    void sigSetProcessValue(int nValue);
    // Refused rows as "Line %1: %2" texts, sent before sigStartConfig when there are any.
    void sigRowsRefused(QStringList lstLines);

private:
    bool readTemplate();
    bool isSerialNoEmpty() const;
    void matchBySerialNo();
    void matchByIp();
    // Appends each device that a door, indoor or zone row matches, with its relationship fields.
    void matchBy(const std::function<bool(const CUIDeviceBean &row, const CUIDeviceBean &device)> &matches);
    // The device with the row's relationship fields, code 44 and the rows it is related to.
    CUIDeviceBean setRelatedDevices(const CUIDeviceBean &oDevice, const CUIDeviceBean &oRow) const;

    QString m_strFileName;
    QVector<CUIDeviceBean> m_vecDoor;
    QVector<CUIDeviceBean> m_vecIndoor;
    QVector<CUIDeviceBean> m_vecZone;
    QVector<CUIDeviceBean> m_vecManager;
    QList<CUIDeviceBean> m_lstDevs;
    QList<CUIDeviceBean> m_lstResult;
    QList<CsvRowError> m_lstRefused;
};
