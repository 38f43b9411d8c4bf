/*
 * Builds a panel of six column boxes and an "All" box, and keeps them in step with the ListItems
 * group of the configuration file. A click on a box writes all six states at once and then works
 * out "All" from them. "All" itself is never stored. The table's owner learns of a change only
 * when the pointer leaves the panel, and then reads the states from the boxes. Since several
 * panels may share the file, the boxes are read again each time the panel is shown under a header.
 */
#include "widgets/filtercolumn.h"

#include "common/common_func.h"
#include "device/dev_customMadeBean.h"
#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char *const kGroup = "ListItems";
// Keys in the order of the six column boxes.
const char *const kKeys[6] = {"ShowVersion", "ShowMAC", "ShowSerialNo", "ShowSubnetMask", "ShowGateway", "ShowPort"};
// Object names in the same order as kKeys: one index stands for the same column here, in kKeys, in
// Form::boxes and in columnStates(), so a change of order has to be made in all of them.
const char *const kBoxNames[6] = {"oVersionCbtn", "oMacCbtn",     "oSerialCbtn",
                                  "oSubnetCbtn",  "oGatewayCbtn", "oPortCbtn"};

} // namespace

// Holds plain pointers to the widgets. Each widget has a Qt parent that destroys it, so deleting
// the Form frees only the record.
struct CFilterColumn::Form
{
    QFrame *oFilterColumnFrame = nullptr;
    QFrame *oFilterTextFrame = nullptr;
    QLabel *label = nullptr;
    QCheckBox *oAllCbtn = nullptr;
    QCheckBox *boxes[6] = {};

    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("CFilterColumn"));
        w->resize(358, 158);
        w->setMinimumSize(306, 156);
        w->setMaximumHeight(158);
        auto *verticalLayout_2 = new QVBoxLayout(w);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        oFilterColumnFrame = new QFrame(w);
        oFilterColumnFrame->setObjectName(QStringLiteral("oFilterColumnFrame"));
        verticalLayout_2->addWidget(oFilterColumnFrame);
        auto *verticalLayout = new QVBoxLayout(oFilterColumnFrame);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(6);
        verticalLayout->setContentsMargins(0, 10, 0, 10);
        oFilterTextFrame = new QFrame(oFilterColumnFrame);
        oFilterTextFrame->setObjectName(QStringLiteral("oFilterTextFrame"));
        oFilterTextFrame->setFrameShape(QFrame::StyledPanel);
        oFilterTextFrame->setFrameShadow(QFrame::Raised);
        auto *horizontalLayout = new QHBoxLayout(oFilterTextFrame);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);
        horizontalLayout->setContentsMargins(16, 0, 0, 8);
        label = new QLabel(oFilterTextFrame);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout->addWidget(label);
        horizontalLayout->addStretch(1);
        verticalLayout->addWidget(oFilterTextFrame);

        auto *gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(10);
        gridLayout->setContentsMargins(10, 0, 10, 0);
        oAllCbtn = new QCheckBox(oFilterColumnFrame);
        oAllCbtn->setObjectName(QStringLiteral("oAllCbtn"));
        gridLayout->addWidget(oAllCbtn, 0, 0);
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1, 1, 2);
        for (int i = 0; i < 6; ++i) {
            boxes[i] = new QCheckBox(oFilterColumnFrame);
            boxes[i]->setObjectName(QString::fromLatin1(kBoxNames[i]));
            boxes[i]->setFixedHeight(25);
            boxes[i]->setChecked(false);
            // Row 0 belongs to "All", and the six boxes fill the next two rows by threes. Box 4,
            // for example, lands in row 1 + 4 / 3 = 2 and column 4 % 3 = 1.
            gridLayout->addWidget(boxes[i], 1 + i / 3, i % 3);
        }
        verticalLayout->addLayout(gridLayout);

        label->setText(CFilterColumn::tr("Select field(s) to display"));
        oAllCbtn->setText(CFilterColumn::tr("All"));
        boxes[0]->setText(CFilterColumn::tr("Version"));
        boxes[1]->setText(CFilterColumn::tr("MAC"));
        boxes[2]->setText(CFilterColumn::tr("Serial No."));
        boxes[3]->setText(CFilterColumn::tr("Subnet Mask"));
        boxes[4]->setText(CFilterColumn::tr("Gateway"));
        boxes[5]->setText(CFilterColumn::tr("Port"));
    }
};

CFilterColumn::CFilterColumn(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    m_pForm->oFilterColumnFrame->setStyleSheet(namedStyleSheet(QStringLiteral("filtercolumnPanelSheet")));
    loadColumnConfig();
    // The connections use clicked, which setChecked() does not emit. The code can therefore set
    // boxes while loading, or from "All", without starting a save for each one.
    connect(m_pForm->oAllCbtn, &QCheckBox::clicked, this, &CFilterColumn::slotAllBtnClicked);
    for (QCheckBox *box : m_pForm->boxes)
        connect(box, &QCheckBox::clicked, this, &CFilterColumn::slotFilterColumns);
}

