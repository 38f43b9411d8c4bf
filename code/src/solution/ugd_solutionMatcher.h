#pragma once

// Decides which devices of a project the project's solution upgrades, and to which version. It compares
// a device's firmware version with the case records of its model from the matching table (smart mode:
// lower than the model's lowest solution version; full mode: lower than the highest), keeps the
// upgradable devices (and every device listed by the management server) with one count per model, and
// holds the solution page's device tree with its two operations. The mode is read from the project's
// settings at every comparison. GUI thread; owned by the solution page.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QStringList>

// Model to case records; a model's records are listed from the last row of the table to the first.
using SolutionCaseMap = QMultiMap<QString, stSolutionCaseInfo>;
// The page's device tree: parent key list to the rows of that group (see getAllRowDevs).
using SolutionDevTree = QMap<QStringList, QList<CUIDeviceBean>>;

class CSolutionMatcher
{
public:
    // Device-type code of a device listed by the management server.
    static constexpr qint64 kManagedDevType = 861;

    explicit CSolutionMatcher(const QString &projectName = QString());

    void setProjectName(const QString &name) { m_strProjectName = name; }
    QString projectName() const { return m_strProjectName; }

    // `EnableSmartMode` of the group "SolutionCase_<project>" in res/config.ini (absent: full mode).
    bool isSmartMode() const;
    static bool isSmartMode(const QString &projectName);

    // True when the device is upgradable against the record in the project's current mode.
    bool checkUpgradableFromCompareVerion(const CUIDeviceBean &dev, const stSolutionCaseInfo &record) const;
    // The comparison itself, for a given mode.
    static bool compareVersions(const CUIDeviceBean &dev, const stSolutionCaseInfo &record, bool smartMode);
    // The comparison of a device listed by the management server (longer versions with letter suffixes).
    static bool compareManagedVersions(const QString &devVersion, const QString &lowest, const QString &highest,
                                       bool smartMode);

    // Walks the project's devices against the table and rebuilds the kept devices and the per-model
    // list. With carryOver the changed flags are set where a kept device's versions moved since the
    // previous check.
    void checkUpgradableDev(const QList<CUIDeviceBean> &devices, const SolutionCaseMap &caseMap, bool carryOver);
    const QMap<qint64, CUIDeviceBean> &keptDevices() const { return m_mapKept; }
    // One bean per model, ordered by model, its case record's match holding the model's count.
    const QList<CUIDeviceBean> &perModelList() const { return m_lstPerModel; }

    // The device's entry of the table: copies the first record it is upgradable against into the bean
    // (case record and target version) and answers true; a device listed by the management server is
    // also accepted unchanged when it is not upgradable. False when the device is not to be upgraded.
    bool applyDevCase(CUIDeviceBean &bean, const SolutionCaseMap &caseMap) const;

    // applyDevCase, then the device's target version; empty when the device is not to be upgraded.
    QString upgradableDevNewVersion(CUIDeviceBean &bean, const SolutionCaseMap &caseMap) const;

    // Puts one row into the tree (replacing its earlier row, or moving it from another group).
    static void updateDevRow(SolutionDevTree &tree, const CUIDeviceBean &dev);
    // The rows of the tree in display order: each top-level device, its children, their children.
    static QList<CUIDeviceBean> getAllRowDevs(const SolutionDevTree &tree);

private:
    void recordStep(CUIDeviceBean &dev, const stSolutionCaseInfo &record, bool carryOver,
                    const QMap<qint64, CUIDeviceBean> &previous, QMap<QString, CUIDeviceBean> &perModel);

    QString m_strProjectName;
    QMap<qint64, CUIDeviceBean> m_mapKept;
    QList<CUIDeviceBean> m_lstPerModel;
};
