/*
 * Shows the projects in a searchable table and passes add, edit, delete, switch and save requests
 * on as signals. m_mapProjects holds the records by id; applyFilter copies those that match the
 * keyword into m_lstShown, the list the table model was given. Row numbers from the view are used
 * directly as indexes into that list, so rows and list must keep the same order. setSelectMode
 * turns the dialog into a chooser with OK and Cancel, where the result leaves through
 * sigSaveToProList.
 */
#include "project/pro_projectDialog.h"

#include "common/common_func.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "project/pro_addProject.h"
#include "project/pro_projectTableModel.h"
#include "project/pro_projectTableView.h"
#include "widgets/embedbtn.h"
#include "widgets/formstyle.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/tablecolumns.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// Room the dialog leaves beside it when it grows to its table.
constexpr int kScreenMargin = 40;

constexpr qlonglong kDefaultProjectId = 1;
constexpr qlonglong kHistoricalProjectId = 2;
// The stored name, compared literally. It must not be translated, or setProjectList would no
// longer recognise the record.
const char kHistoricalName[] = "Historical Project";

// Compares position by position, so the same records in another order count as different. A field
// left out of this comparison does not cause applyFilter to replace the shown list when it alone
// changes.
bool sameProjects(const QList<CProjectBean> &a, const QList<CProjectBean> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const CProjectBean &x = a.at(i);
        const CProjectBean &y = b.at(i);
        if (x.llProId != y.llProId || x.strProName != y.strProName || x.strProRemarks != y.strProRemarks ||
            x.strCreateTime != y.strCreateTime || x.strModifyTime != y.strModifyTime || x.llDevCount != y.llDevCount)
            return false;
    }
    return true;
}

} // namespace

namespace Ui {
// Widgets and layouts are owned through their Qt parents; this object only points to them.
class CProjectDialog
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    ::CHoverImgBtn *btnAdd = nullptr;
    ::CHoverImgBtn *btnDelete = nullptr;
    QLineEdit *oSearchEdit = nullptr;
    ::CProjectTableView *oProTableView = nullptr;
    QFrame *oBottomFrm = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *oCancelBtn = nullptr;
    QPushButton *oOkBtn = nullptr;

    void setupUi(QDialog *w)
    {
        w->setObjectName(QStringLiteral("CProjectDialog"));
        w->resize(880, 448);
        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(16);
        verticalLayout->setContentsMargins(24, 46, 24, 16);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(8);
        btnAdd = new ::CHoverImgBtn(w);
        btnAdd->setObjectName(QStringLiteral("btnAdd"));
        btnAdd->setMinimumSize(100, 32);
        btnDelete = new ::CHoverImgBtn(w);
        btnDelete->setObjectName(QStringLiteral("btnDelete"));
        btnDelete->setMinimumSize(100, 32);
        oSearchEdit = new QLineEdit(w);
        oSearchEdit->setObjectName(QStringLiteral("oSearchEdit"));
        oSearchEdit->setFixedSize(234, 30);
        QFont font = oSearchEdit->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        font.setItalic(false);
        oSearchEdit->setFont(font);
        // Focus comes by mouse click alone, so the Tab key passes over the search box; the two
        // bottom buttons are set up the same way.
        oSearchEdit->setFocusPolicy(Qt::ClickFocus);
        horizontalLayout->addWidget(btnAdd);
        horizontalLayout->addWidget(btnDelete);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        horizontalLayout->addWidget(oSearchEdit);
        verticalLayout->addLayout(horizontalLayout);

        oProTableView = new ::CProjectTableView(w);
        oProTableView->setObjectName(QStringLiteral("oProTableView"));
        verticalLayout->addWidget(oProTableView);

        oBottomFrm = new QFrame(w);
        oBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
        horizontalLayout_2 = new QHBoxLayout(oBottomFrm);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(10);
        // A margin of -1 leaves the left side at the style's default.
        horizontalLayout_2->setContentsMargins(-1, 8, 14, 8);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        oCancelBtn = new QPushButton(oBottomFrm);
        oCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
        oCancelBtn->setFixedSize(100, 30);
        oCancelBtn->setFocusPolicy(Qt::ClickFocus);
        oOkBtn = new QPushButton(oBottomFrm);
        oOkBtn->setObjectName(QStringLiteral("oOkBtn"));
        oOkBtn->setFixedSize(100, 30);
        oOkBtn->setFocusPolicy(Qt::ClickFocus);
        oOkBtn->setDefault(true);
        horizontalLayout_2->addWidget(oOkBtn);
        horizontalLayout_2->addWidget(oCancelBtn);
        verticalLayout->addWidget(oBottomFrm);

        btnAdd->setText(::CProjectDialog::tr("Add Project"));
        btnDelete->setText(::CProjectDialog::tr("Delete"));
        oCancelBtn->setText(::CProjectDialog::tr("Cancel"));
        oOkBtn->setText(::CProjectDialog::tr("OK"));
    }
};
} // namespace Ui

