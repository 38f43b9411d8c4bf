/*
 * Runs the capacity page: the table of channel groups, the two calculators beside it, the import
 * from cameras and the CSV export. The list in m_chanList is the shared state; the model and the
 * delegate work on that same list, so a change to it is followed by a refresh of the model and
 * then by onSigCalTime, which sends the groups to both calculators. An import goes from the search
 * dialog out through signals for the device list and the logins, and comes back in getChanInfo,
 * which starts the reads and lets finishImport add the results.
 */
#include "capacity/cap_mainWgt.h"

#include "capacity/cap_addDlg.h"
#include "capacity/cap_diskWgt.h"
#include "capacity/cap_export.h"
#include "capacity/cap_importJobs.h"
#include "capacity/cap_recordWgt.h"
#include "capacity/cap_searchAddDlg.h"
#include "capacity/cap_tableModel.h"
#include "capacity/cap_tableView.h"
#include "common/common_export.h"
#include "device/dev_jobRunner.h"
#include "widgets/filedialog.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/tablecolumns.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/tipinfo.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSizeGrip>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The check column's width.
constexpr int kCheckColumnWidth = 30;

// Device-type codes of the cameras the import offers.
bool isCamera(const CUIDeviceBean &device)
{
    return device.m_lDevType >= 1 && device.m_lDevType <= 3;
}

// One hook shared by every page instance, created on first use; an empty hook means dialogs run
// normally.
CCapMainWgt::ExecHook &execHook()
{
    static CCapMainWgt::ExecHook hook;
    return hook;
}
} // namespace

// Holds pointers only. The widgets belong to the page or its layouts through Qt's parent links, so
// deleting the form does not delete them.
struct CCapMainWgt::Form
{
    CHoverImgBtn *oAddBtn = nullptr;
    CHoverImgBtn *oEditBtn = nullptr;
    CHoverImgBtn *oDeleteBtn = nullptr;
    CHoverImgBtn *oSearchAddBtn = nullptr;
    CHoverImgBtn *oExportBtn = nullptr;
    CCapTableView *oListTbv = nullptr;
    QFrame *line = nullptr;
    QTabWidget *oCapTypeTwgt = nullptr;
    QSizeGrip *sizeGrip = nullptr;

    // The normal picture serves as the icon at rest and is also given to setImages, after the
    // hover one; swapping the two arguments would invert the effect.
    static CHoverImgBtn *button(QWidget *parent, const char *name, const char *normal, const char *hover, int minWidth)
    {
        auto *btn = new CHoverImgBtn(parent);
        btn->setObjectName(QLatin1String(name));
        btn->setFixedHeight(30);
        btn->setMinimumWidth(minWidth);
        btn->setIconSize(QSize(24, 24));
        btn->setIcon(QIcon(QLatin1String(normal)));
        btn->setImages(QLatin1String(hover), QLatin1String(normal));
        btn->setCursor(Qt::PointingHandCursor);
        return btn;
    }

    void setupUi(QWidget *w)
    {
        w->setMinimumSize(880, 500);
        auto *layout = new QHBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto *left = new QVBoxLayout();
        left->setContentsMargins(20, 16, 16, 16);
        left->setSpacing(12);
        auto *buttons = new QHBoxLayout();
        buttons->setSpacing(10);
        // These object names are what connectSlotsByName matches against the on_<name>_clicked
        // slots, so renaming one here silently disconnects its button.
        oAddBtn = button(w, "oAddBtn", ":/images/add_newinactive.png", ":/images/add_active.png", 100);
        oEditBtn = button(w, "oEditBtn", ":/images/edit_new_inactive.png", ":/images/edit_new_active.png", 100);
        oDeleteBtn = button(w, "oDeleteBtn", ":/images/delete_inactive.png", ":/images/delete_active.png", 100);
        oSearchAddBtn =
            button(w, "oSearchAddBtn", ":/images/autosearch_inactive.png", ":/images/autosearch_active.png", 130);
        oExportBtn = button(w, "oExportBtn", ":/images/export_new_inactive.png", ":/images/export_new_active.png", 100);
        for (QWidget *btn : {oAddBtn, oEditBtn, oDeleteBtn, oSearchAddBtn, oExportBtn})
            buttons->addWidget(btn);
        buttons->addStretch(1);
        left->addLayout(buttons);
        oListTbv = new CCapTableView(w);
        oListTbv->setObjectName(QStringLiteral("oListTbv"));
        oListTbv->setFrameShape(QFrame::NoFrame);
        left->addWidget(oListTbv, 1);
        // The left part takes the spare width; the calculators stay between 280 and 340 pixels
        // wide.
        layout->addLayout(left, 1);

        line = new QFrame(w);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::VLine);
        line->setFixedWidth(1);
        line->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @lineLight@;")));
        layout->addWidget(line);

