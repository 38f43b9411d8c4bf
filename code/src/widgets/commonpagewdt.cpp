/*
 * Keeps the paging state and turns user input into page requests. Number, previous and next
 * clicks, the go-to field and the page-size combo end alike: m_nCurrentPage is set, redraw brings
 * the strip up to date, and emitPageChange reports the move. redraw gets a mode from layoutModeFor
 * and the labels from labelsFor; the button texts it writes are what goToButton later reads back
 * as page numbers. setTotalCount emits nothing, so an owner can call it while handling
 * sigPageChange without a loop. Fill the page-size list before it, because the page count is
 * derived from the chosen size.
 */
#include "widgets/commonpagewdt.h"

#include "widgets/custombasecombobox.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>

namespace {
const int kControlHeight = 32;
// Page numbers start at 1, which leaves 0 free as a marker. Ellipsis and unused buttons have no
// text, and empty text converts to 0 as well, so one test against 0 covers both.
const int kEllipsis = 0;

QPushButton *makeSquareButton(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(kControlHeight, kControlHeight);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(25);
    label->setFixedHeight(kControlHeight);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

CommonPageWdt::CommonPageWdt(QWidget *parent)
    : QWidget(parent)
{
    buildForm();

    // These names replace the ones from buildForm and are set before the style sheet, because Qt
    // does not evaluate name selectors again when a name changes later. The shared names let one
    // selector address all the number buttons or all three labels.
    for (QPushButton *button : qAsConst(m_pageButtons)) {
        button->setObjectName(QStringLiteral("PageBtn"));
    }
    m_pPreBtn->setObjectName(QStringLiteral("PrePageBtn"));
    m_pNextBtn->setObjectName(QStringLiteral("NextPageBtn"));
    m_pTotalLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pGoToLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pPageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pPerPageCombo->setObjectName(QStringLiteral("PerPageComb"));
    m_pPageEdit->setObjectName(QStringLiteral("PerPageEdt"));
    setStyleSheet(namedStyleSheet(QStringLiteral("pager")));

    // setValidator does not take ownership, so the validator is parented to the field. While the
    // text is empty the input is not acceptable and QLineEdit does not emit returnPressed.
    m_pPageEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{1,}")), m_pPageEdit));

    m_nCurrentPage = 1;
    m_nPageCount = 1;
    m_nTotalCount = 0;
    redraw();
    m_pPageEdit->setText(QStringLiteral("1"));

    connect(m_pageButtons.at(0), &QPushButton::clicked, this, &CommonPageWdt::slotBtn0Clicked);
    connect(m_pageButtons.at(1), &QPushButton::clicked, this, &CommonPageWdt::slotBtn1Clicked);
    connect(m_pageButtons.at(2), &QPushButton::clicked, this, &CommonPageWdt::slotBtn2Clicked);
    connect(m_pageButtons.at(3), &QPushButton::clicked, this, &CommonPageWdt::slotBtn3Clicked);
    connect(m_pageButtons.at(4), &QPushButton::clicked, this, &CommonPageWdt::slotBtn4Clicked);
    connect(m_pageButtons.at(5), &QPushButton::clicked, this, &CommonPageWdt::slotBtn5Clicked);
    connect(m_pageButtons.at(6), &QPushButton::clicked, this, &CommonPageWdt::slotBtn6Clicked);
    connect(m_pageButtons.at(7), &QPushButton::clicked, this, &CommonPageWdt::slotBtn7Clicked);
    connect(m_pageButtons.at(8), &QPushButton::clicked, this, &CommonPageWdt::slotBtn8Clicked);
    connect(m_pPreBtn, &QPushButton::clicked, this, &CommonPageWdt::slotBtnPreClicked);
    connect(m_pNextBtn, &QPushButton::clicked, this, &CommonPageWdt::slotBtnNextClicked);
    connect(m_pPageEdit, &QLineEdit::returnPressed, this, &CommonPageWdt::slotCurrentPageEdit);
    // Button 0 carries page 1 in every layout mode, so a new page size leads back to the first
    // page through the same slot. The old page would start at a different item under the new size.
    connect(m_pPerPageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CommonPageWdt::slotBtn0Clicked);

    // The strip stays hidden, even when its parent is shown, until setTotalCount gets a total of
    // at least 1.
    hide();
}

void CommonPageWdt::buildForm()
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("CommonPageWdt"));
    }
    setWindowTitle(QStringLiteral("CommonPageWdt"));
    resize(889, 52);
    setFixedHeight(52);

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    // This spacer and its twin behind the last label expand equally and keep the controls centred.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_pTotalLabel = new QLabel(this);
    m_pTotalLabel->setObjectName(QStringLiteral("LabTotal"));
    m_pTotalLabel->setFixedHeight(kControlHeight);
    m_pTotalLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pTotalLabel);

    m_pPreBtn = makeSquareButton(this, QStringLiteral("BtnPre"));
    layout->addWidget(m_pPreBtn);
    for (int i = 0; i < kPageButtonCount; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Btn%1").arg(i));
        // Only the minimum width is set, unlike the square previous and next buttons, so that a
        // number with several digits can widen its button.
        button->setMinimumSize(kControlHeight, kControlHeight);
        button->setFixedHeight(kControlHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
        m_pageButtons.append(button);
    }
    m_pNextBtn = makeSquareButton(this, QStringLiteral("BtnNext"));
    layout->addWidget(m_pNextBtn);

    m_pPerPageCombo = new CustomBaseComboBox(this);
    m_pPerPageCombo->setObjectName(QStringLiteral("comboBox"));
    m_pPerPageCombo->setMinimumSize(50, kControlHeight);
    m_pPerPageCombo->setFixedHeight(kControlHeight);
    m_pPerPageCombo->setFocusPolicy(Qt::ClickFocus);
    m_pPerPageCombo->setView(new QListView(m_pPerPageCombo));
    layout->addWidget(m_pPerPageCombo);

    m_pGoToLabel = makeLabel(this, QStringLiteral("label"));
    m_pGoToLabel->setText(tr("Go To"));
    layout->addWidget(m_pGoToLabel);

    m_pPageEdit = new CVXLineEdit(this);
    m_pPageEdit->setObjectName(QStringLiteral("lineEdit"));
    m_pPageEdit->setFixedSize(50, kControlHeight);
    m_pPageEdit->setFocusPolicy(Qt::ClickFocus);
    m_pPageEdit->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pPageEdit);

    m_pPageLabel = makeLabel(this, QStringLiteral("label_2"));
    m_pPageLabel->setText(tr("Page"));
    layout->addWidget(m_pPageLabel);

    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *tail = new QHBoxLayout;
    tail->setObjectName(QStringLiteral("horizontalLayout_2"));
    tail->setSpacing(0);
    layout->addLayout(tail);
}

