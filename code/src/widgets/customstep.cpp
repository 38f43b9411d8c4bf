/*
 * Builds a row of step buttons and keeps their looks in line with the current step. setStepCount
 * must come first, since setCurrentStep and getStepBtns work on the buttons it creates. A click
 * travels from the button through slotBtnClicked to sigBtnClicked and does not move the current
 * step; the owner decides and calls setCurrentStep.
 */
#include "widgets/customstep.h"

#include "widgets/customstepbtn.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

struct CustomStep::Form
{
    QFrame *frame = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;

    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("CustomStep"));
        w->resize(94, 80);
        w->setWindowTitle(QStringLiteral("CustomStep"));
        auto *verticalLayout = new QVBoxLayout(w);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        frame = new QFrame(w);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Raised);
        verticalLayout->addWidget(frame);
        auto *verticalLayout_2 = new QVBoxLayout(frame);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(16);
        horizontalLayout->setContentsMargins(0, 18, 0, 15);
        // Together with the stretch setStepCount adds behind the last button, this centres the
        // row.
        horizontalLayout->addStretch(1);
        verticalLayout_2->addLayout(horizontalLayout);
    }
};

CustomStep::CustomStep(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_nStepCount(0)
{
    m_pForm->setupUi(this);
    m_pForm->frame->setStyleSheet(namedStyleSheet(QStringLiteral("stepBar")));
}

CustomStep::~CustomStep()
{
    delete m_pForm;
}

void CustomStep::setStepCount(int count)
{
    m_nStepCount = count;
    m_lstBtns.clear();
    for (int i = 0; i < count; ++i) {
        auto *btn = new CustomStepBtn(this);
        // The index comes back in the button's click signal and also gives the default caption.
        btn->setIndex(i);
        // The line leads to the next step, so the last button has none.
        if (i == count - 1)
            btn->setLineVisible(false);
        m_lstBtns.append(btn);
        connect(btn, &CustomStepBtn::sigBtnClicked, this, &CustomStep::slotBtnClicked);
    }
    for (CustomStepBtn *btn : qAsConst(m_lstBtns))
        m_pForm->horizontalLayout->addWidget(btn);
    m_pForm->horizontalLayout->addStretch(1);
}

void CustomStep::setCurrentStep(int index)
{
    // Steps after the current one get their normal look from this reset, as the loop below sets
    // only their flags. With index 2 of 4 steps, 0 and 1 become done, 2 current, and 3 stays
    // normal. An index past the end leaves all of them normal.
    for (CustomStepBtn *btn : qAsConst(m_lstBtns))
        btn->setState(0);
    if (index >= m_lstBtns.size())
        return;
    for (int i = 0; i < m_lstBtns.size(); ++i) {
        CustomStepBtn *btn = m_lstBtns.at(i);
        if (i < index) {
            // The flags go with the state because the button's hover handling relies on them to
            // pick the look to return to.
            btn->setCurrent(false);
            btn->setDone(true);
            btn->setState(3);
        } else if (i == index) {
            btn->setCurrent(true);
            btn->setDone(false);
            btn->setState(2);
        } else {
            btn->setCurrent(false);
            btn->setDone(false);
        }
    }
}

void CustomStep::slotBtnClicked(int index)
{
    if (index < m_lstBtns.size())
        emit sigBtnClicked(index);
}