        auto *right = new QVBoxLayout();
        right->setContentsMargins(10, 16, 0, 0);
        right->setSpacing(0);
        oCapTypeTwgt = new QTabWidget(w);
        oCapTypeTwgt->setObjectName(QStringLiteral("oCapTypeTwgt"));
        oCapTypeTwgt->setMinimumWidth(280);
        oCapTypeTwgt->setMaximumWidth(340);
        right->addWidget(oCapTypeTwgt, 1);
        sizeGrip = new QSizeGrip(w);
        right->addWidget(sizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);
        layout->addLayout(right);
    }

    void retranslateUi()
    {
        const std::pair<CHoverImgBtn *, QString> texts[] = {{oAddBtn, CCapMainWgt::tr("Add")},
                                                            {oEditBtn, CCapMainWgt::tr("Edit")},
                                                            {oDeleteBtn, CCapMainWgt::tr("Delete")},
                                                            {oSearchAddBtn, CCapMainWgt::tr("Search to Add")},
                                                            {oExportBtn, CCapMainWgt::tr("Export")}};
        for (const auto &text : texts) {
            text.first->setText(text.second);
            text.first->setToolTip(text.second);
        }
    }
};

// The order matters: the form first, then the model, calculators, dialog and wait widget, since
// the connections below need those objects to exist. The buttons are renamed last.
CCapMainWgt::CCapMainWgt(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , m_pModel(nullptr)
    , m_pDiskWgt(nullptr)
    , m_pRecordWgt(nullptr)
    , m_pSearchDlg(nullptr)
    , m_pWaitWgt(nullptr)
{
    ui->setupUi(this);
    ui->retranslateUi();
    // The pages are laid out for the 12-pixel interface font, as the device list page is.
    QFont pageFont = font();
    pageFont.setPixelSize(12);
    setFont(pageFont);
    setupTable();

    m_pDiskWgt = new CCapDiskWgt(this);
    m_pRecordWgt = new CCapRecordWgt(this);
    ui->oCapTypeTwgt->addTab(m_pDiskWgt, tr("Calculate Days"));
    ui->oCapTypeTwgt->addTab(m_pRecordWgt, tr("Calculate Disks"));
    ui->oCapTypeTwgt->setCurrentIndex(0);

    m_pSearchDlg = new CCapSearchAddDlg(this);
    m_pWaitWgt = new WaitWidget(false, false);
    m_pWaitWgt->setParentWgt(this);
    m_pWaitWgt->setStopBtnVisible(false);
    m_pWaitWgt->setProgressVisible(false);
    m_pWaitWgt->hide();

    // Both calculators listen to the same signal, so the hidden tab is kept as current as the
    // visible one and switching tabs needs no new calculation.
    connect(this, &CCapMainWgt::calculateSignal, m_pRecordWgt, &CCapRecordWgt::calDiskSpaceSlot);
    connect(this, &CCapMainWgt::calculateSignal, m_pDiskWgt, &CCapDiskWgt::calRecordTimeSlot);
    connect(m_pRecordWgt, &CCapRecordWgt::sigCalSpace, this, &CCapMainWgt::onSigCalTime);
    connect(m_pRecordWgt, &CCapRecordWgt::sigChangeTime, this, &CCapMainWgt::slotChangeTime);
    connect(m_pDiskWgt, &CCapDiskWgt::sigCalTime, this, &CCapMainWgt::onSigCalTime);
    connect(this, &CCapMainWgt::sigSendDevinfo, m_pSearchDlg, &CCapSearchAddDlg::showDevlistSlot);
    connect(this, &CCapMainWgt::sigSendDevinfoList, m_pSearchDlg, &CCapSearchAddDlg::showDevlistsSlot);
    connect(m_pSearchDlg, &CCapSearchAddDlg::sigUpdateFinished, this, &CCapMainWgt::slotShowSearchDlg);
    connect(this, &CCapMainWgt::sendResult, m_pSearchDlg, &CCapSearchAddDlg::getResultSlot);
    connect(this, &CCapMainWgt::sigLoginResult, m_pSearchDlg, &CCapSearchAddDlg::slotLoginResult);
    connect(m_pSearchDlg, &CCapSearchAddDlg::sendLoginSignal, this, &CCapMainWgt::onsendLoginSignalSlot);
    connect(m_pModel, &CCapTableModel::checkListChanged, this, &CCapMainWgt::checkListChangeSlot);
    connect(ui->oListTbv, &QAbstractItemView::entered, this, &CCapMainWgt::mouseEnterEncView);
    connect(ui->oListTbv->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CCapMainWgt::onEncTableViewHeaderClicked);
    // Connected by hand because slotExportBtnClicked does not follow the on_<name>_clicked pattern
    // that the other four buttons rely on.
    connect(ui->oExportBtn, &QPushButton::clicked, this, &CCapMainWgt::slotExportBtnClicked);

    QMetaObject::connectSlotsByName(this);
    // Renamed after the connections by name; the style sheet then styles them by the shared name.
    for (QWidget *btn : {ui->oAddBtn, ui->oEditBtn, ui->oDeleteBtn, ui->oSearchAddBtn, ui->oExportBtn}) {
        btn->setObjectName(QStringLiteral("BasicBtn"));
        // A style sheet rule chosen by object name is not applied again by a mere rename; unpolish
        // and polish make the style look the button up under its new name.
        btn->style()->unpolish(btn);
        btn->style()->polish(btn);
    }
}

CCapMainWgt::~CCapMainWgt()
{
    delete m_pSearchDlg;
    delete ui;
}

void CCapMainWgt::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

// Runs the add, edit and search dialogs, returning either the hook's answer or that of exec().
// Callers may compare it with QDialog::Accepted in both cases.
int CCapMainWgt::runModal(QDialog *dialog)
{
    if (execHook())
        return execHook()(dialog);
    return dialog->exec();
}

// Builds the model over the list's own records rather than a copy. The list object must therefore
// stay in place while the model and the delegate use it, and code that changes it has to call
// refresh() afterwards.
void CCapMainWgt::setupTable()
{
    CCapTableModel::registerModelTypes();
    QList<CUIChanBean> *rows = &m_chanList.records();
    // The factory has to answer a CCapTableModel for this type, as the cast result is used at
    // once.
    m_pModel = qobject_cast<CCapTableModel *>(
        CTableModelFactory::instance()->createModel(CTableModelFactory::TYPE_CAPACITY, ui->oListTbv, rows));
    m_pModel->setParent(this);
    auto *delegate = new CVXNoFocusDelegate(ui->oListTbv, rows, CVXNoFocusDelegate::KIND_CAPACITY, this);
    ui->oListTbv->setModel(m_pModel);
    ui->oListTbv->setItemDelegate(delegate);
    // The columns share the table's width by what their titles and texts need: at 1366x768 every title
    // is whole without scrolling; a text the table cannot give room is read whole in its tool tip.
    new CColumnFitter(ui->oListTbv, {CCapTableModel::COL_CHECK}, [](int) { return kCheckColumnWidth; });
    // Sorting is enabled before the indicator is set, so that setting it also sorts the rows by
    // resolution.
    ui->oListTbv->setSortingEnabled(true);
    ui->oListTbv->setSortIndicator(CCapTableModel::COL_RESOLUTION, Qt::AscendingOrder);
    ui->oListTbv->verticalHeader()->setDefaultSectionSize(48);
}

void CCapMainWgt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The wait widget is no part of a layout, so it is resized by hand, 32 pixels wider and 50
    // higher than the page.
    m_pWaitWgt->setGeometry(0, 0, width() + 32, height() + 50);
}

