/*
 * Reads and writes one project's keys in the INI file named by cfgFilePath(), with a new QSettings
 * object for each call. Reading and writing both take their section from groupName, so they meet
 * in the same group, and nothing is cached here.
 */
#include "solution/ugd_solutionSettings.h"

#include "common/common_func.h"

#include <QSettings>

namespace SolutionSettings {
const QString kCaseName = QStringLiteral("SolutionCaseName");
const QString kCaseVersion = QStringLiteral("SolutionCaseVersion");
const QString kSmartMode = QStringLiteral("EnableSmartMode");
const QString kDescription = QStringLiteral("SolutionDescription");

QString groupName(const QString &project)
{
    return QStringLiteral("SolutionCase_%1").arg(project);
}

QVariant value(const QString &project, const QString &key, const QVariant &fallback)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(groupName(project));
    return settings.value(key, fallback);
}

QVariantHash values(const QString &project)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(groupName(project));
    QVariantHash all;
    // childKeys lists just the keys directly in this group, so entries in nested groups stay out.
    for (const QString &key : settings.childKeys())
        all.insert(key, settings.value(key));
    return all;
}

void setValue(const QString &project, const QString &key, const QVariant &value)
{
    // Before a project is chosen there is no group to write: "SolutionCase_" would belong to nobody.
    if (project.isEmpty())
        return;
    const QString path = cfgFilePath();
    // Runs before QSettings gets the path, so a missing file is not left for QSettings to create.
    createOwnerOnlyIfMissing(path);
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(groupName(project));
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
}
} // namespace SolutionSettings
