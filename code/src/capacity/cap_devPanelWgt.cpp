/*
 * Fills the two import panels with the devices each one keeps and links the keyword field and
 * header to the table model. Devices arrive through the show slots, pass the panel's keeps test,
 * enter m_devList and are then sorted and shown by the model. The base class owns the list and the
 * wiring, while the subclasses supply the test and the way new devices are taken in.
 */
#include "capacity/cap_devPanelWgt.h"

#include "capacity/cap_devTableParts.h"
#include "capacity/cap_wgtTableModel.h"
#include "capacity/cap_wgtTableView.h"
#include "widgets/embedbtn.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

CCapDevPanelWgt::CCapDevPanelWgt(QWidget *parent, const char *formName, const char *tableName)
    : QWidget(parent)
    , m_pModel(nullptr)
    , m_pTableView(nullptr)
    , m_pFilterEdt(nullptr)
    , m_pClearBtn(nullptr)
{
    setObjectName(QLatin1String(formName));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_pFilterEdt = new QLineEdit(this);
    m_pFilterEdt->setObjectName(QStringLiteral("oFilterEdt"));
    m_pFilterEdt->setMinimumSize(524, 30);
    m_pFilterEdt->setMaximumSize(526, 30);
    layout->addWidget(m_pFilterEdt);
    m_pTableView = new CCapWgtTableView(this);
    m_pTableView->setObjectName(QLatin1String(tableName));
    m_pTableView->setFixedWidth(524);
    layout->addWidget(m_pTableView, 1);

    m_pClearBtn = CapDevTable::setUpKeywordField(m_pFilterEdt);
    // The model setup receives the address of m_devList, so the slots change that same member and
    // then call sortAndShow.
    m_pModel = CapDevTable::setUpTable(m_pTableView, &m_devList, {30, 100, 120, 75});

    // Connected only after the clear button and model exist, because onEditChanged uses both.
    connect(m_pFilterEdt, &QLineEdit::textChanged, this, &CCapDevPanelWgt::onEditChanged);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CCapDevPanelWgt::onClearEdit);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CCapDevPanelWgt::mouseEnterEncView);
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CCapDevPanelWgt::onEncTableViewHeaderClicked);
}

CCapDevPanelWgt::~CCapDevPanelWgt() = default;

void CCapDevPanelWgt::clearSelection()
{
    m_pModel->clearSelectRows();
}

void CCapDevPanelWgt::mouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CCapDevPanelWgt::onEncTableViewHeaderClicked(int column)
{
    // Only a press on the check column selects rows; presses on other columns do nothing here.
    if (column == CCapWgtTableModel::COL_CHECK)
        m_pModel->selectAllRows();
}

void CCapDevPanelWgt::onEditChanged()
{
    const QString keyword = m_pFilterEdt->text();
    CapDevTable::showKeywordState(m_pClearBtn, !keyword.isEmpty());
    m_pModel->filterByKeyword(keyword);
}

void CCapDevPanelWgt::onClearEdit()
{
    // Clearing the text emits textChanged, so onEditChanged then updates the button and the filter
    // without a further call.
    m_pFilterEdt->clear();
}

void CCapDevPanelWgt::sortAndShow()
{
    // Takes the direction from the header, so new devices do not undo the order the user chose.
    m_pModel->sort(CCapWgtTableModel::COL_DEV_IP, m_pTableView->horizontalHeader()->sortIndicatorOrder());
}

QList<CUIDeviceBean> CCapDevPanelWgt::kept(const QList<CUIDeviceBean> &devices) const
{
    QList<CUIDeviceBean> result;
    for (const CUIDeviceBean &device : devices) {
        if (keeps(device))
            result.append(device);
    }
    return result;
}

CCapOfflineWgt::CCapOfflineWgt(QWidget *parent)
    : CCapDevPanelWgt(parent, "CCapOfflineWgt", "oOfflineTbv")
{}

bool CCapOfflineWgt::keeps(const CUIDeviceBean &device) const
{
    // Both conditions must hold: a device in state 2 that still has a login handle is left out.
    return !device.m_lpUserID && device.m_nLoginState == 2;
}

QList<CUIDeviceBean> CCapOfflineWgt::checkedDevices() const
{
    const QSet<qint64> checked(m_pModel->selectedIds().cbegin(), m_pModel->selectedIds().cend());
    QList<CUIDeviceBean> result;
    // Walks the device list rather than the ticked ids, which gives list order and drops ids whose
    // device is no longer listed.
    for (const CUIDeviceBean &device : m_devList) {
        if (checked.contains(device.m_lDevId))
            result.append(device);
    }
    return result;
}

void CCapOfflineWgt::clearKeyword()
{
    if (!m_pFilterEdt->text().isEmpty())
        m_pFilterEdt->clear();
}

void CCapOfflineWgt::showDevlistSlot(CUIDeviceBean &device)
{
    // A device that is not kept leaves the table untouched, without a new sort.
    if (!keeps(device))
        return;
    m_devList.append(device);
    sortAndShow();
}

void CCapOfflineWgt::showDevlistsSlot(QList<CUIDeviceBean> &devices)
{
    // Replaces the whole list, so devices missing from the new one disappear.
    m_devList = kept(devices);
    sortAndShow();
    // Applies the keyword still in the field to the new list; setting the list does not emit
    // textChanged.
    onEditChanged();
}

CCapOnlineWgt::CCapOnlineWgt(QWidget *parent)
    : CCapDevPanelWgt(parent, "CCapOnlineWgt", "oOnlineTbv")
{}

bool CCapOnlineWgt::keeps(const CUIDeviceBean &device) const
{
    return device.m_nLoginState == 1 && device.m_lpUserID;
}

void CCapOnlineWgt::showDevlistSlot(CUIDeviceBean &device)
{
    // The sort below runs even when the device is not kept.
    if (keeps(device))
        m_devList.append(device);
    sortAndShow();
}

void CCapOnlineWgt::showDevlistsSlot(QList<CUIDeviceBean> &devices)
{
    // An empty list, or one with no logged-in device, empties the panel.
    m_devList = kept(devices);
    sortAndShow();
}
