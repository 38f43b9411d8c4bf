/*
 * Fills one shared product record from res/product.xml and brings the settings in res/config.ini
 * into a usable state at start-up. load() stores the parsed record first, then overlays the
 * default credentials and the language list, and last runs the repair steps, which write a setting
 * back only when its stored value is missing or unusable. Readers get copies of the record under a
 * read lock. The lock is not recursive, so load() holds it just for short assignments and lets go
 * before calling a step that locks for itself.
 */
#include "common/vx_customizedProduct.h"

#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/common_xmlHelper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// In Qt formats "MM" is the month and "mm" the minute, and "hh" without an AM/PM marker counts 24
// hours, so a day end of 23:59 survives the round trip through text.
const QString kUpgradeTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");
const QString kUpgradeTimeFormatSeconds = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// res/config.ini holds credentials: created owner-only before QSettings first writes it, so the text is
// never readable by others, not even for a moment.
void ensureCfgFileOwnerOnly()
{
    const QString path = cfgFilePath();
    if (!QFileInfo::exists(path)) {
        // Opening a QFile does not create missing folders, so the folder has to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    // Runs for a file that was already there too, so one created with wider permissions is
    // narrowed here.
    restrictToOwner(path);
}

// Goes through UTF-8, so names and passwords outside Latin-1 survive. decodeCredential() reverses
// it with the same alphabet; changing one side alone makes credentials already stored in
// res/config.ini unreadable.
QString encodeCredential(const QString &text)
{
    return QString::fromStdString(customBase64Encode(text.toUtf8().toStdString(), kCredentialAlphabet));
}

QString decodeCredential(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromStdString(customBase64Decode(text.toStdString(), kCredentialAlphabet)));
}

// Tests the stored text and not its boolean value, so a stored "false" counts as set and a switch
// that was turned off is not reset to its default.
bool isCfgValueEmpty(const QString &key)
{
    return getCfgValue(key).toString().isEmpty();
}

} // namespace

CCustomizedProduct *CCustomizedProduct::instance()
{
    static CCustomizedProduct product;
    return &product;
}

CCustomizedProduct::~CCustomizedProduct() = default;

stProductInfo CCustomizedProduct::product() const
{
    // The returned copy is made before the locker is destroyed, so a caller never sees a record
    // that load() is replacing.
    QReadLocker locker(&m_lock);
    return m_product;
}

QString CCustomizedProduct::builtinDevicePassword() const
{
    QReadLocker locker(&m_lock);
    return m_product.builtinpsw;
}

QString CCustomizedProduct::managementServerKey() const
{
    QReadLocker locker(&m_lock);
    return m_product.pwzkey;
}

QString CCustomizedProduct::qmFilePath(const QString &code) const
{
    QReadLocker locker(&m_lock);
    const QString language = code.isEmpty() ? m_product.deflang : code;
    return getResourcesDirPath() + QStringLiteral("lang/lang_") + language + QStringLiteral(".qm");
}

QDate CCustomizedProduct::today() const
{
    return m_todayForTest.isValid() ? m_todayForTest : QDate::currentDate();
}