// Runs its box directly and not through runModal, so an installed hook does not intercept
// warnings.
void CCapMainWgt::warn(const QString &text)
{
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box.exec();
}

void CCapMainWgt::warnRecordLimit()
{
    warn(tr("No more records allowed. The maximum number is %1.").arg(kMaxRecords));
}

// The common end of each change: the add, edit, delete, tick and import paths come here, as do the
// calculators' own requests. The calculators answer calculateSignal from the model's selection and
// these groups.
void CCapMainWgt::onSigCalTime()
{
    emit calculateSignal(m_pModel, m_chanList.records());
}

void CCapMainWgt::on_oAddBtn_clicked()
{
    CCapAddDlg dialog(this, CCapAddDlg::ModeAdd);
    dialog.setWindowTitle(tr("Add"));
    // The new group arrives through this signal while the dialog runs, which is why the result of
    // runModal is not looked at.
    connect(&dialog, &CCapAddDlg::sigChanInfo, this, &CCapMainWgt::addChanSlot);
    runModal(&dialog);
}

// Appends a copy of the dialog's group, with the retention days taken from the record page instead
// of the dialog. The id that append returns is used to tick the new row, so the group counts in
// the calculation that follows. A full list is left unchanged.
void CCapMainWgt::addChanSlot(CUIChanBean &bean)
{
    if (!m_chanList.hasRoomFor(1)) {
        warnRecordLimit();
        return;
    }
    CUIChanBean group = bean;
    group.m_iRecordDays = m_pRecordWgt->getRecordDays();
    const qint64 id = m_chanList.append(group);
    // The refresh comes before the selection because the model must know the new row to find it by
    // id.
    m_pModel->refresh();
    m_pModel->selectRowsByData(id);
    onSigCalTime();
}

