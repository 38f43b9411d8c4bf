/*
 * Lets the user choose between an automatic search and a search over listed IP ranges, together
 * with the login to use, and hands the stored choice to the search. The range rows live twice:
 * m_rangeList holds the data and the IpRangeWidget cells show it. Adding or deleting a row first
 * copies the cells into the list, then rebuilds the table from the list, then checks the rows; a
 * rebuild discards the old cells, so the order matters. OK writes the mode and login to config.ini
 * and the ranges to IPRangeConfig.xml, and getSearchModeBean reads them back and filters the
 * ranges.
 */
#include "search/dev_searchCfg.h"

#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_searchModeBean.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The group and key names are the stored format: after a rename, settings saved under the old name
// are no longer found.
const char kGroup[] = "DevSearch";
const char kAutoKey[] = "EnableAutoSearch";
const char kSpecifiedKey[] = "EnableSpecifiedSearch";
const char kUserKey[] = "UserName";
const char kPasswordKey[] = "Password";
const char kRangeKeyPrefix[] = "IPAddress";

// Rows use the taller height once m_bShowTip is set; setTableHeight adds 2 to either height for
// each row.
constexpr int kTipRowHeight = 58;
constexpr int kPlainRowHeight = 34;
constexpr int kVisibleRows = 7;
constexpr int kDialogExtraHeight = 230;

// An empty stored value means that no password was saved, and the product's built-in device
// password takes its place. Anything else is decoded with the alphabet that encodePassword uses;
// the two must stay the same or saved passwords no longer read back.
QString decodePassword(const QString &stored)
{
    if (stored.isEmpty())
        return CCustomizedProduct::instance()->builtinDevicePassword();
    return QString::fromUtf8(customBase64Decode(stored.toStdString(), std::string(kCredentialAlphabet)).c_str());
}

// An empty password stays empty instead of being encoded, so decodePassword later turns it into
// the built-in one. Other text is encoded from its UTF-8 bytes, which is why decodePassword ends
// with fromUtf8.
QString encodePassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    return QString::fromStdString(customBase64Encode(password.toUtf8().toStdString(), kCredentialAlphabet));
}

// The stored settings of group DevSearch; present is false when EnableAutoSearch is missing or empty,
// which means the whole group counts as absent.
struct StoredSearch
{
    bool present = false;
    bool autoSearch = false;
    bool specified = false;
    QString user;
    QString password;
};

// On an absent group the result keeps present false and the other fields at their defaults, so
// callers must test present before they use the rest. Otherwise a missing specified flag reads as
// false and an empty user name becomes "admin".
StoredSearch readStoredSearch(const QString &cfgPath)
{
    StoredSearch stored;
    QSettings settings(cfgPath, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kGroup));
    const QVariant autoValue = settings.value(QLatin1String(kAutoKey));
    if (!autoValue.isValid() || autoValue.toString().isEmpty())
        return stored;
    stored.present = true;
    stored.autoSearch = autoValue.toBool();
    stored.specified = settings.value(QLatin1String(kSpecifiedKey), false).toBool();
    stored.user = settings.value(QLatin1String(kUserKey)).toString();
    if (stored.user.isEmpty())
        stored.user = QStringLiteral("admin");
    stored.password = decodePassword(settings.value(QLatin1String(kPasswordKey)).toString());
    return stored;
}

// Splits a stored range value "start-end"; false unless it gives exactly two parts.
bool splitRange(const std::string &value, QString &start, QString &end)
{
    const QStringList parts = QString::fromStdString(value).split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    start = parts.at(0);
    end = parts.at(1);
    return true;
}

// Keys count from 1, so the first range is stored under "IPAddress1".
std::string rangeKey(int n)
{
    return std::string(kRangeKeyPrefix) + std::to_string(n);
}

} // namespace

namespace Ui {
// Holds the dialog's widgets, which are null until setupUi runs. It shares its name with the
// dialog class, so inside it the dialog must be written ::CSearchCfg. The widgets belong to their
// Qt parents; deleting this object does not delete them.
class CSearchCfg
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *lblSearchType = nullptr;
    QHBoxLayout *typeLayout = nullptr;
    QCheckBox *oCurrentIP = nullptr;
    QCheckBox *oSpecifiedIP = nullptr;
    QLabel *label_3 = nullptr;
    ::CVXLineEdit *oUserEdt = nullptr;
    QLabel *label_4 = nullptr;
    ::CVXLineEdit *oPwdEdt = nullptr;
    QFrame *frame = nullptr;
    QVBoxLayout *frameLayout = nullptr;
    QTableWidget *tableWidget = nullptr;
    QFrame *oBottomFrm = nullptr;
    QHBoxLayout *bottomLayout = nullptr;
    QPushButton *oCancelBtn = nullptr;
    QPushButton *oOkBtn = nullptr;