void CCustomizedProduct::load()
{
    {
        // A repeated load starts from a blank record, so nothing from an earlier product file
        // remains when the new one cannot be read.
        QWriteLocker locker(&m_lock);
        m_product = stProductInfo();
        m_product.customized = 0;
    }
    const QString resources = getResourcesDirPath();
    // Neither path is guarded by m_lock and their getters take no lock, so load() must have
    // finished before other threads ask for them.
    m_productFilePath = resources + QStringLiteral("res/") + QStringLiteral("product.xml");
    m_defaultInfoFilePath = resources + QStringLiteral("res/") + QStringLiteral("defaultInfo.cfg");

    CXmlHelper xml;
    stProductInfo info;
    // loadFile() returns zero on success, hence the negation. When it fails, info keeps the
    // initial values of stProductInfo, for example autoupdate 1 and cloudport -1.
    if (!xml.loadFile(m_productFilePath)) {
        const auto text = [&xml](const char *name, QString &field) { xml.getValue(QLatin1String(name), field); };
        const auto integer = [&xml](const char *name, int32_t &field) {
            field = static_cast<int32_t>(xml.getIntValue(QLatin1String(name), field));
        };
        text("software", info.software);
        text("version", info.version);
        text("inversion", info.inversion);
        integer("customized", info.customized);
        integer("usermanual", info.usermanual);
        integer("cloud", info.cloud);
        text("cloudweb", info.cloudweb);
        // Read into a separate string so that an empty element does not wipe the built-in brand.
        QString brand;
        text("brand", brand);
        if (!brand.isEmpty())
            info.brand = brand;
        xml.getLongValue(QStringLiteral("cloudport"), info.cloudport, &info.cloudport);
        text("deflang", info.deflang);
        text("defuser", info.defuser);
        text("defpsw", info.defpsw);
        text("nvrdefpsw", info.nvrdefpsw);
        text("zcompname", info.zcompname);
        integer("autoupdate", info.autoupdate);
        integer("calculationmodule", info.calculationmodule);
        integer("nvrmodule", info.nvrmodule);
        integer("onlineupgrade", info.onlineupgrade);
        integer("cloudservice", info.cloudservice);
        text("builtinpsw", info.builtinpsw);
        text("pwzkey", info.pwzkey);
    }
    {
        // The record is filled outside the lock and assigned in one step, so no reader meets a
        // half-filled one. loadUserInfo() needs it in place, because it takes the default user and
        // passwords from m_product.
        QWriteLocker locker(&m_lock);
        m_product = info;
    }

    loadUserInfo();

    QMap<QString, QString> languages;
    const bool languageFileLoaded = !xml.loadFile(resources + QStringLiteral("res/language.xml"));
    const QFileInfoList entries = QDir(resources + QStringLiteral("lang"))
                                      .entryInfoList({QStringLiteral("*.qm")}, QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            continue;
        // lang_Eng.qm: the last six characters are "Eng.qm", the first three of them the code.
        const QString code = entry.fileName().right(6).left(3);
        // A translation that language.xml does not name stays out of the map, and loadLanguage()
        // then ignores it as a stored choice.
        QString name;
        if (languageFileLoaded && xml.getValue(code, name) == CXmlHelper::kFound)
            languages.insert(code, name);
    }
    {
        QWriteLocker locker(&m_lock);
        m_product.languages = languages;
    }

    // Without a translation the build is incomplete; its settings are left as they are.
    if (entries.isEmpty())
        return;
    loadLanguage();
    loadUpgradeCfg();
    loadAbnormalFilePath();
    loadSDKTimeOut();
    loadIsAsk();
    loadListItems();
}

void CCustomizedProduct::loadUserInfo()
{
    // Relative paths used after this resolve against the application folder, whatever folder the
    // program was started from.
    QDir::setCurrent(getAppDirPath());
    bool userEmpty = true;
    if (QFileInfo::exists(cfgFilePath())) {
        QSettings settings(cfgFilePath(), QSettings::IniFormat);
        userEmpty = settings.value(QStringLiteral("IPCUserInfo/User")).toString().isEmpty();
    }
    if (!userEmpty) {
        readUserInfo(true);
        return;
    }
    // Must run before the write lock below is taken: it calls product(), which locks for reading
    // and would wait forever on a write lock held by the same thread.
    initUserInfo();
    // The rules of a later reading applied to what was just written, so the first start sees the same
    // credentials as every later one, whether or not the file could be written.
    QWriteLocker locker(&m_lock);
    if (m_product.defuser.isEmpty())
        m_product.defuser = QStringLiteral("admin");
    if (m_product.defpsw.isEmpty())
        m_product.defpsw = m_product.builtinpsw;
    if (m_product.nvrdefpsw.isEmpty())
        m_product.nvrdefpsw = m_product.builtinpsw;
}

