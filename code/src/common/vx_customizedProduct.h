#pragma once

// The product customization: what differs between the maker's own build and re-branded builds is data in
// res/product.xml (names, versions, default credentials, language, feature switches), not code.
// CCustomizedProduct reads it once at start-up, builds the list of interface languages from lang/, and
// repairs the settings in res/config.ini that the rest of the program takes for granted. Start-up calls
// load() right after the single-instance object exists; afterwards any thread reads a copy of the record.

#include <QDate>
#include <QMap>
#include <QReadWriteLock>
#include <QString>

#include <cstdint>

// The product record; each field is filled from the product.xml element of the same name.
struct stProductInfo
{
    QString software;  // product name in the About box and the title bar
    QString version;   // shown in the About box (its built-in text when empty)
    QString inversion; // internal version in the About box
    int32_t customized = 0;
    int32_t usermanual = 0;
    int32_t cloud = 0;
    int32_t autoupdate = 1;
    QString cloudweb; // host of the maker's cloud services, replacing the built-in one when set
    QString brand = QStringLiteral("quartel"); // the brand the solution service lists solutions for
    qint64 cloudport = -1;
    QString deflang;                  // interface language code, e.g. "Eng"
    QString defuser;                  // default user name of device logins
    QString defpsw;                   // default password of camera logins
    QString nvrdefpsw;                // default password of recorder logins
    QString zcompname;                // display name of smart encoding ("Smart Encoding" when empty)
    QMap<QString, QString> languages; // language code -> display name, for the language menu
    int32_t cloudservice = 1;
    int32_t onlineupgrade = 1;
    int32_t nvrmodule = 1;
    int32_t calculationmodule = 1;
    // Secrets that are product data, not code: the built-in default device password (six digits, also the
    // search settings' default) and the key shared with the management server for its device passwords.
    QString builtinpsw;
    QString pwzkey;
};

class CCustomizedProduct
{
public:
    static CCustomizedProduct *instance();

    virtual ~CCustomizedProduct();

    // Reads the product file, the default credentials and the languages, and repairs res/config.ini.
    // Never fails: every missing or broken input falls back to defaults. Sets the current directory to the
    // application folder.
    void load();

    // Reloads the default credentials from res/config.ini. With useDefaults set, an empty stored camera or
    // recorder password gives the built-in default device password.
    void readUserInfo(bool useDefaults);

    // A copy of the record, safe to take on any thread.
    stProductInfo product() const;

    // The built-in default device password and the management server's key (product data).
    QString builtinDevicePassword() const;
    QString managementServerKey() const;

    // The translation of a language code: resources + "lang/lang_<code>.qm"; of the product's language
    // when code is empty.
    QString qmFilePath(const QString &code = QString()) const;

    QString productFilePath() const { return m_productFilePath; }
    QString defaultInfoFilePath() const { return m_defaultInfoFilePath; }

    // Test seam: the date that "today" means in the upgrade window repair; a null date means the real one.
    void setTodayForTest(const QDate &date) { m_todayForTest = date; }

    CCustomizedProduct(const CCustomizedProduct &) = delete;
    CCustomizedProduct &operator=(const CCustomizedProduct &) = delete;

private:
    CCustomizedProduct() = default;

    void loadUserInfo();
    void initUserInfo();
    void loadLanguage();
    void loadUpgradeCfg();
    void loadAbnormalFilePath();
    void loadSDKTimeOut();
    void loadIsAsk();
    void loadListItems();
    QDate today() const;

    mutable QReadWriteLock m_lock;
    stProductInfo m_product;
    QString m_productFilePath;
    QString m_defaultInfoFilePath;
    QDate m_todayForTest;
};