    void setupUi(QDialog *w)
    {
        w->setObjectName(QStringLiteral("CSearchCfg"));
        w->resize(614, 556);
        w->setWindowTitle(QString());

        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setSpacing(16);
        verticalLayout->setContentsMargins(24, 46, 24, 0);

        // Created without a parent; verticalLayout takes ownership when addLayout is called below.
        gridLayout = new QGridLayout();
        gridLayout->setSpacing(6);
        gridLayout->setVerticalSpacing(16);
        gridLayout->setContentsMargins(0, 0, 32, 0);
        lblSearchType = new QLabel(w);
        lblSearchType->setObjectName(QStringLiteral("lblSearchType"));
        lblSearchType->setMinimumSize(60, 30);
        gridLayout->addWidget(lblSearchType, 0, 0);
        typeLayout = new QHBoxLayout();
        typeLayout->setSpacing(21);
        oCurrentIP = new QCheckBox(w);
        oCurrentIP->setObjectName(QStringLiteral("oCurrentIP"));
        oSpecifiedIP = new QCheckBox(w);
        oSpecifiedIP->setObjectName(QStringLiteral("oSpecifiedIP"));
        typeLayout->addWidget(oCurrentIP);
        typeLayout->addWidget(oSpecifiedIP);
        typeLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // Spans columns 1 to 3, so the check boxes share the width of the user name and password
        // fields in the next grid row.
        gridLayout->addLayout(typeLayout, 0, 1, 1, 3);

        label_3 = new QLabel(w);
        label_3->setObjectName(QStringLiteral("label_3"));
        label_3->setMinimumSize(60, 30);
        oUserEdt = new ::CVXLineEdit(w);
        oUserEdt->setObjectName(QStringLiteral("oUserEdt"));
        oUserEdt->setFixedSize(186, 30);
        label_4 = new QLabel(w);
        label_4->setObjectName(QStringLiteral("label_4"));
        label_4->setMinimumSize(60, 30);
        oPwdEdt = new ::CVXLineEdit(w);
        oPwdEdt->setObjectName(QStringLiteral("oPwdEdt"));
        oPwdEdt->setFixedSize(186, 30);
        gridLayout->addWidget(label_3, 1, 0);
        gridLayout->addWidget(oUserEdt, 1, 1);
        gridLayout->addWidget(label_4, 1, 2);
        gridLayout->addWidget(oPwdEdt, 1, 3);
        verticalLayout->addLayout(gridLayout);

        frame = new QFrame(w);
        // The style sheet passed in the dialog's constructor selects this frame by its object
        // name, so the two must change together.
        frame->setObjectName(QStringLiteral("frame"));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        frame->setFixedWidth(566);
        frameLayout = new QVBoxLayout(frame);
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        tableWidget = new QTableWidget(frame);
        tableWidget->setObjectName(QStringLiteral("tableWidget"));
        tableWidget->setFixedWidth(566);
        tableWidget->setMinimumHeight(40);
        frameLayout->addWidget(tableWidget);
        verticalLayout->addWidget(frame);

        oBottomFrm = new QFrame(w);
        oBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
        oBottomFrm->setFrameShape(QFrame::StyledPanel);
        oBottomFrm->setFrameShadow(QFrame::Raised);
        bottomLayout = new QHBoxLayout(oBottomFrm);
        bottomLayout->setSpacing(10);
        bottomLayout->setContentsMargins(0, 10, 10, 10);
        bottomLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // Cancel is created before OK although it is laid out after it. The creation order sets
        // the focus chain, which the constructor allows for when it picks the default button.
        oCancelBtn = new QPushButton(oBottomFrm);
        oCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
        oCancelBtn->setMinimumSize(100, 30);
        oCancelBtn->setFocusPolicy(Qt::ClickFocus);
        oOkBtn = new QPushButton(oBottomFrm);
        oOkBtn->setObjectName(QStringLiteral("oOkBtn"));
        oOkBtn->setMinimumSize(100, 30);
        oOkBtn->setFocusPolicy(Qt::ClickFocus);
        bottomLayout->addWidget(oOkBtn);
        bottomLayout->addWidget(oCancelBtn);
        verticalLayout->addWidget(oBottomFrm);

        retranslateUi();
    }