// The initial sort column and order match the setSortColumn call below; later changes arrive
// through slotSortColumnChanged.
CProjectDialog::CProjectDialog(QWidget *parent)
    : DialogEx(parent)
    , m_pUi(new Ui::CProjectDialog)
    , m_pModel(nullptr)
    , m_pDelegate(nullptr)
    , m_pClearBtn(nullptr)
    , m_nSortColumn(3)
    , m_nSortOrder(Qt::AscendingOrder)
    , m_bSelectMode(false)
{
    m_pUi->setupUi(this);
    setMaxBtnVisible(false);
    // The OK and Cancel row belongs to the select mode, and setSelectMode shows it again.
    m_pUi->oBottomFrm->hide();

    CHoverImgBtn *add = m_pUi->btnAdd;
    add->setObjectName(QStringLiteral("BasicBtn"));
    add->setIcon(QIcon(QStringLiteral(":/images/autosearch_add_normal.png")));
    add->setIconSize(QSize(24, 24));
    add->setToolTip(tr("Add Project"));
    add->setImages(QStringLiteral(":/images/autosearch_add_active.png"),
                   QStringLiteral(":/images/autosearch_add_normal.png"));

    CHoverImgBtn *del = m_pUi->btnDelete;
    del->setObjectName(QStringLiteral("BasicBtn"));
    del->setIcon(QIcon(QStringLiteral(":/images/delete_inactive.png")));
    del->setIconSize(QSize(24, 24));
    del->setToolTip(del->text());
    del->setImages(QStringLiteral(":/images/delete_active.png"), QStringLiteral(":/images/delete_inactive.png"));

    m_pClearBtn = new CEmbedBtn(m_pUi->oSearchEdit);
    m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/vx_search_inactive.png")));
    m_pClearBtn->setIconSize(QSize(24, 24));
    // With an empty search text the button is just a picture; EditChanged enables it when there is
    // something to clear.
    m_pClearBtn->setEnabled(false);
    m_pClearBtn->setCursor(Qt::ArrowCursor);
    m_pUi->oSearchEdit->setPlaceholderText(tr("Please enter keywords"));
    connect(m_pUi->oSearchEdit, &QLineEdit::textChanged, this, &CProjectDialog::EditChanged);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CProjectDialog::ClearEdit);

    CProjectTableView *view = m_pUi->oProTableView;
    // The model gets a pointer to m_lstShown, not a copy. The list is therefore changed in place
    // and followed by refresh, and the model must be gone before the list is.
    m_pModel = new CProjectTableModel(view, &m_lstShown);
    view->setOperateIconCount(3);
    view->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(view, CVXNoFocusDelegate::KIND_PROJECT_LIST);
    // The operation icons are drawn only when the delegate's special cells are on.
    m_pDelegate->setCustomDraw(true);
    view->setItemDelegate(m_pDelegate);
    // The widths add up to 795. The dialog starts 880 wide, of which its side margins of 24 each
    // leave 832 for the table.
    const int widths[] = {30, 110, 105, 150, 150, 140, 110};
    for (int column = 0; column < 7; ++column)
        view->setColumnWidth(column, widths[column]);
    // The names, times and remarks share the dialog's width by what they need, so that a long name is
    // not cut beside empty room; what the dialog cannot give is read whole in the cell's tool tip.
    m_columnWidth = [widths](int column) { return widths[column]; };
    // The array is captured by value, so m_columnWidth remains usable after the constructor
    // returns; growToTable calls it later. Columns 0 and 6 are passed here and there as the same
    // pair, which has to stay in step.
    m_pColumnFitter = new CColumnFitter(view, {0, 6}, m_columnWidth);
    view->setSortingEnabled(true);
    view->setSortColumn(3);
    view->verticalHeader()->setDefaultSectionSize(48);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QAbstractItemView::entered, this, &CProjectDialog::onMouseEnterEncView);
    connect(view->horizontalHeader(), &QHeaderView::sectionPressed, this, &CProjectDialog::onEncTableViewHeaderClicked);
    connect(view, &CProjectTableView::sigEdit, this, &CProjectDialog::slotBtnEditClicked);
    connect(view, &CProjectTableView::sigDelete, this, &CProjectDialog::slotBtnDeleteClicked);
    connect(view, &CProjectTableView::sigChange, this, &CProjectDialog::slotBtnChangeClicked);
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, &CProjectDialog::slotSortColumnChanged);

    connect(m_pUi->btnAdd, &QPushButton::clicked, this, &CProjectDialog::slotBtnAddClicked);
    connect(m_pUi->btnDelete, &QPushButton::clicked, this, &CProjectDialog::slotBtnDeleteClicked);
    connect(m_pUi->oOkBtn, &QPushButton::clicked, this, &CProjectDialog::slotBtnOKClicked);
    connect(m_pUi->oCancelBtn, &QPushButton::clicked, this, &CProjectDialog::slotBtnCancelClicked);

    // Renamed before the look is applied, since ID selectors in a style sheet match the object
    // name.
    m_pUi->oOkBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pUi->oCancelBtn->setObjectName(QStringLiteral("BasicBtn"));
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("projectDialog")));
}

