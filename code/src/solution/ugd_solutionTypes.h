#pragma once

// The solution records the solution service returns and the solution pages pass around: one published
// solution (its versions) and the detail of one solution version (its description and the address of
// its matching table). The detail is a registered meta type, since the case pages hand it on in
// signals.

#include "device/dev_deviceBean.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// One published solution, as the service lists it.
struct stSolutionProfile
{
    QString id;
    QString type;
    QString name;
    QStringList versionList; // in reply order
};

// The detail of one solution version.
class CUgdCaseDetailInfo
{
public:
    QString id;
    QString name;
    QString type;
    QString description;
    QString version;
    qint64 publishTime = -1;
    qint64 lastModifyTime = -1;
    QString fileUrl;                // the solution's matching table
    QString diffDescriptionFileUrl; // the version notes
};

Q_DECLARE_METATYPE(CUgdCaseDetailInfo)

// The two changed flags of a case record share its 16-bit flag word, as the matching-table delegate
// reads them: the low byte says the lowest version changed since the previous check, the high byte the
// highest.
bool caseLowestChanged(const stSolutionCaseInfo &info);
bool caseHighestChanged(const stSolutionCaseInfo &info);
void setCaseLowestChanged(stSolutionCaseInfo &info);
void setCaseHighestChanged(stSolutionCaseInfo &info);

// The stored form of a solution, `SolutionCaseName` of the project: type and name joined by "-".
QString solutionCaseName(const QString &type, const QString &name);
// Splits a stored name at its first "-" only, so a name holding "-" itself survives; false (type and
// name untouched) when there is no "-".
bool splitSolutionCaseName(const QString &stored, QString *type, QString *name);