    // Needs the widgets that setupUi creates. The texts are looked up in the translation context
    // of the dialog class, not of this one.
    void retranslateUi()
    {
        lblSearchType->setText(::CSearchCfg::tr("Search By"));
        oCurrentIP->setText(::CSearchCfg::tr("Auto Search"));
        oSpecifiedIP->setText(::CSearchCfg::tr("Specified Segment"));
        label_3->setText(::CSearchCfg::tr("Username"));
        label_4->setText(::CSearchCfg::tr("Password"));
        oCancelBtn->setText(::CSearchCfg::tr("Cancel"));
        oOkBtn->setText(::CSearchCfg::tr("OK"));
    }
};
} // namespace Ui

CSearchCfg::CSearchCfg(QWidget *parent)
    : DialogEx(parent)
    , m_pUi(new Ui::CSearchCfg)
    , m_bShowTip(false)
{
    m_pUi->setupUi(this);
    setWindowTitle(tr("Search Settings"));
    applyVxFormLook(this, QStringLiteral("QFrame#frame{border:none;}"));

    m_pUi->oPwdEdt->setPasswordMode(true);
    setMaxBtnVisible(false);
    m_bShowTip = false;

    m_pUi->oUserEdt->setInputType(CVXLineEdit::InputUserName, 32, 1);
    m_pUi->oPwdEdt->setInputType(CVXLineEdit::InputPassword, 32, 0);

    // These names replace the ones given in setupUi, so style rules and findChild lookups must use
    // them.
    m_pUi->oOkBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pUi->oCancelBtn->setObjectName(QStringLiteral("BasicBtn"));
    // Enter in a field acts as OK; Cancel, first in the focus chain, must not be the default button.
    m_pUi->oCancelBtn->setAutoDefault(false);
    m_pUi->oOkBtn->setDefault(true);

    QTableWidget *table = m_pUi->tableWidget;
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);

    connect(m_pUi->oOkBtn, &QPushButton::clicked, this, &CSearchCfg::slotOkBtn);
    connect(m_pUi->oCancelBtn, &QPushButton::clicked, this, &CSearchCfg::slotCancelBtn);
    // Connected to clicked, which only a user action emits. The setChecked calls in loadSearchCfg
    // therefore do not start slotChangeSearchType while the rows are still being filled.
    connect(m_pUi->oCurrentIP, &QCheckBox::clicked, this, &CSearchCfg::slotChangeSearchType);
    connect(m_pUi->oSpecifiedIP, &QCheckBox::clicked, this, &CSearchCfg::slotChangeSearchType);

    // The relative paths are appended without a separator, so getAppDirPath must return a path
    // that ends in one.
    const QString appDir = getAppDirPath();
    m_strCfgPath = appDir + QStringLiteral("res/config.ini");
    m_strRangePath = appDir + QStringLiteral("res/IPRangeConfig.xml");
    // The ranges are read from disk here and again in slotOkBtn; loadSearchCfg and
    // getSearchModeBean work on this copy in memory.
    m_rangeFile.load(m_strRangePath);
}

CSearchCfg::~CSearchCfg()
{
    delete m_pUi;
}