CProjectDialog::~CProjectDialog()
{
    // The view outlives this body as a child widget, so it lets go of delegate and model before
    // they are deleted. Leaving the model to the view would be too late: m_lstShown is destroyed
    // before the base class deletes the children.
    m_pUi->oProTableView->setItemDelegate(nullptr);
    m_pUi->oProTableView->setModel(nullptr);
    delete m_pDelegate;
    delete m_pModel;
    delete m_pUi;
}

CProjectTableView *CProjectDialog::tableView() const
{
    return m_pUi->oProTableView;
}

// The list is taken by value, so the translated name below changes only the dialog's copy. The
// default project is left out and cannot be edited or deleted here. A keyword already entered
// stays in force because applyFilter runs last.
void CProjectDialog::setProjectList(QList<CProjectBean> list)
{
    m_mapProjects.clear();
    for (CProjectBean &project : list) {
        if (project.llProId == kDefaultProjectId)
            continue;
        // Both id and stored name must match, so a renamed project keeps the name the user gave
        // it.
        if (project.llProId == kHistoricalProjectId && project.strProName == QLatin1String(kHistoricalName))
            project.strProName = tr("Historical Project");
        m_mapProjects.insert(project.llProId, project);
    }
    applyFilter();
}

// Rebuilds the shown list from the map. An empty keyword lets each record through; "lab" keeps a
// project called "Main Lab" and also one that has "LAB" only in its remarks.
void CProjectDialog::applyFilter()
{
    m_lstFiltered.clear();
    for (auto it = m_mapProjects.cbegin(); it != m_mapProjects.cend(); ++it) {
        const CProjectBean &project = it.value();
        if (m_strKeyword.isEmpty() || project.strProName.contains(m_strKeyword, Qt::CaseInsensitive) ||
            project.strProRemarks.contains(m_strKeyword, Qt::CaseInsensitive))
            m_lstFiltered.append(project);
    }
    // The shown list is replaced only when a record differs, but the model is refreshed either
    // way.
    if (!sameProjects(m_lstShown, m_lstFiltered))
        m_lstShown = m_lstFiltered;
    m_pModel->refresh();
    // While the dialog is hidden the growing is left to showEvent.
    if (isVisible())
        growToTable();
}