// Each count is stored as item data, where getPerNumber finds it whatever the translated text
// says. The first item added to an empty combo becomes current, which already runs slotBtn0Clicked
// and emits sigPageChange before the remaining items are in.
void CommonPageWdt::setPerPageList(const QList<int> &counts)
{
    m_pPerPageCombo->clear();
    for (int count : counts) {
        m_pPerPageCombo->addItem(tr("%1 per page").arg(count), count);
    }
}

// A real change of index acts like a choice by the user: it returns to page 1 and emits
// sigPageChange. Setting the index that is already current does nothing.
void CommonPageWdt::setPerPageIndex(int index)
{
    m_pPerPageCombo->setCurrentIndex(index);
}

// Returns 0 while no item is current, since an invalid QVariant converts to 0; setTotalCount
// checks for that before it divides.
int CommonPageWdt::getPerNumber() const
{
    return m_pPerPageCombo->currentData().toInt();
}

void CommonPageWdt::setTotalCount(int total)
{
    if (total < 1) {
        hide();
        m_pTotalLabel->setText(tr("Total 0"));
        m_nTotalCount = 0;
    } else {
        show();
        m_pTotalLabel->setText(tr("Total %1").arg(total));
        m_nTotalCount = total;
    }
    const int perPage = getPerNumber();
    // Rounds up, so a partly filled last page counts: 101 items at 20 per page give 120 / 20 = 6
    // pages, 100 items give 119 / 20 = 5. A total of 0 gives 0 pages. Without a page size the
    // previous count stays.
    if (perPage > 0) {
        // In 64 bits: a total near INT_MAX must not overflow before the division.
        m_nPageCount = int((qint64(m_nTotalCount) + perPage - 1) / perPage);
    }
    redraw();
}

// Up to 7 pages all get a button, and the mode is the page count minus 1 (0 for no page or one
// page). From 8 pages on, the mode depends on how near the current page is to an end. With 20
// pages, pages 1 to 3 give mode 7, page 4 gives 9, pages 5 to 16 give 11, page 17 gives 10 and
// pages 18 to 20 give 8.
int CommonPageWdt::layoutModeFor(int pageCount, int currentPage)
{
    if (pageCount <= 7) {
        return (pageCount >= 2 && pageCount <= 7) ? pageCount - 1 : 0;
    }
    if (currentPage >= 1 && currentPage <= 3) {
        return 7;
    }
    if (currentPage == 4) {
        return 9;
    }
    if (currentPage == pageCount - 3) {
        return 10;
    }
    if (currentPage >= pageCount - 2 && currentPage <= pageCount) {
        return 8;
    }
    return 11;
}

// Modes 7 to 11 must match the choices in layoutModeFor, and no list may be longer than
// kPageButtonCount; mode 11 uses all nine. With 20 pages and page 10 current it yields 1,
// ellipsis, 8, 9, 10, 11, 12, ellipsis, 20. Modes 0 to 6 list the pages 1 to mode + 1.
QList<int> CommonPageWdt::labelsFor(int mode, int pageCount, int currentPage)
{
    const int n = pageCount;
    const int c = currentPage;
    switch (mode) {
    case 7:
        return {1, 2, 3, 4, 5, kEllipsis, n};
    case 8:
        return {1, kEllipsis, n - 4, n - 3, n - 2, n - 1, n};
    case 9:
        return {1, 2, 3, 4, 5, 6, kEllipsis, n};
    case 10:
        return {1, kEllipsis, n - 5, n - 4, n - 3, n - 2, n - 1, n};
    case 11:
        return {1, kEllipsis, c - 2, c - 1, c, c + 1, c + 2, kEllipsis, n};
    default: {
        QList<int> labels;
        for (int page = 1; page <= mode + 1; ++page) {
            labels.append(page);
        }
        return labels;
    }
    }
}

