/*
 * Runs one batch import or export as an exchange with an owner: a button picks or confirms a path,
 * sigUpdateDevList passes it on, and the owner answers through the public slots until a final tip
 * is shown. setType has to come first, because the kind it stores picks the titles, the file name,
 * the shape check and whether results count by device or by channel. An import also needs
 * slotSetDevList before its results arrive, since the expected total is worked out from that list.
 * m_bExport tells the result slot which of the two jobs is going on.
 */
#include "basicimport/basic_importDlg.h"

#include "common/common_csv.h"
#include "common/common_func.h"
#include "config/cfg_platformCsv.h"
#include "config/cfg_platformTypeNames.h"
#include "widgets/custombasecombobox.h"
#include "widgets/dialogtitle.h"
#include "widgets/filedialog.h"
#include "widgets/importbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// Imports and exports share this one stored folder, so a file dialog opens where the last chosen
// file was, whichever button chose it.
const char kFolderKey[] = "DevInfoExportPath";
const char kFilter[] = "csv Files(*.csv)";

} // namespace

// Static, so one hook answers for all instances of the dialog until an empty one is set.
CBasicImportDlg::FileDialogHook CBasicImportDlg::s_fileHook;

void CBasicImportDlg::setFileDialogHook(FileDialogHook hook)
{
    s_fileHook = std::move(hook);
}

CBasicImportDlg::CBasicImportDlg(QWidget *parent)
    : DialogEx(parent)
{
    // The form has to be built first: the lines below use its edit and its buttons.
    buildForm();
    setModal(true);
    setMaxBtnVisible(false);
    // Typing is blocked because the import uses m_strImportPath, not the field's text;
    // slotImportPathBtn sets the two together, and setType clears them together.
    m_pLineEdit->setReadOnly(true);

    m_pWait = new WaitWidget(false, false);
    m_pWait->setParentWgt(this);
    m_pWait->setStopBtnVisible(false);
    m_pWait->setProgressVisible(false);
    m_pWait->setGeometry(rect());
    m_pWait->hide();

    connect(m_pCancelBtn, &QPushButton::clicked, this, &CBasicImportDlg::slotCancelBtn);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CBasicImportDlg::slotOkBtn);
    connect(m_pExportBtn, &QPushButton::clicked, this, &CBasicImportDlg::slotExportTmpBtn);
    connect(m_pBrowseBtn, &QPushButton::clicked, this, &CBasicImportDlg::slotImportPathBtn);
}

CBasicImportDlg::~CBasicImportDlg() = default;

