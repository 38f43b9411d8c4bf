#pragma once

// The search settings a search runs with: automatic or over address ranges, and the credentials
// the found devices are logged in with. The automatic search is the pair ("0.0.0.0", "0.0.0.0").

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

class CUISearchModeBean
{
public:
    // Takes the default password from getDefaultDevicePassword().
    CUISearchModeBean();
    CUISearchModeBean(const CUISearchModeBean &) = default;
    CUISearchModeBean &operator=(const CUISearchModeBean &) = default;
    virtual ~CUISearchModeBean();

    bool m_bAutoSearch = true;
    bool m_bRangeSearch = false;
    QString m_strUser;
    QString m_strPassword;
    QList<QPair<QString, QString>> m_lstRanges; // (first address, last address)
};

// The default device password that searches, manual add and the login defaults start from: product
// data (res/product.xml), so that one value serves the whole program and none is compiled in.
QString getDefaultDevicePassword();

Q_DECLARE_METATYPE(CUISearchModeBean)