// Rebuilds the whole strip from the page count and current page, so callers must set those first.
// It emits no paging signal.
void CommonPageWdt::redraw()
{
    m_nLayoutMode = layoutModeFor(m_nPageCount, m_nCurrentPage);
    const QList<int> labels = labelsFor(m_nLayoutMode, m_nPageCount, m_nCurrentPage);

    for (int i = 0; i < kPageButtonCount; ++i) {
        m_pageButtons.at(i)->setVisible(i < labels.size());
    }
    for (int i = 0; i < kPageButtonCount; ++i) {
        QPushButton *button = m_pageButtons.at(i);
        button->setIcon(QIcon());
        button->setText(QString());
        if (i >= labels.size()) {
            continue;
        }
        if (labels.at(i) == kEllipsis) {
            button->setIcon(QIcon(QStringLiteral(":/images/page_btn.png")));
        } else {
            button->setText(QString::number(labels.at(i)));
        }
    }

    m_pPageEdit->setText(QString::number(m_nCurrentPage));

    // A click toggles a checkable button by itself, so the check marks are cleared here and the
    // current page is marked again at the end.
    for (QPushButton *button : qAsConst(m_pageButtons)) {
        button->setCheckable(true);
        button->setChecked(false);
        button->setEnabled(true);
    }
    m_pPreBtn->setEnabled(true);
    m_pNextBtn->setEnabled(true);
    if (m_nCurrentPage >= m_nPageCount) {
        m_pNextBtn->setEnabled(false);
    }
    if (m_nCurrentPage <= 1) {
        m_pPreBtn->setEnabled(false);
    }

    // Runs after the loop that enables all buttons, so that ellipses end up disabled.
    for (QPushButton *button : qAsConst(m_pageButtons)) {
        if (button->text().toInt() == 0) {
            button->setEnabled(false);
        }
    }
    for (QPushButton *button : qAsConst(m_pageButtons)) {
        if (button->text().toInt() == m_nCurrentPage) {
            button->setChecked(true);
            break;
        }
    }
}

// The first item is counted from 0: page 3 at 20 per page is reported as start 40, count 20.
void CommonPageWdt::emitPageChange()
{
    const int perPage = getPerNumber();
    emit sigPageChange(perPage * (m_nCurrentPage - 1), perPage);
}

// The current page is deliberately not filtered out: a new page size chosen on page 1 comes
// through here and still has to be reported.
void CommonPageWdt::goToButton(int index)
{
    const int page = m_pageButtons.at(index)->text().toInt();
    if (page == 0) {
        return;
    }
    m_nCurrentPage = page;
    redraw();
    emitPageChange();
}

void CommonPageWdt::slotBtn0Clicked()
{
    goToButton(0);
}

void CommonPageWdt::slotBtn1Clicked()
{
    goToButton(1);
}

void CommonPageWdt::slotBtn2Clicked()
{
    goToButton(2);
}

void CommonPageWdt::slotBtn3Clicked()
{
    goToButton(3);
}

void CommonPageWdt::slotBtn4Clicked()
{
    goToButton(4);
}

void CommonPageWdt::slotBtn5Clicked()
{
    goToButton(5);
}

void CommonPageWdt::slotBtn6Clicked()
{
    goToButton(6);
}

void CommonPageWdt::slotBtn7Clicked()
{
    goToButton(7);
}

void CommonPageWdt::slotBtn8Clicked()
{
    goToButton(8);
}

void CommonPageWdt::slotBtnPreClicked()
{
    if (m_nCurrentPage > 1) {
        --m_nCurrentPage;
        redraw();
        emitPageChange();
    }
}

void CommonPageWdt::slotBtnNextClicked()
{
    if (m_nCurrentPage < m_nPageCount) {
        ++m_nCurrentPage;
        redraw();
        emitPageChange();
    }
}

// Input outside the range is pulled to the nearest end: 0 leads to page 1, and 50 leads to page 6
// when there are 6 pages. Entering the current page again emits nothing.
void CommonPageWdt::slotCurrentPageEdit()
{
    const int page = m_pPageEdit->text().toInt();
    if (page == m_nCurrentPage) {
        return;
    }
    if (page < 1) {
        m_nCurrentPage = 1;
    } else if (page > m_nPageCount) {
        // Never below page 1, also while the page count is 0.
        m_nCurrentPage = qMax(1, m_nPageCount);
    } else {
        m_nCurrentPage = page;
    }
    m_pPageEdit->setText(QString::number(m_nCurrentPage));
    redraw();
    emitPageChange();
}