CFilterColumn::~CFilterColumn()
{
    delete m_pForm;
}

QCheckBox *CFilterColumn::allBox() const
{
    return m_pForm->oAllCbtn;
}

QCheckBox *CFilterColumn::columnBox(int index) const
{
    // An index outside 0 to 5 gives a null pointer, so a caller with a computed index has to test
    // the result.
    return (index >= 0 && index < 6) ? m_pForm->boxes[index] : nullptr;
}

QList<bool> CFilterColumn::columnStates() const
{
    QList<bool> states;
    for (QCheckBox *box : m_pForm->boxes)
        states << (box->checkState() != Qt::Unchecked);
    return states;
}

void CFilterColumn::getColumnState(CUICustomMadeBean &bean) const
{
    // The positions read below follow the order of Form::boxes, with 0 for the version and 5 for
    // the port.
    const QList<bool> states = columnStates();
    bean.m_bShowVersion = states.at(0);
    bean.m_bShowMac = states.at(1);
    bean.m_bShowSerialNo = states.at(2);
    bean.m_bShowSubnetMask = states.at(3);
    bean.m_bShowGateway = states.at(4);
    bean.m_bShowPort = states.at(5);
}

// Sets the boxes from the file and then derives "All". It neither saves nor emits
// sigUpdateFilterColumns().
void CFilterColumn::loadColumnConfig()
{
    {
        QSettings settings(cfgFilePath(), QSettings::IniFormat);
        settings.beginGroup(QString::fromLatin1(kGroup));
        // The first key stands for the whole group. If it is missing or empty, the boxes keep
        // their present state, which is unchecked in a new panel. If it is there, a missing key
        // among the others reads as false.
        if (!settings.value(QString::fromLatin1(kKeys[0])).toString().isEmpty()) {
            for (int i = 0; i < 6; ++i)
                m_pForm->boxes[i]->setChecked(settings.value(QString::fromLatin1(kKeys[i])).toBool());
        }
        settings.endGroup();
    }
    bool all = true;
    for (QCheckBox *box : m_pForm->boxes)
        all = all && box->isChecked();
    m_pForm->oAllCbtn->setChecked(all);
}

// Copies the state of "All" to the six boxes and saves once through slotFilterColumns(), which
// then finds all six equal and leaves "All" as the user set it.
void CFilterColumn::slotAllBtnClicked()
{
    const bool checked = m_pForm->oAllCbtn->isChecked();
    for (QCheckBox *box : m_pForm->boxes)
        box->setChecked(checked);
    slotFilterColumns();
}

void CFilterColumn::slotFilterColumns()
{
    const QString path = cfgFilePath();
    {
        // The inner block ends the settings object, after its sync(), before restrictToOwner()
        // gets the path. A write after that call could replace the file whose access was just
        // restricted.
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QString::fromLatin1(kGroup));
        for (int i = 0; i < 6; ++i)
            settings.setValue(QString::fromLatin1(kKeys[i]), m_pForm->boxes[i]->isChecked());
        settings.endGroup();
        settings.sync();
    }
    // res/config.ini also holds remembered credentials; it stays owner-only whoever creates it.
    restrictToOwner(path);
    bool all = true;
    for (QCheckBox *box : m_pForm->boxes)
        all = all && box->isChecked();
    // Unchecking one column also clears "All", and checking the last one missing sets it.
    m_pForm->oAllCbtn->setChecked(all);
}

// Emits on every leave, whether or not a box was changed. The signal goes out before the panel
// hides, so directly connected slots run while it is still visible.
void CFilterColumn::leaveEvent(QEvent *event)
{
    emit sigUpdateFilterColumns();
    hide();
    QWidget::leaveEvent(event);
}

void CFilterColumn::showUnderHeader(QWidget *page, QTableView *table, int tableTop)
{
    // Another page's panel may have saved a different choice since this one was last shown.
    loadColumnConfig();
    // Has to come before the position is worked out, because that uses the panel's width.
    adjustSize();
    const int scrollWidth = table->verticalScrollBar()->isVisible() ? table->verticalScrollBar()->width() : 0;
    // The panel's right edge meets the scroll bar's left edge. With a page 1000 wide, a panel 358
    // wide and a visible bar of 12, x is 1000 - 358 - 12 = 630.
    const QPoint pagePos(page->width() - width() - scrollWidth, tableTop + table->horizontalHeader()->height());
    QWidget *owner = parentWidget();
    // move() takes coordinates of the panel's parent, which need not be the page, so the point
    // goes through screen coordinates.
    move(owner ? owner->mapFromGlobal(page->mapToGlobal(pagePos)) : pagePos);
    show();
    raise();
}