// Fills the dialog from the stored settings, or from defaults when the group is absent. With
// automatic search alone it shows one blank row and leaves the stored ranges unread; otherwise it
// lists and checks them.
void CSearchCfg::loadSearchCfg(const CUISearchModeBean &defaults)
{
    const StoredSearch stored = readStoredSearch(m_strCfgPath);
    bool autoSearch = defaults.m_bAutoSearch;
    bool specified = defaults.m_bRangeSearch;
    QString user = defaults.m_strUser;
    QString password = defaults.m_strPassword;
    if (stored.present) {
        // Keeps at least one mode on: with both stored flags false, automatic search is chosen.
        autoSearch = stored.autoSearch || !stored.specified;
        specified = stored.specified;
        user = stored.user;
        password = stored.password;
    }
    m_pUi->oCurrentIP->setChecked(autoSearch);
    m_pUi->oSpecifiedIP->setChecked(specified);
    m_pUi->oUserEdt->setText(user);
    m_pUi->oPwdEdt->setText(password);
    // Must come before addRangeRow, which first copies the cells still in the table into the list;
    // with an empty list that copy does nothing, so rows of an earlier opening cannot return.
    m_rangeList.clear();

    if (autoSearch && !specified) {
        m_bShowTip = false;
        addRangeRow();
        refreshRangeTable();
        if (IpRangeWidget *row = getRangeWidgets().value(0))
            row->setStartFocus();
        return;
    }

    bool loaded = false;
    // A missing number is skipped rather than ending the loop, so gaps in the file do no harm:
    // keys 1 and 3 give two adjacent rows.
    for (int n = 1; n <= kMaxRows; ++n) {
        std::string value;
        if (m_rangeFile.getProperty(rangeKey(n), value, false) != CProperties::kFound)
            continue;
        stIpRange record;
        if (!m_rangeList.isEmpty()) {
            const stIpRange &last = m_rangeList.last();
            record.strStartIp = QStringLiteral("%1.0.0").arg(last.strStartIp.section(QLatin1Char('.'), 0, 1));
            record.strEndIp = QStringLiteral("%1.0.0").arg(last.strEndIp.section(QLatin1Char('.'), 0, 1));
        }
        record.bShowTip = m_bShowTip;
        QString start;
        QString end;
        if (splitRange(value, start, end)) {
            record = stIpRange();
            record.strStartIp = start;
            record.strEndIp = end;
        }
        m_rangeList.append(record);
        loaded = true;
    }
    makeDirIfMissing(getAppDirPath() + QStringLiteral("res"));
    m_rangeFile.save();

    if (!loaded) {
        addRangeRow();
        // Set after addRangeRow, so the rebuild below already uses the tall rows and
        // slotIPRangeChanged takes its single-row path, which is enough for one row.
        m_bShowTip = true;
    } else {
        // Every loaded row is checked at each opening, so a range that no longer passes shows why.
        m_bShowTip = false;
    }
    refreshRangeTable();
    slotIPRangeChanged(m_rangeList.size() - 1);
    // The rebuild gave the focus to the last row; this moves it to the first. value(0) gives null
    // when there are no rows.
    if (IpRangeWidget *row = getRangeWidgets().value(0))
        row->setStartFocus();
}

