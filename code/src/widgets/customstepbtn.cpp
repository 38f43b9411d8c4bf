/*
 * Shows one wizard step as a round trip between a state number and three looks: button picture,
 * caption style and line style. setState applies all three at once, and it is called by the owner
 * as well as by eventFilter when the pointer enters or leaves the button. The done and current
 * flags are kept apart from the state, so that hovering can be undone. Clicks leave as
 * sigBtnClicked with the step's index.
 */
#include "widgets/customstepbtn.h"

#include "widgets/vxstylesheet.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The placeholder takes the picture's path. A background image is not scaled, so the picture is
// centred in the 32 px button at its own size.
const char *const kButtonSheet =
    "QPushButton{border:none;padding:0px;background-color:transparent;background-image:url(%1);"
    "background-position: center;background-repeat:no-repeat;}";
} // namespace

// Only points to the widgets, which are owned by their parent widget and go with it.
struct CustomStepBtn::Form
{
    QPushButton *pushButton = nullptr;
    QFrame *line = nullptr;
    QLabel *label = nullptr;

    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("CustomStepBtn"));
        w->resize(307, 70);
        w->setWindowTitle(QStringLiteral("CustomStepBtn"));
        auto *verticalLayout = new QVBoxLayout(w);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        auto *gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(6);
        pushButton = new QPushButton(w);
        pushButton->setObjectName(QStringLiteral("pushButton"));
        pushButton->setFixedSize(32, 32);
        pushButton->setIconSize(QSize(32, 32));
        pushButton->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("border-color: @stepButtonBorder@;")));
        gridLayout->addWidget(pushButton, 0, 0, Qt::AlignCenter);
        line = new QFrame(w);
        line->setObjectName(QStringLiteral("line"));
        line->setMinimumWidth(100);
        line->setMaximumWidth(174);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        gridLayout->addWidget(line, 0, 1);
        label = new QLabel(w);
        label->setObjectName(QStringLiteral("label"));
        label->setMinimumSize(200, 26);
        label->setAlignment(Qt::AlignCenter);
        gridLayout->addWidget(label, 1, 0);
        verticalLayout->addLayout(gridLayout);
        label->setText(QString());
        pushButton->setText(QString());
    }
};

CustomStepBtn::CustomStepBtn(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_bDone(false)
    , m_bCurrent(false)
    , m_nIndex(0)
{
    m_pForm->setupUi(this);
    m_pForm->pushButton->installEventFilter(this);
    connect(m_pForm->pushButton, &QPushButton::clicked, this, &CustomStepBtn::slotBtnClicked);
    setState(0);
}

CustomStepBtn::~CustomStepBtn()
{
    delete m_pForm;
}

QPushButton *CustomStepBtn::button() const
{
    return m_pForm->pushButton;
}

QLabel *CustomStepBtn::label() const
{
    return m_pForm->label;
}

QFrame *CustomStepBtn::line() const
{
    return m_pForm->line;
}

// The index counts from 0 and the caption from 1, so index 0 reads "Step 1". This overwrites the
// caption, so setStepText has to be called afterwards.
void CustomStepBtn::setIndex(int index)
{
    m_nIndex = index;
    m_pForm->label->setText(tr("Step %1").arg(index + 1));
}

void CustomStepBtn::setStepText(const QString &text)
{
    m_pForm->label->setText(text);
}

// Shows the normal picture at once, whatever the state is. Call it before setState or
// CustomStep::setCurrentStep, which then pick the picture that fits.
void CustomStepBtn::setStepImages(const QString &normal, const QString &active, const QString &complete)
{
    m_strNormalImg = normal;
    m_strActiveImg = active;
    m_strCompleteImg = complete;
    m_pForm->pushButton->setStyleSheet(QString::fromLatin1(kButtonSheet).arg(normal));
}

// State 0 is waiting, 1 is hovered, 2 is current and 3 is done; 1 and 2 look the same. Image and
// line style start with the waiting look, so a case sets only what differs. Another number keeps
// the normal picture but gets its own caption and line styles.
void CustomStepBtn::setState(int state)
{
    QString image = m_strNormalImg;
    QString labelSheet;
    QString lineSheet = namedStyleSheet(QStringLiteral("stepLineGrey"));
    switch (state) {
    case 0:
        labelSheet = namedStyleSheet(QStringLiteral("stepLabelWaiting"));
        break;
    case 1:
    case 2:
        image = m_strActiveImg;
        labelSheet = namedStyleSheet(QStringLiteral("stepLabelCurrent"));
        break;
    case 3:
        image = m_strCompleteImg;
        labelSheet = namedStyleSheet(QStringLiteral("stepLabelDone"));
        lineSheet = namedStyleSheet(QStringLiteral("stepLineDone"));
        break;
    default:
        labelSheet = namedStyleSheet(QStringLiteral("stepLabelOther"));
        lineSheet = namedStyleSheet(QStringLiteral("stepLineOther"));
        break;
    }
    m_pForm->pushButton->setStyleSheet(QString::fromLatin1(kButtonSheet).arg(image));
    m_pForm->label->setStyleSheet(labelSheet);
    m_pForm->line->setStyleSheet(lineSheet);
}

// A hidden line takes no room in the grid, so the step becomes narrower too.
void CustomStepBtn::setLineVisible(bool visible)
{
    m_pForm->line->setVisible(visible);
}

void CustomStepBtn::slotBtnClicked()
{
    emit sigBtnClicked(m_nIndex);
}

bool CustomStepBtn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pForm->pushButton) {
        // A waiting step goes from state 0 to 1 and back to 0 on leaving, while a done step stays
        // at 3. The current step needs no reset on leaving, because state 1 looks just like its
        // state 2.
        if (event->type() == QEvent::Enter)
            setState(m_bDone ? 3 : 1);
        else if (event->type() == QEvent::Leave && !m_bCurrent)
            setState(m_bDone ? 3 : 0);
    }
    return QWidget::eventFilter(watched, event);
}