void CBasicImportDlg::buildForm()
{
    resize(400, 250);
    setStyleSheet(namedStyleSheet(QStringLiteral("importDlgSheet")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 30, 0, 0);
    outer->setSpacing(0);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(10, 20, 10, 10);
    grid->setVerticalSpacing(15);
    grid->setHorizontalSpacing(8);

    m_pTypeLbl = new QLabel(body);
    m_pTypeLbl->setObjectName(QStringLiteral("oTypeLbl"));
    m_pTypeLbl->setMinimumSize(100, 30);
    // The import field leaves this column about 100 px: longer captions ("Platform Communication Type")
    // wrap instead of being cut.
    m_pTypeLbl->setMaximumSize(200, 48);
    m_pTypeLbl->setWordWrap(true);
    m_pTypeFrame = new QFrame(body);
    m_pTypeFrame->setObjectName(QStringLiteral("frame"));
    auto *frameLayout = new QHBoxLayout(m_pTypeFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_pTypeCmb = new CustomBaseComboBox(m_pTypeFrame);
    m_pTypeCmb->setObjectName(QStringLiteral("oTypeCmb"));
    m_pTypeCmb->setFixedSize(100, 28);
    frameLayout->addWidget(m_pTypeCmb);
    frameLayout->addStretch();
    grid->addWidget(m_pTypeLbl, 0, 0);
    grid->addWidget(m_pTypeFrame, 0, 1);

    m_pExportLbl = new QLabel(body);
    m_pExportLbl->setObjectName(QStringLiteral("oExportLbl"));
    m_pExportLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@textSoft@;")));
    // This limit is also the room setElidedText measures the caption against, so it must be set
    // before the caption is.
    m_pExportLbl->setMaximumWidth(100);
    m_pExportBtn = new QPushButton(body);
    m_pExportBtn->setObjectName(QStringLiteral("oExportTmpBtn"));
    m_pExportBtn->setFixedSize(60, 28);
    m_pExportBtn->setText(tr("Export"));
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(m_pExportBtn);
    exportRow->addStretch();
    grid->addWidget(m_pExportLbl, 1, 0);
    grid->addLayout(exportRow, 1, 1);

    m_pImportLbl = new QLabel(body);
    m_pImportLbl->setObjectName(QStringLiteral("oImportLbl"));
    m_pImportLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@textSoft@;")));
    m_pImportLbl->setMaximumWidth(100);
    m_pLineEdit = new QLineEdit(body);
    m_pLineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_pLineEdit->setMinimumSize(270, 30);
    m_pBrowseBtn = new CImportBtn(m_pLineEdit);
    m_pBrowseBtn->setObjectName(QStringLiteral("BasicBtn"));
    grid->addWidget(m_pImportLbl, 2, 0);
    grid->addWidget(m_pLineEdit, 2, 1);
    grid->setColumnStretch(1, 1);
    // Rows stay at the top when the protocol row is hidden.
    grid->setRowStretch(3, 1);
    outer->addWidget(body);
    outer->addStretch();

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("oBottomFrm"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(10, 10, 10, 15);
    bottomLayout->setSpacing(10);
    bottomLayout->addStretch();
    m_pOkBtn = new QPushButton(tr("OK"), bottom);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pOkBtn->setFixedSize(100, 30);
    m_pCancelBtn = new QPushButton(tr("Cancel"), bottom);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pCancelBtn->setFixedSize(100, 30);
    bottomLayout->addWidget(m_pOkBtn);
    bottomLayout->addWidget(m_pCancelBtn);
    bottomLayout->addStretch();
    outer->addWidget(bottom);

    // No layout pass has sized the labels yet, so the captions are cut to the 100 px maximum set
    // above and not to a current width.
    setElidedText(m_pExportLbl, tr("Export Config"));
    setElidedText(m_pImportLbl, tr("Import File"));
    // The protocol row starts hidden; setType shows it for kinds 3 and 4.
    m_pTypeLbl->hide();
    m_pTypeFrame->hide();
}

void CBasicImportDlg::setElidedText(QLabel *label, const QString &text)
{
    // The style sheet's font applies on polish; measure with the font the label will show.
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    // A label with a maximum width of its own is measured by that. One left at Qt's default
    // maximum has no useful limit, so its current width counts, which is meaningful only once it
    // has been laid out.
    const int room = label->maximumWidth() < QWIDGETSIZE_MAX ? label->maximumWidth() : label->width();
    const QString shown = metrics.elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    // The tool tip is set only when the text was cut, and emptied otherwise, so a label that is
    // given a shorter text later does not keep the old tip.
    label->setToolTip(shown == text ? QString() : text);
}

void CBasicImportDlg::resizeEvent(QResizeEvent *event)
{
    // The overlay is in no layout, so it is fitted to the dialog by hand at each resize. The null
    // check covers a resize that arrives before the constructor has made the overlay.
    DialogEx::resizeEvent(event);
    if (m_pWait)
        m_pWait->setGeometry(rect());
}

void CBasicImportDlg::setType(int nType)
{
    // Everything left from the previous kind goes first, the chosen path and both counts included,
    // so a reused dialog cannot import the earlier kind's file or add to its tally.
    m_pTypeLbl->hide();
    m_pTypeFrame->hide();
    m_pTypeCmb->clear();
    m_pTypeCmb->setToolTip(QString());
    m_pLineEdit->clear();
    m_nType = nType;
    m_strImportPath.clear();
    m_nSuccess = 0;
    m_nFail = 0;

    QString title;
    switch (nType) {
    case 1:
        title = tr("Device Name");
        break;
    case 2:
        title = tr("OSD");
        break;
    case 3:
        title = tr("Intelligent Server");
        break;
    case 4:
        title = tr("Management Server");
        break;
    case 5:
        title = tr("Modify IP");
        break;
    default:
        // An unknown kind ends here with the state cleared, the protocol row hidden and the
        // previous window title still showing.
        return;
    }
    setWindowTitle(title);
    titleBar()->setTitle(title);
    if (nType == 3) {
        m_pTypeLbl->setText(tr("Platform Communication Type"));
        // The names the advanced dialog's server page shows; the file's own protocol word is written
        // from the entry's data.
        m_pTypeCmb->addItem(CPlatformTypeNames::platformProtocol(), 0);
        m_pTypeCmb->addItem(CPlatformTypeNames::imageDatabase(), 1);
        m_pTypeCmb->setToolTip(CPlatformTypeNames::explanation());
    } else if (nType == 4) {
        m_pTypeLbl->setText(tr("Protocol"));
        // The data continues the numbering of kind 3 (0 and 1), so getProtocolType gives a number
        // that is unique across both kinds.
        m_pTypeCmb->addItem(QStringLiteral("GB/T28181"), 2);
        m_pTypeCmb->addItem(QStringLiteral("VORN"), 3);
    }
    if (nType == 3 || nType == 4) {
        // As wide as its longest entry ("GA/T1400 (Video&Image Database)"), in the look it is drawn with.
        m_pTypeCmb->ensurePolished();
        m_pTypeCmb->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The box can grow here but not shrink: starting from 100 px, a hint of 230 makes it 230,
        // and a later kind with a hint of 120 leaves it at 230.
        m_pTypeCmb->setFixedWidth(qMax(m_pTypeCmb->width(), m_pTypeCmb->sizeHint().width()));
        m_pTypeLbl->show();
        m_pTypeFrame->show();
    }
}

int CBasicImportDlg::getProtocolType() const
{
    // Kinds 1, 2 and 5 have no protocol entries and give 0, the same number as the first entry of
    // kind 3, so the result means something only together with type().
    if (m_pTypeCmb->count() == 0)
        return 0;
    return m_pTypeCmb->currentData().toInt();
}

// The start of the proposed file name. An export adds a time stamp to it, while an import offers
// it bare; kinds 3 and 4 share one stem.
QString CBasicImportDlg::stem() const
{
    switch (m_nType) {
    case 1:
        return QStringLiteral("DeviceName_info_");
    case 2:
        return QStringLiteral("OSD_info_");
    case 3:
    case 4:
        return QStringLiteral("Server_info_");
    case 5:
        return QStringLiteral("ModifyIP_info_");
    default:
        return QString();
    }
}

QString CBasicImportDlg::saveTitle() const
{
    switch (m_nType) {
    case 1:
        return tr("Export Device Name Config");
    case 2:
        return tr("Export OSD Config");
    case 3:
    case 4:
        return tr("Export Server Config");
    case 5:
        return tr("Export Device IP");
    default:
        return QString();
    }
}

QString CBasicImportDlg::openTitle() const
{
    switch (m_nType) {
    case 1:
        return tr("Import Device Name ");
    case 2:
        return tr("Import Device OSD");
    case 3:
    case 4:
        return tr("Import Server Config");
    case 5:
        return tr("Import Device IP");
    default:
        return QString();
    }
}

QString CBasicImportDlg::loadFolder() const
{
    const QString folder = getCfgValue(QString::fromLatin1(kFolderKey)).toString();
    if (!folder.isEmpty())
        return folder;
    // Until a folder has been stored, the application's own folder is used. The slash is added
    // because callers append the file name directly.
    return getAppDirPath() + QLatin1Char('/');
}

void CBasicImportDlg::storeFolder(const QString &path)
{
    // Keeps the path up to and including its last slash: "D:/cfg/a.csv" has it at index 6, so 7
    // characters, "D:/cfg/", are stored. A path without a slash gives -1 + 1 = 0 characters, and
    // an empty folder makes loadFolder fall back to its default.
    setCfgValue(QString::fromLatin1(kFolderKey), path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
}

QString CBasicImportDlg::askFile(bool bSave, const QString &title, const QString &start, const QString &filter)
{
    // The hook is not told the filter; an empty answer from it is taken as a cancel, like that of
    // the real dialogs.
    if (s_fileHook)
        return s_fileHook(bSave, title, start);
    return bSave ? CVXFileDialog::getSaveFileName(this, title, start, filter)
                 : CVXFileDialog::getOpenFileName(this, title, start, filter);
}

void CBasicImportDlg::showWait()
{
    // Clears the row count that slotReadProgress may have left from an earlier run.
    m_pWait->setCaption(QString());
    m_pWait->setGeometry(rect());
    m_pWait->show();
    // Raised so that it covers the form's widgets, which are its siblings.
    m_pWait->raise();
}

void CBasicImportDlg::hideWait()
{
    m_pWait->hide();
}

void CBasicImportDlg::showMessage(const QString &text)
{
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box.exec();
}

void CBasicImportDlg::slotExportTmpBtn()
{
    // Set before the file dialog opens; from here on slotImportResult ignores results, so they
    // cannot disturb the export.
    m_bExport = true;
    m_strRefusedRows.clear();
    // Fourteen digits down to the second, so exports made at different seconds are offered
    // different names.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // The platform's save dialog does not add the filter's extension: a name typed or kept without
    // one gets ".csv", so the file shows up in the import dialog's filter afterwards.
    const QString path =
        withCsvSuffix(askFile(true, saveTitle(), loadFolder() + stem() + stamp, QString::fromLatin1(kFilter)));
    // A cancel is recognised only if withCsvSuffix hands an empty path back empty, so that
    // function must not turn nothing into ".csv".
    if (path.isEmpty())
        return;
    storeFolder(path);
    emit sigUpdateDevList(path, true);
    showWait();
}

void CBasicImportDlg::slotImportPathBtn()
{
    m_bExport = false;
    const QString path = askFile(false, openTitle(), loadFolder() + stem(), QString::fromLatin1(kFilter));
    // A cancel leaves the earlier choice, path and field alike, in place.
    if (path.isEmpty())
        return;
    storeFolder(path);
    m_strImportPath = path;
    m_pLineEdit->setText(path);
}

// Decides by the number of comma-separated fields whether the file can belong to the current kind;
// the contents of the rows are left to the owner. Splitting an empty line still gives one field,
// so an empty file counts as 1 and fails the minimum of 4, 66 or 10 fields.
bool CBasicImportDlg::checkShape(const QString &line1, const QString &line2) const
{
    const int fields1 = line1.split(QLatin1Char(',')).size();
    const int fields2 = line2.split(QLatin1Char(',')).size();
    switch (m_nType) {
    case 3:
    case 4: {
        // The protocol word of line 1 picks the layout; the title row needs more fields than its
        // threshold, so the "Status" column is not required on import.
        const CPlatformCsv::Layout layout = CPlatformCsv::layoutOfTitle(m_nType, line1);
        return layout != CPlatformCsv::LayoutNone && fields2 > CPlatformCsv::threshold(layout);
    }
    case 1:
        return fields1 >= 4;
    case 2:
        return fields1 >= 66;
    case 5:
        return fields1 >= 10;
    default:
        return false;
    }
}

void CBasicImportDlg::slotOkBtn()
{
    m_bExport = false;
    // Rows refused in an earlier run must not turn up under this run's final message.
    m_strRefusedRows.clear();
    if (m_strImportPath.isEmpty()) {
        showMessage(tr("Please select import file."));
        return;
    }
    QFile file(m_strImportPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showMessage(tr("Failed to open the file."));
        return;
    }
    // Only the two header lines are looked at; each is read with a bound so a file without line
    // breaks cannot fill memory.
    constexpr qint64 kMaxLine = 1024 * 1024;
    QByteArray head = file.readLine(kMaxLine);
    head += file.readLine(kMaxLine);
    // Closed before the path is passed on, so the dialog holds no handle while the owner reads the
    // file.
    file.close();
    // The header lines are decoded and split as the readers of these files will read them.
    const CsvTable table = CCsvReader::parseBytes(head, 2);
    // value() gives an empty record when the file has fewer than two lines, so short files reach
    // checkShape as empty text instead of indexing out of range. The fields are joined with commas
    // because checkShape splits on them.
    const QString line1 = table.records.value(0).fields.join(QLatin1Char(','));
    const QString line2 = table.records.value(1).fields.join(QLatin1Char(','));
    if (!checkShape(line1, line2)) {
        showMessage(tr("The imported file is invalid. Please export the config and try again."));
        return;
    }
    // The overlay goes up before the signal: an owner connected directly may report the last
    // result during the emit, and slotImportResult must then find the overlay there to hide.
    showWait();
    emit sigUpdateDevList(m_strImportPath, false);
}

void CBasicImportDlg::slotSetDevList(QList<CUIDeviceBean> &oList)
{
    m_lstDevs = oList;
    const qint64 channels = oList.isEmpty() ? 1 : oList.first().m_lChannelNum;
    // The first device's channel number stands for each device in the list. Zero or a negative
    // number counts as one channel, so a device always adds at least 1 to the expected total.
    m_nChnNum = channels < 2 ? 1 : int(channels);
}

// Adds one answer to the tally and ends the import once the tally reaches the expected total.
// Until then the overlay stays up, so the owner has to report each device or channel, failures
// included.
void CBasicImportDlg::slotImportResult(OPERATE_STATUS_E eStatus, int nCount)
{
    if (m_bExport)
        return;
    if (perDevice()) {
        // Kind 5 ends in a modification, so its good status differs from that of kind 1. A status
        // other than the good one counts as one failed device, and nCount is ignored.
        const OPERATE_STATUS_E good = m_nType == 5 ? OPERATE_MODIFY_SUCCEED : OPERATE_IMPORT_SUCCEED;
        if (eStatus == good)
            ++m_nSuccess;
        else
            ++m_nFail;
    } else if (eStatus == OPERATE_IMPORT_FAILED) {
        // One failure report can stand for several channels, whereas a success report counts for
        // exactly one.
        m_nFail += nCount;
    } else if (eStatus == OPERATE_IMPORT_SUCCEED) {
        ++m_nSuccess;
    } else {
        // Another status means that the device failed as a whole, so all its channels are counted
        // at once.
        m_nFail += m_nChnNum;
    }
    // With 2 devices of 4 channels, 8 are expected: one device failing as a whole adds 4, and the
    // other may add 3 successes and a failure with nCount 1, which makes 8 and ends the run.
    const int expected = perDevice() ? m_lstDevs.size() : m_lstDevs.size() * m_nChnNum;
    if (m_nSuccess + m_nFail < expected)
        return;
    const QString text = perDevice() ? tr("Completed. %1 device(s) succeeded, %2 device(s) failed.")
                                     : tr("Completed. %1 channel(s) succeeded, %2 channel(s) failed.");
    TipInfo::instance()->showTip(m_nFail > 0 ? TipInfo::TIP_ERROR : TipInfo::TIP_SUCCESS,
                                 withRefusedRows(text.arg(m_nSuccess).arg(m_nFail)));
    m_strRefusedRows.clear();
    hideWait();
    close();
    // Back to zero so that a second import with the same kind, without a new setType, starts its
    // own count.
    m_nSuccess = 0;
    m_nFail = 0;
}

void CBasicImportDlg::slotExportEndDlg(QString strText, quint32 ulTipType)
{
    hideWait();
    TipInfo::instance()->showTip(int(ulTipType), withRefusedRows(strText));
    m_strRefusedRows.clear();
}

void CBasicImportDlg::slotRowsRefused(QString strLines)
{
    // Replaces the earlier text instead of adding to it, so the owner sends all refused rows in
    // one call, before the result that ends the run.
    m_strRefusedRows = strLines;
}

void CBasicImportDlg::slotReadProgress(int nRows)
{
    m_pWait->setCaption(tr("%1 rows read").arg(nRows));
}

QString CBasicImportDlg::withRefusedRows(const QString &text) const
{
    // Without refused rows the message stays as it is, with no empty heading below it.
    if (m_strRefusedRows.isEmpty())
        return text;
    return text + QLatin1Char('\n') + tr("Rows not imported:") + QLatin1Char('\n') + m_strRefusedRows;
}

void CBasicImportDlg::slotExportEnd()
{
    // Ends the wait without a message, unlike slotExportEndDlg.
    hideWait();
}

void CBasicImportDlg::slotCancelBtn()
{
    // The chosen path and the counts survive a cancel; setType is what clears them.
    close();
}