// Fills the dialog from the first ticked group but applies the accepted values to all ticked ids.
// With three rows ticked, the first one's values are shown and the three are edited together.
void CCapMainWgt::on_oEditBtn_clicked()
{
    const QList<qint64> ticked = m_pModel->selectedIds();
    const CUIChanBean *first = m_chanList.firstOf(ticked);
    if (!first) {
        warn(tr("Please select the device."));
        return;
    }
    CCapAddDlg dialog(this, CCapAddDlg::ModeEdit);
    dialog.setWindowTitle(tr("Edit"));
    dialog.setChanInfo(*first);
    dialog.updateEnviroEnabled();
    if (runModal(&dialog) == QDialog::Accepted) {
        m_chanList.applyEdit(ticked, dialog.getChanBean());
        m_pModel->refresh();
    }
    onSigCalTime();
}

// Removes the ticked groups and then empties the selection; otherwise the model would go on
// reporting ids whose groups are gone, and the calculators would receive them.
void CCapMainWgt::on_oDeleteBtn_clicked()
{
    const QList<qint64> ticked = m_pModel->selectedIds();
    if (!m_chanList.firstOf(ticked)) {
        warn(tr("Please select the device."));
        return;
    }
    m_chanList.removeIds(ticked);
    m_pModel->clearSelectedIds();
    m_pModel->refresh();
    onSigCalTime();
}

void CCapMainWgt::checkListChangeSlot()
{
    if (m_chanList.isEmpty()) {
        warn(tr("Please add channels."));
        return;
    }
    // Shows the first ticked group's days in the box. Setting the text by program does not emit
    // editingFinished, so slotChangeTime is not triggered and the other ticked groups keep their
    // own days.
    if (const CUIChanBean *first = m_chanList.firstOf(m_pModel->selectedIds()))
        m_pRecordWgt->setRecordDays(first->m_iRecordDays);
    onSigCalTime();
}

// Writes the days to the ticked groups only. The signal's argument is ignored because
// getRecordDays returns the same bounded number from the box.
void CCapMainWgt::slotChangeTime(int)
{
    m_chanList.setRecordDays(m_pModel->selectedIds(), m_pRecordWgt->getRecordDays());
    onSigCalTime();
}

void CCapMainWgt::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CCapMainWgt::onEncTableViewHeaderClicked(int column)
{
    if (column == CCapTableModel::COL_CHECK)
        m_pModel->selectAllRows();
}

// The filtered list lives only during the emit and is passed by reference, so a receiver has to be
// connected directly and copy whatever it keeps.
void CCapMainWgt::sendDevinfoList(QList<CUIDeviceBean> &devices)
{
    QList<CUIDeviceBean> cameras;
    for (const CUIDeviceBean &device : devices) {
        if (isCamera(device))
            cameras.append(device);
    }
    emit sigSendDevinfoList(cameras);
}

// Starts the search: the overlay stays up until the dialog reports its device list ready through
// sigUpdateFinished, which leads to slotShowSearchDlg.
void CCapMainWgt::on_oSearchAddBtn_clicked()
{
    m_pWaitWgt->show();
    m_pWaitWgt->raise();
    emit sigGetDevList();
}

void CCapMainWgt::slotShowSearchDlg()
{
    // Hidden before the dialog runs, since runModal does not return until the dialog is closed.
    m_pWaitWgt->hide();
    runModal(m_pSearchDlg);
    if (!m_pSearchDlg->keywordEdit()->text().isEmpty())
        m_pSearchDlg->keywordEdit()->clear();
}

// Passes the dialog's login request outwards. The answer returns through onsigloginResultCapslot,
// which begins the import with the devices it is given.
void CCapMainWgt::onsendLoginSignalSlot(QList<CUIDeviceBean> &devices, quint32 eventType)
{
    emit sigloginCap(devices, eventType);
}