void CProjectDialog::growToTable()
{
    // Wider by what the table lacks to show its names, times and remarks whole, up to the screen's width.
    if (layout())
        layout()->activate();
    CProjectTableView *view = m_pUi->oProTableView;
    // The layout was activated above so that the viewport width is the current one and not that
    // from before a pending layout change.
    const int lacking = neededTableWidth(view, {0, 6}, m_columnWidth) - view->viewport()->width();
    if (lacking <= 0)
        return;
    const QScreen *shownOn = screen();
    // Say the table needs 900 and its viewport has 830, so 70 is lacking. On a screen with 1920
    // available, most is 1880 and a dialog of 880 grows to 950; with 920 available, most is 880
    // and it stays. Without a screen the full lack is granted. The dialog is only widened here,
    // never narrowed.
    const int most = shownOn ? shownOn->availableGeometry().width() - kScreenMargin : width() + lacking;
    if (width() < most)
        resize(qMin(width() + lacking, most), height());
}

void CProjectDialog::showEvent(QShowEvent *event)
{
    // Sized before the dialog base places it over its parent.
    growToTable();
    DialogEx::showEvent(event);
}

// There is no way back to the normal mode, so a dialog serves one of the two uses. Hidden columns
// keep their numbers, so the column checks elsewhere still hold.
void CProjectDialog::setSelectMode()
{
    m_bSelectMode = true;
    m_pUi->btnDelete->hide();
    m_pUi->oProTableView->hideColumn(0);
    m_pUi->oProTableView->hideColumn(6);
    m_pUi->oBottomFrm->show();
    // Comes after the two columns are hidden, because their room is then free for the others.
    m_pColumnFitter->fit();
}

void CProjectDialog::EditChanged()
{
    const QString text = m_pUi->oSearchEdit->text();
    if (!text.isEmpty()) {
        m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/search_clear.png")));
        m_pClearBtn->setEnabled(true);
    } else {
        m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/vx_search_inactive.png")));
        m_pClearBtn->setEnabled(false);
    }
    // Filters for new text and also when the last text was just removed: going from "ab" to empty
    // still has the keyword "ab" here, so the full list returns. If both are empty there is
    // nothing to do.
    if (!text.isEmpty() || !m_strKeyword.isEmpty()) {
        m_strKeyword = text;
        applyFilter();
    }
}

void CProjectDialog::ClearEdit()
{
    // Clearing fires textChanged, and EditChanged then resets icon, button and filter.
    m_pUi->oSearchEdit->clear();
}

void CProjectDialog::slotSortColumnChanged(int column, Qt::SortOrder order)
{
    m_nSortColumn = column;
    m_nSortOrder = order;
}

void CProjectDialog::onMouseEnterEncView(const QModelIndex &index)
{
    // The view emits entered only while its mouse tracking is on; without it no row would be
    // marked.
    m_pModel->setHoverRow(index.row());
}

void CProjectDialog::onEncTableViewHeaderClicked(int column)
{
    // Pressing the header of column 0 acts on the rows as a whole instead of sorting.
    if (column == 0)
        m_pModel->selectAllRows();
    // Pressing column 1, for instance, hides the sort arrow, while 0, 3 and 4 leave it as it is.
    if (column != 0 && column != 3 && column != 4)
        m_pUi->oProTableView->horizontalHeader()->setSortIndicatorShown(false);
}

void CProjectDialog::slotBtnAddClicked()
{
    // The flag tells the listener whether the project is being added while choosing where to save.
    emit sigAddProject(m_bSelectMode);
}

