#pragma once

// One project as the whole program sees it: a row of tbl_project plus the number of its devices, which
// the callers that list projects fill in from the device store. A plain value that travels in signals.

#include <QList>
#include <QMetaType>
#include <QString>

class CProjectBean
{
public:
    qlonglong llProId = -1;
    QString strProName = QStringLiteral("");
    QString strProRemarks = QStringLiteral("");
    // Local time, "yyyy-MM-dd HH:mm:ss"; empty when the row has none.
    QString strCreateTime;
    QString strModifyTime;
    // Never stored; filled in by the callers that list projects.
    qlonglong llDevCount = -1;
};

Q_DECLARE_METATYPE(CProjectBean)
Q_DECLARE_METATYPE(QList<CProjectBean>)
