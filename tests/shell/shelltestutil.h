#pragma once

// Helpers of the shell tests: a resources folder with a product file of the test's choice, settings
// access, and the application style sheet for screenshots.

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "support/appstylesheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// A fresh resources folder (res/, lang/) with product.xml and language.xml; VANTIX_RESOURCES_DIR points at
// it while it lives and the product data is loaded from it.
class CShellTestResources
{
public:
    explicit CShellTestResources(const QByteArray &productBody = QByteArray(),
                                 const QStringList &qmCodes = {QStringLiteral("Eng")})
        : m_previous(qgetenv("VANTIX_RESOURCES_DIR"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("res/custom"));
        QDir(m_dir.path()).mkpath(QStringLiteral("lang"));
        write(QStringLiteral("res/product.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<product><software>Vantix</software>" + productBody +
                  "</product>");
        write(QStringLiteral("res/language.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>"
                                                  "<Eng>English</Eng><Fra>Fran\xc3\xa7"
                                                  "ais</Fra><Chs>Chinese</Chs><Deu>Deutsch</Deu></language>");
        for (const QString &code : qmCodes)
            write(QStringLiteral("lang/lang_%1.qm").arg(code), "qm");
        qputenv("VANTIX_RESOURCES_DIR", m_dir.path().toLocal8Bit());
        CCustomizedProduct::instance()->load();
    }
    ~CShellTestResources()
    {
        qputenv("VANTIX_RESOURCES_DIR", m_previous);
        CCustomizedProduct::instance()->load();
    }

    void write(const QString &relative, const QByteArray &content) const
    {
        QFile file(m_dir.path() + QLatin1Char('/') + relative);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

inline QVariant iniValue(const QString &key)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    return settings.value(key);
}

inline void setIniValue(const QString &key, const QVariant &value)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

inline void removeIniValue(const QString &key)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.remove(key);
}

// res/ of the source tree, found from VANTIX_TEST_DATA (tests/shell/data, which need not exist).
inline QString sourceResPath()
{
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv("VANTIX_TEST_DATA")) + QStringLiteral("/../../../res")) +
           QLatin1Char('/');
}

// Installs res/style.qss of the source tree, as the program does at start.
inline void applyShellStyleSheet()
{
    applyApplicationStyleSheet();
}

// Visible buttons of the widget that show less than their whole text at its current size.
inline QStringList clippedButtons(const QWidget *root)
{
    QStringList clipped;
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            clipped << QStringLiteral("\"%1\" %2 px of %3")
                           .arg(button->text())
                           .arg(button->width())
                           .arg(button->sizeHint().width());
    }
    return clipped;
}