void CCapMainWgt::slotUpdateDev(CUIDeviceBean &device)
{
    emit sigSendDevinfo(device);
}

void CCapMainWgt::onsigloginResultCapslot(QList<CUIDeviceBean> &devices)
{
    getChanInfo(devices);
}

int CCapMainWgt::getChanInfo(QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty()) {
        emit sigLoginResult();
        return 0;
    }
    // Room is demanded for the whole list before anything is read, even though a camera whose read
    // fails adds no group. With a limit of 1024 and 1020 groups present, five devices are refused
    // and four are accepted.
    if (!m_chanList.hasRoomFor(devices.size())) {
        warnRecordLimit();
        emit sigLoginResult();
        return 1;
    }
    // Each camera is read as a job; the round shows its groups and results, in the devices' order, once
    // the last camera has answered. A camera without a login handle is answered at once.
    auto round = std::make_shared<QVector<capjobs::CCapImportRead>>(devices.size());
    // Counts the answers still awaited. It is shared, like the round, because the callbacks run
    // after this method has returned. It is a plain int, so the callbacks must come back on the
    // page's own thread, where finishImport may also touch the widgets.
    auto left = std::make_shared<int>(0);
    // Read once, so each camera of the round gets the same days even if the box is edited while
    // the jobs run.
    const qint32 days = m_pRecordWgt->getRecordDays();
    for (int i = 0; i < devices.size(); ++i) {
        CUIDeviceBean &device = devices[i];
        if (!device.m_lpUserID) {
            (*round)[i] = capjobs::readDevice(device, days);
            device = (*round)[i].device;
            continue;
        }
        // Set on the caller's device as well, before the job copies it; the result codes of a job
        // arrive only in its answer.
        device.m_lChannelId = 1;
        ++*left;
        CDevJobRunner::run(
            this, [device, days] { return capjobs::readDevice(device, days); },
            [this, round, left, i](const capjobs::CCapImportRead &read) {
                (*round)[i] = read;
                // Each answer goes to its own index, so the order of arrival does not matter. For
                // three devices of which the second has no handle, the count starts at 2 and the
                // second answer finishes the round.
                if (--*left == 0)
                    finishImport(*round);
            });
    }
    // Reached with 0 when no job was started, as no callback will then finish the round.
    if (*left == 0)
        finishImport(*round);
    return 0;
}

// Adds the groups of successful reads and reports each device, failed ones included. The table is
// refreshed once for the whole round, before the new rows are ticked by id, and the calculation
// runs once after that. sigLoginResult comes last, as it tells the dialog that no more results
// follow.
void CCapMainWgt::finishImport(QVector<capjobs::CCapImportRead> &round)
{
    QList<qint64> added;
    for (capjobs::CCapImportRead &read : round) {
        if (read.info.lImportResult == CAP_IMPORT_SUCCEEDED)
            added << m_chanList.append(read.info.oChanBean);
        emit sendResult(read.device);
    }
    m_pModel->refresh();
    for (qint64 id : qAsConst(added))
        m_pModel->selectRowsByData(id);
    onSigCalTime();
    emit sigLoginResult();
}

// Exports the ticked groups, whose ids are taken before the file dialog opens. A cancelled dialog
// ends the export without a message and without storing a path.
void CCapMainWgt::slotExportBtnClicked()
{
    const QList<qint64> ticked = m_pModel->selectedIds();
    if (!m_chanList.firstOf(ticked)) {
        warn(tr("Please select devices."));
        return;
    }
    m_strExportPath = readExportPath();
    const QString chosen = CVXFileDialog::getSaveFileName(
        this, tr("Export Capacity Calculations Info"),
        CCapExport::proposedFileName(m_strExportPath, QDateTime::currentDateTime()), tr("csv Files(*.csv)"));
    if (chosen.isEmpty())
        return;
    // The path is remembered before the file is written, so a failed export still proposes it next
    // time.
    m_strExportPath = writeExportPath(chosen);
    // The visible tab decides which calculation accompanies the groups: the days result or the
    // disks result.
    const QByteArray bytes = ui->oCapTypeTwgt->currentWidget() == m_pDiskWgt
                                 ? CCapExport::daysFile(m_chanList.records(), ticked, m_pDiskWgt->getResultInfo())
                                 : CCapExport::disksFile(m_chanList.records(), ticked, m_pRecordWgt->getResultInfo());
    if (!CCapExport::writeFile(chosen, bytes)) {
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR, tr("Unable to export."));
        return;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Exported!"));
}