// Fills bean with what a search should use. The mode and login are read from config.ini at each
// call and leave bean unchanged when the group is absent; the range list is always replaced.
void CSearchCfg::getSearchModeBean(CUISearchModeBean &bean)
{
    const StoredSearch stored = readStoredSearch(m_strCfgPath);
    if (stored.present) {
        bean.m_bAutoSearch = stored.autoSearch;
        bean.m_bRangeSearch = stored.specified;
        if (!bean.m_bAutoSearch && !bean.m_bRangeSearch)
            bean.m_bAutoSearch = true;
        bean.m_strUser = stored.user;
        bean.m_strPassword = stored.password;
    }

    // The range file can be edited by hand or come from another version: each range passes the rules
    // of the dialog (and the limit on all ranges together) before a search may use it.
    bean.m_lstRanges.clear();
    // Shared by all passes of the loop, so the limit applies to the ranges together and an address
    // in two ranges counts once.
    QMap<QString, QSet<int>> counted;
    for (int n = 1; n <= kMaxRows; ++n) {
        std::string value;
        if (m_rangeFile.getProperty(rangeKey(n), value, false) != CProperties::kFound)
            continue;
        QString start;
        QString end;
        if (!splitRange(value, start, end))
            continue;
        const QString message = IpRangeWidget::rangeMessage(start, end);
        if (!message.isEmpty()) {
            LOG_WARN(QStringLiteral("getSearchModeBean: stored range %1 skipped: %2")
                         .arg(QString::fromStdString(rangeKey(n)), message));
            continue;
        }
        stIpRange record;
        record.strStartIp = start;
        record.strEndIp = end;
        if (countSearchAddresses(counted, record) > kMaxAddresses) {
            LOG_WARN(QStringLiteral("getSearchModeBean: stored range %1 skipped: over the limit of %2 addresses")
                         .arg(QString::fromStdString(rangeKey(n)))
                         .arg(kMaxAddresses));
            // Stops instead of skipping: the refused range is already in the map, whose total can
            // only grow, so no later range could pass.
            break;
        }
        bean.m_lstRanges.append(qMakePair(start, end));
    }
    if (bean.m_bAutoSearch)
        bean.m_lstRanges.append(qMakePair(QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0")));
}

int CSearchCfg::countSearchAddresses(QMap<QString, QSet<int>> &map, const stIpRange &record)
{
    const QStringList start = record.strStartIp.split(QLatin1Char('.'));
    const QStringList end = record.strEndIp.split(QLatin1Char('.'));
    // A missing or non-numeric part counts as 0, so an incomplete address does not index past the
    // list.
    const auto part = [](const QStringList &parts, int i) { return i < parts.size() ? parts.at(i).toInt() : 0; };
    const int s3 = part(start, 2);
    const int s4 = part(start, 3);
    const int e3 = part(end, 2);
    const int e4 = part(end, 3);
    const QString prefix = record.strStartIp.section(QLatin1Char('.'), 0, 1);
    for (int t = s3; t <= e3; ++t) {
        QSet<int> &fourth = map[QStringLiteral("%1.%2").arg(prefix).arg(t)];
        // Only the first network starts at the given fourth part and only the last one ends at it;
        // networks between them run from 1 to 255.
        const int from = (t == s3) ? s4 : 1;
        const int to = (t == e3) ? e4 : 255;
        for (int d = from; d <= to; ++d)
            fourth.insert(d);
    }
    int total = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        total += it.value().size();
    return total;
}

// Table rows without an IpRangeWidget are left out, so a position in the result equals the table
// row only while every row has one.
QList<IpRangeWidget *> CSearchCfg::getRangeWidgets() const
{
    QList<IpRangeWidget *> rows;
    const QTableWidget *table = m_pUi->tableWidget;
    for (int i = 0; i < table->rowCount(); ++i) {
        if (auto *row = qobject_cast<IpRangeWidget *>(table->cellWidget(i, 0)))
            rows.append(row);
    }
    return rows;
}

// Copies the cells into the list by position, so it must run before the list gains or loses a row.
// The double bound covers a list and table of different lengths.
void CSearchCfg::saveRangeRows()
{
    const QTableWidget *table = m_pUi->tableWidget;
    for (int i = 0; i < m_rangeList.size() && i < table->rowCount(); ++i) {
        if (auto *row = qobject_cast<IpRangeWidget *>(table->cellWidget(i, 0)))
            row->getRangeData(m_rangeList[i]);
    }
}

void CSearchCfg::addRangeRow()
{
    saveRangeRows();
    stIpRange record;
    if (!m_rangeList.isEmpty()) {
        const stIpRange &last = m_rangeList.last();
        record.strStartIp = QStringLiteral("%1.0.0").arg(last.strStartIp.section(QLatin1Char('.'), 0, 1));
        record.strEndIp = QStringLiteral("%1.0.0").arg(last.strEndIp.section(QLatin1Char('.'), 0, 1));
    }
    record.bShowTip = m_bShowTip;
    m_rangeList.append(record);
}

// Fits the table, its frame and the dialog to the rows, up to kVisibleRows; further rows are
// reached by scrolling. Three rows of 34 give 3 * 36 = 108 for the table and 338 for the dialog;
// ten rows of 58 give 7 * 60 = 420 and 650.
void CSearchCfg::setTableHeight(int rows, int rowHeight)
{
    const int visible = qMin(rows, kVisibleRows);
    const int height = visible * (rowHeight + 2);
    m_pUi->tableWidget->setFixedHeight(height);
    m_pUi->frame->setFixedHeight(height);
    setFixedHeight(height + kDialogExtraHeight);
}

// Rebuilds all rows from m_rangeList. Text that is only in the cells is lost, so callers that need
// it run saveRangeRows first.
void CSearchCfg::refreshRangeTable()
{
    QTableWidget *table = m_pUi->tableWidget;
    // Replaced row widgets are released by the table with deleteLater, so a rebuild started from a
    // row's own click does not destroy that row while its signal is still running.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(m_rangeList.isEmpty() ? 0 : 1);
    const int rowHeight = m_bShowTip ? kTipRowHeight : kPlainRowHeight;
    const bool specified = m_pUi->oSpecifiedIP->isChecked();

    for (int j = 0; j < m_rangeList.size(); ++j) {
        table->insertRow(j);
        auto *row = new IpRangeWidget(this);
        row->setRangeData(m_rangeList.at(j));
        row->setIndex(j);
        if (j == m_rangeList.size() - 1) {
            row->setStartFocus();
            if (specified) {
                row->setLastRow(false);
                // Row kMaxRows - 1 is the last that loading and slotIPRangeChanged accept, so it
                // alone gets true.
                if (j == kMaxRows - 1)
                    row->setLastRow(true);
            } else {
                row->setRowEditable(false);
            }
        }
        connect(row, &IpRangeWidget::sigAddIpRange, this, &CSearchCfg::slotAddIpRange, Qt::DirectConnection);
        connect(row, &IpRangeWidget::sigDelIpRange, this, &CSearchCfg::slotDeleteRange);
        connect(row, &IpRangeWidget::sigIPRangeChanged, this, &CSearchCfg::slotIPRangeChanged);
        table->setCellWidget(j, 0, row);
        table->setColumnWidth(0, 462);
        table->setRowHeight(j, rowHeight);
        row->setFixedHeight(rowHeight);
    }
    table->setRowCount(m_rangeList.size());
    setTableHeight(m_rangeList.size(), rowHeight);
}

// Checks the row at index and works out again which rows exceed the address limit. The first call
// after m_bShowTip was cleared checks every row and turns the messages on; later calls check just
// the changed one.
void CSearchCfg::slotIPRangeChanged(int index)
{
    // Also catches the -1 that callers pass when they compute size() - 1 on an empty list.
    if (index < 0 || index > kMaxRows - 1 || index >= m_rangeList.size())
        return;
    const QList<IpRangeWidget *> rows = getRangeWidgets();
    // Rows and records are paired by position below, so the table must have been rebuilt after the
    // last change to the list.
    if (rows.size() != m_rangeList.size())
        return;

    QMap<QString, QSet<int>> counted;
    if (m_bShowTip) {
        stIpRange fresh;
        rows.at(index)->checkRange(fresh);
        fresh.bShowTip = true;
        m_rangeList[index] = fresh;
        rows.at(index)->setRangeData(fresh);
        // All rows are counted again in order, since a change in one row can push later rows over
        // the limit or bring them back under it. Once the total is over, each later row that is
        // counted is over too.
        for (int j = 0; j < m_rangeList.size(); ++j) {
            stIpRange &record = m_rangeList[j];
            // A range refused for another reason than its size adds no addresses, so it does not
            // use up the limit for the others.
            if (record.bError && !record.bTooMany)
                continue;
            const int total = countSearchAddresses(counted, record);
            if (total > kMaxAddresses) {
                // Only a row whose flag changes is written back to its widget.
                if (!record.bOverLimit) {
                    record.bOverLimit = true;
                    rows.at(j)->setRangeData(record);
                }
            } else if (total > 0) {
                if (record.bOverLimit) {
                    record.bOverLimit = false;
                    rows.at(j)->setRangeData(record);
                }
            }
        }
    } else {
        m_bShowTip = true;
        for (int j = 0; j < rows.size(); ++j) {
            stIpRange fresh;
            rows.at(j)->checkRange(fresh);
            if (!(fresh.bError && !fresh.bTooMany))
                fresh.bOverLimit = countSearchAddresses(counted, fresh) > kMaxAddresses;
            fresh.bShowTip = true;
            rows.at(j)->setRangeData(fresh);
            rows.at(j)->setFixedHeight(kTipRowHeight);
            m_rangeList[j] = fresh;
        }
    }

    QTableWidget *table = m_pUi->tableWidget;
    for (int j = 0; j < table->rowCount(); ++j)
        table->setRowHeight(j, kTipRowHeight);
    setTableHeight(table->rowCount(), kTipRowHeight);
}

// Returns the usable ranges from m_rangeList, not from the cells. Rows in error or over the limit
// are left out, with the table scrolled to the first of them, and so are rows with an end that is
// empty or 0.0.0.0.
QList<QPair<QString, QString>> CSearchCfg::collectRanges()
{
    QList<QPair<QString, QString>> pairs;
    bool scrolled = false;
    for (int j = 0; j < m_rangeList.size(); ++j) {
        const stIpRange &record = m_rangeList.at(j);
        if (record.bOverLimit || record.bError) {
            if (!scrolled) {
                scrolled = true;
                m_pUi->tableWidget->scrollTo(m_pUi->tableWidget->model()->index(j, 0),
                                             QAbstractItemView::EnsureVisible);
            }
            continue;
        }
        const auto blank = [](const QString &ip) { return ip.isEmpty() || ip == QLatin1String("0.0.0.0"); };
        if (!blank(record.strStartIp) && !blank(record.strEndIp))
            pairs.append(qMakePair(record.strStartIp, record.strEndIp));
    }
    return pairs;
}

void CSearchCfg::slotOkBtn()
{
    const QList<QPair<QString, QString>> pairs = collectRanges();
    if (m_pUi->oSpecifiedIP->isChecked()) {
        // A specified search needs at least one usable range; otherwise the dialog stays open and
        // nothing is saved.
        bool valid = !pairs.isEmpty();
        for (const auto &pair : pairs) {
            if (!isValidIP(pair.first) || !isValidIP(pair.second))
                valid = false;
        }
        if (!valid) {
            CMsgDlg box(tr("Error"), tr("Please enter valid IP addresses."), CMsgDlg::MsgError, this);
            box.exec();
            return;
        }
    }

    {
        // The block ends the life of settings, so its data is written before restrictToOwner
        // changes the file's permissions.
        QSettings settings(m_strCfgPath, QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kGroup));
        settings.setValue(QLatin1String(kAutoKey), m_pUi->oCurrentIP->isChecked());
        settings.setValue(QLatin1String(kSpecifiedKey), m_pUi->oSpecifiedIP->isChecked());
        settings.setValue(QLatin1String(kUserKey), m_pUi->oUserEdt->text());
        settings.setValue(QLatin1String(kPasswordKey), encodePassword(m_pUi->oPwdEdt->text()));
        settings.endGroup();
        settings.sync();
    }
    // The group holds credentials.
    restrictToOwner(m_strCfgPath);

    m_rangeFile.load(m_strRangePath);
    m_rangeFile.clear();
    // Keys are numbered again from 1 without gaps, in row order.
    for (int i = 0; i < pairs.size(); ++i) {
        const QString value = pairs.at(i).first + QLatin1Char('-') + pairs.at(i).second;
        m_rangeFile.setProperty(rangeKey(i + 1), value.toStdString());
    }
    makeDirIfMissing(getAppDirPath() + QStringLiteral("res"));
    if (m_rangeFile.save() != CProperties::kSaved)
        LOG_ERROR(QStringLiteral("slotOkBtn: saving %1 failed").arg(m_strRangePath));
    accept();
}

void CSearchCfg::slotCancelBtn()
{
    close();
}

// Keeps at least one box ticked, then shows either the editable ranges or, for automatic search
// alone, a single blank row that cannot be edited.
void CSearchCfg::slotChangeSearchType()
{
    if (!m_pUi->oCurrentIP->isChecked() && !m_pUi->oSpecifiedIP->isChecked())
        m_pUi->oCurrentIP->setChecked(true);

    if (m_pUi->oSpecifiedIP->isChecked()) {
        refreshRangeTable();
        slotIPRangeChanged(m_rangeList.size() - 1);
        return;
    }
    // The list is emptied before addRangeRow, so neither the old records nor the text still in the
    // cells reach the new row.
    m_rangeList.clear();
    m_bShowTip = false;
    addRangeRow();
    refreshRangeTable();
    if (IpRangeWidget *row = getRangeWidgets().value(0))
        row->setStartFocus();
}

void CSearchCfg::slotAddIpRange()
{
    addRangeRow();
    refreshRangeTable();
    slotIPRangeChanged(m_rangeList.size() - 1);
    m_pUi->tableWidget->scrollToBottom();
}

// The cells are saved before the removal, while their positions still match the list. Afterwards
// index names the row that moved up: with row 1 of 0 to 3 deleted, the former row 2 is checked and
// the limit is counted again. After deleting the last row index is out of range and the check
// returns at once, which is enough because a row affects only the totals of itself and later rows.
void CSearchCfg::slotDeleteRange(int index)
{
    saveRangeRows();
    if (index >= 0 && index < m_rangeList.size())
        m_rangeList.removeAt(index);
    refreshRangeTable();
    if (m_bShowTip)
        slotIPRangeChanged(index);
    m_pUi->tableWidget->scrollTo(m_pUi->tableWidget->model()->index(qMax(index - 1, 0), 0),
                                 QAbstractItemView::EnsureVisible);
}