void CCustomizedProduct::initUserInfo()
{
    const stProductInfo info = product();
    ensureCfgFileOwnerOnly();
    {
        QSettings settings(cfgFilePath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("IPCUserInfo"));
        // Writes the values as product.xml gave them, before loadUserInfo() applies its fallbacks,
        // so a built-in password that stands in for an empty default is not copied into the file.
        settings.setValue(QStringLiteral("User"), encodeCredential(info.defuser));
        settings.setValue(QStringLiteral("Password"), encodeCredential(info.defpsw));
        settings.endGroup();
        settings.beginGroup(QStringLiteral("NVRUserInfo"));
        // Cameras and recorders share one default user name; only their passwords differ.
        // readUserInfo() accordingly reads the user from IPCUserInfo alone.
        settings.setValue(QStringLiteral("User"), encodeCredential(info.defuser));
        settings.setValue(QStringLiteral("Password"), encodeCredential(info.nvrdefpsw));
        settings.endGroup();
        // Flushes the values to disk, so the restriction that follows applies to the file as
        // written.
        settings.sync();
    }
    restrictToOwner(cfgFilePath());
}

void CCustomizedProduct::readUserInfo(bool useDefaults)
{
    QDir::setCurrent(getAppDirPath());
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    const QString ipcUser = settings.value(QStringLiteral("IPCUserInfo/User")).toString();
    const QString ipcPassword = settings.value(QStringLiteral("IPCUserInfo/Password")).toString();
    const QString nvrPassword = settings.value(QStringLiteral("NVRUserInfo/Password")).toString();

    // Taken after the file has been read, which keeps readers from waiting on disk access. The
    // built-in password comes straight from m_product because builtinDevicePassword() would lock
    // again and hang.
    QWriteLocker locker(&m_lock);
    m_product.defuser = ipcUser.isEmpty() ? QStringLiteral("admin") : decodeCredential(ipcUser);
    m_product.defpsw = (ipcPassword.isEmpty() && useDefaults) ? m_product.builtinpsw : decodeCredential(ipcPassword);
    m_product.nvrdefpsw = (nvrPassword.isEmpty() && useDefaults) ? m_product.builtinpsw : decodeCredential(nvrPassword);
}

void CCustomizedProduct::loadLanguage()
{
    QDir::setCurrent(getAppDirPath());
    // Held while getCfgValue() runs, so nothing called from here may use a method of this class
    // that locks.
    QWriteLocker locker(&m_lock);
    if (QFileInfo::exists(cfgFilePath())) {
        const QString current = getCfgValue(QStringLiteral("CurrentLang")).toString();
        if (!current.isEmpty() && m_product.languages.contains(current))
            m_product.deflang = current;
    }
    if (m_product.deflang.isEmpty())
        m_product.deflang = QStringLiteral("Eng");
    // Applied last, so it overrides a stored choice as well: with CurrentLang "Chs" in the list
    // the result is "Eng", not the product's own language. The setting itself is not rewritten.
    if (m_product.deflang == QLatin1String("Chs"))
        m_product.deflang = QStringLiteral("Eng");
}

