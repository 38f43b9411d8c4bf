#pragma once

// One maintenance request: what the maintenance dialog chose and what the device list page hands to
// the configuration engine for every logged-in device of the batch.

#include <QMetaType>
#include <QString>

struct stMtnInfo
{
    QString m_strPassword;    // password of the configuration file
    int m_nOperateType = -1;  // 1 export diagnosis information, 2 import configuration, 3 export configuration
    QString m_strFilePath;    // folder (exports) or file (import)
    bool m_bPswdFlag = false; // the file is protected by the password
};

Q_DECLARE_METATYPE(stMtnInfo)