// Works on the checked rows. Nothing is removed before the user confirms, and exec returning 1 is
// the only answer that goes on.
void CProjectDialog::slotBtnDeleteClicked()
{
    const QList<qint64> checked = m_pModel->selectedIds();
    if (checked.isEmpty()) {
        CMsgDlg box(tr("Message"), tr("Please select projects."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    CMsgDlg ask(tr("Message"), tr("Deleting the project will interrupt all upgrade tasks. Continue?"),
                CMsgDlg::MsgQuery, this);
    if (ask.exec() != 1)
        return;
    QList<CProjectBean> doomed;
    // Only projects in m_lstShown are collected, so a checked one that the filter hides is not
    // deleted. The loop takes records out of the map, not out of the list it runs over;
    // applyFilter updates that list at the end.
    for (const CProjectBean &project : qAsConst(m_lstShown)) {
        if (checked.contains(project.llProId)) {
            doomed.append(project);
            m_mapProjects.remove(project.llProId);
        }
    }
    emit sigDeleteProject(doomed);
    m_pModel->clearChecks();
    applyFilter();
}

void CProjectDialog::slotBtnEditClicked(const QModelIndex &index)
{
    // The row is checked against the list because it serves as an index into it.
    if (!index.isValid() || index.row() >= m_lstShown.size())
        return;
    // A copy, since the list can be rebuilt while the edit dialog is open.
    const CProjectBean project = m_lstShown.at(index.row());
    auto *edit = new CAddProject(this);
    edit->setWindowTitle(tr("Edit Project"));
    edit->setProject(project);
    edit->setMode(CAddProject::ModeEdit);
    if (edit->exec() == 1) {
        // The listener has to store the change before this emit returns, because the next lines
        // read the projects back from the manager.
        emit sigUpdateProject(edit->getProject());
        QList<CProjectBean> stored;
        CProManager::instance()->GetProElements(stored);
        for (CProjectBean &entry : stored) {
            if (entry.llProId == kDefaultProjectId)
                continue;
            // The device count is asked for separately for each project and put into the record
            // before it replaces the one with the same id in the map.
            entry.llDevCount = CDevManager::instance()->GetProDevCount(entry.llProId);
            m_mapProjects.insert(entry.llProId, entry);
        }
        applyFilter();
    }
    // The dialog has this one as its parent and would otherwise stay alive, hidden, until this one
    // is destroyed.
    delete edit;
}

void CProjectDialog::slotBtnChangeClicked(int row)
{
    if (row < 0 || row >= m_lstShown.size())
        return;
    // Copied so that the id is still at hand after close, whatever happens to the list by then.
    const CProjectBean project = m_lstShown.at(row);
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    // The question comes only when this entry in the configuration file is true; a missing entry
    // counts as false and the switch goes ahead at once.
    if (settings.value(QStringLiteral("TitleStatus/IsShow"), false).toBool()) {
        CMsgDlg ask(tr("Message"),
                    tr("Switching the project will interrupt the ongoing upgrade or download task(s). Continue?"),
                    CMsgDlg::MsgQuery, this);
        ask.setBtnText(tr("OK"), tr("Cancel"));
        if (ask.exec() != 1)
            return;
    }
    // Closed before the signal, so the listeners switch the project with this dialog already out
    // of the way.
    close();
    emit sigSelectProject(project.llProId);
}

void CProjectDialog::slotBtnOKClicked()
{
    const QList<qint64> checked = m_pModel->selectedIds();
    if (checked.isEmpty()) {
        CMsgDlg box(tr("Message"), tr("Please select one project."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    // One id is passed on even if several are checked: with 7 and 9 selected, the one that
    // selectedIds lists first. The signal comes before accept, so it has been handled by directly
    // connected slots when exec returns.
    emit sigSaveToProList(checked.first());
    accept();
}

void CProjectDialog::slotBtnCancelClicked()
{
    close();
}

// Takes the same way out as slotBtnOKClicked, but for an id given by the caller instead of a
// checked row, and ends with close rather than accept. Listeners should rely on the signal, not on
// the dialog's result.
void CProjectDialog::slotSaveToProject(qlonglong id)
{
    emit sigSaveToProList(id);
    close();
}