void CCustomizedProduct::loadUpgradeCfg()
{
    const int threadCount = getCfgValue(QStringLiteral("ThreadCount")).toInt();
    // Missing or non-numeric text reads as 0 and so lands here too. 1 and 60 are kept, while 0 and
    // 61 become 10.
    if (threadCount < 1 || threadCount > 60)
        setCfgValue(QStringLiteral("ThreadCount"), 10);

    // In seconds, the same figure as CUgdProtocol::kDefaultDeadlineS.
    if (getCfgValue(QStringLiteral("UpgradeTimeOut")).toInt() == 0)
        setCfgValue(QStringLiteral("UpgradeTimeOut"), 1800);

    if (isCfgValueEmpty(QStringLiteral("UpgradeOnlinePath")))
        setCfgValue(QStringLiteral("UpgradeOnlinePath"), getAppDirPath() + QStringLiteral("UpgradeBag"));

    // The date is taken once, so both ends of the default window fall on the same day even when
    // midnight passes during the repair.
    const QDate date = today();
    const QString dayStart = QDateTime(date, QTime(0, 0)).toString(kUpgradeTimeFormat);
    const QString dayEnd = QDateTime(date, QTime(23, 59)).toString(kUpgradeTimeFormat);
    const QString start = getCfgValue(QStringLiteral("UpgradeStartTime")).toString();
    const QString end = getCfgValue(QStringLiteral("UpgradeEndTime")).toString();
    // If either end is missing both are replaced, so a leftover start is never paired with an end
    // from another day.
    if (start.isEmpty() || end.isEmpty()) {
        setCfgValue(QStringLiteral("UpgradeStartTime"), dayStart);
        setCfgValue(QStringLiteral("UpgradeEndTime"), dayEnd);
    } else {
        const auto repair = [](const QString &key, const QString &value, const QString &fallback) {
            if (QDateTime::fromString(value, kUpgradeTimeFormat).isValid())
                return;
            // A value with seconds fails the first format but is still usable: a time of 08:30:15
            // is stored again as 08:30. Text that fits neither format is replaced by the fallback.
            const QDateTime withSeconds = QDateTime::fromString(value, kUpgradeTimeFormatSeconds);
            setCfgValue(key, withSeconds.isValid() ? withSeconds.toString(kUpgradeTimeFormat) : fallback);
        };
        repair(QStringLiteral("UpgradeStartTime"), start, dayStart);
        repair(QStringLiteral("UpgradeEndTime"), end, dayEnd);
    }

    if (isCfgValueEmpty(QStringLiteral("UpgradeTaskEnable")))
        setCfgValue(QStringLiteral("UpgradeTaskEnable"), false);
}

void CCustomizedProduct::loadAbnormalFilePath()
{
    QString folder = getCfgValue(QStringLiteral("AbnormalFilePath")).toString();
    if (folder.isEmpty()) {
        folder = getAppDirPath() + QStringLiteral("AbnormalFilePath");
        setCfgValue(QStringLiteral("AbnormalFilePath"), folder);
    }
    // Also reached with a path that was already stored, not just with the default one.
    makeDirIfMissing(folder);
}

void CCustomizedProduct::loadSDKTimeOut()
{
    const int timeOut = getCfgValue(QStringLiteral("SDKTimeOut")).toInt();
    // 5 and 30 are kept; 4, 31 and a missing value, which reads as 0, become 10.
    if (timeOut < 5 || timeOut > 30)
        setCfgValue(QStringLiteral("SDKTimeOut"), 10);
}

void CCustomizedProduct::loadIsAsk()
{
    if (isCfgValueEmpty(QStringLiteral("IsAsk")))
        setCfgValue(QStringLiteral("IsAsk"), true);
}

void CCustomizedProduct::loadListItems()
{
    ensureCfgFileOwnerOnly();
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ListItems"));
    // ShowVersion stands for the whole group: when it is empty all six switches are written,
    // replacing whatever the other five held, and when it is set none of them is checked.
    if (settings.value(QStringLiteral("ShowVersion")).toString().isEmpty()) {
        settings.setValue(QStringLiteral("ShowVersion"), true);
        settings.setValue(QStringLiteral("ShowMAC"), true);
        settings.setValue(QStringLiteral("ShowSerialNo"), true);
        settings.setValue(QStringLiteral("ShowSubnetMask"), false);
        settings.setValue(QStringLiteral("ShowGateway"), false);
        settings.setValue(QStringLiteral("ShowPort"), false);
    }
    settings.endGroup();
    settings.sync();
}
