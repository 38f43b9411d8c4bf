#pragma once

// The project's solution choice in res/config.ini: group "SolutionCase_<project name>" with the keys
// SolutionCaseName ("<type>-<name>"), SolutionCaseVersion, EnableSmartMode and SolutionDescription.
// Each call opens the file afresh, so the pages that share the group never read a stale copy.

#include <QString>
#include <QVariant>
#include <QVariantHash>

namespace SolutionSettings {
extern const QString kCaseName;    // "SolutionCaseName"
extern const QString kCaseVersion; // "SolutionCaseVersion"
extern const QString kSmartMode;   // "EnableSmartMode"
extern const QString kDescription; // "SolutionDescription"

QString groupName(const QString &project);
QVariant value(const QString &project, const QString &key, const QVariant &fallback = QVariant());
// Every key of the project's group, read with one opening of the file (a caller that needs several
// keys at once reads the file once, not once per key).
QVariantHash values(const QString &project);
// Writes nothing while the project name is empty (no project chosen yet).
void setValue(const QString &project, const QString &key, const QVariant &value);
} // namespace SolutionSettings
